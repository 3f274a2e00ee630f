// The command set on the real main window: the bars built into the window's
// cbrMain, views switched by id through the menu, the toolbar and a key
// binding, a folder command with the file manager recorded, an entry point
// writing the status bar, the restart of a language change closing the
// window, and the tray following the window's state.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "ModalDriver.h"
#include "Screenshot.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "mainwindow/MainCommandSet.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/frmMain.h"
#include "platform/CommandRunner.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/Systray.h"
#include "tools/editors/ShortcutListModel.h"
#include "tools/editors/frmShortcuts.h"
#include "tools/filelock/frmFileLock.h"
#include "tools/ziptool/frmZipTool.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"
#include "ui/ShortcutText.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class NoTray : public TrayShell {
public:
    void Notify(Message, const TaskbarIconData&) override {}
    bool Available() const override { return available; }
    bool available = true;
};

class MainCommandSetTest : public ::testing::Test {
protected:
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        testing_support::InitProgramFolders();
        QFile::remove(Paths().SettingsFile);
        saved_ = MainWindowCallsTable();
        InstallMainCommandCalls(MainWindowCallsTable());
        SetSystemCommandRunner(&runner_);
        SetTrayShell(std::make_unique<NoTray>());
        // The first start may show the help's notice: answered, never shown.
        presenter.emplace().Answer = [](const UserBox&) { return MsgBoxResult::Ok; };
    }
    void TearDown() override
    {
        presenter.reset();
        SetTrayShell(nullptr);
        SetSystemCommandRunner(nullptr);
        MainWindowCallsTable() = saved_;
    }
    testing_support::GlobalStateScope state_;
    MainWindowCallTable saved_;
    RecordingCommandRunner runner_;
};

// Command 146 opens the shortcut editor over the window's four sets; what it
// saved is bound as soon as it has closed.
TEST_F(MainCommandSetTest, TheShortcutEditorListsTheFourSetsAndItsKeysAreBoundAfterIt)
{
    frmMain window;
    ASSERT_TRUE(window.Form_Load());
    window.show();
    presenter->Answer = [](const UserBox&) { return MsgBoxResult::Yes; };
    QList<int> bars;
    bool searchBarListed = false;
    testing_support::WhenModal<frmShortcuts>([&](frmShortcuts* editor) {
        ShortcutListModel* m = editor->Model();
        int target = -1;
        for (int r = 0; r < m->Count(); ++r) {
            const ShortcutRow& row = m->Rows()[r];
            if (!bars.contains(row.BarID))
                bars << row.BarID;
            // The profile list's search toolbar is left out.
            if (row.BarID == 1 && (row.Id == QStringLiteral("12") || row.Id == QStringLiteral("13")))
                searchBarListed = true;
            if (row.Id == QStringLiteral("146") && target < 0)
                target = r;
        }
        EXPECT_EQ(m->AssignShortcut(target, QStringLiteral("Ctrl+Alt+K")), ShortcutListModel::KeyResult::Assigned);
        editor->Control(4)->trigger();
    });
    EXPECT_TRUE(window.ExecuteCommand(146));
    EXPECT_TRUE(bars.contains(0));
    EXPECT_TRUE(bars.contains(1));
    EXPECT_FALSE(searchBarListed);
    EXPECT_EQ(window.m_cbrMain->KeyBindingId(ShortcutKeySequence(QStringLiteral("Ctrl+Alt+K"))), 146);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainCommandSetTest, TheWindowCarriesTheBarsAndRunsTheCommandsById)
{
    testing_support::WriteAll(Paths().SettingsFile,
                              testing_support::Utf16Le(QStringLiteral("\uFEFF[KeyShortcuts]\r\nID0=158\r\nKey0=Ctrl+L\r\n"
                                                                      "Bar0=0\r\nID1=110\r\nKey1=F2\r\nBar1=0\r\n")));
    frmMain window;
    ASSERT_TRUE(window.Form_Load());
    MainCommandSet* set = MainCommandSet::Of(window);
    ASSERT_TRUE(set);
    CommandBars* bars = window.m_cbrMain;
    ASSERT_TRUE(bars->FindControl(316, true));
    ASSERT_TRUE(bars->FindContextMenu(1000));
    ASSERT_TRUE(bars->Bar(2));
    EXPECT_EQ(bars->Bar(2)->Controls().size(), 13);

    window.resize(1100, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The log manager by the menu entry, the start page by the toolbar
    // button, then both again by their keys.
    bars->FindControl(158, true)->trigger();
    EXPECT_EQ(window.CurrentMainPane(), window.SlotWidget(PaneSlot::LogManager));
    bars->Bar(2)->Controls()[3]->trigger();
    EXPECT_EQ(window.CurrentMainPane(), window.picMainWindow);
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(window.CurrentMainPane(), window.SlotWidget(PaneSlot::LogManager));
    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_EQ(window.CurrentMainPane(), window.picMainWindow);

    // A folder opens in the file manager; the file-lock analyzer opens
    // modally over the window.
    ASSERT_TRUE(QDir().mkpath(Paths().LogFolder));
    EXPECT_TRUE(window.ExecuteCommand(10));
    ASSERT_FALSE(runner_.Calls.isEmpty());
    EXPECT_EQ(runner_.Calls.back().Program, QStringLiteral("xdg-open"));
    EXPECT_EQ(runner_.Calls.back().Arguments, QStringList{Paths().LogFolder});
    bool analyzer = false;
    testing_support::WhenModal<frmFileLock>([&](frmFileLock* w) {
        analyzer = w->parentWidget() == &window && w->m_sFile1.isEmpty();
        w->close();
    });
    EXPECT_TRUE(window.ExecuteCommand(277));
    EXPECT_TRUE(analyzer);
    // The ZIP file manager opens modally from its command.
    bool zipToolShown = false;
    testing_support::WhenModal<frmZipTool>([&](frmZipTool* w) {
        zipToolShown = true;
        w->close();
    });
    EXPECT_TRUE(window.ExecuteCommand(276));
    EXPECT_TRUE(zipToolShown);
    // The keys below go to the window once it is active again.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    testing_support::SaveScreenshot(&window, QStringLiteral("MainCommandSet_window"));

    // Locked for a run, no command acts, by menu, key or id.
    window.DisableControls(false);
    ASSERT_TRUE(window.RunInProgress());
    bars->FindControl(158, true)->trigger();
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(window.ExecuteCommand(104));
    EXPECT_EQ(window.CurrentMainPane(), window.picMainWindow);
    window.EnableControls();
    MainCommandSet::Of(window)->Commands().ReapplyFixedStates();
    EXPECT_FALSE(bars->FindControl(100, true)->Enabled());
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(window.CurrentMainPane(), window.SlotWidget(PaneSlot::LogManager));

    // A language change stores the language and closes the window for the
    // restart once the command has returned.
    QSignalSpy closed(&window, &frmMain::Closed);
    EXPECT_TRUE(window.ExecuteCommand(104));
    EXPECT_TRUE(window.m_bDoraderNeuStarten);
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("Lang"), QString(), Paths().SettingsFile),
              QStringLiteral("9"));
    EXPECT_TRUE(closed.wait(5000));
}

TEST_F(MainCommandSetTest, WithoutANotificationAreaMinimisingKeepsTheWindowOnTheTaskbar)
{
    auto shell = std::make_unique<NoTray>();
    shell->available = false;
    SetTrayShell(std::move(shell));
    frmMain window;
    ASSERT_TRUE(window.Form_Load());
    Options().ShowAtSystray = true;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(MainCommandSet::Of(window)->Tray().InTray());
}

} // namespace
