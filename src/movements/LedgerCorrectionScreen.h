#pragma once
// TFormAltLan, "Altera Lançamento": choose a product and a period whose ledger lines are then
// corrected one by one in TFormAltLan2.
#include <QDialog>
#include <memory>

namespace Ui {
class TFormAltLan;
}

class TFormAltLan : public QDialog {
    Q_OBJECT
public:
    explicit TFormAltLan(QWidget *parent = nullptr);   // FormCreate
    ~TFormAltLan() override;

    void Edit1Exit();                   // the product by its code
    void BitBtn1Click();                // "&Localizar": the product lookup
    void BitBtn2Click();                // "&Confirma": the lines of the period
    void BitBtn3Click();                // "&Sair"

private:
    void showProduct(const QString &code);

    std::unique_ptr<Ui::TFormAltLan> ui;
};
