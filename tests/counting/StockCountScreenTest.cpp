// "Contagem de Estoque" driven as a user with a scanner does: a count opened, codes typed with
// Enter, an unknown code, a line corrected, the review, and "Lançar diferenças" clicked.
#include "counting/StockCountScreen.h"
#include "core/DataScope.h"
#include "core/Session.h"
#include "data/LedgerRules.h"
#include "data/Schema.h"
#include "data/StockCountStore.h"
#include "platform/MaskEdit.h"
#include "platform/ScreenRegistry.h"
#include "support/ScreenDriver.h"
#include "support/TestSupport.h"

#include "data/builders/StockCountBuilders.h"
#include "platform/report/Render.h"

#include <QCheckBox>
#include <QFile>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

using vxtest::child;

// Each test starts from an upgraded schema, logged in as a non-master operator with rights 0.
// Product 000001 has average cost 10, a 12-unit barcode, an entry of 10 before the count date and
// a sale of 3 after it. Product 000002 has cost 4 and no movements.
class StockCountScreenTest : public vxtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        UpgradeSchema();
        CurrentUserName = QStringLiteral("CAIXA");
        CurrentUserMaster = QStringLiteral("N");
        // With rights 0, posting needs a master's authorisation, which the first two tests go
        // through.
        OperatorRights = 0;
        exec(QStringLiteral("insert into produtos (id, codigo, nome, classe, medio) values (GEN_ID(PRODUTO,1), '000001', 'ARROZ 5KG', '2', 10)"));
        exec(QStringLiteral("insert into produtos (id, codigo, nome, classe, medio) values (GEN_ID(PRODUTO,1), '000002', ?, '000002', 4)"),
             {QStringLiteral("FEIJÃO CARIOCA")});
        // Factor 12: one reading of this barcode counts twelve units of 000001.
        exec(QStringLiteral("insert into produto_codbarras (codbarras, produto, fator) values ('17891234567895', '000001', 12)"));
        exec(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada) values (GEN_ID(ESTFIC,1), '000001', ?, 'X', 10)"),
             {QDate(2025, 12, 10)});
        exec(QStringLiteral("insert into estfic (id, codigo, data, historico, saida) values (GEN_ID(ESTFIC,1), '000001', ?, 'VENDA', 3)"),
             {QDate(2025, 12, 23)});
        // The master's authorisation lives in a sibling layer: a stand-in under its class name.
        vx::registerScreen(QStringLiteral("TFormAcessos"), [](QWidget *parent) { return std::make_unique<QDialog>(parent); });
    }
    // Types the code into the reading box and presses Enter, as a scanner sends it.
    static void scan(QLineEdit *box, const QString &code)
    {
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

TEST_F(StockCountScreenTest, AScannerCountsAndAMasterAuthorisesThePostingAtTheCountDate)
{
    TFormContagem screen;
    vxtest::showAndActivate(&screen);
    auto *date = child<vx::MaskEdit>(screen, "MaskEditData");
    // The count date falls between the entry and the sale, and that placement decides the balance
    // the review shows.
    date->setMaskedText(QStringLiteral("20/12/25"));
    QTest::mouseClick(child<QPushButton>(screen, "BtnNova"), Qt::LeftButton);
    // Opening a count makes it the current one, with a positive number.
    ASSERT_GT(screen.currentCount(), 0);
    const int number = screen.currentCount();

    auto *reading = child<QLineEdit>(screen, "EditLeitura");
    scan(reading, QStringLiteral("000001"));
    // The short reading "1" also lands on 000001, bringing its count to 2.
    scan(reading, QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>(screen, "LabelProduto")->text(), u"ARROZ 5KG");
    EXPECT_EQ(child<QLabel>(screen, "LabelContado")->text(), u"2");
    scan(reading, QStringLiteral("17891234567895"));
    // The barcode's factor adds 12: 2 + 12 = 14.
    EXPECT_EQ(child<QLabel>(screen, "LabelContado")->text(), u"14");
    // "3*2" is a quantity and a code: 3 units of product 000002, whose name replaces the label.
    scan(reading, QStringLiteral("3*2"));
    EXPECT_EQ(child<QLabel>(screen, "LabelProduto")->text(), u"FEIJÃO CARIOCA");
    EXPECT_EQ(child<QLabel>(screen, "LabelContado")->text(), u"3");

    // An unknown code: its own list, the reading box free for the next code, no window opened.
    scan(reading, QStringLiteral("999999"));
    EXPECT_EQ(child<QLabel>(screen, "LabelProduto")->text(), u"CÓDIGO NÃO ENCONTRADO");
    auto *unknown = child<QTableWidget>(screen, "GridDesconhecidos");
    // The unknown code goes to its own grid and not to the lines.
    ASSERT_EQ(unknown->rowCount(), 1);
    EXPECT_EQ(unknown->item(0, 0)->text(), u"999999");
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_TRUE(reading->text().isEmpty());

    // The box barcode was meant as one bottle of 6: the line is corrected.
    auto *lines = child<QTableWidget>(screen, "GridLinhas");
    // Four lines, one per accepted reading. Row 1 holds 000001 with 12 units.
    ASSERT_EQ(lines->rowCount(), 4);
    EXPECT_EQ(lines->item(1, 0)->text(), u"000001");
    EXPECT_EQ(lines->item(1, 2)->text(), u"12");
    lines->selectRow(1);
    QTest::keyClicks(child<QLineEdit>(screen, "EditCorrecao"), QStringLiteral("6"));
    // The correction replaces that line's 12 with 6, so 000001 totals 1 + 1 + 6 = 8.
    QTest::mouseClick(child<QPushButton>(screen, "BtnCorrigir"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(stockcount::CountedOf(number, QStringLiteral("000001")), 8);

    // Review: balance 10 at the count date (the sale is after it), 8 counted.
    QTest::mouseClick(child<QPushButton>(screen, "BtnRevisar"), Qt::LeftButton);
    auto *review = child<QTableView>(screen, "GridRevisao");
    ASSERT_EQ(review->model()->rowCount(), 2);
    // Column 3 is the balance at the count date, 10. Column 5 is the difference 8 − 10 = −2.
    // Column 7 is its value at average cost 10, −20,00.
    EXPECT_EQ(review->model()->index(0, 3).data().toString(), u"10,0");
    EXPECT_EQ(review->model()->index(0, 5).data().toString(), u"-2,0");
    EXPECT_EQ(review->model()->index(0, 7).data().toString(), u"-20,00");
    child<QCheckBox>(screen, "CheckDiferencas")->setChecked(true);
    // Showing only differing rows still keeps both, since 000002 also differs: 3 counted against a
    // balance of 0.
    EXPECT_EQ(review->model()->rowCount(), 2);

    // No right to the ledger correction: a master authorises; the question says what happens.
    bool authorised = false;
    // Accepting the authorisation dialog makes the user master while it runs. The check after the
    // click expects the operator's own "N" back.
    modals.on(QStringLiteral("QDialog"), [&](QDialog &) {
        authorised = true;
        CurrentUserMaster = QStringLiteral("S");
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(child<QPushButton>(screen, "BtnLancar"), Qt::LeftButton);
    EXPECT_TRUE(authorised);
    EXPECT_EQ(CurrentUserMaster, u"N") << "the operator's own flag comes back";
    ASSERT_GE(messages.calls.size(), 2u);
    // The first message is the confirmation question, which says that uncounted products keep
    // their balance.
    EXPECT_TRUE(messages.calls[0].text.contains(QStringLiteral("Produtos não contados: mantêm o saldo")));
    // The last message reports two postings, one per product.
    EXPECT_TRUE(messages.calls.back().text.startsWith(QStringLiteral("Contagem lançada: 2 lançamentos")));
    // 000001 is set to 8 at the count date and the later sale of 3 still applies, leaving 5.
    // 000002 goes from 0 to 3.
    EXPECT_DOUBLE_EQ(ledger::AllTimeBalance(QStringLiteral("000001")), 8 - 3);
    EXPECT_DOUBLE_EQ(ledger::AllTimeBalance(QStringLiteral("000002")), 3);
    EXPECT_TRUE(stockcount::ByNumber(number)->posted);
    // currentCount 0 means no open count is selected.
    EXPECT_EQ(screen.currentCount(), 0) << "a posted count leaves the list of open ones";
}

TEST_F(StockCountScreenTest, WithoutAMastersPasswordNothingIsPosted)
{
    // The count is opened and recorded through the store, so the screen picks it up as current
    // when shown.
    const int number = stockcount::Open(QDate(2025, 12, 20), QString());
    stockcount::Record(number, QStringLiteral("000001"));
    TFormContagem screen;
    vxtest::showAndActivate(&screen);
    ASSERT_EQ(screen.currentCount(), number);
    // The authorisation dialog is refused.
    modals.on(QStringLiteral("QDialog"), [](QDialog &) { return int(QDialog::Rejected); });
    QTest::mouseClick(child<QPushButton>(screen, "BtnLancar"), Qt::LeftButton);
    EXPECT_TRUE(messages.contains(QStringLiteral("Lançamento não autorizado: é preciso a senha de um usuário master.")));
    EXPECT_FALSE(stockcount::ByNumber(number)->posted);
    // No ledger row whose history starts with 'Contagem' was written.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic where historico starting with 'Contagem'")).toInt(), 0);

    // With the ledger correction's right nobody else is asked; answering "Não" posts nothing.
    OperatorRights = 2;
    // The confirmation question is answered from this queue. "N" declines it and "S" below accepts
    // it.
    messages.answers = {QStringLiteral("N")};
    QTest::mouseClick(child<QPushButton>(screen, "BtnLancar"), Qt::LeftButton);
    EXPECT_FALSE(stockcount::ByNumber(number)->posted);
    messages.answers = {QStringLiteral("S")};
    QTest::mouseClick(child<QPushButton>(screen, "BtnLancar"), Qt::LeftButton);
    EXPECT_TRUE(stockcount::ByNumber(number)->posted);
}

TEST_F(StockCountScreenTest, TheReviewPrintsEveryProductWithItsDifferenceAndTheTotalValue)
{
    const int number = stockcount::Open(QDate(2025, 12, 20), QString());
    // "8*000001" records 8 units of 000001 against its balance of 10 at the count date.
    stockcount::Record(number, QStringLiteral("8*000001"));
    TFormContagem screen;
    vxtest::showAndActivate(&screen);
    // A reading that matches no product.
    QTest::keyClicks(child<QLineEdit>(screen, "EditLeitura"), QStringLiteral("999"));
    QTest::keyClick(child<QLineEdit>(screen, "EditLeitura"), Qt::Key_Return);
    child<QTabWidget>(screen, "Abas")->setCurrentIndex(1);
    QTest::mouseClick(child<QPushButton>(screen, "BtnRevisar"), Qt::LeftButton);

    vx::MemTable rows;
    // Builds the report rows straight from the count's review, with uncounted products keeping
    // their balance.
    reports::FillCountReview(rows, stockcount::BuildReview(number, stockcount::Uncounted::Keep), {});
    TFormContagemQui form(rows, QStringLiteral("Contagem n. %1").arg(number), &screen);
    const vx::report::Document doc = form.report().layout();
    // The whole review fits on one page.
    ASSERT_EQ(doc.pages.size(), 1);
    const QStringList texts = doc.pages[0].texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Revisão da Contagem de Estoque")));
    EXPECT_TRUE(texts.contains(QStringLiteral("FEIJÃO CARIOCA")));
    EXPECT_TRUE(texts.contains(QStringLiteral("não contado")));
    EXPECT_TRUE(texts.contains(QStringLiteral("-20,00")));
    // The total is 000001's −20,00 alone, since the uncounted 000002 adds no difference.
    EXPECT_TRUE(texts.contains(QStringLiteral("VALOR TOTAL DAS DIFERENÇAS: -20,00")));
    // Both products are listed, and only 000001 has a difference.
    EXPECT_TRUE(texts.contains(QStringLiteral("2 produtos listados, 1 com diferença")));

    const QString pdf = m_root.filePath(QStringLiteral("contagem.pdf"));
    ASSERT_TRUE(vx::report::writePdf(doc, pdf));
    // A look at the screen and the page, when asked for.
    if (const QByteArray dir = qgetenv("VX_SCREENSHOT_DIR"); !dir.isEmpty()) {
        // Only when VX_SCREENSHOT_DIR is set are the PDF and images of both tabs saved there for a
        // person to look at.
        QFile::copy(pdf, QString::fromLocal8Bit(dir) + QStringLiteral("/contagem.pdf"));
        child<QTabWidget>(screen, "Abas")->setCurrentIndex(0);
        screen.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/contagem-leitura.png"));
        child<QTabWidget>(screen, "Abas")->setCurrentIndex(1);
        screen.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/contagem-revisao.png"));
    }
}

} // namespace
