#pragma once
// PartyScreen: the client register (TFormCliente) and the supplier register (TFormForne) are
// one screen, told apart by their setup. The working set holds either the whole table or,
// after a lookup, the chosen row; the boxes edit its current row and "&Confirma / Alterar"
// ("&Confirme") writes every pending row. Opened to insert a row another screen filled in
// (vx::openToInsert), it shows that row alone and the confirm command writes it and closes.
#include "platform/BoundForm.h"
#include "data/PartyStore.h"

#include <QDialog>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
namespace vx {
class MemTable;
}

struct PartySetup {
    parties::Kind kind = parties::Kind::Client;
    QString notRegistered;     // text of the "Cadastra?" question
    QString noun;              // "cliente", "fornecedor"
    QVector<vx::BoundField> fields;                 // in Enter order; the first is the name
    std::function<void(QDialog *)> setupUi;
    std::function<std::unique_ptr<QDialog>(QWidget *)> lookup;
    bool closeOnInvalidCode = false;  // letters or an empty code close the screen; else "0" stays
    bool codeEnterToProcura = false;  // Enter in the code box goes to "Procura"; else to the name
    bool lastFieldEnterConfirms = false;
    QString createCodeMask;           // code box on create: the first code formatted so; "0" when empty
    QString lookupCodeMask;           // code box after a lookup
    bool stripAccentsFromName = false;
    bool successMessage = false;
    bool countLine = false;
    bool keepsConsumer = false;       // code 1 is the walk-in consumer and is never deleted
    bool setsSelectedCodeOnClose = false;
    bool alterarCancels = false;
    bool novoCancels = false;         // "&Novo" drops what was typed; else it stays pending with its row
};

class PartyScreen : public QDialog {
    Q_OBJECT
public:
    PartyScreen(const PartySetup &setup, QWidget *parent);
    ~PartyScreen() override;

    vx::MemTable &workingSet() const { return *m_set; }

    void done(int result) override;       // FormClose

    void FormShow();
    void BitBtn1Click();   // "&Novo"
    void BitBtn2Click();   // "&Alterar"
    void BitBtn3Click();   // "&Localizar"
    void BitBtn4Click();   // "&Excluir"
    void BitBtn5Click();   // "&Retornar"
    void BitBtn7Click();   // "&Confirma / Alterar", "&Confirme"
    void Edit1Exit();      // leaving the code box
    void DBEdit1Exit();    // leaving the name

private:
    void load(std::optional<int> only = std::nullopt);
    void reload(std::optional<int> only = std::nullopt);   // keeps what the user changed and did not confirm
    void showCount();
    QString currentCodeText(const QString &mask) const;
    bool makeCurrent(int code);
    void startInsert(const QVariantMap &values);
    void confirmInsert();

    PartySetup m_setup;
    vx::MemTable *m_set;
    vx::BoundForm *m_form;
    std::optional<int> m_only;           // the one code the set holds after a lookup
    bool m_inserting = false;            // opened to insert one row filled in by another screen
    QLineEdit *m_code = nullptr;
    QLabel *m_operator = nullptr;
    QLabel *m_count = nullptr;
};
