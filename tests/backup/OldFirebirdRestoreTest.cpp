// A shop whose database was made by an older Firebird brings it over as a backup made on the old
// installation; the restore here reads it into a new file that opens.
#include "backup/BackupJobs.h"

#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "support/TestSupport.h"

#include <QFile>

namespace {

class OldFirebirdRestoreTest : public vxtest::DbTest {};

TEST_F(OldFirebirdRestoreTest, ABackupOfAnOlderFirebirdRestoresIntoANewFileThatOpens)
{
    const QString fbk = QStringLiteral(VX_TESTDATA_DIR "/employee-ods11.fbk");
    ASSERT_TRUE(QFile::exists(fbk)) << fbk.toStdString();
    const QString restored = m_root.filePath(QStringLiteral("NOVO.FDB"));
    backup::RestoreIntoNewFile(backup::CurrentDatabase(), fbk, restored);
    fb::Connection c;
    c.open(restored, TLogon::connectionUser(), TLogon::connectionPassword());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from EMPLOYEE"), {}, &c).toInt(), 42);
    EXPECT_EQ(Scalar(QStringLiteral("select mon$ods_major from mon$database"), {}, &c).toInt(), 12) << "this engine's own structure";
}

} // namespace
