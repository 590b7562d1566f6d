#pragma once
// TFormProtecao, "Controle de Vardenix": the login, shown once per run before the main window;
// a match sets the operator.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormProtecao : public QDialog {
    Q_OBJECT
public:
    explicit TFormProtecao(QWidget *parent = nullptr);
    ~TFormProtecao() override;

    int failures() const { return m_failures; }

    void SpeedButton2Click();    // "Confirmar"
    void SpeedButton4Click();    // "Sair"

protected:
    void showEvent(QShowEvent *e) override;

public slots:
    void reject() override {}    // no close box: only a login, "Sair" or the end of the program close it

private:
    QLineEdit *EditNome;
    QLineEdit *EditSenha;
    QPushButton *SpeedButton2;
    QPushButton *SpeedButton4;
    QLabel *Banner;
    int m_failures = 0;
};
