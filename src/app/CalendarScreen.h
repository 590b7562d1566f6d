#pragma once
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

// The reference calendar of F3: a month grid from Sunday, opens on today's month.
class TFormCalender : public QDialog {
    Q_OBJECT
public:
    explicit TFormCalender(QWidget *parent = nullptr);
    QCalendarWidget *Calendar;
    QLabel *Titulo;
    QPushButton *BtnAnterior;
    QPushButton *BtnProximo;
    QPushButton *BtnOK;
    void updateTitle();
};
