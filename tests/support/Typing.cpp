#include "support/Typing.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace vxtest {

void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128 && c.isPrint())
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void pressKey(QWidget *w, Qt::Key key) { QTest::keyClick(w, key); }

void showAndActivate(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w->window());
    w->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(w->window(), 1000);
}

} // namespace vxtest
