#pragma once
// Clients and suppliers: one register screen, told apart by its setup. The working set holds
// either the whole table or, after a lookup, the chosen row; the boxes are the edit buffer of
// its current row, posted into the set when the row changes or the command confirms.
#include <QDialog>
#include <QVector>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
namespace vx {
class MemTable;
}

struct PartyField {
    enum Input { Upper, Lower, AsTyped, Whole };
    QString box;               // object name in the layout
    QString column;
    Input input = Upper;
};

struct PartySetup {
    QString table;             // as written in the statements: "clientes", "fornecedor"
    QString generator;
    QString queryName;         // the shared query the working set is read through
    QString allSql;
    QString oneSql;            // the quoted code follows
    QString notRegistered;     // text of the "Cadastra?" question
    QString noun;              // "cliente", "fornecedor"
    QVector<PartyField> fields;                     // in Enter order; the first is the name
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
};

class PartyScreen : public QDialog {
    Q_OBJECT
public:
    PartyScreen(const PartySetup &setup, QWidget *parent);
    ~PartyScreen() override;

    QLineEdit *codeBox() const { return m_code; }
    QLineEdit *fieldBox(const QString &column) const;
    QLabel *operatorText() const { return m_operator; }
    QLabel *countText() const { return m_count; }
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

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load(const QString &sql);
    void showRow();        // boxes := current row (also cancels what was typed)
    void postBoxes();      // what was typed := current row
    void focusName();
    void showCount();
    QString currentCodeText(const QString &mask) const;
    bool makeCurrent(int code);

    PartySetup m_setup;
    vx::MemTable *m_set;
    QString m_lastSql;
    QLineEdit *m_code = nullptr;
    QVector<QLineEdit *> m_boxes;          // parallel to m_setup.fields
    QVector<bool> m_typed;                 // the user typed in the box since it showed the row
    QLabel *m_operator = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_procura = nullptr;
    QPushButton *m_confirm = nullptr;
    bool m_shown = false;
};
