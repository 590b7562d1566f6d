/*
 * Builds the audit insert for LOGS, with its id from the LOGS generator and the date text, event
 * and operator each quoted, and runs it on Atualiza with the current date and time.
 */
#include "core/Audit.h"
#include "core/DataModule.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "platform/Locale.h"
#include "platform/Seams.h"

QString AuditLineSql(const QString &event, const QString &dateTimeText)
{
    return QStringLiteral("insert into  LOGS (id,DATA,HISTORICO,USUARIO) values (") + QStringLiteral("GEN_ID(LOGS,1),")
           + QuotedSql(dateTimeText) + u',' + QuotedSql(event) + u',' + QuotedSql(CurrentUserName) + u')';
}

void WriteAuditLine(const QString &event)
{
    ExecNamedQuery(QStringLiteral("Atualiza"), AuditLineSql(event, vx::DateTimeToStr(vx::now())), QStringLiteral("exec"));
}
