/*
 * TFormEtiqForm collects fifteen typed codes, normalises them in place, previews a sheet of them
 * through TFormEtiqBar3 and then closes. TFormEtiqBar3 reads six values of the large-label file,
 * with built-in defaults. It lays four labels across each detail row, each with heading, code,
 * price and name lines over a Code 39 barcode. The heading starts as the company name in capitals,
 * and setHeading replaces it before printing.
 */
#include "labels/TypedCodesScreen.h"
#include "ui_TypedCodesScreen.h"

#include "core/Session.h"
#include "labels/LabelLayoutRules.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "platform/Wiring.h"
#include "data/ProductStore.h"

#include <QLineEdit>

using namespace vx::report;

namespace {
constexpr double kTypedLineTops[4] = {0.5, 3.4, 6.3, 9.2};
constexpr double kTypedBarcodeTop = 12.3;
constexpr QSizeF kTypedBarcodeSize(42.6, 5.5);
} // namespace

TFormEtiqBar3::TFormEtiqBar3(const QVector<labels::SheetRow> &rows, const QString &heading, QWidget *parent)
    : LabelReport(parent)
{
    using labels::PixelsToMm;
    // Defaults in the order the indexes are used: row height 71 px, left positions 8, 184, 360 and
    // 536 px, then top margin 7. The same vector fills both trailing arguments of ReadPrintValues.
    const QVector<int> defaults{71, 8, 184, 360, 536, 7};
    const QVector<int> layout = labels::ReadPrintValues(labels::LargeLabelFile(), 6, defaults, defaults);
    // The paper is always Letter and the font size always 7, unlike the large-label form, which
    // chooses the paper and reads the font size.
    Band *band = setUpSheet(PageSetup::letter(), layout[5], QStringLiteral("Etiquetas Codigo de Barra"), 7,
                            PixelsToMm(layout[0]));
    labels::FillSheetTable(m_table, rows);
    // The heading is cut to 25 characters.
    const QString head = heading.left(25);
    for (int p = 1; p <= 4; ++p) {
        const auto [code, name, price] = labels::SheetColumnsOf(p);
        // A row prints only when its first position holds a code.
        auto shown = [](const RowView &row) { return !row.value(QStringLiteral("COD1")).toString().isEmpty(); };
        const double x = PixelsToMm(layout[p]);
        addText(band, QStringLiteral("Titulo%1").arg(p), [=](const RowView &row) { return shown(row) ? head : QString(); },
                x, kTypedLineTops[0]);
        addText(band, QStringLiteral("Codigo%1").arg(p),
                [=](const RowView &row) { return shown(row) ? QStringLiteral("Cod:") + row.value(code).toString() : QString(); },
                x, kTypedLineTops[1]);
        addText(band, QStringLiteral("Preco%1").arg(p),
                [=](const RowView &row) {
                    // An unreadable price becomes 0 before formatting, so the price line still
                    // prints for any shown row.
                    return shown(row) ? QStringLiteral("R$:")
                                            + vx::FormatFloat(QStringLiteral("0.00"),
                                                              vx::StrToFloatDef(row.value(price).toString(), 0))
                                      : QString();
                },
                x, kTypedLineTops[2]);
        addText(band, QStringLiteral("Nome%1").arg(p),
                [=](const RowView &row) { return shown(row) ? row.value(name).toString().left(30) : QString(); }, x,
                kTypedLineTops[3]);
        // The barcode is not gated by shown(); for an empty code, what it draws rests on
        // EncodeBarcode.
        addCode39(band, QStringLiteral("Barra%1").arg(p), code, QRectF(QPointF(x, kTypedBarcodeTop), kTypedBarcodeSize));
    }
}

TFormEtiqForm::TFormEtiqForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormEtiqForm>()), m_heading(CompanyName.toUpper())
{
    ui->setupUi(this);
    // The boxes are found by the names Edit1 to Edit15 and set to take capitals.
    for (int i = 1; i <= 15; ++i)
        vx::setUpperCase(findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i)));
    vx::installEnterAsTab(this);
    vx::Wiring<TFormEtiqForm> wire(this);
    wire.click("BitBtn1", &TFormEtiqForm::BitBtn1Click);
}

TFormEtiqForm::~TFormEtiqForm() = default;

void TFormEtiqForm::BitBtn1Click()
{
    QStringList codes;
    for (int i = 1; i <= 15; ++i) {
        QLineEdit *box = findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i));
        // Each box is rewritten with its normalised code, and the list keeps all fifteen entries
        // in box order, empty ones included.
        box->setText(products::NormaliseCode(box->text()));
        codes << box->text();
    }
    {
        // The inner scope destroys the print form after its preview, before this dialog closes.
        TFormEtiqBar3 form(labels::TypedCodesSheet(labels::TypedCodeProducts(codes)), m_heading, this);
        form.Preview();
    }
    close();
}

