#pragma once
// What every benchmark builds its shop on: a copy of the empty template database under a
// temporary root, opened by the data module, with notices answered and modal screens closed;
// statements that stop the run when refused; the ledger of a large shop.
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/FirebirdConnection.h"
#include "platform/Paths.h"
#include "platform/Seams.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace bench {

inline void runSql(fb::Connection &db, const QString &sql)
{
    try {
        Exec(sql, {}, &db);
    } catch (const vx::Error &e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(sql));
        std::exit(2);
    }
}

// `rows` lines over the first `products` codes ("000001"...), two entries of 5 for each exit of
// 2, dated over two years from 2024, every one with its lot. Made inside the server by one
// EXECUTE BLOCK, not sent row by row.
inline void fillLedger(fb::Connection &db, int products, int rows)
{
    runSql(db, QStringLiteral("execute block as declare i integer = 0; begin "
                              "while (i < %1) do begin "
                              "insert into estfic (id, codigo, data, historico, entrada, saida, valor, sdata) "
                              "values (gen_id(ESTFIC,1), lpad(cast(mod(:i, %2) + 1 as varchar(10)), 6, '0'), "
                              "dateadd(mod(:i, 700) day to date '2024-01-01'), 'MOVIMENTO', "
                              "iif(mod(:i, 3) = 0, 0, 5), iif(mod(:i, 3) = 0, 2, 0), 10, '0'); "
                              "i = i + 1; end end")
                   .arg(rows)
                   .arg(products));
}

class Database {
public:
    // Stops the run when the database cannot be opened.
    Database()
    {
        vx::Paths::setRoot(m_root.path());
        vx::Paths::ensureDirs();
        QFile::copy(vxtest::templateDatabase(false), vx::Paths::databaseFile());
        QFile(vx::Paths::databaseFile()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!m_dm.open(vx::Paths::databaseFile())) {
            std::fprintf(stderr, "%s\n", qPrintable(m_dm.lastError()));
            std::exit(2);
        }
        vx::setMessageHandler([](const vx::MessageCall &) { return QStringLiteral("S"); });
        vx::setModalHandler([](QDialog &d) {
            d.reject();
            return int(QDialog::Rejected);
        });
    }
    fb::Connection &connection() { return m_dm.connection(); }

private:
    QTemporaryDir m_root;
    TLogon m_dm;
};

} // namespace bench
