// Choosing the product and period whose ledger lines are corrected.
#include "data/LedgerFixture.h"

#include "core/Session.h"
#include "movements/LedgerCorrectionScreen.h"
#include "movements/LedgerLinesScreen.h"
#include "platform/MaskEdit.h"
#include "base/MemTable.h"
#include "support/ScreenDriver.h"

using namespace partiestest;
using vxtest::child;

namespace {

// One product, 000012, and the screen shown and active for the whole test.
class LedgerCorrectionTest : public stocktest::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        addProduct(QStringLiteral("000012"), QStringLiteral("ARROZ TIPO 1"));
        screen = std::make_unique<TFormAltLan>();
        vxtest::showAndActivate(screen.get());
    }
    QLineEdit *box(const char *name) { return child<QLineEdit>(screen, name); }
    // Return after typing makes the box act on leaving: it looks up a code or takes a date.
    void type(const char *name, const QString &text)
    {
        typeInto(box(name), text);
        vxtest::pressKey(box(name), Qt::Key_Return);
    }
    // The lines the list screen shows when "&Confirma" opens it: codes and dates.
    QList<QVariantList> listed()
    {
        QList<QVariantList> out;
        modals.on(QStringLiteral("TFormAltLan2"), [&](QDialog &d) {
            vx::MemTable &rows = static_cast<TFormAltLan2 &>(d).rows();
            for (int r = 0; r < rows.count(); ++r)
                out << QVariantList{rows.value(r, QStringLiteral("CODIGO")), rows.value(r, QStringLiteral("DATA"))};
            return int(QDialog::Accepted);
        });
        buttonFor(screen.get(), QStringLiteral("&Confirma"))->click();
        return out;
    }
    std::unique_ptr<TFormAltLan> screen;
};

TEST_F(LedgerCorrectionTest, TheProductIsFoundByItsCodeOrTheLookup)
{
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Altera Lançamento"));
    EXPECT_EQ(child<QLabel>(screen, "Panel1")->text(), QStringLiteral("Altera Lancamento"));
    EXPECT_EQ(boxFor(screen.get(), QStringLiteral("Codigo Produto"))->toolTip(), QStringLiteral("Codigo do Produto"));
    EXPECT_EQ(box("MaskEdit1")->toolTip(), QStringLiteral("Periodo para filtro de data"));
    // An empty date box shows only the mask's slashes.
    EXPECT_EQ(child<vx::MaskEdit>(screen, "MaskEdit1")->maskedText(), QStringLiteral("  /  /  "));

    // "12" is padded to 000012 and fills in the product name.
    type("Edit1", QStringLiteral("12"));
    EXPECT_EQ(box("Edit1")->text(), QStringLiteral("000012"));
    EXPECT_EQ(box("Edit2")->text(), QStringLiteral("ARROZ TIPO 1"));
    // A code that matches nothing empties both the code and name boxes.
    type("Edit1", QStringLiteral("99"));
    EXPECT_EQ(box("Edit1")->text(), QString());
    EXPECT_EQ(box("Edit2")->text(), QString());

    // The lookup handler returns 000012 the first time and an empty code the second time.
    QStringList chosen = {QStringLiteral("000012"), QString()};
    modals.on(QStringLiteral("TFormLcPro"), [&](QDialog &) {
        SelectedCode = chosen.takeFirst();
        return int(QDialog::Accepted);
    });
    buttonFor(screen.get(), QStringLiteral("&Localizar"))->click();
    EXPECT_EQ(box("Edit2")->text(), QStringLiteral("ARROZ TIPO 1"));
    buttonFor(screen.get(), QStringLiteral("&Localizar"))->click();
    // An empty choice from the lookup gives this message and keeps the code already in the box.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Produto não localizado")});
    EXPECT_EQ(box("Edit1")->text(), QStringLiteral("000012"));
}

TEST_F(LedgerCorrectionTest, ThePeriodChoosesTheLinesInDateOrder)
{
    addLine(QStringLiteral("000012"), 1.0, QVariant(), QDate(2025, 12, 10));
    addLine(QStringLiteral("000012"), 2.0, QVariant(), QDate(2025, 12, 1));
    // Of these four lines only the first two match both the product and the period, and they are
    // listed oldest first although added in the other order.
    addLine(QStringLiteral("000012"), 3.0, QVariant(), QDate(2025, 11, 30));   // before the period
    addLine(QStringLiteral("000013"), 4.0, QVariant(), QDate(2025, 12, 5));    // another product
    type("Edit1", QStringLiteral("12"));
    // Dates are typed as day, month and year, two digits each.
    type("MaskEdit1", QStringLiteral("011225"));
    type("MaskEdit2", QStringLiteral("311225"));
    EXPECT_EQ(listed(), (QList<QVariantList>{{QStringLiteral("000012"), QDate(2025, 12, 1)},
                                           {QStringLiteral("000012"), QDate(2025, 12, 10)}}));
    // A first day after the last lists nothing.
    type("MaskEdit1", QStringLiteral("311225"));
    type("MaskEdit2", QStringLiteral("011225"));
    EXPECT_EQ(listed(), QList<QVariantList>{});
    // A period box without a date: the error, and no list.
    modals.opened.clear();
    // Clearing the second date makes Confirma raise one error and open no list.
    child<vx::MaskEdit>(screen, "MaskEdit2")->clearDate();
    buttonFor(screen.get(), QStringLiteral("&Confirma"))->click();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(modals.opened.isEmpty());
    // Sair closes the screen.
    buttonFor(screen.get(), QStringLiteral("&Sair"))->click();
    EXPECT_FALSE(screen->isVisible());
}

// A code that matches no product empties the code box; "&Confirma" then lists the lines whose
// code is empty, which is how such lines are reached to be corrected.
TEST_F(LedgerCorrectionTest, AnUnknownCodeListsTheLinesWithoutACode)
{
    addLine(QStringLiteral("000012"), 1.0, QVariant(), QDate(2025, 12, 3));
    // Two lines with empty codes, in the period, added out of date order.
    addLine(QStringLiteral(""), 2.0, QVariant(), QDate(2025, 12, 9));
    addLine(QStringLiteral(""), QVariant(), 1.0, QDate(2025, 12, 2));
    type("Edit1", QStringLiteral("99"));
    EXPECT_EQ(box("Edit1")->text(), QString());
    type("MaskEdit1", QStringLiteral("011225"));
    type("MaskEdit2", QStringLiteral("311225"));
    // Only the lines with empty codes are listed, oldest first. The 000012 line is left out.
    EXPECT_EQ(listed(), (QList<QVariantList>{{QStringLiteral(""), QDate(2025, 12, 2)}, {QStringLiteral(""), QDate(2025, 12, 9)}}));
}

} // namespace
