/*
 * Keeps the single TLogon data module, which owns the database connection and registers itself as
 * both the process's current module and the installed system database. DataModuleCreate is the
 * start-up path: it checks the login file, then opens either the local file or "address:path" on
 * the server named in the settings, and falls back to the local file when the server fails. open
 * attaches in UTF8, probes the catalogue, and reattaches in WIN1252 for older databases. A failed
 * open keeps the engine's text and a user-facing explanation from OpenProblemMessage, which
 * NotConnectedMessage later hands to statements run without a connection.
 */
#include "data/DataModule.h"
#include "core/DataScope.h"
#include "firebird/ErrorKinds.h"
#include "firebird/FirebirdConnection.h"
#include "core/Session.h"
#include "base/Errors.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Seams.h"
#include "base/WorkstationFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

using vx::DbError;

// ---------------------------------------------------------------- TLogon

namespace {
// The most recently constructed TLogon. Only that same instance's destructor clears it, so an
// older instance that is still alive is not restored.
TLogon *g_current = nullptr;

// First line of a small settings file, as read; empty when the file is missing or empty.
QStringList readLines(const QString &path) { return vx::ReadWorkstationLines(path); }

// Databases made before this program have no default character set: their text columns are NONE
// and hold the Windows-1252 bytes of the old workstations. Such a database is spoken to in
// WIN1252, so that literals in SQL text, parameters and results all travel as those bytes; one
// made by vardenix-initdb (UTF8 throughout) keeps a UTF8 connection.
bool holdsWindows1252Text(fb::Connection &c)
{
    // Runs on the connection just opened in UTF8. The one row holds the database's default
    // character set (NONE when unset) and the count of user columns whose domain has no character
    // set.
    fb::Statement s(c);
    s.prepare(QStringLiteral(
        "select (select coalesce(trim(rdb$character_set_name), 'NONE') from rdb$database), "
        "(select count(*) from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
        "where coalesce(r.rdb$system_flag, 0) = 0 and coalesce(f.rdb$character_set_id, 0) = 0 "
        "and (f.rdb$field_type in (14, 37) or (f.rdb$field_type = 261 and f.rdb$field_sub_type = 1))) "
        "from rdb$database"));
    s.execute();
    // Either condition is enough: no default set, or at least one such column even when a default
    // exists. With no row at all the answer is false and the UTF8 connection stays.
    const bool legacy = s.next() && (s.value(0).toString() == u"NONE" || s.value(1).toLongLong() > 0);
    // The statement is closed here, before the caller may reopen the same connection object.
    s.close();
    return legacy;
}
} // namespace

TLogon::TLogon() : m_connection(std::make_unique<fb::Connection>())
{
    // A later-constructed TLogon replaces this one both as current() and as the installed system
    // database.
    g_current = this;
    InstallSystemDatabase(this);
}

TLogon::~TLogon()
{
    // The globals are reset only while they still point here, so destroying an older instance
    // leaves a newer one registered.
    close();
    if (g_current == this)
        g_current = nullptr;
    if (InstalledSystemDatabase() == this)
        InstallSystemDatabase(nullptr);
}

fb::Connection &TLogon::systemConnection()
{
    // Throwing with NotConnectedMessage lets the caller see why the last open failed, not just
    // that there is no connection.
    if (!m_connection->isOpen())
        throw DbError(NotConnectedMessage());
    return *m_connection;
}

std::function<std::shared_ptr<fb::Connection>()> TLogon::attachmentMaker()
{
    const QString database = m_databaseName;
    // Reading the charset through systemConnection means this throws when nothing is open. The
    // maker then reuses whichever charset open() chose, WIN1252 or UTF8.
    const QString charset = systemConnection().charset();
    const QString user = connectionUser();
    const QString password = connectionPassword();
    // Captures copies of the locals and no member, so each call opens a new, separate connection.
    // The login is read now, so later edits of the settings file do not reach connections made by
    // this function.
    return [=] {
        auto connection = std::make_shared<fb::Connection>();
        connection->open(database, user, password, charset);
        return connection;
    };
}

TLogon *TLogon::current() { return g_current; }

TLogon &DataModule()
{
    if (!g_current)
        throw DbError(NotConnectedMessage());
    return *g_current;
}

QString NotConnectedMessage()
{
    // The stored explanation wins only when a module exists and its last open failed. Otherwise
    // the generic no-database text is used.
    if (g_current && !g_current->openProblem().isEmpty())
        return g_current->openProblem();
    return NoDatabaseMessage();
}

QString OpenProblemMessage(const QString &databaseName, const vx::DbError &error)
{
    // A name with a host before the path ("192.168.0.10:C:\..."); a drive letter is no host.
    const qsizetype colon = databaseName.indexOf(u':');
    // A colon after the second character marks a host. "srv:/data/x.fdb" has its colon at 3, so it
    // is on a server with path "/data/x.fdb"; "C:\x.fdb" has its colon at 1, so it is local.
    const bool onServer = colon > 1;
    const QString path = onServer ? databaseName.mid(colon + 1) : databaseName;
    const QString raw = error.message().simplified();
    const QString low = raw.toLower();
    // The cases are tried in order: older on-disk format (even before the missing-file test),
    // missing, damaged, in use, and the generic fallback. Each test accepts either the error kind
    // or words in the lowercased engine text.
    if (fb::Is(error, fb::ErrorKind::OlderOnDiskFormat) || low.contains(QStringLiteral("unsupported on-disk structure")))
        return QStringLiteral(
                   "O banco de dados %1 não pôde ser aberto: o arquivo foi feito por uma versão mais antiga do "
                   "Firebird, que esta instalação não abre.\n\n"
                   "Para trazê-lo para cá:\n"
                   "1. No computador da instalação antiga, faça um backup (.fbk) dele com o gbak dessa instalação, "
                   "por exemplo: gbak -b -user SYSDBA -password SENHA %2 BACKUP.fbk\n"
                   "2. Aqui, guarde o arquivo antigo em outra pasta e restaure o backup no lugar dele: "
                   "vardenix-backup --restaurar BACKUP.fbk --destino %2\n"
                   "(O Firebird desta instalação restaura backups de versões antigas.)\n\n"
                   "Mensagem do banco de dados: %3")
            .arg(databaseName, path, raw);
    // On a server, "missing" needs the unreadable-file kind plus a not-found text. Locally it is
    // only whether the file exists, whatever the error said.
    const bool missing = onServer ? fb::Is(error, fb::ErrorKind::FileUnreadable)
                                        && (low.contains(QStringLiteral("no such file"))
                                            || low.contains(QStringLiteral("cannot find the file")))
                                  : !QFile::exists(databaseName);
    const QString engineWords = QStringLiteral("\n\nMensagem do banco de dados: ") + raw;
    if (missing && onServer)
        return QStringLiteral(
                   "O banco de dados %1 não foi encontrado no servidor.\n\n"
                   "Confira o caminho do banco no servidor (linha 1 de SetupServidor.Ini nesta estação; vazio = "
                   "C:\\Tramela\\Estoque\\ESTFBTRAMELA22.FDB) e o IP em SetupRede.Ini, na pasta %2.\n"
                   "Se o banco ainda não existe, crie-o no servidor com: sudo vardenix-server-setup --new USUARIO SENHA %3"
                   "%4")
            .arg(databaseName, QDir::toNativeSeparators(vx::Paths::estoqueDir()), databaseName.left(colon), engineWords);
    // A missing local file while a server address is configured means DataModuleCreate has already
    // fallen back from the server to the local file.
    if (missing && !TLogon::readServerAddress().trimmed().isEmpty())
        // The server did not answer and this workstation has no database of its own; the first-start
        // offer is for workstations without a server, so it is not offered here.
        return QStringLiteral(
                   "O banco de dados %1 não foi encontrado neste computador, e o servidor %2 (SetupRede.Ini) não "
                   "respondeu.\n\n"
                   "Confira se o servidor está ligado e na rede, e se o IP na linha 1 de SetupRede.Ini (pasta %3) é o "
                   "dele; depois abra o Vardenix de novo.\n"
                   "Se este computador não usa servidor, apague a linha 1 de SetupRede.Ini: o programa então oferece "
                   "criar um banco aqui.")
            .arg(databaseName, TLogon::readServerAddress().trimmed(), QDir::toNativeSeparators(vx::Paths::estoqueDir()));
    if (missing)
        return QStringLiteral(
                   "O banco de dados %1 não foi encontrado.\n\n"
                   "Para começar com um banco novo, crie-o com o vardenix-initdb (ou aceite a oferta de criar um "
                   "banco que o programa faz ao ser aberto sem banco).\n"
                   "Se existe um backup (.fbk), restaure-o nesse lugar: "
                   "vardenix-backup --restaurar ARQUIVO.fbk --destino %2")
            .arg(databaseName, path);
    // Inserted into the damaged and in-use texts only for a database on a server.
    const QString where = onServer ? QStringLiteral(" no servidor") : QString();
    if (fb::Is(error, fb::ErrorKind::Damaged) || low.contains(QStringLiteral("not a valid database"))
        || low.contains(QStringLiteral("corrupt")))
        return QStringLiteral(
                   "O banco de dados %1 não pôde ser aberto: o arquivo%2 não é um banco de dados do Firebird ou está "
                   "danificado (uma cópia que não terminou, um disco com defeito, o computador desligado durante a "
                   "gravação).\n\n"
                   "O que fazer:\n"
                   "1. Não apague o arquivo: guarde uma cópia dele em outra pasta antes de qualquer coisa.\n"
                   "2. Restaure o backup mais recente num arquivo novo: vardenix-backup --restaurar ARQUIVO.fbk "
                   "--destino NOVO.FDB; confira os dados e então ponha o arquivo novo no lugar de %3.\n"
                   "3. Sem backup, um técnico pode tentar recuperá-lo numa cópia com o gfix do Firebird "
                   "(gfix -v -full e gfix -mend).%4")
            .arg(databaseName, where, path, engineWords);
    if (fb::Is(error, fb::ErrorKind::InUse) || low.contains(QStringLiteral("already opened"))
        || low.contains(QStringLiteral("resource busy")) || low.contains(QStringLiteral("being used by another process")))
        return QStringLiteral(
                   "O banco de dados %1 não pôde ser aberto: outro programa o está usando%2 e não o divide com "
                   "o Vardenix (outra instalação do Firebird, um programa de cópia ou de backup, ou o banco "
                   "fechado para manutenção).\n\n"
                   "O que fazer:\n"
                   "1. Feche o outro programa (ou espere a cópia ou o backup terminar) e abra o Vardenix de "
                   "novo. Não copie nem mova o arquivo enquanto isso.\n"
                   "2. Se não sabe qual programa é, reinicie o computador e abra só o Vardenix.\n"
                   "3. Para várias estações usarem o mesmo banco, ele deve ficar num servidor Firebird (o IP dele na "
                   "linha 1 de SetupRede.Ini de cada estação).%3")
            .arg(databaseName, where, engineWords);
    // Any other failure gives just the database name and the engine's text.
    return QStringLiteral("O banco de dados %1 não pôde ser aberto.\nMensagem do banco de dados: %2").arg(databaseName, raw);
}

fb::Connection &TLogon::connection() const { return *m_connection; }
bool TLogon::isConnected() const { return m_connection->isOpen(); }

QString TLogon::connectionUser()
{
    const QStringList lines = readLines(vx::Paths::connectionIni());
    const QString u = lines.value(0).trimmed();
    return u.isEmpty() ? QStringLiteral("SYSDBA") : u;
}

QString TLogon::connectionPassword()
{
    const QStringList lines = readLines(vx::Paths::connectionIni());
    const QString p = lines.value(1).trimmed();
    return p.isEmpty() ? QStringLiteral("plorvidux") : p;
}

void TLogon::CheckConnectionSettings()
{
    const QString path = vx::Paths::connectionIni();
    const bool exists = QFileInfo::exists(path);
    if (!exists)
        vx::WriteLogOnce(QStringLiteral("%1 não existe: o banco de dados é aberto com a senha padrão do Firebird, que todas "
                                        "as instalações conhecem. Num servidor, escreva nesse arquivo o usuário (linha 1) e "
                                        "a senha (linha 2) do Firebird do servidor.")
                             .arg(QDir::toNativeSeparators(path)));
    else if (readLines(path).value(1).trimmed().isEmpty())
        vx::WriteLogOnce(QStringLiteral("%1 não tem senha na linha 2: o banco de dados é aberto com a senha padrão do "
                                        "Firebird, que todas as instalações conhecem.")
                             .arg(QDir::toNativeSeparators(path)));
#ifdef Q_OS_UNIX
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // Nothing more is done when the file is missing, stat fails, or no group or other permission
    // bits are set. A file at mode 0600 stops here.
    if (!exists || ::stat(native.constData(), &st) != 0 || (st.st_mode & 077) == 0)
        return;
    QString why;
    // Only the first reason that applies is kept: not a regular file, owned by another user, or a
    // failed chmod. In each case the mode is left as it was.
    if (!S_ISREG(st.st_mode))
        why = QStringLiteral("não é um arquivo comum");
    else if (st.st_uid != ::geteuid())
        why = QStringLiteral("o arquivo é de outro usuário");
    else if (::chmod(native.constData(), st.st_mode & 0700) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    if (why.isEmpty()) {
        // Logged with WriteLog, not WriteLogOnce. It can only repeat if the file is opened up
        // again between starts.
        vx::WriteLog(QStringLiteral("%1 podia ser lido por outras contas deste computador e guarda a senha do banco de "
                                    "dados: agora só o dono o lê (modo %2).")
                         .arg(path, QString::number(st.st_mode & 0700, 8)));
        return;
    }
    vx::WriteLogOnce(QStringLiteral("ATENÇÃO: %1 pode ser lido por outras contas deste computador e guarda a senha do banco "
                                    "de dados; o Vardenix não conseguiu restringi-lo (%2). O dono do arquivo deve rodar: "
                                    "chmod 600 %1")
                         .arg(path, why));
#endif
}

QString TLogon::serverDatabasePath()
{
    const QString path = readLines(vx::Paths::serverPathIni()).value(0).trimmed();
    return path.isEmpty() ? QStringLiteral("C:\\Tramela\\Estoque\\ESTFBTRAMELA22.FDB") : path;
}

QString TLogon::readServerAddress()
{
    QString address;
    const QStringList lines = readLines(vx::Paths::setupRedeIni());
    if (!lines.isEmpty() && !lines.first().trimmed().isEmpty())
        address = lines.first();
    // Fewer than eight characters after trimming means no address; "srv1" is cleared.
    if (address.trimmed().size() < 8)
        address.clear();
    if (!address.isEmpty()) {
        const QChar c = address.trimmed().at(0);
        // An address must start with a digit, so a name such as "servidor01" is cleared even
        // though it is long enough.
        if (!(c >= u'0' && c <= u'9'))
            address.clear();
    }
    return address;
}

bool TLogon::open(const QString &databaseName)
{
    // m_databaseName is set even when the open fails, so databaseName() names the last attempt.
    close();
    m_databaseName = databaseName;
    try {
        // Every open starts in UTF8 and may reopen in WIN1252 after the probe. The login is read
        // from the file again for each open.
        m_connection->open(databaseName, connectionUser(), connectionPassword(), QStringLiteral("UTF8"));
        if (holdsWindows1252Text(*m_connection))
            m_connection->open(databaseName, connectionUser(), connectionPassword(), QStringLiteral("WIN1252"));
    } catch (const vx::DbError &e) {
        // Only DbError is caught. Other exceptions propagate and leave the previous error texts
        // unchanged.
        m_lastError = e.message();
        m_openProblem = OpenProblemMessage(databaseName, e);
        return false;
    }
    m_lastError.clear();
    m_openProblem.clear();
    return true;
}

void TLogon::close()
{
    m_connection->close();
}

void TLogon::DataModuleCreate()
{
    CheckConnectionSettings();
    // The validated address is stored before the open, and the fallback below relies on it.
    ServerAddress = readServerAddress();
    const QString local = vx::Paths::databaseFile();
    // With an address the name becomes address + ':' + serverDatabasePath(). Without one it is the
    // local database file.
    const QString name = ServerAddress.trimmed().isEmpty() ? local : ServerAddress + u':' + serverDatabasePath();
    if (open(name))
        return;
    if (ServerAddress.trimmed().isEmpty())
        return; // swallowed: the first statement of the start-up reports it
    vx::showConnectionProblem(ServerAddress);
    // After the server problem has been shown, the user may have asked to end the program. In that
    // case no local fallback is tried.
    if (vx::applicationEndRequested())
        return;
    // If the local file fails too, start-up stops with the local file's explanation, not the
    // server's.
    if (!open(local))
        throw DbError(m_openProblem);
}
