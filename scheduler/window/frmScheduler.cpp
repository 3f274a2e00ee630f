#include "scheduler/window/frmScheduler.h"
#include "controls/ProgressBar.h"
#include "controls/Splitter2.h"
#include "core/CommandLineOptions.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "preview/ProgressPanel.h"
#include "scheduler/DueRules.h"
#include "scheduler/SchedulerCommands.h"
#include "scheduler/timelines/PlannedStarts.h"
#include "scheduler/views/SchedulerViews.h"
#include "scheduler/window/TaskListView.h"
#include "scheduler/window/frmSchedulerOptions.h"
#include "scheduler/window/frmSchedulerTask.h"
#include "settings/Ini.h"
#include "settings/LogArchive.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/Systray.h"
#include "system/AppTitle.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "system/MainInit.h"
#include "ui/MsgBoxW.h"
#include "ui/Themes.h"
#include "ui/WidgetPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kWindowName = QStringLiteral("frmScheduler");
// Twips per pixel at 96 DPI.
constexpr int kTwipsPerPixel = 15;

QString schedulerFile() { return Paths().SchedulerSettingsFile; }

// A window setting as a number; a value that is not one takes the default.
int settingNumber(const SettingsDictionary& dic, const QString& section, const QString& key, int fallback)
{
    const QString text = ProfileGetItemDIC(section, key, QString::number(fallback), dic).trimmed();
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || v < -2147483648.0 || v > 2147483647.0)
        return fallback;
    return int(v);
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

void trap(const char* procedure, const std::exception& e)
{
    Fehlerbehandlung(QString::fromLatin1(procedure), kWindowName, 0,
                     AppErrorFromException(e, QString::fromLatin1(procedure)));
}

} // namespace

// The run host's members that the panel, the tray and the log of the window
// answer for a run the engine hosts.
class frmScheduler::PanelRunHost : public RunHost {
public:
    explicit PanelRunHost(frmScheduler& w) : m_w(w) {}
    void SetVorgangInfo(int index, const QString& caption) override
    {
        m_w.picProgressInfo->SetVorgangInfo(index, caption);
    }
    void SetLabel1(int, const QString&) override {}
    void SetFortschritt(int index, int value, const QString& text) override
    {
        m_w.picProgressInfo->SetFortschritt(index, value, text);
    }
    void SetFortschrittRange(int index, int max, bool showPercentText) override
    {
        m_w.picProgressInfo->SetFortschrittRange(index, max, showPercentText);
    }
    void SetVorgangButton(int index, bool enabled, const QString& caption) override
    {
        m_w.picProgressInfo->SetVorgangButton(index, enabled, caption);
    }
    void RefreshVorgangInfo(int index) override { m_w.picProgressInfo->RefreshVorgangInfo(index); }
    void SetRunOptions(bool lowPriority, bool diskPause, int pauseMs) override
    {
        m_w.picProgressInfo->SetRunOptions(lowPriority, diskPause, pauseMs);
    }
    void SetVorgangButtonBold(int index, bool bold) override { m_w.picProgressInfo->SetVorgangButtonBold(index, bold); }
    void ShowTaskbarPicture(int index) override
    {
        if (m_w.TrayIconPresent() && index >= 0 && index < 3)
            SetTaskbarIconWide(m_w.picTaskbar[index]);
    }
    int AccessDelayMs() const override { return m_w.picProgressInfo->AccessDelayMs(); }
    bool MainWindowMinimized() const override { return m_w.isMinimized(); }
    void AddLiveLogRow(const LiveLogRow& row) override { m_w.AddLogRow(row); }
    void Systray_Start_Icon_Animation() override { m_w.Systray_Start_Icon_Animation(); }
    void Systray_Change_ToolTipText(const QString& text) override { m_w.Systray_Change_ToolTipText(text); }
    void Systray_Stop_Icon_Animation() override { m_w.Systray_Stop_Icon_Animation(); }
    void LogWindow_Disable() override { m_w.m_log->LogWindow_Disable(); }
    void LogWindow_Enable() override { m_w.m_log->LogWindow_Enable(); }
    void ProcessEvents() override { QCoreApplication::processEvents(); }

private:
    frmScheduler& m_w;
};

frmScheduler::frmScheduler(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(kWindowName);
    setWindowTitle(TL(8117, QStringLiteral("Dorader Scheduler - Zeitgesteuerte Profilausführung")));
    resize(15660 / kTwipsPerPixel, 9975 / kTwipsPerPixel);
    m_engine = std::make_unique<SchedulerEngine>(*this);
    m_panelHost = std::make_unique<PanelRunHost>(*this);
    picTaskbar[0] = TrayAnimationPicture(0);
    picTaskbar[1] = TrayAnimationPicture(1);
    // Deactivated scheduling: the picture at rest, greyed.
    picTaskbar[2] = QIcon(picTaskbar[0].pixmap(QSize(16, 16), QIcon::Disabled));
    TimerVorgang.setInterval(TrayAnimationInterval);
    connect(&TimerVorgang, &QTimer::timeout, this, [this] { Vorgang_AnimateTaskbarIcon(); });
    connect(TrayIconEvents::instance(), &TrayIconEvents::mouseMessage, this, [this](QWidget* owner, int message) {
        if (owner == this)
            picTaskbar_MouseMove(message);
    });
    buildControls();
}

frmScheduler::~frmScheduler()
{
    if (TrayIconPresent())
        DeleteTaskbarIconWide();
    // The hosted widgets go before the splitters that host them.
    m_views.reset();
}

RunHost* frmScheduler::PanelHost() { return m_panelHost.get(); }

bool frmScheduler::serviceMode() const { return Mode().IsSchedulerService; }

void frmScheduler::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("picMain"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(central);

    splMain = new Splitter2(central);
    splMain->setObjectName(QStringLiteral("splMain"));
    layout->addWidget(splMain);
    splTasklist = new Splitter2(central);
    splTasklist->setObjectName(QStringLiteral("splTasklist"));

    tvwTask = new TaskListView(*m_engine, central);
    tvwTask->setFrameShape(QFrame::NoFrame);

    m_log = new LiveLogPane(*this, LiveLogPane::Flavour::Scheduler, central);
    m_log->setObjectName(QStringLiteral("splLog"));
    splLog = m_log;
    connect(m_log, &LiveLogPane::IconSizeChanged, this, [this](int size) { LogToolbarIconSize = size; });

    scVorgang = new QScrollArea(central);
    scVorgang->setObjectName(QStringLiteral("scVorgang"));
    scVorgang->setWidgetResizable(true);
    scVorgang->setFrameShape(QFrame::NoFrame);
    scVorgang->installEventFilter(this);
    picProgressInfo = new ProgressPanel;
    picProgressInfo->setObjectName(QStringLiteral("picProgressInfo"));
    picProgressInfo->SetCopyPreviewOffered(false);
    scVorgang->hide();

    m_views = std::make_unique<SchedulerViews>(central, splMain, splTasklist, splLog, m_engine->Tasks.Model);
    m_views->SelectedRow = [this] { return m_engine->SelectedRow; };
    m_views->SelectTaskRow = [this](int row) { tvwTask->SelectRow(row); };
    m_views->BlockInput = [this](bool block) { BlockFormInput(this, block); };
    // Every mark follows the shown view, also when none is shown (a closed
    // view leaves no command checked, or its next click would close again).
    m_views->SetMainViewMark = [this](int id, bool checked) {
        SetCheckedOnBars(m_bars->cbrMain(), {1, 2}, id, checked);
    };

    tvwTask->Change_Menu_Access = [this] { Change_Menu_Access(); };
    tvwTask->ShowTaskMenu = [this](const QPoint& at) {
        if (CommandBar* menu = m_bars->Bar(SchedulerBarPlace::TaskMenu))
            menu->ShowPopup(at);
    };
    tvwTask->ShowTaskEditor = [](QWidget* owner, const QString& file, const QString& name) {
        return ShowTaskEditor(owner, file, name);
    };
    tvwTask->PasswordCheck = [this](int area) { return PasswortUeberpruefen(area); };
    tvwTask->Timeline_Refresh = [this] { m_views->Timeline_Refresh(); };
    // The pages' links: the row becomes current and selected, then the
    // editor or the log opens for it.
    m_views->Task_Show_Properties = [this](int row) { tvwTask->Task_Show_Properties(row); };
    m_views->Task_Show_Log = [this](bool lastRun, const QString& search) { tvwTask->Task_Show_Log(lastRun, search); };
    tvwTask->Calendar_Refresh = [this] { m_views->Calendar_Show(-1, false); };
    tvwTask->SelectedRowChanged = [this](int row) {
        m_views->Calendar_RowActivated(row);
        m_views->TaskRunReport_RowActivated(row);
    };
    tvwTask->TaskRenamed = [this](const QString& oldName, const QString& newName) {
        m_views->Calendar_TaskRenamed(oldName, newName);
        m_views->TaskRunReport_TaskRenamed(oldName, newName);
    };
    tvwTask->Show_LogFile = [this](const QString& path, const QString& search) {
        Show_LogFile(path, true, true, this, search);
    };

    m_bars = std::make_unique<SchedulerBars>(this, *this);
}

// ---------------------------------------------------------------- load

void frmScheduler::Form_Load()
{
    try {
        RunState() = RunStateRunning;
        m_engine->PendingUnloadMode = -1;
        FirstActivationDone = false;
        const bool service = serviceMode();
        if (!service) {
            tvwTask->setFrameShape(QFrame::NoFrame);
            setWindowIcon(QApplication::windowIcon());
        }
        m_engine->Tasks.CleanUpTaskStatus();
        OptionenLaden(false);
        Init_DarkModeColors();
        m_bars->LoadIcons();
        picProgressInfo->Init_Controls(!service && DarkModeOn());
        if (!service) {
            AccessDenied = PasswordCheck && !PasswordCheck(3);
            if (AccessDenied) {
                CloseWithMode(UnloadProgram);
                return;
            }
        }
        m_log->LogWindow_Init();
        if (!service)
            Init_Scheduler_Options();
        SchedulerBarSettings barSettings = SchedulerBarSettings::Zero();
        if (!service) {
            barSettings.MainToolbarIconSize = MainToolbarIconSize;
            barSettings.MainToolbarShowCaption = MainToolbarShowCaption;
            barSettings.TaskListGridLines = TaskListGridLines;
            barSettings.ColumnSwitch = ColumnSwitch;
            barSettings.TrayNotificationSwitch = TrayNotificationSwitch;
        }
        m_bars->Init_Commandbar();
        // The views' bars and the live log's take their pictures from the
        // window's icon store too.
        for (int view = 0; view < SchedulerViews::ViewCount; ++view)
            if (CommandBars* bars = m_views->Bars(SchedulerViews::View(view)))
                bars->SetIcons(m_bars->imlMain());
        m_log->SetImages(m_bars->imlMain());
        m_bars->Init_MenuMain(barSettings);
        m_bars->Init_ToolbarMain(barSettings);
        m_FirstDayOfWeek = GetRealFirstDayOfWeek();
        m_FirstWeekOfYear = GetRealFirstWeekOfYear();
        m_ShortTimeFormat = GetShortTimeFormat();
        m_views->m_WeekRules = WeekRules{m_FirstDayOfWeek, m_FirstWeekOfYear};
        m_views->m_ShortTimeFormat = m_ShortTimeFormat;
        m_views->Init_Toolbar_Calendar();
        m_views->Init_Toolbar_TaskRunReport();
        m_views->Init_Toolbar_TaskStateReport();
        m_views->Init_Toolbar_Timeline_Month();
        m_views->Init_Toolbar_Timeline_Week();
        m_views->Init_Toolbar_Timeline_Day();
        {
            QList<bool> switches;
            for (int n = 1; n <= 11; ++n)
                switches << ColumnSwitch[n];
            tvwTask->Init_Listview_LW(switches);
            tvwTask->SetGridLines(TaskListGridLines);
        }

        m_log->LogWindow_InitToolbar(LogToolbarIconSize);
        if (!service)
            Load_Toolbar_State(m_log->cbrLogWindow(), QStringLiteral("SchedulerLog"));
        m_log->cbrLogWindow_Resize();

        if (!service) {
            SettingsDictionary dic;
            ProfileLoadDIC(schedulerFile(), dic);
            const QString placementFile =
                ProfileGetItemDIC(QStringLiteral("WindowPos"), QStringLiteral("frmScheduler_Init"), QString(), dic)
                        .isEmpty()
                    ? Paths().SettingsFile
                    : schedulerFile();
            Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 480, false, false, placementFile);
            SettingsDictionary placement;
            ProfileLoadDIC(placementFile, placement);
            if (ProfileGetItemDIC(QStringLiteral("WindowPos"), objectName() + QStringLiteral("_Init"), QString(),
                                  placement)
                != u"1-2")
                PlaceFirstTime(this);
            const CommandLineOptions& cl = CommandLine();
            if (cl.StartMinimized
                || (cl.StartedAtLogon
                    && ProfileGetItemDIC(QStringLiteral("Options"), QStringLiteral("StartAtLoginMinimized"),
                                         QStringLiteral("1"), dic)
                           == u"1"))
                FormMinimize(this);
            picProgressInfo->setFrameShape(QFrame::NoFrame);
            scVorgang->setWidget(picProgressInfo);
            if (picProgressInfo->fraFortschritt[0])
                picProgressInfo->fraFortschritt[0]->setTitle(TL(335, QStringLiteral("Kopiervorgang läuft...")));
        }

        splTasklist->SetSplitterOrientation(2);
        splTasklist->SetSplitterShowGripper(true);
        splTasklist->SetControl1MinSize(100);
        splTasklist->SetControl2MinSize(100);
        splTasklist->SetControl1(tvwTask);
        splTasklist->SetControl2(m_views->Pane(SchedulerViews::Calendar));
        splTasklist->SetControl2Visible(false);
        splMain->SetSplitterOrientation(1);
        splMain->SetSplitterShowGripper(true);
        splMain->SetControlKeepProportion(false);
        splMain->SetSplitterShowBar(true);
        splMain->SetSplitterSize(4);
        splMain->SetControl1MinSize(40);
        splMain->SetControl2MinSize(100);
        splMain->SetResizeControl2WhenResizing(false);
        splMain->SetControl1(splTasklist);
        splMain->SetControl2(splLog);
        connect(splMain, &Splitter2::AfterResize, this, [this] { m_log->LogWindow_ResizeColumns(); });

        m_bars->Init_StatusBar();
        if (!service && DarkModeOn()) {
            QStatusBar* status = m_bars->cbrMain()->StatusBar();
            SetControlBackColor(status, DarkModeColors().DarkBackColor);
            SetControlForeColor(status, DarkModeColors().DarkTextColor);
            for (QLabel* pane : status->findChildren<QLabel*>())
                SetControlForeColor(pane, DarkModeColors().DarkTextColor);
        }
        m_engine->Tasks.ShowStatusLeft = [this](const QString& text) { m_bars->SetStatusText(2, text); };
        m_loaded = true;
        if (!service) {
            int theme = -1;
            ChangeTheme(theme, false, false, false);
            m_views->LoadLayouts();
            m_views->Init_IE();
        }
        // The service archives its own log, the desktop window the scheduler
        // log, before the task list is loaded.
        if (Options().ArchiveLogFiles) {
            if (service)
                ArchivLogFile(Paths().ServiceLogFile, ArchiveServiceLog);
            else
                ArchivLogFile(Paths().SchedulerLogFile, ArchiveSchedulerLog);
        }
        // The engine's part: the service's link and activation, or the
        // desktop start (task list, activation as the options say).
        m_engine->Form_Load();
        // Grid column n + 1 follows switch n; the one of switch 5 stays hidden.
        tvwTask->TaskList_Autosize_Columns();
    } catch (const std::exception& e) {
        trap("Form_Load", e);
    }
}

void frmScheduler::Init_Scheduler_Options()
{
    try {
        SettingsDictionary dic;
        ProfileLoadDIC(schedulerFile(), dic);
        MainToolbarIconSize = settingNumber(dic, QStringLiteral("ToolBarMain"), QStringLiteral("IconSize"), 32);
        MainToolbarShowCaption =
            settingNumber(dic, QStringLiteral("ToolBarMain"), QStringLiteral("ShowCaption"), 1) != 0;
        LogToolbarIconSize = settingNumber(dic, QStringLiteral("ToolBarLogWindow"), QStringLiteral("IconSize"), 16);
        TrayNotificationSwitch = settingNumber(dic, QStringLiteral("Systray"), QStringLiteral("ShowTTT"), 1) != 0;
        TaskListGridLines = settingNumber(dic, QStringLiteral("Tasklist"), QStringLiteral("Gridlines"), 3);
        if (TaskListGridLines < 0 || TaskListGridLines > 3)
            TaskListGridLines = 3;
        for (int n = 1; n <= 11; ++n)
            ColumnSwitch[n] =
                settingNumber(dic, QStringLiteral("ShowColumns"), QStringLiteral("Column%1").arg(n), 1) != 0;
    } catch (const std::exception& e) {
        trap("Init_Scheduler_Options", e);
    }
}

void frmScheduler::Form_Activate()
{
    if (FirstActivationDone || serviceMode() || !m_loaded)
        return;
    FirstActivationDone = true;
    try {
        QCoreApplication::processEvents();
        FormInputBlock block(this);
        SettingsDictionary dic;
        ProfileLoadDIC(schedulerFile(), dic);
        QString state = ProfileGetItemDIC(QStringLiteral("WindowPos"), QStringLiteral("frmScheduler_WindowState"),
                                          QString(), dic);
        if (state.isEmpty())
            state = ProfileGetItemWide(QStringLiteral("WindowPos"), QStringLiteral("frmScheduler_WindowState"),
                                       QStringLiteral("0"), Paths().SettingsFile);
        if (state.trimmed() == u"2")
            showMaximized();
        const int h = centralWidget()->height();
        int p = settingNumber(dic, QStringLiteral("TaskList"), QStringLiteral("SplitterPos"), h / 2);
        if (p > h)
            p = qRound(h / 2.0);
        splMain->SetSplitterPosition(p);
        const int w = centralWidget()->width();
        int q = settingNumber(dic, QStringLiteral("Calendar"), QStringLiteral("SplitterPos"), w - 496);
        if (q > w)
            q = w - 496;
        if (q < 0)
            q = qRound(w / 2.0);
        splTasklist->SetSplitterPosition(q);
        for (int c = 0; c < m_engine->Tasks.Model.columnCount(); ++c)
            if (!tvwTask->isColumnHidden(c))
                tvwTask->resizeColumnToContents(c);
    } catch (const std::exception& e) {
        trap("Form_Activate", e);
        setEnabled(true);
    }
}

void frmScheduler::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!FirstActivationDone && m_loaded)
        QMetaObject::invokeMethod(this, [this] { Form_Activate(); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- resize and tray presence

void frmScheduler::Form_Resize()
{
    if (m_inResize || serviceMode() || !m_loaded)
        return;
    m_inResize = true;
    const SchedulerGroupOptions& o = Options().Scheduler;
    const auto addIconAndAnimate = [this] {
        if (!TrayIconPresent()) {
            Systray_AddIcon();
            Systray_Start_Icon_Animation();
        }
    };
    const auto removeIcon = [this] {
        if (TrayIconPresent()) {
            Systray_Stop_Icon_Animation();
            DeleteTaskbarIconWide();
        }
    };
    if (isMinimized()) {
        switch (o.WindowMinimizeOption) {
        case 1:
            addIconAndAnimate();
            // Without a notification area the window stays on the taskbar,
            // so it never disappears with no way back.
            if (TrayIconPresent())
                hide();
            break;
        case 2:
            addIconAndAnimate();
            ShowInTaskbar(this, true);
            break;
        default:
            ShowInTaskbar(this, true);
            removeIcon();
            break;
        }
    } else {
        switch (o.WindowShowOption) {
        case 1:
            addIconAndAnimate();
            ShowInTaskbar(this, !TrayIconPresent());
            break;
        case 2:
            ShowInTaskbar(this, true);
            addIconAndAnimate();
            break;
        default:
            removeIcon();
            ShowInTaskbar(this, true);
            break;
        }
        const int minimum = 5000 / kTwipsPerPixel;
        if (isVisible() && !isMaximized() && (width() < minimum || height() < minimum))
            resize(qMax(width(), minimum), qMax(height(), minimum));
        LastWindowState = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    }
    m_inResize = false;
}

void frmScheduler::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        QMetaObject::invokeMethod(this, [this] { Form_Resize(); }, Qt::QueuedConnection);
}

void frmScheduler::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // After the event: a resize sent while the window is being shown must
    // not change its flags (that would hide it again).
    QMetaObject::invokeMethod(this, [this] { Form_Resize(); }, Qt::QueuedConnection);
}

void frmScheduler::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("scheduler_index.htm"));
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool frmScheduler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scVorgang && event->type() == QEvent::Resize)
        scVorgang_Resize();
    return QMainWindow::eventFilter(watched, event);
}

bool frmScheduler::TrayIconPresent() const { return TaskbarIcon().Window == this; }

void frmScheduler::Systray_AddIcon()
{
    try {
        if (serviceMode())
            return;
        if (m_engine->SchedulerActive != 0)
            AddTaskbarIconWide(this, picTaskbar[0], TL(1279, QStringLiteral("Scheduler ist aktiviert")));
        else
            AddTaskbarIconWide(this, picTaskbar[2], TL(1234, QStringLiteral("Scheduler ist deaktiviert")));
    } catch (const std::exception& e) {
        trap("Systray_AddIcon", e);
    }
}

void frmScheduler::Systray_Change_Icon()
{
    if (!TrayIconPresent())
        return;
    if (m_engine->SchedulerActive == 1) {
        SetTaskbarIconWide(picTaskbar[0]);
        SetTaskbarIconTooltipWide(TL(1279, QStringLiteral("Scheduler ist aktiviert")));
    } else {
        SetTaskbarIconWide(picTaskbar[2]);
        SetTaskbarIconTooltipWide(TL(1234, QStringLiteral("Scheduler ist deaktiviert")));
    }
}

void frmScheduler::Systray_Change_ToolTipText(const QString& text)
{
    if (TrayIconPresent())
        SetTaskbarIconTooltipWide(text);
}

void frmScheduler::Systray_Start_Icon_Animation()
{
    const SchedulerGroupOptions& o = Options().Scheduler;
    if (!o.AnimateSystrayIcon || !m_engine->TaskRunning)
        return;
    const int option = isMinimized() ? o.WindowMinimizeOption : o.WindowShowOption;
    if (option == 0)
        return;
    TrayAnimationOn = true;
    TimerVorgang.setInterval(TrayAnimationInterval);
    TimerVorgang.start();
}

void frmScheduler::Vorgang_AnimateTaskbarIcon()
{
    if (!TrayAnimationOn)
        return;
    TrayAnimationFrame = TrayAnimationFrame == 0 ? 1 : 0;
    if (TrayIconPresent())
        SetTaskbarIconWide(picTaskbar[TrayAnimationFrame]);
}

void frmScheduler::Systray_Stop_Icon_Animation()
{
    TrayAnimationOn = false;
    TimerVorgang.stop();
    Systray_Change_Icon();
}

void frmScheduler::Systray_Scheduler_Start()
{
    if (m_engine->SchedulerActive == 1)
        m_engine->TimerStoppen();
    else
        m_engine->Timer_Activate(true);
}

void frmScheduler::Systray_Restore_Window()
{
    if (serviceMode())
        return;
    setWindowState(LastWindowState);
    show();
}

void frmScheduler::picTaskbar_MouseMove(int message)
{
    switch (message) {
    case kTrayLeftDoubleClick:
        if (isMinimized() || isHidden())
            Systray_Restore_Window();
        else
            FormMinimize(this);
        break;
    case kTrayRightButtonUp:
        raise();
        activateWindow();
        // "Fenster wiederherstellen" only while there is a window to restore.
        if (CommandBarControl* restore = m_bars->Find(SchedulerBarPlace::TrayMenu, 21))
            restore->SetVisible(isMinimized() || isHidden());
        if (CommandBar* menu = m_bars->Bar(SchedulerBarPlace::TrayMenu))
            menu->ShowPopup(QCursor::pos());
        break;
    case kTrayBalloonHidden:
    case kTrayBalloonTimedOut:
    case kTrayBalloonClicked:
        HideTaskbarBalloonWide();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- progress panel

void frmScheduler::cmdVorgang_Click(int index) { picProgressInfo->cmdVorgang_Click(index); }

bool frmScheduler::ProgressPanelShown() const { return splMain->Control1() == scVorgang; }

void frmScheduler::scVorgang_Resize()
{
    if (!picProgressInfo)
        return;
    const QScrollBar* bar = scVorgang->verticalScrollBar();
    int barTwips = 0;
    if (bar && bar->isVisible()) {
        const int thumb = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarSliderMin);
        barTwips = thumb > 0 ? thumb * kTwipsPerPixel : 255;
    }
    const int panelTwips = scVorgang->width() * kTwipsPerPixel - (barTwips + 60);
    const int panel = qMax(0, panelTwips / kTwipsPerPixel);
    picProgressInfo->setMinimumWidth(0);
    picProgressInfo->setFixedWidth(panel);
    const int frame = qMax(0, (panelTwips - 105) / kTwipsPerPixel);
    for (int i = 0; i < 2; ++i)
        if (picProgressInfo->fraFortschritt[i])
            picProgressInfo->fraFortschritt[i]->setFixedWidth(frame);
}

void frmScheduler::Disable_Controls()
{
    try {
        if (m_views->Calendar_IsVisible()) {
            if (CommandBarControl* c = m_bars->Find(SchedulerBarPlace::Toolbar, 41))
                c->SetChecked(false);
            m_views->Calendar_Hide();
        }
        if (splMain->Control2Name() != splLog->objectName()) {
            splMain->SetControl2(splLog);
            m_views->Reset_IE_Reports();
            m_views->Timeline_Toolbar_ChangeButton(0);
        }
        m_bars->DisableBars(m_engine->TaskRunning, m_engine->SchedulerActive == 1);
        m_log->LogWindow_Disable();
    } catch (const std::exception& e) {
        trap("Disable_Controls", e);
    }
}

void frmScheduler::Enable_Controls()
{
    try {
        m_bars->EnableBars(m_engine->SchedulerActive != 0);
        m_log->LogWindow_Enable();
        Change_Menu_Access();
        tvwTask->setEnabled(true);
    } catch (const std::exception& e) {
        trap("Enable_Controls", e);
    }
}

// ---------------------------------------------------------------- closing

bool frmScheduler::CloseWithMode(int unloadMode)
{
    // The close event goes to the window itself, as the window system's close
    // would send it, so that a question asked inside it is an ordinary modal
    // box over a window that stays active.
    m_nextUnloadMode = unloadMode;
    QCloseEvent event;
    QCoreApplication::sendEvent(this, &event);
    m_nextUnloadMode = UnloadUser;
    const bool closed = event.isAccepted();
    if (closed) {
        hide();
        if (!m_unloaded)
            Form_Unload();
    }
    return closed;
}

int frmScheduler::UnloadWindow(int unloadMode)
{
    // A deactivation inside the close handler leaves the close under way to
    // proceed.
    if (m_inClose || m_unloaded)
        return 1;
    return CloseWithMode(unloadMode) ? 1 : 0;
}

void frmScheduler::PostClose()
{
    QTimer::singleShot(0, this, [this] {
        if (!m_unloaded)
            CloseWithMode(UnloadUser);
    });
}

void frmScheduler::closeEvent(QCloseEvent* event)
{
    if (m_unloaded || Form_QueryUnload(m_nextUnloadMode)) {
        event->accept();
        // A close by the window system unloads once the window is gone.
        if (!m_unloaded && m_nextUnloadMode == UnloadUser)
            QMetaObject::invokeMethod(this, [this] { Form_Unload(); }, Qt::QueuedConnection);
    } else {
        event->ignore();
    }
}

bool frmScheduler::Form_QueryUnload(int unloadMode)
{
    if (m_inClose)
        return false;
    m_inClose = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{m_inClose};
    SchedulerEngine& e = *m_engine;
    const bool service = serviceMode();
    try {
        const SchedulerGroupOptions& o = Options().Scheduler;
        if (!service) {
            if (AccessDenied)
                return true;
            if (unloadMode == UnloadUser && o.MinimizeWithXbutton) {
                FormMinimize(this);
                return false;
            }
            if ((unloadMode == UnloadUser || unloadMode == UnloadProgram) && e.SchedulerActive == 1 && o.ConfirmExit
                && e.Tasks.ActivatedTaskCount > 0) {
                const QString question =
                    TL(2311, QStringLiteral("Soll der Scheduler beendet werden?")) + QStringLiteral("\r\n\r\n")
                    + TL(2313, QStringLiteral("Hinweise:")) + QStringLiteral("\r\n\r\n- ")
                    + TL(2314, QStringLiteral("Es werden keine Tasks gestartet, solange der Scheduler nicht "
                                              "gestartet und aktiviert ist."))
                    + QStringLiteral("\r\n\r\n- ")
                    + TL(2316, QStringLiteral("Sie können diese Bestätigung in den Optionen des Schedulers "
                                              "jederzeit deaktivieren."));
                if (MsgBoxW(question, MsgBoxStyle::YesNo | MsgBoxStyle::Question,
                            {.Title = windowTitle(), .Owner = this})
                    == MsgBoxResult::No)
                    return false;
            }
        }
        if (e.TaskRunning) {
            // The run is cancelled; the engine closes the window again when
            // it has ended.
            e.Form_QueryUnload(unloadMode);
            return false;
        }
        if (e.PendingUnloadMode == -1)
            e.PendingUnloadMode = unloadMode;
        const int mode = e.PendingUnloadMode;
        const bool wasActive = e.SchedulerActive == 1;
        if (!service)
            ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("SchedulerActivateLast"),
                                      flag(wasActive), schedulerFile());
        if (mode == UnloadSessionEnd) {
            e.Timer1.stop();
            Systray_Restore_Window();
            // The engine runs the Windows-end tasks of the kind of end.
            e.Form_QueryUnload(UnloadSessionEnd);
            e.PendingUnloadMode = -1;
            if (e.SchedulerActive == 1)
                e.Timer_Stop();
        } else {
            e.Form_QueryUnload(mode);
            if (e.SchedulerActive == 1)
                e.Timer_Stop();
        }
        if (service) {
            QCoreApplication::processEvents();
            LogService(TL(1258, QStringLiteral("Dorader Scheduler-Dienst %1 wurde beendet."), ProgramVersion().Text),
                       true);
            QCoreApplication::processEvents();
            return true;
        }
        if (TrayIconPresent())
            DeleteTaskbarIconWide();
        if (o.SaveFormPos) {
            if (m_log->Maximised())
                m_log->LogWindow_MenuAktionen(LiveLogCommand::Maximise);
            Save_Form_Position(this, QStringLiteral("WindowPos"), schedulerFile());
        }
        Save_Scheduler_Options();
        Save_Toolbar_State(m_log->cbrLogWindow(), QStringLiteral("SchedulerLog"));
        e.LogSchedulerLine(TL(154, QStringLiteral("%1 wird beendet."), GetAppTitle()));
        return true;
    } catch (const std::exception& ex) {
        trap("Form_QueryUnload", ex);
        return true;
    }
}

void frmScheduler::Save_Scheduler_Options()
{
    try {
        // The dispatcher keeps the switches as its entries show them.
        const SchedulerBarSettings bars = m_bars->Settings();
        MainToolbarIconSize = bars.MainToolbarIconSize;
        MainToolbarShowCaption = bars.MainToolbarShowCaption;
        TaskListGridLines = bars.TaskListGridLines;
        TrayNotificationSwitch = bars.TrayNotificationSwitch;
        for (int n = 1; n <= 11; ++n)
            if (n != 5)
                ColumnSwitch[n] = bars.ColumnSwitch[n];
        SettingsDictionary dic;
        ProfileLoadDIC(schedulerFile(), dic);
        const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
        ProfileSaveItemDIC(QStringLiteral("Options"), QStringLiteral("WindowState"), QString::number(state), dic);
        ProfileSaveItemDIC(QStringLiteral("ToolBarMain"), QStringLiteral("IconSize"),
                           QString::number(MainToolbarIconSize), dic);
        ProfileSaveItemDIC(QStringLiteral("ToolBarMain"), QStringLiteral("ShowCaption"), flag(MainToolbarShowCaption),
                           dic);
        ProfileSaveItemDIC(QStringLiteral("ToolBarLogWindow"), QStringLiteral("IconSize"),
                           QString::number(LogToolbarIconSize), dic);
        ProfileSaveItemDIC(QStringLiteral("TaskList"), QStringLiteral("SplitterPos"),
                           QString::number(splMain->SplitterPosition()), dic);
        ProfileSaveItemDIC(QStringLiteral("TaskList"), QStringLiteral("Gridlines"), QString::number(TaskListGridLines),
                           dic);
        ProfileSaveItemDIC(QStringLiteral("Systray"), QStringLiteral("ShowTTT"), flag(TrayNotificationSwitch), dic);
        ProfileSaveItemDIC(QStringLiteral("Calendar"), QStringLiteral("SplitterPos"),
                           QString::number(splTasklist->SplitterPosition()), dic);
        m_views->SaveSettings(dic);
        // Switch 5 belongs to the column the grid always hides.
        for (int n = 1; n <= 11; ++n)
            if (n != 5)
                ProfileSaveItemDIC(QStringLiteral("ShowColumns"), QStringLiteral("Column%1").arg(n),
                                   flag(ColumnSwitch[n]), dic);
        m_views->SaveLayouts();
        QString error;
        if (!ProfileSaveDIC(dic, schedulerFile(), error))
            throw AppError(AppErr::InvalidCall, QStringLiteral("Save_Scheduler_Options"), error);
    } catch (const std::exception& e) {
        trap("Save_Scheduler_Options", e);
    }
}

void frmScheduler::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        TimerVorgang.stop();
        if (!AccessDenied)
            m_engine->Form_Unload();
        scVorgang->takeWidget();
        picProgressInfo->setParent(this);
        picProgressInfo->hide();
    } catch (const std::exception& e) {
        trap("Form_Unload", e);
    }
    Q_EMIT WindowUnloaded();
}

// ---------------------------------------------------------------- SchedulerView

void frmScheduler::SetCommandEnabled(int commandId, bool enabled)
{
    Commands[commandId] = enabled;
    m_bars->SetCommandEnabled(commandId, enabled);
}

void frmScheduler::SetTrayToggle(const QString& caption, int icon)
{
    TrayToggleCaption = caption;
    m_bars->SetTrayToggle(caption, icon);
}

void frmScheduler::SetTrayIcon(bool, const QString&) { Systray_Change_Icon(); }

void frmScheduler::ShowBalloon(const QString& title, const QString& text, int icon)
{
    if (TrayIconPresent() && TrayNotificationSwitch)
        ShowTaskbarBalloonWide(title, text, icon);
}

void frmScheduler::SetStatusLeft(const QString& text) { m_bars->SetStatusText(1, text); }

void frmScheduler::AddLogRow(const LiveLogRow& row) { m_log->AddRow(row); }

int frmScheduler::LogRowCount() const { return m_log->Rows().Store().Count(); }

void frmScheduler::RemoveFirstLogRow()
{
    // The pane keeps the rows of the session until command 3 clears them; it
    // has no removal of single rows.
}

void frmScheduler::RestoreWindow()
{
    Systray_Restore_Window();
    raise();
    activateWindow();
}

void frmScheduler::ShowProgressPanel(bool show)
{
    if (serviceMode())
        return;
    splMain->SetControl1(show ? static_cast<QWidget*>(scVorgang) : static_cast<QWidget*>(splTasklist));
}

void frmScheduler::SetTaskControlsEnabled(bool enabled)
{
    if (enabled)
        Enable_Controls();
    else
        Disable_Controls();
}

bool frmScheduler::chkPCausschalten() const { return picProgressInfo->chkPCausschalten->isChecked(); }

int frmScheduler::cboComputerBeenden() const { return picProgressInfo->cboComputerBeenden->currentIndex(); }

bool frmScheduler::chkPCausschaltenErzwingen() const
{
    return picProgressInfo->chkPCausschaltenErzwingen->isChecked();
}

bool frmScheduler::chkPCausschaltenFehler() const { return picProgressInfo->chkPCausschaltenFehler->isChecked(); }

void frmScheduler::SetAfterRunControls(const EndControls& c)
{
    ProgressPanel* p = picProgressInfo;
    p->chkPCausschalten->setEnabled(c.ActionEnabled);
    p->chkPCausschalten->setChecked(c.ActionChecked);
    p->chkPCausschaltenErzwingen->setEnabled(c.ForceEnabled);
    p->chkPCausschaltenErzwingen->setChecked(c.ForceChecked);
    p->cboComputerBeenden->setEnabled(c.ListEnabled);
    if (c.ListIndex >= 0)
        p->cboComputerBeenden->setCurrentIndex(c.ListIndex);
}

void frmScheduler::SetWindowState(int state, bool shown)
{
    if (serviceMode())
        return;
    setWindowState(state == 1 ? Qt::WindowMinimized : state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    if (shown)
        show();
}

bool frmScheduler::boxesShown() const { return ShowBoxesWithoutScreen || ScreenVisible(); }

int frmScheduler::ConfirmTaskStart(const QString& text, const QString& title, int timeoutSeconds)
{
    return AskTaskStart(text, title, timeoutSeconds, this, ShowBoxesWithoutScreen);
}

void frmScheduler::ShowInformation(const QString& text, const QString& title)
{
    if (boxesShown())
        MsgBoxW(text, MsgBoxStyle::Information, {.Title = title, .Owner = this});
}

void frmScheduler::OpenLog(const QString& path) { Show_LogFile(path, true, true, this, QString()); }

// ---------------------------------------------------------------- LiveLogHost

bool frmScheduler::LiveLogLocked() const { return m_engine->TickBusy; }
int frmScheduler::MainSplitterOrientation() const { return splMain->SplitterOrientation(); }
void frmScheduler::SetMainSplitterOrientation(int orientation) { splMain->SetSplitterOrientation(orientation); }
int frmScheduler::MainSplitterPosition() const { return splMain->SplitterPosition(); }
void frmScheduler::SetMainSplitterPosition(int position) { splMain->SetSplitterPosition(position); }
int frmScheduler::MainSplitterControl1MinSize() const { return splMain->Control1MinSize(); }
void frmScheduler::ShowProgramOptions(int) {}
void frmScheduler::ShowSchedulerOptions() { m_bars->Show_Scheduler_Options(false, true); }
void frmScheduler::ShowFileLock(const QString& file1, const QString& file2)
{
    if (SchedulerFileLockWindow())
        SchedulerFileLockWindow()(this, file1, file2);
}
void frmScheduler::ShowErrorLog() { Show_LogFile(Paths().ErrorLogFile, true, true, this, QString()); }

// ---------------------------------------------------------------- SchedulerBarsTarget

bool frmScheduler::TickBusy() const { return m_engine->TickBusy; }
void frmScheduler::Timer_Activate(bool interactive) { m_engine->Timer_Activate(interactive); }
void frmScheduler::TimerStoppen() { m_engine->TimerStoppen(); }
void frmScheduler::Task_Show_Properties_New() { tvwTask->Task_Show_Properties(-1); }
void frmScheduler::Task_Edit() { tvwTask->Task_Edit(); }
void frmScheduler::Task_Show_Log(bool lastRun, const QString& searchText) { tvwTask->Task_Show_Log(lastRun, searchText); }
void frmScheduler::Task_Start_Manual() { m_engine->Task_Start_Manual(); }
void frmScheduler::Task_Rename() { tvwTask->Task_Rename(); }
void frmScheduler::Task_Copy() { tvwTask->Task_Copy(); }
void frmScheduler::Task_Delete() { tvwTask->Task_Delete(); }

std::function<bool(QWidget*)>& SchedulerTaskImportWindow()
{
    static std::function<bool(QWidget*)> window;
    return window;
}

std::function<void(QWidget*, const QString&, const QString&)>& SchedulerFileLockWindow()
{
    static std::function<void(QWidget*, const QString&, const QString&)> window;
    return window;
}

void frmScheduler::Task_Import()
{
    if (!SchedulerTaskImportWindow())
        return;
    if (SchedulerTaskImportWindow()(this)) {
        tvwTask->Init_Task_List(true, false);
        m_views->Timeline_Refresh();
    }
}
void frmScheduler::TaskList_Autosize_Columns() { tvwTask->TaskList_Autosize_Columns(); }

void frmScheduler::SetTaskGridLines(int style)
{
    TaskListGridLines = style;
    tvwTask->SetGridLines(style);
}

void frmScheduler::SetTaskColumnVisible(int column, bool visible)
{
    // Grid column n + 1 follows switch n.
    const int n = column - 1;
    if (n >= 1 && n <= 11) {
        ColumnSwitch[n] = visible;
        tvwTask->SetColumnSwitch(n, visible);
    }
}

void frmScheduler::Calendar_Show(int row, bool force) { m_views->Calendar_Show(row, force); }
void frmScheduler::Calendar_Hide() { m_views->Calendar_Hide(); }
void frmScheduler::TimelineMonth_Show() { m_views->TimelineMonth_Show(); }
void frmScheduler::WeekTimeline_Show() { m_views->WeekTimeline_Show(); }
void frmScheduler::DayTimeline_Show() { m_views->DayTimeline_Show(); }
void frmScheduler::TaskRunReport_Show(int row, bool lock) { m_views->TaskRunReport_Show(row, lock); }
void frmScheduler::TaskStatus_Show() { m_views->TaskStatus_Show(); }
void frmScheduler::Timeline_Close() { m_views->Timeline_Close(); }
void frmScheduler::UnloadWindow() { CloseWithMode(UnloadProgram); }
void frmScheduler::Show_SchedulerLog() { Show_LogFile(Paths().SchedulerLogFile, true, true, this, QString()); }
bool frmScheduler::PasswortUeberpruefen(int area) { return !PasswordCheck || PasswordCheck(area); }

void frmScheduler::SetTickEnabled(bool enabled)
{
    if (enabled)
        m_engine->Timer1.start();
    else
        m_engine->Timer1.stop();
}

void frmScheduler::RunOptionsDialog(bool taskListFont, bool logFont) { ::ShowSchedulerOptions(this, taskListFont, logFont); }
void frmScheduler::TimerOptionenLaden() { m_engine->TimerOptionenLaden(); }
void frmScheduler::Setup_Scheduler_Autostart() { m_engine->Setup_Scheduler_Autostart(); }

void frmScheduler::RunInfoBox()
{
    if (InfoBox)
        InfoBox(this);
}

void frmScheduler::Change_Menu_Access()
{
    SchedulerAccessInput input;
    input.SelectedCount = tvwTask->SelectedCount();
    input.SchedulerActive = m_engine->SchedulerActive == 1;
    const int row = tvwTask->SelectedIndex();
    if (row >= 0 && row < m_engine->Tasks.Model.Count()) {
        const QString folder = m_engine->Tasks.Folder();
        const TaskListModel& model = m_engine->Tasks.Model;
        input.TaskLogExists = TaskLogFileExists(folder, model.Cell(row, QStringLiteral("ProtokollDateiname")).toString());
        input.LastRunLogExists =
            TaskLogFileExists(folder, model.Cell(row, QStringLiteral("ProtokollDateinameLast")).toString());
    }
    m_bars->Change_Menu_Access(input);
}
