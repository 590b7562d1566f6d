#pragma once
// TLogon, NamedQuery, CloseSharedQueries: the data module.
// It owns the one database connection and the fixed set of named queries that keep the text of
// the statements screens loaded their working sets from.
#include "core/DataScope.h"
#include "platform/Errors.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>

namespace fb {
class Connection;
class Statement;
} // namespace fb

// One named query: holds its SQL text while closed, like the system's query components.
// A SELECT keeps a Firebird transaction open until the query is cleared, so close() clears it.
class NamedQuery {
public:
    NamedQuery(QString name, QString initialSql);
    ~NamedQuery();

    const QString &name() const { return m_name; }
    const QString &sql() const { return m_sql; }
    void setSql(const QString &sql);          // closes first

    void open();                              // runs the SELECT, cursor on the first row; throws DbError
    void execSql();                           // runs a statement without result set; throws DbError
    void close();

    bool isActive() const { return m_active; }
    bool eof() const { return !m_active || m_eof; }
    bool isEmpty() const { return !m_active || m_empty; }
    void next();                              // throws DbError when a fetch fails
    void first();                             // back to the first row (re-runs the SELECT when needed)

    QStringList columnNames() const;             // of the open statement
    bool hasField(const QString &field) const;   // derived fields of the data module included
    QVariant value(const QString &field) const;  // throws DbError for an unknown field
    bool isNull(const QString &field) const;
    QString text(const QString &field) const;    // null -> ""
    double number(const QString &field) const;   // null -> 0
    int integer(const QString &field) const;     // null -> 0
    // The value as the data module shows it: "0.00" for prices and costs, see displayFormat().
    QString displayText(const QString &field) const;
    QString displayFormat(const QString &field) const;

    void attach(fb::Connection *connection);

private:
    QVariant derivedValue(const QString &field, bool *known) const;
    int indexOf(const QString &field) const;

    QString m_name;
    QString m_sql;
    fb::Connection *m_connection = nullptr;
    std::unique_ptr<fb::Statement> m_statement;
    QHash<QString, int> m_columns;               // upper-case name -> index
    bool m_active = false;
    bool m_eof = true;
    bool m_empty = true;
    int m_row = -1;
};

class TLogon : public SystemDatabase {
public:
    TLogon();
    ~TLogon() override;
    TLogon(const TLogon &) = delete;
    TLogon &operator=(const TLogon &) = delete;

    // Reads the server address from SetupRede.Ini, opens the connection and falls back to the
    // local file after TFormErro when a server cannot be reached.
    void DataModuleCreate();

    // Opens the connection to a database name (a path, or address:path), in WIN1252 when the
    // database's text has no character set of its own (older installations), else in UTF8.
    // Returns false and keeps the error when it fails.
    bool open(const QString &databaseName);
    void close();
    bool isConnected() const;
    QString databaseName() const { return m_databaseName; }
    QString lastError() const { return m_lastError; }
    // Why the last open failed, in Portuguese, for the user: which database, why, and what to do.
    QString openProblem() const { return m_openProblem; }
    fb::Connection &connection() const;

    fb::Connection &systemConnection() override;
    std::function<std::shared_ptr<fb::Connection>()> attachmentMaker() override;
    void keepStatement(const QString &queryName, const QString &sql) override;

    NamedQuery &query(const QString &name);   // the exact query name ("Atualiza", "COMPPED", ...)
    bool hasQuery(const QString &name) const;
    // The query a name chooses, whatever its case; a name of no shared query chooses Atualiza.
    NamedQuery &sharedQuery(const QString &name);

    // The process-wide data module; the main window creates it, tests make their own.
    static TLogon *current();

    // The built-in connection login, overridable from SetupBanco.Ini beside SetupRede.Ini.
    static QString connectionUser();
    static QString connectionPassword();
    // At start: SetupBanco.Ini holds the database's password, so one that other accounts of this
    // computer may read is made readable by its owner only, or, where that cannot be done, the
    // log says so once; a missing password (the built-in one used instead) is said in the log
    // too. The password itself is never written anywhere.
    static void CheckConnectionSettings();
    // The database the server is asked for: line 1 of SetupServidor.Ini (beside SetupBanco.Ini), a
    // path on the server or a Firebird alias; by default the system's path on a Windows server.
    static QString serverDatabasePath();
    // Line 1 of SetupRede.Ini validated by the start-up rules; empty for the local file.
    static QString readServerAddress();

private:
    std::unique_ptr<fb::Connection> m_connection;
    QString m_databaseName;
    QString m_lastError;
    QString m_openProblem;
    std::map<QString, std::unique_ptr<NamedQuery>> m_queries;
};

// The current data module; throws DbError when none exists.
TLogon &DataModule();

// What a statement without an open connection tells the user: why the database could not be
// opened, when that is known.
QString NotConnectedMessage();

// The user's explanation of a failed open of `databaseName`: a missing file, a file of an older
// Firebird, or else the engine's own words after "Mensagem do banco de dados".
QString OpenProblemMessage(const QString &databaseName, const vx::DbError &error);

// Closes Pesquisa, Atualiza, Atualiza3, Atualiza2, Produtos, Clientes, Fornecedor, EstFic and
// Tramela, ignoring errors.
void CloseSharedQueries();
