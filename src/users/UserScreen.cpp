#include "users/UserScreen.h"
#include "ui_UserScreen.h"

#include "users/UserRules.h"
#include "core/SqlHelpers.h"
#include "core/DataModule.h"
#include "core/MessageScreen.h"
#include "platform/Errors.h"
#include "platform/KeyHandling.h"
#include "platform/MemTable.h"
#include "platform/Seams.h"

#include <QHeaderView>
#include <QItemSelectionModel>


// ---------------------------------------------------------------- screen

TFormManSen::TFormManSen(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormManSen>()), m_users(new vx::MemTable(this))
{
    ui->setupUi(this);
    vx::setUpperCase(ui->DBEdit1);
    vx::setUpperCase(ui->DBEdit2);
    vx::setUpperCase(ui->DBEdit3);
    vx::onEnter(ui->DBEdit1, [this] { ui->DBEdit2->setFocus(Qt::TabFocusReason); });
    vx::onEnter(ui->DBEdit2, [this] { ui->DBEdit3->setFocus(Qt::TabFocusReason); });

    ui->DBGrid1->setModel(m_users);
    connect(m_users, &vx::MemTable::currentRowChanged, this, [this] { showCurrentRow(); });
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { gridRowChanged(current.row()); });
    connect(ui->DBGrid1, &QAbstractItemView::clicked, this, [this] { vx::runGuarded([this] { BitBtn4Click(); }); });
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { vx::runGuarded([this] { BitBtn4Click(); }); });

    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { BitBtn1Click(); }); });
    connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { BitBtn2Click(); }); });
    connect(ui->BitBtn3, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { BitBtn3Click(); }); });
    connect(ui->BitBtn4, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { BitBtn4Click(); }); });
    connect(ui->BitBtn5, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { BitBtn5Click(); }); });

    vx::runGuarded([this] { FormCreate(); });
}

TFormManSen::~TFormManSen() = default;

QTableView *TFormManSen::DBGrid1() const { return ui->DBGrid1; }
QLineEdit *TFormManSen::DBEdit1() const { return ui->DBEdit1; }
QLineEdit *TFormManSen::DBEdit2() const { return ui->DBEdit2; }
QLineEdit *TFormManSen::DBEdit3() const { return ui->DBEdit3; }
QPushButton *TFormManSen::BitBtn1() const { return ui->BitBtn1; }
QPushButton *TFormManSen::BitBtn2() const { return ui->BitBtn2; }
QPushButton *TFormManSen::BitBtn3() const { return ui->BitBtn3; }
QPushButton *TFormManSen::BitBtn4() const { return ui->BitBtn4; }
QPushButton *TFormManSen::BitBtn5() const { return ui->BitBtn5; }
QPlainTextEdit *TFormManSen::Memo1() const { return ui->Memo1; }

QCheckBox *TFormManSen::checkBox(int index) const
{
    QCheckBox *const boxes[] = {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckBox4,
                                ui->CheckBox5, ui->CheckBox6, ui->CheckBox7};
    return index >= 1 && index <= 7 ? boxes[index - 1] : nullptr;
}

void TFormManSen::FormCreate()
{
    reloadUsers();
    auto *header = ui->DBGrid1->horizontalHeader();
    for (int c = 0; c < m_users->columnCount(); ++c) {
        const QString name = m_users->columns()[c].name;
        // SENHA holds a hash; it has no place on the screen.
        ui->DBGrid1->setColumnHidden(c, name != QStringLiteral("NOME") && name != QStringLiteral("MASTER"));
    }
    header->resizeSection(m_users->columnIndex(QStringLiteral("NOME")), 120);
    header->resizeSection(m_users->columnIndex(QStringLiteral("MASTER")), 50);
    BitBtn4Click();
}

void TFormManSen::reloadUsers() { users::LoadUsers(*m_users); }

void TFormManSen::showCurrentRow()
{
    const bool any = m_users->currentRow() >= 0;
    ui->DBEdit1->setText(any ? m_users->text(QStringLiteral("NOME")) : QString());
    ui->DBEdit2->clear();
    ui->DBEdit3->setText(any ? m_users->text(QStringLiteral("MASTER")) : QString());
    selectGridRow(m_users->currentRow());
}

void TFormManSen::selectGridRow(int row)
{
    auto *sel = ui->DBGrid1->selectionModel();
    if (row < 0) {
        sel->clear();
        return;
    }
    const QModelIndex at = m_users->index(row, m_users->columnIndex(QStringLiteral("NOME")));
    if (sel->currentIndex().row() != row)
        sel->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFormManSen::gridRowChanged(int row)
{
    if (row < 0 || row == m_users->currentRow())
        return;
    m_users->setCurrentRow(row);
    // A row reached with the keyboard must not keep the ticks of the row left behind.
    vx::runGuarded([this] { BitBtn4Click(); });
}

QVector<bool> TFormManSen::ticks() const
{
    QVector<bool> out;
    for (int i = 1; i <= 7; ++i)
        out << checkBox(i)->isChecked();
    return out;
}

void TFormManSen::BitBtn4Click()
{
    const int mask = m_users->currentRow() >= 0 ? m_users->integer(QStringLiteral("CODVEND")) : 0;
    const QVector<bool> t = users::TicksFromMask(mask);
    for (int i = 1; i <= 7; ++i)
        checkBox(i)->setChecked(t[i - 1]);
}

void TFormManSen::BitBtn3Click()
{
    const qint64 id = users::InsertBlankUser();
    reloadUsers();
    m_users->locate(QStringLiteral("ID"), id);
    ui->DBEdit1->setFocus(Qt::OtherFocusReason);
    BitBtn4Click();
}

void TFormManSen::BitBtn5Click()
{
    if (m_users->currentRow() < 0)
        return;
    const qint64 id = m_users->value(QStringLiteral("ID")).toLongLong();
    try {
        users::SaveUserEdits(*m_users, {ui->DBEdit1->text(), ui->DBEdit2->text(), ui->DBEdit3->text()});
    } catch (const users::NameTooLong &) {
        // The database would refuse it and the refusal is not reported, so say so here.
        ShowMessageBox(QStringLiteral("Atenção"),
                       QStringLiteral("O nome do usuário pode ter no máximo %1 caracteres.\r\n"
                                      "Nada foi gravado: corrija o nome e confirme novamente.")
                           .arg(users::kNameWidth),
                       QStringLiteral("1"));
        ui->DBEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int mask = users::MaskFromTicks(ticks());
    try {
        users::StoreRights(id, mask);
        reloadUsers();
    } catch (const vx::DbError &) {
    }
    // Stay on the user just confirmed, so its ticks stay beside its name.
    if (!m_users->locate(QStringLiteral("ID"), id))
        BitBtn4Click();
}

void TFormManSen::BitBtn2Click()
{
    if (m_users->currentRow() < 0)
        return;
    const qint64 id = m_users->value(QStringLiteral("ID")).toLongLong();
    if (ShowMessageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("2"))
        == QStringLiteral("S"))
        users::DeleteUser(id);
    reloadUsers();
    BitBtn4Click();
}

void TFormManSen::BitBtn1Click() { reject(); }

void TFormManSen::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        vx::runGuarded([] { users::DeleteUnnamedUsers(); });
        vx::runGuarded([] { DataModule().query(QStringLiteral("Tramela")).close(); });
    }
    QDialog::done(result);
}
