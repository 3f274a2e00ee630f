// The Windows INI reader answers from the file as it is now, also when the
// same file is read key by key and changes between two reads.
#include "TestSupport.h"
#include "platform/WinIniReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/time.h>

using testing_support::WriteAll;

namespace {

QString valueOf(const QString& path, const char* key)
{
    QString v;
    EXPECT_EQ(ReadWinIniValue(path, QStringLiteral("S"), QString::fromLatin1(key), &v), WinIniResult::Found);
    return v;
}

void ageFile(const QString& path)
{
    struct timeval hourAgo[2] {};
    gettimeofday(&hourAgo[0], nullptr);
    hourAgo[0].tv_sec -= 3600;
    hourAgo[1] = hourAgo[0];
    ASSERT_EQ(utimes(QFile::encodeName(path).constData(), hourAgo), 0);
}

} // namespace

TEST(WinIniReader, ChangesBetweenReadsAreSeen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    WriteAll(path, "[S]\r\na=1\r\nb=x\r\n");
    EXPECT_EQ(valueOf(path, "a"), "1");
    WriteAll(path, "[S]\r\na=2\r\nb=x\r\n"); // same size, within the same clock tick
    EXPECT_EQ(valueOf(path, "a"), "2");

    ageFile(path);
    EXPECT_EQ(valueOf(path, "a"), "2");
    EXPECT_EQ(valueOf(path, "b"), "x");
    WriteAll(path, "[S]\r\na=3\r\nb=x\r\n");
    EXPECT_EQ(valueOf(path, "a"), "3");
    const QString other = dir.filePath(QStringLiteral("b.ini"));
    WriteAll(other, "[S]\r\na=9\r\n");
    ageFile(other);
    EXPECT_EQ(valueOf(other, "a"), "9");
    EXPECT_EQ(valueOf(path, "a"), "3");
    QFile::remove(path);
    EXPECT_EQ(ReadWinIniValue(path, QStringLiteral("S"), QStringLiteral("a"), nullptr), WinIniResult::NotFound);
}
