/*
 * Builds the F3 reference calendar as a fixed-size dialog. The month grid's own navigation bar is
 * hidden and replaced by two arrow buttons with a bold title label between them. The arrows only
 * step the grid's shown month. The grid's currentPageChanged signal then drives updateTitle, so
 * the title follows every page change, not only those made by the buttons.
 */
#include "app/CalendarScreen.h"
#include "base/Locale.h"
#include "platform/Seams.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// WindowStaysOnTopHint keeps the calendar above other windows while it is open.
TFormCalender::TFormCalender(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormCalender"));
    setWindowTitle(QStringLiteral("Calendario Tramela"));
    auto *l = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    auto *BtnAnterior = new QPushButton(style()->standardIcon(QStyle::SP_ArrowLeft), QString(), this);
    BtnAnterior->setObjectName(QStringLiteral("BtnAnterior"));
    // Turning auto-default off on both arrows keeps Enter going to OK, the one default button,
    // rather than to an arrow that has focus.
    BtnAnterior->setAutoDefault(false);
    auto *BtnProximo = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QString(), this);
    BtnProximo->setObjectName(QStringLiteral("BtnProximo"));
    BtnProximo->setAutoDefault(false);
    Titulo = new QLabel(this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setAlignment(Qt::AlignCenter);
    QFont f = Titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    Titulo->setFont(f);
    top->addWidget(BtnAnterior);
    top->addWidget(Titulo, 1);
    top->addWidget(BtnProximo);
    l->addLayout(top);

    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    // The locale sets the day names inside the grid; the title above is formatted separately
    // through vx::FormatDate.
    Calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    Calendar->setNavigationBarVisible(false);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setSelectedDate(vx::today());
    Calendar->setCurrentPage(vx::today().year(), vx::today().month());
    l->addWidget(Calendar);

    auto *BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    auto *bottom = new QHBoxLayout();
    bottom->addStretch();
    bottom->addWidget(BtnOK);
    l->addLayout(bottom);

    connect(BtnAnterior, &QPushButton::clicked, Calendar, &QCalendarWidget::showPreviousMonth);
    connect(BtnProximo, &QPushButton::clicked, Calendar, &QCalendarWidget::showNextMonth);
    connect(Calendar, &QCalendarWidget::currentPageChanged, this, [this] { updateTitle(); });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    // Called once by hand because the connection above fires only on later page changes.
    // adjustSize and setFixedSize then lock the size measured after the title already holds its
    // text.
    updateTitle();
    adjustSize();
    setFixedSize(sizeHint());
}

void TFormCalender::updateTitle()
{
    // Only the month and year matter, so day 1 is used. For example, a shown page of 2024/3 gives
    // 2024-03-01, which is passed to the "mmmm, yyyy" format.
    const QDate first(Calendar->yearShown(), Calendar->monthShown(), 1);
    Titulo->setText(vx::FormatDate(QStringLiteral("mmmm, yyyy"), first));
}
