#pragma once
// TFormInsItens, "Inserir Itens no Pedido", and TFormAltItens, "Alterar Itens no Pedido": the
// item dialogs of a purchase order. One dialog; what differs is data.
#include "purchasing/PurchaseOrderRules.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <optional>

namespace purchasing {

// The order item dialog; the changed item, when there is one, is replaced on "Confirmar".
class OrderItemScreen : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        QString caption;   // window
        QString header;
    };
    struct Current {
        int id = 0;
        Item item;
    };
    OrderItemScreen(const Setup &setup, int order, std::optional<Current> current, QWidget *parent);

    void Edit1Exit();          // the product
    void SpeedButton1Click();  // product lookup
    void BitBtn1Click();       // "Confirmar"

private:
    bool showProduct(const QString &code);

    int m_order;
    std::optional<Current> m_current;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    QLabel *Label4, *Label12, *Label13;
};

} // namespace purchasing

class TFormInsItens : public purchasing::OrderItemScreen {
    Q_OBJECT
public:
    explicit TFormInsItens(int order, QWidget *parent = nullptr);
};

class TFormAltItens : public purchasing::OrderItemScreen {
    Q_OBJECT
public:
    TFormAltItens(int order, const Current &current, QWidget *parent = nullptr);
};
