#pragma once
// BackupWindow, "Vardenix - Backup e Restauração": the window of vardenix-backup.
#include "BackupJobs.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class BackupWindow : public QDialog {
    Q_OBJECT
public:
    explicit BackupWindow(QWidget *parent = nullptr);

    void doBackup();
    void doRestore();
    void doVerify();

private:
    // Runs one job with the buttons off and the bar moving; errors become a message.
    void run(const QString &what, const std::function<void(const fb::Progress &)> &job);
    void log(const QString &line);

    backup::DatabaseInUse m_db;
    QLabel *m_where;
    QProgressBar *m_bar;
    QPlainTextEdit *m_log;
    QList<QPushButton *> m_buttons;
};
