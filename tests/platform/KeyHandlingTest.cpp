#include "platform/KeyHandling.h"
#include "platform/MaskEdit.h"
#include "platform/Seams.h"
#include "base/SingleInstance.h"
#include "platform/Wiring.h"
#include "support/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {
struct KeyScreen {
    QDialog dlg;
    QLineEdit *a = new QLineEdit(&dlg);
    QLineEdit *disabled = new QLineEdit(&dlg);
    QLineEdit *b = new QLineEdit(&dlg);
    QCheckBox *check = new QCheckBox(QStringLiteral("x"), &dlg);
    QPushButton *button = new QPushButton(QStringLiteral("ok"), &dlg);
    int clicks = 0;
    KeyScreen()
    {
        auto *l = new QVBoxLayout(&dlg);
        for (QWidget *w : std::initializer_list<QWidget *>{a, disabled, b, check, button})
            l->addWidget(w);
        disabled->setEnabled(false);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        vx::installEnterAsTab(&dlg);
        vxtest::showAndActivate(&dlg);
    }
};
} // namespace

TEST(EnterAsTabTest, EnterMovesOrPressesAndIsConsumed)
{
    KeyScreen s;
    bool editEnter = false;
    QObject::connect(s.a, &QLineEdit::returnPressed, [&] { editEnter = true; });
    s.a->setFocus();
    QTest::keyClick(s.a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.b) << "disabled box skipped";
    EXPECT_FALSE(editEnter) << "the box's own Enter handling does not run";
    QTest::keyClick(s.b, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), s.check);
    QTest::keyClick(s.check, Qt::Key_Return);
    EXPECT_TRUE(s.check->isChecked()) << "a check box is pressed";
    EXPECT_EQ(QApplication::focusWidget(), s.check);
    s.button->setFocus();
    QTest::keyClick(s.button, Qt::Key_Return);
    EXPECT_EQ(s.clicks, 1);
    QTest::keyClick(s.button, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s.a) << "wraps to the first";
    QTest::keyClicks(s.a, QStringLiteral("ab"));
    EXPECT_EQ(s.a->text(), QStringLiteral("ab")) << "other keys reach the box";
}

TEST(EnterAsTabTest, LeavingABoxRunsItsExitHandlerOnce)
{
    KeyScreen s;
    int exits = 0;
    vx::events::onExit(s.a, [&](Qt::FocusReason) { ++exits; });
    s.a->setFocus();
    QTest::keyClick(s.a, Qt::Key_Return);
    EXPECT_EQ(exits, 1);
    s.a->setFocus();
    QDialog other;
    vxtest::showAndActivate(&other); // a window change is not leaving the box
    EXPECT_EQ(exits, 1);
}

TEST(EnterAsTabTest, UpperCaseBoxes)
{
    QLineEdit e;
    vx::setUpperCase(&e);
    vxtest::typeText(&e, QStringLiteral("joão d'ávila"));
    EXPECT_EQ(e.text(), QStringLiteral("JOÃO D'ÁVILA"));
}


// A captioned box, the box after it and a button under them, shown; every message window's text
// goes to `shown` (none may come from typing or leaving a box).
struct CaptionedBox {
    QDialog dlg;
    QLineEdit *box = new QLineEdit(&dlg);
    QLineEdit *next = new QLineEdit(&dlg);
    QPushButton *button = new QPushButton(QStringLiteral("Confirma"), &dlg);
    int clicks = 0;
    CaptionedBox(const QString &captionText, QStringList &shown)
    {
        vx::setMessageHandler([&shown](const vx::MessageCall &c) {
            shown << c.text;
            return QStringLiteral("S");
        });
        auto *caption = new QLabel(captionText, &dlg);
        caption->setBuddy(box);
        auto *l = new QVBoxLayout(&dlg);
        l->addWidget(caption);
        l->addWidget(box);
        l->addWidget(next);
        l->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        vxtest::showAndActivate(&dlg);
    }
    QString notice() const { return vx::shownBoxNotice(&dlg); }
};

// What a box takes is what the system's data can hold: the rules apply to every box, typed or
// pasted, bound to a column or not. What was taken out is said by the box at once, never in a
// window of its own.
TEST(TextBoxRulesTest, ControlCharactersBecomeBlanksAndForeignCharactersAreTakenOutWithANoticeByTheBox)
{
    QStringList shown;
    CaptionedBox form(QStringLiteral("&Nome:"), shown);
    QLineEdit *box = form.box, *next = form.next;

    struct Case {
        QString input;
        bool paste;
        QString kept;
        QString notice;
    } cases[] = {
        {QStringLiteral("ÃÇÉ € “ok” ŒŸ"), false, QStringLiteral("ÃÇÉ € “ok” ŒŸ"), {}},
        {QStringLiteral("A\tB\nC\x01" "D"), true, QStringLiteral("A B C D"), {}},
        {QStringLiteral("10Ω"), false, QStringLiteral("10"),
         QStringLiteral("O caractere \"Ω\" não é aceito pelo sistema e foi retirado de Nome.")},
        {QStringLiteral("A😀B中"), true, QStringLiteral("AB"),
         QStringLiteral("Os caracteres \"😀中\" não são aceitos pelo sistema e foram retirados de Nome.")},
    };
    for (const Case &c : cases) {
        box->clear();
        box->setFocus();
        if (c.paste) {
            QGuiApplication::clipboard()->setText(c.input);
            box->paste();
        } else {
            vxtest::typeText(box, c.input);
        }
        EXPECT_EQ(box->text(), c.kept) << c.input.toStdString();
        EXPECT_EQ(box->cursorPosition(), c.kept.size()) << c.input.toStdString();
        if (!c.notice.isEmpty())
            EXPECT_EQ(form.notice(), c.notice) << c.input.toStdString();
        next->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    }
    // What the program itself shows (old data) stays as it is.
    box->setText(QStringLiteral("Ω\t"));
    EXPECT_EQ(box->text(), QStringLiteral("Ω\t"));
    vx::setMessageHandler({});
}

// A window opened while the user is still typing takes the keys that follow; one opened as the box
// is left takes the click that left it. The character is taken out at once, the keys after it stay
// in the box, the notice by the box counts every character taken out since the box was entered,
// and the one click on the button is that button's.
TEST(TextBoxRulesTest, KeysTypedAfterARefusedCharacterStayAndTheClickThatLeavesTheBoxIsTheButtons)
{
    QStringList shown;
    CaptionedBox form(QStringLiteral("Referencia"), shown);
    QLineEdit *box = form.box;
    box->setFocus(Qt::TabFocusReason);

    vxtest::typeText(box, QStringLiteral("ÃÇÉ€✓漢'\";"));
    EXPECT_EQ(box->text(), QStringLiteral("ÃÇÉ€'\";"));
    EXPECT_EQ(form.notice(), QStringLiteral("Os caracteres \"✓漢\" não são aceitos pelo sistema e foram retirados de Referencia."));
    vxtest::typeText(box, QStringLiteral("Ω1"));
    EXPECT_EQ(box->text(), QStringLiteral("ÃÇÉ€'\";1"));
    EXPECT_EQ(form.notice(), QStringLiteral("Os caracteres \"✓漢Ω\" não são aceitos pelo sistema e foram retirados de Referencia."));

    // The notice lies over the controls under the box: a click there reaches them.
    QWidget *notice = form.dlg.findChild<QLabel *>(QStringLiteral("vxBoxNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(notice->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(form.button, Qt::LeftButton);
    EXPECT_EQ(form.clicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), form.button);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();

    // Back in the box, the count starts afresh.
    box->setFocus(Qt::TabFocusReason);
    vxtest::typeText(box, QStringLiteral("Ω"));
    EXPECT_EQ(form.notice(), QStringLiteral("O caractere \"Ω\" não é aceito pelo sistema e foi retirado de Referencia."));
    EXPECT_TRUE(shown.isEmpty());
    vx::setMessageHandler({});
}
