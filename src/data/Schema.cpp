/*
 * Provides database setup and upgrade. A new database is created from the db/schema.sql statements
 * kept in a Qt resource: the file comes first, then the tables, the first master user and optional
 * demo rows, and the file is removed if any later step fails. Search indexes are worked out by
 * matching single-column CREATE INDEX statements against the system tables. They are then created
 * one by one, and any that fail are left for a later start. At start-up the upgrade adds missing
 * columns, widens the password column, and ensures the login-failure table and the program's own
 * tables. Its failures are rethrown with a Portuguese explanation.
 */
#include "data/Schema.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "core/PasswordHash.h"
#include "data/SchemaOwnTables.h"
#include "core/SqlHelpers.h"
#include "base/Errors.h"
#include "base/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>


using vx::DbError;

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in a free function here.
static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace Schema {

QStringList statements()
{
    // The resource must be registered before the ":/db/schema.sql" path can be opened.
    initSchemaResource();
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError(QStringLiteral("schema.sql ausente"));
    return splitStatements(QString::fromUtf8(f.readAll()));
}

QStringList splitStatements(const QString &script)
{
    QStringList out;
    QString cur;
    for (const QString &line : script.split(u'\n')) {
        const QString t = line.trimmed();
        // "--" lines are always dropped; blank lines only between statements, and kept inside one.
        if (t.startsWith(QStringLiteral("--")) || (t.isEmpty() && cur.isEmpty()))
            continue;
        cur += line + u'\n';
        // A statement ends at a line whose trimmed text ends with ";", which is chopped. Text
        // after the last such line is dropped.
        if (t.endsWith(u';')) {
            cur = cur.trimmed();
            cur.chop(1);
            out << cur;
            cur.clear();
        }
    }
    return out;
}

void createDatabaseFile(const QString &path, const QString &user, const QString &password)
{
    // The same message serves the check before creation and the failure after it.
    const QString exists = QStringLiteral("O arquivo %1 já existe; nada foi alterado.").arg(path);
    if (QFileInfo::exists(path))
        throw DbError(exists);
    try {
        // The engine creates the file only when there is none, so one that appears meanwhile is
        // refused, never overwritten.
        fb::createDatabase(path, user, password, QStringLiteral("UTF8"));
    } catch (const DbError &e) {
        // A failure with the file now present means it appeared meanwhile: it is reported as
        // existing, with the engine's text. Any other failure is rethrown as it came.
        if (QFileInfo::exists(path))
            throw DbError(exists + QStringLiteral("\nMensagem do banco de dados: ") + e.message().simplified(), e.codes());
        throw;
    }
}

void createTables(fb::Connection &db)
{
    for (const QString &st : statements()) {
        try {
            Exec(st, {}, &db);
        } catch (const DbError &e) {
            // The failing statement is appended to the engine's message, and its codes are kept.
            throw DbError(e.message() + QStringLiteral("\n") + st, e.codes());
        }
    }
}

void createDatabase(const QString &path, const QString &user, const QString &password, const QString &masterName,
                    const QString &masterPassword, bool demo)
{
    // The width is checked on the trimmed, upper-case form that is stored.
    const QString name = masterName.trimmed().toUpper();
    if (name.size() > MasterNameWidth)
        throw DbError(QStringLiteral("O nome do usuário tem no máximo %1 caracteres.").arg(MasterNameWidth));
    createDatabaseFile(path, user, password);
    // From here on the file is this call's own: a failure takes it away again, and nothing else.
    try {
        fb::Connection db;
        db.open(path, user, password, QStringLiteral("UTF8"));
        createTables(db);
        Exec(QStringLiteral("insert into tramela (id, nome, senha, master, codvend) values (GEN_ID(SENHA,1), ?, ?, 'S', 127)"),
             {name, HashPassword(masterPassword)}, &db);
        if (demo)
            insertDemoData(db);
        db.close();
    } catch (...) {
        // Any exception, not only DbError, removes the file this call created, then passes on
        // unchanged.
        QFile::remove(path);
        throw;
    }
}

namespace {
struct IndexOn { QString statement, name, table, column; };

QList<IndexOn> searchIndexes()
{
    // Only single-column "CREATE INDEX name ON table (column)" statements match; UNIQUE or
    // multi-column ones are not listed.
    static const QRegularExpression create(QStringLiteral(R"(^CREATE\s+INDEX\s+(\w+)\s+ON\s+(\w+)\s*\(\s*(\w+)\s*\)$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QList<IndexOn> out;
    for (const QString &st : statements()) {
        // simplified() folds line breaks and runs of spaces, so a statement written over several
        // lines still matches the anchored pattern.
        const auto m = create.match(st.simplified());
        if (m.hasMatch())
            out.push_back({st.simplified(), m.captured(1).toUpper(), m.captured(2).toUpper(), m.captured(3).toUpper()});
    }
    for (const char *table : {"ESTFIC", "PRODUTOS"}) {
        const QString t = QString::fromLatin1(table), name = QStringLiteral("IX_%1_ID").arg(t);
        out.push_back({QStringLiteral("CREATE INDEX %1 ON %2 (ID)").arg(name, t), name, t, QStringLiteral("ID")});
    }
    return out;
}
} // namespace

QStringList MissingSearchIndexes(fb::Connection &db)
{
    QStringList out;
    // The index is taken by value because its statement may be renamed below.
    for (IndexOn ix : searchIndexes()) {
        // Any active index whose first segment is this column covers it, whatever its name or
        // width.
        const QVariant covered = Scalar(
            QStringLiteral("select count(*) from rdb$indices i join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
                           "where i.rdb$relation_name = ? and s.rdb$field_name = ? and s.rdb$field_position = 0 "
                           "and coalesce(i.rdb$index_inactive, 0) = 0"),
            {ix.table, ix.column}, &db);
        if (covered.toLongLong() > 0)
            continue;
        // A name the shop's database already gives another index (an inactive one, say).
        const QVariant taken = Scalar(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = ?"), {ix.name}, &db);
        // The name clashes, so the statement is rewritten to create the index as name + "_VX".
        if (taken.toLongLong() > 0)
            ix.statement.replace(ix.name, ix.name + QStringLiteral("_VX"));
        out << ix.statement;
    }
    return out;
}

int CreateSearchIndexes(fb::Connection &db, const QStringList &statements, const std::function<void(int)> &done)
{
    int made = 0, n = 0;
    for (const QString &st : statements) {
        try {
            // No wait: a table another workstation is writing refuses at once, and the start goes
            // on instead of waiting out a lock timeout per index.
            fb::Transaction tx(db, fb::TransactionOptions{false, 0});
            fb::Statement ddl(db, &tx);
            ddl.prepare(st);
            ddl.execute();
            tx.commit();
            ++made;
            vx::WriteLog(QStringLiteral("Índice criado: %1").arg(st));
        } catch (const vx::Error &e) {
            vx::WriteLog(QStringLiteral("Índice não criado (nova tentativa no próximo início): %1: %2")
                             .arg(st, e.message().simplified()));
        }
        // `done` gets the count of statements tried so far, made or not.
        if (done)
            done(++n);
    }
    return made;
}

} // namespace Schema

namespace {

void upgradeSchemaColumns()
{
    struct Entry { const char *table, *column, *type; };
    static const Entry entries[] = {
        {"TRAMELA", "CODVEND", "INTEGER"},       {"PRODUTOS", "NCM", "VARCHAR(8)"},
        {"PRODUTOS", "EXTENDIDA", "VARCHAR(60)"}, {"ESTFIC", "APLICACAO", "VARCHAR(15)"},
        {"ESTFIC", "PAGAMENTO", "VARCHAR(15)"},  {"COMPRAS", "APLICACAO", "VARCHAR(15)"},
        {"COMPRAS", "PAGAMENTO", "VARCHAR(15)"}, {"ESTFIC", "FORNECEDOR", "INTEGER"},
    };
    for (const Entry &e : entries) {
        const QString table = QString::fromLatin1(e.table), column = QString::fromLatin1(e.column);
        // One probe per entry: a column with no row in rdb$relation_fields is added.
        const bool missing = !Scalar(QStringLiteral("select first 1 1 from rdb$relation_fields "
                                                    "where rdb$relation_name = ? and rdb$field_name = ?"),
                                     {table, column})
                                  .isValid();
        // Names from the table above, never typed: DDL takes no parameters.
        if (missing)
            Exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + column + u' ' + QString::fromLatin1(e.type));
    }

    // Passwords are stored as Argon2id hashes, which need more than the ten characters older
    // databases give SENHA.
    const QVariant length = Scalar(QStringLiteral("select f.rdb$character_length from rdb$relation_fields r "
                                                  "join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
                                                  "where r.rdb$relation_name = 'TRAMELA' and r.rdb$field_name = 'SENHA'"));
    // An invalid length (no such column) leaves the column untouched.
    if (length.isValid() && length.toInt() < 128)
        Exec(QStringLiteral("ALTER TABLE TRAMELA ALTER SENHA TYPE VARCHAR(128)"));

    // These run after the column changes, on the same default connection.
    Schema::EnsureLoginFailureTable();
    Schema::CreateOwnTables();
}

} // namespace

bool Schema::EnsureLoginFailureTable()
{
    const auto exists = [] {
        // Presence is probed again after a failed create, so this is a lambda.
        return Scalar(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'FALHAS_LOGIN'")).toInt() > 0;
    };
    if (exists())
        return true;
    try {
        // No key: rows are only added, and removed by name or age.
        Exec(QStringLiteral("create table FALHAS_LOGIN (NOME varchar(60) character set UTF8 not null, "
                            "EM timestamp not null, ESTACAO varchar(100) character set UTF8)"));
        return true;
    } catch (const DbError &e) {
        // Another workstation made it at the same moment.
        if (exists())
            return true;
        vx::WriteLogOnce(QStringLiteral("A tabela FALHAS_LOGIN não pôde ser criada; as senhas erradas não são contadas "
                                        "entre um início e outro: %1")
                             .arg(e.message().simplified()));
        return false;
    }
}

void UpgradeSchema()
{
    try {
        // Any DbError from the steps is rethrown with a Portuguese explanation, the engine's
        // simplified message and its original codes.
        upgradeSchemaColumns();
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("O banco de dados não pôde ser atualizado para esta versão do programa.\n"
                                     "Feche o programa nas outras estações e abra-o de novo; se o erro continuar, "
                                     "chame o responsável pelo banco de dados.\n"
                                     "Mensagem do banco de dados: %1")
                          .arg(e.message().simplified()),
                      e.codes());
    }
}
