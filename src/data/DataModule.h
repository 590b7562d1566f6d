#pragma once
// TLogon: the data module. It owns the one database connection.
#include "core/DataScope.h"
#include "base/Errors.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace fb {
class Connection;
} // namespace fb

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
};

// The current data module; throws DbError when none exists.
TLogon &DataModule();

// What a statement without an open connection tells the user: why the database could not be
// opened, when that is known.
QString NotConnectedMessage();

// The user's explanation of a failed open of `databaseName`: a missing file, a file of an older
// Firebird, or else the engine's own words after "Mensagem do banco de dados".
QString OpenProblemMessage(const QString &databaseName, const vx::DbError &error);
