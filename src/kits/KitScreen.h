#pragma once
// TFormKit, ".: Composição de Custo :.": the kit register. Kits are created by code, named and
// valued here; their components are edited in TFormKitItens, and the menu opens the viewer, the
// two prints and the help.
#include <QDialog>
#include <memory>

class QMenuBar;
namespace vx {
class BoundForm;
class MemTable;
} // namespace vx
namespace Ui {
class TFormKit;
}

class TFormKit : public QDialog {
    Q_OBJECT
public:
    explicit TFormKit(QWidget *parent = nullptr);   // FormCreate
    ~TFormKit() override;

    vx::MemTable &workingSet() const { return *m_set; }
    QMenuBar *menu() const { return m_menu; }

    void BitBtn1Click();                 // "Novo Kit"
    void BitBtn2Click();                 // "Confirma"
    void BitBtn3Click();                 // "Excluir"
    void BitBtn4Click();                 // "Incluir/Alterar" "Composição"
    void Edit1Exit();                    // the new kit's code

private:
    void buildMenu();
    void load();
    void showCurrentRowInGrid();
    // The prints live in a layer above the kits: they are opened by class name and told the kit.
    void openPrint(const QString &className, bool currentKit);

    std::unique_ptr<Ui::TFormKit> ui;
    vx::MemTable *m_set;
    vx::BoundForm *m_form;
    QMenuBar *m_menu;
};
