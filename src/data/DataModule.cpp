#include "data/DataModule.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "core/Session.h"
#include "platform/Errors.h"
#include "platform/Locale.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Seams.h"
#include "platform/WorkstationFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <ibase.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

using vx::DbError;

// ---------------------------------------------------------------- NamedQuery

NamedQuery::NamedQuery(QString name, QString initialSql) : m_name(std::move(name)), m_sql(std::move(initialSql)) {}
NamedQuery::~NamedQuery() = default;

void NamedQuery::attach(fb::Connection *connection)
{
    close();
    m_connection = connection;
}

void NamedQuery::setSql(const QString &sql)
{
    close();
    m_sql = sql;
}

void NamedQuery::close()
{
    // Closing ends a transaction of the statement's own; a failure there changes nothing the
    // caller could act on.
    if (m_statement) {
        try {
            m_statement->close();
        } catch (const vx::Error &) {
        }
    }
    m_statement.reset();
    m_columns.clear();
    m_active = false;
    m_eof = m_empty = true;
    m_row = -1;
}

void NamedQuery::open()
{
    close();
    if (!m_connection)
        throw DbError(NotConnectedMessage());
    auto st = std::make_unique<fb::Statement>(*m_connection, ActiveTransaction(*m_connection));
    st->prepare(m_sql);
    st->execute();
    m_statement = std::move(st);
    for (int i = 0; i < m_statement->columnCount(); ++i)
        m_columns.insert(m_statement->columnName(i).toUpper(), i);
    m_active = true;
    m_row = -1;
    m_eof = false;
    try {
        next();
    } catch (...) {
        close();
        throw;
    }
    m_empty = m_eof;
}

void NamedQuery::execSql()
{
    close();
    if (!m_connection)
        throw DbError(NotConnectedMessage());
    Exec(m_sql, {}, m_connection);
}

void NamedQuery::next()
{
    if (!m_active || m_eof)
        return;
    if (m_statement->next()) {
        ++m_row;
        return;
    }
    m_eof = true;
}

void NamedQuery::first()
{
    if (!m_active)
        return open();
    if (m_row > 0 || m_eof)
        open();
}

int NamedQuery::indexOf(const QString &field) const { return m_columns.value(field.toUpper(), -1); }

QStringList NamedQuery::columnNames() const
{
    QStringList names;
    if (m_statement)
        for (int i = 0; i < m_statement->columnCount(); ++i)
            names << m_statement->columnName(i);
    return names;
}

// Fields the data module adds to some queries: lookups into another table and one calculated
// value. They are read for the current row, so the lookup needs no query of its own kept open.
namespace {
struct Derived {
    const char *query, *field;
};
const Derived kDerived[] = {{"Produtos", "NOMEFORNE"}, {"COMPPED", "NOME"}, {"COMPPED", "TOTAL"}, {"KitProd", "VALOR"}};

bool isDerived(const QString &query, const QString &field)
{
    for (const Derived &d : kDerived)
        if (query == QLatin1String(d.query) && field.compare(QLatin1String(d.field), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

bool NamedQuery::hasField(const QString &f) const { return indexOf(f) >= 0 || isDerived(m_name, f); }

QVariant NamedQuery::derivedValue(const QString &field, bool *known) const
{
    *known = isDerived(m_name, field) && indexOf(field) < 0;
    if (!*known || (m_eof && m_empty))
        return {};
    const QString f = field.toUpper();
    auto lookup = [this](const QString &sql, const QVariant &key) -> QVariant {
        return key.isNull() ? QVariant() : Scalar(sql, {key}, m_connection);
    };
    if (m_name == QStringLiteral("Produtos"))
        return lookup(QStringLiteral("select first 1 nome from fornecedor where codigo = ?"), value(QStringLiteral("FORNECEDOR")));
    if (m_name == QStringLiteral("KitProd"))
        return lookup(QStringLiteral("select first 1 valor from produtos where codigo = ?"), value(QStringLiteral("CODPROD")));
    if (f == QStringLiteral("NOME"))
        return lookup(QStringLiteral("select first 1 nome from produtos where codigo = ?"), value(QStringLiteral("CODIGO")));
    // COMPPED.Total: quantity times cost, 0 when either is missing.
    const QVariant quant = value(QStringLiteral("QUANT")), cost = value(QStringLiteral("CUSTO"));
    return quant.isNull() || cost.isNull() ? 0.0 : quant.toDouble() * cost.toDouble();
}

QString NamedQuery::displayFormat(const QString &field) const
{
    const QString f = field.toUpper();
    if (m_name == QStringLiteral("Produtos") && (f == QStringLiteral("VALOR") || f == QStringLiteral("CUSTO") || f == QStringLiteral("MEDIO")))
        return QStringLiteral("0.00");
    if (m_name == QStringLiteral("COMPPED") && (f == QStringLiteral("IPI") || f == QStringLiteral("ICM")))
        return QStringLiteral("0.00");
    if (m_name == QStringLiteral("KitProd") && f == QStringLiteral("VALOR"))
        return QStringLiteral("0.00");
    return {};
}

QString NamedQuery::displayText(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    const QString mask = displayFormat(field);
    if (!mask.isEmpty())
        return vx::FormatFloat(mask, v.toDouble());
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return vx::FloatToStr(v.toDouble());
    case QMetaType::QDate:
        return vx::DateToStr(v.toDate());
    default:
        return v.toString();
    }
}

QVariant NamedQuery::value(const QString &field) const
{
    if (!m_active)
        throw DbError(m_name + QStringLiteral(": Cannot perform this operation on a closed dataset"));
    bool derived = false;
    if (QVariant v = derivedValue(field, &derived); derived)
        return v;
    const int i = indexOf(field);
    if (i < 0)
        throw DbError(m_name + QStringLiteral(": Field '") + field + QStringLiteral("' not found"));
    if (m_eof && m_empty)
        return {};
    return m_statement->isNull(i) ? QVariant() : m_statement->value(i);
}

bool NamedQuery::isNull(const QString &f) const { return value(f).isNull(); }

QString NamedQuery::text(const QString &f) const
{
    const QVariant v = value(f);
    return v.isNull() ? QString() : v.toString();
}

double NamedQuery::number(const QString &f) const { return value(f).toDouble(); }
int NamedQuery::integer(const QString &f) const { return value(f).toInt(); }

// ---------------------------------------------------------------- TLogon

namespace {
TLogon *g_current = nullptr;

const char *const kQueries[][2] = {
    {"Atualiza", ""}, {"Atualiza2", ""}, {"Atualiza3", ""},
    {"Pesquisa", ""}, {"Pesquisa2", ""}, {"PesqBusca", ""},
    {"QGeraId", "select * from GERAID"},
    {"TabLogs", "select * from LOGS"},
    {"Clientes", "Select * from Clientes"},
    {"Fornecedor", "select * from fornecedor"},
    {"Produtos", "select * from produtos"},
    {"Tipos", "select * from tipos"},
    {"Empresa", "Select * from empresa"},
    {"Tramela", "select * from Tramela"},
    {"EstFic", "select * from estfic"},
    {"ForneProd", "select * from Forneprod"},
    {"COMPPED", "select * from COMPPED"},
    {"COMPRAS", "select * from COMPRAS"},
    {"KitProd", "select * from kitprod"},
    {"KitMaster", "select * from kitMaster"},
    {"Navegar", "select codigo from produtos"},
    {"Genero", "select * from Genero"},
};

// First line of a small settings file, as read; empty when the file is missing or empty.
QStringList readLines(const QString &path) { return vx::ReadWorkstationLines(path); }

// Databases made before this program have no default character set: their text columns are NONE
// and hold the Windows-1252 bytes of the old workstations. Such a database is spoken to in
// WIN1252, so that literals in SQL text, parameters and results all travel as those bytes; one
// made by vardenix-initdb (UTF8 throughout) keeps a UTF8 connection.
bool holdsWindows1252Text(fb::Connection &c)
{
    fb::Statement s(c);
    s.prepare(QStringLiteral(
        "select (select coalesce(trim(rdb$character_set_name), 'NONE') from rdb$database), "
        "(select count(*) from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
        "where coalesce(r.rdb$system_flag, 0) = 0 and coalesce(f.rdb$character_set_id, 0) = 0 "
        "and (f.rdb$field_type in (14, 37) or (f.rdb$field_type = 261 and f.rdb$field_sub_type = 1))) "
        "from rdb$database"));
    s.execute();
    const bool legacy = s.next() && (s.value(0).toString() == u"NONE" || s.value(1).toLongLong() > 0);
    s.close();
    return legacy;
}
} // namespace

TLogon::TLogon() : m_connection(std::make_unique<fb::Connection>())
{
    for (const auto &q : kQueries) {
        auto nq = std::make_unique<NamedQuery>(QString::fromLatin1(q[0]), QString::fromLatin1(q[1]));
        m_queries.emplace(nq->name(), std::move(nq));
    }
    g_current = this;
    InstallSystemDatabase(this);
}

TLogon::~TLogon()
{
    close();
    m_queries.clear();
    if (g_current == this)
        g_current = nullptr;
    if (InstalledSystemDatabase() == this)
        InstallSystemDatabase(nullptr);
}

fb::Connection &TLogon::systemConnection()
{
    if (!m_connection->isOpen())
        throw DbError(NotConnectedMessage());
    return *m_connection;
}

std::function<std::shared_ptr<fb::Connection>()> TLogon::attachmentMaker()
{
    const QString database = m_databaseName;
    const QString charset = systemConnection().charset();
    const QString user = connectionUser();
    const QString password = connectionPassword();
    return [=] {
        auto connection = std::make_shared<fb::Connection>();
        connection->open(database, user, password, charset);
        return connection;
    };
}

void TLogon::keepStatement(const QString &queryName, const QString &sql) { sharedQuery(queryName).setSql(sql); }

TLogon *TLogon::current() { return g_current; }

TLogon &DataModule()
{
    if (!g_current)
        throw DbError(NotConnectedMessage());
    return *g_current;
}

QString NotConnectedMessage()
{
    if (g_current && !g_current->openProblem().isEmpty())
        return g_current->openProblem();
    return NoDatabaseMessage();
}

QString OpenProblemMessage(const QString &databaseName, const vx::DbError &error)
{
    // A name with a host before the path ("192.168.0.10:C:\..."); a drive letter is no host.
    const qsizetype colon = databaseName.indexOf(u':');
    const bool onServer = colon > 1;
    const QString path = onServer ? databaseName.mid(colon + 1) : databaseName;
    const QString raw = error.message().simplified();
    const QString low = raw.toLower();
    if (error.has(isc_wrong_ods) || low.contains(QStringLiteral("unsupported on-disk structure")))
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
    const bool missing = onServer ? error.has(isc_io_error)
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
    const QString where = onServer ? QStringLiteral(" no servidor") : QString();
    if (error.has(isc_bad_db_format) || error.has(isc_db_corrupt) || error.has(isc_bad_checksum) || error.has(isc_bug_check)
        || error.has(isc_io_read_err) || low.contains(QStringLiteral("not a valid database"))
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
    if (error.has(isc_already_opened) || error.has(isc_lock_dir_access) || error.has(isc_shutdown)
        || error.has(isc_shutinprog) || low.contains(QStringLiteral("already opened"))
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
    return QStringLiteral("O banco de dados %1 não pôde ser aberto.\nMensagem do banco de dados: %2").arg(databaseName, raw);
}

fb::Connection &TLogon::connection() const { return *m_connection; }
bool TLogon::isConnected() const { return m_connection->isOpen(); }

bool TLogon::hasQuery(const QString &name) const { return m_queries.count(name) > 0; }

NamedQuery &TLogon::query(const QString &name)
{
    auto it = m_queries.find(name);
    if (it == m_queries.end())
        throw DbError(QStringLiteral("Unknown query ") + name);
    return *it->second;
}

NamedQuery &TLogon::sharedQuery(const QString &name)
{
    static const char *const known[] = {"ATUALIZA2", "ATUALIZA3", "PESQUISA", "EMPRESA", "PRODUTOS", "TIPOS",
                                        "CLIENTES", "ESTFIC", "FORNECEDOR", "FORNEPROD", "TRAMELA", "COMPRAS",
                                        "COMPPED", "KITPROD", "KITMASTER", "NAVEGAR", "GENERO"};
    static const char *const names[] = {"Atualiza2", "Atualiza3", "Pesquisa", "Empresa", "Produtos", "Tipos",
                                        "Clientes", "EstFic", "Fornecedor", "ForneProd", "Tramela", "COMPRAS",
                                        "COMPPED", "KitProd", "KitMaster", "Navegar", "Genero"};
    const QString upper = name.toUpper();
    QString chosen = QStringLiteral("Atualiza");
    for (size_t i = 0; i < std::size(known); ++i)
        if (upper == QLatin1String(known[i]))
            chosen = QString::fromLatin1(names[i]);
    return query(chosen);
}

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
    if (!exists || ::stat(native.constData(), &st) != 0 || (st.st_mode & 077) == 0)
        return;
    QString why;
    if (!S_ISREG(st.st_mode))
        why = QStringLiteral("não é um arquivo comum");
    else if (st.st_uid != ::geteuid())
        why = QStringLiteral("o arquivo é de outro usuário");
    else if (::chmod(native.constData(), st.st_mode & 0700) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    if (why.isEmpty()) {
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
    if (address.trimmed().size() < 8)
        address.clear();
    if (!address.isEmpty()) {
        const QChar c = address.trimmed().at(0);
        if (!(c >= u'0' && c <= u'9'))
            address.clear();
    }
    return address;
}

bool TLogon::open(const QString &databaseName)
{
    close();
    m_databaseName = databaseName;
    try {
        m_connection->open(databaseName, connectionUser(), connectionPassword(), QStringLiteral("UTF8"));
        if (holdsWindows1252Text(*m_connection))
            m_connection->open(databaseName, connectionUser(), connectionPassword(), QStringLiteral("WIN1252"));
    } catch (const vx::DbError &e) {
        m_lastError = e.message();
        m_openProblem = OpenProblemMessage(databaseName, e);
        return false;
    }
    m_lastError.clear();
    m_openProblem.clear();
    for (auto &[name, q] : m_queries)
        q->attach(m_connection.get());
    return true;
}

void TLogon::close()
{
    for (auto &[name, q] : m_queries)
        q->attach(nullptr);
    m_connection->close();
}

void TLogon::DataModuleCreate()
{
    CheckConnectionSettings();
    ServerAddress = readServerAddress();
    const QString local = vx::Paths::databaseFile();
    const QString name = ServerAddress.trimmed().isEmpty() ? local : ServerAddress + u':' + serverDatabasePath();
    if (open(name))
        return;
    if (ServerAddress.trimmed().isEmpty())
        return; // swallowed: the first statement of the start-up reports it
    vx::showConnectionProblem(ServerAddress);
    if (vx::applicationEndRequested())
        return;
    if (!open(local))
        throw DbError(m_openProblem);
}

// ---------------------------------------------------------------- shared helpers

void CloseSharedQueries()
{
    TLogon *dm = TLogon::current();
    if (!dm)
        return;
    for (const char *n : {"Pesquisa", "Atualiza", "Atualiza3", "Atualiza2", "Produtos", "Clientes", "Fornecedor",
                          "EstFic", "Tramela"}) {
        try {
            dm->query(QString::fromLatin1(n)).close();
        } catch (...) {
        }
    }
}
