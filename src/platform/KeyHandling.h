#pragma once
// installEnterAsTab, setUpperCase, installTextBoxRules: how Enter and typed letters behave in every screen.
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;

namespace vx {

// Enter-as-Tab for a whole screen: Enter on a push button, check box or option button presses
// it; anywhere else it moves to the next control in tab order that can take the focus
// (visible, enabled, a tab stop), wrapping from last to first. Enter never reaches the control.
void installEnterAsTab(QWidget *screen);

// Moves the focus as Enter-as-Tab does; exposed for screens that handle Enter per box.
void focusNextInTabOrder(QWidget *screen, QWidget *from);

// Typed letters become capitals (the CharCase of the system's boxes).
void setUpperCase(QWidget *lineEdit);

// A typed "." becomes the decimal comma (quantity and money boxes outside a bound form).
void setDecimalComma(QWidget *lineEdit);

// What every one-line box of the program takes, typed or pasted, installed once for the
// application: a control character (a pasted tab or line break) becomes a blank, and a character
// outside Windows-1252 is taken out again at once, and a notice by the box names the box and
// what was taken out (since the box was entered). The system's data and files are Windows-1252:
// such a character would come back as "?" or be refused by an older database.
void installTextBoxRules();

// A notice by the box (under it, or above it at the window's foot) for a few seconds: no window
// of its own, so it takes neither the keys typed on nor the click that leaves the box.
void showBoxNotice(QWidget *box, const QString &text);
// The notice shown now in `window`; empty when none.
QString shownBoxNotice(const QWidget *window);

// The caption a box is known by (its label's text, first line, without "&" or a trailing ":");
// empty when it has none.
QString boxCaption(const QLineEdit *box);

} // namespace vx
