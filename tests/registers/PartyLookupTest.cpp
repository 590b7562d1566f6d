// Client and supplier lookups: opening list, searches on every change, keys, and the code they
// leave in SelectedCode however they close.
#include "core/Session.h"
#include "registers/ClientLookup.h"
#include "registers/SupplierLookup.h"
#include "support/ScreenDriver.h"

#include <QHeaderView>
#include <QRadioButton>
#include <QTest>

using namespace partiestest;
using vxtest::pressKey;

namespace {

// One lookup under test: its table, its id generator, the banner text of Panel1, and a factory for
// the dialog.
struct LookupCase {
    const char *name;
    const char *table;
    const char *generator;
    const char *banner;
    std::function<std::unique_ptr<PartyLookup>()> make;
};

class LookupTest : public vxtest::DbTest, public ::testing::WithParamInterface<LookupCase> {
protected:
    // Rows go straight into the table, with the id from the generator and the address optional.
    void add(int code, const QString &name, const QString &address = QString())
    {
        exec(QStringLiteral("insert into %1 (id, codigo, nome, endereco) values (GEN_ID(%2,1), ?, ?, ?)")
                 .arg(QString::fromLatin1(GetParam().table), QString::fromLatin1(GetParam().generator)),
             {code, name, address});
    }
    // Collects one column across every row the lookup currently holds, in row order.
    QStringList listed(PartyLookup &l, const QString &column)
    {
        QStringList out;
        for (int r = 0; r < l.rows().count(); ++r)
            out << l.rows().value(r, column).toString();
        return out;
    }
};

TEST_P(LookupTest, OpensOnTheFirstTwentyByNameWithItsColumns)
{
    // The names run from "NOME 99" down to "NOME 70". So the 20 smallest by name are not the first
    // 20 inserted.
    for (int i = 1; i <= 30; ++i)
        add(i, QStringLiteral("NOME %1").arg(100 - i));
    auto l = GetParam().make();
    EXPECT_EQ(l->windowTitle(), QStringLiteral("Busca"));
    EXPECT_TRUE(l->findChild<QLabel *>(QStringLiteral("Panel1"))->text() == QString::fromUtf8(GetParam().banner));
    ASSERT_EQ(l->rows().count(), 20);
    QStringList names = listed(*l, QStringLiteral("NOME"));
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    // "NOME 70" sorts first among the names, which shows the opening list is ordered by name
    // rather than by code.
    EXPECT_EQ(names.first(), QStringLiteral("NOME 70"));

    QStringList shown;
    for (int c = 0; c < l->rows().columnCount(); ++c)
        if (!vxtest::child<QTableView>(l, "DBGrid1")->isColumnHidden(c))
            shown << l->rows().columns()[c].name;
    // The visible columns must be exactly these four, in this order.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("ENDERECO"),
                                  QStringLiteral("CNPJ")}));
}

TEST_P(LookupTest, EveryChangeSearchesAtMostTwentyFiveWhateverTheCase)
{
    for (int i = 1; i <= 30; ++i)
        add(i, QStringLiteral("BARRACA %1").arg(i));
    add(31, QStringLiteral("PADARIA"));
    auto l = GetParam().make();
    vxtest::showAndActivate(l.get());
    vxtest::child<QLineEdit>(l, "Edit1")->setFocus();
    // The box shows its text in upper case, so typing "bar" searches for "BAR".
    vxtest::typeText(vxtest::child<QLineEdit>(l, "Edit1"), QStringLiteral("bar"));
    EXPECT_EQ(vxtest::child<QLineEdit>(l, "Edit1")->text(), QStringLiteral("BAR"));
    // All 30 BARRACA rows match, yet only 25 are listed.
    EXPECT_EQ(l->rows().count(), 25);
    for (const QString &n : listed(*l, QStringLiteral("NOME")))
        EXPECT_TRUE(n.contains(QStringLiteral("BAR"))) << n.toStdString();

    vxtest::typeText(vxtest::child<QLineEdit>(l, "Edit1"), QStringLiteral("RACA 7"));
    // Typing on makes "BARRACA 7". Among the 30, only that name contains it, since "BARRACA 17"
    // and "BARRACA 27" do not.
    EXPECT_EQ(listed(*l, QStringLiteral("NOME")), QStringList{QStringLiteral("BARRACA 7")});
}

TEST_P(LookupTest, QuotesInTheSearchFindTheNameAndBreakNothing)
{
    add(40, QStringLiteral("JOAO D'AVILA"));
    auto l = GetParam().make();
    vxtest::showAndActivate(l.get());
    vxtest::child<QLineEdit>(l, "Edit1")->setFocus();
    vxtest::typeText(vxtest::child<QLineEdit>(l, "Edit1"), QStringLiteral("d'av"));
    EXPECT_EQ(listed(*l, QStringLiteral("NOME")), QStringList{QStringLiteral("JOAO D'AVILA")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // Even a rejected close leaves the highlighted row's code, here 40, in SelectedCode.
    l->reject();
    EXPECT_EQ(SelectedCode, QStringLiteral("40"));
}

TEST_P(LookupTest, EveryWayOfClosingReturnsTheHighlightedRow)
{
    add(7, QStringLiteral("ALFA"));
    add(8, QStringLiteral("BETA"));
    add(9, QStringLiteral("GAMA"));
    struct Way {
        const char *name;
        std::function<void(PartyLookup &)> close;
    };
    const Way ways[] = {
        {"close box", [](PartyLookup &l) { l.close(); }},
        {"Esc", [](PartyLookup &l) { QTest::keyClick(vxtest::child<QTableView>(&l, "DBGrid1"), Qt::Key_Escape); }},
        {"Enter in the list", [](PartyLookup &l) { QTest::keyClick(vxtest::child<QTableView>(&l, "DBGrid1"), Qt::Key_Return); }},
        {"double click", [](PartyLookup &l) {
             // The rectangle of the current cell, which is where both clicks land.
             const QRect r = vxtest::child<QTableView>(&l, "DBGrid1")->visualRect(vxtest::child<QTableView>(&l, "DBGrid1")->currentIndex());
             // A real double click starts with a press the view remembers.
             QTest::mouseClick(vxtest::child<QTableView>(&l, "DBGrid1")->viewport(), Qt::LeftButton, {}, r.center());
             QTest::mouseDClick(vxtest::child<QTableView>(&l, "DBGrid1")->viewport(), Qt::LeftButton, {}, r.center());
         }},
    };
    for (const Way &way : ways) {
        // SelectedCode is reset on each pass, so a value left by an earlier way cannot make the
        // check pass.
        SelectedCode = QStringLiteral("stale");
        auto l = GetParam().make();
        vxtest::showAndActivate(l.get());
        vxtest::child<QTableView>(l, "DBGrid1")->setFocus();
        // Down moves from ALFA, the first row by name, to BETA, whose code is 8.
        QTest::keyClick(vxtest::child<QTableView>(l, "DBGrid1"), Qt::Key_Down);   // BETA
        way.close(*l);
        EXPECT_FALSE(l->isVisible()) << way.name;
        EXPECT_EQ(SelectedCode, QStringLiteral("8")) << way.name;
    }
}

TEST_P(LookupTest, EnterInTheSearchBoxGoesToTheListAndAnEmptyListReturnsNothing)
{
    add(7, QStringLiteral("ALFA"));
    SelectedCode = QStringLiteral("stale");
    auto l = GetParam().make();
    vxtest::showAndActivate(l.get());
    vxtest::child<QLineEdit>(l, "Edit1")->setFocus();
    // "XYZ" matches no name, so the list is empty.
    vxtest::typeText(vxtest::child<QLineEdit>(l, "Edit1"), QStringLiteral("XYZ"));
    EXPECT_EQ(l->rows().count(), 0);
    QTest::keyClick(vxtest::child<QLineEdit>(l, "Edit1"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QTableView>(l, "DBGrid1"));
    QTest::keyClick(vxtest::child<QTableView>(l, "DBGrid1"), Qt::Key_Return);
    EXPECT_FALSE(l->isVisible());
    // Closing from an empty list clears SelectedCode instead of leaving the old value.
    EXPECT_EQ(SelectedCode, QString());
}

INSTANTIATE_TEST_SUITE_P(
    Parties, LookupTest,
    ::testing::Values(LookupCase{"clients", "clientes", "CLIENTE", "Pesquisa Cliente",
                                 [] { return std::make_unique<TFormBusca>(); }},
                      LookupCase{"suppliers", "fornecedor", "FORNE", "Pesquisa Fornecedor",
                                 [] { return std::make_unique<TFormBuscaForne>(); }}),
    [](const auto &info) { return std::string(info.param.name); });

// A plain fixture for the checks that only one of the two lookups passes.
class ClientLookupTest : public vxtest::DbTest {};

// The option buttons, top to bottom.
QList<QRadioButton *> options(QDialog &lookup)
{
    QList<QRadioButton *> out;
    // Buttons are collected as RadioButton1, RadioButton2 and so on, stopping at the first missing
    // number. The declaration in the loop condition ends the loop when findChild returns null.
    for (int i = 1; auto *b = lookup.findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(i)); ++i)
        out << b;
    return out;
}

TEST_F(ClientLookupTest, AddressOptionSearchesAddressesFromTheNextChange)
{
    exec(QStringLiteral("insert into clientes (id, codigo, nome, endereco) values (GEN_ID(CLIENTE,1), 1, 'RUA AZUL BAR', 'AV. BRASIL')"));
    exec(QStringLiteral("insert into clientes (id, codigo, nome, endereco) values (GEN_ID(CLIENTE,1), 2, 'BAR DO ZE', 'RUA DAS FLORES')"));
    exec(QStringLiteral("insert into clientes (id, codigo, nome, endereco) values (GEN_ID(CLIENTE,1), 3, 'PADARIA', 'TRAVESSA RUAL')"));
    TFormBusca l;
    ASSERT_EQ(options(l).size(), 2);
    EXPECT_EQ(options(l)[0]->text(), QStringLiteral("Nome"));
    EXPECT_EQ(options(l)[1]->text(), QString::fromUtf8("Endereço"));
    EXPECT_TRUE(options(l)[0]->isChecked());
    vxtest::showAndActivate(&l);
    vxtest::child<QLineEdit>(&l, "Edit1")->setFocus();
    vxtest::typeText(vxtest::child<QLineEdit>(&l, "Edit1"), QStringLiteral("RU"));
    // The names are sorted so that the checks ignore the order of the result.
    const auto names = [&] {
        QStringList out;
        for (int r = 0; r < l.rows().count(); ++r)
            out << l.rows().value(r, QStringLiteral("NOME")).toString();
        out.sort();
        return out;
    };
    // Searching names for "RU" finds only "RUA AZUL BAR". "BAR DO ZE" and "PADARIA" lack it.
    EXPECT_EQ(names(), QStringList{QStringLiteral("RUA AZUL BAR")});

    // The option change alone runs no search, so the name result stays.
    options(l)[1]->click();
    EXPECT_EQ(names(), QStringList{QStringLiteral("RUA AZUL BAR")}) << "changing the option alone does not search";
    vxtest::typeText(vxtest::child<QLineEdit>(&l, "Edit1"), QStringLiteral("A"));
    // The next keystroke makes "RUA" and searches addresses. "RUA DAS FLORES" and "TRAVESSA RUAL"
    // contain it, but "AV. BRASIL" does not.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("BAR DO ZE"), QStringLiteral("PADARIA")}));
}

TEST_F(ClientLookupTest, SupplierLookupHasNoOptions)
{
    TFormBuscaForne l;
    // The supplier lookup has no RadioButton1, and its RadioGroup1 exists but is hidden.
    EXPECT_TRUE(options(l).isEmpty());
    EXPECT_FALSE(l.findChild<QWidget *>(QStringLiteral("RadioGroup1"))->isVisibleTo(&l));
}

} // namespace
