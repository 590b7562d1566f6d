#pragma once
// WriteAuditLine: the audit log LOGS, one line per login, logout, product change and movement.
#include <QString>

// The audit line every writer uses: one LOGS row with the date and time as text, what happened
// and the operator, executed on Atualiza. Errors reach the caller.
QString AuditLineSql(const QString &event, const QString &dateTimeText);
void WriteAuditLine(const QString &event);
