#pragma once
// TFormFicMov2, "Ficha de Movimento", and its report form TFormFicQui: one product's ledger
// lines over a period with the running balance from the opening balance.
#include "base/MemTable.h"
#include "platform/report/MemTableSource.h"
#include "reports/PeriodFilterScreen.h"
#include "data/builders/LedgerBuilders.h"

class QLineEdit;

class TFormFicQui : public reports::ReportForm {
public:
    // `opening` is the opening balance as text, as the screen hands it over.
    TFormFicQui(vx::MemTable &tabFicha, const QString &opening, QWidget *parent);
    void setProduct(const QString &name);

private:
    vx::report::MemTableSource m_source;
    vx::report::Label *m_product = nullptr;
    double m_opening = 0, m_balance = 0, m_entries = 0, m_exits = 0;
};

class TFormFicMov2 : public reports::PeriodFilterScreen {
    Q_OBJECT
public:
    explicit TFormFicMov2(QWidget *parent = nullptr);
    void Edit1Exit();
    void BitBtn1Click(); // "&Localizar"
    void BitBtn2Click(); // "&Imprimir"
    vx::MemTable &tabFicha() { return m_tabFicha; }

private:
    bool showProduct(const QString &code);
    QLineEdit *m_code = nullptr, *m_name = nullptr, *m_supplier = nullptr, *m_client = nullptr;
    vx::MemTable m_tabFicha;
};
