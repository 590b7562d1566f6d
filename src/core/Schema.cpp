#include "core/Schema.h"
#include "core/PasswordHash.h"
#include "core/SqlHelpers.h"
#include "core/DataModule.h"
#include "platform/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUuid>

#include <ibase.h>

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
        if (t.startsWith(QStringLiteral("--")) || (t.isEmpty() && cur.isEmpty()))
            continue;
        cur += line + u'\n';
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
    auto lit = [](const QString &s) { QString t = s; t.replace(u'\'', QStringLiteral("''")); return u'\'' + t + u'\''; };
    const QByteArray sql = (QStringLiteral("CREATE DATABASE ") + lit(path) + QStringLiteral(" USER ") + lit(user)
                            + QStringLiteral(" PASSWORD ") + lit(password)
                            + QStringLiteral(" PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8"))
                               .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr)) {
        char buf[512];
        QString msg;
        const ISC_STATUS *p = status;
        while (fb_interpret(buf, sizeof buf, &p))
            msg += QString::fromLocal8Bit(buf) + u'\n';
        throw DbError(msg.trimmed());
    }
    isc_detach_database(status, &db);
}

void createTables(const QSqlDatabase &db)
{
    for (const QString &st : statements()) {
        QSqlQuery q(db);
        if (!q.exec(st) || q.lastError().isValid())
            throw DbError(q.lastError().text() + QStringLiteral("\n") + st);
    }
}

void createDatabase(const QString &path, const QString &user, const QString &password, const QString &masterName,
                    const QString &masterPassword, bool demo)
{
    createDatabaseFile(path, user, password);
    const QString conn = QStringLiteral("initdb-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), conn);
        db.setDatabaseName(path);
        db.setUserName(user);
        db.setPassword(password);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            throw DbError(db.lastError().text());
        createTables(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into tramela (id, nome, senha, master, codvend) values (GEN_ID(SENHA,1), ?, ?, 'S', 127)"));
        q.addBindValue(masterName.trimmed().toUpper());
        q.addBindValue(HashPassword(masterPassword));
        if (!q.exec() || q.lastError().isValid())
            throw DbError(q.lastError().text());
        q.clear();
        if (demo)
            insertDemoData(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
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
    const bool narrow = !len.isEmpty() && len.integer(QStringLiteral("TAMANHO")) < 128;
    len.close();
    if (narrow)
        ExecNamedQuery(QStringLiteral("Atualiza2"), QStringLiteral("ALTER TABLE TRAMELA ALTER SENHA TYPE VARCHAR(128)"),
                       QStringLiteral("exec"));
}
