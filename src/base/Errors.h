#pragma once
// vx::Error, vx::DbError, vx::ConversionError: what an action does not catch.
#include <QString>
#include <QVector>
#include <algorithm>
#include <stdexcept>

namespace vx {

// Base of the errors an action does not catch: the guard around every handler shows them in the
// platform error box and skips the rest of the action.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }
private:
    QString m_message;
};

// A statement the database refused, or a connection that could not be made. Carries the
// database's own error codes, so a conflict can be told from a refusal.
class DbError : public Error {
public:
    explicit DbError(const QString &message, QVector<long> codes = {}) : Error(message), m_codes(std::move(codes)) {}
    const QVector<long> &codes() const { return m_codes; }
    bool has(long code) const { return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end(); }
private:
    QVector<long> m_codes;
};

// A text that does not convert to a number or a date.
class ConversionError : public Error {
public:
    using Error::Error;
};

} // namespace vx
