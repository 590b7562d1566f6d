// A shop's existing installation: a database made long ago (text columns without a character set,
// Windows-1252 bytes), workstation files written by the old program, and the database shared
// through a server, driven through the main window and the real screens.
#include "app/AllScreens.h"
#include "app/MainWindow.h"
#include "core/DataScope.h"
#include "data/Schema.h"
#include "base/Log.h"
#include "core/Session.h"
#include "base/Paths.h"
#include "platform/ScreenRegistry.h"
#include "base/WorkstationFiles.h"
#include "registers/InitialStockScreen.h"
#include "registers/ProductLookup.h"
#include "registers/ProductScreen.h"
#include "support/TestSupport.h"
#include "users/UsersSupport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vxtest;

namespace {

QByteArray win1252(const char *utf8) { return vx::ToWindows1252(QString::fromUtf8(utf8)); }

bool isRed(const QLabel *picture)
{
    const QImage img = picture->pixmap().toImage();
    return !img.isNull() && img.pixelColor(img.width() / 2, img.height() / 2) == QColor(Qt::red);
}

void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    pressKey(box, Qt::Key_Delete);
    typeText(box, text);
    pressKey(box, Qt::Key_Return);
}

class OldInstallationTest : public DbTest {
protected:
    bool oldDatabase() const override { return true; }

    void SetUp() override
    {
        DbTest::SetUp();
        vx::clearScreens();
        RegisterScreens();
        m_dm.reset();  // the main window makes its own data module
    }

    // Logs in as the old database's master; the login screen's picture is checked on the way.
    void startUp(TForm1 &w, bool *loginPictureShown = nullptr)
    {
        modals.on(QStringLiteral("TFormProtecao"), [this, loginPictureShown](QDialog &d) {
            if (loginPictureShown)
                *loginPictureShown = isRed(child<QLabel>(&d, "Image1"));
            return userstest::typeCredentials(QStringLiteral("admin"), QStringLiteral("1234"))(d);
        });
        ASSERT_TRUE(w.startUp()) << errors.join(u'\n').toStdString();
        w.show();
    }

    // The company screen shows the old name and saves an accented address typed in lower case.
    void editCompany(TForm1 &w)
    {
        QString shownName;
        modals.on(QStringLiteral("TFormEmpresa"), [&](QDialog &d) {
            shownName = child<QLineEdit>(&d, "DBEdit", 1)->text();
            typeInto(child<QLineEdit>(&d, "DBEdit", 2), QString::fromUtf8("praça da sé, 10"));
            child<QPushButton>(&d, "BitBtn1")->click();
            return d.result();
        });
        w.button(QStringLiteral("Cadastros"), QStringLiteral("Cadastro da empresa"))->click();
        EXPECT_EQ(shownName, QString::fromUtf8("PADARIA SÃO JOÃO LTDA"));
    }

    // The product register shows the old product and creates "PÃO FRANCÊS" typed in lower case.
    void addBread()
    {
        modals.on(QStringLiteral("TFormLcPro"), [](QDialog &d) {
            d.reject();
            return int(QDialog::Rejected);
        });
        modals.on(QStringLiteral("TFormEstIni"), [](QDialog &d) {
            child<QLineEdit>(&d, "Edit1")->setText(QStringLiteral("5"));
            child<QPushButton>(&d, "BitBtn1")->click();
            return d.result();
        });
        TFormProd s;
        showAndActivate(&s);
        auto enterCode = [&](const QString &code) { typeInto(child<QLineEdit>(&s, "Edit1"), code); };
        enterCode(QStringLiteral("1"));
        EXPECT_EQ(child<QLineEdit>(&s, "DBEdit2")->text(), QString::fromUtf8("AÇÚCAR REFINADO"));
        enterCode(QStringLiteral("2"));
        typeInto(child<QLineEdit>(&s, "DBEdit2"), QString::fromUtf8("pão francês"));
        QTest::mouseClick(child<QPushButton>(&s, "BitBtn8"), Qt::LeftButton);
        EXPECT_EQ(child<QLineEdit>(&s, "DBEdit2")->text(), QString::fromUtf8("PÃO FRANCÊS"));
    }

    QByteArray stored(const QString &expression, const QString &from)
    {
        return Scalar(QStringLiteral("select cast(%1 as varchar(60) character set octets) from %2").arg(expression, from), {},
                      &TLogon::current()->connection())
            .toByteArray();
    }
};

TEST_F(OldInstallationTest, AccentsReadAndWrittenAsTheOldWorkstationsDo)
{
    // The picture chosen on an old workstation, in a folder with accents, saved in its code page.
    const QString folder = m_root.filePath(QString::fromUtf8("Fotos São João"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString picture = folder + QString::fromUtf8("/logo padaria ação.png");
    QImage red(60, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    {
        QFile f(vx::Paths::templogoIni());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(vx::ToWindows1252(picture) + "\r\n");
    }

    TForm1 w;
    bool loginPicture = false;
    startUp(w, &loginPicture);
    EXPECT_TRUE(loginPicture);
    EXPECT_TRUE(isRed(child<QLabel>(&w, "Image1")));
    EXPECT_EQ(child<QLabel>(&w, "StatusText")->text(), QString::fromUtf8("|  PADARIA SÃO JOÃO LTDA   |   Operador: ADMIN   | "));

    // A picture chosen here is saved so the old workstations read it too.
    const QString other = folder + QString::fromUtf8("/fachada é.png");
    ASSERT_TRUE(red.save(other));
    modals.on(QStringLiteral("QFileDialog"), [other](QDialog &d) {
        static_cast<QFileDialog &>(d).selectFile(other);
        return int(QDialog::Accepted);
    });
    w.button(QStringLiteral("Configuração"), QStringLiteral("Altera Imagem Central do Sistema"))->click();
    QFile logo(vx::Paths::templogoIni());
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    EXPECT_EQ(logo.readAll(), vx::ToWindows1252(QDir::toNativeSeparators(other)) + "\r\n");

    editCompany(w);
    addBread();
    EXPECT_EQ(stored(QStringLiteral("endereco"), QStringLiteral("empresa")), win1252("PRAÇA DA SÉ, 10"));
    const QByteArray bread = stored(QStringLiteral("nome"), QStringLiteral("produtos where codigo = '000002'"));
    EXPECT_EQ(bread, win1252("PÃO FRANCÊS"));
    EXPECT_EQ(bread.size(), 11);
    // The rows that were there keep their bytes; the audit line is in the same code page.
    EXPECT_EQ(stored(QStringLiteral("empresa"), QStringLiteral("empresa")), win1252("PADARIA SÃO JOÃO LTDA"));
    EXPECT_EQ(stored(QStringLiteral("nome"), QStringLiteral("produtos where codigo = '000001'")), win1252("AÇÚCAR REFINADO"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    w.close();
}

TEST_F(OldInstallationTest, AnOldStyleClientOnTheServerReadsWhatTheProgramWrote)
{
    const QString server = testServer();
    if (server.isEmpty())
        GTEST_SKIP() << "no Firebird server started (scripts/test starts one)";
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::setupRedeIni(), {server}));
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::serverPathIni(), {databasePath()}));

    modals.on(QStringLiteral("TFormErro"), [](QDialog &d) {
        ADD_FAILURE() << "server not reached: " << TLogon::current()->lastError().toStdString();
        d.findChild<QPushButton *>(QStringLiteral("BtnConectar"))->click();
        return d.result();
    });
    TForm1 w;
    startUp(w);
    EXPECT_EQ(TLogon::current()->databaseName(), server + u':' + databasePath());
    editCompany(w);
    addBread();
    w.close();

    // isql with no character set is how the old workstations' client sees the bytes.
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("NONE"), QStringLiteral("-user"),
                                           TLogon::connectionUser(), QStringLiteral("-password"), TLogon::connectionPassword(),
                                           server + u':' + databasePath()});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write("set heading off;\nselect nome from produtos where codigo = '000002';\nselect endereco from empresa;\n"
               "select empresa from empresa;\n");
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(30000));
    const QByteArray out = isql.readAllStandardOutput();
    EXPECT_TRUE(out.contains(win1252("PÃO FRANCÊS"))) << out.toHex(' ').toStdString();
    EXPECT_TRUE(out.contains(win1252("PRAÇA DA SÉ, 10"))) << out.toHex(' ').toStdString();
    EXPECT_TRUE(out.contains(win1252("PADARIA SÃO JOÃO LTDA"))) << out.toHex(' ').toStdString();
    EXPECT_FALSE(out.contains(QString::fromUtf8("PÃO").toUtf8())) << "no UTF-8 bytes in the table";
    EXPECT_TRUE(isql.readAllStandardError().isEmpty());
}

// A shop's database as the old program made it: no key, no index. The first start gives it the
// indexes the program's searches need; a start that cannot make one goes on and tries again.
class OldShapeStartUpTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_dm.reset();
        QFile::remove(databasePath());
        ASSERT_TRUE(QFile::copy(templateDatabase(false, DatabaseShape::Old), databasePath()));
        QFile(databasePath()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        vx::clearScreens();
        RegisterScreens();
    }

    void startUp(TForm1 &w)
    {
        vx::resetApplicationEnd(); // the window closed before asked for the end
        modals.on(QStringLiteral("TFormProtecao"), userstest::typeCredentials(QStringLiteral("admin"), QStringLiteral("1234")));
        ASSERT_TRUE(w.startUp()) << errors.join(u'\n').toStdString() << messages.texts().join(u'\n').toStdString()
                                 << modals.opened.join(u' ').toStdString() << " end=" << endRequests << " user=" << CurrentUserName.toStdString();
    }

    static QString log()
    {
        QFile f(vx::LogFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(OldShapeStartUpTest, TheFirstStartMakesTheMissingIndexesOnce)
{
    {
        fb::Connection db;
        db.open(databasePath(), TLogon::connectionUser(), TLogon::connectionPassword(), QStringLiteral("WIN1252"));
        const QStringList missing = Schema::MissingSearchIndexes(db);
        for (const char *ix : {"IX_PRODUTOS_CODIGO", "IX_ESTFIC_CODIGO", "IX_ESTFIC_DATA", "IX_ESTFIC_ID", "IX_PRODUTOS_ID"})
            EXPECT_TRUE(missing.join(u'\n').contains(QString::fromLatin1(ix))) << ix;
    }
    {
        TForm1 w;
        startUp(w);
        EXPECT_TRUE(Schema::MissingSearchIndexes(TLogon::current()->connection()).isEmpty());
        // The rows the old screens let through without a code are gone, as at every start.
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from produtos where codigo = '' or codigo is null"), {},
                         &TLogon::current()->connection())
                      .toInt(),
                  0);
        w.close();
    }
    const QString first = log();
    EXPECT_TRUE(first.contains(QStringLiteral("Índice criado: CREATE INDEX IX_ESTFIC_CODIGO ON ESTFIC (CODIGO)"))) << first.toStdString();
    {
        TForm1 w;
        startUp(w);
        w.close();
    }
    EXPECT_EQ(log(), first);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(OldShapeStartUpTest, AnIndexTheEngineCannotMakeNowIsLeftForTheNextStart)
{
    const QString server = testServer();
    if (server.isEmpty())
        GTEST_SKIP() << "no Firebird server started (scripts/test starts one)";
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::setupRedeIni(), {server}));
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::serverPathIni(), {databasePath()}));
    SetLockTimeoutSeconds(1);
    {
        // An old workstation in the middle of a sale: its ledger change is not committed yet.
        auto other = workstation();
        TransactionScope busy(other.get());
        Exec(QStringLiteral("insert into estfic (id, codigo, data, entrada, saida) values (GEN_ID(ESTFIC,1), '000001', current_date, 1, 0)"),
             {}, other.get());
        TForm1 w;
        startUp(w);
        EXPECT_FALSE(CurrentUserName.isEmpty());
        w.close();
    }
    EXPECT_TRUE(log().contains(QStringLiteral("nova tentativa no próximo início"))) << log().toStdString();
    {
        TForm1 w;
        startUp(w);
        EXPECT_TRUE(Schema::MissingSearchIndexes(TLogon::current()->connection()).isEmpty());
        w.close();
    }
}

} // namespace
