#pragma once
// TFormBalMen, "Balancete Mensal", and TFormEstFor, "Estoque por Fornecedor", with their report
// forms TFormBal and TFormBalFor: previous balance, entries, exits and current stock of each
// product over a period, grouped by product group or by supplier.
#include "base/MemTable.h"
#include "platform/report/MemTableSource.h"
#include "reports/PeriodFilterScreen.h"
#include "data/builders/LedgerBuilders.h"

class QRadioButton;

namespace reports {

// The report form of both balances: grouped by product group (monthly balance, Letter, page
// numbers, previous balance, three decimals) or by supplier (A4, reference, one decimal).
class ProductBalanceForm : public ReportForm {
public:
    ProductBalanceForm(BalanceBy by, vx::MemTable &rela, QWidget *parent);

private:
    vx::report::MemTableSource m_source;
    double m_groupEntries = 0, m_groupExits = 0, m_groupValue = 0, m_total = 0;
};

} // namespace reports

// Report form of the monthly balance.
class TFormBal : public reports::ProductBalanceForm {
public:
    TFormBal(vx::MemTable &rela, QWidget *parent) : ProductBalanceForm(reports::BalanceBy::Group, rela, parent) {}
};

// Report form of the supplier balance.
class TFormBalFor : public reports::ProductBalanceForm {
public:
    TFormBalFor(vx::MemTable &rela, QWidget *parent) : ProductBalanceForm(reports::BalanceBy::Supplier, rela, parent) {}
};

// "Balancete Mensal": the period, a group (or all), printer or preview.
class TFormBalMen : public reports::PeriodFilterScreen {
    Q_OBJECT
public:
    explicit TFormBalMen(QWidget *parent = nullptr);
    void BitBtn2Click() override;
    vx::MemTable &rela() { return m_rela; }

private:
    QRadioButton *m_printer = nullptr;
    vx::MemTable m_rela;
};

// "Estoque por Fornecedor": the period and a supplier (or all); always previews.
class TFormEstFor : public reports::PeriodFilterScreen {
    Q_OBJECT
public:
    explicit TFormEstFor(QWidget *parent = nullptr);
    void BitBtn2Click() override;
    vx::MemTable &rela() { return m_rela; }

private:
    vx::MemTable m_rela;
};
