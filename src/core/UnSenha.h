#pragma once
#include <QDialog>
#include <functional>

class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The login screen: shown once per run before the main window; a match sets the operator.
class TFormProtecao : public QDialog {
    Q_OBJECT
public:
    explicit TFormProtecao(QWidget *parent = nullptr);
    ~TFormProtecao() override;

    QLineEdit *EditNome;
    QLineEdit *EditSenha;
    QPushButton *SpeedButton2;   // "Confirmar"
    QPushButton *SpeedButton4;   // "Sair"
    QLabel *Banner;
    int failures() const { return m_failures; }

    void SpeedButton2Click();
    void SpeedButton4Click();

protected:
    void showEvent(QShowEvent *e) override;

public slots:
    void reject() override {}    // no close box: only a login, "Sair" or the end of the program close it

private:
    int m_failures = 0;
};

// Shared by the login screen and the re-authentication dialog: the header, the line above the
// boxes, the two boxes typed in upper case (Enter in the name moves to the password, Enter in
// the password confirms) and the confirm / leave buttons.
namespace credentials_ui {
struct Parts {
    QLineEdit *name;
    QLineEdit *password;
    QPushButton *confirm;
    QPushButton *leave;
};
struct Captions {
    QString info;
    QString confirm, confirmName;
    QString leave, leaveName;
    int leaveIcon;              // QStyle::StandardPixmap
    int margin;                 // around the boxes
    QSize buttonSize;
};
QWidget *header(QWidget *parent, const QString &text);
Parts form(QWidget *parent, QVBoxLayout *layout, const Captions &c, std::function<void()> onConfirm);
} // namespace credentials_ui
