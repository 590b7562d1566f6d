#pragma once
// TForm1, ":: Controle de Vardenix": the main window, its ribbon of commands and the start-up.
#include "users/Rights.h"

#include <QMainWindow>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QDialog;
class QThread;
class QToolButton;
class TLogon;
namespace vx { class Ribbon; }

// TForm1, ":: Controle de Vardenix": the main window. Its creation drives the start-up; every
// function of the system is a button of its ribbon; closing it writes the logout line and ends
// the program. A command whose screen is not registered opens nothing.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    struct Command {
        QString tab;
        QString group;
        QString caption;
        Access access;
        int bit;                 // for Right and Authorise
        QString screen;          // the screen class it opens
    };

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // FormCreate: data module and connection, clean-up of code-less products, schema upgrade,
    // central picture, login. Returns false when the start-up stopped early.
    bool startUp();

    static const QList<Command> &commands();
    vx::Ribbon *ribbon() const { return m_ribbon; }
    QToolButton *button(const QString &tab, const QString &caption) const;

    // Runs a command as its button does: access rule, then the screen, modally.
    void runCommand(const Command &command);
    void AlteraImagemCentral();  // "Altera Imagem Central do Sistema"
    void BackupRestore();        // " Backup Restore"
    void loadCentralPicture(const QString &path, bool reportErrors);

    // F2 starts the platform's calculator; tests replace the launcher.
    void setCalculatorLauncher(std::function<void()> launcher) { m_calculator = std::move(launcher); }
    // " Backup Restore" starts vardenix-backup; tests replace the launcher.
    void setBackupLauncher(std::function<void()> launcher) { m_backupApp = std::move(launcher); }

    // The program's start (not the tests') makes the day's backup in the background after the
    // login, and the login tells once when backups need attention.
    void enableAutomaticBackup(bool on) { m_automaticBackup = on; }
    void waitForAutomaticBackup();   // also when the window closes: a running backup is stopped
    QString backupStatus() const;
    bool calendarOpen() const { return m_calendarOpen == QStringLiteral("S"); }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildRibbon();
    void updateKeyPanel();
    void rescalePicture();
    void startAutomaticBackup();
    void stopAutomaticBackup();

    std::unique_ptr<TLogon> m_dataModule;
    vx::Ribbon *m_ribbon = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_keyPanel = nullptr;
    QLabel *m_statusText = nullptr;
    QPixmap m_pictureSource;
    QString m_calendarOpen = QStringLiteral("N");
    std::function<void()> m_calculator;
    std::function<void()> m_backupApp;
    bool m_automaticBackup = false;
    QThread *m_backupThread = nullptr;
    std::atomic_bool m_cancelBackup{false};
    QLabel *m_backupStatus = nullptr;
    bool m_keyHookInstalled = false;
    bool m_insertMode = true;
    bool m_capsLock = false;
    bool m_numLock = true;
    bool m_scrollLock = false;
    bool m_closing = false;
    bool m_shown = false;
    bool m_builtInPicture = false;
    QEvent *m_lastKey = nullptr;
    QPointer<QWidget> m_lastKeyReceiver;
};
