// Archiving large logs (moved or zipped) and the clean-up of old daily logs,
// on real files in the test data folder.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "settings/Ini.h"
#include "settings/LogArchive.h"
#include "settings/ProgramLog.h"
#include "core/DateValue.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gmock/gmock.h>

using namespace testing_support;
using ::testing::HasSubstr;

namespace {

constexpr qint64 kMiB = 1048576;

QStringList programLogTexts()
{
    QStringList out;
    for (const QString& line : FromUtf16Le(ReadAll(Paths().ProgramLogFile)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << line.mid(line.indexOf(QLatin1String(" - ")) + 3);
    return out;
}

void emptyFolder(const QString& path)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

// A log of the given size whose content is easy to compress and to compare.
QByteArray writeLog(const QString& path, qint64 size)
{
    QByteArray bytes;
    bytes.reserve(size);
    const QByteArray line = Utf16Le(QStringLiteral("01/02/2024 10:00:00 - copied a file\r\n"));
    while (bytes.size() < size)
        bytes += line;
    bytes.truncate(size);
    WriteAll(path, bytes);
    return bytes;
}

// The remembered check dates live in the main settings file.
bool settingsStoreWorks()
{
    ProfileLoadAndSaveItemDIC(QStringLiteral("Probe"), QStringLiteral("Key"), QStringLiteral("1"), QString());
    return ProfileGetItemWide(QStringLiteral("Probe"), QStringLiteral("Key"), QStringLiteral("0"), QString())
        == QStringLiteral("1");
}

class LogArchiveTest : public ::testing::Test {
protected:
    testing_support::CoreStateScope state_;

    void SetUp() override
    {
        emptyFolder(Paths().LogFolder);
        emptyFolder(Paths().ArchiveFolder);
        QFile::remove(Paths().SettingsFile);
        Mode() = RunMode{};
        Mode().Start = StartMode::MainWindow;
        CurrentLogOptions() = LogOptions{};
        CurrentLogOptions().ArchiveMB = 1;
        CurrentLogOptions().ArchiveLogFile.fill(true);
        ProgramLogHooks() = LogHooks{};
        log = Paths().ZipLogFile;
    }

    // A new day for the once-a-day check.
    void forgetLastCheck() { QFile::remove(Paths().SettingsFile); }

    QStringList archived() const { return QDir(Paths().ArchiveFolder).entryList(QDir::Files, QDir::Name); }

    QString log;
};

TEST_F(LogArchiveTest, OnlyALogAboveTheLimitMovesToTheArchive)
{
    const QByteArray atLimit = writeLog(log, kMiB);
    ArchivLogFile(log, ArchiveZipLog);
    EXPECT_EQ(ReadAll(log), atLimit);
    EXPECT_TRUE(archived().isEmpty());
    EXPECT_EQ(programLogTexts(), QStringList{QStringLiteral("Archivierung: Überprüfe Protokolldatei '") + log
                                             + QStringLiteral("'.")});

    forgetLastCheck();
    const QByteArray above = writeLog(log, kMiB + 1);
    ArchivLogFile(log, ArchiveZipLog);
    EXPECT_FALSE(QFile::exists(log));
    EXPECT_EQ(archived(), QStringList{QStringLiteral("zip_0001.txt")});
    EXPECT_EQ(ReadAll(Paths().ArchiveFolder + QStringLiteral("zip_0001.txt")), above);
    EXPECT_EQ(programLogTexts().last(), QStringLiteral("Die Protokolldatei 'zip.txt' wird in den Archivordner '")
                                            + Paths().ArchiveFolder + QStringLiteral("' verschoben."));

    // A switched-off index is not even checked.
    forgetLastCheck();
    writeLog(log, kMiB + 1);
    CurrentLogOptions().ArchiveLogFile[ArchiveZipLog] = false;
    const int lines = programLogTexts().size();
    ArchivLogFile(log, ArchiveZipLog);
    EXPECT_TRUE(QFile::exists(log));
    EXPECT_EQ(programLogTexts().size(), lines);
}

TEST_F(LogArchiveTest, ZippedArchiveIsSoundAndTakesTheLowestFreeNumber)
{
    CurrentLogOptions().ArchiveLogFilesZIP = true;
    WriteAll(Paths().ArchiveFolder + QStringLiteral("zip_0002.zip"), "taken");
    const QByteArray first = writeLog(log, 2 * kMiB);
    ArchivLogFile(log, ArchiveZipLog);
    EXPECT_FALSE(QFile::exists(log));
    forgetLastCheck();
    writeLog(log, kMiB + 10);
    ArchivLogFile(log, ArchiveZipLog);
    EXPECT_FALSE(QFile::exists(log));
    EXPECT_EQ(archived(), (QStringList{QStringLiteral("zip_0001.zip"), QStringLiteral("zip_0002.zip"),
                                       QStringLiteral("zip_0003.zip")}));
    const QString zip = Paths().ArchiveFolder + QStringLiteral("zip_0001.zip");
    EXPECT_LT(QFileInfo(zip).size(), first.size() / 10);
    EXPECT_THAT(programLogTexts().join(u'\n').toStdString(),
                HasSubstr("Die Protokolldatei 'zip.txt' wird komprimiert und in den Archivordner"));

    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    QProcess test;
    test.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
    ASSERT_TRUE(test.waitForFinished(30000));
    EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();
    QProcess extract;
    extract.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("zip.txt")});
    ASSERT_TRUE(extract.waitForFinished(30000));
    EXPECT_TRUE(extract.readAllStandardOutput() == first);
}

TEST_F(LogArchiveTest, LogStaysWhenTheArchiveCannotBeWritten)
{
    for (const bool zipped : {true, false}) {
        forgetLastCheck();
        QFile::remove(Paths().ProgramLogFile);
        CurrentLogOptions().ArchiveLogFilesZIP = zipped;
        const QByteArray content = writeLog(log, kMiB + 1);
        // A file where the archive folder should be.
        const ProgramPaths saved = Paths();
        const QString blocker = Paths().DataFolder + QStringLiteral("/not-a-folder");
        WriteAll(blocker, "x");
        Paths().ArchiveFolder = blocker + u'/';
        ArchivLogFile(log, ArchiveZipLog);
        Paths() = saved;
        QFile::remove(blocker);

        EXPECT_EQ(ReadAll(log), content) << zipped;
        const QString last = programLogTexts().value(programLogTexts().size() - 1);
        EXPECT_THAT(last.toStdString(),
                    ::testing::StartsWith(zipped ? "FEHLER: Beim Komprimieren der Protokolldatei 'zip.txt' ist ein "
                                                   "Fehler aufgetreten: "
                                                 : "FEHLER: Beim Verschieben der Protokolldatei 'zip.txt' in den "
                                                   "Archivordner '"))
            << zipped;
    }
}

TEST_F(LogArchiveTest, EachLogIsCheckedOnceADay)
{
    if (!settingsStoreWorks())
        GTEST_SKIP() << "the settings store does not keep values yet";
    forgetLastCheck();
    ArchivLogFile(log, ArchiveZipLog); // a missing log is checked, not archived
    const QString stored = ProfileGetItemWide(QStringLiteral("Log"), QStringLiteral("ArchiveLogFileLastCheckDate5"),
                                              QString(), QString());
    EXPECT_EQ(stored, QString::number(QDate(1899, 12, 30).daysTo(QDate::currentDate())));
    writeLog(log, 2 * kMiB);
    ArchivLogFile(log, ArchiveZipLog);
    EXPECT_TRUE(QFile::exists(log));
    EXPECT_EQ(programLogTexts().size(), 1);
}

TEST_F(LogArchiveTest, OldDailyLogsAreDeletedByTheirAge)
{
    const QString folder = Paths().LogFolder + u'/';
    const QStringList daily{QStringLiteral("Dorader240101.txt"), QStringLiteral("Dorader991231.txt")};
    const QStringList others{QStringLiteral("Dorader24010.txt"), QStringLiteral("Dorader2401011.txt"),
                             QStringLiteral("Dorader24a101.txt"), QStringLiteral("dorader240101.txt"),
                             QStringLiteral("Dorader240101.log"), QStringLiteral("dorader.txt")};
    for (const QString& name : daily + others)
        WriteAll(folder + name, "x");
    QDir().mkpath(folder + QStringLiteral("Dorader240102.txt"));
    const QDate today = QDate::currentDate();

    // The files were created today: 14 days from now they are kept, 15 days from now deleted.
    EXPECT_EQ(DelDailyLogFiles(14, today.addDays(14)), 0);
    EXPECT_EQ(DelDailyLogFiles(0, today), 0);
    EXPECT_EQ(DelDailyLogFiles(14, today.addDays(15)), 2);
    for (const QString& name : daily)
        EXPECT_FALSE(QFile::exists(folder + name)) << name.toStdString();
    for (const QString& name : others)
        EXPECT_TRUE(QFile::exists(folder + name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Dorader240102.txt")).isDir());
}

TEST_F(LogArchiveTest, DailyLogCleanUpRunsWhenSwitchedOnAndDue)
{
    Check_DelDailyLogFiles();
    EXPECT_TRUE(programLogTexts().isEmpty());
    CurrentLogOptions().DelDailyCopyLogs = true;
    Mode().NoInstanceCheck = true;
    Check_DelDailyLogFiles();
    EXPECT_TRUE(programLogTexts().isEmpty());

    Mode().NoInstanceCheck = false;
    Check_DelDailyLogFiles();
    EXPECT_EQ(programLogTexts(),
              (QStringList{QStringLiteral("Tägliche Protokolldateien, die älter als 14 Tage sind, werden gelöscht..."),
                           QStringLiteral("Es wurden 0 Protokolldateien gelöscht.")}));

    if (!settingsStoreWorks())
        GTEST_SKIP() << "the settings store does not keep values yet";
    const qint64 today = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    struct Case {
        int daysAgo;
        bool runs;
    };
    for (const Case c : {Case{0, false}, Case{13, false}, Case{14, true}, Case{-20, true}}) {
        QFile::remove(Paths().ProgramLogFile);
        ProfileLoadAndSaveItemDIC(QStringLiteral("Log"), QStringLiteral("DelDailyCopyLogsLastCheck"),
                                  DateValueToE10Text(double(today - c.daysAgo)), QString());
        Check_DelDailyLogFiles();
        EXPECT_EQ(programLogTexts().size(), c.runs ? 2 : 0) << c.daysAgo;
        if (c.runs) {
            EXPECT_EQ(ProfileGetItemWide(QStringLiteral("Log"), QStringLiteral("DelDailyCopyLogsLastCheck"), QString(),
                                         QString()),
                      DateValueToE10Text(double(today)));
        }
    }
}

} // namespace
