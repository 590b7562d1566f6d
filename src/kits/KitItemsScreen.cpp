/*
 * Dialog that edits the component lines of one kit, identified by the code that setHeader puts in
 * Edit4 before the dialog is shown. On first show it checks that the kit exists, loads its lines
 * into m_lines through kits::LoadKitLines, shows only the code, name, quantity and cost columns,
 * and writes the composition cost in Edit7. "Novo Prod" reveals the input boxes. Leaving the
 * product code box normalises the code and fills in the product name, or sends focus back.
 * "Confirma" adds the line and reloads. Deleting removes the current line by its ID and reloads.
 */
#include "kits/KitItemsScreen.h"
#include "ui_KitItemsScreen.h"

#include "core/DataScope.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "kits/KitRules.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "base/MemTable.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "registers/ProductLookup.h"
#include "data/ProductStore.h"

#include <QGuiApplication>
#include <QHeaderView>

namespace {
// The grid shows only these columns; the rest, such as ID, are loaded but hidden.
const QStringList kGridColumns = {QStringLiteral("CODPROD"), QStringLiteral("NOME"), QStringLiteral("QUANT"),
                                  QStringLiteral("VALOR")};
}

TFormKitItens::TFormKitItens(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormKitItens>()), m_lines(new vx::MemTable(this))
{
    ui->setupUi(this);
    vx::setUpperCase(ui->Edit1);
    // Like the system's speed buttons it takes no focus, so pressing it is not leaving the code box.
    ui->SpeedButton1->setFocusPolicy(Qt::NoFocus);
    // The cost box reads zero until readLines computes the real total.
    ui->Edit7->setText(QStringLiteral("0,00"));
    // The input boxes stay hidden until "Novo Prod" is pressed.
    showInputs(false);

    vx::Wiring<TFormKitItens> wire(this);
    wire.click("BitBtn1", &TFormKitItens::BitBtn1Click);
    wire.click("BitBtn2", &TFormKitItens::BitBtn2Click);
    wire.click("BitBtn3", &TFormKitItens::BitBtn3Click);
    wire.click("SpeedButton1", &TFormKitItens::SpeedButton1Click);
    wire.focusIn("Edit1", &TFormKitItens::Edit1Enter);
    wire.exit("Edit1", &TFormKitItens::Edit1Exit);
    wire.enterChain({"Edit1", "Edit3", "BitBtn3"});

    ui->DBGrid1->setModel(m_lines);
    // This keeps the table's current row in step with the grid, because BitBtn2Click deletes the
    // line at m_lines->currentRow().
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_lines->setCurrentRow(current.row()); });
    // FormShow runs at the first show rather than here, so it sees the header code that setHeader
    // wrote after construction.
    vx::onFirstShow(this, [this] { FormShow(); });
}

TFormKitItens::~TFormKitItens() = default;

void TFormKitItens::setHeader(const QString &code, const QString &name, const QString &value)
{
    ui->Edit4->setText(code);
    ui->Edit5->setText(name);
    ui->Edit6->setText(value);
}

void TFormKitItens::showInputs(bool visible)
{
    // The pointers are cast to QWidget* so the braced list has a single element type.
    for (QWidget *w : {static_cast<QWidget *>(ui->Label4), static_cast<QWidget *>(ui->Edit1),
                       static_cast<QWidget *>(ui->SpeedButton1), static_cast<QWidget *>(ui->Label6),
                       static_cast<QWidget *>(ui->Edit3)})
        w->setVisible(visible);
}

void TFormKitItens::clearInputs()
{
    ui->Edit1->clear();
    ui->Edit2->clear();
    ui->Edit3->clear();
}

void TFormKitItens::readLines()
{
    // m_kitFound is empty when the header kit was not found.
    kits::LoadKitLines(*m_lines, m_kitFound);
    for (int c = 0; c < m_lines->columnCount(); ++c)
        ui->DBGrid1->setColumnHidden(c, !kGridColumns.contains(m_lines->columns()[c].name));
    if (const int nome = m_lines->columnIndex(QStringLiteral("NOME")); nome >= 0)
        ui->DBGrid1->horizontalHeader()->setSectionResizeMode(nome, QHeaderView::Stretch);
    // The first row is made current on its code cell, so the table and the grid agree on the
    // current line.
    if (!m_lines->isEmpty())
        ui->DBGrid1->setCurrentIndex(m_lines->index(0, m_lines->columnIndex(QStringLiteral("CODPROD"))));
    // The cost is recomputed from the freshly loaded lines on each reload.
    ui->Edit7->setText(kits::CostText(kits::CompositionCost(*m_lines)));
}

void TFormKitItens::plainMessage(const QString &text)
{
    ShowMessageBox(QGuiApplication::applicationDisplayName(), text, QStringLiteral("1"));
}

void TFormKitItens::FormShow()
{
    clearInputs();
    const QString code = ui->Edit4->text();
    m_kitFound = kits::KitExists(code) ? code : QString();
    readLines();
}

void TFormKitItens::BitBtn1Click()
{
    // Without a header code there is no kit to add to, so the button does nothing.
    if (ui->Edit4->text().isEmpty())
        return;
    showInputs(true);
    clearInputs();
    ui->Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormKitItens::Edit1Enter()
{
    // A normal entry starts a new line from empty boxes; skipping the clear keeps a refused code
    // in the box.
    if (!m_backToCode)
        clearInputs();
}

void TFormKitItens::backToCode()
{
    // The refused code stays in the box to be corrected.
    m_backToCode = true;
    // The flag is raised only while setFocus runs, so the Edit1Enter it triggers keeps the boxes,
    // and later entries clear them as usual.
    ui->Edit1->setFocus(Qt::OtherFocusReason);
    m_backToCode = false;
}

void TFormKitItens::Edit1Exit()
{
    // The code is normalised before the lookup, so the lookup and the saved line use the same form
    // of it.
    ui->Edit1->setText(products::NormaliseCode(ui->Edit1->text()));
    // The header kit is checked again each time focus leaves the code box, before any product
    // lookup.
    if (!kits::KitExists(ui->Edit4->text())) {
        plainMessage(QStringLiteral("  Selecione uma composição..  "));
        backToCode();
        return;
    }
    if (const auto product = products::ProductByCode(ui->Edit1->text())) {
        ui->Edit2->setText(product->name);
    } else {
        plainMessage(QStringLiteral("         Produto não localizado          "));
        backToCode();
    }
}

void TFormKitItens::SpeedButton1Click()
{
    TFormLcPro lookup(this);
    OpenModalScreen(lookup);
    // Nothing chosen (an empty list) leaves the boxes as they were.
    if (const auto product = products::ProductByCode(SelectedCode)) {
        ui->Edit1->setText(product->code);
        ui->Edit2->setText(product->name);
    }
}

void TFormKitItens::BitBtn3Click()
{
    // The inputs are hidden first; a refused save shows them again below.
    showInputs(false);
    double quantity = 0;
    // An unreadable quantity is shown as "0" in its box.
    if (!vx::TryStrToFloat(ui->Edit3->text(), quantity))
        ui->Edit3->setText(QStringLiteral("0"));
    const QString code = ui->Edit1->text().trimmed();
    // With no product code nothing is added, but the list is still reloaded and the boxes cleared.
    if (!code.isEmpty()) {
        try {
            kits::AddKitLine(ui->Edit4->text(), code, ui->Edit2->text(), quantity);
        } catch (const vx::DbError &e) {
            // The line stays in the boxes to be confirmed again.
            showInputs(true);
            ShowMessageBox(QStringLiteral("Atenção"), RefusalMessage(QStringLiteral("As alterações da composição"), e),
                           QStringLiteral("1"));
            return;
        }
    }
    readLines();
    clearInputs();
}

void TFormKitItens::BitBtn2Click()
{
    // The deletion runs only on an "S" answer and when there is a current line to delete.
    if (AskNoByDefault(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?")) == QStringLiteral("S")
        && m_lines->currentRow() >= 0) {
        try {
            kits::DeleteKitLine(m_lines->integer(QStringLiteral("ID")));
        } catch (const vx::DbError &e) {
            ShowMessageBox(QStringLiteral("Atenção"), RefusalMessage(QStringLiteral("As alterações da composição"), e),
                           QStringLiteral("1"));
        }
    }
    // The kit is checked again and the lines reloaded even when nothing was deleted or the
    // deletion was refused, so the grid and the cost follow the database.
    m_kitFound = kits::KitExists(ui->Edit4->text()) ? ui->Edit4->text() : QString();
    readLines();
}
