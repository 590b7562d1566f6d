// Correcting and deleting ledger lines one by one.
#include "data/LedgerFixture.h"

#include "movements/LedgerLinesScreen.h"
#include "platform/MaskEdit.h"
#include "base/MemTable.h"
#include "data/LedgerRules.h"
#include "support/ScreenDriver.h"

#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

using namespace partiestest;
using vxtest::child;

namespace {

// Fixture that opens the ledger-lines screen over two seeded lines of product 000012. Its helpers
// find boxes by object name, read the stored rows and press buttons by caption.
class LedgerLinesTest : public stocktest::LedgerTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that the database and its tables exist before the lines are
        // inserted.
        LedgerTest::SetUp();
        exec(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, saida, ccusto) "
                            "values (1, '000012', '12/01/2025', 'compra', 10, null, null)"));
        exec(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, saida, ccusto) "
                            "values (2, '000012', '12/05/2025', 'CONSUMO', 0, 2.5, 3)"));
    }
    void open()
    {
        // The period is given as dd/mm/yy strings. Only lines dated inside it are listed, so a
        // later test can move a line out by changing its date.
        screen = std::make_unique<TFormAltLan2>(
            ledger::PeriodOfLines(QStringLiteral("000012"), QStringLiteral("01/12/25"), QStringLiteral("31/12/25")));
        // The screen is shown and activated so that focusWidget checks see its boxes.
        vxtest::showAndActivate(screen.get());
    }
    QLineEdit *box(const char *name) { return child<QLineEdit>(screen, name); }
    QList<QVariantList> stored()
    {
        return rows(QStringLiteral("select id, data, historico, entrada, saida, ccusto from estfic order by id"));
    }
    // The caption must match exactly, including the & accelerator mark.
    void press(const char *caption) { buttonFor(screen.get(), QString::fromUtf8(caption))->click(); }
    std::unique_ptr<TFormAltLan2> screen;
};

TEST_F(LedgerLinesTest, ShowsTheLinesLockedAndConfirmRewritesTheShownValues)
{
    open();
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Altera Lancamento"));
    EXPECT_EQ(child<QLabel>(screen, "Panel1")->text(), QStringLiteral("Alterar Lancamentos"));
    EXPECT_EQ(screen->rows().count(), 2);
    // All six boxes stay disabled until "Alterar Lanc." is pressed.
    for (const char *name : {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5", "DBEdit6"})
        EXPECT_FALSE(box(name)->isEnabled()) << name;
    EXPECT_EQ(box("DBEdit1")->text(), QStringLiteral("000012"));
    EXPECT_EQ(box("DBEdit2")->text(), QStringLiteral("01/12/25"));
    EXPECT_EQ(box("DBEdit3")->text(), QStringLiteral("COMPRA"));
    // The grid shows its six columns in their order.
    auto *grid = child<QTableView>(screen, "DBGrid1");
    QStringList shown;
    // The loop walks the header by visual position and maps each to its logical column, so the
    // list holds the order the user sees, with hidden columns left out.
    for (int v = 0; v < grid->horizontalHeader()->count(); ++v) {
        const int c = grid->horizontalHeader()->logicalIndex(v);
        if (!grid->isColumnHidden(c))
            shown << screen->rows().columns()[c].name;
    }
    EXPECT_EQ(shown, (QStringList{u"CODIGO"_qs, u"DATA"_qs, u"CCUSTO"_qs, u"HISTORICO"_qs, u"ENTRADA"_qs, u"SAIDA"_qs}));

    // Without "Alterar": the row as shown, nulls as 0 and the history in capitals.
    press("&Confirma");
    // The nulls in exit and cost centre come back as 0.0 and 0, and 'compra' comes back as COMPRA.
    EXPECT_EQ(stored()[0], (QVariantList{1, QDate(2025, 12, 1), QStringLiteral("COMPRA"), 10.0, 0.0, 0}));
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(LedgerLinesTest, ACorrectionIsWrittenAndTheListReadAgain)
{
    open();
    child<QToolButton>(screen, "NavNext")->click();
    EXPECT_EQ(box("DBEdit3")->text(), QStringLiteral("CONSUMO"));
    // Editing starts with the focus in the first box.
    press("&Alterar Lanc.");
    EXPECT_TRUE(screen->editing());
    EXPECT_EQ(QApplication::focusWidget(), box("DBEdit1"));
    typeInto(box("DBEdit3"), QStringLiteral("quebra"));
    typeInto(box("DBEdit4"), QStringLiteral("1"));
    // "abc" is no number, so the exit is written as 0.0.
    typeInto(box("DBEdit5"), QStringLiteral("abc"));
    typeInto(box("DBEdit6"), QStringLiteral("12"));
    // Enter in the last box moves the focus to "&Confirma".
    vxtest::pressKey(box("DBEdit6"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), buttonFor(screen.get(), QStringLiteral("&Confirma")));
    press("&Confirma");
    // Both quantities at once are the correction's to make; a box with no number writes 0.
    EXPECT_EQ(stored()[1], (QVariantList{2, QDate(2025, 12, 5), QStringLiteral("QUEBRA"), 1.0, 0.0, 12}));
    // After the write the list is read again, so the box shows the stored capitals.
    EXPECT_FALSE(screen->editing());
    EXPECT_EQ(box("DBEdit3")->text(), QStringLiteral("QUEBRA"));

    // A date moved out of the period takes the line out of the list.
    press("&Alterar Lanc.");
    // "050126" typed into the date mask puts the line after the period's end. The database keeps
    // the row, as the check on stored()[1] shows, but the list drops it to 1.
    typeInto(box("DBEdit2"), QStringLiteral("050126"));
    press("&Confirma");
    EXPECT_EQ(screen->rows().count(), 1);
    EXPECT_EQ(stored()[1][1], QVariant(QDate(2026, 1, 5)));
}

TEST_F(LedgerLinesTest, DeletingAsksFirst)
{
    open();
    // The first confirmation is answered "N", so nothing is deleted and only the question is
    // recorded.
    messages.answers = {QStringLiteral("N")};
    press("&Excluir");
    EXPECT_EQ(stored().size(), 2);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Deseja Excluir Este Registro ?")});
    messages.clear();
    // This time the current line, id 1, is deleted, and only id 2 remains.
    press("&Excluir");
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0][0], QVariant(2));
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("Lancamento Excluido")}));
    EXPECT_EQ(screen->rows().count(), 1);
}

// A delete the database refuses is told in Portuguese, saying what was not done; the engine's
// words come only after "Mensagem do banco de dados".
TEST_F(LedgerLinesTest, ARefusedDeleteIsToldAndTheLineStays)
{
    // The exception and the before-delete trigger make the database refuse every delete from
    // estfic.
    exec(QStringLiteral("create exception e_recusa 'Lancamento bloqueado'"));
    exec(QStringLiteral("create trigger t_recusa for estfic before delete as begin exception e_recusa; end"));
    open();
    press("&Excluir");
    // The refusal reaches the user as a message and is not logged as an error.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    // Two calls are recorded: the confirmation question and the refusal notice.
    ASSERT_EQ(messages.calls.size(), 2u) << messages.texts().join(u'|').toStdString();
    const QString told = messages.calls[1].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("O lançamento não foi excluído.\n"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\nMensagem do banco de dados: "))) << told.toStdString();
    EXPECT_EQ(stored().size(), 2);
    EXPECT_FALSE(screen->editing());
}

// A correction may give a line both quantities; every balance counts both.
TEST_F(LedgerLinesTest, ALineWithBothQuantitiesCountsBothInTheBalance)
{
    // Before the correction the balance is 10 - 2.5 = 7.5.
    EXPECT_DOUBLE_EQ(ledger::AllTimeBalance(QStringLiteral("000012")), 7.5);
    open();
    press("&Alterar Lanc.");
    typeInto(box("DBEdit5"), QStringLiteral("4"));
    press("&Confirma");
    EXPECT_EQ(stored()[0], (QVariantList{1, QDate(2025, 12, 1), QStringLiteral("COMPRA"), 10.0, 4.0, 0}));
    // After the correction the balance is 10 - 4 - 2.5 = 3.5.
    EXPECT_DOUBLE_EQ(ledger::AllTimeBalance(QStringLiteral("000012")), 10.0 - 4.0 - 2.5);
}

TEST_F(LedgerLinesTest, EditsAreDroppedOnLeavingForTheGridAndAGoneLineIsTold)
{
    open();
    press("&Alterar Lanc.");
    typeInto(box("DBEdit3"), QStringLiteral("NAO GRAVAR"));
    // Moving the focus to the grid with the mouse reason ends editing and drops the typed history.
    child<QTableView>(screen, "DBGrid1")->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(screen->editing());
    EXPECT_EQ(box("DBEdit3")->text(), QStringLiteral("COMPRA"));

    // Deleted at another workstation meanwhile: nothing is written, and the user hears of it.
    exec(QStringLiteral("delete from estfic where id = 1"));
    press("&Confirma");
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("O lançamento foi excluído em outra estação; nada foi alterado.")});
    EXPECT_EQ(screen->rows().count(), 1);
    // A date box without a date writes nothing.
    press("&Alterar Lanc.");
    child<vx::MaskEdit>(screen, "DBEdit2")->clearDate();
    press("&Confirma");
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(stored()[0][1], QVariant(QDate(2025, 12, 5)));
}

} // namespace
