// The bound form on a screen made in the test: what a box shows, what typing does, when a
// value that does not convert is told, and that nothing typed is lost by moving, reloading or
// leaving for a command.
#include "platform/BoundForm.h"
#include "platform/MaskEdit.h"
#include "base/MemTable.h"
#include "platform/Seams.h"
#include "support/Typing.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using vx::BoundField;

namespace {

// Feeds MemTable::load a fixed list of rows. The cursor starts at -1, so the first next() moves to
// row 0, and next() returns false once it passes the last row. value() goes through
// QVariantList::value, so a row shorter than the column list yields an invalid QVariant for the
// missing cells.
class BoundRows : public vx::MemTable::RowSource {
public:
    explicit BoundRows(QVector<QVariantList> rows) : m_rows(std::move(rows)) {}
    // value(c) reads by position, so this column order must match the order of the values in every
    // row below.
    QVector<vx::MemTable::Column> columns() const override
    {
        return {{QStringLiteral("ID"), QMetaType::Int, {}, {}},      {QStringLiteral("NOME"), QMetaType::QString, {}, {}},
                {QStringLiteral("VALOR"), QMetaType::Double, {}, {}}, {QStringLiteral("VALIDADE"), QMetaType::QDate, {}, {}},
                {QStringLiteral("QTD"), QMetaType::Int, {}, {}},     {QStringLiteral("EMAIL"), QMetaType::QString, {}, {}}};
    }
    bool next() override { return ++m_at < m_rows.size(); }
    QVariant value(int c) const override { return m_rows[m_at].value(c); }

private:
    QVector<QVariantList> m_rows;
    int m_at = -1;
};

// Row 0 fills every column. Row 1 has only an ID and a name longer than the 20-character width
// later set on NOME; its other cells are null.
const QVector<QVariantList> kRows = {
    {1, QStringLiteral("ARROZ"), 29.9, QDate(2026, 1, 5), 3, QStringLiteral("a@b.com")},
    {2, QStringLiteral("UM NOME MAIS LONGO QUE A CAIXA"), QVariant(), QVariant(), QVariant(), QVariant()},
};

// A dialog with six captioned boxes bound to the table and a command button. Every message
// window's text lands in told and is answered "S".
struct BoundScreen {
    QDialog dlg;
    vx::MemTable rows;
    vx::BoundForm *form = nullptr;
    QPushButton *command = nullptr;
    QStringList told;

    BoundScreen()
    {
        auto *l = new QFormLayout(&dlg);
        // Each box gets an object name, which the field list below uses to refer to it, and a
        // buddy label with its caption.
        const auto box = [&](const char *caption, const char *name, QLineEdit *e) {
            e->setObjectName(QString::fromLatin1(name));
            auto *label = new QLabel(QString::fromUtf8(caption), &dlg);
            label->setBuddy(e);
            l->addRow(label, e);
        };
        box("&Produto", "Nome", new QLineEdit(&dlg));
        // A second box on NOME, so the tests can check that a value typed in one box shows up in
        // the other.
        box("Nome (outra)", "Nome2", new QLineEdit(&dlg));
        // The refusal tests expect "Venda:" to be told as Venda and "Validade\nProduto" as
        // Validade, so the trailing colon and the second line are dropped from the caption.
        box("Venda:", "Valor", new QLineEdit(&dlg));
        box("Validade\nProduto", "Data", new vx::MaskEdit(&dlg));
        box("Quantidade", "Qtd", new QLineEdit(&dlg));
        box("Email", "Email", new QLineEdit(&dlg));
        command = new QPushButton(QStringLiteral("Confirma"), &dlg);
        l->addRow(command);
        // The source is local; load reads all of its rows before it goes out of scope.
        BoundRows source(kRows);
        rows.load(source);
        form = new vx::BoundForm(&dlg, rows,
                                 {{.box = "Nome", .column = "NOME"},
                                  {.box = "Nome2", .column = "NOME"},
                                  {.box = "Valor", .column = "VALOR", .kind = BoundField::Number, .dotToComma = true, .mask = "0.00"},
                                  {.box = "Data", .column = "VALIDADE", .kind = BoundField::Date},
                                  {.box = "Qtd", .column = "QTD", .kind = BoundField::Whole},
                                  {.box = "Email", .column = "EMAIL", .charCase = BoundField::Lower}});
        // Caps the NOME boxes at 20 characters. The tests expect row 1's longer name to be shown
        // cut to 20 characters while the stored value stays whole.
        form->setColumnWidths({{QStringLiteral("NOME"), 20}});
        // The handler captures this. The destructor clears the handler, so nothing writes into
        // told after the screen is gone.
        vx::setMessageHandler([this](const vx::MessageCall &c) {
            told << c.text;
            return QStringLiteral("S");
        });
        form->show();
        vxtest::showAndActivate(&dlg);
    }
    ~BoundScreen() { vx::setMessageHandler({}); }

    QLineEdit *box(const char *name) { return vxtest::child<QLineEdit>(&dlg, name); }
    // Focuses the box the way a click does, then selects all and deletes. The typed text then
    // replaces the shown value instead of being added to it.
    void type(const char *name, const QString &text)
    {
        QLineEdit *b = box(name);
        b->setFocus(Qt::MouseFocusReason);
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        vxtest::typeText(b, text);
    }
    // Moving focus away is what makes the form take in the box's text, so a test that does not
    // leave a box has not yet handed its text over.
    void leaveTo(const char *name) { box(name)->setFocus(Qt::MouseFocusReason); }
};

} // namespace

TEST(BoundFormTest, BoxesShowTheRowAsTheColumnsShowIt)
{
    BoundScreen s;
    EXPECT_EQ(s.box("Nome")->text(), QStringLiteral("ARROZ"));
    // 29.9 with mask "0.00" and dotToComma is shown as "29,90". The date 2026-01-05 is shown as
    // "05/01/26".
    EXPECT_EQ(s.box("Valor")->text(), QStringLiteral("29,90"));
    EXPECT_EQ(static_cast<vx::MaskEdit *>(s.box("Data"))->maskedText(), QStringLiteral("05/01/26"));
    EXPECT_EQ(s.box("Qtd")->text(), QStringLiteral("3"));
    EXPECT_EQ(s.box("Nome")->maxLength(), 20) << "no more characters than the column holds";
    // With the table empty there is no current row. show() then blanks the boxes and makes them
    // read-only.
    s.rows.clear();
    s.form->show();
    EXPECT_EQ(s.box("Nome")->text(), QString());
    EXPECT_TRUE(s.box("Nome")->isReadOnly()) << "no row, nothing to edit";
}

TEST(BoundFormTest, TypingFollowsTheCaseAndTheDecimalComma)
{
    BoundScreen s;
    s.type("Nome", QStringLiteral("feijão"));
    // "6.2" is typed with a point. Because dotToComma is set, it is read as 6,2 and shown again as
    // "6,20" once the box is left.
    s.type("Valor", QStringLiteral("6.2"));
    s.type("Email", QStringLiteral("Joao@Mail.COM"));
    s.type("Qtd", QStringLiteral("1a2"));
    s.leaveTo("Nome");
    EXPECT_EQ(s.box("Valor")->text(), QStringLiteral("6,20")) << "shown again as the column shows it";
    EXPECT_EQ(s.form->value(QStringLiteral("NOME")).toString(), QString::fromUtf8("FEIJÃO"));
    EXPECT_EQ(s.form->value(QStringLiteral("EMAIL")).toString(), QStringLiteral("joao@mail.com"));
    EXPECT_EQ(s.form->value(QStringLiteral("QTD")).toInt(), 12) << "letters never get into a whole number";
    EXPECT_EQ(s.box("Nome2")->text(), QString::fromUtf8("FEIJÃO")) << "the other box of the column";
    // Taken-in values sit in the form's edit; the table reports no pending change until post().
    EXPECT_FALSE(s.rows.hasPendingChanges()) << "left boxes are the row's edit until it is posted";
    ASSERT_TRUE(s.form->post());
    // VALIDADE was never typed in, so it is absent. Only the four edited columns are recorded as
    // changed.
    EXPECT_EQ(s.rows.changedColumns(0), QStringList({QStringLiteral("NOME"), QStringLiteral("VALOR"), QStringLiteral("QTD"),
                                                      QStringLiteral("EMAIL")}));
}

TEST(BoundFormTest, AValueThatDoesNotConvertIsToldOnceAndKeepsTheFocus)
{
    const struct {
        const char *box;
        const char *typed;
        const char *told;
    } cases[] = {
        {"Valor", "1.500,00", "O valor \"1,500,00\" digitado em Venda não é um número."},
        {"Valor", "1,2,3", "O valor \"1,2,3\" digitado em Venda não é um número."},
        // The exponent's "e" stays in the box, so what is refused is what was typed.
        {"Valor", "1e308", "O valor \"1e308\" digitado em Venda não é um número."},
        {"Data", "310225", "A data \"31/02/25\" digitada em Validade não é válida.\nDigite a data como dd/mm/aa."},
        // A whole-number box keeps a decimal or an exponent too, rather than store 125 or 1308.
        {"Qtd", "12,5", "O valor \"12,5\" digitado em Quantidade não é um número inteiro."},
        {"Qtd", "1e308", "O valor \"1e308\" digitado em Quantidade não é um número inteiro."},
        {"Qtd", "9999999999", "O valor \"9999999999\" digitado em Quantidade não é um número inteiro."},
    };
    for (const auto &c : cases) {
        BoundScreen s;
        s.type(c.box, QString::fromLatin1(c.typed));
        s.leaveTo("Nome");
        EXPECT_EQ(s.told, QStringList{QString::fromUtf8(c.told)}) << c.box;
        EXPECT_EQ(QApplication::focusWidget(), s.box(c.box)) << "back to the box";

        // Left for a command, the command reports it (once) when it posts.
        s.told.clear();
        // Moving to the command says nothing at once. The refusal is told once, by post(), which
        // then fails and writes nothing.
        s.command->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(s.told.isEmpty());
        EXPECT_FALSE(s.form->post());
        EXPECT_EQ(s.told.size(), 1);
        EXPECT_FALSE(s.rows.hasPendingChanges()) << "nothing posted";
    }
}

TEST(BoundFormTest, CancelDropsTheEditAndPostKeepsItInTheRow)
{
    BoundScreen s;
    s.type("Nome", QStringLiteral("RASCUNHO"));
    s.leaveTo("Email");
    // Cancel drops the typed name and returns the boxes to the row's stored values.
    s.form->cancel();
    EXPECT_EQ(s.box("Nome")->text(), QStringLiteral("ARROZ"));
    EXPECT_FALSE(s.form->isEditing());

    s.type("Nome", QStringLiteral("ARROZ INTEGRAL"));
    // setValue goes through the same edit as typing, so the post below writes both NOME and VALOR.
    s.form->setValue(QStringLiteral("VALOR"), 31.5);   // a list or a clone sets a column too
    ASSERT_TRUE(s.form->post());
    // Going to row 1 and back, with show() after each move, proves the posted values were kept in
    // row 0 and not just left in the boxes.
    s.rows.setCurrentRow(1);
    s.form->show();
    s.rows.setCurrentRow(0);
    s.form->show();
    EXPECT_EQ(s.box("Nome")->text(), QStringLiteral("ARROZ INTEGRAL"));
    EXPECT_EQ(s.box("Valor")->text(), QStringLiteral("31,50"));
}

TEST(BoundFormTest, OnlyWhatWasTypedIsWritten)
{
    BoundScreen s;
    // Row 1's name is 30 characters long, but the box shows only the first 20.
    s.rows.setCurrentRow(1);
    s.form->show();
    EXPECT_EQ(s.box("Nome")->text(), QStringLiteral("UM NOME MAIS LONGO Q")) << "the box shows what it holds";
    s.type("Email", QStringLiteral("x@y"));
    ASSERT_TRUE(s.form->post());
    // Showing the cut name did not mark NOME as changed; only the typed EMAIL counts.
    EXPECT_EQ(s.rows.changedColumns(1), QStringList{QStringLiteral("EMAIL")});
    EXPECT_EQ(s.rows.text(QStringLiteral("NOME")), QStringLiteral("UM NOME MAIS LONGO QUE A CAIXA")) << "never cut by being shown";
}

TEST(BoundFormTest, AReloadKeepsTheUsersEditsAndTheCurrentRow)
{
    BoundScreen s;
    s.type("Nome", QStringLiteral("EDITADO"));   // typed, not even left yet
    // The reload's fresh rows come in a new order, so ID 1 moves from index 0 to index 1. The form
    // is expected to follow that ID rather than the index.
    s.form->reload([&] {
        BoundRows fresh({{2, QStringLiteral("OUTRO"), 1.0, QVariant(), QVariant(), QVariant()},
                    {1, QStringLiteral("RENOMEADO ALI"), 35.0, QVariant(), QVariant(), QVariant()}});
        s.rows.load(fresh);
    });
    EXPECT_EQ(s.rows.integer(QStringLiteral("ID")), 1) << "still on the same row";
    // The typed name, not yet left, survives the reload. VALOR, which nobody edited, takes the
    // fresh 35.0.
    EXPECT_EQ(s.box("Nome")->text(), QStringLiteral("EDITADO"));
    EXPECT_EQ(s.box("Valor")->text(), QStringLiteral("35,00")) << "another workstation's column";
    EXPECT_TRUE(s.rows.isModified(s.rows.currentRow()));
}
