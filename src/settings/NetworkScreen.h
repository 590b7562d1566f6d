#pragma once
// The workstation's server address, kept as line 1 of SetupRede.Ini.
#include <QDialog>
#include <QString>
#include <memory>

class QLineEdit;
class QPushButton;
class QPlainTextEdit;

namespace Ui {
class TFormSetupRede;
}


class TFormSetupRede : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetupRede(QWidget *parent = nullptr);
    ~TFormSetupRede() override;

    QLineEdit *Edit1() const;
    QPushButton *BitBtn1() const;
    QPushButton *BitBtn2() const;
    QPlainTextEdit *Memo1() const;

    void BitBtn1Click();   // "&C-Confirmar"
    void BitBtn2Click();   // "&R-Retornar"

private:
    void FormCreate();

    std::unique_ptr<Ui::TFormSetupRede> ui;
};
