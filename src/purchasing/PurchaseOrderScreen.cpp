/*
 * Edits purchase orders on one dialog that keeps three tables: m_header holds the shown order and
 * is bound to the header boxes, m_items holds its item list shown in DBGrid1, and m_print is
 * filled only when printing. Showing an order loads its header, shows the supplier's name, reloads
 * the items and recomputes the totals. Before another order is shown, listed, printed or the
 * dialog is closed, applyHeader posts the boxes and writes the header; a refused write keeps the
 * typed text pending and stops the action. Lookup and list screens hand their choice back through
 * SelectedCode, which is read after they close.
 */
#include "purchasing/PurchaseOrderScreen.h"

#include "core/DataScope.h"
#include "platform/FormLayout.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "platform/BoundForm.h"
#include "base/Locale.h"
#include "platform/MaskEdit.h"
#include "base/MemTable.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "purchasing/OrderItemScreen.h"
#include "purchasing/OrderListLookup.h"
#include "purchasing/PurchaseOrderReport.h"
#include "purchasing/PurchaseOrderRules.h"
#include "data/OrderStore.h"
#include "data/PartyStore.h"
#include "data/RegisterRules.h"
#include "registers/SupplierLookup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using vx::layout::AddButton;
using vx::layout::AddCaptionedBox;
using vx::BoundField;

namespace {
// Passed as ShowMessageBox's third argument: kQuestion for the yes/no prompts that yes() checks,
// kNotice for plain notices.
const QString kQuestion = QStringLiteral("2");
const QString kNotice = QStringLiteral("1");

// Adds a caption and a right-aligned bold value label to the row and returns the value label,
// which starts at TotalText(0); refreshTotals later writes into it.
QLabel *totalLabel(QWidget *parent, QHBoxLayout *row, const char *name, const QString &caption)
{
    row->addWidget(new QLabel(caption, parent));
    auto *value = new QLabel(purchasing::TotalText(0), parent);
    value->setObjectName(QString::fromLatin1(name));
    value->setMinimumWidth(100);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = value->font();
    f.setBold(true);
    value->setFont(f);
    row->addWidget(value);
    return value;
}

// Only the reply "S" counts as yes; any other reply, including closing the box, counts as no.
bool yes(const QString &title, const QString &text) { return ShowMessageBox(title, text, kQuestion) == QStringLiteral("S"); }
} // namespace

// Builds the header boxes, the item grid and the buttons, binds the boxes to m_header, wires Enter
// and the clicks, and then shows an order; the bindings and the wiring must exist before that last
// step because showOrder reads the boxes.
TFormCompras::TFormCompras(QWidget *parent)
    : QDialog(parent), m_header(new vx::MemTable(this)), m_items(new vx::MemTable(this)), m_print(new vx::MemTable(this))
{
    setWindowTitle(QStringLiteral(".: Controle de Compras :."));
    resize(820, 600);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vx::layout::AddHeaderLine(this, QStringLiteral("Controle de Pedido de Compras")));

    auto *top = new QHBoxLayout;
    AddButton(this, top, "BitBtn1", QStringLiteral("&A-Novo Pedido"));
    AddButton(this, top, "BitBtn2", QStringLiteral("&B-Ver Pedidos"));
    AddButton(this, top, "BitBtn3", QStringLiteral("&C-Excluir Pedido"));
    top->addStretch();
    layout->addLayout(top);

    auto *headerBox = new QGroupBox(this);
    auto *grid = new QGridLayout(headerBox);
    auto *pedido = AddCaptionedBox(headerBox, grid, 0, 0, "DBEdit5", QStringLiteral("Pedido"));
    // Disabled because the number comes from loading an order or from TakeNewOrder and is never
    // typed.
    pedido->setEnabled(false);
    AddCaptionedBox<vx::MaskEdit>(headerBox, grid, 0, 2, "DBEdit1", QStringLiteral("Data pedido"));
    AddCaptionedBox<vx::MaskEdit>(headerBox, grid, 0, 4, "DBEdit3", QStringLiteral("Data para entrega"));
    AddCaptionedBox(headerBox, grid, 1, 0, "DBEdit4", QStringLiteral("Prazo"));
    AddCaptionedBox(headerBox, grid, 1, 2, "DBEdit2", QStringLiteral("Fornecedor"));
    vx::layout::AddLookupButton(headerBox, grid, 1, 4, "SpeedButton1");
    m_supplierName = new QLabel(headerBox);
    m_supplierName->setObjectName(QStringLiteral("LabelForne"));
    m_supplierName->setMinimumWidth(220);
    grid->addWidget(m_supplierName, 1, 5);
    AddCaptionedBox(headerBox, grid, 2, 0, "DBEdit6", QStringLiteral("Observação"), 5);
    AddCaptionedBox(headerBox, grid, 3, 0, "DBEdit7", QStringLiteral("Aplicação"));
    AddCaptionedBox(headerBox, grid, 3, 2, "DBEdit8", QStringLiteral("Pagamento"));
    auto *confirm = new QHBoxLayout;
    AddButton(headerBox, confirm, "BitBtn4", QStringLiteral("&D-Confirme"));
    grid->addLayout(confirm, 3, 5);
    layout->addWidget(headerBox);

    // The item list is loaded before the grid is built from m_items, so the grid gets the list's
    // columns before the column widths below are set by index.
    vx::runGuarded([this] { purchasing::LoadItems(*m_items, 0); });
    DBGrid1 = vx::layout::AddGrid(this, *m_items);
    layout->addWidget(DBGrid1, 1);

    auto *itemButtons = new QHBoxLayout;
    AddButton(this, itemButtons, "BitBtn5", QStringLiteral("&E-Inserir"));
    AddButton(this, itemButtons, "BitBtn6", QStringLiteral("&F-Alterar"));
    AddButton(this, itemButtons, "BitBtn7", QStringLiteral("&G-Excluir"));
    itemButtons->addStretch();
    m_pedido = totalLabel(this, itemButtons, "LabelPedido", QStringLiteral("Pedido"));
    m_ipi = totalLabel(this, itemButtons, "LabelIPI", QStringLiteral("IPI"));
    m_total = totalLabel(this, itemButtons, "LabelTotal", QStringLiteral("Total"));
    layout->addLayout(itemButtons);
    auto *foot = new QHBoxLayout;
    foot->addStretch();
    AddButton(this, foot, "BitBtn8", QStringLiteral("&P-Imprimir"));
    AddButton(this, foot, "BitBtn9", QStringLiteral("&R-Retornar"));
    layout->addLayout(foot);

    // Each box is tied to an m_header column, and kind says how the box's text is read back into
    // that column; orderNumber and the FORNE box reads depend on these names.
    m_form = new vx::BoundForm(this, *m_header,
                               {{.box = "DBEdit5", .column = "CODIGO", .kind = BoundField::Whole},
                                {.box = "DBEdit1", .column = "DATA", .kind = BoundField::Date},
                                {.box = "DBEdit3", .column = "ENTREGA", .kind = BoundField::Date},
                                {.box = "DBEdit4", .column = "PRAZO"},
                                {.box = "DBEdit2", .column = "FORNE", .kind = BoundField::Whole},
                                {.box = "DBEdit6", .column = "OBS"},
                                {.box = "DBEdit7", .column = "APLICACAO"},
                                {.box = "DBEdit8", .column = "PAGAMENTO"}});
    m_form->setColumnWidths({{QStringLiteral("PRAZO"), 15},
                             {QStringLiteral("OBS"), 60},
                             {QStringLiteral("APLICACAO"), 15},
                             {QStringLiteral("PAGAMENTO"), 15}});

    vx::layout::EnterPressesButtons(this);
    vx::Wiring<TFormCompras> wire(this);
    wire.enterChain({"DBEdit1", "DBEdit3", "DBEdit4", "DBEdit2", "DBEdit6", "BitBtn4"});
    // Enter in Aplicação or Pagamento moves back to Data para entrega and does not move on to
    // Confirme.
    wire.enterMovesTo("DBEdit7", "DBEdit3");
    wire.enterMovesTo("DBEdit8", "DBEdit3");
    wire.exit("DBEdit2", &TFormCompras::DBEdit2Exit);
    wire.click("SpeedButton1", &TFormCompras::SpeedButton1Click);
    wire.click("BitBtn1", &TFormCompras::BitBtn1Click);
    wire.click("BitBtn2", &TFormCompras::BitBtn2Click);
    wire.click("BitBtn3", &TFormCompras::BitBtn3Click);
    wire.click("BitBtn4", &TFormCompras::BitBtn4Click);
    wire.click("BitBtn5", &TFormCompras::BitBtn5Click);
    wire.click("BitBtn6", &TFormCompras::BitBtn6Click);
    wire.click("BitBtn7", &TFormCompras::BitBtn7Click);
    wire.click("BitBtn8", &TFormCompras::BitBtn8Click);
    // Returning keeps what was typed into the order, as confirming does.
    wire.click("BitBtn9", [this] {
        if (applyHeader())
            close();
    });

    // ID stays in the list so that BitBtn6Click and BitBtn7Click can read it, but it is hidden;
    // the other widths are set by position, so they depend on the list's column order.
    DBGrid1->setColumnHidden(m_items->columnIndex(QStringLiteral("ID")), true);
    DBGrid1->setColumnWidth(1, 240);
    for (int column = 2; column < 7; ++column)
        DBGrid1->setColumnWidth(column, 80);
    // An order handed over by ShowOrderOnNextOpen is shown only if it still exists. A missing
    // order, or 0 when nothing was handed over, falls back to the first order. SelectedCode is set
    // to the shown number, as when it comes back from the list.
    vx::runGuarded([this] {
        const int asked = purchasing::TakeOrderToShow();
        if (asked > 0 && purchasing::OrderExists(asked)) {
            SelectedCode = QString::number(asked);
            showOrder(asked);
        } else {
            showFirstOrder();
        }
    });
}

// Blank when the form has no row, so callers test isEmpty or WholeCode before acting on an order.
QString TFormCompras::orderNumber() const
{
    return m_form->hasRow() ? m_header->text(QStringLiteral("CODIGO")).trimmed() : QString();
}

// The header has to be loaded and shown first, because the supplier name comes from the FORNE box
// and reloadItems takes the order number from CODIGO.
void TFormCompras::showOrder(int number)
{
    purchasing::LoadOrder(*m_header, number);
    m_form->show();
    showSupplier(m_form->box(QStringLiteral("FORNE"))->text());
    reloadItems();
}

void TFormCompras::showFirstOrder()
{
    // SelectedCode is copied from what the form then shows, so it is blank when LoadFirstOrder
    // finds no order.
    const int number = purchasing::LoadFirstOrder(*m_header);
    SelectedCode = orderNumber();
    showOrder(number);
}

void TFormCompras::reloadItems()
{
    // When the number does not read as a whole code (for example a blank one with no order), the
    // items of order 0 are loaded instead.
    const auto number = registers::WholeCode(orderNumber());
    purchasing::LoadItems(*m_items, number.value_or(0));
    // After the reload, the list's current row is selected again in the grid; an empty list leaves
    // the selection as it is.
    if (!m_items->isEmpty())
        DBGrid1->selectRow(m_items->currentRow());
    refreshTotals();
}

void TFormCompras::refreshTotals()
{
    // Totals are taken from the items now in m_items, so they follow each reload and never read
    // what is stored for the order.
    const purchasing::Totals t = purchasing::OrderTotals(*m_items);
    m_pedido->setText(purchasing::TotalText(t.pedido));
    m_ipi->setText(purchasing::TotalText(t.ipi));
    m_total->setText(purchasing::TotalText(t.total()));
}

// Returns false when the boxes cannot be posted or the header write is refused, and true when
// there is no row or the write succeeds. Callers that move away from the order stop on false, so
// the typed text is not lost.
bool TFormCompras::applyHeader()
{
    if (!m_form->post())
        return false;
    if (!m_form->hasRow())
        return true;
    try {
        purchasing::WritePendingHeader(*m_header);
    } catch (const vx::DbError &e) {
        // What was typed stays on screen, pending, to be confirmed again.
        ShowMessageBox(QStringLiteral("Atenção"), RefusalMessage(QStringLiteral("As alterações do pedido"), e), kNotice);
        return false;
    }
    return true;
}

// The name is cleared first, so a blank or unknown code leaves the label empty. Returns whether
// SupplierName found a name.
bool TFormCompras::showSupplier(const QString &text)
{
    m_supplierName->clear();
    const auto name = parties::SupplierName(text);
    if (!name)
        return false;
    m_supplierName->setText(*name);
    return true;
}

// On yes, the shown order is saved first. If that save or TakeNewOrder is refused, the shown order
// stays. Otherwise the new order is loaded and its date box is focused with its text selected,
// ready to be typed over.
void TFormCompras::BitBtn1Click()
{
    if (yes(QStringLiteral("Cadastrar"), QStringLiteral("Cadastrar um novo pedido de Compras ?"))) {
        // What was typed into the order on screen is kept before another one is shown.
        if (!applyHeader()) {
            // Totals are refreshed on every exit path, including a no answer.
            refreshTotals();
            return;
        }
        int number = 0;
        try {
            number = purchasing::TakeNewOrder();
        } catch (const vx::DbError &e) {
            ShowMessageBox(QStringLiteral("Atenção"), RefusalNotice(QStringLiteral("O novo pedido não foi criado."), e), kNotice);
            refreshTotals();
            return;
        }
        showOrder(number);
        QLineEdit *date = m_form->box(QStringLiteral("DATA"));
        date->setFocus(Qt::OtherFocusReason);
        date->selectAll();
    }
    refreshTotals();
}

// The header is saved before the list opens; a refused save keeps the list closed.
void TFormCompras::BitBtn2Click()
{
    if (!applyHeader())
        return;
    {
        // The inner block ends the list screen before SelectedCode is read; a SelectedCode that
        // does not read as a whole code leaves the shown order in place.
        TFormVerPedComp list(this);
        OpenModalScreen(list);
    }
    if (const auto number = registers::WholeCode(SelectedCode))
        showOrder(*number);
    refreshTotals();
}

// On yes, the order is deleted, or the refusal is shown. On no, the header is saved and a refused
// save stops here. Both other paths end by showing the first order.
void TFormCompras::BitBtn3Click()
{
    if (yes(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?"))) {
        if (const auto number = registers::WholeCode(orderNumber())) {
            try {
                purchasing::DeleteOrder(*number);
            } catch (const vx::DbError &e) {
                ShowMessageBox(QStringLiteral("Atenção"),
                               QStringLiteral("O pedido não foi excluído.\n") + RefusalReason(e), kNotice);
            }
        }
        // These run even after a refused delete, so the typed edits to that order are dropped and
        // are not left pending for a later applyHeader to write.
        m_form->cancel();
        m_header->discardChanges();
    } else if (!applyHeader()) {
        // The order kept is not left with what was typed into it unsaved.
        return;
    }
    showFirstOrder();
}

// Focus goes to Inserir whenever an order is shown, whether or not the write succeeded;
// applyHeader has already reported any refusal.
void TFormCompras::BitBtn4Click()
{
    applyHeader();
    if (!orderNumber().isEmpty())
        findChild<QWidget *>(QStringLiteral("BitBtn5"))->setFocus(Qt::OtherFocusReason);
}

// A blank supplier only clears the name. An unknown code is reported and the box takes the focus
// back. The code is not written here; applyHeader writes it later with the rest of the header.
void TFormCompras::DBEdit2Exit()
{
    QLineEdit *box = m_form->box(QStringLiteral("FORNE"));
    if (box->text().trimmed().isEmpty()) {
        m_supplierName->clear();
        return;
    }
    if (!showSupplier(box->text())) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Fornecedor não Localizado"), kNotice);
        box->setFocus(Qt::OtherFocusReason);
    }
}

// FORNE changes only when the chosen code reads as a whole number, an order is shown and the code
// names a supplier; short-circuit order means the name is shown only once there is a row. The code
// is then written at once through applyHeader.
void TFormCompras::SpeedButton1Click()
{
    {
        TFormBuscaForne lookup(this);
        OpenModalScreen(lookup);
    }
    const auto code = registers::WholeCode(SelectedCode);
    if (!code || !m_form->hasRow() || !showSupplier(SelectedCode))
        return;
    m_form->setValue(QStringLiteral("FORNE"), *code);
    applyHeader();
}

// Items are added on TFormInsItens for the shown order. Afterwards the list is reloaded and its
// last row is selected. With no order shown, nothing opens.
void TFormCompras::BitBtn5Click()
{
    const auto number = registers::WholeCode(orderNumber());
    if (!number)
        return;
    {
        TFormInsItens dialog(*number, this);
        OpenModalScreen(dialog);
    }
    reloadItems();
    if (!m_items->isEmpty()) {
        m_items->last();
        DBGrid1->selectRow(m_items->currentRow());
    }
}

// Copies the selected row into Current, including its ID, so the item screen receives the row
// being changed along with its values.
void TFormCompras::BitBtn6Click()
{
    const auto number = registers::WholeCode(orderNumber());
    // Both an order and a selected item row are needed; currentRow below 0 means no row is
    // selected.
    if (!number || m_items->currentRow() < 0)
        return;
    purchasing::OrderItemScreen::Current current;
    current.id = m_items->integer(QStringLiteral("ID"));
    current.item.code = m_items->text(QStringLiteral("CODIGO"));
    current.item.quant = m_items->number(QStringLiteral("QUANT"));
    current.item.cost = m_items->number(QStringLiteral("CUSTO"));
    current.item.icm = m_items->number(QStringLiteral("ICM"));
    current.item.ipi = m_items->number(QStringLiteral("IPI"));
    {
        TFormAltItens dialog(*number, current, this);
        OpenModalScreen(dialog);
    }
    reloadItems();
}

// The list is reloaded after the delete whether it was refused or not, so the grid shows what the
// database holds.
void TFormCompras::BitBtn7Click()
{
    if (!orderNumber().isEmpty() && m_items->currentRow() >= 0
        && yes(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?"))) {
        try {
            purchasing::DeleteItem(m_items->integer(QStringLiteral("ID")));
        } catch (const vx::DbError &e) {
            ShowMessageBox(QStringLiteral("Atenção"), RefusalNotice(QStringLiteral("O item não foi excluído do pedido."), e),
                           kNotice);
        }
        reloadItems();
    }
    refreshTotals();
}

// Nothing prints until the header is saved and an order is shown.
void TFormCompras::BitBtn8Click()
{
    if (!applyHeader() || orderNumber().isEmpty())
        return;
    purchasing::TFormCompraQui::Header h;
    // A saved order prints from its builder, as the database holds it. An order with changes
    // still pending on screen (a header or item write refused) prints what the screen shows,
    // from the grid's items and the totals shown.
    const auto number = registers::WholeCode(orderNumber());
    // The order counts as saved only with a whole-code number and no pending changes in either
    // table. When BuildPrintedOrderRows returns none, the else branch prints from the screen as
    // well.
    const bool saved = number && !m_header->hasPendingChanges() && !m_items->hasPendingChanges();
    if (const auto head = saved ? purchasing::BuildPrintedOrderRows(*m_print, *number) : std::nullopt) {
        h.pedido = head->pedido;
        h.data = vx::DateToStr(head->data);
        h.entrega = vx::DateToStr(head->entrega);
        h.prazo = head->prazo;
        h.obs = head->obs;
        h.supplier = purchasing::PartyBlock::Supplier(head->supplier);
        h.subTotal = purchasing::TotalText(head->totals.pedido);
        h.ipi = purchasing::TotalText(head->totals.ipi);
        h.total = purchasing::TotalText(head->totals.total());
    } else {
        // The print table is built from the grid's items, and the totals are the label texts
        // exactly as shown.
        purchasing::BuildPrintTable(*m_print, *m_items);
        const QString supplierText = m_form->box(QStringLiteral("FORNE"))->text();
        h.pedido = orderNumber();
        h.data = vx::DateToStr(m_header->value(QStringLiteral("DATA")).toDate());
        h.entrega = vx::DateToStr(m_header->value(QStringLiteral("ENTREGA")).toDate());
        h.prazo = m_header->text(QStringLiteral("PRAZO"));
        h.obs = m_header->text(QStringLiteral("OBS"));
        // A supplier box that does not read as a whole code asks for supplier 0.
        h.supplier = purchasing::PartyBlock::Supplier(registers::WholeCode(supplierText).value_or(0));
        h.subTotal = m_pedido->text();
        h.ipi = m_ipi->text();
        h.total = m_total->text();
    }
    // The report is made over m_print, so m_print has to be filled before the form is built.
    purchasing::TFormCompraQui form(*m_print, h, this);
    form.Preview();
}
