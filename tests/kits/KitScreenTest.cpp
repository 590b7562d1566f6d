// The kit register: new kits by code, confirm, delete with the components, the composition
// button and the menu.
#include "KitsSupport.h"

#include "data/DataModule.h"
#include "core/Session.h"
#include "kits/KitHelpScreen.h"
#include "kits/KitItemsScreen.h"
#include "kits/KitLookup.h"
#include "kits/KitScreen.h"
#include "base/MemTable.h"
#include "platform/ScreenRegistry.h"

#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>

using namespace partiestest;
using vxtest::pressKey;

namespace {

// Helpers that read the kit register's working set, create a kit from the keyboard, and find menu
// actions.
class KitScreenTest : public kitstest::KitsTest {
protected:
    // Collects CODIGO in row order, so the comparisons also check the sort by code: ALM001 comes
    // before BAURU, and BAURU before CAIPIRINHA.
    QStringList codes(TFormKit &s)
    {
        QStringList out;
        for (int r = 0; r < s.workingSet().count(); ++r)
            out << s.workingSet().value(r, QStringLiteral("CODIGO")).toString();
        return out;
    }
    // Types a new kit's code and presses Enter, as a user creates one.
    void newKit(TFormKit &s, const QString &code)
    {
        buttonFor(&s, QStringLiteral("Novo Kit"))->click();
        auto *box = boxFor(&s, QStringLiteral("Novo Codigo"));
        EXPECT_EQ(QApplication::focusWidget(), box);
        vxtest::typeText(box, code);
        pressKey(box, Qt::Key_Return);
    }
    // The match is on exact text, including the & accelerator. If nothing matches, it records a
    // test failure and returns nullptr.
    QAction *menuItem(TFormKit &s, const QString &menu, const QString &item)
    {
        for (QAction *m : s.menu()->actions())
            if (m->text() == menu)
                for (QAction *a : m->menu()->actions())
                    if (a->text() == item)
                        return a;
        ADD_FAILURE() << "no menu item " << item.toStdString();
        return nullptr;
    }
};

TEST_F(KitScreenTest, NovoKitAddsTheKitAmongAllAndRefusesADuplicateCode)
{
    addKit(QStringLiteral("CAIPIRINHA"), QStringLiteral("CAIPIRINHA DE LIMAO"), 12);
    addKit(QStringLiteral("BAURU"), QStringLiteral("BAURU SIMPLES"), 9.5);
    TFormKit s;
    EXPECT_EQ(s.windowTitle(), QStringLiteral(".: Composição de Custo :."));
    vxtest::showAndActivate(&s);
    // The kits are listed in code order rather than insertion order.
    EXPECT_EQ(codes(s), (QStringList{u"BAURU"_qs, u"CAIPIRINHA"_qs}));
    EXPECT_FALSE(boxFor(&s, QStringLiteral("Novo Codigo"))->isVisible());
    // The first row in code order is current, so Valor shows BAURU's 9,5 as "9,50".
    EXPECT_EQ(boxFor(&s, QStringLiteral("Valor"))->text(), QStringLiteral("9,50"));

    newKit(s, QStringLiteral("alm001"));
    // "alm001" is stored uppercased. Only the code is written, and nome and valot stay NULL until
    // Confirma.
    EXPECT_EQ(rows(QStringLiteral("select codigo, nome, valot from kitmaster where codigo = 'ALM001'")),
              (QList<QVariantList>{{QStringLiteral("ALM001"), QVariant(), QVariant()}}));
    // All kits again, the new one current and its name box next.
    EXPECT_EQ(codes(s), (QStringList{u"ALM001"_qs, u"BAURU"_qs, u"CAIPIRINHA"_qs}));
    EXPECT_EQ(boxFor(&s, QStringLiteral("Codigo"))->text(), QStringLiteral("ALM001"));
    EXPECT_FALSE(boxFor(&s, QStringLiteral("Novo Codigo"))->isVisible());
    // After creation the register reloads every kit, makes the new one current, and moves focus to
    // its name.
    EXPECT_EQ(QApplication::focusWidget(), boxFor(&s, QStringLiteral("Nome")));

    vxtest::typeText(boxFor(&s, QStringLiteral("Nome")), QStringLiteral("almoço executivo"));
    pressKey(boxFor(&s, QStringLiteral("Nome")), Qt::Key_Return);
    vxtest::typeText(boxFor(&s, QStringLiteral("Valor")), QStringLiteral("18,90"));
    pressKey(boxFor(&s, QStringLiteral("Valor")), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), buttonFor(&s, QStringLiteral("Confirma")));
    pressKey(QApplication::focusWidget(), Qt::Key_Return);
    // The name is stored uppercased, Ç included, and "18,90" becomes 18.9.
    EXPECT_EQ(rows(QStringLiteral("select nome, valot from kitmaster where codigo = 'ALM001'")),
              (QList<QVariantList>{{QString::fromUtf8("ALMOÇO EXECUTIVO"), 18.9}}));

    newKit(s, QStringLiteral("ALM001"));
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Atenção"));
    // A duplicate code is refused with this message. Focus returns to the new-code box, no second
    // row is written, and the register stays open.
    EXPECT_EQ(messages.calls[0].text, QStringLiteral(" Codigo Ja Existe, escolha outro.."));
    EXPECT_EQ(QApplication::focusWidget(), boxFor(&s, QStringLiteral("Novo Codigo")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitmaster where codigo = 'ALM001'")).toInt(), 1);
    EXPECT_TRUE(s.isVisible());
}

TEST_F(KitScreenTest, AnEmptyNewCodeClosesTheRegisterWithoutAKit)
{
    addKit(QStringLiteral("BAURU"), QStringLiteral("BAURU SIMPLES"), 9.5);
    TFormKit s;
    vxtest::showAndActivate(&s);
    // A code of only spaces counts as empty: the register closes with no message and no new kit.
    newKit(s, QStringLiteral("   "));
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitmaster")).toInt(), 1);
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(KitScreenTest, ExcluirTakesTheKitAndItsComponentsAfterAsking)
{
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO"), 20);
    addKit(QStringLiteral("ALM002"), QStringLiteral("JANTAR"), 25);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 0.2);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000002"), QStringLiteral("FEIJAO"), 0.1);
    addLine(QStringLiteral("ALM002"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 0.3);
    TFormKit s;
    vxtest::showAndActivate(&s);

    // Answering "N" keeps the kit and all three lines.
    messages.answers = {QStringLiteral("N")};
    buttonFor(&s, QStringLiteral("Excluir"))->click();
    EXPECT_EQ(messages.calls.at(0).title, QStringLiteral("Excluir"));
    EXPECT_EQ(messages.calls.at(0).text, QStringLiteral("Tem Certeza que deseja Excluir"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitprod")).toInt(), 3);

    buttonFor(&s, QStringLiteral("Excluir"))->click();
    // The second click deletes ALM001 together with its two lines and leaves ALM002, which becomes
    // current with its name shown.
    EXPECT_EQ(rows(QStringLiteral("select codigo from kitmaster")), (QList<QVariantList>{{QStringLiteral("ALM002")}}));
    // A kit's lines go with it: left behind they would still be posted if the code came back.
    EXPECT_EQ(rows(QStringLiteral("select codigo, quant from kitprod")),
              (QList<QVariantList>{{QStringLiteral("ALM002"), 0.3}}));
    EXPECT_EQ(codes(s), QStringList{u"ALM002"_qs});
    EXPECT_EQ(boxFor(&s, QStringLiteral("Nome"))->text(), QStringLiteral("JANTAR"));
}

TEST_F(KitScreenTest, AKitDeletedElsewhereLeavesTheLinesOfItsCodeAlone)
{
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO"), 20);
    TFormKit s;
    vxtest::showAndActivate(&s);
    // Meanwhile another workstation deleted it and made a new kit of the same code.
    exec(QStringLiteral("delete from kitmaster"));
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO NOVO"), 22);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 0.2);
    buttonFor(&s, QStringLiteral("Excluir"))->click();
    // The delete does not match on the code alone: the new kit and its line both survive.
    EXPECT_EQ(rows(QStringLiteral("select nome from kitmaster")), (QList<QVariantList>{{QStringLiteral("ALMOCO NOVO")}}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitprod")).toInt(), 1);
}

TEST_F(KitScreenTest, TheCompositionButtonHandsTheKitAsShown)
{
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO"), 20);
    addKit(QStringLiteral("ALM002"), QStringLiteral("JANTAR"), 25);
    TFormKit s;
    vxtest::showAndActivate(&s);
    auto *grid = vxtest::child<QTableView>(&s, "DBGrid1");
    grid->setCurrentIndex(s.workingSet().index(1, s.workingSet().columnIndex(QStringLiteral("NOME"))));
    // The name is edited but not confirmed. The composition screen must still receive it as shown
    // on screen.
    typeInto(boxFor(&s, QStringLiteral("Nome")), QStringLiteral("JANTAR LEVE"));
    QStringList header;
    // The handler reads the three header boxes of the composition dialog and closes it. The value
    // arrives formatted as "25,00".
    modals.on(QStringLiteral("TFormKitItens"), [&](QDialog &d) {
        for (const char *caption : {"Codigo", "Nome", "Venda"})
            header << boxFor(&d, QString::fromLatin1(caption))->text();
        return int(QDialog::Rejected);
    });
    buttonFor(&s, QStringLiteral("Incluir/Alterar\nComposição"))->click();
    EXPECT_EQ(header, (QStringList{u"ALM002"_qs, u"JANTAR LEVE"_qs, u"25,00"_qs}));
    // A double click on the grid opens it too.
    emit grid->doubleClicked(grid->currentIndex());
    // modals.opened records each modal shown, so two entries mean the button and the double click
    // each opened the composition once.
    EXPECT_EQ(modals.opened, (QStringList{u"TFormKitItens"_qs, u"TFormKitItens"_qs}));
}

TEST_F(KitScreenTest, TheMenuOpensTheViewerTheHelpAndThePrintsOfTheCurrentKit)
{
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO"), 20);
    addKit(QStringLiteral("CAIPIRINHA"), QStringLiteral("CAIPIRINHA DE LIMAO"), 12.5);
    // The prints live above this layer; stand-ins record what they were told.
    QList<QVariantList> printed;
    for (const QString &name : {QStringLiteral("TFormImpKits"), QStringLiteral("TFormImpPratoQui")})
        vx::registerScreen(name, [name](QWidget *parent) {
            auto d = std::make_unique<QDialog>(parent);
            d->setObjectName(name);
            return d;
        });
    modals.on(QStringLiteral("QDialog"), [&](QDialog &d) {
        printed << QVariantList{d.objectName(), d.property("kitCode"), d.property("kitText"), d.property("kitValue")};
        return int(QDialog::Accepted);
    });
    QString helpText;
    modals.on(QStringLiteral("TFormAjuCom"), [&](QDialog &d) {
        helpText = vxtest::child<QPlainTextEdit>(&d, "Memo1")->toPlainText();
        return int(QDialog::Rejected);
    });
    // The viewer handler moves to row 1 and closes. Row 1 in code order is CAIPIRINHA.
    modals.on(QStringLiteral("TFormVerKits"), [&](QDialog &d) {
        auto &v = static_cast<TFormVerKits &>(d);
        v.rows().setCurrentRow(1);
        v.reject();
        return int(QDialog::Rejected);
    });

    TFormKit s;
    vxtest::showAndActivate(&s);
    auto *grid = vxtest::child<QTableView>(&s, "DBGrid1");
    grid->setCurrentIndex(s.workingSet().index(1, s.workingSet().columnIndex(QStringLiteral("NOME"))));
    menuItem(s, QStringLiteral("&2-Relatórios"), QStringLiteral("&B-Imprimir Composição"))->trigger();
    menuItem(s, QStringLiteral("&2-Relatórios"), QStringLiteral("&A-Relatorios dos Kits"))->trigger();
    // "Imprimir Composição" passes the current kit's code, "code / name" and value. "Relatorios
    // dos Kits" passes none of these properties.
    EXPECT_EQ(printed, (QList<QVariantList>{
                           {QStringLiteral("TFormImpPratoQui"), QStringLiteral("CAIPIRINHA"),
                            QStringLiteral("CAIPIRINHA / CAIPIRINHA DE LIMAO"), 12.5},
                           {QStringLiteral("TFormImpKits"), QVariant(), QVariant(), QVariant()}}));

    menuItem(s, QStringLiteral("&3-Ajuda"), QStringLiteral("&A-Como utilizar os Kits"))->trigger();
    // The help memo shows helpLines joined by newlines, one line per entry.
    EXPECT_EQ(helpText, TFormAjuCom::helpLines().join(u'\n'));
    EXPECT_EQ(helpText.split(u'\n').at(4), QStringLiteral("  Ex:  ALM001      <- codigo para o almoço 1"));

    menuItem(s, QStringLiteral("&1-Manutenção"), QStringLiteral("&A-Visualizar Arquivos"))->trigger();
    // Closing the viewer leaves the code of its current row in SelectedCode.
    EXPECT_EQ(SelectedCode, QStringLiteral("CAIPIRINHA"));

    menuItem(s, QStringLiteral("&4-Sair"), QStringLiteral("&Z-Sair do Kits"))->trigger();
    EXPECT_FALSE(s.isVisible());
    // errors must stay empty across every menu action.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(KitScreenTest, TheViewerListsEveryKitAndClosesOnAKey)
{
    addKit(QStringLiteral("CAIPIRINHA"), QStringLiteral("CAIPIRINHA DE LIMAO"), 12.5);
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO"), 20);
    TFormVerKits v;
    EXPECT_EQ(v.windowTitle(), QStringLiteral(".: Ver Kits / Composições:."));
    vxtest::showAndActivate(&v);
    ASSERT_EQ(v.rows().count(), 2);
    // ALM001 is first although it was added second, because the viewer sorts by code.
    EXPECT_EQ(v.rows().value(0, QStringLiteral("CODIGO")).toString(), QStringLiteral("ALM001"));
    auto *grid = vxtest::child<QTableView>(&v, "DBGrid1");
    EXPECT_EQ(v.rows().headerData(v.rows().columnIndex(QStringLiteral("VALOT")), Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Valor"));
    // The VALOT column is headed "Valor", and the ID column is hidden.
    EXPECT_TRUE(grid->isColumnHidden(v.rows().columnIndex(QStringLiteral("ID"))));
    pressKey(grid, Qt::Key_Down);
    // An arrow key moves the row without closing the viewer.
    EXPECT_TRUE(v.isVisible());
    vxtest::typeText(grid, QStringLiteral("x"));
    EXPECT_FALSE(v.isVisible());
    // A typed character closes the viewer and leaves the code of the row reached by Down.
    EXPECT_EQ(SelectedCode, QStringLiteral("CAIPIRINHA"));
}

// A write the database refuses is told, and what was typed stays to be confirmed again.
TEST_F(KitScreenTest, ARefusedWriteIsToldAndKeepsTheTypedName)
{
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO"), 20);
    exec(QStringLiteral("create exception e_recusa 'Kit bloqueado'"));
    // The trigger refuses every update to kitmaster, so Confirma fails.
    exec(QStringLiteral("create trigger t_recusa for kitmaster before update as begin exception e_recusa; end"));
    TFormKit s;
    vxtest::showAndActivate(&s);
    typeInto(boxFor(&s, QStringLiteral("Nome")), QStringLiteral("ALMOCO DE DOMINGO"));
    buttonFor(&s, QStringLiteral("Confirma"))->click();
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.startsWith(QString::fromUtf8("As alterações do kit não foram gravadas.")))
        << messages.calls[0].text.toStdString();
    // The typed name stays on screen after the refusal, so the second Confirma can write it.
    EXPECT_EQ(boxFor(&s, QStringLiteral("Nome"))->text(), QStringLiteral("ALMOCO DE DOMINGO"));

    exec(QStringLiteral("drop trigger t_recusa"));
    buttonFor(&s, QStringLiteral("Confirma"))->click();
    EXPECT_EQ(scalar(QStringLiteral("select nome from kitmaster")).toString(), QStringLiteral("ALMOCO DE DOMINGO"));
}

// A new kit the database refuses is told in Portuguese, saying it was not created; the code stays
// typed to try again.
TEST_F(KitScreenTest, ARefusedNewKitIsToldAndTheCodeStays)
{
    exec(QStringLiteral("create exception e_recusa 'Kit bloqueado'"));
    exec(QStringLiteral("create trigger t_recusa for kitmaster before insert as begin exception e_recusa; end"));
    TFormKit s;
    vxtest::showAndActivate(&s);
    newKit(s, QStringLiteral("ALM001"));
    // The refusal is reported to the user as a message rather than logged as an error.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    ASSERT_EQ(messages.calls.size(), 1u);
    const QString told = messages.calls[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("O kit ALM001 não foi criado.\n"))) << told.toStdString();
    // The message names the kit in Portuguese and adds the database's own text after this label.
    EXPECT_TRUE(told.contains(QStringLiteral("\nMensagem do banco de dados: "))) << told.toStdString();
    EXPECT_EQ(boxFor(&s, QStringLiteral("Novo Codigo"))->text(), QStringLiteral("ALM001"));
    EXPECT_EQ(QApplication::focusWidget(), boxFor(&s, QStringLiteral("Novo Codigo")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitmaster")).toInt(), 0);

    exec(QStringLiteral("drop trigger t_recusa"));
    // Enter in the kept code box retries the creation, which now succeeds.
    pressKey(boxFor(&s, QStringLiteral("Novo Codigo")), Qt::Key_Return);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitmaster where codigo = 'ALM001'")).toInt(), 1);
}

} // namespace
