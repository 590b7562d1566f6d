/*
 * Keeps one database connection per TLogon, registered with Qt's SQL under a unique name, and a
 * fixed set of NamedQuery objects, keyed by name, that share it. A NamedQuery wraps a forward-only
 * QSqlQuery, tracks whether it is at the end or empty, and adds looked-up or computed fields for a
 * few query names. The last TLogon built is the module that DataModule(), ExecNamedQuery and
 * CloseSharedQueries reach. Queries can only run after TLogon::open succeeds, because only then
 * are they attached. DataModuleCreate chooses between the server and the local database file from
 * the settings files.
 */
#include "core/DataModule.h"
#include "core/Session.h"
#include "core/ConnectionErrorScreen.h"
#include "platform/Errors.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/Seams.h"

#include <QFile>
#include <QSqlError>
#include <QTextStream>
#include <QUuid>

using vx::DbError;

// ---------------------------------------------------------------- NamedQuery

NamedQuery::NamedQuery(QString name, QString initialSql) : m_name(std::move(name)), m_sql(std::move(initialSql)) {}

// Closes any open cursor first, so no result outlives the switch to another connection handle.
void NamedQuery::attach(const QSqlDatabase &db)
{
    close();
    m_db = db;
}

// Changing the text drops the current result; the next open() or execSql() runs the new statement.
void NamedQuery::setSql(const QString &sql)
{
    close();
    m_sql = sql;
}

// Returns to the closed state: not active, end and empty both true, row -1. Calling it again
// changes nothing.
void NamedQuery::close()
{
    if (m_query)
        m_query->clear();
    m_query.reset();
    m_active = false;
    m_eof = m_empty = true;
    m_row = -1;
}

// Always starts from scratch. The cursor is forward-only, so rows can be walked once; first()
// reopens to rewind.
void NamedQuery::open()
{
    close();
    m_query = std::make_unique<QSqlQuery>(m_db);
    m_query->setForwardOnly(true);
    // Both the return value and lastError are checked. On failure the half-built query is closed
    // before throwing, so the object is left closed.
    if (!m_query->exec(m_sql) || m_query->lastError().isValid()) {
        const QString err = m_query->lastError().text();
        close();
        throw DbError(err);
    }
    m_active = true;
    m_row = -1;
    m_eof = false;
    // Moving once here makes row 0 current. If there are no rows, next() sets the end flag, so
    // m_empty becomes true and value() then answers null for every existing field.
    next();
    m_empty = m_eof;
}

// Runs the text on a temporary query, for statements that return no rows. This object stays closed
// afterwards, so value() on it throws until open().
void NamedQuery::execSql()
{
    close();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const bool ok = q.exec(m_sql);
    // A failed automatic commit still answers true: the error is the only sign.
    if (!ok || q.lastError().isValid())
        throw DbError(q.lastError().text());
    q.clear();
}

// Does nothing when the query is closed or already past the last row; m_row counts rows from 0.
void NamedQuery::next()
{
    if (!m_active || m_eof)
        return;
    if (m_query->next()) {
        ++m_row;
        return;
    }
    m_eof = true;
    // Running out of rows is only an error when the driver recorded one.
    if (m_query->lastError().isValid())
        throw DbError(m_query->lastError().text());
}

// A forward-only cursor can only go back by reopening. After three next() calls m_row is 2, so
// first() runs the statement again. At row 0, not at the end, the cursor is left alone.
void NamedQuery::first()
{
    if (!m_active)
        return open();
    if (m_row > 0 || m_eof)
        open();
}

// Gives an empty record while closed, so hasField then sees only derived fields.
QSqlRecord NamedQuery::record() const { return m_query ? m_query->record() : QSqlRecord(); }
// Fields the data module adds to some queries: lookups into another table and one calculated
// value. They are read for the current row, so the lookup needs no query of its own kept open.
namespace {
struct Derived {
    const char *query, *field;
};
// Each pair is a query name and a field name. The field compares case-insensitively, the query
// name exactly.
const Derived kDerived[] = {{"Produtos", "NOMEFORNE"}, {"COMPPED", "NOME"}, {"COMPPED", "TOTAL"}, {"KitProd", "VALOR"}};

bool isDerived(const QString &query, const QString &field)
{
    for (const Derived &d : kDerived)
        if (query == QLatin1String(d.query) && field.compare(QLatin1String(d.field), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

bool NamedQuery::hasField(const QString &f) const { return record().indexOf(f) >= 0 || isDerived(m_name, f); }

QVariant NamedQuery::derivedValue(const QString &field, bool *known) const
{
    *known = isDerived(m_name, field) && m_query->record().indexOf(field) < 0;
    // On an empty result a derived field reads as null, as a real one does.
    if (!*known || (m_eof && m_empty))
        return {};
    const QString f = field.toUpper();
    // Each lookup runs its own prepared single-row query for the current row, with the key bound,
    // not spliced into the text. A null key gives null without running a query.
    auto lookup = [this](const QString &sql, const QVariant &key) -> QVariant {
        if (key.isNull())
            return {};
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(sql);
        q.addBindValue(key);
        if (!q.exec() || q.lastError().isValid())
            throw DbError(q.lastError().text());
        // No row, or a null first column, gives an invalid QVariant.
        QVariant v = q.next() && !q.isNull(0) ? q.value(0) : QVariant();
        q.clear();
        return v;
    };
    // Produtos has only NOMEFORNE derived, so the query name alone picks the supplier-name lookup
    // by FORNECEDOR. KitProd likewise takes VALOR from produtos by CODPROD.
    if (m_name == QStringLiteral("Produtos"))
        return lookup(QStringLiteral("select first 1 nome from fornecedor where codigo = ?"), value(QStringLiteral("FORNECEDOR")));
    if (m_name == QStringLiteral("KitProd"))
        return lookup(QStringLiteral("select first 1 valor from produtos where codigo = ?"), value(QStringLiteral("CODPROD")));
    // What is left are COMPPED's two fields. NOME is the product name looked up by CODIGO; any
    // other field is TOTAL.
    if (f == QStringLiteral("NOME"))
        return lookup(QStringLiteral("select first 1 nome from produtos where codigo = ?"), value(QStringLiteral("CODIGO")));
    // COMPPED.Total: quantity times cost, 0 when either is missing.
    const QVariant quant = value(QStringLiteral("QUANT")), cost = value(QStringLiteral("CUSTO"));
    // QUANT 3 and CUSTO 2.5 give 7.5. A null in either gives 0.0, not null.
    return quant.isNull() || cost.isNull() ? 0.0 : quant.toDouble() * cost.toDouble();
}

// Sets two-decimal masks for the money fields of three queries; every other field gets no mask and
// is shown by its type.
QString NamedQuery::displayFormat(const QString &field) const
{
    const QString f = field.toUpper();
    if (m_name == QStringLiteral("Produtos") && (f == QStringLiteral("VALOR") || f == QStringLiteral("CUSTO") || f == QStringLiteral("MEDIO")))
        return QStringLiteral("0.00");
    if (m_name == QStringLiteral("COMPPED") && (f == QStringLiteral("IPI") || f == QStringLiteral("ICM")))
        return QStringLiteral("0.00");
    if (m_name == QStringLiteral("KitProd") && f == QStringLiteral("VALOR"))
        return QStringLiteral("0.00");
    return {};
}

QString NamedQuery::displayText(const QString &field) const
{
    // Null shows as empty text. A masked field is formatted from its double value, such as 2.5
    // with mask 0.00. Other doubles, floats and dates go through the locale helpers, and the rest
    // through QVariant::toString.
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    const QString mask = displayFormat(field);
    if (!mask.isEmpty())
        return vx::FormatFloat(mask, v.toDouble());
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return vx::FloatToStr(v.toDouble());
    case QMetaType::QDate:
        return vx::DateToStr(v.toDate());
    default:
        return v.toString();
    }
}

// The order of checks matters. A closed query throws first, derived fields are answered next, then
// an unknown real field throws even on an empty result. Only after that does an empty result give
// null.
QVariant NamedQuery::value(const QString &field) const
{
    if (!m_active)
        throw DbError(m_name + QStringLiteral(": Cannot perform this operation on a closed dataset"));
    bool derived = false;
    if (QVariant v = derivedValue(field, &derived); derived)
        return v;
    const int i = m_query->record().indexOf(field);
    if (i < 0)
        throw DbError(m_name + QStringLiteral(": Field '") + field + QStringLiteral("' not found"));
    if (m_eof && m_empty)
        return {};
    // SQL NULL comes back as an invalid QVariant, which text(), number() and integer() turn into
    // empty text, 0 and 0.
    return m_query->isNull(i) ? QVariant() : m_query->value(i);
}

bool NamedQuery::isNull(const QString &f) const { return value(f).isNull(); }

QString NamedQuery::text(const QString &f) const
{
    const QVariant v = value(f);
    return v.isNull() ? QString() : v.toString();
}

double NamedQuery::number(const QString &f) const { return value(f).toDouble(); }
int NamedQuery::integer(const QString &f) const { return value(f).toInt(); }

// ---------------------------------------------------------------- TLogon

namespace {
// Points to the most recently constructed TLogon; it is cleared only by that same object's
// destructor.
TLogon *g_current = nullptr;

// Holds the name and initial SQL of every query the module keeps. Atualiza, Atualiza2, Atualiza3,
// Pesquisa, Pesquisa2 and PesqBusca start with empty text and get theirs through setSql or
// ExecNamedQuery.
const char *const kQueries[][2] = {
    {"Atualiza", ""}, {"Atualiza2", ""}, {"Atualiza3", ""},
    {"Pesquisa", ""}, {"Pesquisa2", ""}, {"PesqBusca", ""},
    {"QGeraId", "select * from GERAID"},
    {"TabLogs", "select * from LOGS"},
    {"Clientes", "Select * from Clientes"},
    {"Fornecedor", "select * from fornecedor"},
    {"Produtos", "select * from produtos"},
    {"Tipos", "select * from tipos"},
    {"Empresa", "Select * from empresa"},
    {"Tramela", "select * from Tramela"},
    {"EstFic", "select * from estfic"},
    {"ForneProd", "select * from Forneprod"},
    {"COMPPED", "select * from COMPPED"},
    {"COMPRAS", "select * from COMPRAS"},
    {"KitProd", "select * from kitprod"},
    {"KitMaster", "select * from kitMaster"},
    {"Navegar", "select codigo from produtos"},
    {"Genero", "select * from Genero"},
};

// First line of a small settings file, as read; empty when the file is missing or empty.
QStringList readLines(const QString &path)
{
    // Collects every line in order, with text mode normalising line ends. A file that cannot be
    // opened yields an empty list, which callers treat like an empty file.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}
} // namespace

TLogon::TLogon()
    : m_connectionName(QStringLiteral("vardenix-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // The connection is only registered here; nothing is opened until open().
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
    for (const auto &q : kQueries) {
        auto nq = std::make_unique<NamedQuery>(QString::fromLatin1(q[0]), QString::fromLatin1(q[1]));
        m_queries.emplace(nq->name(), std::move(nq));
    }
    g_current = this;
}

TLogon::~TLogon()
{
    close();
    // The queries are destroyed before removeDatabase, so no QSqlQuery still refers to the
    // connection being removed.
    m_queries.clear();
    if (g_current == this)
        g_current = nullptr;
    QSqlDatabase::removeDatabase(m_connectionName);
}

TLogon *TLogon::current() { return g_current; }

// Throws instead of returning null, so callers need no check.
TLogon &DataModule()
{
    if (!g_current)
        throw DbError(QStringLiteral("Database not connected"));
    return *g_current;
}

// Passing false means looking up the connection never opens it as a side effect.
QSqlDatabase TLogon::database() const { return QSqlDatabase::database(m_connectionName, false); }
bool TLogon::isConnected() const { return database().isOpen(); }

bool TLogon::hasQuery(const QString &name) const { return m_queries.count(name) > 0; }

NamedQuery &TLogon::query(const QString &name)
{
    auto it = m_queries.find(name);
    if (it == m_queries.end())
        throw DbError(QStringLiteral("Unknown query ") + name);
    return *it->second;
}

// The first line of the connection settings file, trimmed, is the database user. A blank or
// missing line falls back to a fixed default user.
QString TLogon::connectionUser()
{
    const QStringList lines = readLines(vx::Paths::connectionIni());
    const QString u = lines.value(0).trimmed();
    return u.isEmpty() ? QStringLiteral("SYSDBA") : u;
}

QString TLogon::connectionPassword()
{
    const QStringList lines = readLines(vx::Paths::connectionIni());
    const QString p = lines.value(1).trimmed();
    // The second line gives the password in the same way, with a fixed default when it is blank.
    return p.isEmpty() ? QStringLiteral("plorvidux") : p;
}

QString TLogon::readServerAddress()
{
    QString address;
    const QStringList lines = readLines(vx::Paths::setupRedeIni());
    if (!lines.isEmpty() && !lines.first().trimmed().isEmpty())
        address = lines.first();
    if (address.trimmed().size() < 8)
        address.clear();
    if (!address.isEmpty()) {
        const QChar c = address.trimmed().at(0);
        if (!(c >= u'0' && c <= u'9'))
            address.clear();
    }
    return address;
}

// Closes everything, then sets the name, login and character set on the named connection. On
// failure m_lastError keeps the driver's text and the queries stay closed and unattached.
bool TLogon::open(const QString &databaseName)
{
    close();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    m_databaseName = databaseName;
    db.setDatabaseName(databaseName);
    db.setUserName(connectionUser());
    db.setPassword(connectionPassword());
    // Asks the server to exchange text as UTF-8 on this attachment.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        m_lastError = db.lastError().text();
        return false;
    }
    m_lastError.clear();
    // The queries are attached only after success, so a failed open never leaves them attached to
    // an unopened connection.
    for (auto &[name, q] : m_queries)
        q->attach(db);
    return true;
}

void TLogon::close()
{
    // Every query's cursor is closed before the connection itself.
    for (auto &[name, q] : m_queries)
        q->close();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
}

void TLogon::DataModuleCreate()
{
    ServerAddress = readServerAddress();
    const QString local = vx::Paths::databaseFile();
    // With a server the name becomes 'address:path', the remote form; without one the local path
    // is opened directly.
    const QString name = ServerAddress.trimmed().isEmpty() ? local : ServerAddress + u':' + local;
    if (open(name))
        return;
    // A failed open of the local file only records m_lastError and returns.
    if (ServerAddress.trimmed().isEmpty())
        return; // swallowed: the first statement of the start-up reports it
    // When the server open fails, the error screen is shown. Unless the program end was requested
    // there, the local database file is opened instead, and a failure of that throws.
    TFormErro erro;
    vx::runModal(erro);
    if (vx::applicationEndRequested())
        return;
    if (!open(local))
        throw DbError(m_lastError);
}

// ---------------------------------------------------------------- shared helpers

NamedQuery &ExecNamedQuery(const QString &name, const QString &sql, const QString &mode)
{
    // The two arrays are parallel: index i maps an upper-cased alias to the query's real name, so
    // 'pesquisa' selects Pesquisa. Any other name, Atualiza included, falls back to Atualiza.
    static const char *const known[] = {"ATUALIZA2", "ATUALIZA3", "PESQUISA", "EMPRESA", "PRODUTOS", "TIPOS",
                                        "CLIENTES", "ESTFIC", "FORNECEDOR", "FORNEPROD", "TRAMELA", "COMPRAS",
                                        "COMPPED", "KITPROD", "KITMASTER", "NAVEGAR", "GENERO"};
    static const char *const names[] = {"Atualiza2", "Atualiza3", "Pesquisa", "Empresa", "Produtos", "Tipos",
                                        "Clientes", "EstFic", "Fornecedor", "ForneProd", "Tramela", "COMPRAS",
                                        "COMPPED", "KitProd", "KitMaster", "Navegar", "Genero"};
    const QString upper = name.toUpper();
    QString chosen = QStringLiteral("Atualiza");
    for (size_t i = 0; i < std::size(known); ++i)
        if (upper == QLatin1String(known[i]))
            chosen = QString::fromLatin1(names[i]);
    NamedQuery &q = DataModule().query(chosen);
    q.setSql(sql);
    // The mode is case-insensitive. OPEN runs a SELECT, EXEC runs a statement without rows, and
    // anything else leaves the query closed with the new text.
    const QString m = mode.toUpper();
    if (m == QStringLiteral("OPEN"))
        q.open();
    else if (m == QStringLiteral("EXEC"))
        q.execSql();
    return q;
}

// Does nothing without a module. Each listed query is closed in turn, and a failure on one is
// ignored so the rest are still closed.
void CloseSharedQueries()
{
    TLogon *dm = TLogon::current();
    if (!dm)
        return;
    for (const char *n : {"Pesquisa", "Atualiza", "Atualiza3", "Atualiza2", "Produtos", "Clientes", "Fornecedor",
                          "EstFic", "Tramela"}) {
        try {
            dm->query(QString::fromLatin1(n)).close();
        } catch (...) {
        }
    }
}
