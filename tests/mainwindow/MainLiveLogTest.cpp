// The live log pane in the real main window, headless: the program log's
// lines reach it, a run locks it, its commands act on the window's main
// splitter and views, and the exit save keeps what it changed.
#include "GlobalStateScope.h"
#include "mainwindow/MainLiveLog.h"
#include "mainwindow/MainCommandSet.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/frmMain.h"

#include "ModalDriver.h"
#include "TestSupport.h"

#include "controls/Splitter2.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "system/Internet.h"
#include "tools/filelock/frmFileLock.h"
#include "ui/CommandBars.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QString setting(const QString& section, const QString& key)
{
    return ProfileGetItemWide(section, key, QStringLiteral("<none>"), Paths().SettingsFile);
}

// The window takes ownership of the live log in open(). The members live and pane are borrowed
// pointers into it and go stale when the window is reset, so a test that calls open() again must
// use the new values.
class MainLiveLogTest : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    static void SetUpTestSuite() { testing_support::InitProgramFolders(); }

    void SetUp() override
    {
        // Settings and *.bin files left by an earlier test would change what the window loads, so
        // they go before open() runs.
        QFile::remove(Paths().SettingsFile);
        for (const QString& name : QDir(Paths().DataFolder).entryList({QStringLiteral("*.bin")}))
            QFile::remove(Paths().DataFolder + u'/' + name);
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("FirstStart"), QStringLiteral("1"),
                                  Paths().GlobalDataFile);
        MainWindowCallsTable() = {};
        InstallMainCommandCalls(MainWindowCallsTable());
        InstallLiveLogCalls(MainWindowCallsTable());
        Mode().Start = StartMode::MainWindow;
        open();
    }
    // The window loaded on the settings as they are, with its live log.
    void open()
    {
        // The old window is destroyed before the new one is built, so the two never exist side by
        // side when a test reopens it.
        pane = nullptr;
        window.reset();
        window = std::make_unique<frmMain>();
        auto own = std::make_unique<MainLiveLog>(*window);
        // The raw pointer has to be taken before the move, which leaves own empty.
        live = own.get();
        window->InstallPane(PaneSlot::LiveLog, std::move(own));
        ASSERT_TRUE(window->Form_Load());
        ASSERT_EQ(window->splMain->Control2(), live->Widget());
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The pane is fetched after activation. An assertion that fails in here leaves open() and
        // not its caller; during SetUp, GoogleTest then skips the test body.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Activated(); }, 30000));
        pane = live->Pane();
        ASSERT_TRUE(pane);
    }
    void TearDown() override
    {
        // The window goes first, while the calls it was opened with are still in the table.
        window.reset();
        MainWindowCallsTable() = {};
    }
    // Searches bar 2 by command id and gives null when no control there has it.
    CommandBarControl* button(int id) const
    {
        for (CommandBarControl* c : pane->cbrLogWindow()->Bar(2)->Controls())
            if (c->Id() == id)
                return c;
        return nullptr;
    }

    std::unique_ptr<frmMain> window;
    MainLiveLog* live = nullptr;
    LiveLogPane* pane = nullptr;
};

} // namespace

TEST_F(MainLiveLogTest, TheProgramLogReachesThePaneAndARunLocksIt)
{
    // The window's own start line came first.
    pane->FlushRows();
    ASSERT_GE(pane->Rows().rowCount(), 1);
    EXPECT_TRUE(pane->Rows().Store().At(0).Text.endsWith(QStringLiteral("gestartet.")));
    LogProtokoll(QStringLiteral("Eine Zeile"));
    LogProtokoll(QStringLiteral("Ein Fehler"), true);
    // Flushing brings the logged lines into the rows now, so the checks do not depend on when the
    // pane would do it by itself.
    pane->FlushRows();
    const LiveLogStore& rows = pane->Rows().Store();
    ASSERT_GE(rows.Count(), 2);
    // Counted from the end because the window's own start lines come first: with 5 rows the two
    // new ones are at 3 and 4.
    EXPECT_EQ(rows.At(rows.Count() - 2).Text, QStringLiteral("Eine Zeile"));
    EXPECT_EQ(rows.At(rows.Count() - 1).Text, QStringLiteral("FEHLER: Ein Fehler"));
    EXPECT_TRUE(rows.At(rows.Count() - 1).Bold);

    // Stands for the start of a run. Clear and ErrorLog must go off while Maximise stays usable,
    // so the lock is not a blanket one.
    window->DisableControls(false);
    EXPECT_TRUE(window->RunInProgress());
    EXPECT_FALSE(button(LiveLogCommand::Clear)->Enabled());
    EXPECT_FALSE(button(LiveLogCommand::ErrorLog)->Enabled());
    EXPECT_TRUE(button(LiveLogCommand::Maximise)->Enabled());
    EXPECT_TRUE(live->LiveLogLocked());
    window->EnableControls();
    EXPECT_FALSE(live->LiveLogLocked());
    // Checks the whole bar and not just the two buttons tested above, so a control left disabled
    // after the run is found.
    for (CommandBarControl* c : pane->cbrLogWindow()->Bar(2)->Controls())
        EXPECT_TRUE(c->Enabled()) << c->Id();
}

TEST_F(MainLiveLogTest, CommandsActOnTheWindowAndTheExitSaveKeepsTheirState)
{
    Splitter2* splMain = window->splMain;
    pane->LogWindow_MenuAktionen(LiveLogCommand::Position);
    EXPECT_EQ(splMain->SplitterOrientation(), 2);
    QCoreApplication::processEvents();
    splMain->SetSplitterPosition(400);
    // Read back instead of assuming 400, since the splitter may settle on another value. This is
    // the position the exit save has to keep.
    const int before = splMain->SplitterPosition();

    pane->LogWindow_MenuAktionen(LiveLogCommand::Maximise);
    EXPECT_TRUE(pane->Maximised());
    // From here the current position is the maximised one, so saving it unchanged at the exit
    // would lose the value in before.
    EXPECT_EQ(splMain->SplitterPosition(), splMain->Control1MinSize());

    pane->cbrLogWindow_Execute(LiveLogCommand::LargeIcons, nullptr);
    EXPECT_EQ(Options().LogWindowIconSize, 16);

    pane->LogWindow_MenuAktionen(LiveLogCommand::ErrorLog);
    EXPECT_EQ(window->CurrentMainPane(), window->SlotWidget(PaneSlot::LogManager));

    // The file-lock analyzer opens with the line's file, or with both.
    struct Opening { int id; QString file1, file2; };
    // Both rows are run with the same arguments. FileLockSource must take the line's file
    // "/q/a.txt" and leave the second name empty; FileLockBoth must ignore that file and take the
    // pair "/q/a" and "/z/a".
    const Opening openings[] = {{LiveLogCommand::FileLockSource, QStringLiteral("/q/a.txt"), {}},
                                {LiveLogCommand::FileLockBoth, QStringLiteral("/q/a"), QStringLiteral("/z/a")}};
    for (const Opening& o : openings) {
        QString file1, file2;
        testing_support::WhenModal<frmFileLock>([&](frmFileLock* w) {
            // The names are copied out while the analyzer is open, and closing it lets the menu
            // call below return.
            file1 = w->m_sFile1;
            file2 = w->m_sFile2;
            w->close();
        });
        pane->LogWindow_MenuAktionen(o.id, QStringLiteral("/q/a.txt"), {}, {QStringLiteral("/q/a"), QStringLiteral("/z/a")});
        EXPECT_EQ(file1, o.file1) << o.id;
        EXPECT_EQ(file2, o.file2) << o.id;
    }

    // The exit puts the maximised pane back before it keeps the position.
    window->Init_Exit_Dorader();
    EXPECT_FALSE(pane->Maximised());
    // ProListH must hold the position from before Maximise, which shows that the pane was restored
    // first and the value written afterwards.
    EXPECT_EQ(setting(QStringLiteral("Form"), QStringLiteral("ProListH")), QString::number(before));
    EXPECT_EQ(setting(QStringLiteral("Form"), QStringLiteral("LogSplitterPos")), QStringLiteral("2"));
    EXPECT_EQ(setting(QStringLiteral("Toolbar"), QStringLiteral("LogWindowIconSize")), QStringLiteral("16"));
}

TEST_F(MainLiveLogTest, TheWebSearchTakesItsAddressFromTheSettings)
{
    QList<QUrl> opened;
    // The opener is global. It is put back before the first assertion, because a failed ASSERT
    // would leave the test with a lambda still installed that refers to the local list.
    const auto saved = DesktopUrlOpener();
    DesktopUrlOpener() = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    ProfileLoadAndSaveItemDIC(QStringLiteral("Internet"), QStringLiteral("LogWebSearch"),
                              QStringLiteral("https://search.example/?s="), Paths().SettingsFile);
    // The window was loaded before the address was written, so the options are read again and then
    // handed to the live log.
    window->OptionenLadenMain(true);
    live->ApplyOptions(true);
    pane->LogWindow_MenuAktionen(LiveLogCommand::WebSearch, {}, QStringLiteral("5 Zugriff verweigert"));
    DesktopUrlOpener() = saved;
    ASSERT_EQ(opened.size(), 1);
    // The search text is appended to the configured address, and its two blanks arrive as %20.
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), QStringLiteral("https://search.example/?s=5%20Zugriff%20verweigert"));
}

TEST_F(MainLiveLogTest, AKeyOfBar3FiresTheLiveLogsCommandAndItsLayoutComesBack)
{
    // One shortcut is spread over three entries with the same index: ID0 names the command, Key0
    // the key and Bar0 the bar it belongs to. Here F9 is bound to command 3 of bar 3, which clears
    // the log.
    ProfileLoadAndSaveItemDIC(QStringLiteral("KeyShortcuts"), QStringLiteral("ID0"), QStringLiteral("3"),
                              Paths().SettingsFile);
    ProfileLoadAndSaveItemDIC(QStringLiteral("KeyShortcuts"), QStringLiteral("Key0"), QStringLiteral("F9"),
                              Paths().SettingsFile);
    ProfileLoadAndSaveItemDIC(QStringLiteral("KeyShortcuts"), QStringLiteral("Bar0"), QStringLiteral("3"),
                              Paths().SettingsFile);
    // SetUp opened its window before these entries existed, so a new one is needed to load the
    // shortcut.
    open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // During a run the clear button is off: the key does nothing.
    LogProtokoll(QStringLiteral("Zeile"));
    pane->FlushRows();
    window->DisableControls(false);
    QTest::keyClick(pane->lvwLogWindow(), Qt::Key_F9);
    // The line logged above guarantees a row, so a key that got through the lock would show as
    // zero rows.
    EXPECT_GT(pane->Rows().rowCount(), 0);
    window->EnableControls();
    QTest::keyClick(pane->lvwLogWindow(), Qt::Key_F9);
    EXPECT_EQ(pane->Rows().rowCount(), 0);

    // A hidden toolbar and the small icons are there again at the next start.
    pane->cbrLogWindow()->SetBarVisible(2, false);
    pane->cbrLogWindow_Execute(LiveLogCommand::LargeIcons, nullptr);
    EXPECT_EQ(pane->IconSize(), 16);
    window->Init_Exit_Dorader();
    // Unlike SetUp, open() leaves the settings file in place, so what the exit has just saved is
    // there for the new window.
    open();
    EXPECT_FALSE(pane->cbrLogWindow()->Bar(2)->Visible());
    EXPECT_TRUE(pane->cbrLogWindow()->Bar(1)->Visible());
    EXPECT_EQ(pane->IconSize(), 16);
    // The small size belongs to the pane's own icons; the toolbar keeps 24 by 24.
    EXPECT_EQ(pane->cbrLogWindow()->Bar(2)->IconSize(), QSize(24, 24));
    // With bar 2 hidden, the area above the list may be no higher than the menu bar, or an empty
    // strip would remain.
    EXPECT_EQ(pane->picLogWindow()->maximumHeight(), pane->cbrLogWindow()->Host()->menuBar()->sizeHint().height());
}
