// The main window in the notification area over a recording tray shell:
// minimising into the tray or, without a notification area, onto the
// taskbar; the animation's conditions; the tooltip's length; the notice
// balloon once per process; the double click and the right click.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "copyrun/RunProgress.h"
#include "core/HostWindowState.h"
#include "core/ProgramPaths.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/MainTray.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/Systray.h"
#include "system/AppTitle.h"
#include "ui/CommandBars.h"

#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Lives in the fixture and not in the shell, because SetTrayShell takes the shell by unique_ptr.
// The test can still steer and read it through this record.
struct TrayLog {
    // The answer of Available(). Changing it between two minimisings plays a desktop with or
    // without a notification area.
    bool available = true;
    // Filled together with data, so the same index in both lists belongs to one Notify call.
    QList<TrayShell::Message> messages;
    QList<TaskbarIconData> data;
    int balloons = 0;
};

class RecordingTray : public TrayShell {
public:
    // The log is borrowed and must outlive the shell. TearDown takes the shell away while the
    // fixture's log still exists.
    explicit RecordingTray(TrayLog* log) : log_(log) {}
    // Counts a balloon when the flags are exactly kTrayFlagsBalloon and there is text to show; a
    // call with an empty Info does not count.
    void Notify(Message message, const TaskbarIconData& data) override
    {
        log_->messages << message;
        log_->data << data;
        if (data.Flags == kTrayFlagsBalloon && !data.Info.isEmpty())
            ++log_->balloons;
    }
    bool Available() const override { return log_->available; }

private:
    TrayLog* log_;
};

// One object serves both the tray and the commands. RunActive follows the run field while
// RunInProgress stays false, so a test can show the tray a run without the commands seeing one.
class Host : public MainTrayHost, public MainCommandHost {
public:
    bool RunActive() const override { return run; }
    QString RunningProfileText() const override { return QStringLiteral("Profil : Dokumente"); }
    QString OwnCaption() const override { return QStringLiteral("Dorader"); }
    bool RunInProgress() const override { return false; }
    bool RestartRequested() const override { return false; }
    void SetRestartRequested(bool) override {}
    void UnloadMainWindow() override {}
    bool Unloading() const override { return false; }
    void ShowStatusText(const QString&) override {}
    bool run = false;
};

class MainTrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Paths().SettingsFile);
        // The notice shows once per process; only the test of the notice
        // asks for it.
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("TrayInfoToolTipText"),
                                  QStringLiteral("0"), QString());
        // Installed before the window and the tray exist, so that the tray's first call already
        // lands in the log.
        SetTrayShell(std::make_unique<RecordingTray>(&log_));
        window_ = std::make_unique<QMainWindow>();
        window_->setCentralWidget(new QTextEdit(window_.get()));
        commands_ = new MainCommands(window_.get(), &host_);
        commands_->Init_MenuMain();
        // The tray is built over cbrMain(), so Init_MenuMain has to come before it.
        tray_ = new MainTray(window_.get(), &host_, commands_->cbrMain());
        // Ties the commands to the tray; command 1001 brings the window back through it.
        commands_->SetTray(tray_);
        window_->resize(400, 300);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override
    {
        // The window goes while the recording shell is still installed. The icon is then deleted
        // through that shell, and the shell itself goes last, since it points into log_.
        window_.reset();
        DeleteTaskbarIconWide();
        SetTrayShell(nullptr);
        // These flags belong to the process, not to the window, and would carry over into the next
        // test.
        HostWindowMinimized() = 0;
        TrayAnimationActive() = 0;
        TaskbarIconAnimationOn() = false;
    }
    void minimise()
    {
        // The window is a bare QMainWindow that does not pass its resizing on to the tray, so
        // Form_Resize is called by hand after the state change.
        window_->showMinimized();
        tray_->Form_Resize();
        QCoreApplication::processEvents();
    }
    void restore()
    {
        window_->showNormal();
        tray_->Form_Resize();
    }

    // Declared first and therefore destroyed last, after the window and the log.
    testing_support::GlobalStateScope state_;
    TrayLog log_;
    Host host_;
    std::unique_ptr<QMainWindow> window_;
    MainCommands* commands_ = nullptr;
    MainTray* tray_ = nullptr;
};

TEST_F(MainTrayTest, MinimisingGoesToTheTrayOnlyWhereThereIsOne)
{
    // The three rows separate the two conditions: the option without an area, and an area without
    // the option, both end on the taskbar.
    const struct {
        bool showAtSystray;
        bool area;
        bool inTray;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        Options().ShowAtSystray = c.showAtSystray;
        log_.available = c.area;
        minimise();
        EXPECT_EQ(tray_->InTray(), c.inTray) << c.showAtSystray << c.area;
        EXPECT_EQ(window_->isVisible(), !c.inTray) << "the window never disappears with no way back";
        // The flag stands for a window minimised on the taskbar. In the tray the window is hidden
        // instead, and the flag stays 0.
        EXPECT_EQ(HostWindowMinimized(), c.inTray ? 0 : 1);
        if (c.inTray)
            EXPECT_EQ(TaskbarIcon().Tip, GetAppTitle());
        // Brings the shared window back to normal and visible, so the next row starts from the
        // same state.
        restore();
        window_->show();
        EXPECT_FALSE(tray_->InTray());
        EXPECT_EQ(HostWindowMinimized(), 0);
    }
}

TEST_F(MainTrayTest, TheIconAnimatesOnlyDuringARunInTheTrayWithTheOptionOn)
{
    // Each of the three rows after the first turns off one condition: the run, the animation
    // option, or the tray option. None of them may start the timer.
    const struct {
        bool showAtSystray;
        bool animate;
        bool run;
        bool animates;
    } cases[] = {
        {true, true, true, true},   {true, true, false, false}, {true, false, true, false},
        {false, true, true, false},
    };
    for (const auto& c : cases) {
        Options().ShowAtSystray = c.showAtSystray;
        Options().AnimateSystrayIcon = c.animate;
        host_.run = c.run;
        minimise();
        EXPECT_EQ(tray_->TimerVorgang().isActive(), c.animates) << c.showAtSystray << c.animate << c.run;
        EXPECT_EQ(TrayAnimationActive(), c.animates ? 1 : 0);
        // The tip depends on the run and not on the animation: the row with a run but no animation
        // still shows the profile text. Without a tray icon there is no tip to compare.
        if (c.showAtSystray)
            EXPECT_EQ(TaskbarIcon().Tip, c.run ? QStringLiteral("Profil : Dokumente") : GetAppTitle());
        // The run ends while in the tray: the rest picture and the title.
        tray_->Systray_Stop_Icon_Animation();
        EXPECT_FALSE(tray_->TimerVorgang().isActive());
        if (c.showAtSystray) {
            EXPECT_EQ(TaskbarIcon().Tip, GetAppTitle());
            // Equal cache keys mean that both icons share the same data, which identifies the rest
            // picture without comparing pixels.
            EXPECT_EQ(TaskbarIcon().Icon.cacheKey(), tray_->picTaskbar[0].cacheKey());
        }
        restore();
        window_->show();
    }
}

TEST_F(MainTrayTest, TooltipsAreShortenedAndOnlyChangedInTheTray)
{
    Options().ShowAtSystray = true;
    // Outside the tray the call must not create an icon, so the icon's window stays null.
    tray_->Systray_Change_ToolTipText(QStringLiteral("not minimised"));
    EXPECT_TRUE(TaskbarIcon().Window.isNull());
    minimise();
    // The longest tip left as it is has 127 characters. One more is cut to the first 124 plus
    // three dots, which makes 127 again.
    const QString t127(127, u'x');
    tray_->Systray_Change_ToolTipText(t127);
    EXPECT_EQ(TaskbarIcon().Tip, t127);
    tray_->Systray_Change_ToolTipText(QString(128, u'y'));
    EXPECT_EQ(TaskbarIcon().Tip, QString(124, u'y') + QStringLiteral("..."));
}

TEST_F(MainTrayTest, TheNoticeBalloonFollowsTheOptionAndRestoringBringsTheWindowBack)
{
    Options().ShowAtSystray = true;
    // SetUp stored the option as "0", so this first trip to the tray has to stay silent and must
    // not use up the one notice.
    minimise();
    EXPECT_EQ(log_.balloons, 0);
    restore();
    window_->show();
    ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("TrayInfoToolTipText"), QStringLiteral("1"),
                              QString());
    // Minimising twice in a row, and once more after a restore, still has to give a single
    // balloon.
    minimise();
    minimise();
    restore();
    window_->show();
    minimise();
    EXPECT_EQ(log_.balloons, 1) << "the balloon shows once in a process";

    // Single clicks do nothing, the right button opens the tray menu, the
    // double click restores.
    Q_EMIT TrayIconEvents::instance()->mouseMessage(window_.get(), kTrayLeftButtonUp);
    EXPECT_TRUE(tray_->InTray());
    // The icon's mouse messages are raised by hand on the shared event object, with the window as
    // the address.
    Q_EMIT TrayIconEvents::instance()->mouseMessage(window_.get(), kTrayRightButtonUp);
    // The menu is open while the test goes on, so its visibility can be checked and it is hidden
    // again before the double click.
    QMenu* menu = commands_->cbrMain()->FindContextMenu(1000)->Menu();
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    Q_EMIT TrayIconEvents::instance()->mouseMessage(window_.get(), kTrayLeftDoubleClick);
    EXPECT_FALSE(tray_->InTray());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_FALSE(window_->isMinimized());

    // Command 1001 takes the same way back.
    minimise();
    // The control argument is null, so the command has to work from its id alone.
    commands_->cbrMain_Execute(1001, nullptr);
    EXPECT_FALSE(tray_->InTray());
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(MainTrayTest, RestoringDuringARunPutsTheCaptionBack)
{
    Options().ShowAtSystray = false;
    host_.run = true;
    minimise();
    // Plays the title that shows a run's progress. The run is still active at the restore, and the
    // caption must come from OwnCaption all the same.
    window_->setWindowTitle(QStringLiteral("42% Dokumente"));
    restore();
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Dorader"));
}

} // namespace
