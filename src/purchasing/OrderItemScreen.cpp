/*
 * One dialog adds or changes an item of a purchase order: a product code box with a lookup button,
 * quantity, cost and two tax rates, plus read-only labels for the product's name, last cost and
 * supplier. When a Current is given, its item fills the boxes and Confirmar replaces that item by
 * its id; otherwise Confirmar inserts a new item into m_order. Leaving a box cleans its text, and
 * leaving the code box looks the product up. The dialog is accepted only after the store call
 * returns without throwing.
 */
#include "purchasing/OrderItemScreen.h"

#include "platform/FormLayout.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "base/MemTable.h"
#include "platform/Wiring.h"
#include "registers/ProductLookup.h"
#include "data/ProductStore.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace purchasing {

using namespace vx::layout;

namespace {
// Returns the text unchanged when TryStrToFloat accepts it and "0" otherwise, so a valid number
// keeps the spelling the user typed.
QString numberOrZero(const QString &text)
{
    double v = 0;
    return vx::TryStrToFloat(text, v) ? text : QStringLiteral("0");
}
} // namespace

OrderItemScreen::OrderItemScreen(const Setup &setup, int order, std::optional<Current> current, QWidget *parent)
    : QDialog(parent), m_order(order), m_current(std::move(current))
{
    setWindowTitle(setup.caption);
    auto *grid = new QGridLayout(this);
    grid->addWidget(AddHeaderLine(this, setup.header, 1.3), 0, 0, 1, 3);
    // Each shown row has a caption in column 0 and the label from AddShownLabel starting at column
    // 1.
    const auto addShow = [&](int row, const char *name, const QString &caption) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        return AddShownLabel(this, grid, row, 1, name, 2);
    };
    Edit1 = AddCaptionedBox(this, grid, 1, 0, "Edit1", QStringLiteral("Produto"));
    Edit1->setMaxLength(14);
    Edit1->setToolTip(QStringLiteral("Codigo do Produto"));
    vx::setUpperCase(Edit1);
    AddLookupButton(this, grid, 1, 2, "SpeedButton1");
    Label4 = addShow(2, "Label4", QStringLiteral("Nome do Produto"));
    Edit3 = AddCaptionedBox(this, grid, 3, 0, "Edit3", QStringLiteral("Quantidade"));
    Edit3->setToolTip(QStringLiteral("Informar a quantidade movimentada,  (separar somente a fração)"));
    Edit2 = AddCaptionedBox(this, grid, 4, 0, "Edit2", QStringLiteral("Custo"));
    vx::setDecimalComma(Edit2);
    Edit4 = AddCaptionedBox(this, grid, 5, 0, "Edit4", QStringLiteral("Aliq ICMS"));
    Edit5 = AddCaptionedBox(this, grid, 6, 0, "Edit5", QStringLiteral("Aliq IPI"));
    Label12 = addShow(7, "Label12", QStringLiteral("Custo Anterior"));
    Label13 = addShow(8, "Label13", QStringLiteral("Fornecedor"));
    auto *buttons = new QHBoxLayout;
    AddButton(this, buttons, "BitBtn1", QStringLiteral("Confirmar"));
    AddButton(this, buttons, "BitBtn2", QStringLiteral("Retornar"));
    grid->addLayout(buttons, 9, 1, 1, 2);

    // Only the five boxes are filled here; showProduct is not called, so the name, last cost and
    // supplier labels stay empty until Edit1 is left or the lookup is used.
    if (m_current) {
        const Item &i = m_current->item;
        Edit1->setText(i.code);
        Edit2->setText(vx::FloatToStr(i.cost));
        Edit3->setText(vx::FloatToStr(i.quant));
        Edit4->setText(vx::FloatToStr(i.icm));
        Edit5->setText(vx::FloatToStr(i.ipi));
    }

    EnterPressesButtons(this);
    vx::Wiring<OrderItemScreen> wire(this);
    wire.enterChain({"Edit1", "Edit3", "Edit2", "Edit4", "Edit5", "BitBtn1"});
    wire.exit("Edit1", &OrderItemScreen::Edit1Exit);
    wire.exit("Edit3", [this] {
        // Text that TryStrToInt rejects after trimming becomes "0"; accepted text is left as
        // typed, untrimmed.
        int v = 0;
        if (!vx::TryStrToInt(Edit3->text().trimmed(), v))
            Edit3->setText(QStringLiteral("0"));
    });
    for (QLineEdit *box : {Edit2, Edit4, Edit5})
        wire.exit(box->objectName().toLatin1().constData(), [box] { box->setText(numberOrZero(box->text())); });
    wire.click("SpeedButton1", &OrderItemScreen::SpeedButton1Click);
    wire.click("BitBtn1", &OrderItemScreen::BitBtn1Click);
    wire.click("BitBtn2", [this] { close(); });
}

bool OrderItemScreen::showProduct(const QString &code)
{
    // With no product for the code, no widget is touched, and the previous name, cost and supplier
    // stay shown.
    const std::optional<products::Product> p = products::ProductByCode(code);
    if (!p)
        return false;
    Edit1->setText(p->code);
    Label4->setText(p->name);
    // The cost is shown with exactly two decimals, so a cost of 12.5 is shown with two decimal
    // places.
    Label12->setText(vx::FormatFloat(QStringLiteral("0.00"), p->cost));
    Label13->setText(p->supplierName);
    return true;
}

void OrderItemScreen::Edit1Exit()
{
    // The normalised code is written back before the lookup, so the box shows the code that was
    // searched. An empty code is let through here and is only refused on Confirmar.
    const QString code = products::NormaliseCode(Edit1->text());
    Edit1->setText(code);
    if (code.isEmpty())
        return;
    if (!showProduct(code)) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Produto não Localizado"), QStringLiteral("1"));
        Edit1->setFocus(Qt::OtherFocusReason);
    }
}

void OrderItemScreen::SpeedButton1Click()
{
    {
        // The lookup exists only inside this block, so it is closed and destroyed before
        // SelectedCode is read.
        TFormLcPro lookup(this);
        OpenModalScreen(lookup);
    }
    const QString code = SelectedCode.trimmed();
    // An empty SelectedCode leaves the dialog unchanged; a code with no product gives the same
    // message as leaving Edit1.
    if (!code.isEmpty() && !showProduct(code)) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Produto não Localizado"), QStringLiteral("1"));
        Edit1->setFocus(Qt::OtherFocusReason);
    }
}

void OrderItemScreen::BitBtn1Click()
{
    Item item;
    item.code = products::NormaliseCode(Edit1->text());
    // StrToFloatDef turns an unparsable box into 0, so only the empty code and store errors can
    // stop the save.
    item.quant = vx::StrToFloatDef(Edit3->text(), 0);
    item.cost = vx::StrToFloatDef(Edit2->text(), 0);
    item.icm = vx::StrToFloatDef(Edit4->text(), 0);
    item.ipi = vx::StrToFloatDef(Edit5->text(), 0);
    // The empty code and any vx::Error from the store share one path: a message, focus back on the
    // code box, and the dialog stays open.
    try {
        // An item names its product.
        if (item.code.isEmpty())
            throw vx::ConversionError(QStringLiteral("sem produto"));
        if (m_current)
            ReplaceItem(m_current->id, m_order, item);
        else
            InsertItem(m_order, item);
    } catch (const vx::Error &) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Erro no preenchimento"), QStringLiteral("1"));
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Reached only when InsertItem or ReplaceItem returned normally.
    accept();
}

} // namespace purchasing

TFormInsItens::TFormInsItens(int order, QWidget *parent)
    : OrderItemScreen({QStringLiteral(".: Inserir Itens :."), QStringLiteral("Inserir Itens no Pedido")}, order,
                      std::nullopt, parent)
{
}

TFormAltItens::TFormAltItens(int order, const Current &current, QWidget *parent)
    : OrderItemScreen({QStringLiteral(".: Alterar Itens :."), QStringLiteral("Alterar Itens no Pedido")}, order, current,
                      parent)
{
}
