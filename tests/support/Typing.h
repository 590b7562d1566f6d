#pragma once
// Typing and focus as a user does them, for tests of real widgets.
#include <QString>
#include <Qt>

class QWidget;

namespace vxtest {

// Typing as a user does; accented characters too (QTest::keyClicks aborts on them).
void typeText(QWidget *w, const QString &text);
void pressKey(QWidget *w, Qt::Key key);
// Shows the window and makes it active, so focus changes send their events.
void showAndActivate(QWidget *w);

} // namespace vxtest
