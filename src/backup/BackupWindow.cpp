/*
 * A dialog that shows the database in use and the backup folder, with buttons to back up, restore
 * and verify, each leading into run. run disables those buttons, turns the bar into a busy
 * indicator, hands the job a progress callback that shows megabytes and keeps the window
 * responsive, and turns a vx::Error into a logged and displayed explanation. A restore goes into a
 * new file first. Only after it succeeds may the user replace the live database, and that needs a
 * master re-authentication before ReplaceDatabase runs. Verify's report and summary go to the log,
 * and the summary also goes to a message box.
 */
#include "backup/BackupWindow.h"

#include "platform/MessageScreen.h"
#include "base/Errors.h"
#include "platform/Seams.h"
#include "users/Rights.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// m_db is read once here, and every action of this window uses that snapshot of the settings.
BackupWindow::BackupWindow(QWidget *parent) : QDialog(parent), m_db(backup::CurrentDatabase())
{
    setWindowTitle(QStringLiteral("Vardenix - Backup e Restauração"));
    auto *l = new QVBoxLayout(this);
    m_where = new QLabel(m_db.describe() + QStringLiteral("\nPasta dos backups: ") +
                         QDir::toNativeSeparators(backup::BackupFolder()));
    m_where->setWordWrap(true);
    l->addWidget(m_where);
    auto *row = new QHBoxLayout;
    // Each click calls its slot through vx::runGuarded, and the button is kept in m_buttons so run
    // can disable it.
    const auto button = [&](const QString &caption, const char *name, void (BackupWindow::*slot)()) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, slot] { vx::runGuarded([this, slot] { (this->*slot)(); }); });
        row->addWidget(b);
        m_buttons << b;
    };
    button(QStringLiteral("&Fazer Backup"), "BtnBackup", &BackupWindow::doBackup);
    button(QStringLiteral("&Restaurar..."), "BtnRestaurar", &BackupWindow::doRestore);
    button(QStringLiteral("&Verificar..."), "BtnVerificar", &BackupWindow::doVerify);
    // Sair is not in m_buttons, so run leaves it enabled.
    auto *leave = new QPushButton(QStringLiteral("&Sair"));
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(leave);
    l->addLayout(row);
    m_bar = new QProgressBar;
    // A range of 0..1 at value 0 shows an empty bar while idle.
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->setFormat(QString());
    l->addWidget(m_bar);
    m_log = new QPlainTextEdit;
    m_log->setReadOnly(true);
    l->addWidget(m_log);
    resize(620, 360);
}

void BackupWindow::log(const QString &line) { m_log->appendPlainText(line); }

QString BackupWindow::logText() const { return m_log->toPlainText(); }

void BackupWindow::run(const QString &what, const std::function<void(const fb::Progress &)> &job)
{
    // Disabled first because processEvents below lets clicks through during the job, and disabled
    // buttons cannot start a second one.
    for (auto *b : m_buttons)
        b->setEnabled(false);
    m_bar->setRange(0, 0);   // the size of a backup is not known ahead: a moving bar
    m_bar->setFormat(QString());
    log(what + QStringLiteral("..."));
    const fb::Progress progress = [this](qint64 bytes) {
        // Bytes are shown in MiB with one decimal: 5,242,880 bytes reads "5.0 MB".
        m_bar->setFormat(QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1));
        QApplication::processEvents();
        return true;
    };
    // Only vx::Error is caught and explained; the bar and buttons are restored after a normal
    // return or such an error.
    try {
        job(progress);
    } catch (const vx::Error &e) {
        const QString text = backup::Explain(e);
        log(what + QStringLiteral(" falhou: ") + text);
        ShowMessageBox(QStringLiteral("Backup do Sistema"), what + QStringLiteral(" falhou.\r\n") + text,
                       QStringLiteral("1"));
    }
    // A full bar marks the end, for success and for a reported failure alike.
    m_bar->setRange(0, 1);
    m_bar->setValue(1);
    for (auto *b : m_buttons)
        b->setEnabled(true);
}

void BackupWindow::doBackup()
{
    run(QStringLiteral("Backup"), [this](const fb::Progress &p) {
        const QString file = backup::Backup(m_db, backup::BackupFolder(), p);
        log(QStringLiteral("Backup gravado em ") + QDir::toNativeSeparators(file));
        ShowMessageBox(QStringLiteral("Backup do Sistema"),
                       QStringLiteral("Backup concluído:\r\n") + QDir::toNativeSeparators(file), QStringLiteral("1"));
    });
}

void BackupWindow::doRestore()
{
    const QString fbk = QFileDialog::getOpenFileName(this, QStringLiteral("Escolha o backup a restaurar"),
                                                     backup::BackupFolder(), QStringLiteral("Backup (*.fbk)"));
    if (fbk.isEmpty())
        return;
    // Only a local database lets the user pick the target; for a server, the default name is used
    // as a path on that server.
    const bool local = m_db.target.server.trimmed().isEmpty();
    // The default target sits beside the live database: for a backup X.fbk it is RESTAURADO_X.FDB
    // in the database's folder.
    QString target = QFileInfo(m_db.path).absolutePath() + QStringLiteral("/RESTAURADO_") +
                     QFileInfo(fbk).completeBaseName() + QStringLiteral(".FDB");
    if (local) {
        target = QFileDialog::getSaveFileName(this, QStringLiteral("Restaurar em um arquivo novo"), target,
                                              QStringLiteral("Banco de dados (*.FDB *.fdb)"));
        if (target.isEmpty())
            return;
    }
    restoreFrom(fbk, target);
}

void BackupWindow::restoreFrom(const QString &fbk, const QString &target)
{
    // Set only when the restore returned, because run swallows a failure without telling the
    // caller.
    bool restored = false;
    run(QStringLiteral("Restauração"), [&](const fb::Progress &p) {
        backup::RestoreIntoNewFile(m_db, fbk, target, p);
        log(QStringLiteral("Restaurado em ") + QDir::toNativeSeparators(target));
        restored = true;
    });
    if (!restored)
        return;
    // Replacement is offered only after a good restore and goes ahead only when the dialog returns
    // "S".
    if (ShowMessageBox(QStringLiteral("Backup do Sistema"),
                       QStringLiteral("Backup restaurado em um arquivo novo:\r\n") + QDir::toNativeSeparators(target) +
                           QStringLiteral("\r\n\r\nSubstituir o banco de dados em uso por este backup?\r\n"
                                          "Antes, uma cópia de segurança do banco atual será feita.\r\n"
                                          "Todas as estações devem estar fora do sistema."),
                       QStringLiteral("2")) != QStringLiteral("S"))
        return;
    replaceWith(fbk);
}

void BackupWindow::replaceWith(const QString &fbk)
{
    // The program's own re-authentication, as for its master commands; the users are read from
    // the database in use, which is let go again before it is replaced.
    bool allowed = false;
    try {
        // Opened inside this block so it is released before run starts the replacement.
        const backup::UsersDatabase users(m_db);
        allowed = RequireRight(Access::Master, 0, this,
                               QStringLiteral("Só um usuário master pode substituir o banco de dados em uso."));
    } catch (const vx::Error &e) {
        const QString text = backup::Explain(e);
        log(QStringLiteral("Substituição do banco em uso falhou: ") + text);
        ShowMessageBox(QStringLiteral("Backup do Sistema"),
                       QStringLiteral("Substituição do banco em uso falhou.\r\n") + text, QStringLiteral("1"));
        return;
    }
    // A false answer from RequireRight stops here, before any backup or restore.
    if (!allowed) {
        log(QStringLiteral("Substituição do banco em uso não autorizada."));
        return;
    }
    run(QStringLiteral("Substituição do banco em uso"), [&](const fb::Progress &p) {
        const QString safety = backup::ReplaceDatabase(m_db, fbk, backup::BackupFolder(), p);
        log(QStringLiteral("Cópia de segurança do banco anterior: ") + QDir::toNativeSeparators(safety));
        ShowMessageBox(QStringLiteral("Backup do Sistema"),
                       QStringLiteral("Banco de dados substituído.\r\nCópia do banco anterior:\r\n") +
                           QDir::toNativeSeparators(safety),
                       QStringLiteral("1"));
    });
}

void BackupWindow::doVerify()
{
    const QString fbk = QFileDialog::getOpenFileName(this, QStringLiteral("Escolha o backup a verificar"),
                                                     backup::BackupFolder(), QStringLiteral("Backup (*.fbk)"));
    if (fbk.isEmpty())
        return;
    verify(fbk);
}

void BackupWindow::verify(const QString &fbk)
{
    run(QStringLiteral("Verificação"), [&](const fb::Progress &p) {
        // Verify throws when the restore fails, and run then shows the explained error instead of
        // a report.
        const backup::Verification v = backup::Verify(m_db, fbk, p);
        log(v.report());
        log(v.summary());
        ShowMessageBox(QStringLiteral("Backup do Sistema"), v.summary(), QStringLiteral("1"));
    });
}
