/*
 * TFormAltLan2 loads a period's ledger lines into an in-memory table shown in a grid and, through
 * BoundForm, in six boxes; grid selection and the table's current row follow each other. The boxes
 * start locked, and Alterar unlocks them. Confirma checks the date and writes the line with
 * UpdateLine; Excluir deletes the line after a yes answer. A successful write reloads the table
 * from the database and locks the boxes. Entering the grid or using the navigator locks the boxes
 * and cancels any pending edit.
 */
#include "movements/LedgerLinesScreen.h"
#include "ui_LedgerLinesScreen.h"

#include "core/DataScope.h"
#include "platform/MessageScreen.h"
#include "platform/BoundForm.h"
#include "base/Errors.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "base/MemTable.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "data/LedgerRules.h"

#include <QHeaderView>

using vx::BoundField;

namespace {
const QString kLinesAttention = QStringLiteral("Atenção");
// The grid's columns, in the order it shows them, with their titles.
const char *const kShown[][2] = {{"CODIGO", "Codigo"},   {"DATA", "Data"},       {"CCUSTO", "C. Custo"},
                                 {"HISTORICO", "Historico"}, {"ENTRADA", "Entrada"}, {"SAIDA", "Saida"}};
} // namespace

TFormAltLan2::TFormAltLan2(const ledger::LinePeriod &period, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormAltLan2>()), m_period(period), m_rows(new vx::MemTable(this))
{
    ui->setupUi(this);
    // Each box is bound to a column with its kind (date, number or whole), so the boxes follow the
    // current row.
    m_form = new vx::BoundForm(this, *m_rows,
                               {{.box = "DBEdit1", .column = "CODIGO"},
                                {.box = "DBEdit2", .column = "DATA", .kind = BoundField::Date},
                                {.box = "DBEdit3", .column = "HISTORICO"},
                                {.box = "DBEdit4", .column = "ENTRADA", .kind = BoundField::Number},
                                {.box = "DBEdit5", .column = "SAIDA", .kind = BoundField::Number},
                                {.box = "DBEdit6", .column = "CCUSTO", .kind = BoundField::Whole}});
    // The code cannot be edited; the line to update is picked by its ID, not by its code.
    ui->DBEdit1->setReadOnly(true);
    // The boxes hold capitals only, what is stored included; so a line confirmed is written so.
    connect(m_form, &vx::BoundForm::shown, this, [this] {
        // Runs each time the form shows a row, so the code and history boxes are in capitals
        // before any editing.
        for (QLineEdit *box : {ui->DBEdit1, ui->DBEdit3})
            box->setText(box->text().toUpper());
    });

    vx::Wiring<TFormAltLan2> wire(this);
    wire.enterChain({"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5", "DBEdit6", "BitBtn1"});
    wire.click("BitBtn4", &TFormAltLan2::BitBtn4Click);
    wire.click("BitBtn1", &TFormAltLan2::BitBtn1Click);
    wire.click("BitBtn2", &TFormAltLan2::BitBtn2Click);
    wire.click("BitBtn3", &TFormAltLan2::BitBtn3Click);
    wire.focusIn("DBGrid1", &TFormAltLan2::DBGrid1Enter);

    // The model must be set before selectionModel() is read below, because setting a model gives
    // the view a new selection model.
    ui->DBGrid1->setModel(m_rows);
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_rows->setCurrentRow(current.row()); });
    connect(m_rows, &vx::MemTable::currentRowChanged, this, [this](int row) {
        // Table moves refresh the boxes, and the grid is moved only when its row differs, which
        // stops the two connections from feeding each other.
        m_form->show();
        if (row >= 0 && ui->DBGrid1->currentIndex().row() != row)
            ui->DBGrid1->setCurrentIndex(m_rows->index(row, m_rows->columnIndex(QStringLiteral("HISTORICO"))));
    });
    const std::pair<QToolButton *, void (vx::MemTable::*)()> moves[] = {
        {ui->NavFirst, &vx::MemTable::first}, {ui->NavPrior, &vx::MemTable::prior},
        {ui->NavNext, &vx::MemTable::next}, {ui->NavLast, &vx::MemTable::last}};
    // Each navigator button first locks and cancels, as entering the grid does, then moves;
    // runGuarded wraps both steps.
    for (const auto &[button, move] : moves)
        connect(button, &QToolButton::clicked, this, [this, move = move] {
            vx::runGuarded([&] {
                DBGrid1Enter();
                (m_rows->*move)();
            });
        });

    // The first load is wrapped in runGuarded, and the boxes start locked.
    vx::runGuarded([this] { reload(); });
    lock(true);
}

TFormAltLan2::~TFormAltLan2() = default;

void TFormAltLan2::reload()
{
    // The current line's ID is kept, so the same line is current again after reloading if it still
    // exists.
    const QVariant current = m_rows->currentRow() >= 0 ? m_rows->value(QStringLiteral("ID")) : QVariant();
    ledger::LoadPeriodLines(*m_rows, m_period);
    // Shown in the order the grid gives them; the rest of the line stays in the working copy.
    for (int c = 0; c < m_rows->columnCount(); ++c)
        ui->DBGrid1->setColumnHidden(c, true);
    // Every column is hidden first. The columns in kShown are then shown and moved to visual
    // positions 0, 1, 2… in list order, and a missing column is skipped without leaving a gap: if
    // CCUSTO is absent, HISTORICO takes position 2.
    int visual = 0;
    for (const auto &[name, title] : kShown) {
        const int c = m_rows->columnIndex(QString::fromLatin1(name));
        if (c < 0)
            continue;
        m_rows->setCaption(QString::fromLatin1(name), QString::fromLatin1(title));
        ui->DBGrid1->setColumnHidden(c, false);
        QHeaderView *header = ui->DBGrid1->horizontalHeader();
        header->moveSection(header->visualIndex(c), visual++);
    }
    // Falls back to the first line when there was no current line or its ID is gone, e.g. after a
    // delete.
    if (!current.isValid() || !m_rows->locate(QStringLiteral("ID"), current))
        m_rows->first();
    m_form->show();
    // With rows present, the grid follows the current row on the HISTORICO column.
    if (m_rows->currentRow() >= 0)
        ui->DBGrid1->setCurrentIndex(m_rows->index(m_rows->currentRow(), m_rows->columnIndex(QStringLiteral("HISTORICO"))));
}

void TFormAltLan2::lock(bool locked)
{
    for (QLineEdit *box : std::initializer_list<QLineEdit *>{ui->DBEdit1, ui->DBEdit2, ui->DBEdit3, ui->DBEdit4, ui->DBEdit5, ui->DBEdit6})
        box->setEnabled(!locked);
    // m_editing mirrors the boxes' state and is read through editing().
    m_editing = !locked;
}

void TFormAltLan2::DBGrid1Enter()
{
    lock(true);
    // Cancelling drops box changes that were not confirmed; locking first keeps the boxes from
    // being edited again.
    m_form->cancel();
}

void TFormAltLan2::BitBtn4Click()
{
    lock(false);
    ui->DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TFormAltLan2::BitBtn1Click()
{
    // With no current line there is nothing to write, so the boxes are only locked.
    if (m_rows->currentRow() < 0) {
        lock(true);
        return;
    }
    const QString dateText = ui->DBEdit2->maskedText();
    QDate date;
    // An invalid date throws ConversionError before anything is written, and the boxes stay
    // unlocked with the typed values.
    if (!vx::TryStrToDate(dateText, date))
        throw vx::ConversionError(QStringLiteral("'%1' não é uma data válida").arg(dateText));
    // Unreadable amounts and an unreadable cost centre become 0 instead of stopping the write.
    const double in = vx::StrToFloatDef(ui->DBEdit4->text(), 0);
    const double out = vx::StrToFloatDef(ui->DBEdit5->text(), 0);
    const double centre = vx::StrToFloatDef(ui->DBEdit6->text(), 0);
    try {
        // A result of 0 is reported as the line having been deleted elsewhere; the list is still
        // reloaded and locked after it.
        if (ledger::UpdateLine(m_rows->integer64(QStringLiteral("ID")), date, ui->DBEdit3->text().toUpper(), in, out, centre) == 0)
            ShowMessageBox(kLinesAttention, QStringLiteral("O lançamento foi excluído em outra estação; nada foi alterado."),
                           QStringLiteral("1"));
    } catch (const vx::DbError &e) {
        // On a database error the list is not reloaded and the boxes stay unlocked, so the typed
        // values remain for another try.
        ShowMessageBox(kLinesAttention, RefusalMessage(QStringLiteral("As alterações do lançamento"), e), QStringLiteral("1"));
        return;
    }
    reload();
    lock(true);
}

void TFormAltLan2::BitBtn2Click()
{
    // Only the answer "S" with a current line deletes; any other answer falls through to the lock
    // at the end.
    if (ShowMessageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("2"))
            == QStringLiteral("S")
        && m_rows->currentRow() >= 0) {
        try {
            ledger::DeleteLine(m_rows->integer64(QStringLiteral("ID")));
        } catch (const vx::DbError &e) {
            ShowMessageBox(kLinesAttention, RefusalNotice(QStringLiteral("O lançamento não foi excluído."), e), QStringLiteral("1"));
            lock(true);
            return;
        }
        // The reload comes before the notice, so the grid no longer shows the deleted line, and
        // the first line becomes current.
        reload();
        ShowMessageBox(kLinesAttention, QStringLiteral("Lancamento Excluido"), QStringLiteral("1"));
    }
    lock(true);
}

void TFormAltLan2::BitBtn3Click() { close(); }
