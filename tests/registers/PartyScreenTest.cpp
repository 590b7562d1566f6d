// Clients and suppliers: the twin registers, driven as a user does through captions and keys.
#include "core/Session.h"
#include "base/Locale.h"
#include "registers/ClientScreen.h"
#include "registers/PartyScreen.h"
#include "registers/RegistersSupport.h"
#include "registers/SupplierScreen.h"

#include <QTest>

using namespace partiestest;
using vxtest::pressKey;

namespace {

struct Typed {
    const char *caption;
    const char *column;
    const char *typed;     // UTF-8
    QVariant stored;
};

struct PartyCase {
    const char *name;
    const char *table;
    const char *lookupClass;
    const char *nameCaption;
    const char *notRegistered;
    bool client;
    std::function<std::unique_ptr<PartyScreen>()> make;
    std::vector<Typed> fields;           // every box of the screen, in Enter order
    const char *confirmCaption;
    const char *operatorCaption;
};

QString u8(const char *s) { return QString::fromUtf8(s); }

// Fixture run once per PartyCase, so each scenario is checked on both registers; `client()` picks
// the expectations where the two screens differ.
class PartyRegisterTest : public vxtest::DbTest, public ::testing::WithParamInterface<PartyCase> {
protected:
    // Every test starts on the demo rows; the tests rely on codes 1 to 5 existing and on code 77
    // not existing.
    bool demoData() const override { return true; }
    QString table() const { return QString::fromLatin1(GetParam().table); }
    bool client() const { return GetParam().client; }

    // Opens the register as the main window does; its lookup on show answers `lookupCode`.
    std::unique_ptr<PartyScreen> open(const QString &lookupCode)
    {
        // The handler is registered before the screen is built and shown, because showing the
        // screen opens the lookup, and the lookup needs its answer ready.
        modals.on(QString::fromLatin1(GetParam().lookupClass), chooseInLookup(lookupCode));
        auto s = GetParam().make();
        vxtest::showAndActivate(s.get());
        // Lets the events queued by showing the screen (the lookup and the row it selects) run
        // before the test asserts anything.
        settle();
        return s;
    }
    QLineEdit *nameBox(PartyScreen *s) { return boxFor(s, u8(GetParam().nameCaption)); }
    QAbstractButton *confirm(PartyScreen *s) { return buttonFor(s, u8(GetParam().confirmCaption)); }
    // Counts rows in the table itself, not in the screen's working set, so a test can tell a real
    // write from a value only on display; the table name goes into the text and the code is bound.
    int rowsWithCode(int code) { return scalar(QStringLiteral("select count(*) from %1 where codigo = ?").arg(table()), {code}).toInt(); }
    QString nameOf(int code) { return scalar(QStringLiteral("select nome from %1 where codigo = ?").arg(table()), {code}).toString(); }
    // Types a code and presses Enter, which leaves the code box.
    void enterCode(PartyScreen *s, const QString &code)
    {
        // Edit1 is the code box on both screens.
        typeInto(vxtest::child<QLineEdit>(s, "Edit1"), code);
        pressKey(vxtest::child<QLineEdit>(s, "Edit1"), Qt::Key_Return);
    }
    // Only the client's confirm shows this text; the supplier confirms without a message.
    QString successText() const { return QStringLiteral("Comando executado com sucesso"); }
};

// A lookup answering 3 must be the only modal opened and must narrow the working set to that one
// row.
TEST_P(PartyRegisterTest, OpensWithTheLookupAndShowsTheChosenRowAlone)
{
    auto s = open(QStringLiteral("3"));
    EXPECT_EQ(modals.opened, QStringList{QString::fromLatin1(GetParam().lookupClass)});
    EXPECT_EQ(s->workingSet().count(), 1);
    EXPECT_EQ(nameBox(s.get())->text(), nameOf(3));
    // The client shows the code padded to two digits (3 gives "03"); the supplier shows it as
    // stored.
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), client() ? QStringLiteral("03") : QStringLiteral("3"));
    for (const char *b : {"&Novo", "&Alterar", "&Excluir", "&Localizar", "&Retornar", "Procura"})
        EXPECT_TRUE(buttonFor(s.get(), QString::fromLatin1(b)));
    EXPECT_TRUE(confirm(s.get()));
}

// With no answer from the lookup, the screen keeps its full set (more than one row) and stays on
// row 1 without raising an error.
TEST_P(PartyRegisterTest, AnEmptyLookupKeepsWhatTheScreenShowed)
{
    auto s = open(QString());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_GT(s->workingSet().count(), 1);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), client() ? QStringLiteral("01") : QStringLiteral("1"));
    EXPECT_EQ(nameBox(s.get())->text(), nameOf(1));
}

TEST_P(PartyRegisterTest, ATypedCodeIsFoundInTheTableNotOnlyOnTheScreen)
{
    // After a lookup the working set holds one row; code 4 exists only in the table.
    struct Case {
        const char *lookup, *typed;
    };
    // Cases: no lookup, then 4; a lookup of 2, then 4; and "0004", which must match 4 as a number
    // and be shown back as "4".
    for (const Case &c : {Case{"", "4"}, Case{"2", "4"}, Case{"2", "0004"}}) {
        messages.clear();
        auto s = open(QString::fromLatin1(c.lookup));
        enterCode(s.get(), QString::fromLatin1(c.typed));
        // A code that exists in the table must be read, not offered for insertion.
        EXPECT_TRUE(messages.calls.empty()) << "no Cadastra? for a registered code; lookup " << c.lookup;
        EXPECT_EQ(rowsWithCode(4), 1);
        EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("4"));
        EXPECT_EQ(nameBox(s.get())->text(), nameOf(4));
        // Once the row is found, focus moves on to the name box.
        EXPECT_EQ(QApplication::focusWidget(), nameBox(s.get()));
        EXPECT_TRUE(s->isVisible());
    }
}

TEST_P(PartyRegisterTest, NovoProposesTheNextCodeAndRegistersItOnce)
{
    // The expected proposal is computed from the table before the screen opens: for example, a max
    // of 5 gives next = 6.
    const int next = scalar(QStringLiteral("select max(codigo) from %1").arg(table())).toInt() + 1;
    auto s = open(QStringLiteral("2"));
    buttonFor(s.get(), QStringLiteral("&Novo"))->click();
    // The proposal is padded to six digits, so next = 6 gives "000006".
    const QString proposed = vx::FormatFloat(QStringLiteral("000000"), next);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), proposed);
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(s, "Edit1"));

    // The first "Cadastra?" is refused: no row is written, the code box is emptied and focus stays
    // there for a new code.
    messages.answers = {QStringLiteral("N")};
    pressKey(vxtest::child<QLineEdit>(s, "Edit1"), Qt::Key_Return);
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Cadastra?"));
    EXPECT_EQ(messages.calls[0].text, u8(GetParam().notRegistered));
    EXPECT_EQ(messages.calls[0].mode, QStringLiteral("2"));
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(s, "Edit1"));
    EXPECT_EQ(rowsWithCode(next), 0);

    // Accepting inserts the row, moves the working set onto it, leaves the name blank and sends
    // focus to the name box.
    messages.answers = {QStringLiteral("S")};
    enterCode(s.get(), proposed);
    EXPECT_EQ(rowsWithCode(next), 1);
    EXPECT_EQ(s->workingSet().integer(QStringLiteral("CODIGO")), next);
    EXPECT_EQ(nameBox(s.get())->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), nameBox(s.get()));

    // Leaving the code box again with the same code finds it: no second row.
    enterCode(s.get(), QString::number(next));
    EXPECT_EQ(rowsWithCode(next), 1);
    // Only the two prompts already counted were shown; the second Enter found the row and raised
    // none.
    EXPECT_EQ(messages.calls.size(), 2u);
}

// Runs on an emptied table: the code box shows zero, padded as usual for the client, and Novo
// starts numbering at 1.
TEST_P(PartyRegisterTest, NovoOnAnEmptyTableProposesOne)
{
    exec(QStringLiteral("delete from %1").arg(table()));
    auto s = open(QString());
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), client() ? QStringLiteral("00") : QStringLiteral("0"));
    buttonFor(s.get(), QStringLiteral("&Novo"))->click();
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000001"));
}

// A confirm writes every box of the current row and stamps the operator name.
TEST_P(PartyRegisterTest, ConfirmWritesWhatWasTypedAndStampsTheOperator)
{
    // Set before opening; confirm must copy it into operador and into the DBText1 label.
    CurrentUserName = QStringLiteral("MARIA");
    auto s = open(QStringLiteral("3"));
    // Fills the boxes in the order of the fields table, the same order Enter walks.
    for (const Typed &f : GetParam().fields)
        typeInto(boxFor(s.get(), u8(f.caption)), u8(f.typed));
    confirm(s.get())->click();

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The client reports success under "Atenção"; the supplier confirms without a message.
    if (client()) {
        ASSERT_EQ(messages.calls.size(), 1u);
        EXPECT_EQ(messages.calls[0].title, u8("Atenção"));
        EXPECT_EQ(messages.calls[0].text, successText());
    } else {
        EXPECT_TRUE(messages.calls.empty());
    }
    for (const Typed &f : GetParam().fields) {
        // Compared as strings, so the integer 123 expected for Vendedor matches the stored "123".
        const QVariant v = scalar(QStringLiteral("select %1 from %2 where codigo = 3").arg(QString::fromLatin1(f.column), table()));
        EXPECT_EQ(v.toString(), f.stored.toString()) << f.caption;
    }
    EXPECT_EQ(scalar(QStringLiteral("select operador from %1 where codigo = 3").arg(table())).toString(), QStringLiteral("MARIA"));
    EXPECT_EQ(vxtest::child<QLabel>(s, "DBText1")->text(), QStringLiteral("MARIA"));
    // Confirm updates the existing row; it must not insert a second row with code 3.
    EXPECT_EQ(rowsWithCode(3), 1);
}

TEST_P(PartyRegisterTest, ARefusedWriteIsReportedAndKeepsWhatWasTyped)
{
    // A before-update trigger raising this database exception makes every update of the table fail
    // with "Cadastro bloqueado".
    exec(QStringLiteral("create exception e_recusa 'Cadastro bloqueado'"));
    exec(QStringLiteral("create trigger t_recusa for %1 before update as begin exception e_recusa; end").arg(table()));
    const QString before = nameOf(3);
    auto s = open(QStringLiteral("3"));
    typeInto(nameBox(s.get()), QStringLiteral("NOME NOVO"));
    confirm(s.get())->click();

    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_FALSE(messages.contains(successText()));
    const QString text = messages.calls[0].text;
    // The report starts with a fixed sentence naming the register and then carries the database's
    // own text.
    EXPECT_TRUE(text.startsWith(u8("As alterações do %1 não foram gravadas.").arg(client() ? u8("cliente") : u8("fornecedor"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cadastro bloqueado"))) << text.toStdString();
    // The row is unchanged, yet the box keeps what was typed, so the user can confirm again later.
    EXPECT_EQ(nameOf(3), before);
    EXPECT_EQ(nameBox(s.get())->text(), QStringLiteral("NOME NOVO"));

    // Once the database takes it, the same confirm stores what was kept.
    exec(QStringLiteral("drop trigger t_recusa"));
    messages.clear();
    confirm(s.get())->click();
    EXPECT_EQ(nameOf(3), QStringLiteral("NOME NOVO"));
    // After a successful retry, only the client shows the success message.
    EXPECT_EQ(messages.contains(successText()), client());
}

TEST_P(PartyRegisterTest, AWiderColumnOfAnOlderDatabaseIsNotCutByShowingIt)
{
    const QString longName = QStringLiteral("COMERCIO DE ALIMENTOS E BEBIDAS SANTA RITA DE CASSIA");   // 52
    // The column is widened and the session reconnected so the screen reads the new width; the
    // 52-character name then fits in the table.
    exec(QStringLiteral("alter table %1 alter column nome type varchar(60)").arg(table()));
    reconnect();
    exec(QStringLiteral("update %1 set nome = ? where codigo = 3").arg(table()), {longName});
    auto s = open(QStringLiteral("3"));
    // Only CEP is edited, so any change to nome could only come from displaying it.
    typeInto(boxFor(s.get(), QStringLiteral("CEP")), QStringLiteral("13000-000"));
    confirm(s.get())->click();
    EXPECT_EQ(nameOf(3), longName);
    EXPECT_EQ(scalar(QStringLiteral("select cep from %1 where codigo = 3").arg(table())).toString(), QStringLiteral("13000-000"));
}

// The row is deleted directly in the table after the screen has read it, as another workstation
// would do.
TEST_P(PartyRegisterTest, ARowDeletedAtAnotherWorkstationIsNotReportedAsSaved)
{
    auto s = open(QStringLiteral("3"));
    exec(QStringLiteral("delete from %1 where codigo = 3").arg(table()));
    typeInto(nameBox(s.get()), QStringLiteral("NOME NOVO"));
    confirm(s.get())->click();
    ASSERT_EQ(messages.calls.size(), 1u);
    // Confirm must report the row as deleted elsewhere and must not recreate it: the row count
    // stays at 0.
    EXPECT_TRUE(messages.calls[0].text.contains(u8("excluído por outra estação"))) << messages.calls[0].text.toStdString();
    EXPECT_EQ(rowsWithCode(3), 0);
}

TEST_P(PartyRegisterTest, ACodeThatIsNoWholeNumberIsRefusedWithAMessage)
{
    // "1,5" is not whole, and "99999999999" is above 2147483647, the largest 32-bit int.
    for (const char *typed : {"1,5", "99999999999"}) {
        messages.clear();
        auto s = open(QStringLiteral("2"));
        enterCode(s.get(), QString::fromLatin1(typed));
        ASSERT_EQ(messages.calls.size(), 1u) << typed;
        EXPECT_EQ(messages.calls[0].text, u8("Código inválido: digite um número inteiro.")) << typed;
        // The screen stays open with focus back in the code box, and nothing reaches the error
        // log.
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(s, "Edit1"));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

// Excluir asks first: "N" keeps row 4, "S" deletes only row 4 (row 5 is left).
TEST_P(PartyRegisterTest, ExcluirDeletesTheCurrentRowWhenConfirmed)
{
    auto s = open(QStringLiteral("4"));
    messages.answers = {QStringLiteral("N")};
    buttonFor(s.get(), QStringLiteral("&Excluir"))->click();
    EXPECT_EQ(rowsWithCode(4), 1);
    EXPECT_EQ(messages.calls.back().text, QStringLiteral("Deseja Excluir Este Registro ?"));

    messages.answers = {QStringLiteral("S")};
    buttonFor(s.get(), QStringLiteral("&Excluir"))->click();
    EXPECT_EQ(rowsWithCode(4), 0);
    EXPECT_EQ(rowsWithCode(5), 1);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("0")) << "the one-row set is empty now";
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(s, "Edit1"));
}

TEST_P(PartyRegisterTest, WhatWasTypedAndNotConfirmedSurvivesMovingAroundUntilConfirmed)
{
    // Saved before opening so the test can later show that nothing reached the table until
    // confirm.
    const QString stored = nameOf(3);
    auto s = open(QStringLiteral("3"));
    typeInto(nameBox(s.get()), QStringLiteral("NOME DO TRES"));
    enterCode(s.get(), QStringLiteral("4"));           // in the table, not in the one-row set: read again
    typeInto(boxFor(s.get(), QStringLiteral("CEP")), QStringLiteral("11111-111"));
    enterCode(s.get(), QStringLiteral("77"));          // "Cadastra?" yes: inserted, read again
    ASSERT_TRUE(messages.contains(u8(GetParam().notRegistered)));
    enterCode(s.get(), QStringLiteral("2"));
    buttonFor(s.get(), QStringLiteral("&Excluir"))->click();   // deleted, read again
    EXPECT_EQ(rowsWithCode(2), 0);
    // The edits to rows 3 and 4 are still pending after every reread, insert and delete.
    EXPECT_EQ(nameOf(3), stored) << "nothing written yet";
    // The single confirm writes both pending edits: the name of row 3 and the CEP of row 4.
    confirm(s.get())->click();
    EXPECT_EQ(nameOf(3), QStringLiteral("NOME DO TRES"));
    EXPECT_EQ(scalar(QStringLiteral("select cep from %1 where codigo = 4").arg(table())).toString(), QStringLiteral("11111-111"));
    EXPECT_EQ(rowsWithCode(77), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The two screens differ here: the client's Novo keeps the pending name and the supplier's drops
// it.
TEST_P(PartyRegisterTest, NovoKeepsWhatWasTypedInAClientAndDropsItInASupplier)
{
    const QString stored = nameOf(3);
    auto s = open(QStringLiteral("3"));
    typeInto(nameBox(s.get()), QStringLiteral("NOME DIGITADO"));
    buttonFor(s.get(), QStringLiteral("&Novo"))->click();
    // Novo raises no prompt on either screen.
    EXPECT_TRUE(messages.calls.empty());
    // The client's "&Novo" only empties the code box: the typed name stays with its row, pending.
    const QString kept = client() ? QStringLiteral("NOME DIGITADO") : stored;
    // Entering code 3 again reads the row back, showing whether the typed name survived.
    enterCode(s.get(), QStringLiteral("3"));
    EXPECT_EQ(nameBox(s.get())->text(), kept);
    EXPECT_EQ(nameOf(3), stored) << "nothing written before confirming";
    confirm(s.get())->click();
    // Confirm writes the typed name for the client; for the supplier it rewrites the stored name.
    EXPECT_EQ(nameOf(3), kept);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The fields tables must list the boxes in the order Enter moves through them.
TEST_P(PartyRegisterTest, EnterWalksTheFieldsInOrder)
{
    auto s = open(QStringLiteral("2"));
    QWidget *w = boxFor(s.get(), u8(GetParam().fields.front().caption));
    // Focus is placed directly, so the walk starts at the first field with nothing typed.
    w->setFocus(Qt::MouseFocusReason);
    for (size_t i = 1; i < GetParam().fields.size(); ++i) {
        // Each Enter must land on the next caption of the fields table.
        pressKey(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), boxFor(s.get(), u8(GetParam().fields[i].caption))) << GetParam().fields[i].caption;
    }
    pressKey(QApplication::focusWidget(), Qt::Key_Return);
    // The client's last box keeps the focus; the supplier's hands it to the confirm command.
    QWidget *after = client() ? static_cast<QWidget *>(boxFor(s.get(), u8(GetParam().fields.back().caption)))
                              : static_cast<QWidget *>(confirm(s.get()));
    EXPECT_EQ(QApplication::focusWidget(), after);
    // Walking the boxes triggers no prompt and no save message.
    EXPECT_TRUE(messages.calls.empty());
}

// The operator is written straight into the table, so the label must show the stored value.
TEST_P(PartyRegisterTest, TheLastEditorIsShownUnderItsCaption)
{
    exec(QStringLiteral("update %1 set operador = 'JOSE' where codigo = 2").arg(table()));
    auto s = open(QStringLiteral("2"));
    EXPECT_EQ(vxtest::child<QLabel>(s, "DBText1")->text(), QStringLiteral("JOSE"));
    bool captioned = false;
    // The caption is searched among all labels, because no object name for it is used here.
    for (QLabel *l : s->findChildren<QLabel *>())
        captioned |= l->text() == u8(GetParam().operatorCaption);
    EXPECT_TRUE(captioned);
}

// Client input is uppercased. The name also loses its accents and its apostrophe becomes a dot;
// Estado keeps two letters ("spx" gives "SP"); Vendedor keeps only digits ("12a3" gives 123);
// Email is lowercased; Referência is stored as typed.
const std::vector<Typed> kClientFields = {
    {"Cliente", "NOME", "JOÃO D'ÁVILA", QStringLiteral("JOAO D.AVILA")},
    {"Endereço", "ENDERECO", "rua d'água, 5", u8("RUA D'ÁGUA, 5")},
    {"Bairro", "CENDERECO", "centro", QStringLiteral("CENTRO")},
    {"Cidade", "CIDADE", "são paulo", u8("SÃO PAULO")},
    {"Estado", "ESTADO", "spx", QStringLiteral("SP")},
    {"CEP", "CEP", "13010-000", QStringLiteral("13010-000")},
    {"CPF/CNPJ", "CNPJ", "123.456.789-09", QStringLiteral("123.456.789-09")},
    {"RG/I Estadual", "ESTADUAL", "mg-12", QStringLiteral("MG-12")},
    {"Fone", "FAX", "(19) 3232-1100", QStringLiteral("(19) 3232-1100")},
    {"Vendedor", "VEDEDOR", "12a3", 123},
    {"Email", "EMAIL", "Joao@Mail.COM", QStringLiteral("joao@mail.com")},
    {"Referência", "REF", "Ref d'Água", u8("Ref d'Água")},
};

// Supplier input is uppercased with accents and apostrophes kept; Email and homepage are
// lowercased.
const std::vector<Typed> kSupplierFields = {
    {"Fornecedor", "NOME", "JOÃO D'ÁVILA", u8("JOÃO D'ÁVILA")},
    {"Endereço", "ENDERECO", "rua d'água, 5", u8("RUA D'ÁGUA, 5")},
    {"Cidade", "CIDADE", "são paulo", u8("SÃO PAULO")},
    {"Estado", "ESTADO", "sp", QStringLiteral("SP")},
    {"CEP", "CEP", "13010-000", QStringLiteral("13010-000")},
    {"CNPJ/CPF", "CNPJ", "12.345.678/0001-90", QStringLiteral("12.345.678/0001-90")},
    {"I Estadual/Identidade", "ESTADUAL", "isento", QStringLiteral("ISENTO")},
    {"Telefone", "FONE", "(11) 4521-3300", QStringLiteral("(11) 4521-3300")},
    {"Fax", "FAX", "(11) 4521-3301", QStringLiteral("(11) 4521-3301")},
    {"Email", "EMAIL", "Vendas@Forn.COM", QStringLiteral("vendas@forn.com")},
    {"homepage", "PAGINA", "WWW.Forn.com.BR", QStringLiteral("www.forn.com.br")},
    {"Contato", "CONTATO", "sr. zé", u8("SR. ZÉ")},
};

// Lets gtest print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const PartyCase &c, std::ostream *os) { *os << c.name; }

// The name generator makes each test name end in "clients" or "suppliers".
INSTANTIATE_TEST_SUITE_P(
    Parties, PartyRegisterTest,
    ::testing::Values(PartyCase{"clients", "clientes", "TFormBusca", "Cliente", "Cliente Nao Cadastrado", true,
                                [] { return std::make_unique<TFormCliente>(); }, kClientFields,
                                "&Confirma / Alterar", "Alterado por"},
                      PartyCase{"suppliers", "fornecedor", "TFormBuscaForne", "Fornecedor", "Fornecedor Nao Cadastrado",
                                false, [] { return std::make_unique<TFormForne>(); }, kSupplierFields, "&Confirme",
                                "Ultima Alteração feita por"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- client only

class ClientRegisterTest : public vxtest::DbTest {
protected:
    bool demoData() const override { return true; }
    // Registers the lookup answer before building the screen, as `PartyRegisterTest::open` does.
    std::unique_ptr<TFormCliente> open(const QString &lookupCode)
    {
        modals.on(QStringLiteral("TFormBusca"), chooseInLookup(lookupCode));
        auto s = std::make_unique<TFormCliente>();
        vxtest::showAndActivate(s.get());
        settle();
        return s;
    }
    // The demo data holds six clients.
    int clients() { return scalar(QStringLiteral("select count(*) from clientes")).toInt(); }
};

// On the client screen, letters or an empty code box close the screen without a message.
TEST_F(ClientRegisterTest, LettersOrNothingInTheCodeBoxCloseTheScreen)
{
    for (const char *typed : {"abc", ""}) {
        // Cleared on each pass so the check shows the screen itself set it to the last client
        // shown.
        SelectedCode.clear();
        auto s = open(QStringLiteral("5"));
        typeInto(vxtest::child<QLineEdit>(s, "Edit1"), QString::fromLatin1(typed));
        pressKey(vxtest::child<QLineEdit>(s, "Edit1"), Qt::Key_Return);
        EXPECT_FALSE(s->isVisible()) << typed;
        EXPECT_TRUE(messages.calls.empty());
        EXPECT_EQ(SelectedCode, QStringLiteral("5")) << "the last client shown";
    }
}

// "x" is overwritten with the code of the client on display.
TEST_F(ClientRegisterTest, RetornarLeavesTheClientShownInSelectedCode)
{
    auto s = open(QStringLiteral("4"));
    SelectedCode = QStringLiteral("x");
    buttonFor(s.get(), QStringLiteral("&Retornar"))->click();
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(SelectedCode, QStringLiteral("4"));
}

TEST_F(ClientRegisterTest, TheWalkInConsumerIsNeverDeleted)
{
    struct Case {
        const char *lookup, *codeBox;
    };
    // Whichever of the code box and the current row names client 1 protects it.
    for (const Case &c : {Case{"1", "1"}, Case{"1", "000001"}, Case{"1", ""}, Case{"1", "5"}, Case{"5", "1"}}) {
        messages.clear();
        auto s = open(QString::fromLatin1(c.lookup));
        vxtest::child<QLineEdit>(s, "Edit1")->setText(QString::fromLatin1(c.codeBox));
        // The handler is called directly; the refusal must be the only message, with no delete
        // prompt before it.
        s->BitBtn4Click();
        ASSERT_EQ(messages.calls.size(), 1u) << c.lookup << "/" << c.codeBox;
        EXPECT_EQ(messages.calls[0].title, u8("Atenção"));
        EXPECT_EQ(messages.calls[0].text, QStringLiteral("Venda consumidor nao pode ser excluido"));
        // All six demo clients remain after every case.
        EXPECT_EQ(clients(), 6);
    }
}

TEST_F(ClientRegisterTest, TheCountLineFollowsConfirm)
{
    auto s = open(QStringLiteral("2"));
    // On opening, the label shows the whole table; after confirm it shows 1, the one row the
    // lookup left.
    EXPECT_EQ(vxtest::child<QLabel>(s, "LabelQuant")->text(), QStringLiteral("Quant Clientes.: 6"));
    buttonFor(s.get(), QStringLiteral("&Confirma / Alterar"))->click();
    EXPECT_EQ(vxtest::child<QLabel>(s, "LabelQuant")->text(), QStringLiteral("Quant Clientes.: 1"));
}

// Typing uppercases at once; only leaving the box strips the accents and turns the apostrophe into
// a dot; Alterar puts focus back on the name.
TEST_F(ClientRegisterTest, AccentsLeaveTheNameWhenTheBoxIsLeft)
{
    auto s = open(QStringLiteral("2"));
    QLineEdit *name = boxFor(s.get(), QStringLiteral("Cliente"));
    typeInto(name, QStringLiteral("conceição d'ávila"));
    EXPECT_EQ(name->text(), u8("CONCEIÇÃO D'ÁVILA"));
    leaveTo(boxFor(s.get(), u8("Endereço")));
    EXPECT_EQ(name->text(), QStringLiteral("CONCEICAO D.AVILA"));
    buttonFor(s.get(), QStringLiteral("&Alterar"))->click();
    EXPECT_EQ(QApplication::focusWidget(), name);
}

TEST_F(ClientRegisterTest, AnAccentedNameAlreadyStoredIsCleanedWholeWhenItsBoxIsLeft)
{
    // The stored value has 48 characters, wider than the box, so the clean must work on the whole
    // value, not on a cut one.
    const QString stored = QStringLiteral("ASSOCIAÇÃO DOS COMERCIANTES DE SÃO JOSÉ D'ÁVILA");   // 48, wider than the box
    exec(QStringLiteral("alter table clientes alter column nome type varchar(60)"));
    reconnect();
    exec(QStringLiteral("update clientes set nome = ? where codigo = 2"), {stored});
    auto s = open(QStringLiteral("2"));
    // Focus only enters and leaves, with nothing typed, so the clean is done by leaving the box
    // alone.
    boxFor(s.get(), QStringLiteral("Cliente"))->setFocus(Qt::MouseFocusReason);
    leaveTo(boxFor(s.get(), u8("Endereço")));
    buttonFor(s.get(), QStringLiteral("&Confirma / Alterar"))->click();
    EXPECT_EQ(scalar(QStringLiteral("select nome from clientes where codigo = 2")).toString(),
              QStringLiteral("ASSOCIACAO DOS COMERCIANTES DE SAO JOSE D.AVILA"));
}

// ---------------------------------------------------------------- supplier only

class SupplierRegisterTest : public vxtest::DbTest {
protected:
    bool demoData() const override { return true; }
};

// Unlike the client, the supplier stays open on an empty or invalid code and shows "0". No prompt
// appears and no row 0 is inserted.
TEST_F(SupplierRegisterTest, AnEmptyOrInvalidCodeStaysAsZero)
{
    modals.on(QStringLiteral("TFormBuscaForne"), chooseInLookup(QStringLiteral("2")));
    TFormForne s;
    vxtest::showAndActivate(&s);
    settle();
    for (const char *typed : {"", "abc", "00", "0"}) {
        typeInto(vxtest::child<QLineEdit>(&s, "Edit1"), QString::fromLatin1(typed));
        pressKey(vxtest::child<QLineEdit>(&s, "Edit1"), Qt::Key_Return);
        EXPECT_EQ(vxtest::child<QLineEdit>(&s, "Edit1")->text(), QStringLiteral("0")) << typed;
        EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(&s, "Edit1")) << typed;
        EXPECT_TRUE(s.isVisible());
    }
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from fornecedor where codigo = 0")).toInt(), 0);
}

// Alterar drops the unconfirmed name and focuses it; Retornar closes without touching
// SelectedCode.
TEST_F(SupplierRegisterTest, AlterarDropsWhatWasNotConfirmedAndRetornarLeavesSelectedCode)
{
    modals.on(QStringLiteral("TFormBuscaForne"), chooseInLookup(QStringLiteral("2")));
    TFormForne s;
    vxtest::showAndActivate(&s);
    settle();
    QLineEdit *name = boxFor(&s, QStringLiteral("Fornecedor"));
    const QString stored = name->text();
    typeInto(name, QStringLiteral("RASCUNHO"));
    buttonFor(&s, QStringLiteral("&Alterar"))->click();
    EXPECT_EQ(name->text(), stored);
    EXPECT_EQ(QApplication::focusWidget(), name);
    SelectedCode = QStringLiteral("x");
    buttonFor(&s, QStringLiteral("&Retornar"))->click();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(SelectedCode, QStringLiteral("x"));
}

} // namespace
