/*
 * Gives an older database the search indexes it lacks at start-up. The indexes are built on a
 * separate attachment while this thread polls for progress and keeps repainting the window. Any
 * error is written to the log, and the work is tried again on the next start.
 */
#include "app/SearchIndexes.h"
#include "core/DataScope.h"
#include "data/Schema.h"
#include "base/Log.h"

#include <QApplication>
#include <QProgressDialog>
#include <atomic>
#include <chrono>

void PrepareSearchIndexes(QWidget *parent)
{
    try {
        const QStringList missing = Schema::MissingSearchIndexes(SystemConnection());
        if (missing.isEmpty())
            return;
        std::atomic<int> done{0};
        auto work = ReadAside([&missing, &done](fb::Connection &db) {
            return Schema::CreateSearchIndexes(db, missing, [&done](int n) { done = n; });
        });
        QProgressDialog progress(QStringLiteral("Preparando o banco de dados para pesquisas mais rápidas (só desta vez)…"),
                                 QString(), 0, int(missing.size()), parent);
        progress.setWindowTitle(QStringLiteral("Vardenix"));
        progress.setMinimumDuration(1500);
        progress.setAutoClose(false);
        // Every 40 ms the counter reported by the worker moves the bar. User input is left queued,
        // so nothing can be clicked mid-build.
        while (work.wait_for(std::chrono::milliseconds(40)) != std::future_status::ready) {
            progress.setValue(done);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // Rethrows any exception raised by the worker into the catch below. The loop also ensures
        // the worker, which holds references to missing and done, has finished before they go out
        // of scope.
        work.get();
    } catch (const std::exception &e) {
        vx::WriteLog(QStringLiteral("Índices não verificados (nova tentativa no próximo início): %1")
                         .arg(QString::fromUtf8(e.what()).simplified()));
    }
}
