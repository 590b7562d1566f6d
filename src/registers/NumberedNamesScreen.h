#pragma once
// NumberedNamesScreen: the groups (TFormTipos) and cost centres (TFormCCustos) register.
// The screen never edits its working set: every write is a statement, then the set is read again.
#include "data/RegisterRules.h"

#include <QDialog>
#include <memory>

namespace vx {
class MemTable;
}
namespace Ui {
class NumberedNamesScreen;
}

struct NumberedNamesSetup {
    QString windowTitle;
    QString banner;
    QString frameTitle;
    registers::NumberedNames table;
    QString nameCaption;        // grid title of the name column; the column's name when empty
    bool codeAsNumber = true;   // code box on create: the code formatted "0", else as text
    bool clearSetOnClose = true;
};

class NumberedNamesScreen : public QDialog {
    Q_OBJECT
public:
    NumberedNamesScreen(const NumberedNamesSetup &setup, QWidget *parent);
    ~NumberedNamesScreen() override;

    vx::MemTable &workingSet() const { return *m_set; }

    void done(int result) override;   // FormClose

    void BitBtn1Click();   // "Novo"
    void BitBtn2Click();   // "Excluir"
    void BitBtn3Click();   // "Retornar"
    void BitBtn4Click();   // "Confirme"
    void DBGrid1CellClick();

private:
    void load();
    void showCurrentRowInGrid();

    NumberedNamesSetup m_setup;
    std::unique_ptr<Ui::NumberedNamesScreen> ui;
    vx::MemTable *m_set;
};
