#pragma once
// TFormCompras, "Controle de Pedido de Compras": purchase orders, their items and the printed
// order.
#include <QDialog>

class QLabel;
class QLineEdit;
class QTableView;
namespace vx {
class BoundForm;
class MemTable;
} // namespace vx

class TFormCompras : public QDialog {
    Q_OBJECT
public:
    explicit TFormCompras(QWidget *parent = nullptr);   // FormCreate

    void BitBtn1Click();    // "&A-Novo Pedido"
    void BitBtn2Click();    // "&B-Ver Pedidos"
    void BitBtn3Click();    // "&C-Excluir Pedido"
    void BitBtn4Click();    // "&D-Confirme"
    void BitBtn5Click();    // "&E-Inserir"
    void BitBtn6Click();    // "&F-Alterar"
    void BitBtn7Click();    // "&G-Excluir"
    void BitBtn8Click();    // "&P-Imprimir"
    void DBEdit2Exit();     // the supplier
    void SpeedButton1Click();

    vx::MemTable &items() const { return *m_items; }
    vx::MemTable &printTable() const { return *m_print; }

private:
    QString orderNumber() const;   // as the disabled box shows it; blank without an order
    void showOrder(int number);
    void showFirstOrder();
    void reloadItems();
    void refreshTotals();
    bool applyHeader();
    bool showSupplier(const QString &text);

    vx::MemTable *m_header;
    vx::MemTable *m_items;
    vx::MemTable *m_print;
    vx::BoundForm *m_form;
    QTableView *DBGrid1;
    QLabel *m_supplierName, *m_pedido, *m_ipi, *m_total;
};
