// The workstation's settings files as older installations wrote them (Windows-1252) and as
// editors may save them.
#include "base/WorkstationFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// Writes the raw bytes to a file in a fresh temporary directory and reads them back. The directory
// is removed only when dir leaves scope, after the read has returned.
QStringList linesOf(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    return ReadWorkstationLines(path);
}

} // namespace

TEST(WorkstationFilesTest, ReadsWindows1252AndUtf8LinesHoweverTheyEnd)
{
    const QString accented = QString::fromUtf8("C:\\Fotos São João\\logo ção.jpg");
    // CRLF, LF and a lone CR each end a line, and a final ending adds no empty line. An empty line
    // between endings is kept, so "a\rb\r\n\r\nc" gives four lines. Bytes that are not valid UTF-8
    // are read as Windows-1252, and an empty file gives no lines.
    struct Case { QByteArray bytes; QStringList lines; } cases[] = {
        {ToWindows1252(accented) + "\r\nsegunda\r\n", {accented, QStringLiteral("segunda")}},
        {accented.toUtf8() + "\n", {accented}},
        {"\xEF\xBB\xBF" + accented.toUtf8() + "\r\n", {accented}},
        {"\xEF\xBB\xBF" "192.168.0.10", {QStringLiteral("192.168.0.10")}},
        {"a\rb\r\n\r\nc", {QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}},
        {"\x80\x93\x81", {QString::fromUtf8("€“\u0081")}},  // not UTF-8: Windows-1252, undefined bytes kept
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(linesOf(c.bytes), c.lines) << c.bytes.toHex(' ').toStdString();
    // A missing file gives an empty list rather than an error.
    EXPECT_TRUE(ReadWorkstationLines(QStringLiteral("/nao/existe.ini")).isEmpty());
}

TEST(WorkstationFilesTest, WritesWhatTheOldProgramReadsAndLosesNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("templogo.ini"));
    const QString accented = QString::fromUtf8("C:\\Fotos São João\\€.jpg");
    ASSERT_TRUE(WriteWorkstationLines(path, {accented}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Text Windows-1252 can hold is written in that encoding with CRLF line ends.
    EXPECT_EQ(f.readAll(), QByteArray("C:\\Fotos S\xe3o Jo\xe3o\\\x80.jpg\r\n"));
    f.close();
    // A name Windows-1252 cannot hold is kept in UTF-8 rather than turned into '?'.
    const QString other = QString::fromUtf8("/home/loja/写真/logo.png");
    ASSERT_TRUE(WriteWorkstationLines(path, {other, QStringLiteral("x")}));
    EXPECT_EQ(ReadWorkstationLines(path), (QStringList{other, QStringLiteral("x")}));

    QString why;
    // A folder that does not exist makes the write return false and fill the optional reason.
    EXPECT_FALSE(WriteWorkstationLines(dir.filePath(QStringLiteral("nao/existe/x.ini")), {QStringLiteral("a")}, &why));
    EXPECT_FALSE(why.isEmpty());
}
