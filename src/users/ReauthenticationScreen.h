#pragma once
// TFormAcessos, "Operação Restrita": a second user authorises one restricted command. Its only
// outputs are AuthorizedRights and CurrentUserMaster, which the caller resets before showing it.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormAcessos : public QDialog {
    Q_OBJECT
public:
    explicit TFormAcessos(QWidget *parent = nullptr);

    void SpeedButton1Click();    // "&Confirma"; "Cancela" closes

private:
    QLineEdit *EditNome;
    QLineEdit *EditSenha;
};
