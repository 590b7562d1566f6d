// The movement card: the opening balance from 1980 to the day before the start, the lines of the
// period with the running balance, the supplier and client filters, printing again, and the
// product code box.
#include "reports/PeriodReportFixture.h"

#include "reports/MovementCardReport.h"

#include "core/Session.h"
#include "platform/ScreenRegistry.h"

#include <QLineEdit>

using namespace vx::report;

namespace {

class MovementCard : public vxtest::PeriodReportTest {
protected:
    void SetUp() override
    {
        PeriodReportTest::SetUp();
        product(u"000010"_qs, u"PARAFUSO SEXTAVADO 1/4"_qs, 1, 7, 0.5, 0.9);
        const auto add = [this](QDate d, double in, double out, int supplier, int client, const char *history) {
            vxtest::LedgerLine l(u"000010"_qs, d, in, out);
            l.pedido = supplier;
            l.cliente = client;
            l.ccusto = client ? 3 : 0;
            l.historico = QString::fromLatin1(history);
            l.sdata = QStringLiteral("L2025-11");
            line(l);
        };
        add({1979, 12, 31}, 1000, 0, 7, 0, "ANTES DE 1980"); // never counts
        add({1985, 3, 1}, 100, 0, 7, 0, "ESTOQUE INICIAL");
        add({2025, 10, 31}, 0, 30, 0, 12, "VENDA"); // the day before the start
        add({2025, 11, 1}, 50, 0, 8, 0, "COMPRA");  // the start date: in the card
        add({2025, 11, 10}, 0, 20, 0, 12, "VENDA");
        add({2025, 11, 30}, 0, 5, 0, 13, "VENDA");
        add({2025, 12, 1}, 0, 99, 0, 12, "DEPOIS");
        line({u"000011"_qs, {2025, 11, 5}, 7, 0}); // another product
    }

    Document print(TFormFicMov2 &screen, const QString &supplier, const QString &client)
    {
        vxtest::child<QLineEdit>(screen, "Edit1")->setText(u"000010"_qs);
        vxtest::child<QLineEdit>(screen, "Edit3")->setText(supplier);
        vxtest::child<QLineEdit>(screen, "Edit4")->setText(client);
        setDates(screen, u"01/11/25"_qs, u"30/11/25"_qs);
        return press(screen);
    }
};

} // namespace

TEST_F(MovementCard, OpeningBalanceRunningBalanceAndFilters)
{
    TFormFicMov2 screen;
    EXPECT_EQ(screen.windowTitle(), u"Ficha de Movimento"_qs);
    Document doc = print(screen, QString(), QString());
    keepPdf(doc, u"ficha-de-movimento"_qs);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_TRUE(doc.pages[0].bandTexts(0).contains(u"PRODUTO  : PARAFUSO SEXTAVADO 1/4"_qs));
    // Opening 100 − 30 = 70.
    EXPECT_EQ(lines(doc, BandKind::Detail), lines({u"01/11/25 | COMPRA | L2025-11 | 0 | 0 | 50,0 | 0,0 | 120,0"_qs,
                                                   u"10/11/25 | VENDA | L2025-11 | 12 | 3 | 0,0 | 20,0 | 100,0"_qs,
                                                   u"30/11/25 | VENDA | L2025-11 | 13 | 3 | 0,0 | 5,0 | 95,0"_qs}));
    EXPECT_EQ(lines(doc, BandKind::Summary), "Total do Período | 50,0 | 25,0");
    EXPECT_TRUE(screen.isVisible()); // the screen stays open

    // Laid out again (a print from the preview), the card starts again from the opening balance.
    TFormFicQui again(screen.tabFicha(), u"70"_qs, nullptr);
    const Document first = again.report().layout();
    EXPECT_EQ(lines(first, BandKind::Detail), lines(doc, BandKind::Detail));
    EXPECT_EQ(lines(again.report().layout(), BandKind::Detail), lines(doc, BandKind::Detail));
    EXPECT_EQ(lines(again.report().layout(), BandKind::Summary), "Total do Período | 50,0 | 25,0");

    // Client 12: opening −30, then its one line of the period; supplier 8: its purchase only.
    doc = print(screen, QString(), u"12"_qs);
    EXPECT_EQ(lines(doc, BandKind::Detail), "10/11/25 | VENDA | L2025-11 | 12 | 3 | 0,0 | 20,0 | -50,0");
    doc = print(screen, u"8"_qs, QString());
    EXPECT_EQ(lines(doc, BandKind::Detail), "01/11/25 | COMPRA | L2025-11 | 0 | 0 | 50,0 | 0,0 | 50,0");
    // A filter that is no whole number becomes 0 and does not filter.
    doc = print(screen, u"ABC"_qs, u"1,5"_qs);
    EXPECT_EQ(doc.bandLines(BandKind::Detail).size(), 3);
    EXPECT_EQ(vxtest::child<QLineEdit>(screen, "Edit3")->text(), u"0"_qs);
    EXPECT_EQ(vxtest::child<QLineEdit>(screen, "Edit4")->text(), u"0"_qs);

    // A wrong date: the notice with the conversion message, focus back to the first date.
    messages.clear();
    vxtest::child<QLineEdit>(screen, "Edit1")->setText(u"000010"_qs);
    setDates(screen, u"01/11/25"_qs, u"31/11/25"_qs);
    EXPECT_TRUE(press(screen).pages.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{u"Erro em uma das datas'31/11/25' não é uma data válida"_qs});
}

TEST_F(MovementCard, CodeBoxFindsTheProductOrSaysSo)
{
    TFormFicMov2 screen;
    vxtest::showAndActivate(&screen);
    auto *code = vxtest::child<QLineEdit>(screen, "Edit1");
    auto *name = vxtest::child<QLineEdit>(screen, "Edit2");
    code->setFocus();
    vxtest::typeText(code, u"10"_qs);
    vxtest::child<QLineEdit>(screen, "Edit3")->setFocus();
    EXPECT_EQ(code->text(), u"000010"_qs); // a number becomes six digits
    EXPECT_EQ(name->text(), u"PARAFUSO SEXTAVADO 1/4"_qs);
    EXPECT_FALSE(vxtest::child<QPushButton>(screen, "BitBtn2")->toolTip().isEmpty());

    messages.clear();
    code->setFocus();
    code->selectAll();
    vxtest::typeText(code, u"XYZ"_qs);
    vxtest::child<QLineEdit>(screen, "Edit3")->setFocus();
    EXPECT_EQ(messages.texts(), QStringList{u"Produto não localizado"_qs});
    EXPECT_TRUE(code->hasFocus());
}

// "&Localizar" writes the chosen product into the boxes; whatever the lookup returned, the
// period is next.
TEST_F(MovementCard, LocalizarFillsTheChosenProductAndMovesToThePeriod)
{
    // The lookup lives in a sibling layer: a stand-in opened under its class name.
    int asked = 0;
    vx::registerScreen(u"TFormLcPro"_qs, [&asked](QWidget *parent) -> std::unique_ptr<QDialog> {
        ++asked;
        return std::make_unique<QDialog>(parent);
    });
    const struct {
        QString chosen, code, name;
    } cases[] = {
        {u"000010"_qs, u"000010"_qs, u"PARAFUSO SEXTAVADO 1/4"_qs},
        {QString(), u"000011"_qs, u"DIGITADO ANTES"_qs},       // nothing chosen
        {u"999999"_qs, u"000011"_qs, u"DIGITADO ANTES"_qs},    // a code no product has
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        messages.clear();
        TFormFicMov2 screen;
        vxtest::showAndActivate(&screen);
        vxtest::child<QLineEdit>(screen, "Edit3")->setFocus();
        vxtest::child<QLineEdit>(screen, "Edit1")->setText(u"000011"_qs);
        vxtest::child<QLineEdit>(screen, "Edit2")->setText(u"DIGITADO ANTES"_qs);
        asked = 0;
        modals.handlers.erase(u"QDialog"_qs);
        modals.on(u"QDialog"_qs, [&c](QDialog &) {
            SelectedCode = c.chosen;
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(vxtest::child<QPushButton>(screen, "BitBtn1"), Qt::LeftButton);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(vxtest::child<QLineEdit>(screen, "Edit1")->text(), c.code);
        EXPECT_EQ(vxtest::child<QLineEdit>(screen, "Edit2")->text(), c.name);
        EXPECT_EQ(QApplication::focusWidget(), vxtest::child<vx::MaskEdit>(screen, "MaskEdit1"));
        EXPECT_TRUE(messages.calls.empty());
        modals.opened.clear();
    }
    vx::clearScreens();
}

// The card reads a typed code as every other screen does: only a whole number gets six digits.
TEST_F(MovementCard, OnlyAWholeNumberBecomesAStoredCode)
{
    TFormFicMov2 screen;
    vxtest::showAndActivate(&screen);
    auto *code = vxtest::child<QLineEdit>(screen, "Edit1");
    const struct {
        QString typed, shown, message;
    } cases[] = {
        {u" 10 "_qs, u"000010"_qs, QString()},
        {u"10,0"_qs, u"10,0"_qs, u"Produto não localizado"_qs},
        {u"$A"_qs, u"$A"_qs, u"Produto não localizado"_qs},
    };
    for (const auto &c : cases) {
        messages.clear();
        code->setFocus();
        code->selectAll();
        vxtest::typeText(code, c.typed);
        vxtest::child<QLineEdit>(screen, "Edit3")->setFocus();
        EXPECT_EQ(code->text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.typed.toStdString();
    }
}
