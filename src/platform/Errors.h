#pragma once
#include <QString>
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

// A statement the database refused, or a connection that could not be made.
class DbError : public Error {
public:
    using Error::Error;
};

// A text that does not convert to a number or a date.
class ConversionError : public Error {
public:
    using Error::Error;
};

} // namespace vx
