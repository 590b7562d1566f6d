#pragma once
// TFormMensagem and ShowMessageBox: the one dialog every notice and question is shown in.
#include "platform/Seams.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The one message dialog: a header bar with the title, the text on a grey panel framed in dark
// blue, "Ok" alone (mode "1") or "Não" / "Sim". No title bar, no close box.
class TFormMensagem : public QDialog {
    Q_OBJECT
public:
    TFormMensagem(const QString &title, const QString &text, const QString &mode, const QString &headerStyle,
                  QWidget *parent = nullptr);

    QString answer() const { return m_answer; }
    // "Não" becomes the default button: Enter answers no.
    void makeNoTheDefault();
    const vx::MessageCall &call() const { return m_call; }
    int textHeight() const { return m_textHeight; }   // 21 pixels per displayed line

    static int displayedLines(const QString &text);    // after wrapping at 411 pixels

public slots:
    void reject() override {}                          // Esc does not close it: only the buttons do

private:
    QLabel *m_header;
    QLabel *m_body;
    QPushButton *m_right;
    QPushButton *m_left;
    QString m_answer = QStringLiteral("N");
    vx::MessageCall m_call;
    int m_textHeight = 0;
};

// Shows the call in TFormMensagem, modally: what every notice and question comes to.
QString ShowInMessageScreen(const vx::MessageCall &call);

// Shows the dialog modally and returns "S" (right-hand button) or "N" (left-hand button).
QString ShowMessageBox(const QString &title, const QString &text, const QString &mode,
                       const QString &headerStyle = QString());
// A yes/no question whose default is "Não", for a deletion Enter alone must not make.
QString AskNoByDefault(const QString &title, const QString &text);
// The system's form, with the answer as an out value.
void ShowMessageBox(const QString &title, const QString &text, const QString &mode, QString &answer,
                    const QString &headerStyle);
