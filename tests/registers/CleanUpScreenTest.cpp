// The clean-up screen: five groups of tables, each emptied after its own question, each whole
// or not at all.
#include "registers/CleanUpScreen.h"

#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "support/ScreenDriver.h"
#include "support/ScreenShape.h"

#include <QPushButton>

using namespace partiestest;

namespace {

// Boxes for the five groups in the order their questions are asked: products, ledger, purchases,
// clients, suppliers.
const char *const kBoxes[] = {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6"};

// Fixture with two products, three ledger lines (two for 000001), one purchase with one item, one
// client and one supplier, so the counts start as 2, 3, 1, 1, 1, 1.
class CleanUpTest : public vxtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // 000001 has stored entry, exit and stock figures, while 000002 has only estgeral; this
        // lets the ledger test show which columns are cleared.
        exec(QStringLiteral("insert into produtos (id, codigo, nome, entrada, saida, estoque, estgeral) "
                            "values (GEN_ID(PRODUTO,1), '000001', 'ARROZ', 10, 4, 6, 6)"));
        exec(QStringLiteral("insert into produtos (id, codigo, nome, estgeral) values (GEN_ID(PRODUTO,1), '000002', 'FEIJAO', 3)"));
        for (const char *code : {"000001", "000001", "000002"})
            exec(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada) "
                                "values (GEN_ID(ESTFIC,1), ?, '12/01/2025', 'COMPRA', 3)"),
                 {QString::fromLatin1(code)});
        exec(QStringLiteral("insert into compras (id, codigo, forne) values (1, 1, 1)"));
        exec(QStringLiteral("insert into compped (id, codped, codigo, quant) values (1, 1, '000001', 2)"));
        exec(QStringLiteral("insert into clientes (id, codigo, nome) values (GEN_ID(CLIENTE,1), 1, 'JOAO')"));
        exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (GEN_ID(FORNE,1), 1, 'ATACADO')"));
    }

    // The table name is appended to the SQL text, so callers pass only fixed table names.
    int count(const char *table) { return scalar(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)).toInt(); }
    // Rows left in products, ledger, purchases, purchase items, clients, suppliers.
    QList<int> counts()
    {
        return {count("produtos"), count("estfic"), count("compras"), count("compped"), count("clientes"),
                count("fornecedor")};
    }

    std::unique_ptr<TFormLimpa> open()
    {
        auto s = std::make_unique<TFormLimpa>();
        vxtest::showAndActivate(s.get());
        return s;
    }
    // One character per box in box order; "NSNSN" puts S in Edit3 and Edit5, and a shorter string
    // leaves the remaining boxes empty.
    void choose(TFormLimpa &s, const QString &marks)
    {
        for (int i = 0; i < 5; ++i)
            typeInto(vxtest::child<QLineEdit>(&s, kBoxes[i]), marks.mid(i, 1));
    }
    // Keeps only mode "2" calls, the questions, as "title: text", so that the final notice with
    // mode "1" is left out.
    QStringList questions() const
    {
        QStringList out;
        for (const vx::MessageCall &c : messages.calls)
            if (c.mode == QLatin1String("2"))
                out << c.title + QStringLiteral(": ") + c.text;
        return out;
    }
};

// Expected question per group index, with the text and spacing exactly as the screen shows them.
const QString kQuestion[] = {
    QStringLiteral("Excluir: Tem Certeza que deseja Excluir cadastro de Produtos ?"),
    QStringLiteral("Excluir: Tem Certeza que deseja Excluir  Ficha de MovimentoProdutos ?"),
    QStringLiteral("Excluir: Tem Certeza que deseja Excluir Controle de Compras ?"),
    QStringLiteral("Excluir: Tem Certeza que deseja Excluir Cadastros de Clientes ?"),
    QStringLiteral("Excluir: Tem Certeza que deseja Excluir Cadastros de Fornecedores ?"),
};

TEST_F(CleanUpTest, ShapeOfTheScreen)
{
    auto s = open();
    EXPECT_EQ(s->windowTitle(), QStringLiteral(".: Inicializa os Arquivos"));
    EXPECT_EQ(usertest::captionOf(*s, "Panel1"), QStringLiteral("Inicializa Arquivos"));
    EXPECT_EQ(usertest::captionOf(*s, "Label1"), QStringLiteral("Marque  S para os arquivos que deseja zerar"));
    const char *captions[] = {"Arquivo de Produtos", "Ficha de Movimento do estoque", "Controle de Compras",
                              "Cadastro Clientes", "Cadastro fornecedores"};
    for (int i = 0; i < 5; ++i) {
        QLineEdit *box = boxFor(s.get(), QString::fromLatin1(captions[i]));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), QString::fromLatin1(kBoxes[i]));
        EXPECT_EQ(box->text(), QStringLiteral("N"));
    }
    EXPECT_EQ(usertest::captionOf(*s, "BitBtn3"), QStringLiteral("Confirmar"));
    EXPECT_EQ(usertest::captionOf(*s, "BitBtn4"), QStringLiteral("Retornar"));
    EXPECT_EQ(usertest::tabChain(*s, vxtest::child<QLineEdit>(s, "Edit2")),
              (QStringList{QStringLiteral("Edit2"), QStringLiteral("Edit3"), QStringLiteral("Edit4"), QStringLiteral("Edit5"),
                           QStringLiteral("Edit6"), QStringLiteral("BitBtn3"), QStringLiteral("BitBtn4")}));

    // Enter walks the fields and ends on "Confirmar" without pressing it.
    vxtest::child<QLineEdit>(s, "Edit2")->setFocus(Qt::MouseFocusReason);
    // Starting on Edit2, four Returns move through Edit3 to Edit6 and the fifth lands on
    // "Confirmar" without clicking it.
    for (int i = 0; i < 5; ++i)
        vxtest::pressKey(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QPushButton>(s, "BitBtn3"));
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_TRUE(s->isVisible());

    // "Retornar" closes and leaves no transaction open.
    buttonFor(s.get(), QStringLiteral("Retornar"))->click();
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(openTransactions(), 1);
    // Closing with "Retornar" changes no table.
    EXPECT_EQ(counts(), (QList<int>{2, 3, 1, 1, 1, 1}));
}

// Each value is typed into Edit4, then focus moves to Edit5; only "s" becomes "S", and anything
// else (empty, space, two letters, a digit) becomes "N" without a message.
TEST_F(CleanUpTest, LeavingAFieldKeepsOnlySOrN)
{
    const struct {
        const char *typed;
        const char *after;
    } cases[] = {{"x", "N"}, {"s", "S"}, {"n", "N"}, {"", "N"}, {" ", "N"}, {"SN", "N"}, {"1", "N"}};
    auto s = open();
    QLineEdit *box = vxtest::child<QLineEdit>(s, "Edit4");
    for (const auto &c : cases) {
        typeInto(box, QString::fromLatin1(c.typed));
        leaveTo(vxtest::child<QLineEdit>(s, "Edit5"));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.after)) << c.typed;
    }
    EXPECT_TRUE(messages.calls.empty());
}

// One scenario: the marks typed into the five boxes, the answers queued in order, the groups
// expected to be asked, and the row counts expected afterwards.
struct ChoiceCase {
    const char *marks;
    const char *answers;          // one per question asked
    QList<int> questions;         // groups asked, in order
    QList<int> left;              // products, ledger, purchases, items, clients, suppliers
};

// Lets gtest print a failing case as marks/answers.
void PrintTo(const ChoiceCase &c, std::ostream *os) { *os << c.marks << '/' << c.answers; }

class CleanUpChoiceTest : public CleanUpTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(CleanUpChoiceTest, ConfirmAsksEachChosenGroupInOrderAndEmptiesThoseAnsweredYes)
{
    const ChoiceCase &c = GetParam();
    auto s = open();
    choose(*s, QString::fromLatin1(c.marks));
    // Each character of answers is queued as one reply; a group marked "N" is never asked, so it
    // consumes none.
    for (const char a : std::string(c.answers))
        messages.answers.push_back(QString(QChar::fromLatin1(a)));
    buttonFor(s.get(), QStringLiteral("Confirmar"))->click();

    QStringList expected;
    for (int g : c.questions)
        expected << kQuestion[g];
    // The questions are joined into one string so that a failure shows the whole sequence asked.
    EXPECT_EQ(questions().join(u'|').toStdString(), expected.join(u'|').toStdString());
    EXPECT_EQ(counts(), c.left);
    ASSERT_FALSE(messages.calls.empty());
    // Whatever the answers, the run ends with the notice "Processo concluido " in mode "1" and the
    // screen closes.
    EXPECT_EQ(messages.calls.back().title, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.calls.back().text, QStringLiteral("Processo concluido "));
    EXPECT_EQ(messages.calls.back().mode, QStringLiteral("1"));
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// In "SSSSS"/"NNSNS" all five groups are asked and purchases and suppliers are emptied; purchases
// takes both compras and compped, and "SNNNN"/"S" shows the products group also empties the
// ledger. Test names become marks_answers, with "none" when no answer is queued.
INSTANTIATE_TEST_SUITE_P(Choices, CleanUpChoiceTest,
                         ::testing::Values(ChoiceCase{"NNNNN", "", {}, {2, 3, 1, 1, 1, 1}},
                                           ChoiceCase{"SNNNN", "N", {0}, {2, 3, 1, 1, 1, 1}},
                                           ChoiceCase{"SNNNN", "S", {0}, {0, 0, 1, 1, 1, 1}},
                                           // "N" at one question still asks the next.
                                           ChoiceCase{"SSSSS", "NNSNS", {0, 1, 2, 3, 4}, {2, 3, 0, 0, 1, 0}},
                                           ChoiceCase{"NSNSN", "SS", {1, 3}, {2, 0, 1, 1, 0, 1}},
                                           ChoiceCase{"NNNNS", "S", {4}, {2, 3, 1, 1, 1, 0}}),
                         [](const ::testing::TestParamInfo<ChoiceCase> &info) {
                             return std::string(info.param.marks) + '_' + (*info.param.answers ? info.param.answers : "none");
                         });

// Emptying the ledger empties estfic and sets estgeral to 0 on every product, while entrada, saida
// and estoque keep 10, 4 and 6, and the nulls stay null.
TEST_F(CleanUpTest, TheLedgerGroupClearsESTGERALButNotTheStoredStockFigures)
{
    auto s = open();
    choose(*s, QStringLiteral("NSNNN"));
    buttonFor(s.get(), QStringLiteral("Confirmar"))->click();
    EXPECT_EQ(count("estfic"), 0);
    EXPECT_EQ(rows(QStringLiteral("select codigo, estgeral, entrada, saida, estoque from produtos order by codigo")),
              (QList<QVariantList>{{QStringLiteral("000001"), 0.0, 10.0, 4.0, 6.0},
                                   {QStringLiteral("000002"), 0.0, QVariant(), QVariant(), QVariant()}}));
}

// The trigger raises an exception on any delete from estfic; the products group also deletes
// ledger lines, so it fails, its product deletes are undone, and the clients group is never asked.
TEST_F(CleanUpTest, AGroupThatFailsHalfwayIsLeftAsItWasAndTheActionStops)
{
    // The ledger refuses to be emptied after the products are already gone.
    exec(QStringLiteral("create exception ledger_kept 'o livro de estoque esta bloqueado'"));
    exec(QStringLiteral("create trigger estfic_kept for estfic before delete as begin exception ledger_kept; end"));
    auto s = open();
    choose(*s, QStringLiteral("SNNSN"));
    buttonFor(s.get(), QStringLiteral("Confirmar"))->click();

    EXPECT_EQ(counts(), (QList<int>{2, 3, 1, 1, 1, 1})) << "no product lost its ledger, the clients were not reached";
    EXPECT_EQ(questions().join(u'|').toStdString(), kQuestion[0].toStdString());
    ASSERT_FALSE(messages.calls.empty());
    const QString shown = messages.calls.back().text;
    // The message begins with the group's caption and carries the database's exception text.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("As exclusões de \"Arquivo de Produtos\" não foram gravadas."))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("o livro de estoque esta bloqueado"))) << shown.toStdString();
    EXPECT_FALSE(messages.contains(QStringLiteral("Processo concluido ")));
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(vxtest::child<QPushButton>(s, "BitBtn3")->isEnabled()) << "stays disabled until the screen closes";
}

} // namespace

namespace {

class CleanUpWhileAnotherWorkstationWritesTest : public CleanUpTest {
protected:
    // Reconnects through a server so that a second connection can hold row locks, and skips when
    // none is running; a 1-second lock timeout makes the blocked delete fail quickly, and teardown
    // restores 5.
    void SetUp() override
    {
        CleanUpTest::SetUp();
        if (!reconnectThroughServer())
            GTEST_SKIP() << "no Firebird server started (scripts/test starts one)";
        SetLockTimeoutSeconds(1);
    }
    void TearDown() override
    {
        SetLockTimeoutSeconds(5);
        CleanUpTest::TearDown();
    }
};

TEST_F(CleanUpWhileAnotherWorkstationWritesTest, ALedgerLineHeldElsewhereKeepsTheProductsAndTheirLedger)
{
    // A second connection updates the ledger lines of 000002 inside an open transaction, holding
    // those rows until it commits.
    auto other = workstation();
    auto holding = std::make_unique<fb::Transaction>(*other);
    {
        fb::Statement st(*other, holding.get());
        st.prepare(QStringLiteral("update estfic set historico = 'CORRIGIDO' where codigo = '000002'"));
        st.execute();
    }
    {
        // The products group waits on the held ledger rows and gives up after the timeout: nothing
        // is deleted, the message mentions another workstation, and the screen stays open. The
        // scope destroys this screen before the lock is released.
        auto s = open();
        choose(*s, QStringLiteral("SNNNN"));
        buttonFor(s.get(), QStringLiteral("Confirmar"))->click();
        EXPECT_EQ(counts(), (QList<int>{2, 3, 1, 1, 1, 1}));
        ASSERT_FALSE(messages.calls.empty());
        EXPECT_TRUE(messages.calls.back().text.contains(QStringLiteral("outra estação"))) << messages.calls.back().text.toStdString();
        EXPECT_TRUE(s->isVisible());
    }
    // Committing releases the rows, so a new screen running the same choice empties products and
    // ledger.
    holding->commit();

    // Once the other workstation is done, the same clean-up goes through.
    messages.clear();
    auto s = open();
    choose(*s, QStringLiteral("SNNNN"));
    buttonFor(s.get(), QStringLiteral("Confirmar"))->click();
    EXPECT_EQ(counts(), (QList<int>{0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Processo concluido "));
}

} // namespace
