// The composition editor: adding components by code or through the product lookup, the code
// checks, deleting a line and the composition cost.
#include "KitsSupport.h"

#include "core/Session.h"
#include "kits/KitItemsScreen.h"
#include "base/MemTable.h"

#include <QTableView>

using namespace partiestest;
using vxtest::pressKey;

namespace {

// Helpers that drive a TFormKitItens as a user would, on top of the kits, products and lines each
// test writes with addKit, addProduct and addLine.
class KitItemsTest : public kitstest::KitsTest {
protected:
    // The header comes as text, with the sale value in comma-decimal form such as "20,00". The
    // caller owns the returned screen, and it is destroyed at the end of the test.
    std::unique_ptr<TFormKitItens> open(const QString &code, const QString &name = QStringLiteral("ALMOCO"),
                                        const QString &value = QStringLiteral("20,00"))
    {
        auto s = std::make_unique<TFormKitItens>();
        s->setHeader(code, name, value);
        // The screen must be shown and active here because the tests compare
        // QApplication::focusWidget and isVisible, which only mean something for an active window.
        vxtest::showAndActivate(s.get());
        return s;
    }
    // The text is trimmed so that a padded display still compares equal to values such as "4,00".
    QString cost(TFormKitItens &s) { return boxFor(&s, QStringLiteral("Custo"))->text().trimmed(); }
    QString shown(TFormKitItens &s, int row, const QString &column)
    {
        // Reads the grid's display text rather than the stored value, so a stored 0.5 quantity
        // comes back as "1". That is how the first test separates what the grid rounds from what
        // is costed.
        return s.lines().data(s.lines().index(row, s.lines().columnIndex(column)), Qt::DisplayRole).toString();
    }
    // "Novo Prod", the code and Enter, the quantity and Enter, then Enter on "Confirma".
    void addByKeyboard(TFormKitItens &s, const QString &code, const QString &quantity)
    {
        buttonFor(&s, QStringLiteral("Novo Prod"))->click();
        QLineEdit *codeBox = boxFor(&s, QStringLiteral("Cod Produto"));
        // Each focus check confirms that Enter has moved on to the next box. If the focus chain
        // breaks, the typed keys land in the wrong widget and every later check fails with it.
        EXPECT_EQ(QApplication::focusWidget(), codeBox);
        vxtest::typeText(codeBox, code);
        pressKey(codeBox, Qt::Key_Return);
        QLineEdit *quantityBox = boxFor(&s, QStringLiteral("Quantidade"));
        EXPECT_EQ(QApplication::focusWidget(), quantityBox);
        vxtest::typeText(quantityBox, quantity);
        pressKey(quantityBox, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), buttonFor(&s, QStringLiteral("Confirma")));
        pressKey(QApplication::focusWidget(), Qt::Key_Return);
    }
};

// Worked case: the product costs 8 and the quantity is 0,5. The grid shows quantity 1 and unit
// value 8,00, but the cost is 0,5 × 8 = 4,00.
TEST_F(KitItemsTest, AHalfIsStoredAndCostedAsAHalfThoughTheGridRoundsIt)
{
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO"), 20);
    // Because the name is longer than 19 characters, the stored row shows that the name is cut to
    // its first 19.
    const QString longName = QStringLiteral("FILE DE PEITO DE FRANGO 1");   // 25 characters
    addProduct(QStringLiteral("000012"), longName, 8);
    auto s = open(QStringLiteral("ALM001"));
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Composição Pratos/Drinks"));
    EXPECT_FALSE(boxFor(s.get(), QStringLiteral("Cod Produto"))->isVisible());
    EXPECT_EQ(cost(*s), QStringLiteral("0,00"));

    // Typing "12" stores codprod "000012", so a short numeric code is padded with zeros to six
    // digits.
    addByKeyboard(*s, QStringLiteral("12"), QStringLiteral("0,5"));
    EXPECT_EQ(rows(QStringLiteral("select codigo, codprod, nome, quant from kitprod")),
              (QList<QVariantList>{{QStringLiteral("ALM001"), QStringLiteral("000012"), longName.left(19), 0.5}}));
    ASSERT_EQ(s->lines().count(), 1);
    EXPECT_EQ(shown(*s, 0, QStringLiteral("QUANT")), QStringLiteral("1"));
    EXPECT_EQ(shown(*s, 0, QStringLiteral("VALOR")), QStringLiteral("8,00"));
    // The cost comes from the stored 0.5 and not from the rounded quantity shown in the grid,
    // which would give 8,00.
    EXPECT_EQ(cost(*s), QStringLiteral("4,00"));
    // After confirming, the entry boxes hide and the product name clears, ready for the next "Novo
    // Prod".
    EXPECT_FALSE(boxFor(s.get(), QStringLiteral("Cod Produto"))->isVisible());
    EXPECT_TRUE(boxFor(s.get(), QStringLiteral("Nome do Produto"))->text().isEmpty());
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(KitItemsTest, TheCostFollowsEveryChangeAndAMissingProductCostsNothing)
{
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO"), 20);
    addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 2);
    addProduct(QStringLiteral("000002"), QStringLiteral("FEIJAO"), 1.5);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 3);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000002"), QStringLiteral("FEIJAO"), 2);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000099"), QStringLiteral("EXTINTO"), 4);
    // This ALM002 line must stay out of ALM001's list and cost.
    addLine(QStringLiteral("ALM002"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 5);
    auto s = open(QStringLiteral("ALM001"));
    ASSERT_EQ(s->lines().count(), 3);
    // 3 × 2 + 2 × 1,5 + 4 × 0 = 9,00. The line whose product does not exist counts zero.
    EXPECT_EQ(cost(*s), QStringLiteral("9,00"));
    EXPECT_EQ(shown(*s, 2, QStringLiteral("VALOR")), QStringLiteral("0,00"));

    // The same product again counts again.
    addByKeyboard(*s, QStringLiteral("1"), QStringLiteral("1"));
    // Adding ARROZ again gives 9 + 1 × 2 = 11,00. The existing line is not merged.
    EXPECT_EQ(cost(*s), QStringLiteral("11,00"));

    auto *grid = vxtest::child<QTableView>(s.get(), "DBGrid1");
    grid->setCurrentIndex(s->lines().index(0, 0));
    // Only this first confirmation is answered "N". The second click goes through, as the counts
    // that follow show.
    messages.answers = {QStringLiteral("N")};
    buttonFor(s.get(), QStringLiteral("Excluir"))->click();
    EXPECT_EQ(messages.calls.at(0).title, QStringLiteral("Excluir"));
    EXPECT_EQ(messages.calls.at(0).text, QStringLiteral("Deseja Excluir Este Registro ?"));
    EXPECT_TRUE(messages.calls.at(0).noByDefault) << "Enter alone does not delete";
    EXPECT_EQ(s->lines().count(), 4);

    grid->setCurrentIndex(s->lines().index(0, 0));
    buttonFor(s.get(), QStringLiteral("Excluir"))->click();
    EXPECT_EQ(s->lines().count(), 3);
    // 11 − 3 × 2 = 5,00, so row 0 was the ARROZ × 3 line.
    EXPECT_EQ(cost(*s), QStringLiteral("5,00"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitprod where codigo = 'ALM001'")).toInt(), 3);
    // The delete removes that single row. ALM001 keeps its other three lines, and the ALM002 line
    // with the same product is untouched.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitprod where codigo = 'ALM002'")).toInt(), 1);
}

TEST_F(KitItemsTest, CodeChecksKeepTheFocusInTheCodeBox)
{
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO"), 20);
    addProduct(QStringLiteral("000012"), QStringLiteral("FRANGO"), 8);
    addProduct(QStringLiteral("AB-1"), QStringLiteral("SALSA"), 1);
    struct Case {
        QString kit, typed, code, name, message;
    };
    // Each case runs in turn. A numeric code is padded to six digits, a non-numeric code is only
    // uppercased, an unknown product is reported after padding, and a kit that no longer exists is
    // reported before any lookup.
    const Case cases[] = {
        {u"ALM001"_qs, u"12"_qs, u"000012"_qs, u"FRANGO"_qs, {}},
        {u"ALM001"_qs, u"ab-1"_qs, u"AB-1"_qs, u"SALSA"_qs, {}},
        {u"ALM001"_qs, u"13"_qs, u"000013"_qs, {}, QString::fromUtf8("         Produto não localizado          ")},
        // A kit deleted meanwhile at another workstation.
        {u"ALM009"_qs, u"12"_qs, u"000012"_qs, {}, QString::fromUtf8("  Selecione uma composição..  ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Messages are cleared per case so that each expectation sees only that case's messages.
        messages.clear();
        auto s = open(c.kit);
        buttonFor(s.get(), QStringLiteral("Novo Prod"))->click();
        QLineEdit *codeBox = boxFor(s.get(), QStringLiteral("Cod Produto"));
        vxtest::typeText(codeBox, c.typed);
        // Leaving the code box for the quantity box is what runs the check.
        leaveTo(boxFor(s.get(), QStringLiteral("Quantidade")));
        EXPECT_EQ(codeBox->text(), c.code);
        EXPECT_EQ(boxFor(s.get(), QStringLiteral("Nome do Produto"))->text(), c.name);
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // On success no message appears and focus reaches Quantidade. A failed check shows exactly
        // one message and puts focus back in the code box.
        EXPECT_EQ(QApplication::focusWidget(),
                  c.message.isEmpty() ? boxFor(s.get(), QStringLiteral("Quantidade")) : codeBox);
    }
}

TEST_F(KitItemsTest, TheLookupFillsTheCodeAndAQuantityThatIsNoNumberCountsZero)
{
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO"), 20);
    addProduct(QStringLiteral("000012"), QStringLiteral("FRANGO"), 8);
    auto s = open(QStringLiteral("ALM001"));
    buttonFor(s.get(), QStringLiteral("Novo Prod"))->click();
    // The lookup's result travels through the SelectedCode global rather than through the dialog's
    // return value. The handler sets it and accepts.
    modals.on(QStringLiteral("TFormLcPro"), [](QDialog &) {
        SelectedCode = QStringLiteral("000012");
        return int(QDialog::Accepted);
    });
    buttonFor(s.get(), QStringLiteral("..."))->click();
    EXPECT_EQ(boxFor(s.get(), QStringLiteral("Cod Produto"))->text(), QStringLiteral("000012"));
    EXPECT_EQ(boxFor(s.get(), QStringLiteral("Nome do Produto"))->text(), QStringLiteral("FRANGO"));
    // "meia" is not a number, and it is stored as quantity 0.0.
    typeInto(boxFor(s.get(), QStringLiteral("Quantidade")), QStringLiteral("meia"));
    buttonFor(s.get(), QStringLiteral("Confirma"))->click();
    EXPECT_EQ(rows(QStringLiteral("select codprod, nome, quant from kitprod")),
              (QList<QVariantList>{{QStringLiteral("000012"), QStringLiteral("FRANGO"), 0.0}}));

    // A lookup closed on an empty list changes nothing.
    buttonFor(s.get(), QStringLiteral("Novo Prod"))->click();
    // The first handler is erased so that the one below answers the second lookup.
    modals.handlers.erase(QStringLiteral("TFormLcPro"));
    modals.on(QStringLiteral("TFormLcPro"), [](QDialog &) {
        // An accepted lookup with an empty SelectedCode leaves the code box empty.
        SelectedCode.clear();
        return int(QDialog::Accepted);
    });
    buttonFor(s.get(), QStringLiteral("..."))->click();
    EXPECT_TRUE(boxFor(s.get(), QStringLiteral("Cod Produto"))->text().isEmpty());
}

TEST_F(KitItemsTest, WithoutAKitNovoProdDoesNothing)
{
    // With an empty header, "Novo Prod" does not open the entry boxes, and Confirma writes
    // nothing.
    auto s = open(QString(), QString(), QString());
    buttonFor(s.get(), QStringLiteral("Novo Prod"))->click();
    EXPECT_FALSE(boxFor(s.get(), QStringLiteral("Cod Produto"))->isVisible());
    buttonFor(s.get(), QStringLiteral("Confirma"))->click();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitprod")).toInt(), 0);
}

TEST_F(KitItemsTest, ARefusedLineIsToldAndStaysInTheBoxes)
{
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO"), 20);
    addProduct(QStringLiteral("000012"), QStringLiteral("FRANGO"), 8);
    exec(QStringLiteral("create exception e_recusa 'Composição bloqueada'"));
    // The trigger makes every insert into kitprod fail, so the screen's refusal path can be
    // checked.
    exec(QStringLiteral("create trigger t_recusa for kitprod before insert as begin exception e_recusa; end"));
    auto s = open(QStringLiteral("ALM001"));
    addByKeyboard(*s, QStringLiteral("12"), QStringLiteral("2"));
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.startsWith(QString::fromUtf8("As alterações da composição não foram gravadas.")))
        << messages.calls[0].text.toStdString();
    // The typed code and quantity stay in the boxes, so Confirma can be pressed again once the
    // refusal is gone.
    EXPECT_EQ(boxFor(s.get(), QStringLiteral("Cod Produto"))->text(), QStringLiteral("000012"));
    EXPECT_EQ(boxFor(s.get(), QStringLiteral("Quantidade"))->text(), QStringLiteral("2"));

    exec(QStringLiteral("drop trigger t_recusa"));
    buttonFor(s.get(), QStringLiteral("Confirma"))->click();
    EXPECT_EQ(rows(QStringLiteral("select codprod, quant from kitprod")), (QList<QVariantList>{{QStringLiteral("000012"), 2.0}}));
    // The retried line is written once and costs 2 × 8 = 16,00.
    EXPECT_EQ(cost(*s), QStringLiteral("16,00"));
}

} // namespace
