/*
 * Drives widgets through synthesized key events and shows windows ready for typing. typeText sends
 * printable ASCII as ordinary key clicks carrying a key code, and sends any other character as a
 * text-only event holding one whole code point.
 */
#include "support/Typing.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace vxtest {

void typeText(QWidget *w, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Printable ASCII goes through keyClick with the character, so the widget sees a real key
        // code. Controls and non-ASCII go the other way.
        if (c.unicode() < 128 && c.isPrint()) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        // A character beyond the basic plane (an emoji) is one key, two UTF-16 units.
        QString key(c);
        // A surrogate pair is joined into one event. A high surrogate at the very end of the text
        // is sent alone.
        if (c.isHighSurrogate() && i + 1 < text.size())
            key += text[++i];
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, key, Qt::NoModifier);
    }
}

void pressKey(QWidget *w, Qt::Key key) { QTest::keyClick(w, key); }

void showAndActivate(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w->window());
    // Waits at most 1000 ms. The result is dropped, so the caller goes on even if the window never
    // became active.
    w->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(w->window(), 1000);
}

} // namespace vxtest
