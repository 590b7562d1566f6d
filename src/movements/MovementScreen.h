#pragma once
// TFormMovEst2, ".: Movimenta Estoque :.": one entry or exit of a product, or of a kit whose
// components move instead, posted on "Confirme".
#include <QDialog>
#include <memory>

namespace posting {
struct MovementFields;
}
namespace Ui {
class TFormMovEst2;
}

class TFormMovEst2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormMovEst2(QWidget *parent = nullptr);   // FormCreate
    ~TFormMovEst2() override;

    void Edit1Enter();                  // entering the product: the state with no kind chosen
    void Edit1Exit();                   // the product or kit, its name, cost, supplier and stock
    void Edit8Exit();                   // the lot's stock
    void MaskEdit2Exit();               // the kind: which boxes an entry or an exit needs
    void Edit6Enter();
    void Edit6Exit();                   // the supplier
    void ComboBox1Enter();
    void ComboBox1Exit();               // the chosen cost centre into its box
    void Edit7Exit();                   // the cost centre
    void Edit5Enter();
    void Edit5Exit();                   // the client
    void SpeedButton1Click();           // product lookup
    void SpeedButton2Click();           // supplier lookup
    void SpeedButton3Click();           // client lookup
    void BitBtn1Click();                // "Confirme": the posting
    void BitBtn2Click();                // "Retornar"
    void BitBtn3Click();                // "Nao Confirmar"
    void BitBtn4Click();                // "Entrada Varios Itens": the goods receipt
    void BitBtn5Click();                // "Saida Varios Itens": the goods issue

private:
    posting::MovementFields fields() const;
    void showSupplier(const QString &restore);
    void askClient();
    void productFieldFocus();
    void unknownProduct();

    std::unique_ptr<Ui::TFormMovEst2> ui;
    QString m_loadedSupplier;           // the product's own supplier, taken back when one typed is unknown
};
