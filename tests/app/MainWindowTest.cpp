/*
 * Tests the main window (TForm1) from start-up to closing: failed and successful start-ups with
 * their log rows, the ribbon's tabs and captions, the right checks each command makes, the
 * function keys, the day's automatic backup and the first-start offer. ShellTest builds on
 * UsersTest and replaces five screens with probe factories that only record their names, so a test
 * sees which command opened something without running that screen's own work. Dialogs are never
 * shown to a person: each is answered by a handler registered in `modals` under its class name. A
 * handler must be registered before the action that opens its dialog. A test replaces a handler by
 * erasing the old one first.
 */
#include "app/AllScreens.h"
#include "app/CalendarScreen.h"
#include "app/FirstStart.h"
#include "app/MainWindow.h"
#include "backup/AutoBackup.h"
#include "base/WorkstationFiles.h"
#include "core/PasswordHash.h"
#include "core/Session.h"
#include "base/Paths.h"
#include "platform/Ribbon.h"
#include "platform/ScreenRegistry.h"
#include "support/TestSupport.h"
#include "users/LoginScreen.h"
#include "users/ReauthenticationScreen.h"
#include "users/UserScreen.h"
#include "users/UsersSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QToolButton>
#include <sys/file.h>

using namespace vxtest;
using namespace userstest;

namespace {

// A stand-in for the screens a command opens, so access rules are seen without the screen's own work.
class ProbeScreen : public QDialog {
public:
    using QDialog::QDialog;
};

} // namespace

class ShellTest : public userstest::UsersTest {
protected:
    // Runs the base set-up first so the database and user rows exist, then registers the probes. A
    // later `vx::clearScreens` plus `RegisterScreens` in a test puts the real screens back.
    void SetUp() override
    {
        UsersTest::SetUp();
        // Each test starts with an empty list, so `probes.size()` counts only that test's
        // openings.
        probes.clear();
        // These five names are exactly the screens that the rights tests expect to open or stay
        // shut. Any other command opens its registered screen, if it has one.
        for (const QString &screen : {QStringLiteral("TFormProd"), QStringLiteral("TFormManSen"), QStringLiteral("TFormCFG"),
                                      QStringLiteral("TFormLimpa"), QStringLiteral("TFormEmpresa")})
            vx::registerScreen(screen, [this, screen](QWidget *p) {
                probes << screen;
                auto d = std::make_unique<ProbeScreen>(p);
                // Each probe that is made adds another Accepted answer for "QDialog", so a probe
                // shown modally closes at once instead of waiting for input.
                modals.on(QStringLiteral("QDialog"), [](QDialog &) { return int(QDialog::Accepted); });
                return d;
            });
        // An answer for a plain QDialog that is ready even before any probe has been made.
        modals.on(QStringLiteral("QDialog"), [](QDialog &) { return int(QDialog::Accepted); });
    }

    // Answers the login dialog with the given credentials, then requires `startUp` to succeed. As
    // with any gtest helper, the ASSERT here leaves only this function on failure, and the calling
    // test goes on.
    void login(TForm1 &w, const QString &name, const QString &password)
    {
        modals.on(QStringLiteral("TFormProtecao"), typeCredentials(name, password));
        ASSERT_TRUE(w.startUp());
    }

    // Returns each log row as "historico|usuario", in id order. For example, a logout with no
    // operator comes back as "Saiu do sistema nessa data e hora|", with nothing after the bar.
    QStringList logLines() const
    {
        QStringList out;
        // `rows` is not const, hence the cast.
        for (const auto &r : const_cast<ShellTest *>(this)->rows(QStringLiteral("select historico, usuario from logs order by id")))
            out << r[0].toString() + u'|' + r[1].toString();
        return out;
    }

    // Names of the screens whose factories ran, in the order the commands opened them.
    QStringList probes;
};

// SpeedButton4 on the login dialog ends the program. `startUp` reports failure and asks for the
// end, and the window shown afterwards closes by itself. The single logout row has an empty user
// because no one logged in.
TEST_F(ShellTest, SairEndsTheProgramAndTheWindowClosesWritingTheLogout)
{
    modals.on(QStringLiteral("TFormProtecao"), [](QDialog &d) {
        vxtest::child<QPushButton>(&d, "SpeedButton4")->click();
        return d.result();
    });
    TForm1 w;
    EXPECT_FALSE(w.startUp());
    EXPECT_GE(endRequests, 1);
    w.show();
    QTRY_VERIFY(!w.isVisible());
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("Saiu do sistema nessa data e hora|")});
}

// The start-up removes products whose code is empty or null, so of the three rows only '000001'
// remains. The status line then shows the company and the upper-cased operator.
TEST_F(ShellTest, StartUpCleansProductsAndShowsTheOperator)
{
    exec(QStringLiteral("insert into produtos (id, codigo, nome) values (GEN_ID(PRODUTO,1), '', 'SEM CODIGO')"));
    exec(QStringLiteral("insert into produtos (id, codigo, nome) values (GEN_ID(PRODUTO,1), null, 'NULO')"));
    exec(QStringLiteral("insert into produtos (id, codigo, nome) values (GEN_ID(PRODUTO,1), '000001', 'BOM')"));
    m_dm.reset(); // the main window makes its own data module
    TForm1 w;
    login(w, QStringLiteral("joao"), QStringLiteral("abc"));
    // The login dialog is the only modal dialog a normal start opens.
    EXPECT_EQ(modals.opened, QStringList{QStringLiteral("TFormProtecao")});
    w.show();
    EXPECT_EQ(child<QLabel>(&w, "StatusText")->text(), QStringLiteral("|  MERCEARIA BOA VISTA   |   Operador: JOAO   | "));
    EXPECT_EQ(w.windowTitle(), QStringLiteral(":: Controle de Vardenix"));
    EXPECT_EQ(w.ribbon()->currentIndex(), 0);
    w.close();
    // The window has closed, so the counts below are read through a fresh connection.
    reconnect();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produtos")).toInt(), 1);
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("Entrou no sistema nessa data e hora |JOAO"),
                                       QStringLiteral("Saiu do sistema nessa data e hora|JOAO")}));
    // The screenshot is taken only when VX_SCREENSHOT_DIR is set. That window sets the operator
    // name directly instead of logging in, and skips the picture file.
    if (const QByteArray dir = qgetenv("VX_SCREENSHOT_DIR"); !dir.isEmpty()) {
        TForm1 shot;
        CurrentUserName = QStringLiteral("JOAO");
        shot.resize(1366, 768);
        shot.loadCentralPicture(QString(), false);
        shot.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/main-window.png"));
    }
}

// Showing the window again must not rebuild the status line from the current company, and must not
// maximise a window the user resized.
TEST_F(ShellTest, ShowingTheWindowAgainKeepsItsSizeAndItsLine)
{
    TForm1 w;
    login(w, QStringLiteral("joao"), QStringLiteral("abc"));
    w.show();
    QLabel *line = child<QLabel>(&w, "StatusText");
    const QString shown = line->text();
    // The user leaves it smaller; it is minimised and restored later, by then another name is current.
    w.showNormal();
    w.setGeometry(10, 10, 640, 480);
    CompanyName = QStringLiteral("OUTRA EMPRESA");
    w.hide();
    w.show();
    EXPECT_EQ(line->text(), shown);
    EXPECT_FALSE(w.isMaximized());
    EXPECT_EQ(w.size(), QSize(640, 480));
}

// With the database file gone, the start-up reports exactly one error and never opens the login
// dialog. Closing the window afterwards must not report the same cause a second time.
TEST_F(ShellTest, UnopenableDatabaseShowsTheErrorAndNoLogin)
{
    m_dm.reset();
    QFile::remove(databasePath());
    TForm1 w;
    EXPECT_FALSE(w.startUp());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(modals.opened.isEmpty()) << "no login";
    w.show();
    QTRY_VERIFY(!w.isVisible());
    EXPECT_EQ(errors.size(), 1) << "closing adds no second error for the same cause";
}

// A database file the engine cannot open: still no login and the program ends, but the message
// says in Portuguese which file, why, and what to do about it.
TEST_F(ShellTest, AnUnopenableDatabaseIsExplainedInPortuguese)
{
    m_dm.reset();
    const QString path = databasePath();
    // A file of an older Firebird: the same file, its header saying on-disk structure 11 (the
    // engine reads the version before anything else, so this is what it meets in such a file).
    QFile file(path);
    // The file is changed in place, so the first case meets the same database with only these two
    // header bytes different.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(18));
    const QByteArray ods = file.read(2);
    // The two bytes at offset 18 are read low byte first. The check makes sure the test starts
    // from the header it expects before it overwrites that field.
    ASSERT_EQ(quint8(ods[0]) | quint8(ods[1]) << 8, 0x800C) << "an ODS 12 header";
    ASSERT_TRUE(file.seek(18));
    file.write(QByteArray("\x0B\x80", 2));
    file.close();

    // `told` lists the pieces of text that must all appear in the single error message. `server`
    // marks the case that expects the connection dialog TFormErro instead of no dialog at all.
    struct Case {
        const char *name;
        std::function<void()> prepare;
        QStringList told;
        bool server = false;
    };
    // Declared outside the cases so that the lock taken in a `prepare` lambda is still held while
    // `startUp` runs. It is released at the end of each pass.
    std::unique_ptr<QFile> holder;
    // The cases run in this order and each one builds on the file the previous case left. The
    // modified header is met first, then the file is removed, then filler bytes are written, then
    // a locked good copy is made, and last the file is removed again and a server is set.
    const Case cases[] = {
        {"older Firebird", [] {},
         {QStringLiteral("O banco de dados ") + path + QStringLiteral(" não pôde ser aberto"),
          QStringLiteral("versão mais antiga do Firebird"), QStringLiteral("gbak"),
          QStringLiteral("vardenix-backup --restaurar BACKUP.fbk --destino ") + path,
          QStringLiteral("Mensagem do banco de dados: ")}},
        {"no file", [&] { QFile::remove(path); },
         {QStringLiteral("O banco de dados ") + path + QStringLiteral(" não foi encontrado."), QStringLiteral("vardenix-initdb"),
          QStringLiteral("vardenix-backup --restaurar ARQUIVO.fbk --destino ") + path}},
        {"damaged file",
         [&] {
             // 64 KiB of one repeated byte gives a file that exists but has no valid header.
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(64 * 1024, '\x5A'));
         },
         {QStringLiteral("O banco de dados ") + path + QStringLiteral(" não pôde ser aberto"), QStringLiteral("danificado"),
          QStringLiteral("Não apague o arquivo"), QStringLiteral("vardenix-backup --restaurar ARQUIVO.fbk --destino NOVO.FDB"),
          QStringLiteral("Mensagem do banco de dados: ")}},
        {"held by another program",
         [&] {
             // QFile::copy does not overwrite an existing file, so the damaged file is removed
             // first.
             QFile::remove(path);
             ASSERT_TRUE(QFile::copy(templateDatabase(), path));
             QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
             // What an engine that does not share the file (another Firebird, a server on this
             // computer) holds on it.
             holder = std::make_unique<QFile>(path);
             ASSERT_TRUE(holder->open(QIODevice::ReadWrite));
             // LOCK_NB makes the call fail at once instead of waiting if the lock cannot be taken.
             // A zero return means the exclusive lock is now held.
             ASSERT_EQ(flock(holder->handle(), LOCK_EX | LOCK_NB), 0);
         },
         {QStringLiteral("O banco de dados ") + path + QStringLiteral(" não pôde ser aberto: outro programa o está usando"),
          QStringLiteral("Feche o outro programa"), QStringLiteral("Mensagem do banco de dados: ")}},
        {"a server in SetupRede.Ini that does not answer, and no file here",
         [&] {
             QFile::remove(path);
             // This last case leaves the server line in SetupRede.Ini, which is why it has to come
             // last.
             ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::setupRedeIni(), {QStringLiteral("127.0.0.9")}));
             // "Se esse computador for o servidor click em Conectar": the local file is tried.
             modals.on(QStringLiteral("TFormErro"), [](QDialog &d) {
                 // Clicking BtnConectar makes the start-up try the local file, which is missing,
                 // so the message speaks of both the server and this computer.
                 d.findChild<QPushButton *>(QStringLiteral("BtnConectar"))->click();
                 return d.result();
             });
         },
         {QStringLiteral("O banco de dados ") + path + QStringLiteral(" não foi encontrado neste computador"),
          QStringLiteral("o servidor 127.0.0.9 (SetupRede.Ini) não respondeu"), QStringLiteral("SetupRede.Ini")},
         true},
    };
    for (const Case &c : cases) {
        c.prepare();
        // Errors, opened dialogs and the end request are reset on each pass, so every case is
        // judged on its own start-up alone.
        errors.clear();
        modals.opened.clear();
        vx::resetApplicationEnd();
        TForm1 w;
        EXPECT_FALSE(w.startUp()) << c.name;
        ASSERT_EQ(errors.size(), 1) << c.name;
        EXPECT_EQ(modals.opened, c.server ? QStringList{QStringLiteral("TFormErro")} : QStringList()) << "no login";
        for (const QString &t : c.told)
            EXPECT_TRUE(errors[0].contains(t)) << c.name << ": " << t.toStdString() << "\n" << errors[0].toStdString();
        // The engine's bare "not connected" text must never stand in for the explanation.
        EXPECT_FALSE(errors[0].contains(QStringLiteral("Database not connected"))) << errors[0].toStdString();
        // The first-start offer never comes where a server is configured.
        if (c.server) {
            EXPECT_FALSE(errors[0].contains(QStringLiteral("oferta"))) << errors[0].toStdString();
        }
        // The lock is released before the window closes, so the next case's `prepare` can replace
        // the file.
        holder.reset();
        w.show();
        // As in the other failed start-ups, the window closes by itself after it is shown.
        QTRY_VERIFY(!w.isVisible());
    }
}

// The server line is written by hand with CRLF, as such a file would hold. BtnAbortar on the
// connection dialog ends the program with no login dialog and no error message.
TEST_F(ShellTest, AbortarOnTheConnectionDialogEndsWithoutLoginOrError)
{
    m_dm.reset();
    QFile f(vx::Paths::setupRedeIni());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("127.0.0.9\r\n");
    f.close();
    modals.on(QStringLiteral("TFormErro"), [](QDialog &d) {
        d.findChild<QPushButton *>(QStringLiteral("BtnAbortar"))->click();
        return d.result();
    });
    TForm1 w;
    EXPECT_FALSE(w.startUp());
    EXPECT_EQ(modals.opened, QStringList{QStringLiteral("TFormErro")}) << "no login";
    EXPECT_GE(endRequests, 1);
    w.show();
    QTRY_VERIFY(!w.isVisible());
    EXPECT_TRUE(errors.isEmpty());
}

// Checks the full command table: the five tabs and their order, each button's caption and icon,
// and the two groups of each tab. Captions are compared exactly, so blanks such as the trailing
// one in "Relatórios " or the double one in "Estoque  por Fornecedor" must stay.
TEST_F(ShellTest, RibbonHasEveryTabGroupAndCaption)
{
    // The command table as the user sees it, tab by tab; blanks inside captions are the system's.
    const struct {
        const char *tab, *group;
        std::vector<const char *> captions;
        const char *exit;
    } expected[] = {
        {"Principal", "Vendas",
         {"Cadastro Produtos", "Movimenta Estoque (Ent/Sai)", "Altera Lançamento", "Composição de Produto",
          "Controle de Compras", "Sugestão de Compra", "Relatório do Estoque", "Resumo Compras", "Ficha do Produto"},
         "Sair do Sistema"},
        {"Rel Estoque", "Relatorios",
         {"Posição do Estoque Atual", "Balancete mensal p/mês", "Estoque  por Fornecedor", " Saida  Centro de Custo",
          "Saida por Cliente", "Ficha de Movimento", "Listagem dos Produtos", "Relatorio de Entrada", "Relatorio de Saida",
          "Estoque Minimo", "Inventário", "Contar Estoque", "Contagem de Estoque"},
         "Sair do Sistema"},
        {"Relatórios ", "Relatórios",
         {"Etiqueta Argoxs", "Etiquetas Cod Barra (Grandes)", "&Z-Etiquetas Cod Barra (Pequenas)", "Listagem de Fornecedor",
          "Listagem de Clientes", "Tabela de Venda", "Relatório validade produtos"},
         "Sair Sistema"},
        {"Cadastros", "Cadastros",
         {"Cadastro da empresa", "Cadastro Clientes", "Cadastro produtos", "Cadastro Fornecedor", "Centro de Custos Despesas",
          "Grupo  Categorias", "Manutenção de Senhas"},
         "Sair Sistema"},
        {"Configuração", "Configurações",
         {"Configura Rede (IP Servidor)", "Altera Imagem Central do Sistema", "Inicializar Arquivos", "Exporta  para Excel/CSV",
          "Configuraçao do Sistema", " Backup Restore"},
         "Sair do Sistema"},
    };
    TForm1 w;
    ASSERT_EQ(w.ribbon()->count(), 5);
    for (int i = 0; i < 5; ++i) {
        const auto &e = expected[i];
        EXPECT_EQ(w.ribbon()->tabText(i), QString::fromUtf8(e.tab));
        QStringList captions, want;
        // Buttons come in tab order. The exit button is the last one, which is why `exit` is added
        // after the captions.
        for (QToolButton *b : w.ribbon()->buttons(i)) {
            captions << b->text();
            EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
        }
        for (const char *c : e.captions)
            want << QString::fromUtf8(c);
        want << QString::fromUtf8(e.exit);
        EXPECT_EQ(captions, want) << e.tab;
        // Each tab has its own group followed by the "Sair" group, which holds the exit button.
        EXPECT_EQ(w.ribbon()->groupCaptions(i), QStringList({QString::fromUtf8(e.group), QStringLiteral("Sair")})) << e.tab;
    }
}

// A caption's "&" marks its Alt shortcut, as on every button; drawn, it is not there: each ribbon
// button looks like one made with the caption as the user reads it.
TEST_F(ShellTest, TheRibbonDrawsNoAcceleratorSign)
{
    // Builds a second ribbon with one tab and one group. It is used to draw the same command
    // without the "&", so the two images can be compared pixel for pixel.
    TForm1 w;
    vx::Ribbon plain;
    const int tab = plain.addTab(QStringLiteral("x"));
    plain.addGroup(tab, QStringLiteral("x"));
    int withSign = 0;
    for (int i = 0; i < w.ribbon()->count(); ++i)
        for (QToolButton *b : w.ribbon()->buttons(i)) {
            if (!b->text().contains(u'&'))
                continue;
            ++withSign;
            // For example, "&Z-Etiquetas Cod Barra (Pequenas)" becomes "Z-Etiquetas Cod Barra
            // (Pequenas)". The tooltip also drops surrounding blanks.
            const QString read = QString(b->text()).remove(u'&');
            QToolButton *same = plain.addButton(tab, read, b->icon());
            EXPECT_EQ(b->toolTip(), read.trimmed());
            EXPECT_EQ(b->grab().toImage(), same->grab().toImage()) << b->text().toStdString();
        }
    // Only one caption in the whole table carries "&", and its letter Z becomes the Alt+Z shortcut
    // below.
    EXPECT_EQ(withSign, 1) << "the small labels' command alone has a shortcut letter";
    QToolButton *small = w.button(QStringLiteral("Relatórios "), QStringLiteral("&Z-Etiquetas Cod Barra (Pequenas)"));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->shortcut(), QKeySequence(QStringLiteral("Alt+Z")));
}

// joao has rights mask 0, so "Cadastro Produtos", which needs bit 1, asks for another user's
// credentials each time.
TEST_F(ShellTest, RightsAreCheckedOrAuthorised)
{
    TForm1 w;
    login(w, QStringLiteral("joao"), QStringLiteral("abc")); // mask null -> 0
    QToolButton *prod = w.button(QStringLiteral("Principal"), QStringLiteral("Cadastro Produtos"));

    // Cancelling the authorisation opens nothing and shows the refusal, which has no trailing
    // blank.
    modals.on(QStringLiteral("TFormAcessos"), cancel);
    prod->click();
    EXPECT_TRUE(probes.isEmpty());
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Acesso não autorizado"));

    // The cancel handler is erased first, so the next dialog gets maria's credentials. maria holds
    // bit 1.
    modals.handlers.erase(QStringLiteral("TFormAcessos"));
    modals.on(QStringLiteral("TFormAcessos"), typeCredentials(QStringLiteral("maria"), QStringLiteral("xyz")));
    prod->click();
    EXPECT_EQ(probes, QStringList{QStringLiteral("TFormProd")}) << "a user with bit 1 authorises";

    // The operator's own credentials give exactly their own rights.
    modals.handlers.erase(QStringLiteral("TFormAcessos"));
    // joao authorising himself still lacks bit 1. Nothing opens, and the operator's mask is not
    // raised by the attempt.
    modals.on(QStringLiteral("TFormAcessos"), typeCredentials(QStringLiteral("joao"), QStringLiteral("abc")));
    prod->click();
    EXPECT_EQ(probes.size(), 1);
    EXPECT_EQ(OperatorRights, 0);

    // An operator holding bit 1 opens "Cadastro produtos" of the tab Cadastros with no dialog.
    OperatorRights = 1;
    // The number of TFormAcessos dialogs before the click, so the test can prove the click added
    // none.
    const int dialogs = modals.opened.count(QStringLiteral("TFormAcessos"));
    w.button(QStringLiteral("Cadastros"), QStringLiteral("Cadastro produtos"))->click();
    EXPECT_EQ(probes.size(), 2);
    EXPECT_EQ(modals.opened.count(QStringLiteral("TFormAcessos")), dialogs);
}

// chefe is a master user whose mask is 0. Master commands ignore the operator's own flag and
// always ask for a master user's credentials.
TEST_F(ShellTest, MasterAndAuthoriseCommandsAlwaysAsk)
{
    TForm1 w;
    login(w, QStringLiteral("chefe"), QStringLiteral("999")); // a master operator
    ASSERT_EQ(CurrentUserMaster, QStringLiteral("S"));
    QToolButton *users = w.button(QStringLiteral("Cadastros"), QStringLiteral("Manutenção de Senhas"));
    QToolButton *config = w.button(QStringLiteral("Configuração"), QStringLiteral("Configuraçao do Sistema"));
    QToolButton *wipe = w.button(QStringLiteral("Configuração"), QStringLiteral("Inicializar Arquivos"));

    modals.on(QStringLiteral("TFormAcessos"), cancel);
    users->click();
    EXPECT_TRUE(probes.isEmpty()) << "the operator's own master flag never opens it";
    // After a refused authorisation the operator's master flag reads "N".
    EXPECT_EQ(CurrentUserMaster, QStringLiteral("N"));
    config->click();
    // This refusal text ends in a blank, unlike the one for missing rights.
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Acesso não autorizado ")) << "with the trailing blank";

    modals.handlers.erase(QStringLiteral("TFormAcessos"));
    modals.on(QStringLiteral("TFormAcessos"), typeCredentials(QStringLiteral("maria"), QStringLiteral("xyz")));
    users->click();
    EXPECT_TRUE(probes.isEmpty()) << "a non-master user cannot authorise it";

    modals.handlers.erase(QStringLiteral("TFormAcessos"));
    modals.on(QStringLiteral("TFormAcessos"), typeCredentials(QStringLiteral("chefe"), QStringLiteral("999")));
    users->click();
    config->click();
    // Both master screens open in the order they were clicked once a master user authorises them.
    EXPECT_EQ(probes, (QStringList{QStringLiteral("TFormManSen"), QStringLiteral("TFormCFG")}));

    // "Inicializar Arquivos" asks even an operator whose own mask holds bit 1, and needs bit 1
    // of the authorising user.
    OperatorRights = 1;
    const int before = modals.opened.count(QStringLiteral("TFormAcessos"));
    wipe->click();
    EXPECT_EQ(modals.opened.count(QStringLiteral("TFormAcessos")), before + 1);
    // chefe is a master user but lacks bit 1, so "Inicializar Arquivos" stays shut.
    EXPECT_EQ(probes.size(), 2) << "CHEFE's mask is 0";
    modals.handlers.erase(QStringLiteral("TFormAcessos"));
    modals.on(QStringLiteral("TFormAcessos"), typeCredentials(QStringLiteral("maria"), QStringLiteral("xyz")));
    // maria holds bit 1, so her authorisation opens TFormLimpa.
    wipe->click();
    EXPECT_EQ(probes.last(), QStringLiteral("TFormLimpa"));

    // Free commands open at once.
    w.button(QStringLiteral("Cadastros"), QStringLiteral("Cadastro da empresa"))->click();
    EXPECT_EQ(probes.last(), QStringLiteral("TFormEmpresa"));
}

// The calculator and backup program are replaced by counters, so no external program starts. The
// backup counter also checks that the message came before the launch.
TEST_F(ShellTest, FunctionKeysBackupAndPicture)
{
    TForm1 w;
    login(w, QStringLiteral("joao"), QStringLiteral("abc"));
    int calculators = 0, backupApps = 0;
    w.setCalculatorLauncher([&] { ++calculators; });
    w.setBackupLauncher([&] {
        EXPECT_EQ(messages.calls.back().title, QStringLiteral("Backup do Sistema")) << "the message comes first";
        ++backupApps;
    });
    // The window must be shown and active for the key clicks to reach it.
    showAndActivate(&w);
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(calculators, 1);

    int nested = 0;
    // The inner F3 press shows that the calendar does not open a second time while it is already
    // open. Exactly one TFormCalender opens, and the open flag is cleared once it closes.
    modals.on(QStringLiteral("TFormCalender"), [&](QDialog &d) {
        EXPECT_TRUE(w.calendarOpen());
        QTest::keyClick(&d, Qt::Key_F3); // a second F3 while it is open does nothing
        ++nested;
        return int(QDialog::Accepted);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(modals.opened.count(QStringLiteral("TFormCalender")), 1);
    EXPECT_EQ(nested, 1);
    EXPECT_FALSE(w.calendarOpen());

    // The caption starts with a blank, as in the ribbon table.
    w.button(QStringLiteral("Configuração"), QStringLiteral(" Backup Restore"))->click();
    EXPECT_EQ(messages.calls.back().title, QStringLiteral("Backup do Sistema"));
    EXPECT_EQ(messages.calls.back().text,
              QStringLiteral("Utilize o Aplicativo instalado\r\njunto com o programa\r\npara fazer o Backup e restauração\r\nda base de dados"));
    EXPECT_EQ(backupApps, 1) << "then vardenix-backup opens";

    // Picture choice: a readable picture is shown and its path saved; a bad file saves nothing.
    const QString good = m_root.filePath(QStringLiteral("logo.png"));
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(good));
    const QString bad = m_root.filePath(QStringLiteral("nao-e-imagem.png"));
    QFile(bad).open(QIODevice::WriteOnly);
    // Two file-dialog answers are registered in turn. The test relies on the first click picking
    // the good file and the second picking the bad one.
    for (const QString &file : {good, bad})
        modals.on(QStringLiteral("QFileDialog"), [file](QDialog &d) {
            static_cast<QFileDialog &>(d).selectFile(file);
            return int(QDialog::Accepted);
        });
    QToolButton *pic = w.button(QStringLiteral("Configuração"), QStringLiteral("Altera Imagem Central do Sistema"));
    pic->click();
    // The chosen path is stored as the first line of this file.
    QFile f(vx::Paths::templogoIni());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QTextStream(&f).readLine(), good);
    f.close();
    pic->click();
    // The bad file gives one error and leaves the saved path unchanged.
    EXPECT_EQ(errors.size(), 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QTextStream(&f).readLine(), good) << "a file that is not a picture saves nothing";
}

// Puts the real screens back in place of the probes and clicks every command that names a screen.
// Each such click must open that screen's dialog unless no screen is registered under that name.
TEST_F(ShellTest, EveryRegisteredScreenOpensFromItsButton)
{
    vx::clearScreens();
    RegisterScreens();
    // 255 sets the eight lowest bits, so chefe holds every right bit that the commands here check.
    exec(QStringLiteral("update tramela set codvend = 255 where nome = 'CHEFE'"));
    TForm1 w;
    login(w, QStringLiteral("chefe"), QStringLiteral("999"));
    modals.on(QStringLiteral("TFormAcessos"), typeCredentials(QStringLiteral("chefe"), QStringLiteral("999")));
    int opened = 0;
    for (const auto &c : TForm1::commands()) {
        if (c.screen.isEmpty())
            continue;
        // Closes each screen with its current result, without any input.
        modals.on(c.screen, [](QDialog &d) { return d.result(); });
        const int before = modals.opened.count(c.screen);
        w.button(c.tab, c.caption)->click();
        if (modals.opened.count(c.screen) == before + 1)
            ++opened;
        else
            EXPECT_FALSE(vx::hasScreen(c.screen)) << c.caption.toStdString() << " did not open " << c.screen.toStdString();
    }
    // At least five of the commands must reach a real screen. No error may be reported along the
    // way.
    EXPECT_GE(opened, 5);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ShellTest, RightsSetInTheUserScreenAreHonouredAtTheNextLogin)
{
    {
        // Creates a user through the user screen itself: new, then name, password and master flag,
        // then check boxes 6 and 7, then confirm and return.
        TFormManSen users;
        users.BitBtn3Click(); // "&Novo"
        typeText(vxtest::child<QLineEdit>(&users, "DBEdit1"), QStringLiteral("caixa"));
        typeText(vxtest::child<QLineEdit>(&users, "DBEdit2"), QStringLiteral("senha1"));
        typeText(vxtest::child<QLineEdit>(&users, "DBEdit3"), QStringLiteral("n"));
        vxtest::child<QCheckBox>(&users, "CheckBox", 6)->setChecked(true);
        vxtest::child<QCheckBox>(&users, "CheckBox", 7)->setChecked(true);
        users.BitBtn5Click(); // "&Confirmar"
        users.BitBtn1Click(); // "&Retornar"
    }
    // Check boxes 6 and 7 together store 96, which is 32 + 64.
    EXPECT_EQ(scalar(QStringLiteral("select codvend from tramela where nome = 'CAIXA'")).toInt(), 96);

    TForm1 w;
    // The user was typed in lower case, yet this login with the upper-case password succeeds, and
    // the mask read at login is the stored 96.
    login(w, QStringLiteral("caixa"), QStringLiteral("SENHA1"));
    EXPECT_EQ(OperatorRights, 96);
    w.button(QStringLiteral("Principal"), QStringLiteral("Composição de Produto"))->click();
    w.button(QStringLiteral("Principal"), QStringLiteral("Controle de Compras"))->click();
    // Commands needing bit 32 or 64 open without asking. The one needing bit 1 asks and, when
    // cancelled, is refused.
    EXPECT_FALSE(modals.opened.contains(QStringLiteral("TFormAcessos"))) << "bits 32 and 64 need no authorisation";
    modals.on(QStringLiteral("TFormAcessos"), cancel);
    w.button(QStringLiteral("Principal"), QStringLiteral("Cadastro Produtos"))->click();
    EXPECT_TRUE(modals.opened.contains(QStringLiteral("TFormAcessos"))) << "bit 1 is missing";
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Acesso não autorizado"));
}


// The first start of the day makes the backup behind the user's back; a login is told once when
// the last one failed.
TEST_F(ShellTest, TheDaysBackupRunsInTheBackgroundAndALoginIsToldOnceOfAFailure)
{
    const QString folder = m_root.filePath(QStringLiteral("copias"));
    // A plain file named "ocupado" makes the path "ocupado/Backup" impossible to create, so this
    // run is sure to fail. Its time is set one hour before now.
    QFile blocker(m_root.filePath(QStringLiteral("ocupado")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto failed = backup::RunAutomatic(backup::CurrentDatabase(), {m_root.filePath(QStringLiteral("ocupado/Backup")), 7, 12},
                                             vx::now().addSecs(-3600));
    ASSERT_EQ(failed.outcome, backup::Outcome::Failed);
    // The working backup folder is set only after the failed run, so the run at login can succeed.
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::inEstoque(QStringLiteral("SetupBackup.Ini")), {folder}));
    m_dm.reset();

    {
        TForm1 w;
        w.enableAutomaticBackup(true);
        login(w, QStringLiteral("joao"), QStringLiteral("abc"));
        // The one message reports the earlier failure with its time, 13:03. That is one hour
        // before the 14:03 that the successful run records.
        ASSERT_EQ(messages.calls.size(), 1u);
        EXPECT_EQ(messages.calls[0].title, QStringLiteral("Backup do Sistema"));
        EXPECT_TRUE(messages.calls[0].text.startsWith(QStringLiteral("O último backup automático falhou (24/12/2025 às 13:03):")))
            << messages.calls[0].text.toStdString();
        // The status line shows the backup in progress until `waitForAutomaticBackup` returns.
        // Then it shows the time of the finished backup.
        EXPECT_EQ(w.backupStatus(), QStringLiteral("Backup em andamento…"));
        w.waitForAutomaticBackup();
        EXPECT_EQ(w.backupStatus(), QStringLiteral("Último backup: 24/12/2025 às 14:03"));
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*_automatico.fbk")}, QDir::Files).size(), 1);
        w.close();
    }
    // The next login the same day: nothing to tell, nothing to run.
    vx::resetApplicationEnd();
    messages.clear();
    TForm1 again;
    again.enableAutomaticBackup(true);
    login(again, QStringLiteral("joao"), QStringLiteral("abc"));
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(again.backupStatus(), QStringLiteral("Último backup: 24/12/2025 às 14:03"));
    again.waitForAutomaticBackup();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*_automatico.fbk")}, QDir::Files).size(), 1);
    again.close();
}

// Started from the menu on a new workstation: no database and no server, so the offer comes first.
TEST_F(ShellTest, FirstStartOffersTheDemoShopOrAnEmptyDatabase)
{
    // With no database file and no server set, `FirstStartNeeded` is true and `OfferFirstDatabase`
    // shows TFormPrimeiroUso.
    m_dm.reset();
    ASSERT_TRUE(QFile::remove(databasePath()));
    // `created` says whether the answer leaves a database file behind. `user` and `password` are
    // what the login afterwards must accept.
    struct Case {
        const char *name;
        std::function<int(QDialog &)> answer;
        bool created;
        const char *user;
        const char *password;
    };
    const auto type = [](QDialog &d, const char *field, const QString &text) { child<QLineEdit>(&d, field)->setText(text); };
    const Case cases[] = {
        {"leave", [](QDialog &d) { child<QPushButton>(&d, "btnSair")->click(); return d.result(); }, false, "", ""},
        {"empty, after a mismatch",
         [&](QDialog &d) {
             type(d, "edtUsuario", QStringLiteral("maria"));
             type(d, "edtSenha", QStringLiteral("segredo1"));
             type(d, "edtConfirma", QStringLiteral("segredo2"));
             child<QPushButton>(&d, "btnVazio")->click();
             // The mismatch is shown inside the dialog and the dialog stays open. The second
             // click, with equal passwords, creates the database.
             EXPECT_EQ(child<QLabel>(&d, "lblProblema")->text(), QStringLiteral("As duas senhas não são iguais."));
             type(d, "edtConfirma", QStringLiteral("segredo1"));
             child<QPushButton>(&d, "btnVazio")->click();
             return d.result();
         },
         true, "MARIA", "segredo1"},
        {"demo", [](QDialog &d) { child<QPushButton>(&d, "btnDemo")->click(); return d.result(); }, true, "ADMIN", "1234"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A workstation of its own each time: the engine may still hold the last one's file.
        vx::Paths::setRoot(m_root.filePath(QStringLiteral("estacao%1").arg(++n)));
        vx::Paths::ensureDirs();
        ASSERT_TRUE(FirstStartNeeded());
        modals.on(QStringLiteral("TFormPrimeiroUso"), c.answer);
        EXPECT_EQ(OfferFirstDatabase(), c.created);
        // The answer is removed once used, so it cannot answer a later case's offer.
        modals.handlers.erase(QStringLiteral("TFormPrimeiroUso"));
        EXPECT_EQ(QFile::exists(databasePath()), c.created);
        if (!c.created)
            continue;
        EXPECT_FALSE(FirstStartNeeded());
        TForm1 w;
        // Drops any login answer left from an earlier case, so the one that `login` registers is
        // the one used.
        modals.handlers.erase(QStringLiteral("TFormProtecao"));
        login(w, QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        // The name typed as "maria" is stored as "MARIA". The demo database has the user ADMIN.
        EXPECT_EQ(CurrentUserName, QString::fromLatin1(c.user));
        w.close();
        vx::resetApplicationEnd();
    }
    // A server in SetupRede.Ini: the database is there, not here; no offer.
    QFile::remove(databasePath());
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::setupRedeIni(), {QStringLiteral("192.168.0.10")}));
    EXPECT_FALSE(FirstStartNeeded());
}

// The offer on screen does not hold the database's place: a file that appears meanwhile (a copy,
// a restore, another program) is refused and left as it was, and the offer comes back.
TEST_F(ShellTest, AFileThatAppearsWhileTheFirstStartOfferIsUpIsLeftAsItWas)
{
    // A root of its own so that the file written here is the only one in play.
    m_dm.reset();
    vx::Paths::setRoot(m_root.filePath(QStringLiteral("estacao-copia")));
    vx::Paths::ensureDirs();
    ASSERT_TRUE(FirstStartNeeded());
    const QByteArray copied("uma copia que chegou enquanto a oferta estava na tela");
    // The first answer writes a file where the database would go, then chooses the demo. The
    // creation is refused and the offer is shown again. The second answer then leaves, so the call
    // returns false.
    modals.on(QStringLiteral("TFormPrimeiroUso"), [&](QDialog &d) {
        QFile f(databasePath());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(copied);
        f.close();
        child<QPushButton>(&d, "btnDemo")->click();
        return d.result();
    });
    modals.on(QStringLiteral("TFormPrimeiroUso"), [](QDialog &d) {
        child<QPushButton>(&d, "btnSair")->click();
        return d.result();
    });
    EXPECT_FALSE(OfferFirstDatabase());
    QFile f(databasePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file that appeared keeps exactly its own bytes, and a single message says it already
    // existed.
    EXPECT_EQ(f.readAll(), copied);
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.contains(QStringLiteral("já existe; nada foi alterado"))) << messages.calls[0].text.toStdString();
}

// The first user's name box takes what TRAMELA.NOME holds, so a long name never meets the engine.
TEST_F(ShellTest, TheFirstUsersNameBoxTakesFifteenCharacters)
{
    // The name box holds at most 15 characters. Typing "administradora geral" keeps
    // "administradora " (14 letters and a blank). The message and the login then use
    // ADMINISTRADORA, without the blank and in upper case.
    m_dm.reset();
    vx::Paths::setRoot(m_root.filePath(QStringLiteral("estacao-nome")));
    vx::Paths::ensureDirs();
    modals.on(QStringLiteral("TFormPrimeiroUso"), [](QDialog &d) {
        // The dialog must be shown and active, and each box focused, for the typed keys to reach
        // it.
        showAndActivate(&d);
        auto *name = child<QLineEdit>(&d, "edtUsuario");
        name->setFocus();
        typeText(name, QStringLiteral("administradora geral"));
        EXPECT_EQ(name->text(), QStringLiteral("administradora "));
        for (const char *box : {"edtSenha", "edtConfirma"}) {
            child<QLineEdit>(&d, box)->setFocus();
            typeText(child<QLineEdit>(&d, box), QStringLiteral("segredo1"));
        }
        child<QPushButton>(&d, "btnVazio")->click();
        return d.result();
    });
    ASSERT_TRUE(OfferFirstDatabase());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Banco de dados criado.\nEntre com o usuário ADMINISTRADORA e a senha que você escolheu.")});
    TForm1 w;
    modals.handlers.erase(QStringLiteral("TFormProtecao"));
    login(w, QStringLiteral("ADMINISTRADORA"), QStringLiteral("segredo1"));
    EXPECT_EQ(CurrentUserName, QStringLiteral("ADMINISTRADORA"));
    w.close();
}
