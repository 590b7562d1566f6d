#pragma once
// TFormAltLan2, "Altera Lancamento": the ledger lines chosen in TFormAltLan, each corrected or
// deleted on its own; the list is read again from the database after every write.
#include "data/LedgerRules.h"

#include <QDialog>
#include <memory>

namespace vx {
class BoundForm;
class MemTable;
} // namespace vx
namespace Ui {
class TFormAltLan2;
}

class TFormAltLan2 : public QDialog {
    Q_OBJECT
public:
    // FormCreate: the lines of the product and period chosen in TFormAltLan.
    explicit TFormAltLan2(const ledger::LinePeriod &period, QWidget *parent = nullptr);
    ~TFormAltLan2() override;

    vx::MemTable &rows() const { return *m_rows; }
    bool editing() const { return m_editing; }

    void BitBtn4Click();                // "&Alterar Lanc.": the boxes unlocked
    void BitBtn1Click();                // "&Confirma": the boxes written to the current line
    void BitBtn2Click();                // "&Excluir": the current line deleted
    void BitBtn3Click();                // "&Retornar"
    void DBGrid1Enter();                // entering the grid or the navigator: locked, edit dropped

private:
    void reload();
    void lock(bool locked);

    std::unique_ptr<Ui::TFormAltLan2> ui;
    const ledger::LinePeriod m_period;
    vx::MemTable *m_rows;
    vx::BoundForm *m_form;
    bool m_editing = false;
};
