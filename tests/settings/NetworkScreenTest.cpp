/*
 * Checks the network setup dialog, which keeps the server address as the only line of the file
 * vx::Paths::setupRedeIni names, inside the estoqueDir folder. No database connection is made.
 * Each test removes or writes that file, builds a TFormSetupRede, then checks Edit1, the recorded
 * messages, the recorded errors and the count of requests to end the program. Loading shows the
 * first line exactly as stored. Confirming replaces the whole file with the typed text plus CRLF,
 * shows one notice and asks once to end the program. A file that cannot be written gives one
 * error, and the program goes on. Retornar closes without writing.
 */
#include "settings/NetworkScreen.h"

#include "base/Paths.h"
#include "support/ScreenShape.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

class SetupRedeTest : public vxtest::DbTest {
protected:
    // The dialog works on its file alone, so the fixture opens no database connection.
    bool connectOnSetUp() const override { return false; }

    static void writeIni(const QByteArray &bytes)
    {
        // Opening with Truncate replaces the whole file with the given bytes, leaving nothing of
        // any earlier contents.
        QFile f(vx::Paths::setupRedeIni());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    static QByteArray readIni()
    {
        QFile f(vx::Paths::setupRedeIni());
        // "<missing>" is returned when the file cannot be opened, so an absent file never equals
        // any expected contents, not even an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    const QString kSaved = QStringLiteral("** IP do Servidor Gravado com sucesso...\r\n"
                                          "** O sistema precisa ser reiniciado para reconhecer o novo IP");
};

TEST_F(SetupRedeTest, ShapeOfTheScreen)
{
    TFormSetupRede f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("..::  Setup da Rede::.."));
    EXPECT_EQ(usertest::captionOf(f, "Panel1"), QStringLiteral("Configura o Sistema em Rede"));
    EXPECT_EQ(usertest::captionOf(f, "Label1"), QStringLiteral("Informe o Endereco IP do Servidor"));
    EXPECT_EQ(usertest::captionOf(f, "Label2"), QStringLiteral("Endereco IP"));
    EXPECT_EQ(usertest::captionOf(f, "BitBtn1"), QStringLiteral("&C-Confirmar"));
    EXPECT_EQ(usertest::captionOf(f, "BitBtn2"), QStringLiteral("&R-Retornar"));
    usertest::expectBuddies(f, {{"Label2", "Edit1"}});
    EXPECT_TRUE(vxtest::child<QPlainTextEdit>(&f, "Memo1")->isReadOnly());
    EXPECT_EQ(vxtest::child<QPlainTextEdit>(&f, "Memo1")->toPlainText(), QStringLiteral("=======   SOMENTE NO SERVIDOR  =======\n"
                                                       "Se esse computador for o SERVIDOR\n"
                                                       "- Não esquecer de instalar o Firebird\n"
                                                       "- Abrir a porte no FIREWALL do windows 3050\n"
                                                       "- Excluir os arquivos na pasta\n"
                                                       "  C:\\tramela\\estoque\n"
                                                       "    - aliases.conf,  firebird.conf ,  gds32.dll"));
    // Tab order runs from Edit1 to BitBtn1 and then to BitBtn2.
    EXPECT_EQ(usertest::tabChain(f, vxtest::child<QLineEdit>(&f, "Edit1")),
              QStringList({QStringLiteral("Edit1"), QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2")}));
}

TEST_F(SetupRedeTest, LoadsTheFirstLineAsStored)
{
    struct Case {
        const char *file;   // nullptr: no file
        const char *shown;
    } cases[] = {
        {nullptr, ""},
        {"", ""},
        {"192.168.0.10\r\nqualquer coisa\r\n", "192.168.0.10"},
        {"  10.0.0.1  \r\n", "  10.0.0.1  "},
        {"   \r\n192.168.0.10\r\n", ""},
        {"\r\n192.168.0.10\r\n", ""},
        {"192.168.0.7\n", "192.168.0.7"},
        {"192.168.0.8", "192.168.0.8"},
        {"servidor\r\n", "servidor"},
    };
    for (const Case &c : cases) {
        // The file is removed first, so each case starts from its own contents or from no file at
        // all.
        QFile::remove(vx::Paths::setupRedeIni());
        if (c.file)
            writeIni(QByteArray(c.file));
        TFormSetupRede f;
        EXPECT_EQ(vxtest::child<QLineEdit>(&f, "Edit1")->text(), QString::fromLatin1(c.shown)) << (c.file ? c.file : "(no file)");
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SetupRedeTest, ConfirmWritesTheOnlyLineAndEndsTheProgram)
{
    struct Case {
        const char *before;   // nullptr: no file
        const char *typed;
        const char *after;
    } cases[] = {
        {nullptr, "", "\r\n"},
        {"192.168.0.10\r\n10.0.0.2\r\n", "", "\r\n"},
        {"192.168.0.10\r\nsegunda linha\r\n", "10.0.0.1", "10.0.0.1\r\n"},
        {nullptr, " 192.168.0.20 ", " 192.168.0.20 \r\n"},
    };
    for (const Case &c : cases) {
        messages.clear();
        // endRequests is reset so each case counts only its own request to end the program.
        endRequests = 0;
        QFile::remove(vx::Paths::setupRedeIni());
        if (c.before)
            writeIni(QByteArray(c.before));
        TFormSetupRede f;
        vxtest::showAndActivate(&f);
        vxtest::child<QLineEdit>(&f, "Edit1")->clear();
        vxtest::typeText(vxtest::child<QLineEdit>(&f, "Edit1"), QString::fromLatin1(c.typed));
        vxtest::child<QPushButton>(&f, "BitBtn1")->click();
        EXPECT_EQ(readIni(), QByteArray(c.after)) << c.typed;
        ASSERT_EQ(messages.calls.size(), 1u);
        EXPECT_EQ(messages.calls[0].title, QStringLiteral("Atenção"));
        EXPECT_EQ(messages.calls[0].text, kSaved);
        EXPECT_EQ(messages.calls[0].mode, QStringLiteral("1"));
        // Each confirm asks exactly once to end the program, as the saved message says a restart
        // is needed.
        EXPECT_EQ(endRequests, 1);
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SetupRedeTest, AFileThatCannotBeWrittenIsReportedAndTheProgramGoesOn)
{
    // Both hold whatever rights the test runs with: a missing folder, and a folder where the
    // file should be. Each is told in Portuguese, with what to do.
    const struct {
        // Each case breaks the file's place in its own way: the folder is removed, or a folder is
        // made at the file's own path.
        std::function<void()> arrange;
        QString reason;
    } breakIt[] = {
        {[] { ASSERT_TRUE(QDir(vx::Paths::estoqueDir()).removeRecursively()); },
         QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(vx::Paths::estoqueDir()))},
        {[] { ASSERT_TRUE(QDir().mkpath(vx::Paths::setupRedeIni())); },
         QStringLiteral("Existe uma pasta com esse nome no lugar do arquivo.")},
    };
    for (const auto &[arrange, reason] : breakIt) {
        errors.clear();
        // The folder is removed and made again before each case, so the damage from the previous
        // case does not carry over.
        QDir(vx::Paths::estoqueDir()).removeRecursively();
        ASSERT_TRUE(vx::Paths::ensureDirs());
        arrange();
        TFormSetupRede f;
        // In both cases the file cannot be read, so the box starts empty.
        EXPECT_EQ(vxtest::child<QLineEdit>(&f, "Edit1")->text(), QString());
        vxtest::typeText(vxtest::child<QLineEdit>(&f, "Edit1"), QStringLiteral("10.0.0.1"));
        vxtest::child<QPushButton>(&f, "BitBtn1")->click();
        // The failure goes to errors as one entry, naming the native path, the reason and what to
        // do. No notice is shown and the program is not asked to end.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0], QStringLiteral("O IP do servidor não foi gravado: não foi possível gravar o arquivo \"%1\".\n"
                                            "%2\nCorrija isso e confirme novamente.")
                                 .arg(QDir::toNativeSeparators(vx::Paths::setupRedeIni()), reason));
        EXPECT_TRUE(messages.calls.empty());
        EXPECT_EQ(endRequests, 0);
    }
}

TEST_F(SetupRedeTest, RetornarClosesWithoutWriting)
{
    writeIni("192.168.0.10\r\n");
    TFormSetupRede f;
    f.show();
    vxtest::child<QLineEdit>(&f, "Edit1")->setText(QStringLiteral("10.0.0.1"));
    // BitBtn2 closes the dialog with Rejected even with a new address typed, and leaves the file
    // as it was.
    vxtest::child<QPushButton>(&f, "BitBtn2")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
    EXPECT_EQ(readIni(), QByteArray("192.168.0.10\r\n"));
    EXPECT_EQ(endRequests, 0);
    EXPECT_TRUE(messages.calls.empty());
}

} // namespace
