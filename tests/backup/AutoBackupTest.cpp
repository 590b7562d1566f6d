// The day's automatic backup: election between workstations, rotation, weekly verify, the log and
// what the login is told.
#include "backup/AutoBackup.h"

#include "core/DataScope.h"
#include "base/Paths.h"
#include "base/WorkstationFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <set>
#include <unistd.h>

namespace {

class AutoBackupTest : public vxtest::DbTest {
protected:
    // Builds settings rooted in the test's temporary folder, in the order folder, daily count,
    // monthly count; the defaults of 7 and 12 match what ReadAutoSettings gives with no
    // SetupBackup.Ini.
    backup::AutoSettings settings(const QString &sub = QStringLiteral("copias"), int daily = 7, int monthly = 12) const
    {
        return {m_root.filePath(sub), daily, monthly};
    }
    // Returns only regular files, sorted by name, so the joined lists compared later come out in a
    // stable order.
    QStringList files(const QString &folder, const QString &pattern = QStringLiteral("*")) const
    {
        return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
    }
    // A missing log file gives an empty list, and blank lines are dropped, so a single failed run
    // reads as exactly one line.
    QStringList logLines(const QString &folder) const
    {
        QFile f(backup::LogFile(folder));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Every simulated start happens at 08:15:00, so AutoFileName(morning(d)) rebuilds the same
    // name the run made for day d.
    static QDateTime morning(const QDate &d) { return QDateTime(d, QTime(8, 15, 0)); }
};

// SetupBackup.Ini is read as folder, daily count, monthly count; " 3 " must be trimmed to 3, and a
// monthly count of 0 still leaves the backup enabled.
TEST_F(AutoBackupTest, SettingsComeFromSetupBackupIniLinesOneToThree)
{
    EXPECT_EQ(backup::ReadAutoSettings().daily, 7);
    EXPECT_EQ(backup::ReadAutoSettings().monthly, 12);
    EXPECT_EQ(backup::ReadAutoSettings().folder, vx::Paths::inEstoque(QStringLiteral("Backup")));
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::inEstoque(QStringLiteral("SetupBackup.Ini")),
                                          {QStringLiteral("/srv/copias"), QStringLiteral(" 3 "), QStringLiteral("0")}));
    const auto s = backup::ReadAutoSettings();
    EXPECT_EQ(s.folder, QStringLiteral("/srv/copias"));
    EXPECT_EQ(s.daily, 3);
    EXPECT_EQ(s.monthly, 0);
    EXPECT_TRUE(s.enabled());
    // An empty folder line with a daily count of 0 turns the backup off, and the disabled run must
    // not create the default Backup folder.
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::inEstoque(QStringLiteral("SetupBackup.Ini")), {QString(), QStringLiteral("0")}));
    EXPECT_FALSE(backup::ReadAutoSettings().enabled());
    const auto r = backup::RunAutomatic(backup::CurrentDatabase(), backup::ReadAutoSettings(), vxtest::fixedNow());
    EXPECT_EQ(r.outcome, backup::Outcome::Disabled);
    EXPECT_FALSE(QDir(vx::Paths::inEstoque(QStringLiteral("Backup"))).exists());
}

// A shop that only ever starts the program, every day for 400 days: the election, the weekly
// verify (a real restore), the log; the folder ends with the last 7 days and the first of each of
// the last 12 months, and a file the program did not name (or a manual backup) is never touched.
// Each day's file is a copy of one real backup and only the last weeks' verifies restore, so that
// 400 days take seconds.
TEST_F(AutoBackupTest, FourHundredDaysKeepSevenDailyAndTwelveMonthly)
{
    const auto s = settings();
    QDir().mkpath(s.folder);
    // These names look like the program's own backups but each differs from the automatic form, so
    // rotation must leave every one of them in place.
    const QStringList foreign = {QStringLiteral("notas.txt"), QStringLiteral("ESTFBTRAMELA22_20240101_000000.fbk"),
                                 QStringLiteral("ESTFBTRAMELA22_20240101_000000_antes-da-restauracao.fbk"),
                                 QStringLiteral("ESTFBTRAMELA22_2024_automatico.fbk"),
                                 QStringLiteral("copia ESTFBTRAMELA22_20240101_000000_automatico.fbk")};
    for (const QString &name : foreign) {
        QFile f(QDir(s.folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const auto db = backup::CurrentDatabase();
    const QString real = m_root.filePath(QStringLiteral("modelo.fbk"));
    // The two jobs are swapped for copies, so RunAutomatic's election, rotation and logging run
    // for real while the copying stays fast.
    backup::AutoJobs copying;
    copying.backup = [&real](const backup::DatabaseInUse &d, const QString &folder, const QDateTime &when, const fb::Progress &p) {
        if (!QFile::exists(real)) {   // the first day's is a real one, taken with the program's table in place
            const QString file = backup::Backup(d, folder, p, QStringLiteral("_automatico"), when);
            EXPECT_TRUE(QFile::copy(file, real));
            EXPECT_TRUE(QFile::copy(backup::ContentsFile(file), backup::ContentsFile(real)));
            return file;
        }
        // Later days copy the saved real backup, with its contents record, under the name the
        // program gives for that moment; a failed copy throws so the run reports Failed.
        const QString file = QDir(folder).filePath(backup::AutoFileName(when));
        if (!QFile::copy(real, file) || !QFile::copy(backup::ContentsFile(real), backup::ContentsFile(file)))
            throw vx::DbError(QStringLiteral("copy failed"));
        return file;
    };
    // The verify restores for real in the last weeks; before, it only counts that it was asked.
    int stubbedVerifies = 0;
    // Captured by reference and set before each run, so the verify job knows which simulated day
    // it is on.
    QDate today;
    copying.verify = [&](const backup::DatabaseInUse &d, const QString &file, const fb::Progress &p) {
        // The last day is 2024-11-20 plus 399 days, which is 2025-12-24, so only the final 21 days
        // restore for real.
        if (today.daysTo(QDate(2025, 12, 24)) < 21)
            return backup::Verify(d, file, p);
        ++stubbedVerifies;
        // The stub stands for a passing verify by returning a Verification that lists one table,
        // without restoring anything.
        backup::Verification v;
        v.tables.append({QStringLiteral("ESTFIC"), 1, 1});
        return v;
    };
    const QDate first(2024, 11, 20);
    int done = 0, verified = 0;
    for (int day = 0; day < 400; ++day) {
        const QDateTime now = morning(first.addDays(day));
        today = now.date();
        const auto r = backup::RunAutomatic(db, s, now, nullptr, copying);
        ASSERT_EQ(r.outcome, backup::Outcome::Done) << r.message.toStdString();
        ++done;
        verified += r.verified;
        ASSERT_FALSE(r.verifyFailed);
        // A second start the same day makes nothing.
        if (day % 50 == 0) {
            EXPECT_EQ(backup::RunAutomatic(db, s, now.addSecs(3600), nullptr, copying).outcome, backup::Outcome::Skipped);
        }
    }
    // Expected survivors are the last 7 days, Dec 18–24 2025, plus the first of each month from
    // Dec 2025 back to Jan 2025; none overlap, so 19 names.
    const QDate last = first.addDays(399);
    std::set<QString> expected;
    for (int i = 0; i < 7; ++i)
        expected.insert(backup::AutoFileName(morning(last.addDays(-i))));
    for (int i = 0; i < 12; ++i) {
        const QDate m = QDate(last.year(), last.month(), 1).addMonths(-i);
        expected.insert(backup::AutoFileName(morning(m)));
    }
    // Only names AutoFileTime accepts count as automatic, so the equality below also needs it to
    // reject every foreign name.
    QStringList autos;
    for (const QString &name : files(s.folder))
        if (backup::AutoFileTime(name))
            autos << name;
    QStringList wanted(expected.begin(), expected.end());
    wanted.sort();
    EXPECT_EQ(autos.join(u'\n').toStdString(), wanted.join(u'\n').toStdString());
    for (const QString &name : foreign)
        EXPECT_TRUE(QFile::exists(QDir(s.folder).filePath(name))) << name.toStdString();
    // No partial file may be left behind from any of the 400 runs.
    EXPECT_TRUE(files(s.folder, QStringLiteral("*.parcial")).isEmpty());
    // Each backup's record of contents went with it.
    for (const QString &record : files(s.folder, QStringLiteral("*.conteudo")))
        EXPECT_TRUE(autos.contains(record.chopped(9))) << record.toStdString();
    EXPECT_EQ(files(s.folder, QStringLiteral("*.conteudo")).size(), autos.size());

    EXPECT_EQ(done, 400);
    EXPECT_EQ(verified, 58) << "one verify a week, the first on the first day";
    // 58 verifies minus 55 stubbed leaves 3 real restores, one for each week of the last 21 days.
    EXPECT_EQ(stubbedVerifies, 55);
    const QStringList log = logLines(s.folder);
    EXPECT_EQ(log.filter(QStringLiteral(" | backup | ")).size(), 400);
    EXPECT_EQ(log.filter(QStringLiteral(" | verificação | ")).size(), 58);
    // Every backup but the survivors is removed once: 400 − 19 = 381 "removido" lines.
    EXPECT_EQ(log.filter(QStringLiteral(" | removido | ")).size(), 400 - int(expected.size()));
    EXPECT_TRUE(log.filter(QStringLiteral(" | verificação | ")).last().endsWith(QStringLiteral(" | OK: as 16 tabelas conferem")))
        << log.last().toStdString();
    // Log lines read date and time, kind, file name and then the result, separated by " | "; the
    // first file's name carries 20241120_081500.
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("20/11/2024 08:15:00 | backup | ESTFBTRAMELA22_20241120_081500_automatico.fbk | ")))
        << log.first().toStdString();

    // The state is kept per connect string; after a verified backup made that morning, the login
    // gets no notice.
    const auto state = backup::ReadState(db.connectString());
    EXPECT_EQ(state.day, last);
    EXPECT_EQ(backup::LoginNotice(state, s, morning(last)), QString());
    EXPECT_EQ(backup::StatusText(state), QStringLiteral("Último backup: %1 às 08:15").arg(last.toString(QStringLiteral("dd/MM/yyyy"))));
}

TEST_F(AutoBackupTest, FailuresLeaveNothingHalfWrittenAreLoggedAndToldAtTheNextLogin)
{
    const QDateTime now = vxtest::fixedNow();
    const auto db = backup::CurrentDatabase();
    // A folder where a file stands: it can be neither created nor written, even by root.
    QFile blocker(m_root.filePath(QStringLiteral("ocupado")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    struct Case {
        const char *name;
        backup::DatabaseInUse db;
        QString folder;
        bool cancelled;
        const char *says;
    };
    backup::DatabaseInUse stopped = db;
    stopped.target.server = QStringLiteral("127.0.0.1/1");   // nothing listens there: a stopped server
    std::vector<Case> cases = {
        {"folder cannot be made", db, m_root.filePath(QStringLiteral("ocupado/Backup")), false, "não pôde ser criada"},
        {"server stopped", stopped, m_root.filePath(QStringLiteral("parado")), false, "o banco de dados não pôde ser aberto"},
        {"program closed mid-backup", db, m_root.filePath(QStringLiteral("fechado")), true, "interrompido ao fechar o programa"},
    };
    // This case runs only for a user other than root, since root writes past the permission bits.
    if (geteuid() != 0) {
        const QString ro = m_root.filePath(QStringLiteral("somente-leitura"));
        QDir().mkpath(ro);
        QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        cases.push_back({"read-only folder", db, ro, false, "FALHOU"});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backup::AutoSettings s{c.folder, 7, 12};
        // A cancel flag that is already set when the run starts plays the program being closed
        // during the backup.
        std::atomic_bool cancel{c.cancelled};
        const auto r = backup::RunAutomatic(c.db, s, now, &cancel);
        EXPECT_EQ(r.outcome, backup::Outcome::Failed);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << r.message.toStdString();
        // The pattern "*.fbk*" also catches names that continue past ".fbk", so no half-written
        // file may remain after any failure.
        EXPECT_TRUE(files(c.folder, QStringLiteral("*.fbk*")).isEmpty()) << files(c.folder).join(u' ').toStdString();
        // The log can only be checked where the folder exists and is writable; there it holds one
        // failure line with "-" in place of the file.
        if (QFileInfo(c.folder).isDir() && QFileInfo(c.folder).isWritable()) {
            const QStringList log = logLines(c.folder);
            ASSERT_EQ(log.size(), 1);
            EXPECT_TRUE(log[0].contains(QStringLiteral(" | backup | - | - | FALHOU: "))) << log[0].toStdString();
            EXPECT_TRUE(log[0].contains(QString::fromUtf8(c.says))) << log[0].toStdString();
        }
        // The next login is told, from the database or, when that was out of reach, from the log.
        backup::AutoState state;
        // For the stopped server the state stays default, so the notice has to come from the log
        // alone.
        if (c.db.target.server.isEmpty()) {
            state = backup::ReadState(db.connectString());
        }
        const QString notice = backup::LoginNotice(state, s, now.addSecs(60));
        // The failure time is the fixed moment 24/12/2025 14:03:07, shown without its seconds.
        EXPECT_TRUE(notice.startsWith(QStringLiteral("O último backup automático falhou (24/12/2025 às 14:03):"))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("Fazer Backup"))) << notice.toStdString();
        // Gives write permission back to the read-only folder, which its later removal needs.
        if (c.folder.endsWith(QStringLiteral("somente-leitura")))
            QFile::setPermissions(c.folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The day stays open: a start after the cause is gone makes the backup, and the notice goes.
    const auto s = settings();
    const auto r = backup::RunAutomatic(db, s, now.addSecs(120));
    EXPECT_EQ(r.outcome, backup::Outcome::Done) << r.message.toStdString();
    EXPECT_EQ(backup::LoginNotice(backup::ReadState(db.connectString()), s, now.addSecs(180)), QString());
}

TEST_F(AutoBackupTest, TheWeeklyVerifyFindsATruncatedBackup)
{
    const auto db = backup::CurrentDatabase();
    const auto s = settings();
    backup::AutoJobs truncating;
    // Makes a real backup and then cuts it to half its size, so the weekly verify's restore has to
    // fail.
    truncating.backup = [](const backup::DatabaseInUse &d, const QString &folder, const QDateTime &when, const fb::Progress &p) {
        const QString file = backup::Backup(d, folder, p, QStringLiteral("_automatico"), when);
        QFile f(file);
        f.resize(f.size() / 2);
        return file;
    };
    const QDateTime now = vxtest::fixedNow();
    const auto r = backup::RunAutomatic(db, s, now, nullptr, truncating);
    // The backup still counts as made; only verifyFailed records the bad restore, and the log
    // gains a second, verify line.
    EXPECT_EQ(r.outcome, backup::Outcome::Done);
    EXPECT_TRUE(r.verifyFailed);
    EXPECT_FALSE(r.verified);
    const QStringList log = logLines(s.folder);
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("24/12/2025 14:03:07 | verificação | ESTFBTRAMELA22_20251224_140307_automatico.fbk | ")))
        << log[1].toStdString();
    EXPECT_TRUE(log[1].contains(QStringLiteral("NÃO CONFERE: a restauração falhou"))) << log[1].toStdString();

    // Not verified: the next day tries again on the newest (good) backup, and it passes.
    const auto next = backup::RunAutomatic(db, s, now.addDays(1));
    EXPECT_TRUE(next.verified);
    EXPECT_TRUE(logLines(s.folder).last().contains(QStringLiteral("| OK: as "))) << logLines(s.folder).last().toStdString();

    // Eight days without a verified backup: the login says so.
    auto state = backup::ReadState(db.connectString());
    // The last verified backup is from 25/12. At now + 8 days (Jan 1, 7 days on) there is no
    // notice; at now + 9 days (Jan 2) it reports 8 days.
    EXPECT_EQ(backup::LoginNotice(state, s, now.addDays(8)), QString());
    const QString notice = backup::LoginNotice(state, s, now.addDays(9));
    EXPECT_TRUE(notice.startsWith(QStringLiteral("O último backup verificado é de 25/12/2025 (há 8 dias)."))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("Verificar..."))) << notice.toStdString();
}

// Two workstations start at the same moment against one server database: one backup for the day.
TEST_F(AutoBackupTest, TwoWorkstationsStartingTogetherMakeOneBackup)
{
    if (testServer().isEmpty())
        GTEST_SKIP() << "no test server";
    ASSERT_TRUE(reconnectThroughServer());
    std::vector<std::unique_ptr<QProcess>> stations;
    QStringList homes;
    for (int i = 0; i < 2; ++i) {
        // Each station gets its own HOME, so each reads its own Tramela/Estoque files, and both
        // point at the same server database.
        const QString home = m_root.filePath(QStringLiteral("estacao%1").arg(i + 1));
        const QString estoque = home + QStringLiteral("/Tramela/Estoque");
        ASSERT_TRUE(QDir().mkpath(estoque));
        ASSERT_TRUE(vx::WriteWorkstationLines(estoque + QStringLiteral("/SetupRede.Ini"), {testServer()}));
        ASSERT_TRUE(vx::WriteWorkstationLines(estoque + QStringLiteral("/SetupServidor.Ini"), {databasePath()}));
        homes << home;
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        p->setProcessEnvironment(env);
        p->setProgram(QStringLiteral(VX_BACKUP_PROGRAM));
        p->setArguments({QStringLiteral("--automatico")});
        stations.push_back(std::move(p));
    }
    // Both processes start before either is waited on, so they race for the day's backup.
    for (auto &p : stations)
        p->start();
    QStringList outputs;
    for (auto &p : stations) {
        ASSERT_TRUE(p->waitForFinished(120000));
        outputs << QString::fromUtf8(p->readAllStandardOutput() + p->readAllStandardError());
        EXPECT_EQ(p->exitCode(), 0) << outputs.last().toStdString();
    }
    QStringList made;
    for (const QString &home : homes)
        made += files(home + QStringLiteral("/Tramela/Estoque/Backup"), QStringLiteral("*_automatico.fbk"));
    // Across both homes exactly one automatic file exists; one station says it saved the backup
    // and the other says it was skipped.
    EXPECT_EQ(made.size(), 1) << outputs.join(u'\n').toStdString();
    EXPECT_EQ(outputs.filter(QStringLiteral("Backup gravado em")).size(), 1) << outputs.join(u'\n').toStdString();
    const QStringList skipped = outputs.filter(QRegularExpression(QStringLiteral("Outra estação está fazendo|já foi feito")));
    EXPECT_EQ(skipped.size(), 1) << outputs.join(u'\n').toStdString();
    // The shared BACKUP_AUTOMATICO table in the database records today's date as the day whose
    // backup was taken.
    EXPECT_EQ(scalar(QStringLiteral("select DIA from BACKUP_AUTOMATICO")).toDate(), QDate::currentDate());
}

} // namespace
