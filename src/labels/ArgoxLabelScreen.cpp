/*
 * Builds the Argox roll-label print and the screen that starts it. TFormArgQui lays out one detail
 * band with three labels across. Each label has a name, a barcode requested as Code 93, the code
 * and a bold price, all read from the roll table filled from the given rows. TFormEtiqueta2 shows
 * a sample EAN-13, wires the lookup and confirm buttons, and leaves the code boxes to
 * CodeRangeScreen. On confirm it reads the quantity, turns the range's products and that quantity
 * into roll rows, and previews them through a TFormArgQui.
 */
#include "labels/ArgoxLabelScreen.h"
#include "ui_ArgoxLabelScreen.h"

#include "core/Session.h"
#include "labels/BarcodeRules.h"
#include "base/Locale.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "registers/ProductLookup.h"

#include <QPainter>

using namespace vx::report;

namespace {
// Left edge of each of the three labels across the row; the name, barcode, code and price of
// column k all start at the same x.
constexpr double kColumns[3] = {2.6, 37.0, 70.9};
constexpr double kNameTop = 4.0;
constexpr double kBarcodeTop = 7.1;
constexpr QSizeF kBarcodeSize(31.8, 3.7);
constexpr double kCodeTop = 10.8;
constexpr double kPriceTop = 14.0;
} // namespace

TFormArgQui::TFormArgQui(const QVector<labels::RollRow> &rows, QWidget *parent) : LabelReport(parent)
{
    m_report.setPage(PageSetup::custom(114.6, 21.7, QMarginsF(2, 1, 2, 2)));
    m_report.setTitle(QStringLiteral("Etiqueta Codigo Barra (Argox)"));
    labels::FillRollTable(m_table, rows);

    TextStyle font;
    font.pointSize = 6;
    m_report.setDefaultFont(font);
    Band *band = m_report.addBand(BandKind::Detail, 18.0, QStringLiteral("QRSubDetail1"));
    // Column 0 reads the bare field names and columns 1 and 2 the names with suffix 1 and 2, so
    // one row of the table feeds NOME, NOME1 and NOME2 to the three labels.
    const QString suffix[3] = {QString(), QStringLiteral("1"), QStringLiteral("2")};
    for (int k = 0; k < 3; ++k) {
        const QString name = QStringLiteral("NOME") + suffix[k];
        const QString value = QStringLiteral("VALOR") + suffix[k];
        const QString code = QStringLiteral("CODIGO") + suffix[k];
        const double x = kColumns[k];
        // Names are cut to their first 23 characters.
        addText(band, name, [name](const RowView &row) { return row.value(name).toString().left(23); }, x, kNameTop);
        addBarcode(band, QStringLiteral("Barra%1").arg(k + 1), code, QRectF(QPointF(x, kBarcodeTop), kBarcodeSize),
                   labels::Symbology::Code93);
        addText(band, code, [code](const RowView &row) { return row.value(code).toString(); }, x, kCodeTop);
        // The price box is as wide as the barcode and right-aligned, so its right edge matches the
        // barcode's: in the column at x = 37.0 both end at 68.8.
        DataText *price = addText(
            band, value,
            [value](const RowView &row) {
                return QStringLiteral("R$ ") + vx::FormatFloat(QStringLiteral("0.00"), row.value(value).toDouble());
            },
            x, kPriceTop, kBarcodeSize.width(), Align::Right);
        price->setBold(true);
        price->setPointSize(12);
    }
}

TFormEtiqueta2::TFormEtiqueta2(QWidget *parent) : CodeRangeScreen(parent), ui(std::make_unique<Ui::TFormEtiqueta2>())
{
    ui->setupUi(this);
    ui->Edit3->setText(QStringLiteral("1"));

    // The canvas is 115 by 86 pixels because DrawPattern paints 95 modules from x = 10 (ending at
    // x = 104) and lines from y = 0 to 85.
    QImage sample(115, 86, QImage::Format_RGB32);
    sample.fill(Qt::white);
    {
        QPainter painter(&sample);
        labels::DrawEan13(painter, QStringLiteral("9123435456721"));
    }
    ui->Image1->setPixmap(QPixmap::fromImage(sample));

    vx::Wiring<TFormEtiqueta2> wire(this);
    wire.enterMovesTo("Edit3", "BitBtn2");
    wire.click("SpeedButton1", &TFormEtiqueta2::SpeedButton1Click);
    wire.click("SpeedButton2", &TFormEtiqueta2::SpeedButton2Click);
    wire.click("BitBtn2", &TFormEtiqueta2::BitBtn2Click);
    wire.click("BitBtn1", [this] { close(); });
    // Enter in the last code box moves to the quantity box, and Enter there moves on to Confirmar.
    bindRange(ui->Edit1, ui->Edit2, ui->BitBtn2, "Edit3");
}

TFormEtiqueta2::~TFormEtiqueta2() = default;

void TFormEtiqueta2::lookUp(QLineEdit *box)
{
    TFormLcPro lookup(this);
    OpenModalScreen(lookup);
    // The lookup leaves an empty code when it listed nothing: the field keeps its code.
    if (!SelectedCode.isEmpty())
        box->setText(SelectedCode);
    box->setFocus(Qt::OtherFocusReason);
}

void TFormEtiqueta2::SpeedButton1Click() { lookUp(ui->Edit1); }
void TFormEtiqueta2::SpeedButton2Click() { lookUp(ui->Edit2); }

void TFormEtiqueta2::BitBtn2Click()
{
    int quantity = 1;
    // A quantity that does not convert prints one of each product, and 1 is written back so the
    // box shows what was used.
    if (!vx::TryStrToInt(ui->Edit3->text(), quantity)) {
        quantity = 1;
        ui->Edit3->setText(QStringLiteral("1"));
    }
    printRange([&](const QVector<labels::LabelProduct> &products) {
        TFormArgQui form(labels::ArgoxRows(products, quantity), this);
        form.Preview();
    });
}
