#pragma once
// TFormInsItens, "Inserir Itens no Pedido", and TFormAltItens, "Alterar Itens no Pedido": the
// item dialogs of a purchase order. One dialog; what differs is data.
#include "purchasing/PurchaseOrderRules.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <optional>

class QLayout;
class QPushButton;
class QTableView;
class QToolButton;
namespace vx {
class MemTable;
}

namespace purchasing {

// Enter on any push button of the screen presses it, as a click does.
void EnterPressesButtons(QWidget *screen);

// How the purchasing and document screens lay out their controls, built in code.
// The bold header line at the top of a screen.
QLabel *AddHeaderLine(QWidget *screen, const QString &text, double scale = 1.4);
// A box with its caption in the grid's cells (row, col) and (row, col + 1), the caption its buddy.
template <class Box = QLineEdit>
Box *AddCaptionedBox(QWidget *parent, QGridLayout *grid, int row, int col, const char *name, const QString &caption,
                     int span = 1);
// The "..." button beside a box that opens a lookup; it never takes the focus from the box.
QToolButton *AddLookupButton(QWidget *parent, QGridLayout *grid, int row, int col, const char *name);
// A label that shows a value (a name, a stock), empty at first.
QLabel *AddShownLabel(QWidget *parent, QGridLayout *grid, int row, int col, const char *name, int span = 1);
QPushButton *AddButton(QWidget *parent, QLayout *layout, const char *name, const QString &caption,
                       const QString &hint = {});
// The read-only grid "DBGrid1" over a working set; the row chosen in it is the set's current row.
QTableView *AddGrid(QWidget *parent, vx::MemTable &rows);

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

template <class Box>
Box *purchasing::AddCaptionedBox(QWidget *parent, QGridLayout *grid, int row, int col, const char *name,
                                 const QString &caption, int span)
{
    auto *label = new QLabel(caption, parent);
    auto *box = new Box(parent);
    box->setObjectName(QString::fromLatin1(name));
    label->setBuddy(box);
    grid->addWidget(label, row, col);
    grid->addWidget(box, row, col + 1, 1, span);
    return box;
}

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
