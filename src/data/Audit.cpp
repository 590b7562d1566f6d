/*
 * Writes rows to the LOGS audit table. InsertAuditLine stores the date and time text, the event
 * and CurrentUserName under an id from the LOGS generator, and WriteAuditLine stamps the current
 * local time.
 */
#include "data/Audit.h"
#include "core/DataScope.h"
#include "core/Session.h"
#include "base/Locale.h"
#include "base/Seams.h"

void InsertAuditLine(const QString &event, const QString &dateTimeText, fb::Connection *on)
{
    Exec(QStringLiteral("insert into  LOGS (id,DATA,HISTORICO,USUARIO) values (GEN_ID(LOGS,1),?,?,?)"),
         {dateTimeText, event, CurrentUserName}, on);
}

void WriteAuditLine(const QString &event) { InsertAuditLine(event, vx::DateTimeToStr(vx::now())); }
