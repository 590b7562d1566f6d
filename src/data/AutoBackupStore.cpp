/*
 * Keeps the one state row (ID 1) of BACKUP_AUTOMATICO on a connection the caller supplies.
 * EnsureStateRow creates the table and the row when they are absent, and it accepts a workstation
 * that creates them at the same moment. ReadStateRow reads the row without a lock. A backup run
 * takes the row's lock with LockStateRow inside its own transaction and then writes its success
 * with RecordBackup in that same transaction. Failures and verification results go through Exec
 * and take no part in the caller's transaction.
 */
#include "data/AutoBackupStore.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"

namespace autobackup {

namespace {
bool stateTableExists(fb::Connection &c)
{
    // This looks the table up in Firebird's catalogue rdb$relations, which stores unquoted names
    // in upper case, so the name is bound in upper case.
    return Scalar(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = ?"),
                  {QStringLiteral("BACKUP_AUTOMATICO")}, &c)
               .toInt()
           > 0;
}
} // namespace

void EnsureStateRow(fb::Connection &c, const QDateTime &now)
{
    if (!stateTableExists(c)) {
        try {
            Exec(QStringLiteral("create table BACKUP_AUTOMATICO ("
                                "ID integer not null primary key, DIA date, CRIADO timestamp, ULTIMO_BACKUP timestamp, "
                                "ARQUIVO varchar(250) character set UTF8, ESTACAO varchar(100) character set UTF8, "
                                "RESULTADO_EM timestamp, RESULTADO varchar(500) character set UTF8, "
                                "ULTIMA_VERIFICACAO timestamp, VERIFICACAO varchar(500) character set UTF8)"),
                 {}, &c);
        } catch (const vx::DbError &) {
            // Another workstation created it at the same moment.
            if (!stateTableExists(c))
                throw;
        }
    }
    if (Scalar(QStringLiteral("select count(*) from BACKUP_AUTOMATICO where ID = 1"), {}, &c).toInt() > 0)
        return;   // a read costs no commit; this runs at every start
    try {
        // Selecting from rdb$database yields a single row, and the not exists filter removes it
        // when row 1 appeared after the count above. A primary-key clash in a race still throws,
        // and the catch below handles it.
        Exec(QStringLiteral("insert into BACKUP_AUTOMATICO (ID, CRIADO) select 1, ? from rdb$database "
                            "where not exists (select 1 from BACKUP_AUTOMATICO where ID = 1)"),
             {now}, &c);
    } catch (const vx::DbError &) {
        // A failure counts only when row 1 is still missing afterwards; a row that is present
        // means a concurrent insert won.
        if (Scalar(QStringLiteral("select count(*) from BACKUP_AUTOMATICO where ID = 1"), {}, &c).toInt() == 0)
            throw;
    }
}

State ReadStateRow(fb::Connection &c)
{
    State s;
    // Without the table, known stays false and every field stays empty.
    if (!stateTableExists(c))
        return s;
    QueryScope q(QStringLiteral("select DIA, CRIADO, ULTIMO_BACKUP, ARQUIVO, ESTACAO, RESULTADO_EM, RESULTADO, "
                                "ULTIMA_VERIFICACAO, VERIFICACAO from BACKUP_AUTOMATICO where ID = 1"),
                 {}, &c);
    // Known is set as soon as the table exists, even when row 1 is missing; in that case the
    // fields keep their defaults.
    s.known = true;
    if (q.next()) {
        s.day = q.value(0).toDate();
        s.created = q.value(1).toDateTime();
        s.lastBackup = q.value(2).toDateTime();
        s.lastFile = q.text(QStringLiteral("ARQUIVO"));
        s.workstation = q.text(QStringLiteral("ESTACAO"));
        s.resultAt = q.value(5).toDateTime();
        s.result = q.text(QStringLiteral("RESULTADO"));
        s.lastVerified = q.value(7).toDateTime();
        s.verifyResult = q.text(QStringLiteral("VERIFICACAO"));
    }
    return s;
}

QDate LockStateRow(fb::Connection &c, fb::Transaction &tx)
{
    fb::Statement lock(c, &tx);
    // With lock takes a row lock that lasts as long as tx, so a second workstation trying the same
    // row gets a conflict.
    lock.prepare(QStringLiteral("select DIA, ULTIMA_VERIFICACAO from BACKUP_AUTOMATICO where ID = 1 with lock"));
    lock.execute();
    // Gives an invalid QDate when row 1 is absent or when DIA is still null before the first
    // successful backup.
    return lock.next() ? lock.value(0).toDate() : QDate();
}

void RecordBackup(fb::Connection &c, fb::Transaction &tx, const QDateTime &now, const QString &file,
                  const QString &workstation)
{
    fb::Statement done(c, &tx);
    done.prepare(QStringLiteral("update BACKUP_AUTOMATICO set DIA = ?, ULTIMO_BACKUP = ?, ARQUIVO = ?, ESTACAO = ?, "
                                "RESULTADO_EM = ?, RESULTADO = 'OK' where ID = 1"));
    // The order matches the five placeholders. DIA gets only the date part of now, while
    // ULTIMO_BACKUP and RESULTADO_EM get the full timestamp.
    const QVariantList values{now.date(), now, file, workstation, now};
    for (int i = 0; i < values.size(); ++i)
        done.bind(i, values[i]);
    done.execute();
}

void RecordFailure(fb::Connection &c, const QDateTime &now, const QString &why, const QString &workstation)
{
    // DIA, ULTIMO_BACKUP and ARQUIVO are left unchanged, so the last good backup stays on record
    // while lastFailed() turns true.
    Exec(QStringLiteral("update BACKUP_AUTOMATICO set RESULTADO_EM = ?, RESULTADO = ?, ESTACAO = ? where ID = 1"),
         {now, why, workstation}, &c);
}

void RecordVerified(fb::Connection &c, const QDateTime &now, const QString &result)
{
    Exec(QStringLiteral("update BACKUP_AUTOMATICO set ULTIMA_VERIFICACAO = ?, VERIFICACAO = ? where ID = 1"), {now, result}, &c);
}

void RecordVerifyFailure(fb::Connection &c, const QString &result)
{
    // ULTIMA_VERIFICACAO, the time of the last passed verification, is kept, and only the message
    // changes.
    Exec(QStringLiteral("update BACKUP_AUTOMATICO set VERIFICACAO = ? where ID = 1"), {result}, &c);
}

} // namespace autobackup
