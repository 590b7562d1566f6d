/*
 * Builders that create the controls of code-built screens, set their object names and place them
 * in a caller's grid or layout, each widget parented to the given parent. The grid builder ties a
 * read-only, single-row-selection view to a MemTable, so the row the user picks becomes the
 * table's current row.
 */
#include "platform/FormLayout.h"

#include "platform/Wiring.h"
#include "base/MemTable.h"

#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace vx::layout {

void EnterPressesButtons(QWidget *screen)
{
    // Only buttons that exist when this runs are wired, so call it after the screen's buttons are
    // created.
    for (QPushButton *b : screen->findChildren<QPushButton *>())
        vx::events::onEnter(b, [b] { b->click(); });
}

QLabel *AddHeaderLine(QWidget *screen, const QString &text, double scale)
{
    auto *header = new QLabel(text, screen);
    header->setObjectName(QStringLiteral("Label1"));
    QFont f = header->font();
    f.setBold(true);
    // With the default scale of 1.4, a 9-point font becomes 12.6 points.
    f.setPointSizeF(f.pointSizeF() * scale);
    header->setFont(f);
    return header;
}

QToolButton *AddLookupButton(QWidget *parent, QGridLayout *grid, int row, int col, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(b, row, col);
    return b;
}

QLabel *AddShownLabel(QWidget *parent, QGridLayout *grid, int row, int col, const char *name, int span)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(160);
    grid->addWidget(l, row, col, 1, span);
    return l;
}

QPushButton *AddButton(QWidget *parent, QLayout *layout, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so in a dialog a focused button does not become the default button that
    // Enter presses; Enter is left to the screen's own wiring.
    b->setAutoDefault(false);
    b->setToolTip(hint);
    layout->addWidget(b);
    return b;
}

QTableView *AddGrid(QWidget *parent, vx::MemTable &rows)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setModel(&rows);
    // Only the grid-to-table direction is wired here. The lambda holds rows by reference, so the
    // table must outlive the grid.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [&rows](const QModelIndex &current) { rows.setCurrentRow(current.row()); });
    return grid;
}

} // namespace vx::layout
