#pragma once
// TFormKitItens, "Composição Pratos/Drinks": the component products of one kit, fixed by its
// header code, with the composition cost (product cost times quantity, never stored).
#include <QDialog>
#include <memory>

namespace vx {
class MemTable;
}
namespace Ui {
class TFormKitItens;
}

class TFormKitItens : public QDialog {
    Q_OBJECT
public:
    explicit TFormKitItens(QWidget *parent = nullptr);   // FormCreate
    ~TFormKitItens() override;

    // The kit register hands over its current kit as the screen shows it.
    void setHeader(const QString &code, const QString &name, const QString &value);
    vx::MemTable &lines() const { return *m_lines; }

    void FormShow();
    void BitBtn1Click();       // "Novo Prod"
    void BitBtn2Click();       // "Excluir" (a line)
    void BitBtn3Click();       // "Confirma"
    void SpeedButton1Click();  // the product lookup
    void Edit1Enter();         // entering "Cod Produto"
    void Edit1Exit();          // leaving "Cod Produto"

private:
    void showInputs(bool visible);
    void clearInputs();
    void readLines();
    static void plainMessage(const QString &text);
    void backToCode();

    std::unique_ptr<Ui::TFormKitItens> ui;
    vx::MemTable *m_lines;
    QString m_kitFound;        // the header code when that kit exists
    bool m_backToCode = false;
};
