// The company record.
#include "core/Session.h"
#include "settings/CompanyScreen.h"
#include "support/ScreenDriver.h"

#include <QTest>

using namespace partiestest;
using vxtest::pressKey;

namespace {

// The fixture runs on demo data, so the company row already holds values, such as the address
// checked after saving.
class EmpresaTest : public vxtest::DbTest {
protected:
    bool demoData() const override { return true; }
    // Reads the six company columns of the first row, in the same order as the screen's boxes.
    // value(0) gives an empty list when the table has no row.
    QVariantList company()
    {
        return rows(QStringLiteral("select empresa, endereco, cidade, estado, cnpj, iestadual from empresa")).value(0);
    }
};

TEST_F(EmpresaTest, ShowsTheRecordWithCaptionsAndHints)
{
    TFormEmpresa s;
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Cadastro da Empresa"));
    const char *captions[] = {"Empresa", "Endereço", "Cidade", "Estado", "CNPJ", "I Estadual"};
    const char *hints[] = {"Nome da Empresa", "Endereço da Empresa", "Cidade", "Estado", "CNPJ", "I Estadual"};
    const QVariantList stored = company();
    // Each caption must find box DBEdit1 to DBEdit6 in that order, with its hint and the stored
    // value.
    for (int i = 0; i < 6; ++i) {
        QLineEdit *box = boxFor(&s, QString::fromUtf8(captions[i]));
        ASSERT_EQ(box, vxtest::child<QLineEdit>(&s, "DBEdit", i + 1));
        EXPECT_EQ(box->toolTip(), QString::fromUtf8(hints[i]));
        EXPECT_EQ(box->text(), stored[i].toString());
    }
    EXPECT_EQ(buttonFor(&s, QStringLiteral("Retornar"))->toolTip(), QStringLiteral("Confirma e retornar ao menu principal"));
}

TEST_F(EmpresaTest, RetornarSavesTheTypedValuesAndRefreshesTheCompanyName)
{
    CompanyName = QStringLiteral("MERCEARIA BOA VISTA LTDA");
    TFormEmpresa s;
    vxtest::showAndActivate(&s);
    // The name is typed in lower case with an apostrophe, and the stored value is expected in
    // upper case with the apostrophe kept.
    typeInto(vxtest::child<QLineEdit>(&s, "DBEdit", 1), QStringLiteral("padaria d'água ltda"));
    // Return moves focus to the next box, as Tab would.
    pressKey(vxtest::child<QLineEdit>(&s, "DBEdit", 1), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(&s, "DBEdit", 2));
    typeInto(vxtest::child<QLineEdit>(&s, "DBEdit", 4), QStringLiteral("mgx"));
    // Return in boxes 4 to 6 carries focus on to Retornar, and Return there saves and closes the
    // screen.
    for (int i = 4; i <= 6; ++i)
        pressKey(vxtest::child<QLineEdit>(&s, "DBEdit", i), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), buttonFor(&s, QStringLiteral("Retornar")));
    pressKey(QApplication::focusWidget(), Qt::Key_Return);

    EXPECT_FALSE(s.isVisible());
    const QVariantList stored = company();
    EXPECT_EQ(stored[0].toString(), QString::fromUtf8("PADARIA D'ÁGUA LTDA"));
    EXPECT_EQ(stored[1].toString(), QStringLiteral("RUA DAS PALMEIRAS, 215"));
    EXPECT_EQ(stored[3].toString(), QStringLiteral("MG"));
    // CompanyName is updated from the saved value, upper case included.
    EXPECT_EQ(CompanyName, QString::fromUtf8("PADARIA D'ÁGUA LTDA"));
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(EmpresaTest, TheCloseBoxDiscardsTheEdits)
{
    CompanyName = QStringLiteral("MERCEARIA BOA VISTA LTDA");
    const QVariantList before = company();
    TFormEmpresa s;
    vxtest::showAndActivate(&s);
    typeInto(vxtest::child<QLineEdit>(&s, "DBEdit", 1), QStringLiteral("OUTRA"));
    // Closing the window without Retornar leaves both the stored row and CompanyName as they were.
    s.close();
    EXPECT_EQ(company(), before);
    EXPECT_EQ(CompanyName, QStringLiteral("MERCEARIA BOA VISTA LTDA"));
}

TEST_F(EmpresaTest, ARefusedWriteKeepsTheScreenOpenWithTheTypedName)
{
    // A trigger that raises an exception on every update of empresa makes the save fail.
    exec(QStringLiteral("create exception e_recusa 'Empresa bloqueada'"));
    exec(QStringLiteral("create trigger t_recusa for empresa before update as begin exception e_recusa; end"));
    CompanyName = QStringLiteral("MERCEARIA BOA VISTA LTDA");
    TFormEmpresa s;
    vxtest::showAndActivate(&s);
    typeInto(vxtest::child<QLineEdit>(&s, "DBEdit", 1), QStringLiteral("NOVA EMPRESA"));
    buttonFor(&s, QStringLiteral("Retornar"))->click();

    // A refused save gives one notice beginning with the Portuguese sentence. The screen stays
    // open with the typed text, and neither the row nor CompanyName changes.
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.startsWith(QString::fromUtf8("As alterações da empresa não foram gravadas.")))
        << messages.calls[0].text.toStdString();
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(vxtest::child<QLineEdit>(&s, "DBEdit", 1)->text(), QStringLiteral("NOVA EMPRESA"));
    EXPECT_EQ(CompanyName, QStringLiteral("MERCEARIA BOA VISTA LTDA"));
    EXPECT_EQ(company()[0].toString(), QStringLiteral("MERCEARIA BOA VISTA LTDA"));

    // Once the trigger is dropped, a second Retornar on the same screen saves the name that was
    // typed before.
    exec(QStringLiteral("drop trigger t_recusa"));
    buttonFor(&s, QStringLiteral("Retornar"))->click();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(company()[0].toString(), QStringLiteral("NOVA EMPRESA"));
    EXPECT_EQ(CompanyName, QStringLiteral("NOVA EMPRESA"));
}

TEST_F(EmpresaTest, AWiderColumnOfAnOlderDatabaseIsNotCutByShowingIt)
{
    const QString longName = QStringLiteral("COMERCIO DE ALIMENTOS E BEBIDAS SANTA RITA DE CASSIA");   // 52
    // The column is widened to 60 and the connection reopened so the new width is in effect.
    // Showing the screen and saving another field must leave the 52-character name whole.
    exec(QStringLiteral("alter table empresa alter column empresa type varchar(60)"));
    reconnect();
    exec(QStringLiteral("update empresa set empresa = ?"), {longName});
    TFormEmpresa s;
    vxtest::showAndActivate(&s);
    typeInto(vxtest::child<QLineEdit>(&s, "DBEdit", 3), QStringLiteral("SUMARE"));
    buttonFor(&s, QStringLiteral("Retornar"))->click();
    EXPECT_EQ(company()[0].toString(), longName);
    EXPECT_EQ(company()[2].toString(), QStringLiteral("SUMARE"));
    EXPECT_EQ(CompanyName, longName);
}

TEST_F(EmpresaTest, ADatabaseWithoutTheRowGetsIt)
{
    // With no company row, Retornar inserts one, with scl1, scl5 and venda each set to 0.
    exec(QStringLiteral("delete from empresa"));
    TFormEmpresa s;
    vxtest::showAndActivate(&s);
    typeInto(vxtest::child<QLineEdit>(&s, "DBEdit", 1), QStringLiteral("LOJA NOVA"));
    buttonFor(&s, QStringLiteral("Retornar"))->click();
    EXPECT_EQ(rows(QStringLiteral("select empresa, scl1, scl5, venda from empresa")),
              (QList<QVariantList>{{QStringLiteral("LOJA NOVA"), 0, 0, 0}}));
    EXPECT_EQ(CompanyName, QStringLiteral("LOJA NOVA"));
}

} // namespace
