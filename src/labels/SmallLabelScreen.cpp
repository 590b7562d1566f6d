/*
 * TFormEtiqsimples takes a product range and either previews small labels through TFormEtiqSimpQui
 * or opens the sheet adjustment screen. TFormEtiqSimpQui reads nine layout values and builds a
 * detail band with five labels across. Each label is a name, a price and a Code 39 barcode. For
 * short runs the page is cut down to the rows printed.
 */
#include "labels/SmallLabelScreen.h"
#include "ui_SmallLabelScreen.h"

#include "labels/LabelLayoutRules.h"
#include "labels/LabelLayoutScreen.h"
#include "base/Locale.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"

using namespace vx::report;

namespace {
constexpr double kSmallNameTop = 1.0;
constexpr double kSmallPriceTop = 4.0;
constexpr double kSmallBarcodeTop = 7.5;
constexpr QSizeF kSmallBarcodeSize(36.0, 8.0);
} // namespace

TFormEtiqSimpQui::TFormEtiqSimpQui(const QVector<labels::SheetRow> &rows, bool a4, QWidget *parent)
    : LabelReport(parent)
{
    using labels::PixelsToMm;
    // Indexes: 0 is the row height and 1 to 5 the left positions, in pixels; 8 is the top margin.
    // The font size is fixed at 7 rather than read from the file.
    const QVector<int> layout = labels::ReadPrintValues(labels::SmallLabelFile(), 9);
    Band *band = setUpSheet(a4 ? PageSetup::a4() : PageSetup::letter(), layout[8], QStringLiteral("Etiquetas Simples"), 7,
                            PixelsToMm(layout[0]));
    labels::FillSheetTable(m_table, rows);
    // A short run prints on a page only as long as its rows and 20 pixels more.
    constexpr int kShortSheetRows = 9;
    // With fewer than nine rows, the page becomes a custom size with the same width and no bottom
    // margin. Its height is the top margin plus PixelsToMm(rows × row height + 20): 3 rows of 100
    // px give the top margin plus PixelsToMm(320).
    if (rows.size() < kShortSheetRows) {
        const PageSetup &sheet = m_report.page();
        m_report.setPage(PageSetup::custom(sheet.sizeMm().width(),
                                           sheet.margins.top() + PixelsToMm(rows.size() * layout[0] + 20),
                                           QMarginsF(sheet.margins.left(), sheet.margins.top(), sheet.margins.right(), 0)));
    }
    for (int p = 1; p <= 5; ++p) {
        const auto [code, name, price] = labels::SheetColumnsOf(p);
        // Unlike the large labels, every position prints whenever its code column holds something;
        // no per-row column limit applies.
        auto shown = [code](const RowView &row) { return !row.value(code).toString().isEmpty(); };
        const double x = PixelsToMm(layout[p]);
        // Names are cut to 15 characters.
        addText(band, QStringLiteral("Nome%1").arg(p),
                [=](const RowView &row) { return shown(row) ? row.value(name).toString().left(15) : QString(); }, x,
                kSmallNameTop);
        addText(band, QStringLiteral("Preco%1").arg(p),
                [=](const RowView &row) {
                    // The price is parsed with 0 for unreadable text, so a bad or empty price
                    // still prints, as a zero amount with "R$ " before it.
                    return shown(row) ? QStringLiteral("R$ ")
                                            + vx::FormatFloat(QStringLiteral("#0.00"),
                                                              vx::StrToFloatDef(row.value(price).toString(), 0))
                                      : QString();
                },
                x, kSmallPriceTop);
        // The barcode is not gated by shown(); for an empty code, what it draws rests on
        // EncodeBarcode.
        addCode39(band, QStringLiteral("Barra%1").arg(p), code, QRectF(QPointF(x, kSmallBarcodeTop), kSmallBarcodeSize));
    }
}

TFormEtiqsimples::TFormEtiqsimples(QWidget *parent)
    : CodeRangeScreen(parent), ui(std::make_unique<Ui::TFormEtiqsimples>())
{
    ui->setupUi(this);
    vx::Wiring<TFormEtiqsimples> wire(this);
    wire.click("BitBtn2", &TFormEtiqsimples::BitBtn2Click);
    wire.click("BitBtn1", [this] { close(); });
    wire.click("BitBtn3", &TFormEtiqsimples::BitBtn3Click);
    bindRange(ui->Edit1, ui->Edit2, ui->BitBtn2, "BitBtn2");
}

TFormEtiqsimples::~TFormEtiqsimples() = default;

void TFormEtiqsimples::BitBtn2Click()
{
    // The small sheet takes only the products; RadioButton6 picks A4 over Letter.
    printRange([this](const QVector<labels::LabelProduct> &products) {
        TFormEtiqSimpQui form(labels::SmallLabelSheet(products), ui->RadioButton6->isChecked(), this);
        form.Preview();
    });
}

void TFormEtiqsimples::BitBtn3Click()
{
    TFormAjuEti2 adjust(this);
    OpenModalScreen(adjust);
}
