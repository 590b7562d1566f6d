/*
 * Shows the extra barcodes of one product in a two-column grid (barcode, factor) and writes them
 * back as a whole. Incluir and Excluir change only the QTableWidget; nothing reaches the store
 * until SaveClick builds a full list from every row and hands it to barcodes::Replace. load()
 * fills the grid from the store when the screen opens and again after a successful save, so after
 * a save the grid shows what was stored rather than what was typed.
 */
#include "registers/BarcodeScreen.h"

#include "core/DataScope.h"
#include "platform/FormLayout.h"
#include "base/Locale.h"
#include "platform/MessageScreen.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "data/BarcodeStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kBarcodeTitle = QStringLiteral("Atenção");
}

TFormCodBarras::TFormCodBarras(const QString &product, const QString &name, QWidget *parent)
    : QDialog(parent), m_product(product)
{
    setWindowTitle(QStringLiteral("Códigos de Barras"));
    resize(520, 400);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vx::layout::AddHeaderLine(this, QStringLiteral("Códigos de Barras")));
    auto *which = new QLabel(QStringLiteral("Produto %1 - %2").arg(product, name), this);
    which->setObjectName(QStringLiteral("LabelProduto"));
    layout->addWidget(which);
    auto *hint = new QLabel(QStringLiteral("Outros códigos de barras do produto (a caixa, o fardo) e quantas unidades cada leitura conta."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("GridCodigos"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Código de Barras"), QStringLiteral("Fator")});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grid, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LabelStatus"));
    layout->addWidget(m_status);

    auto *foot = new QHBoxLayout;
    vx::layout::AddButton(this, foot, "BtnIncluir", QStringLiteral("&Incluir"), QStringLiteral("Novo código de barras"));
    vx::layout::AddButton(this, foot, "BtnExcluir", QStringLiteral("&Excluir"), QStringLiteral("Retira o código marcado"));
    foot->addStretch();
    vx::layout::AddButton(this, foot, "BtnGravar", QStringLiteral("&Gravar"), QStringLiteral("Grava a lista de códigos"));
    vx::layout::AddButton(this, foot, "BtnRetornar", QStringLiteral("&Retornar"));
    layout->addLayout(foot);

    vx::layout::EnterPressesButtons(this);
    vx::Wiring<TFormCodBarras> wire(this);
    wire.click("BtnIncluir", &TFormCodBarras::AddClick);
    wire.click("BtnExcluir", &TFormCodBarras::RemoveClick);
    wire.click("BtnGravar", &TFormCodBarras::SaveClick);
    wire.click("BtnRetornar", [this] { reject(); });
    // Loading comes last, after the buttons are wired, so the grid opens with the product's stored
    // list.
    vx::runGuarded([this] { load(); });
}

void TFormCodBarras::load()
{
    const QVector<barcodes::Barcode> list = barcodes::OfProduct(m_product);
    // Setting the row count to the list's size drops any extra rows, so a reload also discards
    // rows that were added but not saved.
    m_grid->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(list[r].barcode));
        // The factor is written with vx::FloatToStr, and SaveClick reads it back with
        // vx::TryStrToFloat.
        m_grid->setItem(r, 1, new QTableWidgetItem(vx::FloatToStr(list[r].factor)));
    }
}

void TFormCodBarras::AddClick()
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    m_grid->setItem(row, 0, new QTableWidgetItem);
    // A new row's factor starts at "1", so a barcode typed without touching the factor counts one
    // unit per read.
    m_grid->setItem(row, 1, new QTableWidgetItem(QStringLiteral("1")));
    m_grid->setCurrentCell(row, 0);
    // The barcode cell of the new row is opened for editing at once, so the user can type the code
    // straight away.
    m_grid->editItem(m_grid->item(row, 0));
}

void TFormCodBarras::RemoveClick()
{
    const int row = m_grid->currentRow();
    // currentRow() is -1 when no row is current, and then nothing is removed.
    if (row >= 0)
        m_grid->removeRow(row);
}

void TFormCodBarras::SaveClick()
{
    QVector<barcodes::Barcode> list;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        // A cell without an item is read as empty text, the same as a blank cell.
        const QString code = m_grid->item(r, 0) ? m_grid->item(r, 0)->text().trimmed() : QString();
        const QString factorText = m_grid->item(r, 1) ? m_grid->item(r, 1)->text().trimmed() : QString();
        // Only rows that are blank in both cells are skipped; a row with a code but an empty
        // factor reaches the parse below and stops the save.
        if (code.isEmpty() && factorText.isEmpty())
            continue;
        double factor = 0;
        // One bad factor, for example "2x", aborts the whole save before Replace runs, so the
        // stored list stays as it was and the grid keeps what was typed for correction.
        if (!vx::TryStrToFloat(factorText, factor)) {
            ShowMessageBox(kBarcodeTitle, QStringLiteral("O fator \"%1\" do código %2 não é um número válido; nada foi gravado.")
                                              .arg(factorText, code),
                           QStringLiteral("1"));
            return;
        }
        list.append({code, m_product, factor});
    }
    try {
        // The list replaces the product's barcodes as one call; when it throws, the grid is not
        // reloaded, so the typed rows stay on screen.
        barcodes::Replace(m_product, list);
    } catch (const vx::DbError &e) {
        ShowMessageBox(kBarcodeTitle, RefusalNotice(QStringLiteral("Os códigos de barras não foram gravados."), e), QStringLiteral("1"));
        return;
    }
    // The grid is reloaded from the store so that it shows the list exactly as it was saved.
    load();
    m_status->setText(QStringLiteral("Códigos gravados."));
}
