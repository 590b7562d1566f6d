#include "reports/MinimumStockReport.h"

#include "platform/Locale.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "stock/LedgerRules.h"
#include "stock/PositionRules.h"

#include "ui_MinimumStockReport.h"

using namespace vx::report;
using namespace reports;

TFormMinQui::TFormMinQui(vx::MemTable &products, QWidget *parent) : PositionReportForm(products, parent)
{
    const QString title = QStringLiteral("Controle de Estoque - Estoque Minimo");
    m_report.setTitle(title);
    AddStandardPageHeader(m_report, title, m_company, HeaderDate::None);
    const double width = m_report.page().printableWidthMm();
    AddGroupHeader(m_report, kGroupColumn, QStringLiteral("CENTRO DE CUSTO : "), QStringLiteral("CLASSE"));
    Band *detail = AddColumns(m_report, {
        {QStringLiteral("CODIGO"), 0, 22, Align::Left, QStringLiteral("CODIGO")},
        {QStringLiteral("PRODUTO"), 25, 80, Align::Left, QStringLiteral("NOME")},
        {QStringLiteral("Und"), 107, 8, Align::Left, QStringLiteral("UNIDADE")},
        {QStringLiteral("ATUAL"), 117, 18, Align::Right, QStringLiteral("ESTGERAL")},
        {QStringLiteral("MINIMO"), 137, 18, Align::Right, QStringLiteral("MINIMO")},
        {QStringLiteral("CUSTO"), 157, 18, Align::Right, QStringLiteral("CUSTO")},
    }, 5);
    detail->addHLine(178, 3.8, width - 178);
}

TFormEstMin::TFormEstMin(QWidget *parent) : PositionScreen(parent), ui(std::make_unique<Ui::TFormEstMin>())
{
    ui->setupUi(this);
    bindFrame("BitBtn2", "BitBtn1");
    ui->MaskEdit1->setMaskedText(vx::DateToStr(vx::today()));
    vx::Wiring<TFormEstMin> wire(this);
    wire.click("BitBtn2", &TFormEstMin::BitBtn2Click);
}

TFormEstMin::~TFormEstMin() = default;

void TFormEstMin::BitBtn2Click()
{
    {
        DisabledWhileRunning running(m_print);
        const ledger::GroupedBalances balances = RecomputeBalances([this] {
            position::ProductSelection withMinimum;
            withMinimum.withMinimumOnly = true;
            withMinimum.reading({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("UNIDADE"),
                                 QStringLiteral("ESTGERAL"), QStringLiteral("MINIMO"), QStringLiteral("CUSTO"),
                                 QStringLiteral("CLASSE")});
            LoadProducts(m_products, withMinimum);
        });
        StoreBalances(m_products, balances, m_progress);
        // The whole-number balances just stored decide who is below the minimum.
        const int current = m_products.columnIndex(QStringLiteral("ESTGERAL"));
        const int minimum = m_products.columnIndex(QStringLiteral("MINIMO"));
        m_products.setFilter([=](const vx::MemTable &t, int row) {
            return StorageNumber(t, row, current) < StorageNumber(t, row, minimum);
        });
        m_products.sortBy(kGroupColumn + QStringLiteral(";NOME"));
        TFormMinQui form(m_products, this);
        form.Preview();
    }
    close();
}
