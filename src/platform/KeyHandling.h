#pragma once
// installEnterAsTab, setUpperCase: how Enter and typed letters behave in every screen.
#include <QWidget>
#include <functional>

namespace vx {

// Enter-as-Tab for a whole screen: Enter on a push button, check box or option button presses
// it; anywhere else it moves to the next control in tab order that can take the focus
// (visible, enabled, a tab stop), wrapping from last to first. Enter never reaches the control.
void installEnterAsTab(QWidget *screen);

// Moves the focus as Enter-as-Tab does; exposed for screens that handle Enter per box.
void focusNextInTabOrder(QWidget *screen, QWidget *from);

// Typed letters become capitals (the CharCase of the system's boxes).
void setUpperCase(QWidget *lineEdit);

} // namespace vx
