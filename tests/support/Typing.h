#pragma once
// Typing and focus as a user does them, and finding a screen's controls by object name, for
// tests of real widgets.
#include <QObject>
#include <QString>
#include <QWidget>
#include <Qt>
#include <gtest/gtest.h>
#include <memory>

namespace vxtest {

// Typing as a user does; accented characters and emoji too (QTest::keyClicks aborts on them).
void typeText(QWidget *w, const QString &text);
void pressKey(QWidget *w, Qt::Key key);
// Shows the window and makes it active, so focus changes send their events.
void showAndActivate(QWidget *w);

// The control of `screen` with this object name; a missing one fails the test.
template <class T = QWidget>
T *child(const QObject *screen, const char *objectName)
{
    T *w = screen->findChild<T *>(QString::fromLatin1(objectName));
    if (!w)
        ADD_FAILURE() << "no control " << objectName;
    return w;
}
template <class T = QWidget>
T *child(const QObject &screen, const char *objectName) { return child<T>(&screen, objectName); }
template <class T = QWidget, class P>
T *child(const std::unique_ptr<P> &screen, const char *objectName) { return child<T>(screen.get(), objectName); }
// Numbered controls: child<QCheckBox>(screen, "CheckBox", 3).
template <class T = QWidget>
T *child(const QObject *screen, const char *prefix, int number)
{
    return child<T>(screen, (QByteArray(prefix) + QByteArray::number(number)).constData());
}

} // namespace vxtest
