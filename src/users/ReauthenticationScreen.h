#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// "Operação Restrita": a second user authorises one restricted command. Its only outputs are
// AuthorizedRights and CurrentUserMaster, which the caller resets before showing it.
class TFormAcessos : public QDialog {
    Q_OBJECT
public:
    explicit TFormAcessos(QWidget *parent = nullptr);

    QLineEdit *EditNome;
    QLineEdit *EditSenha;
    QPushButton *SpeedButton1;   // "&Confirma"
    QPushButton *SpeedButton2;   // "Cancela"

    void SpeedButton1Click();
};
