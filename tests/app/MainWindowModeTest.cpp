// The main-window mode's start in this process: what the command line asks
// of the window, the program password of the start answered through its
// real prompt, and the report's processing of a preview changed by hand.
#include "GlobalStateScope.h"
#include "app/MainWindowMode.h"
#include "app/frmLogin.h"
#include "app/frmInfo.h"
#include "core/CommandLineOptions.h"
#include "core/ProgramPaths.h"
#include "copyrun/ReportModel.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "core/ExitCodes.h"
#include "mainwindow/MainLiveLog.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/ReportPane.h"
#include "mainwindow/frmMain.h"
#include "preview/PreviewState.h"
#include "report/ReportView.h"
#include "ui/CommandBars.h"
#include "settings/Ini.h"
#include "settings/ProgramPassword.h"
#include "system/CommandLine.h"

#include "ModalDriver.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "TestTrees.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::WhenModal;

// Starts the main window inside the test process and reads back what it did. A command line is
// parsed into the process-wide CommandLine() and Mode(), PrepareMainWindowMode runs, and
// MainWindowStartFromCommandLine turns the options into the requests that frmMain takes and
// Form_Load acts on. Dialogs are answered by WhenModal handlers, which have to be in place before
// the call that opens the dialog. Results are read from the live log, the settings and log files,
// the target folder and the exit code. The fixture resets the shared state around each test.
int findNode(int parent, const QString& name)
{
    // Depth first: a child's whole subtree is searched before its next sibling, so of two entries
    // with the same name the first one met is returned. 0 is the root as a parent and "not found"
    // as a result; the two cannot clash, because the root itself is never compared.
    for (const int child : RunReport().Children(parent)) {
        if (RunReport().Grid(0).NameView(child) == name)
            return child;
        if (const int below = findNode(child, name))
            return below;
    }
    return 0;
}

// Keeps the process-wide state of one test from reaching the next. The command line options are
// saved and restored, while the calls table, the preview flag and the report are simply emptied.
class MainWindowMode : public ::testing::Test {
protected:
    // Runs once for the suite, so the tests share the same program folders and see each other's
    // files. A test that judges a settings or log file removes the old one first.
    static void SetUpTestSuite() { testing_support::InitProgramFolders(); }
    void SetUp() override
    {
        savedOptions = CommandLine();
        MainWindowCallsTable() = {};
    }
    // Runs after a failed ASSERT as well, so a test that returned early leaves no preview or
    // report behind.
    void TearDown() override
    {
        CommandLine() = savedOptions;
        MainWindowCallsTable() = {};
        ReportHoldsPreview() = false;
        RunReport().Clear();
    }
    // The main-window mode as the start prepares it for the command line.
    static void startFromCommandLine(const QString& line)
    {
        const CommandLineParse parse = ParseCommandLine(line, Paths().ProfileFolder, false);
        // An ASSERT leaves only this helper, not the test, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop there too.
        ASSERT_TRUE(parse.Valid) << parse.ErrorText.toStdString();
        CommandLine() = parse.Options;
        Mode().IsCommandLineRun = parse.IsCommandLineRun;
        PrepareMainWindowMode();
    }
    // A new fixture object is built for each test, so this scope opens before SetUp and closes
    // after TearDown.
    testing_support::GlobalStateScope state_;
    CommandLineOptions savedOptions;
};

// Checks the translation alone, without building a window: each line is parsed, stored in the
// global options and read back as a MainWindowStart.
TEST_F(MainWindowMode, TheCommandLineBecomesTheWindowsStartRequests)
{
    QDir().mkpath(Paths().ProfileFolder + "Büro");
    testing_support::WriteAll(Paths().ProfileFolder + "Büro/Tag.v4p", "");
    // The command lines name the profile as Büro\Tag; the lookup returns it with the profile
    // folder in front, a forward slash and the .v4p ending.
    const QString tag = Paths().ProfileFolder + "Büro/Tag.v4p";
    struct Case {
        QString line;
        bool pending, copy, preview, process;
        QStringList profiles;
        bool endAction, skipOnErrors;
        // 0 where the line has no -Q switch; the two folders are compared only for other values.
        int rozodUzar;
    };
    // "-ra" sets the preview-and-process request without the plain preview one, and "-XE" sets the
    // end action as "-X" does and also skips it on errors. A profile that does not exist still
    // leaves the run pending, with an empty list. "-Q2" leaves no run pending and gives only the
    // digit 2 and its two folders.
    const Case cases[] = {
        {"\"Büro\\Tag\" -k -X", true, true, false, false, {tag}, true, false, 0},
        {"\"Büro\\Tag\" -ra -XE", true, false, false, true, {tag}, true, true, 0},
        {"\"Fehlt\" -r", true, false, true, false, {}, false, false, 0},
        {"-Q2 \"/a\" \"/b\"", false, false, false, false, {}, false, false, 2},
        {"\"Büro\\Tag\" -r -m -noinch", true, false, true, false, {tag}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const CommandLineParse parse = ParseCommandLine(c.line, Paths().ProfileFolder, false);
        ASSERT_TRUE(parse.Valid) << parse.ErrorText.toStdString();
        CommandLine() = parse.Options;
        Mode().IsCommandLineRun = parse.IsCommandLineRun;
        const MainWindowStart start = MainWindowStartFromCommandLine();
        EXPECT_EQ(start.Run.Pending, c.pending);
        EXPECT_EQ(start.Run.RunCopy, c.copy);
        EXPECT_EQ(start.Run.RunPreview, c.preview);
        EXPECT_EQ(start.Run.RunPreviewAndProcess, c.process);
        // The window looks the profiles up as it loads.
        EXPECT_EQ(start.Run.LookUpProfiles ? start.Run.LookUpProfiles() : QStringList(), c.profiles);
        EXPECT_EQ(start.EndActionGiven, c.endAction);
        EXPECT_EQ(start.Run.SkipEndActionOnErrors, c.skipOnErrors);
        EXPECT_EQ(start.RozodUzarDigit, c.rozodUzar);
        if (c.rozodUzar) {
            EXPECT_EQ(start.RozodUzarSource, "/a");
            EXPECT_EQ(start.RozodUzarTarget, "/b");
        }
    }
    // The last line's switches.
    EXPECT_TRUE(MainWindowStartFromCommandLine().Minimized);
    // The loop left the last row's options in CommandLine(), so "-m" and "-noinch" have to stay in
    // the last row.
    EXPECT_TRUE(MainWindowStartFromCommandLine().NoInch);
}

// A profile of "-k" that is not there is a line of the window's live log,
// after the window's start line, and the window's exit code says that none
// was found.
TEST_F(MainWindowMode, AProfileNotThereIsALineOfTheWindowsLog)
{
    ProfileLoadAndSaveItemDIC("Options", "FirstStart", "1", Paths().GlobalDataFile);
    ASSERT_NO_FATAL_FAILURE(startFromCommandLine("\"Nope\" -k"));
    frmMain window(MainWindowStartFromCommandLine());
    ASSERT_TRUE(window.Form_Load());
    window.show();
    LiveLogPane* pane = MainLiveLogPane(window);
    ASSERT_TRUE(pane);
    pane->FlushRows();
    QStringList rows;
    for (int i = 0; i < pane->Rows().Store().Count(); ++i)
        rows << pane->Rows().Store().At(i).Text;
    // The message names the full path, not what was typed: Nope becomes the profile folder plus
    // Nope.v4p.
    const QString missing = "FEHLER: Das Profil '" + Paths().ProfileFolder + "Nope.v4p' konnte nicht gefunden werden.";
    // The list search matches a row as a whole, hence the leading ".*" before the ending looked
    // for.
    const qsizetype started = rows.indexOf(QRegularExpression(".*gestartet\\.$"));
    EXPECT_GE(started, 0) << rows.join(u'\n').toStdString();
    // A missing row gives -1, which is not greater than any value of started, so this one check
    // covers presence and order.
    EXPECT_GT(rows.indexOf(missing), started) << rows.join(u'\n').toStdString();
    EXPECT_EQ(window.ExitCode(), ExitCode::NoProfileFound);
    EXPECT_TRUE(window.close());
}

// The prompt of the program start cancelled: the window goes without a
// "gestartet." line and without writing a setting.
TEST_F(MainWindowMode, ARefusedProgramPasswordWritesNoSettingAndLogsNoStart)
{
    QFile::remove(Paths().ProgramLogFile);
    QFile::remove(Paths().SettingsFile);
    // With these two entries the start asks for the password; the second holds the hash of it, not
    // its text.
    ProfileLoadAndSaveItemDIC("Options", "Userpos", "1", Paths().SettingsFile);
    ProfileLoadAndSaveItemDIC("Options", "Userhandle", ProgramPasswordHash("Sommer"), Paths().SettingsFile);
    // Taken after the entries above are written and before the window exists, so any difference
    // comes from the start.
    const QByteArray before = testing_support::ReadAll(Paths().SettingsFile);
    PrepareMainWindowMode();
    bool asked = false;
    WhenModal<frmLogin>([&](frmLogin* prompt) {
        asked = true;
        prompt->cmdCancel->click();
    });
    {
        // The inner block ends the window's life before the files are read, so something written
        // on closing or in the destructor would show up too.
        frmMain window;
        EXPECT_FALSE(window.Form_Load());
        // Tells the refused prompt from other reasons for which Form_Load could return false.
        EXPECT_TRUE(window.LoginRefused());
        EXPECT_TRUE(window.close());
    }
    EXPECT_TRUE(asked);
    // Nothing of the window (the prompt keeps its own placement).
    const QString after = testing_support::FromUtf16Le(testing_support::ReadAll(Paths().SettingsFile));
    // The prompt may add its own entries behind the old content, so only the beginning has to be
    // unchanged.
    EXPECT_TRUE(after.startsWith(testing_support::FromUtf16Le(before))) << after.toStdString();
    for (const char* mark : {"frmMain_", "[Form]", "[Toolbar]", "[Search]", "HideMenu"})
        EXPECT_FALSE(after.contains(QString::fromLatin1(mark))) << mark;
    EXPECT_FALSE(testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ProgramLogFile)).contains("gestartet."));
    // The folders are shared, and a password left here would make the next window started ask for
    // it.
    QFile::remove(Paths().SettingsFile);
}

// The about box (157) is the program's: the window opens it through the
// command the program registers.
TEST_F(MainWindowMode, TheAboutBoxOpensThroughItsCommand)
{
    ProfileLoadAndSaveItemDIC("Options", "FirstStart", "1", Paths().GlobalDataFile);
    PrepareMainWindowMode();
    frmMain window;
    ASSERT_TRUE(window.Form_Load());
    window.show();
    bool shown = false;
    // Set up before the command runs, because the box has to be closed from inside that call;
    // shown is checked right after it.
    WhenModal<frmInfo>([&](frmInfo* about) {
        shown = true;
        about->cmdOK->click();
    });
    EXPECT_TRUE(window.ExecuteCommand(157));
    EXPECT_TRUE(shown);
}

// "-r" shows the preview in the window; one entry set to no action in the
// report's context menu, then the report's "Abarbeiten" answered Yes: the
// target holds what the changed plan says, and the log tells of the
// processing as after "-ra".
TEST_F(MainWindowMode, TheReportsProcessingCarriesOutThePlanAsChanged)
{
    ProfileLoadAndSaveItemDIC("Options", "FirstStart", "1", Paths().GlobalDataFile);
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    QDir().mkpath(tree.filePath("source"));
    testing_support::WriteAll(tree.filePath("source/a.txt"), "a\n");
    testing_support::WriteAll(tree.filePath("source/b.txt"), "b\n");
    QString profile = "[General]\nCopyMode=0\n[DataProtection]\nMode=0\n[SourceFolder]\nQ0=" + tree.filePath("source")
                      + "\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=" + tree.filePath("target") + "\nZ0Check=-1\n";
    // replace() changes the string in place, which is why profile is not const.
    testing_support::WriteAll(Paths().ProfileFolder + "Plan.v4p",
                              testing_support::Utf16Le(profile.replace("\n", "\r\n")));
    // The closing line looked for at the end can then only come from this run.
    QFile::remove(Paths().ProgramLogFile);

    ASSERT_NO_FATAL_FAILURE(startFromCommandLine("\"Plan\" -r"));
    frmMain window(MainWindowStartFromCommandLine());
    ASSERT_TRUE(window.Form_Load());
    window.resize(1200, 700);
    window.show();
    // Events are processed during the wait. The report has to hold the preview and the run has to
    // be over before its entries are touched.
    ASSERT_TRUE(QTest::qWaitFor([] { return ReportHoldsPreview() && !RunInProgress(); }));
    // The target folder was not created above, and showing the plan must not have put anything
    // into it.
    EXPECT_TRUE(testing_support::treeOf(tree.filePath("target")).isEmpty());

    ReportPane* pane = ReportPaneOf(window);
    ASSERT_TRUE(pane && pane->Host());
    window.Show_Reportfenster();
    const int b = findNode(0, "b.txt");
    ASSERT_GT(b, 0);
    pane->View().SetActiveReportSide(0);
    // Side and selection are set before the menu opens, since its command is to act on this entry.
    pane->View().SelectNodes({b});
    pane->ShowContextMenu(0, window.mapToGlobal(QPoint(300, 300)));
    CommandBar* menu = pane->Host()->FindContextMenu(1);
    ASSERT_TRUE(menu && menu->Menu());
    CommandBarControl* noAction = nullptr;
    // A std::function, because a lambda held in auto could not name itself for the recursion.
    // Control 200 may sit in a submenu, so each popup is searched as well.
    const std::function<void(CommandBar*)> find = [&](CommandBar* bar) {
        for (CommandBarControl* c : bar->Controls()) {
            if (c->Id() == 200)
                noAction = c;
            else if (c->CommandBarPopup())
                find(c->CommandBarPopup());
        }
    };
    find(menu);
    ASSERT_TRUE(noAction);
    // Triggering the action directly does not close an open menu, so it is hidden by hand.
    menu->Menu()->hide();
    noAction->trigger();
    EXPECT_FALSE(testing_support::SaveScreenshot(&window, "report-one-entry-changed").isEmpty());

    CommandBarControl* process = pane->Host()->FindControl(122, true);
    // A disabled action ignores trigger(), so without this check the failure would show only
    // later, as a prompt that never came.
    ASSERT_TRUE(process && process->isEnabled());
    bool asked = false;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        asked = true;
        box->button(QMessageBox::Yes)->click();
    });
    process->trigger();
    EXPECT_TRUE(asked);
    // The source holds a.txt and b.txt; only a.txt arrives, because b.txt was set to no action.
    EXPECT_EQ(testing_support::treeOf(tree.filePath("target")), (testing_support::Tree{{"a.txt", "a\n"}}));
    // Processing uses the preview up: the flag awaited after "-r" is off again.
    EXPECT_FALSE(ReportHoldsPreview());
    EXPECT_EQ(window.ExitCode(), 0);
    const QString log = testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ProgramLogFile));
    EXPECT_TRUE(log.contains("'Kopiervorschau abarbeiten' wurde beendet.")) << log.toStdString();
    EXPECT_FALSE(testing_support::SaveScreenshot(&window, "report-processed").isEmpty());
    EXPECT_TRUE(window.close());
}

} // namespace
