#pragma once
// TFormBalCen, "Relatorio por Centro de Custo (Saida)", and TFormBalCli, "Balancete por Cliente
// (Saida)", with their report forms TFormBalCenQui and TFormBalCliQui: the exits of a period to
// one cost centre (summed per product, grouped by product group) and to one client (line by
// line, grouped by date).
#include "base/MemTable.h"
#include "platform/report/MemTableSource.h"
#include "reports/PeriodFilterScreen.h"
#include "data/builders/LedgerBuilders.h"

class QRadioButton;

class TFormBalCenQui : public reports::ReportForm {
public:
    TFormBalCenQui(vx::MemTable &table, QWidget *parent);
    // The period text, the cost-centre entry chosen and the unit-value header.
    void setFilterTexts(const QString &period, const QString &costCentre, const QString &valueHeader);

private:
    vx::report::MemTableSource m_source;
    vx::report::Label *m_period1 = nullptr, *m_period2 = nullptr, *m_costCentre = nullptr, *m_valueHeader = nullptr;
    double m_groupExits = 0, m_groupValue = 0, m_totalExits = 0, m_totalValue = 0;
};

class TFormBalCliQui : public reports::ReportForm {
public:
    TFormBalCliQui(vx::MemTable &table, QWidget *parent);
    void setFilterTexts(const QString &period, const QString &client, const QString &valueHeader);

private:
    vx::report::MemTableSource m_source;
    vx::report::Label *m_period = nullptr, *m_client = nullptr, *m_valueHeader = nullptr;
    double m_dayExits = 0, m_dayValue = 0, m_total = 0;
};

namespace reports {

// The cost-centre and client screens: period, a list without "all", the value basis. They stay
// open for another run.
class ExitBalanceScreen : public PeriodFilterScreen {
    Q_OBJECT
public:
    vx::MemTable &table() { return m_table; }

protected:
    ExitBalanceScreen(const QString &caption, const QString &panel, const QString &listCaption,
                      const SelectionList &list, const char *basisName, const QString &basisTitle,
                      const QStringList &basisOptions, QWidget *parent);
    ValueBasis basis() const;
    // Runs with the print button off, and gives it back however the run ends.
    void runOnce(const std::function<void()> &run);
    vx::MemTable m_table;

private:
    QVector<QRadioButton *> m_basis;
};

} // namespace reports

// "Relatorio por Centro de Custo (Saida)".
class TFormBalCen : public reports::ExitBalanceScreen {
    Q_OBJECT
public:
    explicit TFormBalCen(QWidget *parent = nullptr);
    void BitBtn2Click() override;
};

// "Balancete por Cliente (Saida)".
class TFormBalCli : public reports::ExitBalanceScreen {
    Q_OBJECT
public:
    explicit TFormBalCli(QWidget *parent = nullptr);
    void BitBtn2Click() override;
};
