#pragma once
// TFormResumo, "Resumo de Compras", and its report form TFormResumoQui: every entry of a period
// with supplier, group and value, one group per date.
#include "base/MemTable.h"
#include "platform/report/MemTableSource.h"
#include "reports/PeriodFilterScreen.h"

#include <QDialog>

class QDateEdit;
class QPushButton;

class TFormResumoQui : public reports::ReportForm {
public:
    TFormResumoQui(vx::MemTable &rows, QWidget *parent);
    void setTexts(const QString &company, const QString &period);

private:
    vx::report::MemTableSource m_source;
    vx::report::Label *m_company = nullptr, *m_period = nullptr;
    double m_groupTotal = 0, m_total = 0;
};

class TFormResumo : public QDialog {
    Q_OBJECT
public:
    explicit TFormResumo(QWidget *parent = nullptr);
    void BitBtn1Click();
    vx::MemTable &rows() { return m_rows; }
    QDateEdit *DateTimePicker1 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;

private:
    QPushButton *m_print = nullptr;
    vx::MemTable m_rows;
};
