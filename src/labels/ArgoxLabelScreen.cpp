#include "labels/ArgoxLabelScreen.h"
#include "ui_ArgoxLabelScreen.h"

#include "core/DataModule.h"
#include "core/Session.h"
#include "labels/BarcodeRules.h"
#include "platform/Locale.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "registers/ProductLookup.h"
#include "registers/ProductRules.h"

#include <QPainter>
#include <QScopeGuard>

using namespace vx::report;

namespace {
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
    const QString suffix[3] = {QString(), QStringLiteral("1"), QStringLiteral("2")};
    for (int k = 0; k < 3; ++k) {
        const QString name = QStringLiteral("NOME") + suffix[k];
        const QString value = QStringLiteral("VALOR") + suffix[k];
        const QString code = QStringLiteral("CODIGO") + suffix[k];
        const double x = kColumns[k];
        addText(band, name, [name](const RowView &row) { return row.value(name).toString().left(23); }, x, kNameTop);
        addBarcode(band, QStringLiteral("Barra%1").arg(k + 1), code, QRectF(QPointF(x, kBarcodeTop), kBarcodeSize),
                   labels::Symbology::Code93);
        addText(band, code, [code](const RowView &row) { return row.value(code).toString(); }, x, kCodeTop);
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

TFormEtiqueta2::TFormEtiqueta2(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormEtiqueta2>())
{
    ui->setupUi(this);
    ui->Edit3->setText(QStringLiteral("1"));

    QImage sample(115, 86, QImage::Format_RGB32);
    sample.fill(Qt::white);
    {
        QPainter painter(&sample);
        labels::DrawEan13(painter, QStringLiteral("9123435456721"));
    }
    ui->Image1->setPixmap(QPixmap::fromImage(sample));

    vx::Wiring<TFormEtiqueta2> wire(this);
    wire.exit("Edit1", &TFormEtiqueta2::Edit1Exit);
    wire.exit("Edit2", &TFormEtiqueta2::Edit2Exit);
    wire.enterMovesTo("Edit1", "Edit2");
    wire.enterMovesTo("Edit2", "Edit3");
    wire.enterMovesTo("Edit3", "BitBtn2");
    wire.click("SpeedButton1", &TFormEtiqueta2::SpeedButton1Click);
    wire.click("SpeedButton2", &TFormEtiqueta2::SpeedButton2Click);
    wire.click("BitBtn2", &TFormEtiqueta2::BitBtn2Click);
    wire.click("BitBtn1", [this] { close(); });
    vx::runGuarded([this] {
        const auto [first, last] = labels::CodeRange();
        ui->Edit1->setText(first);
        ui->Edit2->setText(last);
    });
}

TFormEtiqueta2::~TFormEtiqueta2() = default;

void TFormEtiqueta2::Edit1Exit() { ui->Edit1->setText(products::NormaliseCode(ui->Edit1->text())); }
void TFormEtiqueta2::Edit2Exit() { ui->Edit2->setText(products::NormaliseCode(ui->Edit2->text())); }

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
    ui->BitBtn2->setEnabled(false);
    const auto enable = qScopeGuard([this] { ui->BitBtn2->setEnabled(true); });
    Edit1Exit();
    Edit2Exit();
    int quantity = 1;
    if (!vx::TryStrToInt(ui->Edit3->text(), quantity)) {
        quantity = 1;
        ui->Edit3->setText(QStringLiteral("1"));
    }
    const QVector<labels::RollRow> rows =
        labels::ArgoxRows(labels::ProductsInRange(ui->Edit1->text(), ui->Edit2->text()), quantity);
    {
        TFormArgQui form(rows, this);
        form.Preview();
    }
    close();
}

void TFormEtiqueta2::done(int result)
{
    CloseSharedQueries();
    QDialog::done(result);
}
