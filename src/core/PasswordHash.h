#pragma once
// HashPassword, VerifyPassword: how user passwords are stored (Argon2id) and checked.
#include <QString>

// Passwords are compared trimmed and case-insensitively, so the hash is of the trimmed,
// upper-cased text. Stored as libsodium's crypto_pwhash_str (Argon2id).
QString HashPassword(const QString &plain);

// True when `typed` matches `stored`. A stored value that is not a hash is an old plain
// password: it is compared the old way and *wasPlain is set, so the caller can rewrite it.
bool VerifyPassword(const QString &stored, const QString &typed, bool *wasPlain = nullptr);

bool IsPasswordHash(const QString &stored);

// The hash of a fixed text, made once a process at the cost of real ones. A name no user has is
// checked against it, so it takes as long to refuse as a known name with a wrong password and the
// answer's time does not tell which names exist.
const QString &DummyPasswordHash();

// How many Argon2id hashes this process has checked a password against.
quint64 PasswordHashChecks();

// Tests: the cheapest Argon2id cost, so fixtures hash quickly. The program never calls it.
void UseMinimalPasswordHashCost(bool minimal);
