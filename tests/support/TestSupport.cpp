#include "support/TestSupport.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "platform/MessageScreen.h"
#include "core/PasswordHash.h"
#include "data/Schema.h"
#include "core/Session.h"
#include "base/Paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace vxtest {

// The one clock reading shared by the templates' demo rows and by every test; SetUp installs it
// after the database copy.
QDateTime fixedNow() { return QDateTime(QDate(2025, 12, 24), QTime(14, 3, 7)); }

namespace {
// A function-local static, so the process makes one temporary directory on first use, and
// QTemporaryDir removes it at exit.
QTemporaryDir &templateDir()
{
    static QTemporaryDir dir;
    return dir;
}
} // namespace

namespace {
// Four names in all: "empty.fdb", "demo.fdb", "empty-old.fdb" and "demo-old.fdb".
QString templateName(bool demo, DatabaseShape shape)
{
    const QString base = demo ? QStringLiteral("demo") : QStringLiteral("empty");
    return base + (shape == DatabaseShape::Old ? QStringLiteral("-old.fdb") : QStringLiteral(".fdb"));
}

// Throws DbError when the script can't be opened; Schema does the splitting into single
// statements.
QStringList scriptStatements(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw vx::DbError(QStringLiteral("script ausente: %1").arg(file));
    return Schema::splitStatements(QString::fromUtf8(f.readAll()));
}

// The database an older installation has: the program's tables and generators without a key
// or an index, no default character set, Windows-1252 text, and the oddities of old-shape.sql.
void createOldShape(const QString &path, bool demo)
{
    // Character set NONE at creation gives text columns no declared set, so whatever bytes the
    // WIN1252 connection sends are stored as they are.
    const QString user = TLogon::connectionUser(), password = TLogon::connectionPassword();
    fb::createDatabase(path, user, password, QStringLiteral("NONE"));
    fb::Connection db;
    // The old workstations' client sent its ANSI bytes as they were.
    db.open(path, user, password, QStringLiteral("WIN1252"));
    // st is a copy, so removing " PRIMARY KEY" leaves Schema's own list untouched; both matches
    // ignore case.
    for (QString st : Schema::statements()) {
        if (st.startsWith(QStringLiteral("CREATE INDEX"), Qt::CaseInsensitive))
            continue;
        st.replace(QStringLiteral(" PRIMARY KEY"), QString(), Qt::CaseInsensitive);
        Exec(st, {}, &db);
    }
    // The master row gets its id from generator SENHA and a hashed password, unlike
    // oldTemplateDatabase's clear one.
    Exec(QStringLiteral("insert into tramela (id, nome, senha, master, codvend) values (GEN_ID(SENHA,1), ?, ?, 'S', 127)"),
         {kMasterName, HashPassword(kMasterPassword)}, &db);
    if (demo)
        Schema::insertDemoData(db);
    // The fixture script runs last, after the master user and any demo rows are in place.
    for (const QString &st : scriptStatements(QString::fromUtf8(VX_TEST_FIXTURES "/old-shape.sql")))
        Exec(st, {}, &db);
    db.close();
}

// The copies the tests work on write through the system's cache: a test waits for its statements,
// not for the disk, and a killed workstation's writes are still in the cache for the next process.
// The program's own files keep the engine's default (straight to the disk).
void writeThroughTheCache(const QString &path)
{
    // Passing false turns forced writes off for this one file.
    fb::setForcedWrites(path, TLogon::connectionUser(), TLogon::connectionPassword(), false);
}

void createTemplate(const QString &path, bool demo, DatabaseShape shape)
{
    UseMinimalPasswordHashCost(true);
    // The demo rows are dated through the clock seam: every template holds the same dates.
    vx::setClock([] { return fixedNow(); });
    if (shape == DatabaseShape::Old)
        createOldShape(path, demo);
    else
        Schema::createDatabase(path, TLogon::connectionUser(), TLogon::connectionPassword(), kMasterName, kMasterPassword, demo);
    // The real clock goes back once the rows are dated; forced writes are changed only after that.
    vx::setClock({});
    writeThroughTheCache(path);
}
} // namespace

DatabaseShape testedShape()
{
    // Only the exact value "old" picks the old shape; unset or any other text gives New.
    return qEnvironmentVariable("VX_TEST_SHAPE") == QStringLiteral("old") ? DatabaseShape::Old : DatabaseShape::New;
}

// Builds the two shapes, each with and without demo data. Any earlier file is removed first, so
// each template is created from scratch.
void makeTemplates(const QString &dir)
{
    QDir().mkpath(dir);
    for (DatabaseShape shape : {DatabaseShape::New, DatabaseShape::Old})
        for (bool demo : {false, true}) {
            const QString path = QDir(dir).filePath(templateName(demo, shape));
            QFile::remove(path);
            createTemplate(path, demo, shape);
        }
}

QString templateDatabase(bool demo) { return templateDatabase(demo, testedShape()); }

QString templateDatabase(bool demo, DatabaseShape shape)
{
    // Cached per (demo, shape) for the life of the process, so a template is looked up or built
    // once and later calls just return the path.
    static std::map<std::pair<bool, DatabaseShape>, QString> made;
    auto it = made.find({demo, shape});
    if (it != made.end())
        return it->second;
    const QString shared = qEnvironmentVariable("VX_TEST_TEMPLATES");
    const QString name = templateName(demo, shape);
    QString path = shared.isEmpty() ? QString() : QDir(shared).filePath(name);
    // The shared copy is used only when VX_TEST_TEMPLATES is set and the file is there. With it
    // unset, demo true and the Old shape, "demo-old.fdb" is built in the process's own temporary
    // directory.
    if (path.isEmpty() || !QFile::exists(path)) {
        path = templateDir().filePath(name);
        createTemplate(path, demo, shape);
    }
    made[{demo, shape}] = path;
    return path;
}

QString oldTemplateDatabase()
{
    // The lambda runs once per process, on the first call. It builds "old.fdb", apart from the
    // four shaped templates.
    static const QString path = [] {
        const QString file = templateDir().filePath(QStringLiteral("old.fdb"));
        const QString user = TLogon::connectionUser(), password = TLogon::connectionPassword();
        fb::createDatabase(file, user, password, QStringLiteral("NONE"));
        fb::Connection db;
        // The old workstations' client sent its ANSI bytes as they were.
        db.open(file, user, password, QStringLiteral("WIN1252"));
        // Full tables first, then columns removed; SENHA is dropped and added back as VARCHAR(10),
        // which is why the password below goes in as plain text.
        Schema::createTables(db);
        for (const char *st : {"ALTER TABLE TRAMELA DROP CODVEND", "ALTER TABLE PRODUTOS DROP NCM", "ALTER TABLE PRODUTOS DROP EXTENDIDA",
                               "ALTER TABLE ESTFIC DROP APLICACAO", "ALTER TABLE ESTFIC DROP PAGAMENTO", "ALTER TABLE COMPRAS DROP APLICACAO",
                               "ALTER TABLE COMPRAS DROP PAGAMENTO", "ALTER TABLE ESTFIC DROP FORNECEDOR", "ALTER TABLE TRAMELA DROP SENHA",
                               "ALTER TABLE TRAMELA ADD SENHA VARCHAR(10)"})
            Exec(QString::fromLatin1(st), {}, &db);
        Exec(QStringLiteral("update empresa set empresa = ?"), {QString::fromUtf8("PADARIA SÃO JOÃO LTDA")}, &db);
        Exec(QStringLiteral("insert into tramela (id, nome, senha, master) values (GEN_ID(SENHA,1), 'ADMIN', '1234', 'S')"), {}, &db);
        Exec(QStringLiteral("insert into produtos (id, codigo, nome) values (GEN_ID(PRODUTO,1), '000001', ?)"),
             {QString::fromUtf8("AÇÚCAR REFINADO")}, &db);
        db.close();
        // Forced writes are turned off only after the connection is closed, as for the other
        // templates.
        writeThroughTheCache(file);
        return file;
    }();
    return path;
}

// Texts come in the order the calls were recorded.
QStringList MessageLog::texts() const
{
    QStringList out;
    for (const auto &c : calls)
        out << c.text;
    return out;
}

bool MessageLog::contains(const QString &text) const { return texts().contains(text); }

void ModalScript::on(const QString &className, std::function<int(QDialog &)> handler)
{
    // Handlers queue per class in the order given; SetUp's modal handler consumes them front
    // first.
    handlers[className].push_back(std::move(handler));
}

void DbTest::SetUp()
{
    // m_root is a new temporary directory for each test, since gtest makes a fresh fixture per
    // test; every program path then points inside it.
    ASSERT_TRUE(m_root.isValid());
    vx::Paths::setRoot(m_root.path());
    vx::Paths::ensureDirs();
    ResetSession();
    vx::resetApplicationEnd();
    UseMinimalPasswordHashCost(true);
    // These lambdas capture this, and TearDown clears them before the fixture goes away.
    vx::setErrorHandler([this](const QString &t) { errors << t; });
    vx::setApplicationEndHandler([this] { ++endRequests; });
    vx::setModalHandler([this](QDialog &d) {
        const QString cls = QString::fromLatin1(d.metaObject()->className());
        // Notices and questions are answered from the script, in the dialog the user would see.
        if (auto *m = qobject_cast<TFormMensagem *>(&d)) {
            messages.calls.push_back(m->call());
            messages.dialogs << cls;
            QString a = messages.decide ? messages.decide(m->call()) : messages.defaultAnswer;
            if (!messages.answers.empty()) {
                a = messages.answers.front();
                messages.answers.pop_front();
            }
            const bool right = a == QStringLiteral("S") || m->call().mode == QStringLiteral("1");
            m->findChild<QPushButton *>(right ? QStringLiteral("BtnSim") : QStringLiteral("BtnNao"))->click();
            return m->result();
        }
        // Any dialog that isn't a message is recorded before a handler is looked for, so opened
        // lists unhandled ones too.
        modals.opened << cls;
        auto it = modals.handlers.find(cls);
        if (it == modals.handlers.end() || it->second.empty()) {
            if (modals.fallback)
                return modals.fallback(d);
            ADD_FAILURE() << "unexpected modal screen " << cls.toStdString();
            return int(QDialog::Rejected);
        }
        // Two handlers for one class: the first opening uses and pops handler 1, and every later
        // opening uses handler 2. Writing h back keeps a lone handler in place after the move.
        auto h = std::move(it->second.front());
        if (it->second.size() > 1)
            it->second.pop_front();
        else
            it->second.front() = h; // the last handler stays for further openings
        return h(d);
    });
    // oldDatabase() takes precedence; otherwise the template of the tested shape is used, with or
    // without demo rows.
    QFile::copy(oldDatabase() ? oldTemplateDatabase() : templateDatabase(demoData()), databasePath());
    // After the copy: a template built on the spot puts the real clock back when it is done.
    vx::setClock([] { return fixedNow(); });
    // The copy is given owner read and write, whatever permissions the template had.
    QFile(databasePath()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (connectOnSetUp())
        reconnect();
}

void DbTest::TearDown()
{
    // The data module is dropped first, while the seams it may use are still installed.
    m_dm.reset();
    vx::setMessageHandler({});
    vx::setErrorHandler({});
    vx::setModalHandler({});
    vx::setApplicationEndHandler({});
    vx::setClock({});
    vx::resetApplicationEnd();
    ResetSession();
}

QString DbTest::databasePath() const { return vx::Paths::databaseFile(); }

QString DbTest::testServer() { return qEnvironmentVariable("VX_TEST_SERVER"); }

// The address is "server:path". A failed open is recorded as a test failure, and its result is
// still returned.
bool DbTest::reconnectThroughServer()
{
    if (testServer().isEmpty())
        return false;
    m_dm.reset();
    m_dm = std::make_unique<TLogon>();
    const bool ok = m_dm->open(testServer() + u':' + databasePath());
    EXPECT_TRUE(ok) << m_dm->lastError().toStdString();
    return ok;
}

// Opens with the data module's user and password. Nothing here catches a failing open.
std::unique_ptr<fb::Connection> DbTest::workstation()
{
    auto c = std::make_unique<fb::Connection>();
    c->open(testServer() + u':' + databasePath(), TLogon::connectionUser(), TLogon::connectionPassword());
    return c;
}

// ASSERT_TRUE returns from this function only, so on failure the test goes on with the unopened
// module in m_dm.
void DbTest::reconnect()
{
    m_dm.reset();
    m_dm = std::make_unique<TLogon>();
    ASSERT_TRUE(m_dm->open(databasePath())) << m_dm->lastError().toStdString();
}

// Arrange and assert go straight to the database; a failure fails the test, not the program.
void DbTest::exec(const QString &sql, const QVariantList &values)
{
    try {
        Exec(sql, values, &m_dm->connection());
    } catch (const vx::Error &e) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": " << e.message().toStdString();
    }
}

// If the query fails, scalar returns an empty QVariant and this reads 0.
int DbTest::openTransactions()
{
    return scalar(QStringLiteral("select count(*) from mon$transactions where mon$attachment_id = current_connection")).toInt();
}

QVariant DbTest::scalar(const QString &sql, const QVariantList &values)
{
    try {
        return Scalar(sql, values, &m_dm->connection());
    } catch (const vx::Error &e) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": " << e.message().toStdString();
    }
    // Reached only after a failure has been recorded.
    return {};
}

QList<QVariantList> DbTest::rows(const QString &sql, const QVariantList &values)
{
    QList<QVariantList> out;
    try {
        // The column count is read once; every row gets exactly that many values.
        QueryScope q(sql, values, &m_dm->connection());
        const int n = int(q.columns().size());
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < n; ++i)
                r << q.value(i);
            out << r;
        }
    } catch (const vx::Error &e) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": " << e.message().toStdString();
    }
    return out;
}

} // namespace vxtest
