#include "app/CalendarScreen.h"
#include "core/ConnectionErrorScreen.h"
#include "core/Session.h"
#include "core/MessageScreen.h"
#include "platform/Seams.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

TEST(CalendarTest, OpensOnTodaysMonthAndFollowsTheButtons)
{
    vx::setClock([] { return vxtest::fixedNow(); });
    TFormCalender cal;
    EXPECT_EQ(cal.windowTitle(), QStringLiteral("Calendario Tramela"));
    EXPECT_EQ(cal.Titulo->text(), QStringLiteral("dezembro, 2025"));
    EXPECT_EQ(cal.Calendar->firstDayOfWeek(), Qt::Sunday);
    cal.BtnProximo->click();
    EXPECT_EQ(cal.Titulo->text(), QStringLiteral("janeiro, 2026"));
    cal.BtnAnterior->click();
    cal.BtnAnterior->click();
    EXPECT_EQ(cal.Titulo->text(), QStringLiteral("novembro, 2025"));
    EXPECT_TRUE(cal.BtnOK->isDefault());
    EXPECT_TRUE(cal.windowFlags() & Qt::WindowStaysOnTopHint);
    vx::setClock({});
}

