#include "users/UserRules.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/PasswordHash.h"
#include "core/SqlHelpers.h"

#include "platform/Errors.h"
#include "platform/MemTable.h"

#include <QList>

namespace users {

int WalkMatchingUsers(NamedQuery &users, const QString &typedName, const QString &typedPassword,
                      const std::function<void(NamedQuery &row)> &onMatch)
{
    const QString name = typedName.trimmed().toUpper();
    QList<int> plainIds;
    int matches = 0;
    for (users.first(); !users.eof(); users.next()) {
        if (users.text(QStringLiteral("NOME")).trimmed().toUpper() != name)
            continue;
        bool plain = false;
        if (!VerifyPassword(users.text(QStringLiteral("SENHA")), typedPassword, &plain))
            continue;
        ++matches;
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


namespace {
const QString kSelectUsers = QStringLiteral("select * from tramela");

QString trimmedRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}
} // namespace

int MaskFromTicks(const QVector<bool> &ticked)
{
    int mask = 0;
    for (int i = 0; i < 7 && i < ticked.size(); ++i)
        if (ticked[i])
            mask += kRightBits[i];
    return mask;
}

QVector<bool> TicksFromMask(int mask)
{
    QVector<bool> out(7, false);
    for (int i = 0; i < 7; ++i)
        out[i] = TestRightBit(mask, kRightBits[i]) == QStringLiteral("S");
    return out;
}

void LoadUsers(vx::MemTable &users)
{
    // The users query keeps the text but is not left open: an open select would hold a
    // transaction for as long as the screen is shown.
    LoadWorkingSet(users, QStringLiteral("Tramela"), kSelectUsers);
}

qint64 InsertBlankUser()
{
    qint64 id = 0;
    RunInTransaction([&] {
        NamedQuery &gen = ExecNamedQuery(QStringLiteral("Atualiza"),
                                         QStringLiteral("SELECT GEN_ID(SENHA,1) AS teste FROM GeraID"),
                                         QStringLiteral("open"));
        if (gen.isEmpty()) {
            gen.close();
            throw vx::DbError(QStringLiteral("A tabela GERAID não tem registro: não foi possível numerar o novo usuário"));
        }
        id = gen.value(QStringLiteral("teste")).toLongLong();
        gen.close();
        ExecNamedQuery(QStringLiteral("Atualiza"),
                       QStringLiteral("insert into tramela (id) values (") + IntToSqlText(id) + QStringLiteral(")"),
                       QStringLiteral("exec"));
    });
    return id;
}

void SaveUser(vx::MemTable &users, const QString &typedPassword, int mask)
{
    if (users.currentRow() < 0)
        return;
    // Firebird drops trailing blanks that do not fit; anything else is refused.
    const QString name = users.text(QStringLiteral("NOME"));
    if (trimmedRight(name).size() > kNameWidth)
        throw NameTooLong();
    if (name.size() > kNameWidth)
        users.setValue(QStringLiteral("NOME"), trimmedRight(name));
    if (!typedPassword.trimmed().isEmpty())
        users.setValue(QStringLiteral("SENHA"), HashPassword(typedPassword));
    const qint64 id = users.integer64(QStringLiteral("ID"));
    RunInTransaction([&] {
        ApplyPendingRows(users, QStringLiteral("TRAMELA"));
        const qint64 stored = Exec(QStringLiteral("update TRAMELA set codvend = ") + IntToSqlText(mask)
                                   + QStringLiteral(" where id = ") + IntToSqlText(id));
        if (stored == 0)
            throw vx::RowGone(QStringLiteral("O usuário %1 foi excluído por outra estação.").arg(id), id);
    });
    users.acceptChanges();
}

void DeleteUser(qint64 id)
{
    ExecNamedQuery(QStringLiteral("Atualiza"), QStringLiteral("delete from TRAMELA where id = ") + IntToSqlText(id),
                   QStringLiteral("exec"));
}

void DeleteUnnamedUsers()
{
    ExecNamedQuery(QStringLiteral("Atualiza"), QStringLiteral("delete from tramela where nome is null "),
                   QStringLiteral("exec"));
}

} // namespace users
