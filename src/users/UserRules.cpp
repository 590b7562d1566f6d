/*
 * Holds the rules behind user login and user maintenance: the throttled name-and-password match
 * with its failure counter, the conversion between rights mask and tick boxes, and the save of a
 * user row. MatchingUsers checks the wait before looking at any password, then compares every row
 * and rewrites plain passwords as hashes. SaveUser checks the name and hashes the password in the
 * in-memory table before writing them and the mask together.
 */
#include "users/UserRules.h"
#include "core/DataScope.h"
#include "core/PasswordHash.h"
#include "data/Schema.h"
#include "core/SqlHelpers.h"

#include "base/Errors.h"
#include "base/MemTable.h"

#include <QList>
#include <QSysInfo>

#include <algorithm>

namespace users {

namespace {
// Longest typed name FALHAS_LOGIN keeps.
constexpr int kFailureNameWidth = 60;

QString thisWorkstation() { return QSysInfo::machineHostName().left(100); }
} // namespace

int LoginDelaySeconds(int failures)
{
    if (failures < kFreeFailures)
        return 0;
    constexpr int kFirst = 30, kLongest = 15 * 60;
    // Capped at ten doublings: 4 failures wait 30 s, 5 wait 60, 6 wait 120, 7 wait 240 and 8 wait
    // 480, while 9 would wait 960 but the cap gives 900.
    const int doublings = std::min(failures - kFreeFailures, 10);
    return std::min(kFirst << doublings, kLongest);
}

QString WaitText(int seconds)
{
    if (seconds < 60)
        return seconds == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(seconds);
    // Rounded up to whole minutes: 61 seconds reads "2 minutos", and 60 reads "1 minuto".
    const int minutes = (seconds + 59) / 60;
    return minutes == 1 ? QStringLiteral("1 minuto") : QStringLiteral("%1 minutos").arg(minutes);
}

TooManyAttempts::TooManyAttempts(int waitSeconds)
    : vx::Error(QStringLiteral("Muitas tentativas erradas para este usuário.\nAguarde %1 e tente de novo.").arg(WaitText(waitSeconds))),
      m_wait(waitSeconds)
{
}

QVector<UserRow> MatchingUsers(const QString &typedName, const QString &typedPassword)
{
    const QString name = typedName.trimmed().toUpper();
    // Counted whether or not a user has the name, so a refusal tells nothing of which names exist.
    const QString counted = name.left(kFailureNameWidth);
    const bool counting = Schema::EnsureLoginFailureTable();
    if (counting) {
        const LoginFailures past = RecentLoginFailures(counted);
        // The delay runs from the latest failure: with 5 failures the delay is 60 s, so 20 500 ms
        // after the last one waitMs is 39 500, thrown as 40 seconds.
        const qint64 waitMs = qint64(LoginDelaySeconds(past.count)) * 1000 - past.msSinceLast;
        if (waitMs > 0)
            throw TooManyAttempts(int((waitMs + 999) / 1000));
    }

    QVector<UserRow> matched;
    QList<qint64> plainIds;
    bool hashChecked = false;
    for (const UserRow &u : AllUsers()) {
        const QString stored = u.name.trimmed().toUpper();
        // A row "&Novo" made and nobody named would match an empty name and password.
        if (stored.isEmpty() || stored != name)
            continue;
        bool plain = false;
        const bool ok = VerifyPassword(u.storedPassword, typedPassword, &plain);
        // Set once any stored value was compared as a hash, so the dummy check below runs only
        // when none was.
        hashChecked = hashChecked || !plain;
        if (!ok)
            continue;
        if (plain)
            plainIds << u.id;
        matched << u;
    }
    // An unknown name pays for a hash check as a known one does.
    if (!hashChecked)
        VerifyPassword(DummyPasswordHash(), typedPassword);
    // Rewritten only after the loop, and only for rows whose plain password matched.
    for (qint64 id : plainIds)
        StorePasswordHash(id, HashPassword(typedPassword));

    if (counting) {
        try {
            if (matched.isEmpty())
                RecordLoginFailure(counted, thisWorkstation());
            else
                ClearLoginFailures(counted);
        } catch (const vx::DbError &e) {
            // Another workstation clearing the same name's rows: the answer stands.
            if (!IsConflict(e))
                throw;
        }
    }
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
    // Ticks past kRightCount are ignored and missing ones count as unticked, so ticks {true,
    // false, true} give 1 + 4 = 5.
    for (int i = 0; i < kRightCount && i < ticked.size(); ++i)
        if (ticked[i])
            mask += kRightBits[i];
    return mask;
}

QVector<bool> TicksFromMask(int mask)
{
    QVector<bool> out(kRightCount, false);
    for (int i = 0; i < kRightCount; ++i)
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
    // Only the blanks at the end may be dropped: "ANA" padded to 20 characters is stored as "ANA",
    // while 16 letters throw before anything changes.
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
    // Reached only when the transaction body did not throw, so a refused save leaves the edits
    // pending in users.
    users.acceptChanges();
}

void DeleteUser(qint64 id) { DeleteUserRow(id); }

void DeleteUnnamedUsers() { DeleteUnnamedUserRows(); }

} // namespace users
