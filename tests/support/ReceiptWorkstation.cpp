// A workstation of the crash test: takes the single-instance lock as the program does, and
// processes a 50-line goods receipt (or the lines its journal kept) through the program's rules.
//   vx_receipt_workstation ROOT DATABASE DOCUMENT
#include "data/DataModule.h"
#include "core/Session.h"
#include "documents/StockDocumentRules.h"
#include "base/Locale.h"
#include "base/MemTable.h"
#include "base/Paths.h"
#include "platform/Seams.h"
#include "base/SingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>

// Exit codes: 2 for bad usage or a database that won't open, 5 when the lock isn't taken, 3 when
// any line is refused, 0 otherwise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vx::installLocale();
    const QStringList a = app.arguments();
    if (a.size() != 4) {
        QTextStream(stderr) << "usage: vx_receipt_workstation ROOT DATABASE DOCUMENT\n";
        return 2;
    }
    // The root is set before the lock is taken, so the lock file and the journal both resolve
    // under ROOT.
    vx::Paths::setRoot(a[1]);
    // instance lives until main returns, so the lock is held through the whole processing.
    vx::SingleInstance instance(vx::Paths::instanceLock());
    if (!instance.acquired()) {
        QTextStream(stderr) << "the single-instance lock was not taken over\n";
        return 5;
    }
    TLogon dm;
    if (!dm.open(a[2])) {
        QTextStream(stderr) << dm.lastError() << "\n";
        return 2;
    }
    CurrentUserName = QStringLiteral("CAIXA");
    const int document = a[3].toInt();
    const QString journal = documents::JournalPath(documents::Direction::Entry);
    vx::MemTable lines;
    documents::DefineLines(lines);
    documents::Pending pending;
    // A journal kept from an earlier run supplies the header and lines. Only without one is a
    // fresh 50-line receipt built.
    if (!documents::LoadJournal(journal, pending, lines)) {
        pending.header.document = document;
        pending.header.date = vx::today();
        pending.header.party = 1;
        pending.documentText = QString::number(document);
        for (int i = 1; i <= 50; ++i)
            documents::AppendLine(lines, QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')), QStringLiteral("PRODUTO %1").arg(i),
                                  1 + i % 5, document * 100 + i, document * 100 + i + 50);
    }
    const auto refused = documents::Process(documents::Direction::Entry, pending.header, pending.documentText, lines,
                                            nullptr, journal);
    // Each refusal is printed on its own line to stderr.
    for (const auto &r : refused)
        QTextStream(stderr) << r.message << "\n";
    return refused.isEmpty() ? 0 : 3;
}
