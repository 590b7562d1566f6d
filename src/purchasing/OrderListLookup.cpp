/*
 * Shows the pending purchase orders in a four-column grid that LoadOrderList fills once, and
 * passes the highlighted order's number out through SelectedCode when the dialog closes. A
 * double-click, Enter or any printable key on the grid accepts the dialog. done() reads the CODIGO
 * column of the current row whatever the result, so closing without accepting still sets that
 * number.
 */
#include "purchasing/OrderListLookup.h"

#include "core/Session.h"
#include "platform/FormLayout.h"
#include "base/MemTable.h"
#include "platform/Seams.h"
#include "data/OrderStore.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

TFormVerPedComp::TFormVerPedComp(QWidget *parent) : QDialog(parent), m_rows(new vx::MemTable(this))
{
    setWindowTitle(QStringLiteral(".: Ver pedidos pententes (Compras) :."));
    resize(640, 420);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vx::layout::AddHeaderLine(this, QStringLiteral("Ver pedidos pendentes"), 1.2));
    DBGrid1 = vx::layout::AddGrid(this, *m_rows);
    layout->addWidget(DBGrid1);

    // Pairs of the table column name and its grid caption. The order fixes the grid columns: index
    // 2, the supplier name, gets the 220 pixel width below, and OBS stretches as the last section.
    const char *columns[][2] = {{"CODIGO", "Pedido"}, {"DATA", "Data"}, {"NOME", "Fornecedor"}, {"OBS", "Observação"}};
    const QMetaType::Type types[] = {QMetaType::Int, QMetaType::QDate, QMetaType::QString, QMetaType::QString};
    for (int i = 0; i < 4; ++i) {
        m_rows->addColumn(QString::fromLatin1(columns[i][0]), types[i]);
        m_rows->setCaption(QString::fromLatin1(columns[i][0]), QString::fromUtf8(columns[i][1]));
    }
    vx::runGuarded([this] {
        purchasing::LoadOrderList(*m_rows);
    });
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(2, 220);
    // With rows present, the first one is highlighted at once, so pressing Enter straight away
    // picks it.
    if (!m_rows->isEmpty())
        DBGrid1->selectRow(0);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { accept(); });
    DBGrid1->installEventFilter(this);
}

bool TFormVerPedComp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A character key (Enter included) chooses the highlighted order.
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            accept();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormVerPedComp::done(int result)
{
    // A current row below 0 means there is no row, and SelectedCode is cleared rather than left
    // holding an earlier value.
    SelectedCode = m_rows->currentRow() >= 0 ? m_rows->text(QStringLiteral("CODIGO")) : QString();
    QDialog::done(result);
}
