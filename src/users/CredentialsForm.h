#pragma once
// credentials_ui: the credentials form the login (TFormProtecao, "Controle de Vardenix") and the
// re-authentication dialog (TFormAcessos, "Operação Restrita") share.
#include <QSize>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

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
