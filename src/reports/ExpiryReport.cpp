/*
 * Checks a single date, fills the product table with the rows that expire by it, and prints them
 * through the report form grouped by cost centre and class. The screen owns the table, and the
 * form only reads it while it runs. The button guard and the form both end inside an inner block,
 * and only then does the screen close, whether or not the run went to its end.
 */
#include "reports/ExpiryReport.h"

#include "base/Locale.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"

#include "ui_ExpiryReport.h"


using namespace vx::report;
using namespace reports;

TFormDatValidQ::TFormDatValidQ(vx::MemTable &products, QWidget *parent) : PositionReportForm(products, parent)
{
    const QString title = QStringLiteral("Controle de Estoque - Relatório produtos com validade vencida");
    m_report.setTitle(title);
    AddStandardPageHeader(m_report, title, m_company, HeaderDate::DateTime);
    AddGroupHeader(m_report, kGroupColumn, QStringLiteral("CENTRO DE CUSTO : "), QStringLiteral("CLASSE"));
    AddColumns(m_report, {
        {QStringLiteral("CODIGO"), 0, 22, Align::Left, QStringLiteral("CODIGO")},
        {QStringLiteral("PRODUTO"), 25, 85, Align::Left, QStringLiteral("NOME")},
        {QStringLiteral("Unidade"), 112, 15, Align::Left, QStringLiteral("UNIDADE")},
        {QStringLiteral("Validade"), 130, 20, Align::Left, QStringLiteral("VALIDADE")},
        {QStringLiteral("Estoque"), 152, 20, Align::Right, QStringLiteral("ESTGERAL")},
    });
}

TFormDatValid::TFormDatValid(QWidget *parent) : PositionScreen(parent), ui(std::make_unique<Ui::TFormDatValid>())
{
    ui->setupUi(this);
    bindFrame("BitBtn1", "BitBtn2");
    ui->MaskEdit1->setMaskedText(vx::DateToStr(vx::today()));
    vx::Wiring<TFormDatValid> wire(this);
    wire.click("BitBtn1", &TFormDatValid::BitBtn1Click);
}

TFormDatValid::~TFormDatValid() = default;

void TFormDatValid::BitBtn1Click()
{
    // When the date does not check out, nothing is built and the screen stays open for another
    // try; DateErrors::Silent is the mode chosen for that check.
    const auto dates = CheckDates({ui->MaskEdit1}, DateErrors::Silent);
    if (!dates)
        return;
    const QDate expiringBy = dates->first();
    {
        // The return button stays off while the rows are built and the report runs, and the guard
        // gives it back as the block ends.
        DisabledWhileRunning running(m_return);
        BuildExpiryRows(m_products, {expiringBy}, progress(), waiting());
        TFormDatValidQ form(m_products, this);
        form.Run(ChosenOutput(ui->RadioGroup1Item0));
        // The filter is cleared only after the form, which reads these rows, has finished its run.
        m_products.clearFilter();
    }
    close();
}
