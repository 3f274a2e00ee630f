/*
 * Checks the tool's stored settings and its log file: options, service port, autostart entry, the
 * splitting of log lines and the daily removal of old ones. The functions under test work on the
 * files named by Paths(), which the fixture deletes before each test. The tests then write a file
 * themselves or through a save function and read the result back, so the order of steps inside a
 * test matters.
 */
#include "scheduler/servicetool/ServiceToolLog.h"
#include "scheduler/servicetool/ServiceToolOptions.h"

#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "platform/MachineDataFolder.h"
#include "scheduler/ServiceLink.h"
#include "settings/Ini.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testing_support::FromUtf16Le;
using testing_support::ReadAll;
using testing_support::Utf16Le;
using testing_support::WriteAll;

class ServiceToolSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The paths are the same for all tests, so a file left by one would give the next its
        // values in place of the defaults. Removing a file that isn't there does no harm.
        for (const QString& f : {Paths().ServiceToolSettingsFile, Paths().SettingsFile, Paths().GlobalDataFile,
                                 Paths().ServiceToolLogFile})
            QFile::remove(f);
    }
};

TEST_F(ServiceToolSettingsTest, OptionsComeFromTheMainFileUntilTheToolHasItsOwnAndBadValuesGiveDefaults)
{
    const ServiceToolOptionValues none = LoadServiceToolOptionValues();
    EXPECT_EQ(none.LogMaxLineCount, 1000);
    EXPECT_TRUE(none.ShowAtSystray);
    EXPECT_FALSE(none.RemoveOldLogEntries);

    WriteAll(Paths().SettingsFile, Utf16Le(QStringLiteral("[OptionsServiceTool]\r\nShowAtSystray=0\r\nLogMaxLineCount=20\r\n"
                                                          "RemoveOldLogEntriesDays=5000\r\nSaveFormPos=yes\r\n"
                                                          "StartAtLogin=1\r\nLogLimitLineCount=\r\n")));
    const ServiceToolOptionValues main = LoadServiceToolOptionValues();
    EXPECT_FALSE(main.ShowAtSystray);
    EXPECT_EQ(main.LogMaxLineCount, 50);            // kept within 50 to 9999
    EXPECT_EQ(main.RemoveOldLogEntriesDays, 999);   // and 1 to 999
    EXPECT_TRUE(main.SaveFormPos);                  // "yes" is no number: the default
    EXPECT_TRUE(main.StartAtLogin);                 // the keys after a bad one still load
    EXPECT_TRUE(main.LogLimitLineCount);            // an empty value: the default

    // The first save writes ServiceTool.data, which is read from then on,
    // and keeps its other sections.
    WriteAll(Paths().ServiceToolSettingsFile, Utf16Le(QStringLiteral("[WindowPos]\r\nfrmServiceTool_Init=1-2\r\n")));
    // Starts from the values loaded out of the main file, so the save has to carry over those as
    // well, not just the two changed here.
    ServiceToolOptionValues changed = main;
    changed.LogMaxLineCount = 777;
    changed.RemoveOldLogEntries = true;
    EXPECT_EQ(SaveServiceToolOptionValues(changed), QString());
    const ServiceToolOptionValues own = LoadServiceToolOptionValues();
    EXPECT_EQ(own.LogMaxLineCount, 777);
    EXPECT_TRUE(own.RemoveOldLogEntries);
    // Was set only in the main file; the save wrote the full set into the tool's own file.
    EXPECT_FALSE(own.ShowAtSystray);
    EXPECT_EQ(ProfileGetItemWide("WindowPos", "frmServiceTool_Init", "", Paths().ServiceToolSettingsFile), "1-2");
    // The main file's "yes" was loaded as the default, so what is saved is a proper "1".
    EXPECT_EQ(ProfileGetItemWide("OptionsServiceTool", "SaveFormPos", "", Paths().ServiceToolSettingsFile), "1");
}

TEST_F(ServiceToolSettingsTest, ThePortIsSavedTrimmedOrAsTheDefault)
{
    for (const auto& [text, saved] : QList<std::pair<QString, QString>>{
             {" 4711 ", "4711"}, {"0", "62324"}, {"   ", "62324"}, {"abc", "62324"}, {"70000", "62324"}}) {
        // The return value is the text really stored. A port too large is not cut to 65535 here:
        // "70000" becomes the default 62324.
        EXPECT_EQ(SaveServicePort(text), saved);
        EXPECT_EQ(ServicePortSetting(), saved);
    }
}

TEST_F(ServiceToolSettingsTest, TheAutostartEntryStartsTheToolAtLogon)
{
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Sends the entry to a temporary folder, so the test neither finds nor changes the autostart
    // of the user who runs it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString entry = config.filePath(QStringLiteral("autostart/Dorader 4 Service Tool Winstart.desktop"));
    // The data folder is written into the command itself, so the tool started at logon works on
    // the same data as the one that made the entry.
    EXPECT_EQ(ServiceToolAutostartCommand(QStringLiteral("/usr/bin/dorader")),
              QStringLiteral("env \"DORADER_DATA=") + MachineDataFolderFromEnvironment() +
                  QStringLiteral("\" \"/usr/bin/dorader\" -ST -ws"));
    Setup_ServcieTool_Autostart(true);
    // The line break in the pattern shows that the two switches end the command line.
    EXPECT_TRUE(ReadAll(entry).contains(" -ST -ws\n"));
    Setup_ServcieTool_Autostart(false);
    EXPECT_FALSE(QFile::exists(entry));
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(ServiceToolSettingsTest, ServiceLinesSplitAtTheFirstSeparatorOfEitherForm)
{
    const QString nb = QStringLiteral("\u00A0-\u00A0");
    struct Case {
        QString line, time, message;
        bool split;
    };
    // Whichever form comes first splits the line, and a later one stays in the message. A line
    // that begins with the separator counts as split, with an empty time; without a separator both
    // outputs stay empty.
    const QList<Case> cases{
        {"t1 - a - b", "t1", "a - b", true},
        {"t1" + nb + "a - b", "t1", "a - b", true},
        {"t1 - a" + nb + "b", "t1", "a" + nb + "b", true},
        {"no separator", "", "", false},
        {" - x", "", "x", true},
    };
    for (const Case& c : cases) {
        QString time, message;
        EXPECT_EQ(SplitServiceLogLine(c.line, &time, &message), c.split) << c.line.toStdString();
        EXPECT_EQ(time, c.time);
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(ServiceToolSettingsTest, OldEntriesGoOncePerDayAndLinesUseThePlainSeparator)
{
    EXPECT_EQ(WriteServiceToolLine(QStringLiteral("01/12/2026 10:00:00"), QStringLiteral("old")), QString());
    EXPECT_EQ(WriteServiceToolLine(QStringLiteral("26/12/2026 10:00:00"), QStringLiteral("new")), QString());
    EXPECT_EQ(FromUtf16Le(ReadAll(Paths().ServiceToolLogFile)),
              QStringLiteral("01/12/2026 10:00:00 - old\r\n26/12/2026 10:00:00 - new\r\n"));

    // The day is passed in, so the result doesn't hang on the clock. Ten days back from 27/12 is
    // 17/12: the entry of 01/12 goes and that of 26/12 stays.
    const QDate today(2026, 12, 27);
    QStringList logged;
    const auto log = [&](const QString& m) { logged << m; };
    // With the option off nothing is reported, whatever the age of the entries.
    ServiceToolLogUpkeep(false, 10, log, today);
    EXPECT_TRUE(logged.isEmpty());

    // A stored day that is no number counts as none.
    ProfileLoadAndSaveItemDIC("ServiceTool", "RemoveOldLogEntriesLastCheckDate", "garbage", Paths().ServiceToolSettingsFile);
    ServiceToolLogUpkeep(true, 10, log, today);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("Entferne Protokolleinträge, die älter als 10 Tage sind")));
    const QString trimmed = FromUtf16Le(ReadAll(Paths().ServiceToolLogFile));
    EXPECT_FALSE(trimmed.contains(QLatin1String("old")));
    EXPECT_TRUE(trimmed.contains(QLatin1String("26/12/2026 10:00:00 - new")));
    // The day is stored as a count from 30/12/1899, here 46383, which is how the next call knows
    // that today is done.
    EXPECT_EQ(ProfileGetItemWide("ServiceTool", "RemoveOldLogEntriesLastCheckDate", "", Paths().ServiceToolSettingsFile),
              QString::number(QDate(1899, 12, 30).daysTo(today)));

    ServiceToolLogUpkeep(true, 10, log, today); // the same day: nothing more
    EXPECT_EQ(logged.size(), 1);
    // A new day runs the check again and reports it, even though the one remaining entry is still
    // young enough.
    ServiceToolLogUpkeep(true, 10, log, today.addDays(1));
    EXPECT_EQ(logged.size(), 2);
}

} // namespace
