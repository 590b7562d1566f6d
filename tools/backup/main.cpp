// vardenix-backup: backup, restore and verify of the Vardenix database, as a window or from the
// command line.
#include "AutoBackup.h"
#include "BackupJobs.h"
#include "BackupWindow.h"

#include "platform/Errors.h"
#include "platform/Locale.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int commandLine(const QCommandLineParser &args)
{
    QTextStream out(stdout), err(stderr);
    const backup::DatabaseInUse db = backup::CurrentDatabase();
    const QString folder = args.isSet(QStringLiteral("pasta")) ? args.value(QStringLiteral("pasta")) : backup::BackupFolder();
    qint64 shown = -1;
    const fb::Progress progress = [&](qint64 bytes) {
        const qint64 mb = bytes / (1024 * 1024);
        if (mb != shown) {
            err << "\r" << mb << " MB" << Qt::flush;
            shown = mb;
        }
        return true;
    };
    try {
        if (args.isSet(QStringLiteral("automatico"))) {
            // The same daily rules as a workstation's start: elected, rotated, verified weekly, logged.
            backup::AutoSettings settings = backup::ReadAutoSettings();
            if (args.isSet(QStringLiteral("pasta")))
                settings.folder = folder;
            const backup::AutoResult r = backup::RunAutomatic(db, settings, QDateTime::currentDateTime());
            out << r.message << "\n";
            if (r.verified)
                out << "Backup mais recente verificado: todas as tabelas conferem.\n";
            if (r.verifyFailed)
                out << "A verificação do backup mais recente falhou; veja " << backup::LogFile(settings.folder) << "\n";
            return r.outcome == backup::Outcome::Failed || r.verifyFailed ? 1 : 0;
        }
        if (args.isSet(QStringLiteral("backup"))) {
            const QString file = backup::Backup(db, folder, progress);
            err << "\n";
            out << "Backup gravado em " << file << "\n";
            return 0;
        }
        if (args.isSet(QStringLiteral("restaurar"))) {
            const QString target = args.value(QStringLiteral("destino"));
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
            const QString safety = backup::ReplaceDatabase(db, args.value(QStringLiteral("substituir")), folder, progress);
            err << "\n";
            out << "Banco substituído. Cópia do banco anterior: " << safety << "\n";
            return 0;
        }
        if (args.isSet(QStringLiteral("verificar"))) {
            const backup::Verification v = backup::Verify(db, args.value(QStringLiteral("verificar")), progress);
            err << "\n";
            out << v.report() << "\n"
                << (v.ok() ? "Backup verificado: todas as tabelas conferem.\n" : "O backup NÃO confere com o banco.\n");
            return v.ok() ? 0 : 1;
        }
    } catch (const vx::Error &e) {
        err << "\nErro: " << e.message() << "\n";
        return 1;
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    // From the command line (the server's timer has no screen) no window system is needed.
    std::unique_ptr<QCoreApplication> app;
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
        {QStringLiteral("substituir"), QStringLiteral("Substitui o banco em uso pelo backup (exige --confirmo)."),
         QStringLiteral("backup")},
        {QStringLiteral("confirmo"), QStringLiteral("Confirma a substituição do banco em uso.")},
        {QStringLiteral("verificar"), QStringLiteral("Restaura o backup em um arquivo temporário e confere as tabelas."),
         QStringLiteral("backup")},
        {QStringLiteral("automatico"), QStringLiteral("O backup do dia, se ainda não foi feito: guarda os últimos diários e "
                                                      "mensais (SetupBackup.Ini), verifica um por semana e anota em backup.log.")},
        {QStringLiteral("pasta"), QStringLiteral("A pasta dos backups."), QStringLiteral("pasta")},
    });
    args.process(*app);
    const int rc = commandLine(args);
    if (rc >= 0) {
        // The embedded engine's threads can crash while its library is unloaded at exit, after a
        // service backup: the work is done and written, so end here without the unloading.
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    if (!qobject_cast<QApplication *>(app.get())) {
        QTextStream(stderr) << "Informe uma operação (--help mostra todas), ou rode sem opções para abrir a janela.\n";
        return 2;
    }
    BackupWindow w;
    w.show();
    return app->exec();
}
