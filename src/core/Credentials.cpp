/*
 * Checks a typed login against the rows of an open users query, calls back for each match, and
 * afterwards rewrites any matching plain stored password as a hash.
 */
#include "core/Credentials.h"
#include "core/PasswordHash.h"
#include "core/SqlHelpers.h"
#include "core/UnitLogON.h"

#include <QList>

int WalkMatchingUsers(NamedQuery &users, const QString &typedName, const QString &typedPassword,
                      const std::function<void(NamedQuery &row)> &onMatch)
{
    const QString name = typedName.trimmed().toUpper();
    QList<int> plainIds;
    int matches = 0;
    // Starting at first() reopens the query if it was past row 0, so every row is checked once.
    for (users.first(); !users.eof(); users.next()) {
        if (users.text(QStringLiteral("NOME")).trimmed().toUpper() != name)
            continue;
        bool plain = false;
        if (!VerifyPassword(users.text(QStringLiteral("SENHA")), typedPassword, &plain))
            continue;
        ++matches;
        // Plain-password rows are only noted here; their updates run on Atualiza after the users
        // cursor is closed. For example, two rows named ANA with the typed password return 2.
        if (plain)
            plainIds << users.integer(QStringLiteral("ID"));
        onMatch(users);
    }
    users.close();
    for (int id : plainIds)
        ExecNamedQuery(QStringLiteral("Atualiza"),
                       QStringLiteral("update tramela set senha = ") + QuotedSql(HashPassword(typedPassword))
                           + QStringLiteral(" where id = ") + IntToSqlText(id),
                       QStringLiteral("exec"));
    return matches;
}
