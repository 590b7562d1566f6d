// Handler wiring: every handler inside the error guard, exits that know why the box was left,
// commands from shortcut keys that leave the box first, and the first showing.
#include "base/Errors.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "support/Typing.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A small screen for the wiring tests: three line edits and a button, each found by its object
// name. While the screen lives, its error handler collects every shown error into errors.
class Screen : public QDialog {
public:
    Screen()
    {
        auto *l = new QVBoxLayout(this);
        for (const char *name : {"Edit1", "Edit2", "Edit3"}) {
            auto *e = new QLineEdit(this);
            e->setObjectName(QString::fromLatin1(name));
            l->addWidget(e);
        }
        auto *b = new QPushButton(QStringLiteral("&Confirma"), this);
        b->setObjectName(QStringLiteral("BitBtn1"));
        l->addWidget(b);
        vx::setErrorHandler([this](const QString &t) { errors << t; });
    }
    // Resetting the handler here stops later tests from writing into a destroyed screen.
    ~Screen() override { vx::setErrorHandler({}); }

    void BitBtn1Click() { log << QStringLiteral("click"); }
    // Logs the focus reason as an int, so a test can tell why the box was left.
    void Edit1Exit(Qt::FocusReason r) { log << QStringLiteral("exit %1").arg(int(r)); }

    QStringList log, errors;
};

} // namespace

TEST(WiringTest, AThrowingHandlerShowsTheErrorAndTheScreenGoesOn)
{
    Screen s;
    vx::Wiring<Screen> wire(&s);
    int after = 0;
    wire.click("BitBtn1", [&] {
        throw vx::DbError(QStringLiteral("recusado"));
        // Never reached. The throw leaves the lambda, and the test checks that the wiring caught
        // it, showed its text and did not let it escape click().
        ++after;
    });
    vxtest::child<QPushButton>(&s, "BitBtn1")->click();
    EXPECT_EQ(s.errors, QStringList{QStringLiteral("recusado")});
    EXPECT_EQ(after, 0);
}

TEST(WiringTest, AShortcutLeavesTheBoxBeforeTheCommandRuns)
{
    Screen s;
    vx::Wiring<Screen> wire(&s);
    wire.click("BitBtn1", &Screen::BitBtn1Click);
    wire.exit("Edit1", &Screen::Edit1Exit);
    vxtest::showAndActivate(&s);
    vxtest::child<QLineEdit>(&s, "Edit1")->setFocus(Qt::MouseFocusReason);
    // Alt+C matches the &C mnemonic in the button text, so Edit1 is left with ShortcutFocusReason
    // and its exit is logged before the click.
    QTest::keyClick(&s, Qt::Key_C, Qt::AltModifier);
    QTest::qWait(250);   // a mnemonic presses its button as an animated click
    EXPECT_EQ(s.log, QStringList({QStringLiteral("exit %1").arg(int(Qt::ShortcutFocusReason)), QStringLiteral("click")}));

    // A box whose exit closes the screen: the command does not run on a closed screen.
    s.log.clear();
    // This replaces Edit2's exit with one that closes the screen. Clicking the button runs that
    // exit first, and the wiring must then skip the command on the closed screen.
    wire.exit("Edit2", [&] { s.close(); });
    vxtest::child<QLineEdit>(&s, "Edit2")->setFocus(Qt::MouseFocusReason);
    vxtest::child<QPushButton>(&s, "BitBtn1")->click();
    EXPECT_FALSE(s.isVisible());
    EXPECT_FALSE(s.log.contains(QStringLiteral("click")));
}

TEST(WiringTest, LosingTheFocusToAnotherWindowIsNotLeavingTheBox)
{
    Screen s;
    vx::Wiring<Screen> wire(&s);
    wire.exit("Edit1", &Screen::Edit1Exit);
    int entered = 0;
    wire.focusIn("Edit1", [&] { ++entered; });
    vxtest::showAndActivate(&s);
    QLineEdit *box = vxtest::child<QLineEdit>(&s, "Edit1");
    vxtest::child<QLineEdit>(&s, "Edit3")->setFocus(Qt::MouseFocusReason);   // activation gave Edit1 the focus
    entered = 0;
    s.log.clear();
    // A mouse move from Edit3 into Edit1 is a real entry, so the focus-in handler counts it once.
    box->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(entered, 1);
    // These events fake a switch to another window and back. Neither may run the exit or count as
    // a new entry, so the log stays empty and entered stays 1.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(box, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(box, &in);
    EXPECT_TRUE(s.log.isEmpty());
    EXPECT_EQ(entered, 1);
    // Moving to another box in the same window is a real exit, and it is logged with its
    // TabFocusReason.
    vxtest::child<QLineEdit>(&s, "Edit2")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(s.log, QStringList{QStringLiteral("exit %1").arg(int(Qt::TabFocusReason))});
}

TEST(WiringTest, EnterWalksTheChainAndTheFirstShowingRunsOnce)
{
    Screen s;
    vx::Wiring<Screen> wire(&s);
    // Return or Enter in a box of the chain moves focus to the next name. The last name here is
    // the button.
    wire.enterChain({"Edit1", "Edit2", "BitBtn1"});
    int shown = 0;
    vx::onFirstShow(&s, [&] { ++shown; });
    vxtest::showAndActivate(&s);
    // Hiding and showing again must not run the first-show hook a second time, so shown stays 1.
    s.hide();
    vxtest::showAndActivate(&s);
    EXPECT_EQ(shown, 1);
    QLineEdit *first = vxtest::child<QLineEdit>(&s, "Edit1");
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(&s, "Edit2"));
    // The keypad Enter key is handled the same way as Return.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QPushButton>(&s, "BitBtn1"));
}
