#pragma once
// TFormCalender, "Calendario Tramela": the reference calendar of F3, a month grid from Sunday
// that opens on today's month.
#include <QDialog>

class QCalendarWidget;
class QLabel;

class TFormCalender : public QDialog {
    Q_OBJECT
public:
    explicit TFormCalender(QWidget *parent = nullptr);

private:
    void updateTitle();

    QCalendarWidget *Calendar;
    QLabel *Titulo;
};
