#pragma once
// TFormCFG, "Configuração do Sistema": the database-wide options, whether stock may go negative
// (EMPRESA.SCL1) and how many days a purchase order counts as on order.
#include <QDialog>
#include <memory>

namespace Ui {
class TFormCFG;
}

class TFormCFG : public QDialog {
    Q_OBJECT
public:
    explicit TFormCFG(QWidget *parent = nullptr);   // FormCreate
    ~TFormCFG() override;

    void BitBtn1Click();   // "Confirmar"

private:
    std::unique_ptr<Ui::TFormCFG> ui;
};
