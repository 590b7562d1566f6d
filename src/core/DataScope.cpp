#include "core/DataScope.h"
#include "core/DataModule.h"
#include "core/SqlHelpers.h"
#include "platform/MemTable.h"

void LoadWorkingSet(vx::MemTable &set, const QString &queryName, const QString &sql)
{
    ExecNamedQuery(queryName, sql, QString());
    set.load(DataModule().database(), sql);
}

void WritePendingRows(vx::MemTable &set, const QString &table)
{
    // An UPDATE of a vanished ID succeeds on no row; probe first so the user hears of it.
    for (int r = 0; r < set.count(); ++r) {
        if (!set.isModified(r))
            continue;
        NamedQuery &q = ExecNamedQuery(QStringLiteral("Atualiza3"),
                                       QStringLiteral("select id from ") + table + QStringLiteral(" where id = ")
                                           + IntToSqlText(set.value(r, QStringLiteral("ID")).toInt()),
                                       QStringLiteral("open"));
        const bool gone = q.eof();
        q.close();
        if (gone)
            throw RowGone(QStringLiteral("O registro foi excluído por outra estação."));
    }
    set.applyUpdates(DataModule().database(), table);
}

QString RefusalMessage(const QString &what, const vx::DbError &error)
{
    const QString raw = error.message().simplified();
    if (dynamic_cast<const RowGone *>(&error))
        return QStringLiteral("%1 não foram gravadas.\n%2").arg(what, raw);
    const QString low = raw.toLower();
    QString why;
    if (low.contains(QStringLiteral("truncation")))
        why = QStringLiteral("Um dos campos tem mais caracteres do que o permitido.");
    else if (low.contains(QStringLiteral("conversion error")) || low.contains(QStringLiteral("numeric overflow")))
        why = QStringLiteral("Um dos campos tem um valor inválido.");
    else if (low.contains(QStringLiteral("lock conflict")) || low.contains(QStringLiteral("deadlock"))
             || low.contains(QStringLiteral("update conflict")))
        why = QStringLiteral("O registro está sendo alterado em outra estação. Tente novamente.");
    else if (low.contains(QStringLiteral("connection")) || low.contains(QStringLiteral("network")))
        why = QStringLiteral("A conexão com o banco de dados falhou.");
    else
        why = QStringLiteral("O banco de dados recusou a gravação.");
    return QStringLiteral("%1 não foram gravadas.\n%2\nMensagem do banco de dados: %3").arg(what, why, raw);
}

