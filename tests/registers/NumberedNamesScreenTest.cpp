// Groups and cost centres: the twin registers of numbered names.
#include "registers/CostCentreScreen.h"
#include "registers/GroupScreen.h"
#include "support/ScreenDriver.h"

#include <QHeaderView>
#include <QTest>

using namespace partiestest;
using vxtest::pressKey;

namespace {

// One register under test: its table, name column, id generator, window title, grid caption of the
// name column, the width that column holds in characters, and a factory for its screen.
struct TwinCase {
    const char *name;
    const char *table;
    const char *nameColumn;
    const char *generator;
    const char *title;
    const char *gridTitle;
    // The width is used to predict truncation: 40 for tipos and 20 for genero.
    int width;
    std::function<std::unique_ptr<NumberedNamesScreen>()> make;
};

class NumberedNamesTest : public vxtest::DbTest, public ::testing::WithParamInterface<TwinCase> {
protected:
    QString table() const { return QString::fromLatin1(GetParam().table); }
    // Rows go straight into the table, with the id drawn from the generator. This lets tests add
    // entries behind an open screen, as another workstation would.
    void add(int code, const QString &name)
    {
        exec(QStringLiteral("insert into %1 (id, codigo, %2) values (GEN_ID(%3,1), ?, ?)")
                 .arg(table(), QString::fromLatin1(GetParam().nameColumn), QString::fromLatin1(GetParam().generator)),
             {code, name});
    }
    QList<QVariantList> entries()
    {
        // The rows are ordered by codigo and then id, so two rows sharing a code would both show,
        // in a fixed order.
        return rows(QStringLiteral("select codigo, %1 from %2 order by codigo, id")
                        .arg(QString::fromLatin1(GetParam().nameColumn), table()));
    }
    std::unique_ptr<NumberedNamesScreen> open()
    {
        auto s = GetParam().make();
        // The screen is shown and activated so that focus and key checks behave as in use.
        vxtest::showAndActivate(s.get());
        return s;
    }
    static QVariantList entry(int code, const QString &name) { return {code, name}; }
};

TEST_P(NumberedNamesTest, OpensOnTheFirstEntryWithItsCaptions)
{
    // Code 5 is added before code 2, yet the screen opens on 2. This shows the first entry is
    // chosen by code, not by insertion order.
    add(5, QStringLiteral("BEBIDAS"));
    add(2, QStringLiteral("LIMPEZA"));
    auto s = open();
    EXPECT_EQ(s->windowTitle(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(boxFor(s.get(), QStringLiteral("Codigo"))->text(), QStringLiteral("2"));
    EXPECT_EQ(boxFor(s.get(), QStringLiteral("SubIten"))->text(), QStringLiteral("LIMPEZA"));
    for (const char *b : {"Novo", "Excluir", "Retornar", "Confirme"})
        EXPECT_TRUE(buttonFor(s.get(), QString::fromLatin1(b)));
    // Only the visible grid columns are collected. Their headers must be CODIGO and the register's
    // own caption for the name.
    QStringList titles;
    for (int c = 0; c < s->workingSet().columnCount(); ++c)
        if (!vxtest::child<QTableView>(s, "DBGrid1")->isColumnHidden(c))
            titles << s->workingSet().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("CODIGO"), QString::fromUtf8(GetParam().gridTitle)}));
}

TEST_P(NumberedNamesTest, NovoProposesTheNextCodeOfTheWholeTable)
{
    {
        auto s = open();
        buttonFor(s.get(), QStringLiteral("Novo"))->click();
        EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("1")) << "empty table";
        EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit2")->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(s, "Edit1"));
    }
    add(3, QStringLiteral("A"));
    add(9, QStringLiteral("B"));
    auto s = open();
    buttonFor(s.get(), QStringLiteral("Novo"))->click();
    // Codes 3 and 9 give 10, one past the highest code. The count of rows plus one would be 3.
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("10"));
    // Another workstation adds 10 meanwhile: proposing it again would rename that entry.
    add(10, QStringLiteral("DE OUTRA ESTACAO"));
    buttonFor(s.get(), QStringLiteral("Novo"))->click();
    // The second click reads the table again, so the 10 added after the first click makes it
    // propose 11.
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("11"));
}

TEST_P(NumberedNamesTest, ConfirmCreatesOrRenamesCheckingTheTableNotTheScreen)
{
    add(1, QStringLiteral("BEBIDAS"));
    auto s = open();
    // Code 4 exists in the table but not in the screen's working set.
    add(4, QStringLiteral("DE OUTRA ESTACAO"));   // after the screen read its working set
    struct Step {
        const char *code, *name;
    };
    // The steps create 2, rename 1, and rename 4 instead of duplicating it. "X1" is not a whole
    // number, so it becomes code 0, and the empty code then renames that same 0. Names are stored
    // in upper case.
    const Step steps[] = {{"2", "mercearia"}, {"1", "bebidas e sucos"}, {"4", "frios"}, {"X1", "d'agua"}, {"", "vazio"}};
    for (const Step &st : steps) {
        // Enter moves from the code box to the name box and then to "Confirme", and Enter on
        // "Confirme" presses it.
        typeInto(vxtest::child<QLineEdit>(s, "Edit1"), QString::fromLatin1(st.code));
        pressKey(vxtest::child<QLineEdit>(s, "Edit1"), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(s, "Edit2"));
        typeInto(vxtest::child<QLineEdit>(s, "Edit2"), QString::fromLatin1(st.name));
        pressKey(vxtest::child<QLineEdit>(s, "Edit2"), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), buttonFor(s.get(), QStringLiteral("Confirme")));
        pressKey(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_EQ(entries(), (QList<QVariantList>{entry(0, QStringLiteral("VAZIO")), entry(1, QStringLiteral("BEBIDAS E SUCOS")),
                                              entry(2, QStringLiteral("MERCEARIA")), entry(4, QStringLiteral("FRIOS"))}));
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("0")) << "a code that is no whole number becomes 0";
    // The working set now holds codes 0, 1, 2 and 4, so it counts 4.
    EXPECT_EQ(s->workingSet().count(), 4);
    EXPECT_EQ(s->workingSet().integer(QStringLiteral("CODIGO")), 0) << "the confirmed entry stays current";
    // No confirm raises a notice or an error, not even for code 4, which the screen had not
    // loaded.
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_P(NumberedNamesTest, QuotesAndAccentsAreStoredAsTyped)
{
    auto s = open();
    typeInto(vxtest::child<QLineEdit>(s, "Edit1"), QStringLiteral("7"));
    typeInto(vxtest::child<QLineEdit>(s, "Edit2"), QStringLiteral("pão d'água"));
    buttonFor(s.get(), QStringLiteral("Confirme"))->click();
    // Upper-casing keeps the accents and the apostrophe: "pão d'água" is stored as "PÃO D'ÁGUA".
    EXPECT_EQ(entries(), QList<QVariantList>{entry(7, QStringLiteral("PÃO D'ÁGUA"))});
}

TEST_P(NumberedNamesTest, NamesLongerThanTheColumnAreCutNeverRefused)
{
    const QString longName = QStringLiteral("CENTRO DE CUSTO COM NOME MUITO MAIS LONGO QUE A COLUNA");
    // Through the rules, as another caller might.
    registers::ConfirmNumberedName({table(), QString::fromLatin1(GetParam().nameColumn),
                                    QString::fromLatin1(GetParam().generator), GetParam().width},
                                   QStringLiteral("3"), longName);
    registers::ConfirmNumberedName({table(), QString::fromLatin1(GetParam().nameColumn),
                                    QString::fromLatin1(GetParam().generator), GetParam().width},
                                   QStringLiteral("3"), longName + QStringLiteral(" RENOMEADO"));
    // Through the screen: the box takes no more than the column holds.
    auto s = open();
    typeInto(vxtest::child<QLineEdit>(s, "Edit1"), QStringLiteral("4"));
    // With width 20 only the first twenty letters are kept; with width 40 all 25 are.
    typeInto(vxtest::child<QLineEdit>(s, "Edit2"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));   // 25 characters
    buttonFor(s.get(), QStringLiteral("Confirme"))->click();
    // Code 3 ends up with the renamed text cut to the width. Neither too-long name is refused, as
    // the empty errors list confirms.
    EXPECT_EQ(entries(), (QList<QVariantList>{entry(3, (longName + QStringLiteral(" RENOMEADO")).left(GetParam().width)),
                                              entry(4, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY").left(GetParam().width))}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_P(NumberedNamesTest, GridRowsFillTheBoxesAndExcluirDeletesTheHighlightedOne)
{
    add(1, QStringLiteral("UM"));
    add(2, QStringLiteral("DOIS"));
    add(3, QStringLiteral("TRES"));
    auto s = open();
    // The cell of the second row, which is code 2 since the rows load in code order.
    const QRect second = vxtest::child<QTableView>(s, "DBGrid1")->visualRect(s->workingSet().index(1, s->workingSet().columnIndex(QStringLiteral("CODIGO"))));
    QTest::mouseClick(vxtest::child<QTableView>(s, "DBGrid1")->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("2"));
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit2")->text(), QStringLiteral("DOIS"));
    vxtest::child<QTableView>(s, "DBGrid1")->setFocus();
    QTest::keyClick(vxtest::child<QTableView>(s, "DBGrid1"), Qt::Key_Down);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit2")->text(), QStringLiteral("TRES"));

    // Tabbing into the grid is no key in the grid: what was typed stays.
    typeInto(vxtest::child<QLineEdit>(s, "Edit2"), QStringLiteral("RASCUNHO"));
    // Focus arrives by Tab and only the Tab release reaches the grid. The draft "RASCUNHO" must
    // survive that; only the later Up and Down reload the row into the boxes.
    vxtest::child<QTableView>(s, "DBGrid1")->setFocus(Qt::TabFocusReason);
    QTest::keyRelease(vxtest::child<QTableView>(s, "DBGrid1"), Qt::Key_Tab);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit2")->text(), QStringLiteral("RASCUNHO"));
    QTest::keyClick(vxtest::child<QTableView>(s, "DBGrid1"), Qt::Key_Up);
    QTest::keyClick(vxtest::child<QTableView>(s, "DBGrid1"), Qt::Key_Down);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit2")->text(), QStringLiteral("TRES"));

    // This queues the answer to the next confirmation prompt; "N" means nothing is deleted.
    messages.answers = {QStringLiteral("N")};
    buttonFor(s.get(), QStringLiteral("Excluir"))->click();
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Excluir"));
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("Deseja Excluir Este Registro ?"));
    EXPECT_EQ(messages.calls[0].mode, QStringLiteral("2"));
    EXPECT_EQ(entries().size(), 3);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit2")->text(), QStringLiteral("TRES"));
    // After a refused deletion the boxes keep TRES and focus returns to the code box.
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(s, "Edit1"));

    messages.answers = {QStringLiteral("S")};
    buttonFor(s.get(), QStringLiteral("Excluir"))->click();
    // After "S", TRES is deleted and the boxes show the first remaining entry, 1 UM.
    EXPECT_EQ(entries(), (QList<QVariantList>{entry(1, QStringLiteral("UM")), entry(2, QStringLiteral("DOIS"))}));
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("1"));
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit2")->text(), QStringLiteral("UM"));
}

TEST_P(NumberedNamesTest, RetornarCloses)
{
    auto s = open();
    buttonFor(s.get(), QStringLiteral("Retornar"))->click();
    EXPECT_FALSE(s->isVisible());
}

// Each case's name becomes the suffix of its test names, such as groups or cost_centres.
INSTANTIATE_TEST_SUITE_P(
    Parties, NumberedNamesTest,
    ::testing::Values(TwinCase{"groups", "tipos", "nome", "TIPO", ".: CATEGORIAS DOS PRODUTOS :.", "NOME", 40,
                               [] { return std::make_unique<TFormTipos>(); }},
                      TwinCase{"cost_centres", "genero", "genero", "GENERO", ".: Centro de Custo :.",
                               "Nomde do Centro de Custo", 20, [] { return std::make_unique<TFormCCustos>(); }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
