#pragma once
// Finding a screen's controls the way a user does: a box by its caption, a button by its text.
#include "base/MemTable.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace partiestest {

inline QString plain(QString caption) { return caption.remove(u'&'); }

// The box whose caption label reads `caption` (through the label's buddy).
inline QLineEdit *boxFor(QWidget *screen, const QString &caption)
{
    for (QLabel *l : screen->findChildren<QLabel *>())
        if (plain(l->text()) == caption && l->buddy())
            if (auto *e = qobject_cast<QLineEdit *>(l->buddy()))
                return e;
    ADD_FAILURE() << "no box captioned " << caption.toStdString();
    return nullptr;
}

inline QAbstractButton *buttonFor(QWidget *screen, const QString &caption)
{
    for (QAbstractButton *b : screen->findChildren<QAbstractButton *>())
        if (b->text() == caption)
            return b;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

// Types into a box after giving it the focus, replacing what it held.
inline void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    box->del();
    vxtest::typeText(box, text);
}

// Leaves the focused box the way a mouse click on another control does.
inline void leaveTo(QWidget *target) { target->setFocus(Qt::MouseFocusReason); }

inline void settle() { QApplication::processEvents(); }

} // namespace partiestest
