/*
 * Runs the user maintenance screen over an in-memory copy of the users table. The grid and the
 * bound name and master boxes show the current row, and the password box is never filled.
 * BitBtn4Click loads the eight rights boxes from the row's CODVEND mask after every move, reload,
 * insert and save. Moving to another row discards unconfirmed edits. Confirming hands the name,
 * typed password and tick mask to users::SaveUser, then reloads and returns to the same ID.
 * Unnamed rows left by Novo are deleted once, when the dialog closes.
 */
#include "users/UserScreen.h"
#include "ui_UserScreen.h"

#include "core/DataScope.h"
#include "platform/MessageScreen.h"
#include "platform/BoundForm.h"
#include "platform/KeyHandling.h"
#include "base/MemTable.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "users/UserRules.h"

#include <QHeaderView>
#include <QItemSelectionModel>

TFormManSen::TFormManSen(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormManSen>()), m_users(new vx::MemTable(this))
{
    ui->setupUi(this);
    vx::setUpperCase(ui->DBEdit2);
    // Only name and master are bound; the password box is read by BitBtn5Click alone.
    m_form = new vx::BoundForm(this, *m_users, {{.box = "DBEdit1", .column = "NOME"}, {.box = "DBEdit3", .column = "MASTER"}});
    // The password box never shows what is stored: a typed password replaces it, an empty box keeps it.
    connect(m_form, &vx::BoundForm::shown, this, [this] {
        ui->DBEdit2->clear();
        // Keeps the grid's highlighted row in step when the table's current row moves without a
        // click, as after locate.
        selectGridRow(m_users->currentRow());
    });

    ui->DBGrid1->setModel(m_users);
    connect(m_users, &vx::MemTable::currentRowChanged, this, [this] { m_form->show(); });
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { vx::runGuarded([&] { gridRowChanged(current.row()); }); });

    vx::Wiring<TFormManSen> wire(this);
    wire.enterChain({"DBEdit1", "DBEdit2", "DBEdit3"});
    wire.cellClick("DBGrid1", &TFormManSen::BitBtn4Click);
    wire.click("BitBtn1", &TFormManSen::BitBtn1Click);
    wire.click("BitBtn2", &TFormManSen::BitBtn2Click);
    wire.click("BitBtn3", &TFormManSen::BitBtn3Click);
    wire.click("BitBtn4", &TFormManSen::BitBtn4Click);
    wire.click("BitBtn5", &TFormManSen::BitBtn5Click);

    vx::runGuarded([this] {
        reloadUsers();
        for (int c = 0; c < m_users->columnCount(); ++c) {
            const QString name = m_users->columns()[c].name;
            // SENHA holds a hash; it has no place on the screen.
            ui->DBGrid1->setColumnHidden(c, name != QStringLiteral("NOME") && name != QStringLiteral("MASTER"));
        }
        ui->DBGrid1->horizontalHeader()->resizeSection(m_users->columnIndex(QStringLiteral("NOME")), 120);
        ui->DBGrid1->horizontalHeader()->resizeSection(m_users->columnIndex(QStringLiteral("MASTER")), 50);
        // Loads the ticks for whichever row the reload left current.
        BitBtn4Click();
    });
}

TFormManSen::~TFormManSen() = default;

void TFormManSen::reloadUsers()
{
    users::LoadUsers(*m_users);
    m_form->show();
}

void TFormManSen::selectGridRow(int row)
{
    auto *sel = ui->DBGrid1->selectionModel();
    if (row < 0) {
        sel->clear();
        return;
    }
    const QModelIndex at = m_users->index(row, m_users->columnIndex(QStringLiteral("NOME")));
    // Setting the index only when it differs keeps this from firing the grid's row signal again
    // for the row already shown.
    if (sel->currentIndex().row() != row)
        sel->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFormManSen::gridRowChanged(int row)
{
    // Returns when the grid merely reports the current row back, which also ends the loop through
    // selectGridRow.
    if (row < 0 || row == m_users->currentRow())
        return;
    // What was not confirmed stays behind, ticks included.
    if (m_users->hasPendingChanges())
        m_users->discardChanges();
    m_users->setCurrentRow(row);
    BitBtn4Click();
}

QVector<bool> TFormManSen::ticks() const
{
    return {ui->CheckBox1->isChecked(), ui->CheckBox2->isChecked(), ui->CheckBox3->isChecked(), ui->CheckBox4->isChecked(),
            ui->CheckBox5->isChecked(), ui->CheckBox6->isChecked(), ui->CheckBox7->isChecked(),
            ui->CheckBox8->isChecked()};
}

void TFormManSen::setTicks(const QVector<bool> &t)
{
    QCheckBox *const boxes[] = {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckBox4,
                                ui->CheckBox5, ui->CheckBox6, ui->CheckBox7, ui->CheckBox8};
    for (int i = 0; i < users::kRightCount; ++i)
        boxes[i]->setChecked(t.value(i));
}

void TFormManSen::BitBtn4Click()
{
    // With no current row the mask is 0 and every box is cleared.
    setTicks(users::TicksFromMask(m_users->currentRow() >= 0 ? m_users->integer(QStringLiteral("CODVEND")) : 0));
}

void TFormManSen::BitBtn3Click()
{
    const qint64 id = users::InsertBlankUser();
    // Reloaded so the table holds the new row before locate moves to it by its ID.
    reloadUsers();
    m_users->locate(QStringLiteral("ID"), id);
    ui->DBEdit1->setFocus(Qt::OtherFocusReason);
    BitBtn4Click();
}

void TFormManSen::BitBtn5Click()
{
    if (m_users->currentRow() < 0 || !m_form->post())
        return;
    // A user without a name is an abandoned new row, removed on leaving: confirming a blanked
    // name would remove an existing user, rights and password with it.
    if (m_users->text(QStringLiteral("NOME")).trimmed().isEmpty()) {
        ShowMessageBox(QStringLiteral("Atenção"),
                       QStringLiteral("Digite o nome do usuário.\r\nNada foi gravado: digite o nome e confirme novamente."),
                       QStringLiteral("1"));
        ui->DBEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Read before saving because reloadUsers replaces the rows, and the current row with them.
    const qint64 id = m_users->integer64(QStringLiteral("ID"));
    try {
        users::SaveUser(*m_users, ui->DBEdit2->text(), users::MaskFromTicks(ticks()));
    } catch (const users::NameTooLong &) {
        ShowMessageBox(QStringLiteral("Atenção"),
                       QStringLiteral("O nome do usuário pode ter no máximo %1 caracteres.\r\n"
                                      "Nada foi gravado: corrija o nome e confirme novamente.")
                           .arg(users::kNameWidth),
                       QStringLiteral("1"));
        ui->DBEdit1->setFocus(Qt::OtherFocusReason);
        return;
    } catch (const vx::DbError &e) {
        // The ticks and what was typed stay on the screen.
        ShowMessageBox(QStringLiteral("Atenção"), RefusalMessage(QStringLiteral("As alterações do usuário"), e),
                       QStringLiteral("1"));
        return;
    }
    reloadUsers();
    // Stay on the user just confirmed, so its ticks stay beside its name.
    m_users->locate(QStringLiteral("ID"), id);
    BitBtn4Click();
}

void TFormManSen::BitBtn2Click()
{
    if (m_users->currentRow() < 0)
        return;
    const qint64 id = m_users->integer64(QStringLiteral("ID"));
    // Only the answer "S" runs the deletion.
    if (ShowMessageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("2"))
        == QStringLiteral("S")) {
        try {
            users::DeleteUser(id);
        } catch (const vx::DbError &e) {
            ShowMessageBox(QStringLiteral("Atenção"), RefusalNotice(QStringLiteral("O usuário não foi excluído."), e),
                           QStringLiteral("1"));
        }
    }
    // Reloaded whether the deletion ran, was declined or was refused.
    reloadUsers();
    BitBtn4Click();
}

// Goes through done, so leaving also removes unnamed rows.
void TFormManSen::BitBtn1Click() { reject(); }

void TFormManSen::done(int result)
{
    // The flag keeps the cleanup to one run even if done is reached more than once.
    if (!m_closed) {
        m_closed = true;
        vx::runGuarded([] { users::DeleteUnnamedUsers(); });
    }
    QDialog::done(result);
}
