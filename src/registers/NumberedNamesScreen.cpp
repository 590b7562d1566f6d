/*
 * Register dialog for entries that pair a code with a name, kept in the table that the setup
 * describes. The constructor wires the buttons and the grid, then load reads the whole table into
 * the in-memory set, and the grid shows only the code and name columns. Moving in the grid moves
 * the set's current row, and clicks or key releases copy that row into the two boxes. "Novo"
 * proposes the next code, "Confirme" writes through registers::ConfirmNumberedName, and "Excluir"
 * deletes by ID; each write is followed by a fresh load.
 */
#include "registers/NumberedNamesScreen.h"
#include "ui_NumberedNamesScreen.h"

#include "platform/MessageScreen.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "base/MemTable.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"

#include <QEvent>

namespace {

// Any key in the grid shows its row in the boxes, once the grid has moved. The release of the
// Tab that brought the focus here was pressed elsewhere and must not overwrite what was typed.
class KeyReleaseHook : public QObject {
public:
    // The hook is parented to the grid, so it is deleted with the grid, and it filters that grid's
    // own events.
    KeyReleaseHook(QWidget *w, std::function<void()> f) : QObject(w), m_f(std::move(f)) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // KeyPress arms the flag and FocusIn disarms it. For example, a Tab pressed in Edit2 moves
        // the focus to the grid, FocusIn clears the flag, and the Tab's release then finds it
        // false, so the boxes keep what was typed.
        if (e->type() == QEvent::KeyPress)
            m_pressedHere = true;
        else if (e->type() == QEvent::FocusIn)
            m_pressedHere = false;
        else if (e->type() == QEvent::KeyRelease && m_pressedHere)
            vx::runGuarded(m_f);
        // Returning false lets the grid handle every key as usual, so the row has already moved by
        // the time the release copies it.
        return false;
    }

private:
    std::function<void()> m_f;
    bool m_pressedHere = false;
};

} // namespace

// The set is parented to the dialog, so Qt deletes it together with the screen.
NumberedNamesScreen::NumberedNamesScreen(const NumberedNamesSetup &setup, QWidget *parent)
    : QDialog(parent), m_setup(setup), ui(std::make_unique<Ui::NumberedNamesScreen>()), m_set(new vx::MemTable(this))
{
    ui->setupUi(this);
    setWindowTitle(m_setup.windowTitle);
    ui->Panel1->setText(m_setup.banner);
    ui->GroupBox1->setTitle(m_setup.frameTitle);
    // The name box accepts no more characters than the table's name column holds.
    ui->Edit2->setMaxLength(m_setup.table.nameWidth);
    vx::setUpperCase(ui->Edit1);
    vx::setUpperCase(ui->Edit2);

    ui->BitBtn1->setText(QStringLiteral("Novo"));
    ui->BitBtn2->setText(QStringLiteral("Excluir"));
    ui->BitBtn3->setText(QStringLiteral("Retornar"));

    vx::Wiring<NumberedNamesScreen> wire(this);
    wire.click("BitBtn1", &NumberedNamesScreen::BitBtn1Click);
    wire.click("BitBtn2", &NumberedNamesScreen::BitBtn2Click);
    wire.click("BitBtn3", &NumberedNamesScreen::BitBtn3Click);
    wire.click("BitBtn4", &NumberedNamesScreen::BitBtn4Click);
    // Enter moves from the code box to the name box and then to the confirm button, in the listed
    // order.
    wire.enterChain({"Edit1", "Edit2", "BitBtn4"});

    ui->DBGrid1->setModel(m_set);
    // The grid's current row drives the set's current row, so every text() and integer() call
    // reads the highlighted entry.
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_set->setCurrentRow(current.row()); });
    wire.cellClick("DBGrid1", &NumberedNamesScreen::DBGrid1CellClick);
    new KeyReleaseHook(ui->DBGrid1, [this] { DBGrid1CellClick(); });

    // FormCreate
    vx::runGuarded([this] {
        // With codeAsNumber the stored code is formatted with mask "0", so 7 shows as "7".
        // Otherwise the column's text is shown as it stands.
        load();
        const QString code = m_setup.codeAsNumber
                                 ? vx::FormatFloat(QStringLiteral("0"), m_set->integer(QStringLiteral("CODIGO")))
                                 : m_set->text(QStringLiteral("CODIGO"));
        ui->Edit1->setText(code);
        ui->Edit2->setText(m_set->text(m_setup.table.nameColumn));
    });
}

NumberedNamesScreen::~NumberedNamesScreen() = default;


void NumberedNamesScreen::load()
{
    // Only the name column (matched without case) and CODIGO (matched exactly) stay visible. The
    // name column takes nameCaption as its title when one is given.
    groups::LoadAll(*m_set, m_setup.table);
    for (int c = 0; c < m_set->columnCount(); ++c) {
        const QString name = m_set->columns()[c].name;
        const bool isName = name.compare(m_setup.table.nameColumn, Qt::CaseInsensitive) == 0;
        ui->DBGrid1->setColumnHidden(c, !(isName || name == QStringLiteral("CODIGO")));
        if (isName && !m_setup.nameCaption.isEmpty())
            m_set->setCaption(name, m_setup.nameCaption);
    }
    showCurrentRowInGrid();
}

void NumberedNamesScreen::showCurrentRowInGrid()
{
    // On an empty set the current row is -1 and the grid selection is left alone.
    if (m_set->currentRow() >= 0)
        ui->DBGrid1->setCurrentIndex(m_set->index(m_set->currentRow(), m_set->columnIndex(QStringLiteral("CODIGO"))));
}

void NumberedNamesScreen::DBGrid1CellClick()
{
    ui->Edit1->setText(m_set->text(QStringLiteral("CODIGO")));
    ui->Edit2->setText(m_set->text(m_setup.table.nameColumn));
}

void NumberedNamesScreen::BitBtn1Click()
{
    ui->Edit1->clear();
    ui->Edit2->clear();
    // The last row's code is read after moving there. For example, if the set's last row is 12 and
    // the table's highest is 15, the box proposes 16. An empty set counts as 0.
    m_set->last();
    showCurrentRowInGrid();
    // The table's highest code too: another workstation may have added entries since the set
    // was read, and confirming a stale proposal would rename its entry.
    const int highest = std::max(m_set->isEmpty() ? 0 : m_set->integer(QStringLiteral("CODIGO")),
                                 groups::HighestCode(m_setup.table));
    ui->Edit1->setText(vx::FormatFloat(QStringLiteral("0"), highest + 1));
    ui->Edit1->setFocus(Qt::OtherFocusReason);
}

void NumberedNamesScreen::BitBtn2Click()
{
    // Nothing is deleted unless the answer is "S" and there is a current row. The row is chosen by
    // its ID, not by its code.
    if (ShowMessageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("2"))
            == QStringLiteral("S")
        && m_set->currentRow() >= 0) {
        groups::DeleteById(m_setup.table, m_set->integer(QStringLiteral("ID")));
        load();
    }
    // This runs even when nothing was deleted, so the boxes always show whatever row is now
    // current.
    DBGrid1CellClick();
    ui->Edit1->setFocus(Qt::OtherFocusReason);
}

void NumberedNamesScreen::BitBtn3Click() { close(); }

void NumberedNamesScreen::BitBtn4Click()
{
    // A code that is not a whole number is replaced by "0" before confirming. The code that
    // ConfirmNumberedName returns is the one located afterwards.
    if (!registers::WholeCode(ui->Edit1->text()))
        ui->Edit1->setText(QStringLiteral("0"));
    const int code = registers::ConfirmNumberedName(m_setup.table, ui->Edit1->text(), ui->Edit2->text());
    load();
    // The confirmed entry stays highlighted, so "Excluir" right after acts on what the boxes show.
    m_set->locate(QStringLiteral("CODIGO"), code);
    showCurrentRowInGrid();
}

void NumberedNamesScreen::done(int result)
{
    // The set is emptied before the base close when the setup asks for it, so callers of
    // workingSet() find it empty afterwards.
    if (m_setup.clearSetOnClose)
        m_set->clear();
    QDialog::done(result);
}
