// vardenix-initdb: creates a new database file with every table of the system, its rows and a
// first master user. It never overwrites an existing file.
#include "data/Schema.h"
#include "data/DataModule.h"
#include "base/Errors.h"
#include "base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr), out(stdout);
    QStringList args = app.arguments().mid(1);
    bool demo = false;
    QString file = vx::Paths::databaseFile();
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--demo"))
            demo = true;
        else if (args[i] == QStringLiteral("--database") && i + 1 < args.size())
            file = args[++i];
        else if (args[i] == QStringLiteral("--help") || args[i] == QStringLiteral("-h"))
            positional.clear(), positional << QString() << QString() << QString();
        else
            positional << args[i];
    }
    if (positional.size() != 2) {
        err << "uso: vardenix-initdb [--demo] [--database ARQUIVO] USUARIO SENHA\n"
            << "Cria o banco de dados (padrão: " << vx::Paths::databaseFile()
            << ") com um primeiro usuário master.\n";
        return 2;
    }
    if (QFileInfo::exists(file)) {
        err << "O arquivo " << file << " já existe; nada foi alterado.\n";
        return 1;
    }
    // The system's own folder is private to the user; a folder named on the command line is the
    // administrator's to set.
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(vx::Paths::databaseFile()).absoluteFilePath())
        vx::Paths::ensureDirs();
    QDir().mkpath(QFileInfo(file).absolutePath());
    try {
        Schema::createDatabase(QFileInfo(file).absoluteFilePath(), TLogon::connectionUser(), TLogon::connectionPassword(),
                               positional[0], positional[1], demo);
    } catch (const vx::Error &e) {
        err << "Erro ao criar o banco de dados: " << e.message() << "\n";
        return 1;
    }
    out << "Banco de dados criado: " << QFileInfo(file).absoluteFilePath() << "\n";
    return 0;
}
