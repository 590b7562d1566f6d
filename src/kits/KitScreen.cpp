/*
 * The kit register dialog. kits::LoadKits fills m_set for the grid, and a BoundForm ties the name
 * and value boxes to the current row, while DBEdit1 gets the code each time the form shows. "Novo"
 * reveals Edit1, and leaving it inserts a code not already in use, then reloads with the new kit
 * current. Saving posts the form and writes pending rows through WritePendingKits; deleting
 * removes the kit by ID and code; both reload. The composition editor, the kit list, help and
 * print screens open modally, and print screens are created by class name and take the current kit
 * through properties.
 */
#include "kits/KitScreen.h"

#include "data/KitStore.h"
#include "ui_KitScreen.h"

#include "core/DataScope.h"
#include "platform/MessageScreen.h"
#include "kits/KitHelpScreen.h"
#include "kits/KitItemsScreen.h"
#include "kits/KitLookup.h"
#include "kits/KitRules.h"
#include "platform/BoundForm.h"
#include "platform/KeyHandling.h"
#include "base/MemTable.h"
#include "platform/ScreenRegistry.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"

#include <QHeaderView>
#include <QMenuBar>

using vx::BoundField;

TFormKit::TFormKit(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormKit>()), m_set(new vx::MemTable(this))
{
    ui->setupUi(this);
    buildMenu();
    // The new-code entry stays hidden until BitBtn1 is pressed.
    ui->Label4->hide();
    ui->Edit1->hide();
    vx::setUpperCase(ui->Edit1);
    // Only the name and value are bound; the code reaches DBEdit1 through the shown signal below,
    // so it is not edited through the form.
    m_form = new vx::BoundForm(this, *m_set,
                               {{.box = "DBEdit2", .column = "NOME"},
                                {.box = "DBEdit3", .column = "VALOT", .kind = BoundField::Number, .mask = "0.00"}});
    connect(m_form, &vx::BoundForm::shown, this, [this] { ui->DBEdit1->setText(m_set->text(QStringLiteral("CODIGO"))); });

    vx::Wiring<TFormKit> wire(this);
    wire.click("BitBtn1", &TFormKit::BitBtn1Click);
    wire.click("BitBtn2", &TFormKit::BitBtn2Click);
    wire.click("BitBtn3", &TFormKit::BitBtn3Click);
    wire.click("BitBtn4", &TFormKit::BitBtn4Click);
    wire.exit("Edit1", &TFormKit::Edit1Exit);
    wire.enterChain({"Edit1", "DBEdit2", "DBEdit3", "BitBtn2"});

    ui->DBGrid1->setModel(m_set);
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Returning to the same row, as showCurrentRowInGrid does, neither posts nor
                // redraws over what is being typed.
                if (current.row() == m_set->currentRow())
                    return;
                // What was typed stays with the row it was typed in.
                m_form->postQuietly();
                m_set->setCurrentRow(current.row());
                m_form->show();
            });
    // A double-click opens the composition editor for the row.
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { vx::runGuarded([this] { BitBtn4Click(); }); });

    // The kits are loaded first, then the form shows the current row, then the grid is moved to
    // it.
    vx::runGuarded([this] {
        load();
        m_form->show();
        showCurrentRowInGrid();
    });
}

TFormKit::~TFormKit() = default;

void TFormKit::buildMenu()
{
    m_menu = new QMenuBar(this);
    auto item = [this](QMenu *menu, const QString &caption, std::function<void()> action) {
        // The action is captured by value, and each menu choice runs inside runGuarded.
        connect(menu->addAction(caption), &QAction::triggered, this, [action] { vx::runGuarded(action); });
    };
    auto leave = [this] { close(); };
    QMenu *upkeep = m_menu->addMenu(QStringLiteral("&1-Manutenção"));
    item(upkeep, QStringLiteral("&A-Visualizar Arquivos"), [this] {
        TFormVerKits viewer(this);
        OpenModalScreen(viewer);
    });
    item(upkeep, QStringLiteral("&Z-Sair do Kits"), leave);
    QMenu *prints = m_menu->addMenu(QStringLiteral("&2-Relatórios"));
    item(prints, QStringLiteral("&A-Relatorios dos Kits"), [this] { openPrint(QStringLiteral("TFormImpKits"), false); });
    item(prints, QStringLiteral("&B-Imprimir Composição"), [this] { openPrint(QStringLiteral("TFormImpPratoQui"), true); });
    QMenu *help = m_menu->addMenu(QStringLiteral("&3-Ajuda"));
    item(help, QStringLiteral("&A-Como utilizar os Kits"), [this] {
        TFormAjuCom helpScreen(this);
        OpenModalScreen(helpScreen);
    });
    item(m_menu->addMenu(QStringLiteral("&4-Sair")), QStringLiteral("&Z-Sair do Kits"), leave);
    // QDialog has no menu bar of its own, so the bar is handed to the layout.
    layout()->setMenuBar(m_menu);
}

void TFormKit::load()
{
    // As in the kit list, only CODIGO, NOME and VALOT stay visible.
    kits::LoadKits(*m_set);
    for (int c = 0; c < m_set->columnCount(); ++c) {
        const QString name = m_set->columns()[c].name;
        ui->DBGrid1->setColumnHidden(c, name != QStringLiteral("CODIGO") && name != QStringLiteral("NOME")
                                            && name != QStringLiteral("VALOT"));
    }
    if (const int nome = m_set->columnIndex(QStringLiteral("NOME")); nome >= 0)
        ui->DBGrid1->horizontalHeader()->setSectionResizeMode(nome, QHeaderView::Stretch);
}

void TFormKit::showCurrentRowInGrid()
{
    // With no current row the grid's selection is left alone.
    if (m_set->currentRow() >= 0)
        ui->DBGrid1->setCurrentIndex(m_set->index(m_set->currentRow(), m_set->columnIndex(QStringLiteral("CODIGO"))));
}

void TFormKit::BitBtn1Click()
{
    ui->Edit1->clear();
    ui->Label4->show();
    ui->Edit1->show();
    ui->Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormKit::Edit1Exit()
{
    // Leaving the box matters only while the new-code entry is showing, which is after "Novo".
    if (ui->Edit1->isHidden())
        return;
    const QString code = ui->Edit1->text().trimmed();
    // Leaving with an empty code closes the whole register.
    if (code.isEmpty()) {
        close();
        return;
    }
    try {
        // A code already in use is refused, and focus returns with it still typed.
        if (kits::KitExists(code)) {
            ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral(" Codigo Ja Existe, escolha outro.."), QStringLiteral("1"));
            ui->Edit1->setFocus(Qt::OtherFocusReason);
            return;
        }
        kits::InsertKit(code);
    } catch (const vx::DbError &e) {
        // The code stays typed, to try again.
        ShowMessageBox(QStringLiteral("Atenção"), RefusalNotice(QStringLiteral("O kit %1 não foi criado.").arg(code), e),
                       QStringLiteral("1"));
        ui->Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Every kit again, so the list does not shrink to the new one; it is the current row.
    m_form->reload([this] { load(); });
    // The new kit is made current and shown in the form when the reload finds it.
    if (m_set->locate(QStringLiteral("CODIGO"), code))
        m_form->show();
    showCurrentRowInGrid();
    ui->Edit1->hide();
    ui->Label4->hide();
    // Focus goes to the name box so the new kit gets its name next.
    ui->DBEdit2->setFocus(Qt::OtherFocusReason);
}

void TFormKit::BitBtn2Click()
{
    // When post returns false nothing is written.
    if (!m_form->post())
        return;
    try {
        kits::WritePendingKits(*m_set);
    } catch (const vx::DbError &e) {
        ShowMessageBox(QStringLiteral("Atenção"), RefusalMessage(QStringLiteral("As alterações do kit"), e), QStringLiteral("1"));
        return;
    }
    // The list is reloaded after writing so the grid shows what was stored.
    m_form->reload([this] { load(); });
    showCurrentRowInGrid();
}

void TFormKit::BitBtn3Click()
{
    // The kind "2" message box asks a question, and only an "S" answer goes on.
    if (ShowMessageBox(QStringLiteral("Excluir"), QStringLiteral("Tem Certeza que deseja Excluir"), QStringLiteral("2"))
        != QStringLiteral("S"))
        return;
    // Without a current row there is nothing to delete.
    if (!m_form->hasRow())
        return;
    // ID and code are read while the row is still current, before the deletion and reload.
    const int id = m_set->integer(QStringLiteral("ID"));
    const QString code = m_set->text(QStringLiteral("CODIGO"));
    try {
        kits::DeleteKit(id, code);
    } catch (const vx::DbError &e) {
        ShowMessageBox(QStringLiteral("Atenção"), RefusalMessage(QStringLiteral("As alterações do kit"), e), QStringLiteral("1"));
        return;
    }
    // Any typing pending for the deleted row is discarded before the reload.
    m_form->cancel();
    m_form->reload([this] { load(); });
    showCurrentRowInGrid();
}

void TFormKit::BitBtn4Click()
{
    // The row is posted first; the editor then gets the name from the form and the value as the
    // box shows it.
    if (!m_form->post())
        return;
    TFormKitItens editor(this);
    // With no kits the header code is empty, so the editor finds no kit and its "Novo Prod" does
    // nothing.
    editor.setHeader(m_set->currentRow() >= 0 ? m_set->text(QStringLiteral("CODIGO")) : QString(),
                     m_form->value(QStringLiteral("NOME")).toString(), ui->DBEdit3->text());
    OpenModalScreen(editor);
}

void TFormKit::openPrint(const QString &className, bool currentKit)
{
    std::unique_ptr<QDialog> print = vx::createScreen(className, this);
    // An unknown class name yields no screen, and nothing opens.
    if (!print)
        return;
    if (currentKit) {
        // Pending typing is posted first so the properties carry the values on screen.
        m_form->postQuietly();
        const QString code = m_set->currentRow() >= 0 ? m_set->text(QStringLiteral("CODIGO")) : QString();
        print->setProperty("kitCode", code);
        // Example: code ALM001 with name ALMOCO gives "ALM001 / ALMOCO".
        print->setProperty("kitText", code + QStringLiteral(" / ") + m_form->value(QStringLiteral("NOME")).toString());
        print->setProperty("kitValue", m_form->value(QStringLiteral("VALOT")).toDouble());
    }
    OpenModalScreen(*print);
}

