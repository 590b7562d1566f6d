#pragma once
// TFormFicMov2, "Ficha de Movimento", and its report form TFormFicQui: one product's ledger
// lines over a period with the running balance from the opening balance.
#include "platform/MemTable.h"
#include "platform/report/MemTableSource.h"
#include "reports/PeriodFilterScreen.h"

class QLineEdit;

namespace reports {

// The balance before `from`: every line of the product from 1 January 1980 up to the day before,
// of the supplier (PEDIDO) and client given when above 0.
double CardOpeningBalance(const QString &code, const QDate &from, int supplier, int client);
// "TabFicha": the product's lines from `from` to `to`, in ID order.
void BuildCardTable(vx::MemTable &tabFicha, const QString &code, const QDate &from, const QDate &to, int supplier,
                    int client);

} // namespace reports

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
