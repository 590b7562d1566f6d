#pragma once
// vx::layout: how the screens built in code lay out their controls (header line, captioned boxes,
// lookup buttons, shown labels, buttons, the read-only grid).
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

class QLayout;
class QPushButton;
class QTableView;
class QToolButton;

namespace vx {
class MemTable;
}

namespace vx::layout {

// Enter on any push button of the screen presses it, as a click does.
void EnterPressesButtons(QWidget *screen);

// The bold header line at the top of a screen.
QLabel *AddHeaderLine(QWidget *screen, const QString &text, double scale = 1.4);
// A box with its caption in the grid's cells (row, col) and (row, col + 1), the caption its buddy.
template <class Box = QLineEdit>
Box *AddCaptionedBox(QWidget *parent, QGridLayout *grid, int row, int col, const char *name, const QString &caption,
                     int span = 1);
// The "..." button beside a box that opens a lookup; it never takes the focus from the box.
QToolButton *AddLookupButton(QWidget *parent, QGridLayout *grid, int row, int col, const char *name);
// A label that shows a value (a name, a stock), empty at first.
QLabel *AddShownLabel(QWidget *parent, QGridLayout *grid, int row, int col, const char *name, int span = 1);
QPushButton *AddButton(QWidget *parent, QLayout *layout, const char *name, const QString &caption,
                       const QString &hint = {});
// The read-only grid "DBGrid1" over a working set; the row chosen in it is the set's current row.
QTableView *AddGrid(QWidget *parent, vx::MemTable &rows);

} // namespace vx::layout

template <class Box>
Box *vx::layout::AddCaptionedBox(QWidget *parent, QGridLayout *grid, int row, int col, const char *name,
                                 const QString &caption, int span)
{
    auto *label = new QLabel(caption, parent);
    auto *box = new Box(parent);
    box->setObjectName(QString::fromLatin1(name));
    label->setBuddy(box);
    grid->addWidget(label, row, col);
    grid->addWidget(box, row, col + 1, 1, span);
    return box;
}
