// The option loader on real settings files: the table's defaults, every row
// reaching its own value, the load rules, bad values falling back to their
// key's default without ending the load, the date formats, and the
// scheduler service's only-if-changed reloads.
#include "GlobalStateScope.h"
#include "SettingsEntries.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "settings/SchedulerState.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptionKeys.h"
#include "settings/ProgramOptions.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"
#include "settings/CryptUnicode.h"
#include "ui/UnicodeText.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gmock/gmock.h>

using namespace testing_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The tests remove a log and then expect "" from it, so a missing file has to read as empty text
// here.
QString fileText(const QString& path) { return FromUtf16Le(ReadAll(path)); }
std::string errorLog() { return fileText(Paths().ErrorLogFile).toStdString(); }
std::string serviceLog() { return fileText(Paths().ServiceLogFile).toStdString(); }

// Each test starts without settings files or logs and with default options in main window mode. A
// test writes its entries, calls the loader and then looks at the global options and at what was
// logged.
class ProgramOptionsTest : public ::testing::Test {
protected:
    testing_support::CoreStateScope state_;

    void SetUp() override
    {
        for (const QString& f : {Paths().SettingsFile, Paths().SchedulerSettingsFile, Paths().ServiceToolSettingsFile,
                                 Paths().ErrorLogFile, Paths().ServiceLogFile})
            QFile::remove(f);
        resetState();
        Mode() = RunMode{};
        Mode().Start = StartMode::MainWindow;
    }
    void TearDown() override
    {
        // A load changes the date and time formats of the whole process, and resetState does not
        // cover them, so they are set up anew here.
        InitTimeFormat();
    }
    // Also called between the cases of a table. The loader works on global objects, so without
    // this a value or file stamp from one case could pass for the result of the next.
    static void resetState()
    {
        Options() = ProgramOptions{};
        DefaultExclusionPeriod() = ExclusionPeriod{};
        CurrentExclusionPeriod() = ExclusionPeriod{};
        CurrentLogOptions() = LogOptions{};
    }
    // The service needs all three values; the start mode alone selects the scheduler without its
    // service behaviour.
    static void setServiceMode()
    {
        Mode().Start = StartMode::Scheduler;
        Mode().IsScheduler = true;
        Mode().IsSchedulerService = true;
    }
    static void writeMain(const Entries& e) { writeSettings(Paths().SettingsFile, e); }
    static void writeScheduler(const Entries& e) { writeSettings(Paths().SchedulerSettingsFile, e); }
};

// With no file to read, every value seen here comes from the option table or from a rule applied
// after loading. Missing files are no error: the load returns true and logs nothing.
TEST_F(ProgramOptionsTest, MissingFilesGiveTheTableDefaults)
{
    EXPECT_TRUE(OptionenLaden(false));
    const ProgramOptions& o = Options();
    EXPECT_EQ(o.SMTPserverPort, 25);
    for (quint8 size : {o.LangIconSize, o.LogsIconSize, o.RozodUzarIconSize, o.MainIconSize, o.LogWindowIconSize,
                        o.ProfilIconSize, o.ProfilManagerIconSize, o.ReportIconSize, o.FolderIconSize})
        EXPECT_EQ(size, 32);
    for (const QString& font : {o.LogFont, o.ProfilFont, o.ReportFont})
        EXPECT_EQ(font, "Segoe UI");
    for (double size : {o.LogFontSize, o.ProfilFontsize, o.ReportFontsize})
        EXPECT_EQ(size, 10);
    // The colour arrays are used from 1 to 26, matching the number in front of the keys, as in
    // "3Backcolor".
    for (int n = 1; n <= 26; ++n) {
        EXPECT_EQ(o.ReportBackcolor[n], 0xFFFFFF) << n;
        EXPECT_EQ(o.ReportFrontcolor[n], 0) << n;
    }
    EXPECT_TRUE(o.SaveFormPos);
    EXPECT_FALSE(o.AnimateSystrayIcon);
    EXPECT_EQ(o.ToolbarFontSize, 10);
    EXPECT_EQ(o.ToolbarTheme, 16);
    EXPECT_EQ(o.FolderIcon, "k21");
    EXPECT_EQ(o.MailSenderName, "Dorader Info");
    EXPECT_EQ(o.MailSubject, "Dorader Scheduler (%1)");
    EXPECT_EQ(o.FileCompareAppParam, "%1 %2");
    EXPECT_EQ(o.FileCompareWordExtensions, "doc,docx,rtf");
    EXPECT_EQ(o.NodesShiftStep, 290);
    EXPECT_EQ(o.CancelOperationReachErrorCountNumber, 10);
    EXPECT_TRUE(o.NoGetFolderSizeWhenProfileCancel);
    EXPECT_TRUE(o.UseZipSourceFile);
    EXPECT_FALSE(o.TempFolder.isEmpty());
    // 1.0 marks a file that was looked at but had no save stamp.
    EXPECT_EQ(o.MainFileStamp, 1.0);
    // The scheduler group belongs to the scheduler modes only.
    EXPECT_EQ(o.Scheduler.TimerIntervallMS, 0);
    // 0.0 means the scheduler group was not loaded at all, in contrast to the 1.0 of a file
    // without a stamp.
    EXPECT_EQ(o.SchedulerFileStamp, 0.0);
    // The logs follow the loaded options.
    EXPECT_TRUE(CurrentLogOptions().OpenLogInternal);
    // The log code reads its own options object, so the loaded values have to be carried over into
    // it.
    EXPECT_EQ(CurrentLogOptions().ArchiveMB, 50);
    EXPECT_EQ(CurrentLogOptions().DelDailyCopyLogsMaxDays, 14);
    EXPECT_EQ(TimeFormats().DateDisplayFormat, "Short Date");
    EXPECT_EQ(TimeFormats().TimeDisplayFormat, "Long Time");
    EXPECT_EQ(errorLog(), "");
}

TEST_F(ProgramOptionsTest, SchedulerModeDefaults)
{
    // The start mode is enough to load the scheduler group; the two scheduler flags stay off here.
    Mode().Start = StartMode::Scheduler;
    OptionenLaden(false);
    const SchedulerGroupOptions& s = Options().Scheduler;
    EXPECT_EQ(s.TimerIntervallMS, 950);
    EXPECT_TRUE(s.SaveFormPos);
    EXPECT_TRUE(s.AnimateSystrayIcon);
    EXPECT_EQ(s.LogMaxLineCount, 500);
    EXPECT_EQ(s.RemoveOldLogEntriesDays, 30);
    EXPECT_EQ(Options().ServiceTool.RemoveOldLogEntriesDays, 30);
    EXPECT_EQ(DefaultExclusionPeriod().WeekDays, "1111111");
    // The value is a whole day number without a fraction, which as a time of day is midnight.
    EXPECT_EQ(DefaultExclusionPeriod().TimeStart, 37602.0);
    // The same missing stamp as in main window mode, but here the scheduler file was consulted, so
    // it is 1.0 instead of 0.0.
    EXPECT_EQ(Options().SchedulerFileStamp, 1.0);
}

// Each row on its own reaches its own value: a row aimed at another row's
// value, or read from the wrong file, fails here.
TEST_F(ProgramOptionsTest, EveryRowReachesItsOwnValue)
{
    // These flags do not stay on without an address. The loop therefore stores an address under
    // the paired key, or a correctly loaded 1 would be turned off again.
    static const QHash<QString, QString> addressListOf = {
        {"SendMail", "MailAddresses"},
        {"BugreportPerEmail", "BugreportEmails"},
        {"TaskNotStartedSendEmail", "TaskNotStartedEmails"},
        {"SendLogIfError", "SendLogIfErrorEmails"},
    };
    Mode().Start = StartMode::Scheduler;
    for (const ProgramOptionKey& row : ProgramOptionKeys()) {
        SCOPED_TRACE((row.Section + "|" + row.Key).toStdString());
        // Everything goes back to its default, so a value left by the previous row cannot satisfy
        // this one.
        resetState();
        QString stored;
        QString expected;
        // The target's alternative tells which type the row loads, and each type gets a text that
        // its parser and load rules let through unchanged.
        const OptionTarget target = row.Target(Options());
        switch (target.index()) {
        case 0: // flag
            // The opposite of the default, so a flag that is not read at all fails.
            stored = row.Default == "1" ? "0" : "1";
            expected = stored;
            break;
        case 1: // byte
            // Fits a byte and stays below the limit of 24 that applies to the toolbar font size.
            stored = expected = "7";
            break;
        case 2:
            // A negative number shows that the 16-bit value is read as signed.
            stored = expected = "-1234";
            break;
        case 3:
            // Too large for 16 bits, so a row with too narrow a target would fail.
            stored = expected = "123456";
            break;
        case 4: // real
            if (row.Rules & TimeOfDayE10) {
                // Times are stored as the day value times ten to the tenth: 37000.5 is written as
                // 370005000000000.
                stored = DateValueToE10Text(37000.5);
                expected = "37000.5";
            } else {
                stored = expected = "7.5";
            }
            break;
        default:
            if (row.Rules & Unscrambled) {
                // The file holds the scrambled text and the option must hold the plain one, so a
                // row without the unscrambling rule fails.
                stored = CryptUnicode("Geheim 1", true);
                expected = "Geheim 1";
            } else {
                // The key in the text makes it unique to the row. The small k in front lets it
                // pass the folder icon rule, which replaces names that begin otherwise.
                stored = expected = "k_" + row.Key;
            }
        }
        Entries entries{{row.Section, row.Key, stored}};
        if (addressListOf.contains(row.Key))
            entries.push_back({row.Section, addressListOf.value(row.Key), "a@example.org"});
        // The user's own formats are read only while DateTimeFormat is 1, so the switch has to be
        // stored along with them.
        if (row.Rules & OnlyUserFormats)
            entries.push_back({"TimeFormat", "DateTimeFormat", "1"});
        // Both files are removed, so the value can come only from the one the row names.
        QFile::remove(Paths().SettingsFile);
        QFile::remove(Paths().SchedulerSettingsFile);
        if (row.File == OptionFile::Scheduler)
            writeScheduler(entries);
        else
            writeMain(entries);
        OptionenLaden(false);
        // The target is asked for again after the load and read back as text, which allows one
        // comparison for all types.
        EXPECT_EQ(valueText(row.Target(Options())), expected);
    }
    EXPECT_EQ(errorLog(), "");
}

// One row of the rule table: the entries to store, a check on the loaded options, and whether the
// value must be logged. The checks are generic lambdas, which lets them stay short.
struct RuleCase {
    const char* name;
    Entries main;
    std::function<void(const ProgramOptions&)> check;
    const char* loggedKey; // the key a bad value is logged for, or null
};

TEST_F(ProgramOptionsTest, LoadRulesAndBadValues)
{
    // Two kinds of refusal are told apart. A value that fits its type but breaks a rule is
    // replaced silently: toolbar font 30 becomes 10. One that does not fit its type is also
    // logged: 300 is no byte, so it becomes 10 with an entry in the error log.
    const std::vector<RuleCase> cases = {
        {"font size above 24", {{"Font", "ProfilFontsize", "30"}}, [](auto& o) { EXPECT_EQ(o.ProfilFontsize, 10); }, nullptr},
        {"font size 24 stays", {{"Font", "ProfilFontsize", "24"}}, [](auto& o) { EXPECT_EQ(o.ProfilFontsize, 24); }, nullptr},
        {"font size without number", {{"Font", "ReportFontsize", "abc"}}, [](auto& o) { EXPECT_EQ(o.ReportFontsize, 0); }, nullptr},
        {"font size with unit", {{"Font", "LogFontSize", " 12.5pt"}}, [](auto& o) { EXPECT_EQ(o.LogFontSize, 12.5); }, nullptr},
        {"toolbar font rounds half to even", {{"Options", "ToolbarFontSize", "12.5"}}, [](auto& o) { EXPECT_EQ(o.ToolbarFontSize, 12); }, nullptr},
        {"toolbar font above 24", {{"Options", "ToolbarFontSize", "30"}}, [](auto& o) { EXPECT_EQ(o.ToolbarFontSize, 10); }, nullptr},
        {"toolbar font beyond a byte", {{"Options", "ToolbarFontSize", "300"}}, [](auto& o) { EXPECT_EQ(o.ToolbarFontSize, 10); }, "ToolbarFontSize"},
        {"folder icon upper-case K", {{"ProfileList", "FolderIcon", "K5"}}, [](auto& o) { EXPECT_EQ(o.FolderIcon, "k21"); }, nullptr},
        {"folder icon other letter", {{"ProfileList", "FolderIcon", "x5"}}, [](auto& o) { EXPECT_EQ(o.FolderIcon, "k21"); }, nullptr},
        {"folder icon kept", {{"ProfileList", "FolderIcon", "k7"}}, [](auto& o) { EXPECT_EQ(o.FolderIcon, "k7"); }, nullptr},
        {"word extensions lose blanks", {{"Options", "FileCompareWordExtensions", " doc, pdf ,txt "}}, [](auto& o) { EXPECT_EQ(o.FileCompareWordExtensions, "doc,pdf,txt"); }, nullptr},
        {"flag -1", {{"Options", "ShowAtSystray", "-1"}}, [](auto& o) { EXPECT_FALSE(o.ShowAtSystray); }, "ShowAtSystray"},
        {"flag 256", {{"Options", "SaveFormPos", "256"}}, [](auto& o) { EXPECT_TRUE(o.SaveFormPos); }, "SaveFormPos"},
        {"flag that is no number", {{"Options", "SaveFormPos", "yes"}}, [](auto& o) { EXPECT_TRUE(o.SaveFormPos); }, "SaveFormPos"},
        {"flag 2 is a byte but not on", {{"Options", "HideMenu", "2"}}, [](auto& o) { EXPECT_FALSE(o.HideMenu); }, nullptr},
        {"int16 out of range", {{"Report", "NodesShiftStep", "40000"}}, [](auto& o) { EXPECT_EQ(o.NodesShiftStep, 290); }, "NodesShiftStep"},
        {"int16 negative", {{"Report", "NodesShiftStep", "-5"}}, [](auto& o) { EXPECT_EQ(o.NodesShiftStep, -5); }, nullptr},
        {"int32 empty", {{"Email", "SMTPserverPort", ""}}, [](auto& o) { EXPECT_EQ(o.SMTPserverPort, 25); }, "SMTPserverPort"},
        {"int32 with decimals", {{"Email", "SMTPserverPort", "58.7"}}, [](auto& o) { EXPECT_EQ(o.SMTPserverPort, 25); }, "SMTPserverPort"},
        {"stamp that is no number", {{"Options", "OptionLastSave", "x"}}, [](auto& o) { EXPECT_EQ(o.MainFileStamp, 1.0); }, "OptionLastSave"},
        {"real that is no number", {{"TimeFormat", "DateTimeFormat", "x"}}, [](auto& o) { EXPECT_EQ(o.DateTimeFormat, 0); }, "DateTimeFormat"},
        {"report colour set", {{"Report", "3Backcolor", "255"}, {"Report", "3Frontcolor", "-1"}},
         [](auto& o) {
             // The 3 in front of the key selects the array element. The colour -1 is replaced by
             // the default 0 without a log entry.
             EXPECT_EQ(o.ReportBackcolor[3], 255);
             EXPECT_EQ(o.ReportFrontcolor[3], 0);
         },
         nullptr},
        {"report colours in dark mode", {{"Options", "ThemeDarkMode", "1"}},
         [](auto& o) {
             // Nothing is stored for colour 26, so this shows that the defaults themselves change
             // with the dark theme, up to the last element.
             EXPECT_EQ(o.ReportBackcolor[26], 0x242424);
             EXPECT_EQ(o.ReportFrontcolor[26], 0xFFFFFF);
         },
         nullptr},
        {"password unscrambled", {{"Email", "POP3PW", CryptUnicode("p=|w", true)}}, [](auto& o) { EXPECT_EQ(o.POP3PW, "p=|w"); }, nullptr},
        {"service tool keys from the main file", {{"OptionsServiceTool", "RemoveOldLogEntriesDays", "9"}},
         [](auto& o) { EXPECT_EQ(o.ServiceTool.RemoveOldLogEntriesDays, 9); }, nullptr},
    };
    Mode().Start = StartMode::Scheduler;
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetState();
        // The log is emptied for each row, so an entry found below was caused by this row's value.
        QFile::remove(Paths().ErrorLogFile);
        writeMain(c.main);
        // The result is true for bad values as well; they cost one option, not the load.
        EXPECT_TRUE(OptionenLaden(false));
        c.check(Options());
        // A row without a key demands an empty log, so an unexpected complaint fails as much as a
        // missing one.
        if (c.loggedKey)
            EXPECT_THAT(errorLog(), HasSubstr(QString("\"%1\"").arg(c.loggedKey).toStdString()));
        else
            EXPECT_EQ(errorLog(), "");
    }
}

TEST_F(ProgramOptionsTest, BadValuesAreLoggedAndTheLoadGoesOn)
{
    // Two of the five values are bad, and the good ones stand behind them in this list, so a load
    // that stopped at the first bad value would leave those at their defaults.
    writeMain({{"Options", "SaveFormPos", "256"},
               {"Email", "SMTPserverPort", "abc"},
               {"Email", "SMTPserver", "mail.example.org"},
               {"Log", "ArchiveMB", "7"},
               {"FolderTemplates", "Lock", "1"}});
    EXPECT_TRUE(OptionenLaden(false));
    const ProgramOptions& o = Options();
    EXPECT_TRUE(o.SaveFormPos);
    EXPECT_EQ(o.SMTPserverPort, 25);
    EXPECT_EQ(o.SMTPserver, "mail.example.org");
    EXPECT_EQ(o.ArchiveMB, 7);
    EXPECT_TRUE(o.FolderTemplatesLock);
    EXPECT_EQ(CurrentLogOptions().ArchiveMB, 7);

    const std::string log = errorLog();
    // One entry per bad value and none for the good ones.
    EXPECT_EQ(QString::fromStdString(log).count("OptionenLaden:"), 2);
    EXPECT_THAT(log, HasSubstr("[Options] \"SaveFormPos\" = \"256\""));
    EXPECT_THAT(log, HasSubstr("[Email] \"SMTPserverPort\" = \"abc\""));
    // The entry must name the settings file as well as section, key and value, since the keys are
    // spread over several files.
    EXPECT_THAT(log, HasSubstr(Paths().SettingsFile.toStdString()));
}

TEST_F(ProgramOptionsTest, UnreadableSettingsFileGivesDefaultsAndStaysAsItIs)
{
    // The single byte at the end makes the length odd, which UTF-16 text cannot have. Everything
    // before it is well formed, so a port of 99 would mean the damaged file had been used after
    // all.
    const QByteArray odd = Utf16Le("[Email]\r\nSMTPserverPort=99\r\n") + QByteArray("x");
    WriteAll(Paths().SettingsFile, odd);
    EXPECT_TRUE(OptionenLaden(false));
    EXPECT_EQ(Options().SMTPserverPort, 25);
    EXPECT_EQ(Options().MainFileStamp, 1.0);
    // Loading must not repair or rewrite the file; its bytes are compared in full.
    EXPECT_EQ(ReadAll(Paths().SettingsFile), odd);
}

TEST_F(ProgramOptionsTest, AddressListsComeFromSchedulerDataAndGateTheirFlags)
{
    struct Case {
        const char* addresses;
        bool sendMail;
        const char* list;
    };
    // Blanks around an address are cut off. A list of blanks is therefore empty and turns SendMail
    // off although 1 is stored.
    const Case cases[] = {{"   ", false, ""}, {" a@example.org ", true, "a@example.org"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addresses);
        resetState();
        // The fixture's main window mode is kept, so these keys come from the scheduler's file
        // outside the scheduler modes too.
        writeScheduler({{"Email", "SendMail", "1"}, {"Email", "MailAddresses", c.addresses}});
        // The main file's keys of the same name are not read.
        writeMain({{"Email", "SendMail", "0"}, {"Email", "MailAddresses", "main@example.org"}});
        OptionenLaden(false);
        EXPECT_EQ(Options().SendMail, c.sendMail);
        EXPECT_EQ(Options().MailAddresses, c.list);
    }
}

TEST_F(ProgramOptionsTest, StartWindowTimesAndTheWindowInForce)
{
    struct Case {
        const char* stored;
        double expected;
    };
    // The fraction is the time of day in minutes over 1440: 10:15 is 615 / 1440, about 0.4271.
    const double quarterPastTen = 45000 + (10 * 60 + 15) / 1440.0;
    const Case cases[] = {
        {"", 37602.0},
        {"-5", 37602.0},
        {"1.5", 37602.0},
        {"376020000000000", 37602.0},
        {"", 37602.0},
    };
    Mode().Start = StartMode::Scheduler;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        resetState();
        // Starts at 1, so the 0 expected below must have been set by the load.
        RunningTaskConflictQuestion() = 1;
        writeScheduler({{"ExclusionPeriod", "TimeStart", c.stored},
                        {"ExclusionPeriod", "TimeEnd", DateValueToE10Text(quarterPastTen)},
                        {"ExclusionPeriod", "Activated", "1"},
                        {"ExclusionPeriod", "WeekDays", "1111100"}});
        OptionenLaden(false);
        EXPECT_DOUBLE_EQ(DefaultExclusionPeriod().TimeStart, c.expected);
        // Compared as points in time, not as raw numbers: 615 / 1440 has no finite decimal form,
        // so the stored text with ten decimals loses a little.
        EXPECT_EQ(FromDateValue(DefaultExclusionPeriod().TimeEnd), FromDateValue(quarterPastTen));
        EXPECT_EQ(CurrentExclusionPeriod().Activated, 1);
        EXPECT_EQ(CurrentExclusionPeriod().WeekDays, "1111100");
        // The period in force is taken over from the loaded default one, so here the numbers match
        // exactly.
        EXPECT_EQ(CurrentExclusionPeriod().TimeEnd, DefaultExclusionPeriod().TimeEnd);
        EXPECT_EQ(RunningTaskConflictQuestion(), 0);
    }
}

TEST_F(ProgramOptionsTest, ServiceToolKeysPreferServiceToolData)
{
    Mode().Start = StartMode::Scheduler;
    // The same key is stored in two files with different values. The service tool's own file wins
    // with 6; the rule table above shows that the main file is used when that one is missing.
    writeMain({{"OptionsServiceTool", "RemoveOldLogEntriesDays", "5"}});
    writeSettings(Paths().ServiceToolSettingsFile, {{"OptionsServiceTool", "RemoveOldLogEntriesDays", "6"}});
    OptionenLaden(false);
    EXPECT_EQ(Options().ServiceTool.RemoveOldLogEntriesDays, 6);
}

TEST_F(ProgramOptionsTest, DateAndTimeFormats)
{
    struct Case {
        Entries entries;
        QString date, time, dateTime;
        bool pmSample;
    };
    // Sets the formats that apply before any option is read. They are copied below as the expected
    // result wherever a row must leave a format unchanged.
    InitTimeFormat();
    const DateTimeFormats locale = TimeFormats();
    // The first two rows turn the user formats on: they win over SystemDateType, and missing ones
    // are filled with fixed defaults. The last two use the system types, where 0 and 1 pick named
    // formats and an unknown date type such as 5 leaves the locale's format in place.
    const std::vector<Case> cases = {
        {{{"TimeFormat", "DateTimeFormat", "1"},
          {"TimeFormat", "UserDateTimeFormat", "yyyy-mm-dd hh:nn AMPM"},
          {"TimeFormat", "UserDateFormat", "yyyy-mm-dd"},
          {"TimeFormat", "UserTimeFormat", "hh:nn"},
          {"TimeFormat", "SystemDateType", "0"}},
         "yyyy-mm-dd", "hh:nn", "yyyy-mm-dd hh:nn AMPM", true},
        {{{"TimeFormat", "DateTimeFormat", "1"}}, "dd/mm/yyyy", "hh:nn:ss", "dd/mm/yyyy hh:nn:ss", false},
        {{{"TimeFormat", "SystemDateType", "0"}, {"TimeFormat", "SystemTimeType", "1"}},
         "Long Date", "Medium Time", locale.DateTimeDisplayFormat, false},
        {{{"TimeFormat", "SystemDateType", "5"}, {"TimeFormat", "SystemTimeType", "2"}},
         locale.DateDisplayFormat, "Short Time", locale.DateTimeDisplayFormat, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toStdString());
        resetState();
        writeMain(c.entries);
        // resetState does not touch the formats, and the second row changes all three. The third
        // row still expects the locale's combined format, so each load has to start from the
        // locale again.
        OptionenLaden(false);
        EXPECT_EQ(TimeFormats().DateDisplayFormat, c.date);
        EXPECT_EQ(TimeFormats().TimeDisplayFormat, c.time);
        EXPECT_EQ(TimeFormats().DateTimeDisplayFormat, c.dateTime);
        // The sample used for measuring widths must end in PM exactly when the combined format
        // shows AM or PM.
        EXPECT_EQ(DateTimeWidthSample().endsWith(" PM"), c.pmSample);
    }
}

// In the service both files are watched separately by their OptionLastSave stamp. The steps build
// on each other: each one relies on the values and stamps the loads before it left behind, so
// their order matters.
TEST_F(ProgramOptionsTest, SchedulerServiceReloadsOnlyWhatChanged)
{
    setServiceMode();
    writeScheduler({{"Options", "OptionLastSave", "450000000000000"}, {"Options", "TimerIntervallMS", "1000"}});
    writeMain({{"Options", "OptionLastSave", "450000000000000"},
               {"Email", "SMTPserverPort", "26"},
               {"Options", "HideMenu", "1"}});

    // The first load reads both files and says so.
    EXPECT_TRUE(OptionenLaden(false));
    EXPECT_THAT(serviceLog(), HasSubstr("Scheduler-Optionen werden geladen."));
    EXPECT_THAT(serviceLog(), HasSubstr("Dorader-Optionen werden geladen."));
    EXPECT_EQ(Options().Scheduler.TimerIntervallMS, 1000);
    EXPECT_EQ(Options().SMTPserverPort, 26);
    EXPECT_FALSE(Options().HideMenu) << "keys of interactive windows are not read in the service";
    // The stored stamp is the day value times ten to the tenth: 450000000000000 gives 45000.0.
    EXPECT_EQ(Options().MainFileStamp, 45000.0);

    // Changed values without a new stamp are not looked at.
    QFile::remove(Paths().ServiceLogFile);
    // The interval and the port change in the files, but both stamps stay at 45000, so the next
    // load must leave everything alone.
    writeScheduler({{"Options", "OptionLastSave", "450000000000000"}, {"Options", "TimerIntervallMS", "2000"}});
    writeMain({{"Options", "OptionLastSave", "450000000000000"}, {"Email", "SMTPserverPort", "27"}});
    // False tells the caller that nothing was loaded.
    EXPECT_FALSE(OptionenLaden(true));
    EXPECT_EQ(Options().Scheduler.TimerIntervallMS, 1000);
    EXPECT_EQ(serviceLog(), "");

    // A new stamp on Scheduler.data reloads the scheduler group only.
    writeScheduler({{"Options", "OptionLastSave", "450010000000000"}, {"Options", "TimerIntervallMS", "2000"}});
    EXPECT_TRUE(OptionenLaden(true));
    EXPECT_EQ(Options().Scheduler.TimerIntervallMS, 2000);
    // The main file already holds 27 from the step before, but its stamp is still the old one, so
    // the loaded 26 has to remain.
    EXPECT_EQ(Options().SMTPserverPort, 26);
    EXPECT_THAT(serviceLog(), HasSubstr("Die geänderten Scheduler-Optionen werden geladen."));
    EXPECT_THAT(serviceLog(), Not(HasSubstr("Dorader-Optionen")));

    // A new stamp on the main file reloads its options.
    QFile::remove(Paths().ServiceLogFile);
    // The stamp now stands for 45002, so the port that has been waiting in the file is finally
    // picked up.
    writeMain({{"Options", "OptionLastSave", "450020000000000"}, {"Email", "SMTPserverPort", "27"}});
    EXPECT_TRUE(OptionenLaden(true));
    EXPECT_EQ(Options().SMTPserverPort, 27);
    EXPECT_THAT(serviceLog(), HasSubstr("Die geänderten Dorader-Optionen werden geladen."));
    // The service log was removed before this step, so a message about the scheduler options could
    // come only from this load.
    EXPECT_THAT(serviceLog(), Not(HasSubstr("Scheduler-Optionen")));
}

// The stamp comparison belongs to the service. In main window mode the same argument has no
// effect, and the load runs even though the file holds no stamp.
TEST_F(ProgramOptionsTest, OnlyIfChangedOutsideTheServiceAlwaysLoads)
{
    writeMain({{"Email", "SMTPserverPort", "26"}});
    EXPECT_TRUE(OptionenLaden(true));
    EXPECT_EQ(Options().SMTPserverPort, 26);
    // The messages about loading are written by the service alone.
    EXPECT_EQ(serviceLog(), "");
}

} // namespace
