#include "app/AllScreens.h"
#include "app/FirstStart.h"
#include "app/MainWindow.h"
#include "platform/MessageScreen.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "base/Paths.h"
#include "platform/Seams.h"
#include "base/SingleInstance.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vx::installLocale();
    vx::installTextBoxRules();
    vx::Paths::ensureDirs();

    vx::SingleInstance instance(vx::Paths::instanceLock());
    if (!instance.acquired()) {
        ShowMessageBox(QStringLiteral("ATENÇÃO"), QStringLiteral("Ja existe uma copia do programa em execução."),
                       QStringLiteral("1"), QString());
        return 0;
    }

    QApplication::setApplicationName(QStringLiteral("Vardenix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vardenix"));

    RegisterScreens();
    // Started from the menu on a new workstation: nothing to open yet.
    if (FirstStartNeeded() && !OfferFirstDatabase())
        return 0;
    TForm1 mainWindow;
    mainWindow.enableAutomaticBackup(true);
    mainWindow.startUp();
    // Without a login the window closes at its first showing, which writes the logout line.
    mainWindow.show();
    const int rc = app.exec();
    if (mainWindow.isVisible())
        mainWindow.close();
    return rc;
}
