/*
 * Tests TFormMensagem and the ShowMessageBox and AskNoByDefault calls: how title, text, mode and
 * style shape the window, and which answer each button or Enter gives. Mode "1" shows only an Ok
 * button, and mode "2" shows Sim and Não. The modal calls block, so each answer comes from a
 * zero-delay timer. The timer runs inside the modal loop, finds the active modal window and
 * presses a button or key on it.
 */
#include "platform/MessageScreen.h"
#include "support/Typing.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

TEST(MessageDialogTest, LayoutFollowsModeTextAndStyle)
{
    // The title is trimmed and upper-cased. Three \r\n-separated lines give a text height of 3 ×
    // 21 = 63, and the window adds 146 to that.
    TFormMensagem notice(QStringLiteral("  Atenção "), QStringLiteral("um\r\ndois\r\ntrês"), QStringLiteral("1"), QString());
    EXPECT_EQ(vxtest::child<QLabel>(&notice, "Header")->text(), QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(notice.textHeight(), 63);
    EXPECT_EQ(notice.height(), 63 + 146);
    EXPECT_EQ(vxtest::child<QPushButton>(&notice, "BtnSim")->text(), QStringLiteral("Ok"));
    EXPECT_TRUE(vxtest::child<QPushButton>(&notice, "BtnNao")->isHidden());
    EXPECT_TRUE(notice.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(vxtest::child<QLabel>(&notice, "Texto")->font().pixelSize(), 16);
    EXPECT_EQ(vxtest::child<QLabel>(&notice, "Header")->font().pixelSize(), 21);

    // The "alerta" style colours the header dark red. A single short line gives a text height of
    // 21.
    TFormMensagem question(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("2"),
                           QStringLiteral("alerta"));
    EXPECT_EQ(vxtest::child<QPushButton>(&question, "BtnSim")->text(), QStringLiteral("Sim"));
    EXPECT_EQ(vxtest::child<QPushButton>(&question, "BtnNao")->text(), QStringLiteral("Não"));
    EXPECT_FALSE(vxtest::child<QPushButton>(&question, "BtnNao")->isHidden());
    EXPECT_TRUE(vxtest::child<QLabel>(&question, "Header")->styleSheet().contains(QStringLiteral("#800000"))) << "dark red for ALERTA";
    EXPECT_EQ(question.textHeight(), 21);

    // 200 characters with three spaces wrap onto several lines. The height must still be a whole
    // number of 21-pixel lines.
    TFormMensagem wrapped(QStringLiteral("x"), QString(200, u'a').replace(10, 1, u' ').replace(60, 1, u' ').replace(120, 1, u' '),
                          QStringLiteral("1"), QString());
    EXPECT_GT(wrapped.textHeight(), 21) << "long lines wrap and count";
    EXPECT_EQ(wrapped.textHeight() % 21, 0);
}

TEST(MessageDialogTest, AnswersFromTheButtons)
{
    struct { const char *mode; bool right; const char *answer; } cases[] = {
        {"1", true, "S"}, {"2", true, "S"}, {"2", false, "N"},
    };
    for (const auto &c : cases) {
        // Queued before the blocking call, so the timer fires once the modal window is up.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TFormMensagem *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            (c.right ? vxtest::child<QPushButton>(d, "BtnSim") : vxtest::child<QPushButton>(d, "BtnNao"))->click();
        });
        EXPECT_EQ(ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("texto"), QString::fromLatin1(c.mode)),
                  QString::fromLatin1(c.answer));
    }
    // Esc does not close it.
    TFormMensagem d(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("1"), QString());
    d.show();
    // reject() is what Esc triggers, and the window stays visible after it.
    d.reject();
    EXPECT_TRUE(d.isVisible());
}


// Enter presses the default button: "Sim" for a question, "Não" for a deletion asked with no as
// its default.
TEST(MessageDialogTest, EnterAnswersWithTheDefaultButton)
{
    struct { bool noByDefault; const char *answer; } cases[] = {{false, "S"}, {true, "N"}};
    for (const auto &c : cases) {
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TFormMensagem *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            // The key goes to the focused widget, or to the dialog itself when nothing inside it
            // has focus.
            QWidget *focus = d->focusWidget() ? d->focusWidget() : d;
            QTest::keyClick(focus, Qt::Key_Return);
        });
        const QString answer = c.noByDefault ? AskNoByDefault(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?"))
                                             : ShowMessageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?"),
                                                              QStringLiteral("2"));
        EXPECT_EQ(answer, QString::fromLatin1(c.answer)) << c.noByDefault;
    }
}
