/*
 * Decides whether a command may run. Free passes, and Right passes on the operator's own bit.
 * Otherwise the TFormAcessos dialog is shown and the globals it sets are read back, and a refusal
 * shows deniedText in a message box.
 */
#include "users/Rights.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "platform/Seams.h"
#include "users/ReauthenticationScreen.h"

bool RequireRight(Access access, int bit, QWidget *parent, const QString &deniedText, bool resetAuthorized)
{
    auto authorise = [parent] {
        TFormAcessos dlg(parent);
        OpenModalScreen(dlg);
    };
    bool allowed = false;
    switch (access) {
    case Access::Free:
        return true;
    case Access::Right:
        if (TestRightBit(OperatorRights, bit) == QStringLiteral("S"))
            return true;
        // Cleared before asking, so a cancelled dialog, which sets nothing, reads as refused.
        AuthorizedRights = 0;
        authorise();
        allowed = TestRightBit(AuthorizedRights, bit) == QStringLiteral("S");
        break;
    case Access::Master:
        // Reset to "N" so an earlier "S" cannot let a cancelled dialog through.
        CurrentUserMaster = QStringLiteral("N");
        if (resetAuthorized)
            AuthorizedRights = 0;
        authorise();
        allowed = CurrentUserMaster == QStringLiteral("S");
        break;
    case Access::Authorise:
        AuthorizedRights = 0;
        authorise();
        allowed = TestRightBit(AuthorizedRights, bit) == QStringLiteral("S");
        break;
    }
    if (!allowed)
        ShowMessageBox(QStringLiteral("Atenção"), deniedText, QStringLiteral("1"));
    return allowed;
}
