/*
 * Builds a new Firebird database from the schema.sql resource and brings older databases up to
 * date. statements splits the script into statements, and createTables runs each one.
 * createDatabase chains file creation, the tables, the first master user and the optional demo
 * data. UpgradeSchema adds missing columns and widens the password column, checking the system
 * tables before each change so it can run on every start.
 */
#include "core/Schema.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/FirebirdConnection.h"
#include "core/PasswordHash.h"
#include "core/SqlHelpers.h"
#include "platform/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>


using vx::DbError;

static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace Schema {

QStringList statements()
{
    initSchemaResource();
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError(QStringLiteral("schema.sql ausente"));
    QTextStream in(&f);
    QStringList out;
    QString cur;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString t = line.trimmed();
        // Comment lines are dropped anywhere, but blank lines only before a statement starts, so
        // blank lines inside a statement are kept.
        if (t.startsWith(QStringLiteral("--")) || (t.isEmpty() && cur.isEmpty()))
            continue;
        cur += line + u'\n';
        // A statement ends on a line whose trimmed text ends in ';'. For example, 'create table t
        // (' then 'id integer);' gives 'create table t (\nid integer)'. Text after the last ';' is
        // never returned.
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
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("O arquivo %1 já existe; nada foi alterado.").arg(path));
    fb::createDatabase(path, user, password, QStringLiteral("UTF8"));
}

void createTables(fb::Connection &db)
{
    for (const QString &st : statements()) {
        try {
            Exec(st, {}, &db);
        } catch (const DbError &e) {
            // The failing statement is appended to the message, and the database error codes are
            // kept.
            throw DbError(e.message() + QStringLiteral("\n") + st, e.codes());
        }
    }
}

void createDatabase(const QString &path, const QString &user, const QString &password, const QString &masterName,
                    const QString &masterPassword, bool demo)
{
    createDatabaseFile(path, user, password);
    fb::Connection db;
    db.open(path, user, password, QStringLiteral("UTF8"));
    createTables(db);
    // The master name is trimmed and upper-cased, the same normalisation HashPassword applies to
    // the password. CODVEND 127 becomes the master's rights when the login reads it.
    Exec(QStringLiteral("insert into tramela (id, nome, senha, master, codvend) values (GEN_ID(SENHA,1), ?, ?, 'S', 127)"),
         {masterName.trimmed().toUpper(), HashPassword(masterPassword)}, &db);
    if (demo)
        insertDemoData(db);
    db.close();
}

} // namespace Schema

void UpgradeSchema()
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
        NamedQuery &probe = ExecNamedQuery(
            QStringLiteral("Atualiza"),
            QStringLiteral("select * from rdb$relation_fields  where RDB$RELATION_FIELDS.rdb$relation_name = ")
                + QuotedSql(table) + QStringLiteral(" AND  RDB$RELATION_FIELDS.RDB$FIELD_NAME = ") + QuotedSql(column),
            QStringLiteral("open"));
        // No row in rdb$relation_fields means the column is absent. The probe is closed before the
        // ALTER runs and before the next entry reopens the same query name.
        const bool missing = probe.isEmpty();
        probe.close();
        if (missing)
            ExecNamedQuery(QStringLiteral("Atualiza2"),
                           QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + column + u' '
                               + QString::fromLatin1(e.type),
                           QStringLiteral("exec"));
    }

    // Passwords are stored as Argon2id hashes, which need more than the ten characters older
    // databases give SENHA.
    NamedQuery &len = ExecNamedQuery(
        QStringLiteral("Atualiza"),
        QStringLiteral("select f.rdb$character_length as tamanho from rdb$relation_fields r "
                       "join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
                       "where r.rdb$relation_name = 'TRAMELA' and r.rdb$field_name = 'SENHA'"),
        QStringLiteral("open"));
    // Only a column shorter than 128 characters is widened. crypto_pwhash_STRBYTES is 128 bytes
    // including the terminating zero, so every hash fits. If no SENHA row is found, the table is
    // left alone.
    const bool narrow = !len.isEmpty() && len.integer(QStringLiteral("TAMANHO")) < 128;
    len.close();
    if (narrow)
        ExecNamedQuery(QStringLiteral("Atualiza2"), QStringLiteral("ALTER TABLE TRAMELA ALTER SENHA TYPE VARCHAR(128)"),
                       QStringLiteral("exec"));
}
