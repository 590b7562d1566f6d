/*
 * Holds the process-wide session values; ResetSession puts each one back to its start state, empty
 * text or zero rights.
 */
#include "core/Session.h"

QString ServerAddress;
QString CurrentUserName;
QString CurrentUserMaster;
int OperatorRights = 0;
int AuthorizedRights = 0;
QString CompanyName;
QString SelectedCode;
QString InitialStockDate;

void ResetSession()
{
    ServerAddress.clear();
    CurrentUserName.clear();
    CurrentUserMaster.clear();
    OperatorRights = 0;
    AuthorizedRights = 0;
    CompanyName.clear();
    SelectedCode.clear();
    InitialStockDate.clear();
}
