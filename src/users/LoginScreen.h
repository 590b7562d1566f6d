#pragma once
#include <QDialog>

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
