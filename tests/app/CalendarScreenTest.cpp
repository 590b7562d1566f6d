/*
 * Checks the calendar screen's title, week start, month navigation across the year boundary,
 * default button and stay-on-top flag, with the clock pinned.
 */
#include "app/CalendarScreen.h"
#include "platform/ConnectionErrorScreen.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "platform/Seams.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

TEST(CalendarTest, OpensOnTodaysMonthAndFollowsTheButtons)
{
    // Pinned so the opening month is fixedNow's, which this test expects to fall in December 2025.
    vx::setClock([] { return vxtest::fixedNow(); });
    TFormCalender cal;
    EXPECT_EQ(cal.windowTitle(), QStringLiteral("Calendario Tramela"));
    EXPECT_EQ(vxtest::child<QLabel>(&cal, "Titulo")->text(), QStringLiteral("dezembro, 2025"));
    EXPECT_EQ(vxtest::child<QCalendarWidget>(&cal, "Calendar")->firstDayOfWeek(), Qt::Sunday);
    vxtest::child<QPushButton>(&cal, "BtnProximo")->click();
    EXPECT_EQ(vxtest::child<QLabel>(&cal, "Titulo")->text(), QStringLiteral("janeiro, 2026"));
    vxtest::child<QPushButton>(&cal, "BtnAnterior")->click();
    // Two steps back from January 2026 cross the year again to November 2025.
    vxtest::child<QPushButton>(&cal, "BtnAnterior")->click();
    EXPECT_EQ(vxtest::child<QLabel>(&cal, "Titulo")->text(), QStringLiteral("novembro, 2025"));
    EXPECT_TRUE(vxtest::child<QPushButton>(&cal, "BtnOK")->isDefault());
    EXPECT_TRUE(cal.windowFlags() & Qt::WindowStaysOnTopHint);
    // Clears the pinned clock for the tests that follow.
    vx::setClock({});
}

