#include "users/UserRules.h"
#include "core/DataScope.h"
#include "core/PasswordHash.h"
#include "core/SqlHelpers.h"

#include "platform/Errors.h"
#include "platform/MemTable.h"

#include <QList>

namespace users {

QVector<UserRow> MatchingUsers(const QString &typedName, const QString &typedPassword)
{
    const QString name = typedName.trimmed().toUpper();
    QVector<UserRow> matched;
    QList<qint64> plainIds;
    for (const UserRow &u : AllUsers()) {
        if (u.name.trimmed().toUpper() != name)
            continue;
        bool plain = false;
        if (!VerifyPassword(u.storedPassword, typedPassword, &plain))
            continue;
        if (plain)
            plainIds << u.id;
        matched << u;
    }
    for (qint64 id : plainIds)
        StorePasswordHash(id, HashPassword(typedPassword));
    return matched;
}

namespace {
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
    LoadUserRows(users);
}

qint64 InsertBlankUser() { return InsertBlankUserRow(); }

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
        ApplyUserRows(users);
        const qint64 stored = StoreRights(id, mask);
        if (stored == 0)
            throw vx::RowGone(QStringLiteral("O usuário %1 foi excluído por outra estação.").arg(id), id);
    });
    users.acceptChanges();
}

void DeleteUser(qint64 id) { DeleteUserRow(id); }

void DeleteUnnamedUsers() { DeleteUnnamedUserRows(); }

} // namespace users
