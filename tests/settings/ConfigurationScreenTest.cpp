/*
 * Checks the system configuration dialog: its captions and tab order, the open purchase order days
 * kept in the configuracao table, and the scl1 column of empresa shown as a check box. Each test
 * builds a TFormCFG, reaches its widgets by object name, clicks BitBtn1 to confirm, then checks
 * the database, the recorded messages and whether the dialog closed. Confirming writes 1 or 0 to
 * every company row and closes with Accepted. A refusal from the database gives one three-line
 * notice and keeps the dialog open with the box as set. Closing without confirming changes
 * nothing.
 */
#include "settings/ConfigurationScreen.h"
#include "data/CompanyStore.h"
#include "base/MemTable.h"

#include "data/Schema.h"

#include "support/ScreenShape.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class CFGTest : public vxtest::DbTest {
protected:
    void SetUp() override
    {
        vxtest::DbTest::SetUp();
        // The program's own tables, as every start makes them (the settings table among them).
        UpgradeSchema();
    }
    // Reads scl1 from the company table. The tests that use it keep a single company row, so there
    // is only one value to read.
    QVariant scl1() { return scalar(QStringLiteral("select scl1 from empresa")); }
};

TEST_F(CFGTest, ShapeOfTheScreen)
{
    TFormCFG f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Configuração do Sistema"));
    EXPECT_EQ(usertest::captionOf(f, "Panel1"), QStringLiteral("Configura Sistema"));
    EXPECT_EQ(usertest::captionOf(f, "CheckBox1"), QStringLiteral("Nao Permite saida no estoque Negativo"));
    EXPECT_EQ(usertest::captionOf(f, "BitBtn1"), QStringLiteral("Confirmar"));
    EXPECT_EQ(usertest::captionOf(f, "Label1"), QStringLiteral("Pedido de compra em aberto conta por (dias)"));
    // Tab order runs from CheckBox1 to Edit1 and then to BitBtn1.
    EXPECT_EQ(usertest::tabChain(f, vxtest::child<QCheckBox>(&f, "CheckBox1")),
              QStringList({QStringLiteral("CheckBox1"), QStringLiteral("Edit1"), QStringLiteral("BitBtn1")}));
}

// The days a purchase order counts as on order: 60 until set, stored for every workstation; a
// number out of range is refused, nothing stored and the screen open.
TEST_F(CFGTest, OpenOrderDaysAreShownAndStored)
{
    {
        TFormCFG f;
        f.show();
        auto *days = vxtest::child<QLineEdit>(&f, "Edit1");
        EXPECT_EQ(days->text(), QStringLiteral("60"));
        // "0" and "3651" lie just outside 1 to 3650, and "x" is not a number. Each gives the same
        // message and keeps the screen open.
        for (const char *bad : {"0", "x", "3651"}) {
            messages.clear();
            days->setText(QString::fromLatin1(bad));
            vxtest::child<QPushButton>(&f, "BitBtn1")->click();
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Informe de 1 a 3650 dias para um pedido de compra contar como em aberto.")})
                << bad;
            EXPECT_TRUE(f.isVisible()) << bad;
        }
        // The refused confirmations wrote nothing, so the configuracao table holds no value yet.
        EXPECT_FALSE(scalar(QStringLiteral("select valor from configuracao")).isValid());
        days->setText(QStringLiteral("45"));
        vxtest::child<QPushButton>(&f, "BitBtn1")->click();
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_EQ(scalar(QStringLiteral("select valor from configuracao where nome = 'PEDIDO_ABERTO_DIAS'")).toString(), QStringLiteral("45"));
    // The first screen is destroyed at the end of its block, and a new screen must show the stored
    // 45 instead of the default 60.
    TFormCFG again;
    EXPECT_EQ(vxtest::child<QLineEdit>(&again, "Edit1")->text(), QStringLiteral("45"));
}

TEST_F(CFGTest, TheBoxShowsWhetherSCL1IsOne)
{
    const struct {
        QVariant stored;
        bool ticked;
    } cases[] = {{1, true}, {0, false}, {QVariant(), false}, {2, false}, {-1, false}};
    for (const auto &c : cases) {
        // A null is bound as a typed integer null, so the update sets the column to null.
        exec(QStringLiteral("update empresa set scl1 = ?"), {c.stored.isNull() ? QVariant(QMetaType(QMetaType::Int)) : c.stored});
        TFormCFG f;
        EXPECT_EQ(vxtest::child<QCheckBox>(&f, "CheckBox1")->isChecked(), c.ticked) << c.stored.toString().toStdString();
        EXPECT_EQ(openTransactions(), 1) << "the company record is read and nothing stays open";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(CFGTest, ConfirmStoresOneOrZeroAndCloses)
{
    const struct {
        QVariant before;
        bool tick;
        int after;
    } cases[] = {{0, true, 1}, {1, false, 0}, {QVariant(), false, 0}, {2, true, 1}, {1, true, 1}};
    for (const auto &c : cases) {
        exec(QStringLiteral("update empresa set scl1 = ?"), {c.before.isNull() ? QVariant(QMetaType(QMetaType::Int)) : c.before});
        TFormCFG f;
        f.show();
        // The box is clicked only when its state must change, using a real mouse click near its
        // left edge, so the change comes through the same path as a user's.
        if (vxtest::child<QCheckBox>(&f, "CheckBox1")->isChecked() != c.tick)
            QTest::mouseClick(vxtest::child<QCheckBox>(&f, "CheckBox1"), Qt::LeftButton, {}, QPoint(5, vxtest::child<QCheckBox>(&f, "CheckBox1")->height() / 2));
        vxtest::child<QPushButton>(&f, "BitBtn1")->click();
        EXPECT_EQ(scl1(), QVariant(c.after)) << c.after;
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
        // Report headers read the company record as it stands.
        vx::MemTable empresa;
        // LoadCompany must not throw, and it must load a row whose SCL1 field already holds the
        // value just confirmed.
        ASSERT_NO_THROW(company::LoadCompany(empresa));
        ASSERT_FALSE(empresa.isEmpty());
        EXPECT_EQ(empresa.value(0, QStringLiteral("SCL1")).toInt(), c.after);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(CFGTest, ConfirmSetsEveryCompanyRow)
{
    // A second company row starts at scl1 = 0. After confirming, both rows hold 1, so the update
    // is not limited to one row.
    exec(QStringLiteral("insert into empresa (empresa, scl1) values ('OUTRA', 0)"));
    TFormCFG f;
    vxtest::child<QCheckBox>(&f, "CheckBox1")->setChecked(true);
    vxtest::child<QPushButton>(&f, "BitBtn1")->click();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from empresa where scl1 = 1")).toInt(), 2);
}

TEST_F(CFGTest, ClosingWithoutConfirmChangesNothing)
{
    exec(QStringLiteral("update empresa set scl1 = 0"));
    TFormCFG f;
    f.show();
    vxtest::child<QCheckBox>(&f, "CheckBox1")->setChecked(true);
    // Closing without BitBtn1 leaves scl1 at 0 even though the box was ticked.
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(scl1(), QVariant(0));
}

TEST_F(CFGTest, AFailedUpdateIsReportedAndTheScreenStaysOpen)
{
    exec(QStringLiteral("update empresa set scl1 = 0"));
    // A check constraint refuses scl1 = 1, so the update made on confirm fails in the database.
    exec(QStringLiteral("alter table empresa add constraint vx_test_scl1 check (scl1 <> 1)"));
    TFormCFG f;
    f.show();
    vxtest::child<QCheckBox>(&f, "CheckBox1")->setChecked(true);
    vxtest::child<QPushButton>(&f, "BitBtn1")->click();
    // In Portuguese first, what failed and what to do; the engine's words only after.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Atenção"));
    const QStringList lines = messages.calls[0].text.split(u'\n');
    ASSERT_EQ(lines.size(), 3) << messages.calls[0].text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("A configuração não foi gravada: confirme novamente."));
    EXPECT_EQ(lines[1], QStringLiteral("Um dos valores não é aceito pelo banco de dados."));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Mensagem do banco de dados: "))) << lines[2].toStdString();
    EXPECT_TRUE(f.isVisible());
    // The box keeps its tick and the stored value stays 0, so the user can confirm again once the
    // cause is removed.
    EXPECT_TRUE(vxtest::child<QCheckBox>(&f, "CheckBox1")->isChecked());
    EXPECT_EQ(scl1(), QVariant(0));
}

} // namespace
