/*
 * Tests the user maintenance screen TFormManSen through its widgets: a grid of users, boxes for
 * name, password and master, eight rights boxes and the Novo, Confirmar, Excluir and Retornar
 * buttons. The fixture writes users straight into tramela and reads the rows back to check what
 * the screen stored: a hashed password, a rights mask that is the sum of the ticked bits, a name
 * that is trimmed and upper-cased. Each test starts with a single user, ADMIN, a master with mask
 * 127. Controls are found by object name and driven with QTest clicks and typing, so focus and key
 * events arrive as they would from a user.
 */
#include "users/UserScreen.h"
#include "users/UserRules.h"

#include "core/PasswordHash.h"
#include "base/MemTable.h"
#include "support/ScreenShape.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The helpers read and write tramela directly, so each test can set up users and then check what
// the screen stored.
class ManSenTest : public vxtest::DbTest {
protected:
    // A user as an older screen or the login left it: SENHA may be a hash or a plain text.
    qint64 addUser(const QVariant &name, const QVariant &password, const QVariant &master, const QVariant &mask)
    {
        // Takes the next value of the generator SENHA, the one Novo also uses.
        const qint64 id = scalar(QStringLiteral("select gen_id(senha,1) from geraid")).toLongLong();
        // A null QVariant is bound as NULL, so a test can add a row with no name, password or
        // mask.
        exec(QStringLiteral("insert into tramela (id, nome, senha, master, codvend) values (?, ?, ?, ?, ?)"),
             {id, name, password, master, mask});
        return id;
    }

    // The row's four columns, or an empty list once the row is gone; tests use the empty list to
    // mean "deleted".
    QVariantList user(qint64 id)
    {
        const auto r = rows(QStringLiteral("select nome, senha, master, codvend from tramela where id = ?"), {id});
        return r.isEmpty() ? QVariantList() : r.first();
    }

    int userCount() { return scalar(QStringLiteral("select count(*) from tramela")).toInt(); }

    // Reads CheckBox1 to CheckBox8 in order, so index 0 stands for bit 1.
    static QVector<bool> ticks(TFormManSen &f)
    {
        QVector<bool> out;
        for (int i = 1; i <= users::kRightCount; ++i)
            out << vxtest::child<QCheckBox>(&f, "CheckBox", i)->isChecked();
        return out;
    }

    // Clicks only the boxes whose state differs from the wanted set, so each change goes through
    // the box's own click handling; x=5 at half height lands on the box's left edge.
    static void setTicks(TFormManSen &f, const QVector<int> &boxes)
    {
        for (int i = 1; i <= users::kRightCount; ++i)
            if (vxtest::child<QCheckBox>(&f, "CheckBox", i)->isChecked() != boxes.contains(i))
                QTest::mouseClick(vxtest::child<QCheckBox>(&f, "CheckBox", i), Qt::LeftButton, {}, QPoint(5, vxtest::child<QCheckBox>(&f, "CheckBox", i)->height() / 2));
    }

    // Clicks the centre of the row's NOME cell, since NOME is one of the columns the grid shows.
    static void clickRow(TFormManSen &f, int row)
    {
        QTableView *grid = vxtest::child<QTableView>(&f, "DBGrid1");
        const QModelIndex at = grid->model()->index(row, f.users().columnIndex(QStringLiteral("NOME")));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    }

    // The ID of the row that the screen's user table is on.
    static qint64 currentId(TFormManSen &f) { return f.users().value(QStringLiteral("ID")).toLongLong(); }

    static const QVector<bool> kAll;
    static const QVector<bool> kNone;
};

// The seven rights the master of every test database holds (127); the eighth is this program's own.
const QVector<bool> ManSenTest::kAll({true, true, true, true, true, true, true, false});
// All eight boxes cleared, the state for a mask of 0 or for no user at all.
const QVector<bool> ManSenTest::kNone(users::kRightCount, false);

TEST_F(ManSenTest, ShapeOfTheScreen)
{
    TFormManSen f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Manutenção de Senha"));
    EXPECT_EQ(usertest::captionOf(f, "Panel1"), QStringLiteral("Manutenção de Usuários"));
    EXPECT_EQ(usertest::captionOf(f, "Label4"),
              QStringLiteral("Para que as alterações sejam reconhecidas pelo sistema. fazer novo Logon ao programa"));
    const char *const captions[][2] = {
        {"Label1", "Nome"},
        {"Label2", "Senha"},
        {"Label3", "Tipo Master"},
        {"CheckBox1", "Acesso Cadastro de Produtos"},
        {"CheckBox2", "Movimenta Estoque (Entrada/saida)"},
        {"CheckBox3", "Imprimir Balnço do Estoque"},
        {"CheckBox4", "Imprimir Ficha do Estoque"},
        {"CheckBox5", "Cadastro Cli/fornec/Grupos..)"},
        {"CheckBox6", "Cadastro de Kits"},
        {"CheckBox7", "Pedido de Compras"},
        {"CheckBox8", "Sugestão de Compra"},
        {"BitBtn3", "&Novo"},
        {"BitBtn5", "&Confirmar"},
        {"BitBtn2", "&Excluir"},
        {"BitBtn1", "&Retornar"},
    };
    for (const auto &c : captions)
        EXPECT_EQ(usertest::captionOf(f, c[0]), QString::fromUtf8(c[1])) << c[0];
    EXPECT_EQ(vxtest::child<QPlainTextEdit>(&f, "Memo1")->toPlainText(),
              QStringLiteral("É Obrigatório deixar uma senha com o tipo MASTER, pois somente uma senha do \n"
                             "tipo MASTER é que é possivel cadastrar novas senhas e acessar determinadas areas \n"
                             "do sistema\n"
                             "TIPOS DE SENHAS\n"
                             "  S - Master  (Acesso a todo o sistema\n"
                             "  N - Não master acesso ao sistema  com restruição a determidadas areas\n"
                             "AS SENHAS NÃO PODEM SER REPETIDAS"));
    EXPECT_TRUE(vxtest::child<QPlainTextEdit>(&f, "Memo1")->isReadOnly());
    // The password box shows no typed characters.
    EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit2")->echoMode(), QLineEdit::Password);
    // BitBtn4 exists but is not shown.
    EXPECT_TRUE(vxtest::child<QPushButton>(&f, "BitBtn4")->isHidden());
    // The grid cannot be edited; changes go through the boxes below it.
    EXPECT_EQ(vxtest::child<QTableView>(&f, "DBGrid1")->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Each label has its box as buddy.
    usertest::expectBuddies(f, {{"Label1", "DBEdit1"}, {"Label2", "DBEdit2"}, {"Label3", "DBEdit3"}});
    // Tab goes from the grid through name, password and master, then boxes 1 to 8, then the four
    // buttons in the order they appear.
    EXPECT_EQ(usertest::tabChain(f, vxtest::child<QTableView>(&f, "DBGrid1")),
              QStringList({QStringLiteral("DBGrid1"), QStringLiteral("DBEdit1"), QStringLiteral("DBEdit2"),
                           QStringLiteral("DBEdit3"), QStringLiteral("CheckBox1"), QStringLiteral("CheckBox2"),
                           QStringLiteral("CheckBox3"), QStringLiteral("CheckBox4"), QStringLiteral("CheckBox5"),
                           QStringLiteral("CheckBox6"), QStringLiteral("CheckBox7"), QStringLiteral("CheckBox8"), QStringLiteral("BitBtn3"),
                           QStringLiteral("BitBtn5"), QStringLiteral("BitBtn2"), QStringLiteral("BitBtn1")}));
}

TEST_F(ManSenTest, OpensOnTheFirstUserWithItsRightsAndNoPassword)
{
    // Mask 5 is bits 1 and 3, so MARIA's row must tick boxes 1 and 3, as checked at the end.
    addUser(QStringLiteral("MARIA"), HashPassword(QStringLiteral("x")), QStringLiteral("N"), 5);
    TFormManSen f;
    // errors collects anything the screen reported as an error while opening.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    ASSERT_EQ(f.users().count(), 2);
    EXPECT_EQ(f.users().currentRow(), 0);
    EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit1")->text(), QStringLiteral("ADMIN"));
    EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit3")->text(), QStringLiteral("S"));
    // The password box stays empty even though a hash is stored.
    EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit2")->text(), QString()) << "a stored password is never shown";
    EXPECT_EQ(ticks(f), kAll);

    // Only NOME (120 px) and MASTER (50 px) are shown; the hash column never is.
    QTableView *grid = vxtest::child<QTableView>(&f, "DBGrid1");
    // Collects the names of the columns the grid shows.
    QStringList shown;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            shown << f.users().columns()[c].name;
    EXPECT_EQ(shown, QStringList({QStringLiteral("NOME"), QStringLiteral("MASTER")}));
    EXPECT_EQ(grid->columnWidth(f.users().columnIndex(QStringLiteral("NOME"))), 120);
    EXPECT_EQ(grid->columnWidth(f.users().columnIndex(QStringLiteral("MASTER"))), 50);

    // The users are read, and no transaction stays open behind the screen.
    EXPECT_EQ(openTransactions(), 1);

    // A click on row 1 loads MARIA's name, master flag and boxes from her mask.
    clickRow(f, 1);
    EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit1")->text(), QStringLiteral("MARIA"));
    EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit3")->text(), QStringLiteral("N"));
    EXPECT_EQ(ticks(f), QVector<bool>({true, false, true, false, false, false, false, false}));
}

TEST_F(ManSenTest, NovoThenRetornarWithoutANameDeletesTheRow)
{
    TFormManSen f;
    vxtest::showAndActivate(&f);
    // gen_id with step 0 reads the generator without moving it, so the row made by Novo should
    // take before+1.
    const qint64 before = scalar(QStringLiteral("select gen_id(senha,0) from geraid")).toLongLong();
    // Novo inserts a row at once, with all four columns null, which is why the count is already 2.
    vxtest::child<QPushButton>(&f, "BitBtn3")->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(userCount(), 2);
    EXPECT_EQ(currentId(f), before + 1) << "the id comes from the generator SENHA";
    EXPECT_EQ(user(before + 1), QVariantList({QVariant(), QVariant(), QVariant(), QVariant()}));
    EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit1")->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(&f, "DBEdit1"));
    EXPECT_EQ(ticks(f), kNone);

    // Retornar closes the dialog as rejected and deletes the unnamed row, leaving a single
    // transaction open.
    vxtest::child<QPushButton>(&f, "BitBtn1")->click();
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
    EXPECT_EQ(userCount(), 1);
    EXPECT_TRUE(user(before + 1).isEmpty());
    EXPECT_EQ(openTransactions(), 1);
}

TEST_F(ManSenTest, ANewUserIsStoredWithAHashedPasswordAndItsRights)
{
    TFormManSen f;
    vxtest::showAndActivate(&f);
    vxtest::child<QPushButton>(&f, "BitBtn3")->click();
    const qint64 id = currentId(f);
    // The name box upper-cases as it is typed into, so "joão" becomes "JOÃO".
    vxtest::typeText(vxtest::child<QLineEdit>(&f, "DBEdit1"), QStringLiteral("joão"));
    vxtest::typeText(vxtest::child<QLineEdit>(&f, "DBEdit2"), QStringLiteral("segredo"));
    vxtest::typeText(vxtest::child<QLineEdit>(&f, "DBEdit3"), QStringLiteral("n"));
    EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit1")->text(), QStringLiteral("JOÃO"));
    EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit3")->text(), QStringLiteral("N"));
    // Boxes 6 and 7 are bits 32 and 64, so the stored mask is 96.
    setTicks(f, {6, 7});
    vxtest::child<QPushButton>(&f, "BitBtn5")->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // A successful confirm shows no message.
    EXPECT_TRUE(messages.calls.empty());

    const QVariantList row = user(id);
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row[0].toString(), QStringLiteral("JOÃO"));
    EXPECT_EQ(row[2].toString(), QStringLiteral("N"));
    EXPECT_EQ(row[3].toInt(), 96);
    const QString stored = row[1].toString();
    // The hash does not contain the password. VerifyPassword accepts the typed password in any
    // case and with blanks around it, and refuses a shorter one.
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("SEGREDO")));
    EXPECT_TRUE(VerifyPassword(stored, QStringLiteral("segredo")));
    EXPECT_TRUE(VerifyPassword(stored, QStringLiteral(" SEGREDO ")));
    EXPECT_FALSE(VerifyPassword(stored, QStringLiteral("segred")));

    // The screen stays on the user just confirmed, password box emptied again.
    EXPECT_EQ(currentId(f), id);
    EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit1")->text(), QStringLiteral("JOÃO"));
    EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit2")->text(), QString());
    EXPECT_EQ(ticks(f), QVector<bool>({false, false, false, false, false, true, true, false}));

    vxtest::child<QPushButton>(&f, "BitBtn1")->click();
    // A user with a name is kept when the screen closes.
    EXPECT_EQ(userCount(), 2) << "a named user survives the close";
}

TEST_F(ManSenTest, ConfirmStoresTheSumOfTheTickedBits)
{
    struct Case {
        QVector<int> boxes;
        int mask;
    } cases[] = {
        {{6, 7}, 96}, {{}, 0}, {{1}, 1}, {{2, 3, 5}, 22}, {{4}, 8}, {{1, 2, 3, 4, 5, 6, 7}, 127},
        {{8}, 128}, {{7, 8}, 192}, {{1, 2, 3, 4, 5, 6, 7, 8}, 255},
    };
    // MARIA starts with a null password and a null mask.
    const qint64 id = addUser(QStringLiteral("MARIA"), QVariant(), QStringLiteral("N"), QVariant());
    for (const Case &c : cases) {
        // A new screen for each case, so the row and its boxes are loaded fresh from the database.
        TFormManSen f;
        vxtest::showAndActivate(&f);
        clickRow(f, 1);
        ASSERT_EQ(currentId(f), id);
        setTicks(f, c.boxes);
        vxtest::child<QPushButton>(&f, "BitBtn5")->click();
        EXPECT_EQ(user(id).value(3).toInt(), c.mask) << c.mask;
        EXPECT_EQ(currentId(f), id);
        // After the confirm the boxes are loaded again from the stored mask and must match it.
        EXPECT_EQ(ticks(f), users::TicksFromMask(c.mask));
        vxtest::child<QPushButton>(&f, "BitBtn1")->click();
    }
    EXPECT_EQ(user(id).value(0).toString(), QStringLiteral("MARIA"));
    // A password box left untouched keeps the null password as it was.
    EXPECT_TRUE(user(id).value(1).isNull()) << "no password typed, none stored";
}

TEST_F(ManSenTest, TicksAndEditsAreDiscardedWhenMovingToAnotherRow)
{
    const qint64 maria = addUser(QStringLiteral("MARIA"), QVariant(), QStringLiteral("N"), 0);
    TFormManSen f;
    vxtest::showAndActivate(&f);
    // ADMIN's boxes are cleared and its name is changed, but nothing is confirmed before moving to
    // another row.
    setTicks(f, {});
    vxtest::child<QLineEdit>(&f, "DBEdit1")->clear();
    vxtest::typeText(vxtest::child<QLineEdit>(&f, "DBEdit1"), QStringLiteral("OUTRO"));
    clickRow(f, 1);
    EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit1")->text(), QStringLiteral("MARIA"));
    EXPECT_EQ(ticks(f), kNone);
    clickRow(f, 0);
    EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit1")->text(), QStringLiteral("ADMIN"));
    EXPECT_EQ(ticks(f), kAll);

    // Reaching a row with the keyboard reloads the boxes as well.
    setTicks(f, {1});
    vxtest::child<QTableView>(&f, "DBGrid1")->setFocus();
    // The Down key moves from ADMIN to MARIA, and Confirmar then writes MARIA's unchanged mask of
    // 0.
    QTest::keyClick(vxtest::child<QTableView>(&f, "DBGrid1"), Qt::Key_Down);
    EXPECT_EQ(currentId(f), maria);
    EXPECT_EQ(ticks(f), kNone);
    vxtest::child<QPushButton>(&f, "BitBtn5")->click();

    const auto all = rows(QStringLiteral("select nome, codvend from tramela order by id"));
    // ADMIN is still 127: the edits made before moving away were never written.
    EXPECT_EQ(all, (QList<QVariantList>{{QStringLiteral("ADMIN"), 127}, {QStringLiteral("MARIA"), 0}}));
}

TEST_F(ManSenTest, AnUntouchedPasswordBoxKeepsTheStoredPassword)
{
    const QString oldHash = HashPassword(QStringLiteral("velha"));
    const qint64 id = addUser(QStringLiteral("MARIA"), oldHash, QStringLiteral("N"), 1);
    struct Case {
        const char *typed;   // into the password box; blanks only count as untouched
        bool changes;
    } cases[] = {{"", false}, {"   ", false}, {"nova", true}};
    for (const Case &c : cases) {
        // Each case starts again from the old hash and master 'N'.
        exec(QStringLiteral("update tramela set senha = ?, master = 'N' where id = ?"), {oldHash, id});
        TFormManSen f;
        vxtest::showAndActivate(&f);
        clickRow(f, 1);
        vxtest::child<QLineEdit>(&f, "DBEdit3")->clear();
        // Changing the master flag to S gives the confirm something to write, and it is checked
        // for every case.
        vxtest::typeText(vxtest::child<QLineEdit>(&f, "DBEdit3"), QStringLiteral("s"));
        vxtest::typeText(vxtest::child<QLineEdit>(&f, "DBEdit2"), QString::fromLatin1(c.typed));
        vxtest::child<QPushButton>(&f, "BitBtn5")->click();
        const QVariantList row = user(id);
        EXPECT_EQ(row[2].toString(), QStringLiteral("S")) << c.typed;
        if (c.changes) {
            EXPECT_NE(row[1].toString(), oldHash);
            // The new password verifies in its upper-cased form, and the old one no longer does.
            EXPECT_TRUE(VerifyPassword(row[1].toString(), QStringLiteral("NOVA")));
            EXPECT_FALSE(VerifyPassword(row[1].toString(), QStringLiteral("velha")));
        } else {
            EXPECT_EQ(row[1].toString(), oldHash) << c.typed;
        }
        vxtest::child<QPushButton>(&f, "BitBtn1")->click();
    }
}

TEST_F(ManSenTest, ANameLongerThanFifteenCharactersIsRefusedWithAMessage)
{
    struct Case {
        QString typed;
        QString stored;      // empty: refused, the row keeps MARIA
    } cases[] = {
        {QStringLiteral("ABCDEFGHIJKLMNO"), QStringLiteral("ABCDEFGHIJKLMNO")},
        {QStringLiteral("ABCDEFGHIJKLMNO  "), QStringLiteral("ABCDEFGHIJKLMNO")},
        {QStringLiteral("ÁÉÍÓÚÇÃÕÂÊÔÀÜAB"), QStringLiteral("ÁÉÍÓÚÇÃÕÂÊÔÀÜAB")},
        {QStringLiteral("ABCDEFGHIJKLMNOP"), QString()},
        {QStringLiteral("ABCDEFGHIJKLMN P"), QString()},
    };
    for (const Case &c : cases) {
        messages.clear();
        // A new MARIA for each case, deleted again at the end of the case.
        const qint64 id = addUser(QStringLiteral("MARIA"), QVariant(), QStringLiteral("N"), 0);
        TFormManSen f;
        vxtest::showAndActivate(&f);
        // Moves the screen's current row to this user by its ID.
        ASSERT_TRUE(f.users().locate(QStringLiteral("ID"), id));
        vxtest::child<QLineEdit>(&f, "DBEdit1")->clear();
        vxtest::typeText(vxtest::child<QLineEdit>(&f, "DBEdit1"), c.typed);
        vxtest::typeText(vxtest::child<QLineEdit>(&f, "DBEdit2"), QStringLiteral("abc"));
        setTicks(f, {1});
        vxtest::child<QPushButton>(&f, "BitBtn5")->click();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        const QVariantList row = user(id);
        if (c.stored.isEmpty()) {
            ASSERT_EQ(messages.calls.size(), 1u) << c.typed.toStdString();
            EXPECT_EQ(messages.calls[0].title, QStringLiteral("Atenção"));
            EXPECT_EQ(messages.calls[0].text,
                      QStringLiteral("O nome do usuário pode ter no máximo 15 caracteres.\r\n"
                                     "Nada foi gravado: corrija o nome e confirme novamente."));
            EXPECT_EQ(messages.calls[0].mode, QStringLiteral("1"));
            EXPECT_EQ(row, QVariantList({QStringLiteral("MARIA"), QVariant(), QStringLiteral("N"), 0}))
                << "nothing written";
            // The refused name stays in the box to be corrected.
            EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit1")->text(), c.typed) << "the typed name stays to be corrected";
        } else {
            EXPECT_TRUE(messages.calls.empty()) << c.typed.toStdString();
            EXPECT_EQ(row[0].toString(), c.stored);
            // Box 1 gives a mask of 1.
            EXPECT_EQ(row[3].toInt(), 1);
        }
        vxtest::child<QPushButton>(&f, "BitBtn1")->click();
        // Removes this case's row before the next case adds its own MARIA.
        exec(QStringLiteral("delete from tramela where id = ?"), {id});
    }
}

// Leaving removes unnamed rows (an abandoned "Novo"): a blanked name must never reach the row,
// or the user would go, rights and password with it.
TEST_F(ManSenTest, ABlankNameIsRefusedAndTheUserStays)
{
    // An empty name and a name of blanks are both refused.
    for (const QString &typed : {QString(), QStringLiteral("   ")}) {
        messages.clear();
        const qint64 id = addUser(QStringLiteral("MARIA"), QStringLiteral("x"), QStringLiteral("N"), 1);
        {
            TFormManSen f;
            vxtest::showAndActivate(&f);
            ASSERT_TRUE(f.users().locate(QStringLiteral("ID"), id));
            auto *name = vxtest::child<QLineEdit>(&f, "DBEdit1");
            name->setFocus(Qt::MouseFocusReason);
            name->selectAll();
            // Selecting all and pressing Delete empties the box with key events, as a user would.
            QTest::keyClick(name, Qt::Key_Delete);
            vxtest::typeText(name, typed);
            QTest::mouseClick(vxtest::child<QPushButton>(&f, "BitBtn5"), Qt::LeftButton);
            ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("Digite o nome do usuário.\r\n"
                                                                   "Nada foi gravado: digite o nome e confirme novamente.")});
            // After the message, focus returns to the name box.
            EXPECT_EQ(QApplication::focusWidget(), name);
            // The row is still named, so closing the screen keeps it.
            vxtest::child<QPushButton>(&f, "BitBtn1")->click();
        }
        EXPECT_EQ(user(id), QVariantList({QStringLiteral("MARIA"), QStringLiteral("x"), QStringLiteral("N"), 1}))
            << "\"" << typed.toStdString() << "\": the user is still there, as it was";
        exec(QStringLiteral("delete from tramela where id = ?"), {id});
    }
}

TEST_F(ManSenTest, QuotesInNamesAndPasswordsAreStoredAsTyped)
{
    TFormManSen f;
    vxtest::showAndActivate(&f);
    vxtest::child<QPushButton>(&f, "BitBtn3")->click();
    const qint64 id = currentId(f);
    // The quote and "--" are stored as typed, only upper-cased; no box is ticked, so the mask is
    // 0.
    vxtest::typeText(vxtest::child<QLineEdit>(&f, "DBEdit1"), QStringLiteral("d'avila"));
    vxtest::typeText(vxtest::child<QLineEdit>(&f, "DBEdit2"), QStringLiteral("a'b--"));
    vxtest::child<QPushButton>(&f, "BitBtn5")->click();
    const QVariantList row = user(id);
    EXPECT_EQ(row[0].toString(), QStringLiteral("D'AVILA"));
    EXPECT_TRUE(VerifyPassword(row[1].toString(), QStringLiteral("A'B--")));
    EXPECT_EQ(row[3].toInt(), 0);
    EXPECT_EQ(userCount(), 2);
}

TEST_F(ManSenTest, ExcluirAsksFirstAndDeletesOnlyOnYes)
{
    const qint64 maria = addUser(QStringLiteral("MARIA"), QVariant(), QStringLiteral("N"), 4);
    {
        TFormManSen f;
        vxtest::showAndActivate(&f);
        clickRow(f, 1);
        // The message stub answers "N" to the question, so nothing is deleted.
        messages.answers = {QStringLiteral("N")};
        vxtest::child<QPushButton>(&f, "BitBtn2")->click();
        ASSERT_EQ(messages.calls.size(), 1u);
        EXPECT_EQ(messages.calls[0].title, QStringLiteral("Excluir"));
        EXPECT_EQ(messages.calls[0].text, QStringLiteral("Deseja Excluir Este Registro ?"));
        EXPECT_EQ(messages.calls[0].mode, QStringLiteral("2"));
        EXPECT_EQ(userCount(), 2);
        // The copy and the boxes are reloaded either way.
        EXPECT_EQ(f.users().currentRow(), 0);
        EXPECT_EQ(ticks(f), kAll);

        clickRow(f, 1);
        messages.answers = {QStringLiteral("S")};
        vxtest::child<QPushButton>(&f, "BitBtn2")->click();
        // With "S" MARIA's row is gone, and the screen moves to ADMIN.
        EXPECT_TRUE(user(maria).isEmpty());
        EXPECT_EQ(f.users().count(), 1);
        EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit1")->text(), QStringLiteral("ADMIN"));
        EXPECT_EQ(ticks(f), kAll);

        // The only master may go too; the note on the screen is the only guard.
        messages.answers = {QStringLiteral("S")};
        // The last user is deleted, which leaves an empty name box and all boxes cleared.
        vxtest::child<QPushButton>(&f, "BitBtn2")->click();
        EXPECT_EQ(userCount(), 0);
        EXPECT_EQ(f.users().count(), 0);
        EXPECT_EQ(vxtest::child<QLineEdit>(&f, "DBEdit1")->text(), QString());
        EXPECT_EQ(ticks(f), kNone);

        // With no user left there is nothing to ask about or confirm.
        messages.clear();
        // Excluir and Confirmar show nothing and report no error when there is no user.
        vxtest::child<QPushButton>(&f, "BitBtn2")->click();
        vxtest::child<QPushButton>(&f, "BitBtn5")->click();
        EXPECT_TRUE(messages.calls.empty());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

TEST_F(ManSenTest, ARefusedDeleteIsToldInPortugueseAndTheUserStays)
{
    const qint64 maria = addUser(QStringLiteral("MARIA"), QVariant(), QStringLiteral("N"), 4);
    // The exception and the trigger make the database refuse every delete from tramela.
    exec(QStringLiteral("create exception e_usuario_protegido 'usuario protegido'"));
    exec(QStringLiteral("create trigger t_usuario_protegido for tramela before delete as "
                        "begin exception e_usuario_protegido; end"));
    TFormManSen f;
    vxtest::showAndActivate(&f);
    clickRow(f, 1);
    messages.answers = {QStringLiteral("S")};
    vxtest::child<QPushButton>(&f, "BitBtn2")->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The first message is the question; the second tells of the refusal.
    ASSERT_EQ(messages.calls.size(), 2u);
    EXPECT_EQ(messages.calls[1].title, QStringLiteral("Atenção"));
    // Three lines, and the last one carries the database's own text.
    const QStringList lines = messages.calls[1].text.split(u'\n');
    ASSERT_EQ(lines.size(), 3) << messages.calls[1].text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("O usuário não foi excluído."));
    EXPECT_EQ(lines[1], QStringLiteral("O banco de dados recusou a gravação."));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Mensagem do banco de dados: "))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("usuario protegido")));
    EXPECT_FALSE(user(maria).isEmpty());
    // Both users are still listed on the screen.
    EXPECT_EQ(f.users().count(), 2);
}

TEST_F(ManSenTest, ConfirmingAUserDeletedElsewhereSaysSoAndKeepsTheTicks)
{
    const qint64 maria = addUser(QStringLiteral("MARIA"), QVariant(), QStringLiteral("N"), 0);
    TFormManSen f;
    vxtest::showAndActivate(&f);
    clickRow(f, 1);
    exec(QStringLiteral("delete from tramela where id = ?"), {maria});   // another workstation
    setTicks(f, {2, 7});
    vxtest::child<QPushButton>(&f, "BitBtn5")->click();
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].text,
              QStringLiteral("As alterações do usuário não foram gravadas.\nO registro foi excluído por outra estação."));
    // The ticked boxes 2 and 7 are not reset after the failed confirm.
    EXPECT_EQ(ticks(f), QVector<bool>({false, true, false, false, false, false, true, false})) << "the ticks stay on the screen";
    EXPECT_TRUE(user(maria).isEmpty()) << "nothing brought back";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ManSenTest, ClosingRemovesEveryUnnamedRow)
{
    // Only a NULL name counts as unnamed: the empty-string row is kept on close, the null one is
    // removed.
    const qint64 unnamed = addUser(QVariant(), QStringLiteral("x"), QStringLiteral("N"), 3);
    const qint64 empty = addUser(QStringLiteral(""), QVariant(), QVariant(), QVariant());
    TFormManSen f;
    // ADMIN and the two added rows.
    EXPECT_EQ(f.users().count(), 3);
    f.show();
    f.close();   // the window's close box
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(user(unnamed).isEmpty());
    EXPECT_FALSE(user(empty).isEmpty()) << "an empty name is a name";
    EXPECT_EQ(userCount(), 2);
}

TEST_F(ManSenTest, EnterMovesFromNameToPasswordToMaster)
{
    TFormManSen f;
    vxtest::showAndActivate(&f);
    vxtest::child<QLineEdit>(&f, "DBEdit1")->setFocus();
    // Return in the name box moves focus to the password box, and the keypad Enter moves it on to
    // the master box.
    QTest::keyClick(vxtest::child<QLineEdit>(&f, "DBEdit1"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(&f, "DBEdit2"));
    QTest::keyClick(vxtest::child<QLineEdit>(&f, "DBEdit2"), Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(&f, "DBEdit3"));
    // Moving with Enter neither writes nor adds a row.
    EXPECT_EQ(userCount(), 1);
    EXPECT_TRUE(messages.calls.empty());
}

} // namespace

