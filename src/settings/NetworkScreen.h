#pragma once
// TFormSetupRede, "..::  Setup da Rede::..": the workstation's server address, line 1 of SetupRede.Ini.
#include <QDialog>
#include <memory>

namespace Ui {
class TFormSetupRede;
}

class TFormSetupRede : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetupRede(QWidget *parent = nullptr);   // FormCreate
    ~TFormSetupRede() override;

    void BitBtn1Click();   // "&C-Confirmar"
    void BitBtn2Click();   // "&R-Retornar"

private:
    std::unique_ptr<Ui::TFormSetupRede> ui;
};
