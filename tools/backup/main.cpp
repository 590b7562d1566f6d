// vardenix-backup: backup, restore and verify of the Vardenix database, as a window or from the
// command line.
#include "backup/AutoBackup.h"
#include "backup/BackupJobs.h"
#include "backup/BackupWindow.h"

#include "base/Errors.h"
#include "base/Locale.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// The password of the re-authentication: typed without echo at a terminal, else one line of the
// standard input. Never an argument (other accounts see a process's arguments) and never logged.
QString readPassword(const QString &user)
{
#ifndef Q_OS_WIN
    // At a terminal, echo is switched off while the line is read and restored afterwards; if the
    // terminal attributes can't be read, the line is read with echo on. The prompt goes to stderr,
    // so stdout carries only results.
    if (::isatty(STDIN_FILENO)) {
        QTextStream(stderr) << "Senha de " << user << ": " << Qt::flush;
        termios old {};
        const bool quiet = ::tcgetattr(STDIN_FILENO, &old) == 0;
        if (quiet) {
            termios silent = old;
            // Only ECHO is cleared, so canonical line mode stays on and getline still ends at
            // Enter.
            silent.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
        }
        std::string line;
        std::getline(std::cin, line);
        if (quiet)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        // With echo off, the Enter the user typed is not shown either, so a newline is printed to
        // keep later output on its own line.
        QTextStream(stderr) << "\n";
        return QString::fromStdString(line);
    }
#endif
    std::string line;
    std::getline(std::cin, line);
    // Piped input may end in CR LF; the trailing CR is dropped so it does not become part of the
    // password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

int commandLine(const QCommandLineParser &args)
{
    QTextStream out(stdout), err(stderr);
    const backup::DatabaseInUse db = backup::CurrentDatabase();
    // --pasta overrides the configured folder for every operation, and in automatic mode it also
    // replaces settings.folder.
    const QString folder = args.isSet(QStringLiteral("pasta")) ? args.value(QStringLiteral("pasta")) : backup::BackupFolder();
    qint64 shown = -1;
    // Progress reaches stderr only when the whole-megabyte count changes: 1048575 bytes shows 0 MB
    // and 1048576 shows 1 MB. Returning true each time lets the job go on.
    const fb::Progress progress = [&](qint64 bytes) {
        const qint64 mb = bytes / (1024 * 1024);
        if (mb != shown) {
            err << "\r" << mb << " MB" << Qt::flush;
            shown = mb;
        }
        return true;
    };
    try {
        // The operations are checked in a fixed order (automatico, backup, restaurar, substituir,
        // verificar), and only the first one set runs.
        if (args.isSet(QStringLiteral("automatico"))) {
            // The same daily rules as a workstation's start: elected, rotated, verified weekly, logged.
            backup::AutoSettings settings = backup::ReadAutoSettings();
            if (args.isSet(QStringLiteral("pasta")))
                settings.folder = folder;
            const backup::AutoResult r = backup::RunAutomatic(db, settings, QDateTime::currentDateTime());
            out << r.message << "\n";
            if (r.verified)
                out << "Backup mais recente verificado.\n";
            if (r.verifyFailed)
                out << "A verificação do backup mais recente falhou; veja " << backup::LogFile(settings.folder) << "\n";
            // Exits with 1 on a failed outcome or a failed weekly verification, otherwise 0.
            return r.outcome == backup::Outcome::Failed || r.verifyFailed ? 1 : 0;
        }
        if (args.isSet(QStringLiteral("backup"))) {
            const QString file = backup::Backup(db, folder, progress);
            // The newline ends the carriage-return progress line on stderr before the result is
            // printed.
            err << "\n";
            out << "Backup gravado em " << file << "\n";
            return 0;
        }
        if (args.isSet(QStringLiteral("restaurar"))) {
            const QString target = args.value(QStringLiteral("destino"));
            // Exit codes: 2 marks a usage error, 3 a refused authorization, and 1 a failed job.
            if (target.isEmpty()) {
                err << "Informe o arquivo novo com --destino.\n";
                return 2;
            }
            backup::RestoreIntoNewFile(db, args.value(QStringLiteral("restaurar")), target, progress);
            err << "\n";
            out << "Restaurado em " << target << "\n";
            return 0;
        }
        if (args.isSet(QStringLiteral("substituir"))) {
            if (!args.isSet(QStringLiteral("confirmo"))) {
                err << "Substituir o banco em uso exige --confirmo. Antes, uma cópia de segurança dele é feita.\n";
                return 2;
            }
            const QString user = args.value(QStringLiteral("usuario")).trimmed();
            if (user.isEmpty()) {
                err << "Substituir o banco em uso exige um usuário master do Vardenix: informe --usuario NOME "
                       "(a senha é pedida em seguida, ou lida da entrada padrão).\n";
                return 2;
            }
            try {
                // The master check runs before ReplaceDatabase, so a wrong user or password stops
                // with code 3 before any safety backup or restore.
                backup::RequireMaster(db, user, readPassword(user));
            } catch (const vx::Error &e) {
                err << "A substituição não foi autorizada: " << backup::Explain(e) << "\n";
                return 3;
            }
            const QString safety = backup::ReplaceDatabase(db, args.value(QStringLiteral("substituir")), folder, progress);
            err << "\n";
            out << "Banco substituído. Cópia do banco anterior: " << safety << "\n";
            return 0;
        }
        if (args.isSet(QStringLiteral("verificar"))) {
            const backup::Verification v = backup::Verify(db, args.value(QStringLiteral("verificar")), progress);
            err << "\n";
            out << v.report() << "\n" << v.summary() << "\n";
            return v.ok() ? 0 : 1;
        }
    } catch (const vx::Error &e) {
        err << "\nErro: " << backup::Explain(e) << "\n";
        return 1;
    }
    // -1 tells main that no operation was requested.
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
#ifndef Q_OS_WIN
    // Backups, their records, logs and restored files hold every row and the password hashes:
    // whatever this tool creates is its user's alone.
    ::umask(077);
#endif
    // From the command line (the server's timer has no screen) no window system is needed.
    std::unique_ptr<QCoreApplication> app;
    // Any argument, even --help, selects QCoreApplication, which needs no display; with no
    // arguments a QApplication is created for the window.
    if (argc > 1)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vardenix-backup"));
    vx::installLocale();
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Backup, restauração e verificação do banco de dados do Vardenix. "
                                                  "Sem opções, abre a janela."));
    args.addHelpOption();
    args.addOptions({
        {QStringLiteral("backup"), QStringLiteral("Faz o backup do banco em uso.")},
        {QStringLiteral("restaurar"), QStringLiteral("Restaura o backup em um arquivo novo (--destino)."), QStringLiteral("backup")},
        {QStringLiteral("destino"), QStringLiteral("O arquivo novo da restauração."), QStringLiteral("arquivo")},
        {QStringLiteral("substituir"), QStringLiteral("Substitui o banco em uso pelo backup (exige --confirmo e --usuario)."),
         QStringLiteral("backup")},
        {QStringLiteral("confirmo"), QStringLiteral("Confirma a substituição do banco em uso.")},
        {QStringLiteral("usuario"), QStringLiteral("Usuário master do Vardenix que autoriza a substituição; a senha é "
                                                   "pedida em seguida (ou lida da entrada padrão)."),
         QStringLiteral("nome")},
        {QStringLiteral("verificar"), QStringLiteral("Restaura o backup em um arquivo temporário, confere cada tabela com o que o "
                                                     "backup gravou e valida a cópia."),
         QStringLiteral("backup")},
        {QStringLiteral("automatico"), QStringLiteral("O backup do dia, se ainda não foi feito: guarda os últimos diários e "
                                                      "mensais (SetupBackup.Ini), verifica um por semana e anota em backup.log.")},
        {QStringLiteral("pasta"), QStringLiteral("A pasta dos backups."), QStringLiteral("pasta")},
    });
    // process handles --help itself and ends the program on unknown options.
    args.process(*app);
    const int rc = commandLine(args);
    if (rc >= 0) {
        // The embedded engine's threads can crash while its library is unloaded at exit, after a
        // service backup: the work is done and written, so end here without the unloading.
        std::fflush(nullptr);
        // _Exit skips static destructors and atexit handlers, so stdio buffers are flushed just
        // before it; the code still reaches the caller.
        std::_Exit(rc);
    }
    // Arguments were given but named no operation, and a core application cannot open the window,
    // so usage text and code 2 follow.
    if (!qobject_cast<QApplication *>(app.get())) {
        QTextStream(stderr) << "Informe uma operação (--help mostra todas), ou rode sem opções para abrir a janela.\n";
        return 2;
    }
    // Reached only with no arguments, where app is a QApplication.
    BackupWindow w;
    w.show();
    return app->exec();
}
