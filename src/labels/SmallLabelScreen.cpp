#include "labels/SmallLabelScreen.h"
#include "ui_SmallLabelScreen.h"

#include "core/DataModule.h"
#include "labels/LabelLayoutRules.h"
#include "labels/LabelLayoutScreen.h"
#include "platform/Locale.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "registers/ProductRules.h"

#include <QScopeGuard>

using namespace vx::report;

namespace {
constexpr double kNameTop = 1.0;
constexpr double kPriceTop = 4.0;
constexpr double kBarcodeTop = 7.5;
constexpr QSizeF kBarcodeSize(36.0, 8.0);
} // namespace

TFormEtiqSimpQui::TFormEtiqSimpQui(const QVector<labels::SheetRow> &rows, bool a4, QWidget *parent)
    : LabelReport(parent)
{
    using labels::PixelsToMm;
    const QVector<int> layout = labels::ReadPrintValues(labels::SmallLabelFile(), 9);
    PageSetup page = a4 ? PageSetup::a4() : PageSetup::letter();
    page.margins = QMarginsF(10, layout[8], 10, 7);
    m_report.setPage(page);
    m_report.setTitle(QStringLiteral("Etiquetas Simples"));
    labels::FillSheetTable(m_table, rows);

    TextStyle font;
    font.pointSize = 7;
    m_report.setDefaultFont(font);
    Band *band = m_report.addBand(BandKind::Detail, PixelsToMm(layout[0]), QStringLiteral("QRSubDetail1"));
    for (int p = 1; p <= 5; ++p) {
        const QString code = QStringLiteral("COD%1").arg(p);
        const QString name = QStringLiteral("NOM%1").arg(p);
        const QString price = QStringLiteral("CUS%1").arg(p);
        auto shown = [code](const RowView &row) { return !row.value(code).toString().isEmpty(); };
        const double x = PixelsToMm(layout[p]);
        addText(band, QStringLiteral("Nome%1").arg(p),
                [=](const RowView &row) { return shown(row) ? row.value(name).toString().left(15) : QString(); }, x,
                kNameTop);
        addText(band, QStringLiteral("Preco%1").arg(p),
                [=](const RowView &row) {
                    return shown(row) ? QStringLiteral("R$ ")
                                            + vx::FormatFloat(QStringLiteral("#0.00"),
                                                              vx::StrToFloatDef(row.value(price).toString(), 0))
                                      : QString();
                },
                x, kPriceTop);
        addCode39(band, QStringLiteral("Barra%1").arg(p), code, QRectF(QPointF(x, kBarcodeTop), kBarcodeSize));
    }
}

TFormEtiqsimples::TFormEtiqsimples(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormEtiqsimples>())
{
    ui->setupUi(this);
    vx::Wiring<TFormEtiqsimples> wire(this);
    wire.exit("Edit1", &TFormEtiqsimples::Edit1Exit);
    wire.exit("Edit2", &TFormEtiqsimples::Edit2Exit);
    wire.enterMovesTo("Edit1", "Edit2");
    wire.enterMovesTo("Edit2", "BitBtn2");
    wire.click("BitBtn2", &TFormEtiqsimples::BitBtn2Click);
    wire.click("BitBtn1", [this] { close(); });
    wire.click("BitBtn3", &TFormEtiqsimples::BitBtn3Click);
    vx::runGuarded([this] {
        const auto [first, last] = labels::CodeRange();
        ui->Edit1->setText(first);
        ui->Edit2->setText(last);
    });
}

TFormEtiqsimples::~TFormEtiqsimples() = default;

void TFormEtiqsimples::Edit1Exit() { ui->Edit1->setText(products::NormaliseCode(ui->Edit1->text())); }
void TFormEtiqsimples::Edit2Exit() { ui->Edit2->setText(products::NormaliseCode(ui->Edit2->text())); }

void TFormEtiqsimples::BitBtn2Click()
{
    ui->BitBtn2->setEnabled(false);
    const auto enable = qScopeGuard([this] { ui->BitBtn2->setEnabled(true); });
    Edit1Exit();
    Edit2Exit();
    const QVector<labels::SheetRow> rows =
        labels::SmallLabelSheet(labels::ProductsInRange(ui->Edit1->text(), ui->Edit2->text()));
    {
        TFormEtiqSimpQui form(rows, ui->RadioButton6->isChecked(), this);
        form.Preview();
    }
    close();
}

void TFormEtiqsimples::BitBtn3Click()
{
    TFormAjuEti2 adjust(this);
    OpenModalScreen(adjust);
}

void TFormEtiqsimples::done(int result)
{
    CloseSharedQueries();
    QDialog::done(result);
}
