// The initial-stock dialog: the one ledger line it posts however it closes, its date proposal
// and its refusals.
#include "ProductsSupport.h"

#include "core/Session.h"
#include "platform/MaskEdit.h"
#include "registers/InitialStockScreen.h"

using productstest::ProductsTest;
using vxtest::pressKey;
using vxtest::typeText;

namespace {

// Fixture for the initial-stock dialog. SetUp fills SelectedCode and InitialStockDate before any
// test builds a TFormEstIni, because the dialog takes its product code and its proposed date from
// them.
class InitialStockTest : public ProductsTest {
protected:
    void SetUp() override
    {
        ProductsTest::SetUp();
        // The spaces around the code test trimming: the callback and the posted line both expect
        // "000007".
        SelectedCode = QStringLiteral(" 000007 ");
        // The time part does not fit the date mask. The dialog proposes only "24/12/25", and a
        // close without "&Confirme" leaves this whole value unchanged.
        InitialStockDate = QStringLiteral("24/12/25 14:03:07");
    }
    // No filter is used, so a size check counts every ledger line posted in the test.
    QList<QVariantList> lines()
    {
        return rows(QStringLiteral("select codigo, data, historico, entrada, saida from estfic"));
    }
    // The field is cleared and the caret sent home before typing, so the digits fill the mask from
    // its first position. The mask supplies the slashes, so "050325" reads "05/03/25".
    static void setDate(TFormEstIni &d, const QString &text)
    {
        vxtest::child<vx::MaskEdit>(&d, "MaskEdit1")->setFocus();
        vxtest::child<vx::MaskEdit>(&d, "MaskEdit1")->selectAll();
        pressKey(vxtest::child<vx::MaskEdit>(&d, "MaskEdit1"), Qt::Key_Delete);
        vxtest::child<vx::MaskEdit>(&d, "MaskEdit1")->home(false);
        typeText(vxtest::child<vx::MaskEdit>(&d, "MaskEdit1"), text);
    }
};

TEST_F(InitialStockTest, ConfirmPostsOneEntryLine)
{
    QString positioned;
    // The constructor takes a callback that receives the posted code. The test records it to check
    // that the code reaches the caller already trimmed.
    TFormEstIni d([&](const QString &code) { positioned = code; });
    vxtest::showAndActivate(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Estoque Inicial"));
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(&d, "Edit1"));
    EXPECT_EQ(vxtest::child<QLineEdit>(&d, "Edit1")->text(), QStringLiteral("0"));
    EXPECT_EQ(vxtest::child<vx::MaskEdit>(&d, "MaskEdit1")->maskedText(), QStringLiteral("24/12/25"));
    vxtest::child<QLineEdit>(&d, "Edit1")->selectAll();
    typeText(vxtest::child<QLineEdit>(&d, "Edit1"), QStringLiteral("10.5"));
    // A decimal point typed in the quantity shows as a comma.
    EXPECT_EQ(vxtest::child<QLineEdit>(&d, "Edit1")->text(), QStringLiteral("10,5"));
    setDate(d, QStringLiteral("050325"));
    EXPECT_EQ(vxtest::child<vx::MaskEdit>(&d, "MaskEdit1")->maskedText(), QStringLiteral("05/03/25"));
    // Enter in the quantity moves to "&Confirme"; Enter there presses it.
    vxtest::child<QLineEdit>(&d, "Edit1")->setFocus();
    pressKey(vxtest::child<QLineEdit>(&d, "Edit1"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QPushButton>(&d, "BitBtn1"));
    pressKey(vxtest::child<QPushButton>(&d, "BitBtn1"), Qt::Key_Return);

    // After "&Confirme" the dialog is hidden and exactly one entry line is posted: date 5 March
    // 2025, entrada 10.5 and saida null. Only the masked date, with no time, is stored back in
    // InitialStockDate.
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(positioned, QStringLiteral("000007"));
    const auto l = lines();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0][0].toString(), QStringLiteral("000007"));
    EXPECT_EQ(l[0][1].toDate(), QDate(2025, 3, 5));
    EXPECT_EQ(l[0][2].toString(), QStringLiteral("Estoque Inicial"));
    EXPECT_DOUBLE_EQ(l[0][3].toDouble(), 10.5);
    EXPECT_TRUE(l[0][4].isNull());
    EXPECT_EQ(InitialStockDate, QStringLiteral("05/03/25"));
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(InitialStockTest, TheCloseBoxPostsTheProposedValues)
{
    // The dialog is built without a callback here.
    TFormEstIni d;
    vxtest::showAndActivate(&d);
    d.close();
    EXPECT_FALSE(d.isVisible());
    const auto l = lines();
    ASSERT_EQ(l.size(), 1);
    // With no input, the close box posts the proposal: 24 December 2025 and quantity 0.
    EXPECT_EQ(l[0][1].toDate(), QDate(2025, 12, 24));
    EXPECT_DOUBLE_EQ(l[0][3].toDouble(), 0.0);
    EXPECT_EQ(InitialStockDate, QStringLiteral("24/12/25 14:03:07"));   // only "&Confirme" changes it
}

TEST_F(InitialStockTest, TheConfirmedDateIsProposedNextTime)
{
    {
        // The inner scope destroys the first dialog before the second is built, so the proposed
        // date can only come through InitialStockDate. No show is needed for click() to confirm.
        TFormEstIni d;
        setDate(d, QStringLiteral("010225"));
        vxtest::child<QPushButton>(&d, "BitBtn1")->click();
    }
    SelectedCode = QStringLiteral("000008");
    TFormEstIni next;
    EXPECT_EQ(vxtest::child<vx::MaskEdit>(&next, "MaskEdit1")->maskedText(), QStringLiteral("01/02/25"));
}

TEST_F(InitialStockTest, AQuantityThatIsNoNumberPostsNothing)
{
    // The cases are a letter, an empty box, two commas and a trailing letter.
    for (const char *typed : {"x", "", "1,2,3", "10a"}) {
        // Messages are cleared on each pass, so the size check counts the notices of one attempt
        // only.
        messages.clear();
        TFormEstIni d;
        vxtest::child<QLineEdit>(&d, "Edit1")->setText(QString::fromLatin1(typed));
        vxtest::child<QPushButton>(&d, "BitBtn1")->click();
        EXPECT_FALSE(d.isVisible()) << typed;
        ASSERT_EQ(messages.calls.size(), 1u) << typed;
        EXPECT_EQ(messages.calls[0].title, QStringLiteral("Atenção"));
        EXPECT_EQ(messages.calls[0].text, QStringLiteral("Valor tem que ser  numerico"));
        EXPECT_EQ(messages.calls[0].mode, QStringLiteral("1"));
    }
    // None of the four attempts leaves a ledger line.
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(InitialStockTest, AnInvalidDateKeepsTheDialogOpenOnConfirm)
{
    TFormEstIni d;
    vxtest::showAndActivate(&d);
    // "310225" fills the mask as 31/02/25, a day February lacks.
    setDate(d, QStringLiteral("310225"));
    vxtest::child<QPushButton>(&d, "BitBtn1")->click();
    // A bad date on "&Confirme" reports to errors and keeps the dialog open with nothing posted.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(errors, QStringList{QStringLiteral("'31/02/25' não é uma data válida")});
    EXPECT_TRUE(lines().isEmpty());
    // Closed by its close box with the date still wrong: the notice, and still no line.
    d.close();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Valor tem que ser  numerico")});
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(InitialStockTest, ARefusalOfTheDatabaseIsNotCalledANumberProblem)
{
    exec(QStringLiteral("create exception e_recusa 'Ficha bloqueada'"));
    // The trigger raises before every insert into estfic, so the post always fails with the
    // exception text from the database.
    exec(QStringLiteral("create trigger t_recusa for estfic before insert as begin exception e_recusa; end"));
    TFormEstIni d;
    vxtest::child<QLineEdit>(&d, "Edit1")->setText(QStringLiteral("4"));
    vxtest::child<QPushButton>(&d, "BitBtn1")->click();
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.startsWith(QStringLiteral("O estoque inicial do produto 000007 não foi gravado.")));
    EXPECT_TRUE(messages.calls[0].text.contains(QStringLiteral("Ficha bloqueada")));
}

// The reason comes in Portuguese before the engine's own words.
TEST_F(InitialStockTest, ARefusalSaysWhyInPortuguese)
{
    // Each case gives the code to post, whether the trigger message should appear and the
    // Portuguese reason line. The second code is too long for the column, and the trigger ignores
    // it.
    const struct {
        const char *code;
        bool blocked;
        const char *reason;
    } cases[] = {
        {"000007", true, "O banco de dados recusou a gravação."},
        {"CODIGO-LONGO-DEMAIS", false, "Um dos campos tem mais caracteres do que o permitido."},
    };
    exec(QStringLiteral("create exception e_recusa_motivo 'Ficha bloqueada'"));
    exec(QStringLiteral("create trigger t_recusa_motivo for estfic before insert as "
                        "begin if (new.codigo = '000007') then exception e_recusa_motivo; end"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        messages.clear();
        SelectedCode = QString::fromLatin1(c.code);
        TFormEstIni d;
        vxtest::child<QLineEdit>(&d, "Edit1")->setText(QStringLiteral("4"));
        vxtest::child<QPushButton>(&d, "BitBtn1")->click();
        ASSERT_EQ(messages.calls.size(), 1u);
        // The notice is expected as three lines: the product line, the reason, and the database's
        // own message.
        const QStringList said = messages.calls[0].text.split(u'\n');
        ASSERT_EQ(said.size(), 3) << messages.calls[0].text.toStdString();
        EXPECT_EQ(said[0], QStringLiteral("O estoque inicial do produto %1 não foi gravado.").arg(QString::fromLatin1(c.code)));
        EXPECT_EQ(said[1], QString::fromUtf8(c.reason));
        EXPECT_TRUE(said[2].startsWith(QStringLiteral("Mensagem do banco de dados: "))) << said[2].toStdString();
        EXPECT_EQ(said[2].contains(QStringLiteral("Ficha bloqueada")), c.blocked);
    }
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(InitialStockTest, QuotesInTheCodeAreKept)
{
    // An apostrophe in the code must be stored as typed. The check binds it as a parameter.
    SelectedCode = QStringLiteral("D'AGUA");
    TFormEstIni d;
    vxtest::child<QLineEdit>(&d, "Edit1")->setText(QStringLiteral("2"));
    vxtest::child<QPushButton>(&d, "BitBtn1")->click();
    EXPECT_EQ(scalar(QStringLiteral("select entrada from estfic where codigo = ?"), {QStringLiteral("D'AGUA")}).toDouble(), 2.0);
}

} // namespace
