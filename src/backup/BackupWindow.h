#pragma once
// BackupWindow, "Vardenix - Backup e Restauração": the window of vardenix-backup.
#include "backup/BackupJobs.h"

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
    void doRestore();   // asks for the backup and the new file, then restoreFrom()
    void doVerify();    // asks for the backup, then verify()

    // Restores into a new file, then offers to replace the database in use by the backup.
    void restoreFrom(const QString &fbk, const QString &target);
    // "Substituir o banco de dados em uso": a master user's re-authentication first.
    void replaceWith(const QString &fbk);
    void verify(const QString &fbk);
    QString logText() const;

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
