#pragma once
// WriteAuditLine: the audit log LOGS, one line per login, logout, product change and movement.
#include <QString>

namespace fb {
class Connection;
}

// The audit line every writer uses: one LOGS row with the date and time as text, what happened
// and the operator, on `on` when given. Errors reach the caller.
void InsertAuditLine(const QString &event, const QString &dateTimeText, fb::Connection *on = nullptr);
void WriteAuditLine(const QString &event);
