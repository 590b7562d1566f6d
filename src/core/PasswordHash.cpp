/*
 * Stores and checks user passwords as libsodium Argon2id strings made from the trimmed,
 * upper-cased text. Stored values that are not hashes are still accepted by a plain comparison
 * under the same normalisation. libsodium is started lazily by whichever call first needs it.
 * g_minimal picks the hashing cost, and g_checks counts hash verifications across threads.
 */
#include "core/PasswordHash.h"
#include "base/Errors.h"

#include <sodium.h>

#include <atomic>

namespace {
bool g_minimal = false;
std::atomic<quint64> g_checks{0};

void ensureSodium()
{
    // sodium_init runs only once; if it failed, every later call throws again.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw vx::Error(QStringLiteral("libsodium não pôde ser iniciada"));
}

QByteArray normalised(const QString &s) { return s.trimmed().toUpper().toUtf8(); }
} // namespace

void UseMinimalPasswordHashCost(bool minimal) { g_minimal = minimal; }

QString HashPassword(const QString &plain)
{
    ensureSodium();
    const QByteArray pw = normalised(plain);
    char out[crypto_pwhash_STRBYTES];
    // The cost is read at each call, so it must be set before the first hash whose cost matters.
    const auto ops = g_minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const auto mem = g_minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), ops, mem) != 0)
        throw vx::Error(QStringLiteral("Memória insuficiente para gravar a senha"));
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString &stored) { return stored.trimmed().startsWith(QStringLiteral("$argon2")); }

bool VerifyPassword(const QString &stored, const QString &typed, bool *wasPlain)
{
    if (wasPlain)
        *wasPlain = false;
    if (!IsPasswordHash(stored)) {
        if (wasPlain)
            *wasPlain = true;
        return stored.trimmed().toUpper() == typed.trimmed().toUpper();
    }
    ensureSodium();
    const QByteArray h = stored.trimmed().toLatin1();
    const QByteArray pw = normalised(typed);
    ++g_checks;
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

const QString &DummyPasswordHash()
{
    // Built on the first call, at whatever cost g_minimal selects at that moment.
    static const QString hash = HashPassword(QStringLiteral("VARDENIX-NINGUEM"));
    return hash;
}

quint64 PasswordHashChecks() { return g_checks.load(); }
