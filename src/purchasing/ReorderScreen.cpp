/*
 * Suggests quantities to buy and turns the ticked lines into purchase orders. A filter read from
 * the boxes goes to reorder::Suggest. Lines with a positive quantity are split into two
 * ReorderLinesModel grids: lines whose supplier is among the suggestion's supplier names can be
 * ticked and edited, and the rest are shown read-only. Gerar Pedidos collects the ticked lines,
 * asks for confirmation, calls reorder::GenerateOrders and reports what was made and what was left
 * out. It then suggests again with the last filter and opens the order screen on the first new
 * order through ShowOrderOnNextOpen.
 */
#include "purchasing/ReorderScreen.h"

#include "core/DataScope.h"
#include "core/SqlHelpers.h"
#include "data/GroupStore.h"
#include "data/PartyStore.h"
#include "platform/FormLayout.h"
#include "base/Locale.h"
#include "platform/MessageScreen.h"
#include "platform/ScreenRegistry.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "purchasing/PurchaseOrderRules.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace purchasing {

// The suggestion's lines in a grid: a tick per line, the quantity and the supplier editable. What
// is typed is checked where it is typed; a refusal is said in the screen's status line.
class ReorderLinesModel : public QAbstractTableModel {
public:
    // The enum order is the grid's column order and the captions array's order; Count is the
    // number of columns, not a column.
    enum Column { Tick, Code, Name, Balance, Minimum, Maximum, OnOrder, Average, Quantity, Supplier, SupplierName, Cost, Count };

    // With orderable false the model is read-only: it reports no check state, sets no editable or
    // checkable flags and refuses every setData.
    ReorderLinesModel(bool orderable, QObject *parent) : QAbstractTableModel(parent), m_orderable(orderable) {}

    // say sends refusals to the screen's status line, and suggestion provides the supplier names
    // and packs for supplier edits. Either may be unset: tell then says nothing, and a supplier
    // edit is refused without a suggestion.
    std::function<void(const QString &)> say;
    const reorder::Suggestion *suggestion = nullptr;

    // In an orderable model, each line that canOrder accepts starts ticked; a read-only model
    // ticks none. Passing nullptr keeps canOrder from writing a reason. m_ticked is rebuilt to the
    // same size as m_lines.
    void reset(QVector<reorder::Line> lines)
    {
        beginResetModel();
        m_lines = std::move(lines);
        m_ticked = QVector<bool>(m_lines.size(), false);
        for (int i = 0; i < m_lines.size(); ++i)
            m_ticked[i] = m_orderable && canOrder(i, nullptr);
        endResetModel();
    }
    const QVector<reorder::Line> &lines() const { return m_lines; }
    // QVector::value returns false for a row out of range, so callers may pass any index.
    bool ticked(int row) const { return m_ticked.value(row); }
    int tickedCount() const { return int(std::count(m_ticked.cbegin(), m_ticked.cend(), true)); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Count; }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const char *const captions[Count] = {"Pedir",     "Código",   "Produto",    "Saldo",
                                                     "Mínimo",    "Máximo",   "Em pedido",  "Média saída/dia",
                                                     "Sugerido",  "Fornecedor", "Nome do fornecedor", "Custo"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < Count)
            return QString::fromUtf8(captions[section]);
        return {};
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Check state is answered only for the tick column of an orderable model, so the read-only
        // grid shows no boxes.
        const reorder::Line &l = m_lines[index.row()];
        if (role == Qt::CheckStateRole && index.column() == Tick && m_orderable)
            return m_ticked[index.row()] ? Qt::Checked : Qt::Unchecked;
        // Every column from Balance on is right-aligned except SupplierName, so Supplier and Cost
        // are right-aligned too.
        if (role == Qt::TextAlignmentRole && index.column() >= Balance && index.column() != SupplierName)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ToolTipRole && index.column() == OnOrder && l.onOrder > 0)
            return QStringLiteral("Há pedido em aberto deste produto: ele não entra em outro pedido até ser recebido.");
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        const auto quantity = [](double v) { return vx::FormatFloat(QStringLiteral("0.###"), v); };
        switch (index.column()) {
        case Code: return l.code;
        case Name: return l.name;
        case Balance: return quantity(l.balance);
        case Minimum: return quantity(l.minimum);
        case Maximum: return quantity(l.maximum);
        case OnOrder: return quantity(l.onOrder);
        case Average: return vx::FormatFloat(QStringLiteral("0.00"), l.averageDailyExits);
        case Quantity: return quantity(l.suggested);
        // A supplier of 0 or below shows as blank.
        case Supplier: return l.supplier > 0 ? QString::number(l.supplier) : QString();
        case SupplierName: return l.supplierName;
        case Cost: return vx::FormatFloat(QStringLiteral("0.00"), l.cost);
        default: return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_orderable && index.column() == Tick)
            f |= Qt::ItemIsUserCheckable;
        if (m_orderable && (index.column() == Quantity || index.column() == Supplier))
            f |= Qt::ItemIsEditable;
        return f;
    }

    // For the tick, unticking always succeeds, while ticking succeeds only when canOrder allows
    // it; otherwise the reason is told and the tick stays off.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || !m_orderable)
            return false;
        const int row = index.row();
        reorder::Line &l = m_lines[row];
        if (index.column() == Tick && role == Qt::CheckStateRole) {
            const bool tick = value.toInt() == Qt::Checked;
            QString why;
            if (tick && !canOrder(row, &why)) {
                tell(why);
                return false;
            }
            m_ticked[row] = tick;
            emit dataChanged(index, index, {Qt::CheckStateRole});
            return true;
        }
        if (role != Qt::EditRole)
            return false;
        if (index.column() == Quantity) {
            double q = 0;
            // Refuses text that does not parse, infinite or NaN values, and any magnitude at or
            // above vx::LargestAmount, and tells what was typed.
            if (!vx::TryStrToFloat(value.toString().trimmed(), q) || !std::isfinite(q) || std::fabs(q) >= vx::LargestAmount) {
                tell(QStringLiteral("Quantidade inválida para o produto %1: \"%2\".").arg(l.code, value.toString()));
                return false;
            }
            // Rounds to three decimals. For example, 2.34567 becomes 2345.67, rounds to 2346 and
            // gives 2.346.
            l.suggested = std::round(q * 1000) / 1000;
            // A quantity of 0 or below unticks a ticked line and says so. Typing a positive
            // quantity back does not tick the line again.
            if (!(l.suggested > 0) && m_ticked[row]) {
                m_ticked[row] = false;
                tell(QStringLiteral("O produto %1 ficou sem quantidade e não entra no pedido.").arg(l.code));
            }
            // The whole row is reported as changed, and the screen's dataChanged connection then
            // recounts the ticks.
            emit dataChanged(this->index(row, 0), this->index(row, Count - 1));
            return true;
        }
        if (index.column() == Supplier) {
            bool ok = false;
            const int code = value.toString().trimmed().toInt(&ok);
            // The code has to be a whole number among the suggestion's supplier names; otherwise
            // the line keeps its supplier, and the message names that supplier.
            if (!ok || !suggestion || !suggestion->supplierNames.contains(code)) {
                tell(QStringLiteral("Fornecedor \"%1\" não cadastrado; o produto %2 fica com o fornecedor %3.")
                         .arg(value.toString().trimmed(), l.code, QString::number(l.supplier)));
                return false;
            }
            l.supplier = code;
            l.supplierName = suggestion->supplierNames.value(code);
            // The pack is looked up again for the product and the new supplier, so it follows the
            // supplier change.
            l.pack = suggestion->packFor(l.code, code);
            emit dataChanged(this->index(row, 0), this->index(row, Count - 1));
            return true;
        }
        return false;
    }

private:
    // A line can be ordered only with a quantity above 0, which NaN also fails, and nothing
    // already on order. why is filled only when a pointer is given.
    bool canOrder(int row, QString *why) const
    {
        const reorder::Line &l = m_lines[row];
        if (!(l.suggested > 0)) {
            if (why)
                *why = QStringLiteral("O produto %1 está sem quantidade: informe a quantidade antes de marcar.").arg(l.code);
            return false;
        }
        if (l.onOrder > 0) {
            if (why)
                *why = QStringLiteral("O produto %1 já tem pedido em aberto e não entra em outro até ser recebido.").arg(l.code);
            return false;
        }
        return true;
    }
    void tell(const QString &text) const
    {
        if (say)
            say(text);
    }

    // m_ticked runs parallel to m_lines, index for index; reset keeps both the same size.
    bool m_orderable;
    QVector<reorder::Line> m_lines;
    QVector<bool> m_ticked;
};

} // namespace purchasing

using purchasing::ReorderLinesModel;
using vx::layout::AddButton;
using vx::layout::AddCaptionedBox;

namespace {
const QString kReorderAtencao = QStringLiteral("Atenção");

// Editable grids start editing on double click, the edit key or any key press. A read-only grid
// never edits and hides the tick column. The loop sets Balance through Quantity to 70, and Average
// is then widened to 105.
QTableView *reorderLinesGrid(QWidget *parent, const char *name, ReorderLinesModel *model, bool editable)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                         | QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->hide();
    grid->setColumnWidth(ReorderLinesModel::Tick, 45);
    grid->setColumnWidth(ReorderLinesModel::Code, 70);
    grid->setColumnWidth(ReorderLinesModel::Name, 210);
    for (int c = ReorderLinesModel::Balance; c <= ReorderLinesModel::Quantity; ++c)
        grid->setColumnWidth(c, 70);
    grid->setColumnWidth(ReorderLinesModel::Average, 105);
    grid->setColumnWidth(ReorderLinesModel::Supplier, 75);
    grid->setColumnWidth(ReorderLinesModel::SupplierName, 170);
    grid->setColumnWidth(ReorderLinesModel::Cost, 70);
    if (!editable)
        grid->setColumnHidden(ReorderLinesModel::Tick, true);
    return grid;
}

// A whole number of days from a box; none when it is not one from 1 to `most`.
std::optional<int> reorderDays(const QLineEdit *box, int most)
{
    // Blank or non-numeric text fails toInt. With most set to 3650, "0" and "3651" give none and "
    // 45 " gives 45.
    bool ok = false;
    const int n = box->text().trimmed().toInt(&ok);
    return ok && n >= 1 && n <= most ? std::optional<int>(n) : std::nullopt;
}
} // namespace

// m_lines is the orderable model, and m_apart is the read-only one for lines with no known
// supplier.
TFormSugCompra::TFormSugCompra(QWidget *parent)
    : QDialog(parent), m_lines(new ReorderLinesModel(true, this)), m_apart(new ReorderLinesModel(false, this))
{
    setWindowTitle(QStringLiteral(".: Sugestão de Compra :."));
    resize(1180, 700);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vx::layout::AddHeaderLine(this, QStringLiteral("Sugestão de Compra")));

    auto *filters = new QGridLayout;
    ComboBox1 = AddCaptionedBox<QComboBox>(this, filters, 0, 0, "ComboBox1", QStringLiteral("&Grupo"));
    ComboBox2 = AddCaptionedBox<QComboBox>(this, filters, 0, 2, "ComboBox2", QStringLiteral("F&ornecedor"));
    ComboBox1->setMinimumWidth(240);
    ComboBox2->setMinimumWidth(240);
    Edit1 = AddCaptionedBox(this, filters, 1, 0, "Edit1", QStringLiteral("&Dias a cobrir"));
    Edit2 = AddCaptionedBox(this, filters, 1, 2, "Edit2", QStringLiteral("&Histórico (dias)"));
    Edit1->setText(QStringLiteral("30"));
    Edit2->setText(QStringLiteral("90"));
    Edit1->setMaximumWidth(80);
    Edit2->setMaximumWidth(80);
    CheckBox1 = new QCheckBox(QStringLiteral("Somente abaixo do &mínimo"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    filters->addWidget(CheckBox1, 0, 4);
    auto *suggestRow = new QHBoxLayout;
    AddButton(this, suggestRow, "BitBtn1", QStringLiteral("&Sugerir"), QStringLiteral("Calcular as quantidades a pedir"));
    filters->addLayout(suggestRow, 1, 4);
    filters->setColumnStretch(5, 1);
    layout->addLayout(filters);

    m_lines->say = [this](const QString &t) { say(t); };
    // m_suggestion is a member of the dialog, so this pointer stays valid while the model lives
    // and sees each new suggestion assigned in suggest.
    m_lines->suggestion = &m_suggestion;
    DBGrid1 = reorderLinesGrid(this, "DBGrid1", m_lines, true);
    layout->addWidget(DBGrid1, 3);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LabelCount"));
    layout->addWidget(m_count);
    auto *apartCaption = new QLabel(QStringLiteral("Produtos sem fornecedor (não entram em pedido; informe o fornecedor no cadastro do produto):"), this);
    layout->addWidget(apartCaption);
    DBGrid2 = reorderLinesGrid(this, "DBGrid2", m_apart, false);
    apartCaption->setBuddy(DBGrid2);
    layout->addWidget(DBGrid2, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LabelStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto *foot = new QHBoxLayout;
    foot->addStretch();
    AddButton(this, foot, "BitBtn2", QStringLiteral("Gerar &Pedidos"), QStringLiteral("Um pedido por fornecedor com as linhas marcadas"));
    AddButton(this, foot, "BitBtn3", QStringLiteral("&Retornar"));
    layout->addLayout(foot);

    // Each tick or edit updates the count. Resets emit no dataChanged, so suggest calls
    // refreshCount itself.
    connect(m_lines, &QAbstractItemModel::dataChanged, this, [this] { refreshCount(); });

    vx::Wiring<TFormSugCompra> wire(this);
    wire.click("BitBtn1", &TFormSugCompra::BitBtn1Click);
    wire.click("BitBtn2", &TFormSugCompra::BitBtn2Click);
    wire.click("BitBtn3", [this] { close(); });
    wire.enterChain({"ComboBox1", "ComboBox2", "Edit1", "Edit2", "BitBtn1"});

    // Each entry begins with its code: groups padded to 6 characters and suppliers to 5.
    // readFilter reads the code back from those leading characters. The first entry in each combo
    // has code 0 and means all. Suppliers with a null code are left out.
    vx::runGuarded([this] {
        ComboBox1->addItem(QStringLiteral("000000 - Todos"));
        for (const auto &[code, name] : groups::GroupNames())
            ComboBox1->addItem(PadNumberLeft(QStringLiteral("000000"), 6, code.toDouble()) + QStringLiteral(" - ") + name);
        ComboBox2->addItem(QStringLiteral("00000 - Todos"));
        for (const auto &[code, name] : parties::Suppliers())
            if (!code.isNull())
                ComboBox2->addItem(vx::FormatFloat(QStringLiteral("00000"), code.toDouble()) + QStringLiteral(" - ") + name);
    });
    refreshCount();
}

TFormSugCompra::~TFormSugCompra() = default;

const QVector<reorder::Line> &TFormSugCompra::lines() const { return m_lines->lines(); }
const QVector<reorder::Line> &TFormSugCompra::linesWithoutSupplier() const { return m_apart->lines(); }
bool TFormSugCompra::isTicked(int line) const { return m_lines->ticked(line); }

void TFormSugCompra::say(const QString &text) { m_status->setText(text); }

void TFormSugCompra::refreshCount()
{
    m_count->setText(QStringLiteral("%1 produto(s) a pedir, %2 marcado(s)").arg(m_lines->rowCount()).arg(m_lines->tickedCount()));
}

// Both day counts must be whole numbers from 1 to 3650. The first bad box is reported and focused,
// and the filter is left unchanged in that case.
bool TFormSugCompra::readFilter(reorder::Filter &filter)
{
    const auto cover = reorderDays(Edit1, 3650);
    if (!cover) {
        ShowMessageBox(kReorderAtencao, QStringLiteral("Informe os dias a cobrir: um número inteiro de 1 a 3650."), QStringLiteral("1"));
        Edit1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const auto window = reorderDays(Edit2, 3650);
    if (!window) {
        ShowMessageBox(kReorderAtencao, QStringLiteral("Informe os dias de histórico: um número inteiro de 1 a 3650."), QStringLiteral("1"));
        Edit2->setFocus(Qt::OtherFocusReason);
        return false;
    }
    filter.daysToCover = *cover;
    filter.windowDays = *window;
    // The group is the first 6 characters. "000000" reads as 0 and leaves filter.group unset,
    // which means all groups. Any other text, numeric or not, is passed as the group, so "000012 -
    // X" sets "000012".
    const QString group = ComboBox1->currentText().left(6).trimmed();
    bool ok = false;
    const int groupNumber = group.toInt(&ok);
    if (!group.isEmpty() && !(ok && groupNumber == 0))
        filter.group = group;
    // The supplier is the first 5 characters read as a number. A value of 0, or text that is not a
    // number, leaves filter.supplier unset.
    const int supplier = ComboBox2->currentText().left(5).trimmed().toInt(&ok);
    if (ok && supplier > 0)
        filter.supplier = supplier;
    filter.belowMinimumOnly = CheckBox1->isChecked();
    return true;
}

void TFormSugCompra::suggest(const reorder::Filter &filter)
{
    // The Restore destructor puts the cursor back on every exit, including an exception thrown out
    // of Suggest.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Both grids are emptied first, so that if Suggest throws they show nothing rather than lines
    // from the previous suggestion.
    m_lines->reset({});
    m_apart->reset({});
    // repaint paints each stage text at once, so it shows while Suggest is still running.
    m_suggestion = reorder::Suggest(filter, [this](const QString &stage) {
        say(stage);
        m_status->repaint();
    });
    QVector<reorder::Line> orderable, apart;
    // Lines without a positive quantity are dropped. Each remaining line goes to the orderable
    // grid only when its supplier is above 0 and named in the suggestion; every other line goes to
    // the read-only grid.
    for (const reorder::Line &l : m_suggestion.lines) {
        if (!(l.suggested > 0))
            continue;
        if (l.supplier > 0 && m_suggestion.supplierNames.contains(l.supplier))
            orderable << l;
        else
            apart << l;
    }
    m_lines->reset(orderable);
    m_apart->reset(apart);
    // Kept only after a suggestion completes, so BitBtn2Click can run the same filter again.
    m_lastFilter = filter;
    refreshCount();
    say(orderable.isEmpty() && apart.isEmpty() ? QStringLiteral("Nenhum produto a pedir com estes filtros.")
                                              : QStringLiteral("Confira as quantidades e os fornecedores, marque o que pedir e "
                                                               "clique em \"Gerar Pedidos\"."));
}

void TFormSugCompra::BitBtn1Click()
{
    reorder::Filter filter;
    if (!readFilter(filter))
        return;
    suggest(filter);
}

void TFormSugCompra::BitBtn2Click()
{
    // A cell being edited is committed first (its editor loses the focus): what was typed is what
    // is ordered.
    DBGrid1->setFocus(Qt::OtherFocusReason);

    // Each ticked line gives one OrderLine, and the set counts distinct suppliers for the
    // question. For example, five ticked lines from suppliers 3, 3, 7, 9 and 9 ask for 3 orders
    // with 5 products.
    QVector<reorder::OrderLine> chosen;
    QSet<int> suppliers;
    for (int i = 0; i < m_lines->lines().size(); ++i) {
        if (!m_lines->ticked(i))
            continue;
        const reorder::Line &l = m_lines->lines()[i];
        chosen.push_back({l.code, l.supplier, l.suggested, l.cost});
        suppliers.insert(l.supplier);
    }
    if (chosen.isEmpty()) {
        ShowMessageBox(kReorderAtencao, QStringLiteral("Nenhuma linha marcada: marque os produtos a pedir."), QStringLiteral("1"));
        return;
    }
    const QString question = QStringLiteral("Gerar %1 pedido(s) de compra, um por fornecedor, com %2 produto(s)?")
                                 .arg(suppliers.size())
                                 .arg(chosen.size());
    if (ShowMessageBox(QStringLiteral("Gerar Pedidos"), question, QStringLiteral("2")) != QStringLiteral("S"))
        return;

    // When GenerateOrders is refused, the notice says that no order was generated and the grids
    // stay as they are.
    reorder::Generated made;
    try {
        made = reorder::GenerateOrders(chosen);
    } catch (const vx::DbError &e) {
        ShowMessageBox(kReorderAtencao, RefusalNotice(QStringLiteral("Nenhum pedido foi gerado."), e), QStringLiteral("1"));
        return;
    }
    QStringList numbers;
    for (int n : made.orders)
        numbers << QString::number(n);
    // The new order numbers and the lines left out, either already on order or refused, are
    // reported together in one notice.
    QString text = made.orders.isEmpty() ? QStringLiteral("Nenhum pedido foi gerado.")
                                         : QStringLiteral("Pedido(s) gerado(s): %1.").arg(numbers.join(QStringLiteral(", ")));
    if (!made.alreadyOnOrder.isEmpty())
        text += QStringLiteral("\nJá em pedido aberto (feito em outra estação), ficaram fora: %1.")
                    .arg(made.alreadyOnOrder.join(QStringLiteral(", ")));
    if (!made.refused.isEmpty())
        text += QStringLiteral("\nSem quantidade ou sem fornecedor cadastrado, ficaram fora: %1.")
                    .arg(made.refused.join(QStringLiteral(", ")));
    if (!made.orders.isEmpty())
        text += QStringLiteral("\nO pedido %1 abre agora para conferência.").arg(made.orders.first());
    ShowMessageBox(kReorderAtencao, text, QStringLiteral("1"));

    // What was ordered is on order now: suggested again, those lines come to 0.
    if (m_lastFilter)
        vx::runGuarded([this] { suggest(*m_lastFilter); });
    // The handoff is set just before TFormCompras opens and takes it. Taking it again afterwards
    // clears it even if the screen never took it, so a later opening shows the first order.
    if (!made.orders.isEmpty()) {
        purchasing::ShowOrderOnNextOpen(made.orders.first());
        OpenModalScreen(QStringLiteral("TFormCompras"), this);
        purchasing::TakeOrderToShow();
    }
}
