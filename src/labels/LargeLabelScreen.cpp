/*
 * TFormEtiqueta gathers a product range and print options. On confirm it builds a TFormEtiqBar
 * from the sheet rows and previews it; two other buttons open the typed-codes page and the sheet
 * adjustment screen. TFormEtiqBar reads eight values from the large-label file and lays out four
 * label positions across one detail band. Each position has three text lines and a barcode, with
 * Code 39 as the fallback symbology.
 */
#include "labels/LargeLabelScreen.h"
#include "ui_LargeLabelScreen.h"

#include "core/Session.h"
#include "labels/LabelLayoutRules.h"
#include "labels/LabelLayoutScreen.h"
#include "labels/TypedCodesScreen.h"
#include "platform/KeyHandling.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"

using namespace vx::report;

namespace {
// Design of one row: the text lines and the barcode below them, mm from the band top.
constexpr double kLargeLineTops[3] = {1.9, 5.3, 8.7};
constexpr double kLargeBarcodeTop = 12.7;
constexpr QSizeF kLargeBarcodeSize(42.6, 4.5);
} // namespace

TFormEtiqBar::TFormEtiqBar(const QVector<labels::SheetRow> &rows, int perRow, bool a4, const QString &companyText,
                           QWidget *parent)
    : LabelReport(parent)
{
    using labels::PixelsToMm;
    // Indexes used below: 0 is the row height and 1 to 4 the left positions, all in pixels; 5 is
    // the top margin; 7 is the font size.
    const QVector<int> layout = labels::ReadPrintValues(labels::LargeLabelFile(), 8);
    Band *band = setUpSheet(a4 ? PageSetup::a4() : PageSetup::letter(), layout[5],
                            QStringLiteral("Etiquetas Codigo de Barra"), layout[7], PixelsToMm(layout[0]));
    labels::FillSheetTable(m_table, rows);
    // The heading is cut to 20 characters once and shared by every label.
    const QString heading = companyText.left(20);
    // Texts are added for all four positions even past perRow, and shown() blanks them: with
    // perRow 2, positions 3 and 4 print nothing on any row.
    for (int p = 1; p <= 4; ++p) {
        const auto [code, name, price] = labels::SheetColumnsOf(p);
        const bool printed = p <= perRow;
        // A position prints only when it is within perRow and its code column on this row is not
        // empty.
        auto shown = [printed, code](const RowView &row) { return printed && !row.value(code).toString().isEmpty(); };
        const double x = PixelsToMm(layout[p]);
        addText(band, QStringLiteral("Empresa%1").arg(p), [=](const RowView &row) { return shown(row) ? heading : QString(); },
                x, kLargeLineTops[0]);
        addText(band, QStringLiteral("Nome%1").arg(p),
                [=](const RowView &row) { return shown(row) ? row.value(name).toString().left(30) : QString(); }, x,
                kLargeLineTops[1]);
        addText(band, QStringLiteral("Codigo%1").arg(p),
                [=](const RowView &row) {
                    // The third line joins code and price with one space, e.g. code 123 and price
                    // 4.5 give "123 4.5".
                    return shown(row) ? row.value(code).toString() + u' ' + row.value(price).toString() : QString();
                },
                x, kLargeLineTops[2]);
        // The barcode goes with its label's texts, so an adjusted column keeps it on its label.
        if (printed)
            addBarcode(band, QStringLiteral("Barra%1").arg(p), code, QRectF(QPointF(x, kLargeBarcodeTop), kLargeBarcodeSize),
                       labels::Symbology::Code39);
    }
}

// Edit3 is forced to capitals and starts with the company name. The range boxes, the confirm
// button and CheckBox1 are handed to CodeRangeScreen's bindRange.
TFormEtiqueta::TFormEtiqueta(QWidget *parent) : CodeRangeScreen(parent), ui(std::make_unique<Ui::TFormEtiqueta>())
{
    ui->setupUi(this);
    vx::setUpperCase(ui->Edit3);
    ui->Edit3->setText(CompanyName.toUpper());
    vx::Wiring<TFormEtiqueta> wire(this);
    wire.click("BitBtn2", &TFormEtiqueta::BitBtn2Click);
    wire.click("BitBtn1", [this] { close(); });
    wire.click("BitBtn6", &TFormEtiqueta::BitBtn6Click);
    wire.click("BitBtn3", &TFormEtiqueta::BitBtn3Click);
    bindRange(ui->Edit1, ui->Edit2, ui->BitBtn2, "CheckBox1");
}

TFormEtiqueta::~TFormEtiqueta() = default;

void TFormEtiqueta::BitBtn2Click()
{
    // The last checked radio button wins; when none is checked, all four columns are used.
    const QList<QRadioButton *> perRow{ui->RadioButton1, ui->RadioButton2, ui->RadioButton3, ui->RadioButton4};
    int columns = 4;
    for (int i = 0; i < perRow.size(); ++i)
        if (perRow[i]->isChecked())
            columns = i + 1;
    // The form is local to the callback, so it lives only for the duration of its preview.
    printRange([&](const QVector<labels::LabelProduct> &products) {
        // ComboBox1's index, the column count and CheckBox1 shape the sheet rows; RadioButton6
        // picks A4 over Letter, and Edit3 becomes the label heading.
        TFormEtiqBar form(labels::LargeLabelSheet(products, ui->ComboBox1->currentIndex(), columns,
                                                  ui->CheckBox1->isChecked()),
                          columns, ui->RadioButton6->isChecked(), ui->Edit3->text(), this);
        form.Preview();
    });
}

void TFormEtiqueta::BitBtn6Click()
{
    TFormEtiqForm page(this);
    // The current company text is passed on, so the typed-code labels carry the same heading as
    // this screen.
    page.setHeading(ui->Edit3->text());
    OpenModalScreen(page);
}

void TFormEtiqueta::BitBtn3Click()
{
    TFormAjuEti1 adjust(this);
    OpenModalScreen(adjust);
}
