/*
 * Gives every read and write of the users table and of FALHAS_LOGIN as separate functions, each
 * binding its values: the login's user list, the failed-login count and its age, the working set
 * loaded and applied by the user screen, and single-row writes of a password hash, a rights mask,
 * a new id and deletions. Every function runs its own statement; InsertBlankUserRow alone wraps
 * its two steps in a transaction.
 */
#include "data/UserStore.h"
#include "core/DataScope.h"
#include "base/Errors.h"

namespace users {

namespace {
// The table name handed to ApplyPendingRows when the working set's pending rows are written.
const QString kTable = QStringLiteral("TRAMELA");
}

QVector<UserRow> AllUsers()
{
    QVector<UserRow> out;
    QueryScope q(QStringLiteral("select id, nome, senha, master, codvend from tramela"));
    while (q.next()) {
        UserRow u;
        u.id = q.integer(QStringLiteral("ID"));
        u.name = q.text(QStringLiteral("NOME"));
        u.storedPassword = q.text(QStringLiteral("SENHA"));
        u.master = q.text(QStringLiteral("MASTER"));
        u.rights = int(q.integer(QStringLiteral("CODVEND")));
        out << u;
    }
    return out;
}

LoginFailures RecentLoginFailures(const QString &name)
{
    // Both figures come from one statement over the failures of the last day; DESDE counts
    // milliseconds from the latest of them to the database's own clock.
    QueryScope q(QStringLiteral("select count(*) as N, datediff(millisecond from max(EM) to current_timestamp) as DESDE "
                                "from FALHAS_LOGIN where NOME = ? and EM > dateadd(-1 day to current_timestamp)"),
                 {name});
    LoginFailures f;
    if (q.next()) {
        f.count = int(q.integer(QStringLiteral("N")));
        f.msSinceLast = q.integer(QStringLiteral("DESDE"));
    }
    return f;
}

void RecordLoginFailure(const QString &name, const QString &workstation)
{
    Exec(QStringLiteral("insert into FALHAS_LOGIN (NOME, EM, ESTACAO) values (?, current_timestamp, ?)"), {name, workstation});
    // Pruning runs after the insert and its failure is swallowed, so a row clash with another
    // workstation can't stop this failure from being counted.
    try {
        Exec(QStringLiteral("delete from FALHAS_LOGIN where EM < dateadd(-1 day to current_timestamp)"));
    } catch (const vx::DbError &) {
        // Another workstation is clearing the same rows; they go at the next failure.
    }
}

void ClearLoginFailures(const QString &name) { Exec(QStringLiteral("delete from FALHAS_LOGIN where NOME = ?"), {name}); }

void LoadUserRows(vx::MemTable &users) { LoadTable(users, QStringLiteral("select * from tramela")); }

void ApplyUserRows(vx::MemTable &users) { ApplyPendingRows(users, kTable); }

void StorePasswordHash(qint64 id, const QString &hash)
{
    Exec(QStringLiteral("update tramela set senha = ? where id = ?"), {hash, id});
}

qint64 StoreRights(qint64 id, int mask)
{
    // Exec's result is the number of rows changed, which the caller uses to tell whether the id
    // still exists.
    return Exec(QStringLiteral("update tramela set codvend = ? where id = ?"), {mask, id});
}

qint64 InsertBlankUserRow()
{
    qint64 id = 0;
    // The generator draw and the insert share one transaction, so a failed insert leaves no
    // half-made user row. An empty GeraID yields an invalid scalar and stops with an error before
    // any insert.
    RunInTransaction([&] {
        const QVariant drawn = Scalar(QStringLiteral("SELECT GEN_ID(SENHA,1) FROM GeraID"));
        if (!drawn.isValid())
            throw vx::DbError(QStringLiteral("A tabela GERAID não tem registro: não foi possível numerar o novo usuário"));
        id = drawn.toLongLong();
        Exec(QStringLiteral("insert into tramela (id) values (?)"), {id});
    });
    return id;
}

void DeleteUserRow(qint64 id) { Exec(QStringLiteral("delete from tramela where id = ?"), {id}); }

void DeleteUnnamedUserRows() { Exec(QStringLiteral("delete from tramela where nome is null")); }

} // namespace users
