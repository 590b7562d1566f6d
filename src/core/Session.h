#pragma once
// ServerAddress, CurrentUserName, OperatorRights, CompanyName, SelectedCode...: the process-wide values.
// Set by start-up, login, re-authentication and the lookups, read everywhere; they live until the
// program ends.
#include <QString>

extern QString ServerAddress;      // server in force, empty for the local file
extern QString CurrentUserName;
extern QString CurrentUserMaster;  // "S" / "N"
extern int OperatorRights;
extern int AuthorizedRights;
extern QString CompanyName;
extern QString SelectedCode;       // the code returned by every lookup
extern QString InitialStockDate;

void ResetSession();               // tests: back to the values at program start
