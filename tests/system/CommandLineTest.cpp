// The command-line parser against a table of lines, the rebuilding of the
// line from the arguments the shell split, and the profile list of a
// command-line run on a real profile tree.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "system/CommandLine.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "settings/StringCollection.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString PF = QStringLiteral("/pf/");
const QString kSyntax = QStringLiteral("Syntaxfehler – bitte überprüfen Sie die Parameter der Kommandozeile!");
const QString kQuotes = QStringLiteral("Profil-Namen müssen in Anführungszeichen angegeben werden!");

struct LineCase {
    const char* line;
    bool valid;
    const char* error;                 // "360", "361 " and the wrong parameter, or "" for a valid line
    std::function<void(const CommandLineParse&)> check;
};

TEST(SplitKommando, TableOfLines)
{
    using P = const CommandLineParse&;
    const std::vector<LineCase> cases = {
        // Mode switches, markers and modifiers.
        {"-S -a -ws", true, "", [](P p) {
             EXPECT_TRUE(p.IsScheduler);
             EXPECT_TRUE(p.Options.ActivateScheduling);
             EXPECT_TRUE(p.Options.StartedAtLogon);
             EXPECT_TRUE(p.IsCommandLineRun);
         }},
        {"-NTD", true, "", [](P p) {
             EXPECT_TRUE(p.IsSchedulerService);
             EXPECT_TRUE(p.Options.ActivateScheduling);
             EXPECT_FALSE(p.IsCommandLineRun); // a marker
         }},
        {"-NTD -m", false, "361 -m", nullptr},
        {"-RESTART", true, "", [](P p) { EXPECT_FALSE(p.IsCommandLineRun); }},
        {"-RESTART -S", false, "361 -S", nullptr},
        {"-S -RESTART", true, "", [](P p) { EXPECT_TRUE(p.IsScheduler); }},
        {"-S -ST", false, "361 -ST", nullptr},
        {"-ST", true, "", [](P p) { EXPECT_TRUE(p.IsServiceTool); }},
        {"-TL", true, "", nullptr},
        {"-tl", false, "361 -tl", nullptr},
        {"-S -noinch", true, "", [](P p) { EXPECT_FALSE(p.Options.NoInstanceCheck); }},
        {"-noinch", false, "361 -noinch", nullptr},
        {"-m", false, "361 -m", nullptr},
        {"-a", false, "361 -a", nullptr},
        // Runs.
        {"\"Daten\" -k", true, "", [](P p) {
             EXPECT_EQ(p.Options.ProfileArgs, QStringList{PF + "Daten.v4p"});
             EXPECT_TRUE(p.Options.RunCopy);
             EXPECT_TRUE(p.IsCommandLineRun);
             EXPECT_EQ(p.Options.CommandLineEndAction, 255);
         }},
        {"\"Sub\\Daten\" -k", true, "", [](P p) { EXPECT_EQ(p.Options.ProfileArgs, QStringList{PF + "Sub/Daten.v4p"}); }},
        {"\"\\Sub\\Daten\" -r", true, "", [](P p) {
             EXPECT_EQ(p.Options.ProfileArgs, QStringList{PF + "Sub/Daten.v4p"});
             EXPECT_TRUE(p.Options.RunPreview);
         }},
        {"\"Sub\\\" \"Sub\\*\" \"Sub/\" \"Sub/*\" -ra", true, "", [](P p) {
             EXPECT_EQ(p.Options.ProfileArgs,
                       (QStringList{PF + "Sub/", PF + "Sub/*", PF + "Sub/", PF + "Sub/*"}));
             EXPECT_TRUE(p.Options.RunPreviewAndProcess);
         }},
        {"\"/home/anna/P.V4P\" -k", true, "", [](P p) {
             EXPECT_EQ(p.Options.ProfileArgs, QStringList{"/home/anna/P.V4P"});
         }},
        {"\"a\" \"b\" -h -s -e -m -np -rh -Xf", true, "", [](P p) {
             const CommandLineOptions& o = p.Options;
             EXPECT_EQ(o.ProfileArgs.size(), 2);
             EXPECT_TRUE(o.RunInProgressWindow && o.ShowStartFrame && o.ShowEndFrame && o.StartMinimized
                         && o.NoProfileChaining && o.RemoveDevicesAfterRun && o.ForceEndAction);
         }},
        {"\"a\" -k-s-e", true, "", [](P p) { EXPECT_TRUE(p.Options.ShowStartFrame && p.Options.ShowEndFrame); }},
        {"\"a\" -k -X4", true, "", [](P p) { EXPECT_EQ(p.Options.CommandLineEndAction, 4); }},
        {"\"a\" -k -X", true, "", [](P p) { EXPECT_EQ(p.Options.CommandLineEndAction, 6); }},
        {"\"a\" -k -XE0", true, "", [](P p) {
             EXPECT_EQ(p.Options.CommandLineEndAction, 0);
             EXPECT_TRUE(p.Options.EndActionOnlyWithoutErrors);
         }},
        {"\"a\" -k -X9", false, "361 -X9", nullptr},
        {"\"a\" -k -noinch", true, "", [](P p) { EXPECT_TRUE(p.Options.NoInstanceCheck); }},
        {"-k", false, "361P -k", nullptr},
        {"-h -s", false, "361P -h", nullptr},
        {"\"a\"", false, "361 \"a\"", nullptr},
        {"\"a\" -k -r", false, "361 -r", nullptr},
        {"\"a\" -K", false, "361 -K", nullptr},
        {"\"a\" -k x", true, "", nullptr},   // one stray character at the very end is not read
        {"\"a\" -k xy", false, "361 xy", nullptr},
        {"\"a\" -k \"", true, "", nullptr},  // nor is a lone quote there
        // Quotes.
        {"\"Daten -k", false, "360", nullptr},
        {"-k \"Daten", false, "360", nullptr},
        {"\"\" -k", true, "", [](P p) { EXPECT_EQ(p.Options.ProfileArgs, QStringList{PF + ".v4p"}); }},
        // RozodUzar.
        {"-Q1 \"/a\" \"/b\"", true, "", [](P p) {
             EXPECT_EQ(p.Options.RozodUzarDigit, 1);
             EXPECT_EQ(p.Options.ProfileArgs, (QStringList{"/a", "/b"}));
             EXPECT_FALSE(p.IsCommandLineRun);
         }},
        {"-Q4 \"/a\" \"/b.v4p\"", true, "", [](P p) {
             EXPECT_EQ(p.Options.RozodUzarDigit, 4);
             EXPECT_EQ(p.Options.ProfileArgs, (QStringList{"/a", "/b.v4p"}));
         }},
        {"-Q1 \"/a\"", false, "361 -Q1", nullptr},
        {"-Q1 \"/a\" \"/b\" \"/c\"", false, "361 -Q1", nullptr},
        {"-Qx \"/a\" \"/b\"", false, "361 \"/a\"", nullptr}, // no digit: nothing counted, entries without a run
        {"-Q8 \"/a\" \"/b\"", false, "361 -Q8", nullptr},
        // Service installation.
        {"-InstallService -ServiceStart2 -ServiceLogon1 -ServiceUser=\"anna\" -ServicePW=\"ge heim\"", true, "",
         [](P p) {
             const CommandLineOptions& o = p.Options;
             EXPECT_TRUE(o.InstallService);
             EXPECT_EQ(o.ServiceStartType, 2);
             EXPECT_EQ(o.ServiceLogonMode, 1);
             EXPECT_EQ(o.ServiceUser, "anna");
             EXPECT_EQ(o.ServicePassword, "ge heim");
         }},
        {"-InstallService -ServiceStart3 -ServiceLogon0", false, "361 -ServiceStart3", nullptr}, // the digit stays unread
        {"-InstallService -ServiceStart3", true, "", nullptr}, // ... and as the last character is not read
        {"-InstallService -ServiceUser=\"anna", false, "360", nullptr},
        {"-ServiceUser=anna", false, "361 -ServiceUser=anna", nullptr},
        {"-ServiceUninstall -x", false, "361 -ServiceUninstall", nullptr},
        // The lines the README shows, and the requests answered before the
        // scan, which the scan itself does not know.
        {"\"First\" -ra -X", true, "", [](P p) {
             EXPECT_TRUE(p.Options.RunPreviewAndProcess);
             EXPECT_EQ(p.Options.CommandLineEndAction, 6);
         }},
        {"-ST -ws", true, "", [](P p) { EXPECT_TRUE(p.IsServiceTool && p.Options.StartedAtLogon); }},
        {"-S -m", true, "", [](P p) { EXPECT_TRUE(p.IsScheduler && p.Options.StartMinimized); }},
        {"-InstallService -ServiceStart1 -ServiceLogon0 -ServiceUser=\"anna\"", true, "",
         [](P p) { EXPECT_EQ(p.Options.ServiceStartType, 1); }},
        {"--help", false, "361 --help", nullptr},
        {"-?", false, "361 -?", nullptr},
        {"\"a\" -k --version", false, "361 --version", nullptr},
        {"\"a\" -k-s-K", false, "361 -K", nullptr},
        {"\"a\" \"b c\" -S", false, "361 \"a\"", nullptr}, // entries without a run switch
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandLineParse p = ParseCommandLine(QString::fromUtf8(c.line), PF, false);
        EXPECT_EQ(p.Valid, c.valid);
        const QString error = QString::fromUtf8(c.error);
        // "361P": a run switch without a profile.
        const QString expected = error == u"360"               ? kQuotes
                                 : error.startsWith(u"361 ")  ? kSyntax + " Falscher Parameter: " + error.mid(4)
                                 : error.startsWith(u"361P ") ? kSyntax + " Der Schalter " + error.mid(5)
                                                                    + " braucht einen Profilnamen: dorader PROFIL "
                                                                    + error.mid(5)
                                                               : QString();
        EXPECT_EQ(p.ErrorText, expected);
        if (c.check)
            c.check(p);
    }
}

TEST(SplitKommando, HelpAndVersionAreAskedForOnlyAloneOnTheLine)
{
    const std::pair<const char*, CommandLineQuery> cases[] = {
        {"--help", CommandLineQuery::Help},      {"-?", CommandLineQuery::Help},
        {" --version ", CommandLineQuery::Version}, {"--Help", CommandLineQuery::None},
        {"--help -k", CommandLineQuery::None},   {"\"a\" -h", CommandLineQuery::None},
        {"", CommandLineQuery::None},
    };
    for (const auto& [line, query] : cases)
        EXPECT_EQ(CommandLineQueryOf(QString::fromUtf8(line)), query) << line;
}

TEST(SplitKommando, CtrlHeldAtLogonKeepsTheLogonFlagOff)
{
    const CommandLineParse p = ParseCommandLine(QStringLiteral("-S -a -ws"), PF, true);
    EXPECT_TRUE(p.Valid);
    EXPECT_FALSE(p.Options.StartedAtLogon);
}

TEST(SplitKommando, MoreThan255EntriesAreRejected)
{
    QString line;
    for (int i = 0; i < 255; ++i)
        line += QStringLiteral("\"p%1\" ").arg(i);
    EXPECT_TRUE(ParseCommandLine(line + "-k", PF, false).Valid);
    EXPECT_FALSE(ParseCommandLine(line + "\"one more\" -k", PF, false).Valid);
}

TEST(SplitKommando, SetsTheProcessOptionsAndModeFlags)
{
    testing_support::CoreStateScope state;
    Mode().CommandLine = QStringLiteral("  \"Daten\" -k -noinch  ");
    Mode().IsCommandLineRun = false;
    QString error = "old";
    EXPECT_TRUE(SplitKommando(error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(Mode().IsCommandLineRun);
    EXPECT_TRUE(Mode().NoInstanceCheck);
    EXPECT_EQ(CommandLine().ProfileArgs, QStringList{Paths().ProfileFolder + "Daten.v4p"});

    Mode().CommandLine = QStringLiteral("-k");
    EXPECT_FALSE(SplitKommando(error));
    EXPECT_EQ(error, kSyntax + " Der Schalter -k braucht einen Profilnamen: dorader PROFIL -k");
    CommandLine() = {};
}

TEST(CommandLineFromArguments, RebuildsTheLineTheShellSplit)
{
    struct Case {
        QStringList args;
        const char* line;
    };
    const Case cases[] = {
        {{"Daten", "-k"}, "\"Daten\" -k"},
        {{"My Profile", "-k-s"}, "\"My Profile\" -k-s"},
        {{"\"Daten\"", "-k"}, "\"Daten\" -k"},
        {{"Sub\\*", "-h"}, "\"Sub\\*\" -h"},
        {{"-InstallService", "-ServiceUser=Anna Maria", "-ServicePW=a\"b"},
         "-InstallService -ServiceUser=\"Anna Maria\" -ServicePW=\"a\"b\""},
        {{"-ServiceUser=\"anna\""}, "-ServiceUser=\"anna\""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CommandLineFromArguments(c.args), QString::fromUtf8(c.line));
    }
    // What the shell gives for `dorader "Daten" -k` is a valid run line.
    const CommandLineParse p = ParseCommandLine(CommandLineFromArguments({"Daten", "-k"}), PF, false);
    EXPECT_TRUE(p.Valid);
    EXPECT_EQ(p.Options.ProfileArgs, QStringList{PF + "Daten.v4p"});
}

// A profile tree under the real profile folder, a folder outside it and a
// link from the one into the other.
class ProfileList : public ::testing::Test {
protected:
    testing_support::CoreStateScope state_;

    void SetUp() override
    {
        Mode().Start = StartMode::CommandLineRun;
        root = Paths().ProfileFolder;
        ASSERT_TRUE(root.endsWith('/'));
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        for (const char* file : {"Daten.v4p", "Work/A.v4p", "Work/Deep/B.v4p", "Work/notes.txt", "Other/C.V4P"})
            touch(root + file);
        ASSERT_TRUE(outside.isValid());
        touch(outside.path() + "/X.v4p");
        ASSERT_TRUE(QFile::link(outside.path(), root + "link"));
        QFile::remove(Paths().ProgramLogFile);
    }
    void TearDown() override
    {
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        CommandLine() = {};
    }

    static void touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        testing_support::WriteAll(path, "[General]\r\n");
    }

    QStringList build(const QString& line)
    {
        const CommandLineParse p = ParseCommandLine(line, Paths().ProfileFolder, false);
        EXPECT_TRUE(p.Valid) << line.toStdString();
        CommandLine() = p.Options;
        CStringCollection list;
        Profilliste_KZ_zusammenstellen(list);
        QStringList items;
        for (int i = 1; i <= list.Count(); ++i)
            items << list.Item(i);
        return items;
    }

    static QString programLog()
    {
        return testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ProgramLogFile));
    }

    QString root;
    QTemporaryDir outside;

private:
};

TEST_F(ProfileList, NamesAndFoldersBecomeProfileFiles)
{
    struct Case {
        QString line;
        QStringList expected; // in order; folder contents compared as sets
        bool ordered;
    };
    const QString r = Paths().ProfileFolder;
    const Case cases[] = {
        {"\"Daten\" -k", {r + "Daten.v4p"}, true},
        {"\"daten\" -k", {r + "Daten.v4p"}, true},          // found in the case the folder holds it
        {"\"Work\\a.V4P\" -k", {r + "Work/A.v4p"}, true},
        {"\"Daten\" \"Daten\" -k", {r + "Daten.v4p", r + "Daten.v4p"}, true},
        {"\"Work\\\" -k", {r + "Work/A.v4p"}, true},
        {"\"Work/\" -k", {r + "Work/A.v4p"}, true},
        {"\"Work\\*\" -k", {r + "Work/A.v4p", r + "Work/Deep/B.v4p"}, false},
        {"\"work/*\" -k", {r + "Work/A.v4p", r + "Work/Deep/B.v4p"}, false},
        {"\"\\*\" -k", {r + "Daten.v4p", r + "Work/A.v4p", r + "Work/Deep/B.v4p", r + "Other/C.V4P"}, false},
        {"\"\\\" -k", {r + "Daten.v4p"}, true},
        {"\"" + r + "Daten\" -k", {r + "Daten.v4p"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QStringList items = build(c.line);
        if (c.ordered)
            EXPECT_EQ(items, c.expected);
        else
            EXPECT_EQ(QSet<QString>(items.begin(), items.end()),
                      QSet<QString>(c.expected.begin(), c.expected.end()));
        EXPECT_EQ(items.size(), c.expected.size());
    }
    EXPECT_FALSE(programLog().contains("FEHLER")) << programLog().toStdString();
}

TEST_F(ProfileList, TheLineOrderIsKept)
{
    const QStringList items = build("\"Work\\\" \"Daten\" \"Other\\\" -k");
    EXPECT_EQ(items, (QStringList{root + "Work/A.v4p", root + "Daten.v4p", root + "Other/C.V4P"}));
}

TEST_F(ProfileList, EntriesThatCannotBeUsedAreLoggedAndSkipped)
{
    const QString out = outside.path();
    struct Case {
        QString entry;
        QString message;
    };
    const Case cases[] = {
        {"Missing", "FEHLER: Das Profil '" + root + "Missing.v4p' konnte nicht gefunden werden."},
        {out + "/X", "FEHLER: Das Profil '" + out + "/X.v4p' muss sich in dem Profil-Ordner '" + root + "' befinden!"},
        {"..\\..\\" + QFileInfo(out).fileName() + "\\X",
         "FEHLER: Das Profil '" + root + "../../" + QFileInfo(out).fileName()
             + "/X.v4p' muss sich in dem Profil-Ordner '" + root + "' befinden!"},
        {"link\\X", "FEHLER: Das Profil '" + root + "link/X.v4p' muss sich in dem Profil-Ordner '" + root
                        + "' befinden!"},
        {"Nowhere\\", "FEHLER: Der Profil-Ordner '" + root + "Nowhere/' konnte nicht gefunden werden."},
        {"Nowhere\\*", "FEHLER: Der Profil-Ordner '" + root + "Nowhere/*' konnte nicht gefunden werden."},
        {out + "/", "FEHLER: Der Ordner '" + out + "/' muss sich im Profil-Ordner '" + root + "' befinden!"},
        {"link\\*", "FEHLER: Der Ordner '" + root + "link/*' muss sich im Profil-Ordner '" + root + "' befinden!"},
    };
    // The outside folder is a sibling of the data folder (both temporary
    // folders), which the "..\..\" entry reaches.
    ASSERT_TRUE(QFileInfo::exists(root + "../../" + QFileInfo(out).fileName()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        QFile::remove(Paths().ProgramLogFile);
        EXPECT_EQ(build("\"" + c.entry + "\" \"Daten\" -k"), QStringList{root + "Daten.v4p"});
        EXPECT_TRUE(programLog().contains(c.message)) << programLog().toStdString();
    }
}

TEST_F(ProfileList, NamesDifferingOnlyInCaseAreNotGuessed)
{
    touch(root + "daten.v4p");
    touch(root + "DATEN.v4p");
    EXPECT_EQ(build("\"Daten\" -k"), QStringList{root + "Daten.v4p"}); // the exact name still wins
    EXPECT_TRUE(build("\"dAtEn\" -k").isEmpty());
    EXPECT_TRUE(programLog().contains("dAtEn.v4p' konnte nicht gefunden werden"));
}

TEST(ResolvePathCase, MatchesEachMissingNameInItsFolder)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Alpha/Beta");
    testing_support::WriteAll(dir.path() + "/Alpha/Beta/File.txt", "x");
    EXPECT_EQ(ResolvePathCase(dir.path() + "/alpha/BETA/file.TXT"), dir.path() + "/Alpha/Beta/File.txt");
    EXPECT_EQ(ResolvePathCase(dir.path() + "/Alpha/Beta/"), dir.path() + "/Alpha/Beta");
    EXPECT_TRUE(ResolvePathCase(dir.path() + "/alpha/gamma").isEmpty());
    EXPECT_TRUE(ResolvePathCase(QString()).isEmpty());
}

} // namespace
