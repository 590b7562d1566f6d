#pragma once
// TFormProd, ".:  Cadastro de Produto  :.": the product register.
// Every product is held in a working set; the boxes edit its current row and
// "&Confirme/Atualizar" writes the pending changes back. The code box finds a product by its code
// or creates it, and the stock shown is summed from the ledger. Opened to insert a product
// another screen filled in (vx::openToInsert), it shows that product alone, unsaved, and
// "&Confirme/Atualizar" writes it and closes.
#include <QDialog>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace vx {
class BoundForm;
class MemTable;
} // namespace vx
namespace Ui {
class TFormProd;
}

class TFormProd : public QDialog {
    Q_OBJECT
public:
    explicit TFormProd(QWidget *parent = nullptr);   // FormCreate
    ~TFormProd() override;

    vx::MemTable &workingSet() const { return *m_set; }
    QString createdFlag() const { return m_created; }

    // Makes the product with this code current (the initial-stock dialog does, before writing).
    void positionOn(const QString &code);

    void FormShow();
    void Edit1Enter();     // the code box receives the focus
    void Edit1Exit(Qt::FocusReason reason);   // the code box is left
    void BitBtn1Click();   // "Novo numeração" / "&Automatico"
    void BitBtn2Click();   // "&Novo"
    void BitBtn3Click();   // "Copiar/Clonar Reg"
    void BitBtn4Click();   // "&Loc p/Nome"
    void BitBtn5Click();   // "&Excluir"
    void BitBtn6Click();   // "&Retornar"
    void BitBtn7Click();   // "Cadastro/Altera &Foto"
    void BitBtn8Click();   // "&Confirme/Atualizar"
    void BarcodesClick();  // "Códigos de &Barras"


private:
    void loadLists();
    void loadRows();
    void reloadRows(const QVariant &keepId = QVariant());
    void syncGridToCurrent();
    void gridRowChosen(int row);
    void navigate(void (vx::MemTable::*move)());
    void showLists();
    int groupIndex(const QString &stored) const;
    void showCurrentProduct();
    void photoDisplay();
    void stockDisplay();
    void showStockFigure();
    void showMargin();
    void showAverageCost();
    void showCount();
    void openInitialStock(const QString &code);
    QString currentCode() const;
    void startInsert(const QVariantMap &values);
    void confirmInsert();

    std::unique_ptr<Ui::TFormProd> ui;
    vx::MemTable *m_set;
    vx::BoundForm *m_form;
    QString m_created = QStringLiteral("N");
    bool m_syncing = false;
    bool m_fillingLists = false;
    bool m_inserting = false;   // opened to insert one product filled in by another screen
};
