/*
 * Turns tables of rows into the scheduler's menu bar, toolbar, task menu and tray menu, adds a
 * status bar, and routes the commands to a SchedulerBarsTarget. The constructor makes the bar sets
 * and connects the main set's signals; the Init methods then fill that set. A click comes back
 * through cbrMainMain_Execute() to act(), which picks the work by command id. Later calls find
 * entries by place and id to change their state. Switches live partly in m_settings and partly in
 * the entries' check marks, and Settings() joins the two.
 */
#include "scheduler/window/SchedulerBars.h"
#include "core/AppError.h"
#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "platform/CommandRunner.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/DesktopTools.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/ToolPictures.h"
#include "ui/ErrorTrap.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/Themes.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>

namespace {

const QString kModule = QStringLiteral("frmScheduler");
const QString kCategory = QStringLiteral("Controls");

// The pictures behind the icon ids: a freedesktop name and the toolkit's
// standard icon where the desktop theme has none.
struct SchedulerIconRow {
    // The picture's id, which a bar row names in its Icon field; it is not the command id. Picture
    // 5 is the stop symbol, while command 5 runs Task_Edit().
    int Id;
    const char* ThemeName;
    QStyle::StandardPixmap Fallback;
};

// Built on the first call and shared by reference afterwards. An id belongs either here or in
// kDrawnRows, because loadIcons() goes through both tables and would set it twice.
const std::vector<SchedulerIconRow>& iconRows()
{
    static const std::vector<SchedulerIconRow> rows = {
        {3, "system-run", QStyle::SP_ComputerIcon},
        {4, "media-playback-start", QStyle::SP_MediaPlay},
        {5, "media-playback-stop", QStyle::SP_MediaStop},
        {6, "preferences-system", QStyle::SP_FileDialogDetailedView},
        {7, "system-run", QStyle::SP_ComputerIcon},
        {8, "help-contents", QStyle::SP_DialogHelpButton},
        {9, "help-about", QStyle::SP_MessageBoxInformation},
        {10, "application-exit", QStyle::SP_DialogCloseButton},
        {11, "text-x-generic", QStyle::SP_FileDialogContentsView},
        {12, "preferences-system-services", QStyle::SP_DriveNetIcon},
        {13, "document-new", QStyle::SP_FileIcon},
        {14, "document-properties", QStyle::SP_FileDialogInfoView},
        {15, "media-playback-start", QStyle::SP_MediaPlay},
        {16, "media-playback-pause", QStyle::SP_MediaPause},
        {17, "process-stop", QStyle::SP_BrowserStop},
        {18, "text-x-log", QStyle::SP_FileDialogContentsView},
        {19, "view-refresh", QStyle::SP_BrowserReload},
        {20, "zoom-fit-best", QStyle::SP_TitleBarNormalButton},
        {23, "window-new", QStyle::SP_TitleBarMaxButton},
        {32, "preferences-desktop-font", QStyle::SP_FileDialogListView},
        {34, "view-grid", QStyle::SP_FileDialogDetailedView},
        {50, "go-first", QStyle::SP_ArrowLeft},
        {51, "go-last", QStyle::SP_ArrowRight},
        {52, "go-top", QStyle::SP_ArrowUp},
        {53, "go-bottom", QStyle::SP_ArrowDown},
        {54, "go-up", QStyle::SP_ArrowUp},
        {55, "go-up", QStyle::SP_ArrowUp},
        {56, "go-down", QStyle::SP_ArrowDown},
        {57, "go-down", QStyle::SP_ArrowDown},
        {58, "go-previous", QStyle::SP_ArrowLeft},
        {59, "go-next", QStyle::SP_ArrowRight},
        {60, "x-office-calendar", QStyle::SP_FileDialogDetailedView},
        {72, "edit-clear", QStyle::SP_DialogResetButton},
        {74, "view-filter", QStyle::SP_FileDialogListView},
        {75, "drive-harddisk", QStyle::SP_DriveHDIcon},
        {77, "view-list-details", QStyle::SP_FileDialogListView},
        {78, "dialog-error", QStyle::SP_MessageBoxCritical},
        {79, "view-group", QStyle::SP_FileDialogDetailedView},
        {80, "x-office-spreadsheet", QStyle::SP_FileDialogListView},
        {81, "window-close", QStyle::SP_DialogCloseButton},
        {108, "dialog-error", QStyle::SP_MessageBoxCritical},
        {114, "dialog-information", QStyle::SP_MessageBoxInformation},
        {117, "view-restore", QStyle::SP_TitleBarNormalButton},
        {136, "window-close", QStyle::SP_DialogCancelButton},
        {137, "edit-rename", QStyle::SP_FileLinkIcon},
        {138, "edit-copy", QStyle::SP_FileIcon},
        {139, "edit-delete", QStyle::SP_TrashIcon},
        {167, "zoom-fit-width", QStyle::SP_FileDialogListView},
    };
    return rows;
}

// Pictures the program draws where the desktop theme has none.
struct SchedulerDrawnRow {
    int Id;
    const char* ThemeName;
    ToolPicture Picture;
};
constexpr SchedulerDrawnRow kDrawnRows[] = {
    {61, "go-jump-today", ToolPicture::Today},           {63, "zoom-out", ToolPicture::ZoomOut},
    {64, "zoom-in", ToolPicture::ZoomIn},                {67, "document-print", ToolPicture::Print},
    {68, "view-calendar-month", ToolPicture::CalendarMonth}, {69, "view-calendar-week", ToolPicture::CalendarWeek},
    {70, "view-calendar-day", ToolPicture::CalendarDay},
    {65, "view-calendar-day", ToolPicture::CalendarDay}, {66, "view-calendar-week", ToolPicture::CalendarWeek},
    {73, "x-office-calendar", ToolPicture::CalendarMonth},
};

void loadIcons(CommandBarsImageManager* images)
{
    // The drawn picture is an argument here and so is made even when the theme has the icon; the
    // loop below asks the style only after the theme came back empty.
    for (const SchedulerDrawnRow& row : kDrawnRows)
        images->SetIcon(row.Id,
                        DarkModePicture(QIcon::fromTheme(QString::fromLatin1(row.ThemeName), DrawnToolPicture(row.Picture))));
    QStyle* style = QApplication::style();
    for (const SchedulerIconRow& row : iconRows()) {
        QIcon icon = QIcon::fromTheme(QString::fromLatin1(row.ThemeName));
        if (icon.isNull() && style)
            icon = style->standardIcon(row.Fallback);
        images->SetIcon(row.Id, DarkModePicture(icon));
    }
}

// Both kinds that open a list become popups. buildRows() relies on that: it throws when a row with
// children gets a control without a popup bar.
int controlType(SchedulerEntryKind kind)
{
    return kind == SchedulerEntryKind::Submenu || kind == SchedulerEntryKind::DropDown ? xtpControlPopup
                                                                                       : xtpControlButton;
}

// Indexed by the Set value, so the order must follow the enum.
const char* const kSetNames[SchedulerBars::SetCount] = {
    "cbrMain",          "cbrLogWindow",   "cbrCalendar",      "cbrTimelineMonth",
    "cbrTimelineWeek",  "cbrTimelineDay", "cbrTaskRunReport", "cbrTaskStateReport",
};

// Marked noreturn because ApplyAccess() uses the control right after its null test: the path with
// a null pointer has to end here.
[[noreturn]] void missingEntry(int id)
{
    throw AppError(5, QStringLiteral("Change_Menu_Access"),
                   QStringLiteral("The bar holds no entry %1.").arg(id));
}

} // namespace

SchedulerBarSettings SchedulerBarSettings::Zero()
{
    // The values are assigned outright, so the result does not hang on the struct's own defaults.
    SchedulerBarSettings zero;
    zero.MainToolbarIconSize = 0;
    zero.MainToolbarShowCaption = false;
    zero.TaskListGridLines = 0;
    zero.ColumnSwitch.fill(false);
    zero.TrayNotificationSwitch = false;
    return zero;
}

void SchedulerBars::LoadIcons() { loadIcons(m_images); }

SchedulerBars::SchedulerBars(QMainWindow* window, SchedulerBarsTarget& target, const QList<QWidget*>& paneWindows,
                             QObject* parent)
    : QObject(parent), m_window(window), m_target(target)
{
    m_images = new CommandBarsImageManager(this);
    loadIcons(m_images);
    m_sets[cbrMainSet] = new CommandBars(window, QString::fromLatin1(kSetNames[cbrMainSet]));
    for (int set = cbrLogWindowSet; set < SetCount; ++set) {
        // The list leaves out the main window, so set 1 takes paneWindows[0]. It may be short:
        // with two windows, sets 3 and up get none, and the destructor has to delete them.
        QWidget* pane = set - 1 < paneWindows.size() ? paneWindows[set - 1] : nullptr;
        m_sets[set] = new CommandBars(pane, QString::fromLatin1(kSetNames[set]));
    }
    connect(m_sets[cbrMainSet], &CommandBars::Execute, this,
            [this](int id, CommandBarControl* control) { cbrMainMain_Execute(id, control); });
    connect(m_sets[cbrMainSet], &CommandBars::ToolBarContextMenu, this,
            [this](CommandBar* bar, CommandBar* popup) { cbrMain_ToolBarContextMenu(bar, popup); });
}

SchedulerBars::~SchedulerBars()
{
    // A set made without a pane window has no parent and is ours to delete;
    // the others go with their windows.
    for (int set = cbrLogWindowSet; set < SetCount; ++set) {
        if (m_sets[set] && !m_sets[set]->parent())
            delete m_sets[set].data();
    }
}

CommandBars* SchedulerBars::Bars(Set set) const
{
    return set >= 0 && set < SetCount ? m_sets[set] : nullptr;
}

void SchedulerBars::Init_Commandbar()
{
    TrapErrors(QStringLiteral("Init_Commandbar"), kModule, [&] {
        for (CommandBars* bars : m_sets) {
            if (!bars)
                continue;
            bars->SetIcons(m_images);
            bars->SetVisualTheme(ThemeColors().CommandBarsTheme);
        }
    });
}

// Adds one entry per row and calls itself for the children, with the new entry's popup as the bar.
// onToolbar is passed down unchanged, while topLevel holds for the outermost rows only.
void SchedulerBars::buildRows(CommandBar* bar, const std::vector<SchedulerBarRow>& rows, bool onToolbar, bool topLevel)
{
    for (const SchedulerBarRow& row : rows) {
        bool checked = false;
        // The tray mark is tested first. Other values count as an index into ColumnSwitch only
        // when above 0 and inside the array, so 3 reads ColumnSwitch[3] and a number past the end
        // leaves the entry unchecked.
        if (row.CheckedBy == kCheckedByTraySwitch)
            checked = m_settings.TrayNotificationSwitch;
        else if (row.CheckedBy > 0 && row.CheckedBy < int(m_settings.ColumnSwitch.size()))
            checked = m_settings.ColumnSwitch[row.CheckedBy];
        // Toolbar entries carry their tooltip; the buttons standing on the
        // toolbar itself also as description. Menu entries show the caption.
        const QString tooltip = onToolbar ? row.TooltipText() : QString();
        const bool description = onToolbar && topLevel;
        CommandBarControl* control =
            AddControl(bar, controlType(row.Kind), row.Id, row.Caption.Text(), row.Icon, row.Group, tooltip, 0,
                       kCategory, true, 0, QString(), !row.Off, true, checked, false, QString(), description, false);
        if (!row.Children.empty()) {
            // A missing control matters only for a row with children, which would have no bar to
            // go to. The throw ends the whole build, so the rows after this one are not added.
            if (!control || !control->CommandBarPopup())
                throw AppError(91, QStringLiteral("buildRows"),
                               QStringLiteral("The list of entry %1 could not be made.").arg(row.Id));
            buildRows(control->CommandBarPopup(), row.Children, onToolbar, false);
        }
    }
}

// Greys out the tool entries that FindDesktopTool() does not find and gives the reason as tooltip.
// act() hands the same ids 36 to 40 to StartDesktopTool(), so both ranges must change together.
// Run it after the menu bar is built, since entries not found there are skipped.
void SchedulerBars::setToolsStates()
{
    for (int id = 36; id <= 40; ++id) {
        CommandBarControl* control = Find(SchedulerBarPlace::MenuBar, id);
        if (!control)
            continue;
        const DesktopTool tool = FindDesktopTool(id);
        control->SetEnabled(tool.Found);
        control->SetTooltipText(tool.Found ? QString() : tool.Why);
        // The menu shows why an entry is greyed out.
        if (QMenu* menu = control->Parent()->Menu())
            menu->setToolTipsVisible(true);
    }
}

void SchedulerBars::Init_MenuMain(const SchedulerBarSettings& settings)
{
    // Stored before any row is built, because buildRows() takes the first check marks from
    // m_settings.
    m_settings = settings;
    TrapErrors(QStringLiteral("Init_MenuMain"), kModule, [&] {
        CommandBar* menu = cbrMain()->ActiveMenuBar();
        menu->SetBarId(100);
        menu->SetTitle(QStringLiteral("Menubar"));
        menu->SetEnableDocking(1);
        buildRows(menu, SchedulerMenuBarRows(), false, true);
        setToolsStates();
        buildRows(cbrMain()->AddContextMenu(kSchedulerTaskMenuId, QStringLiteral("Task Menu")),
                  SchedulerTaskMenuRows(), false, true);
        buildRows(cbrMain()->AddContextMenu(kSchedulerTrayMenuId, QStringLiteral("Windows-Benachrichtigungsbereich")),
                  SchedulerTrayMenuRows(), false, true);
    });
}

void SchedulerBars::Init_ToolbarMain(const SchedulerBarSettings& settings)
{
    // Takes over only the two toolbar fields; the switches and the grid line style stored by
    // Init_MenuMain() stay as they are.
    m_settings.MainToolbarIconSize = settings.MainToolbarIconSize;
    m_settings.MainToolbarShowCaption = settings.MainToolbarShowCaption;
    TrapErrors(QStringLiteral("Init_ToolbarMain"), kModule, [&] {
        CommandBar* bar = cbrMain()->Add(TL(2474, QStringLiteral("Symbolleiste")), 0);
        bar->SetBarId(110);
        bar->SetEnableDocking(1);
        // 32 stays 32 and anything else becomes 16, also the 0 of Zero(). m_settings keeps the
        // number as given.
        const int size = m_settings.MainToolbarIconSize == 32 ? 32 : 16;
        bar->SetIconSize(size, size);
        bar->SetShowTextBelowIcons(m_settings.MainToolbarShowCaption);
        buildRows(bar, SchedulerToolbarRows(), true, true);
    });
}

void SchedulerBars::Init_StatusBar()
{
    TrapErrors(QStringLiteral("Init_StatusBar"), kModule, [&] {
        QStatusBar* status = cbrMain()->StatusBar();
        status->setObjectName(QStringLiteral("StatusBar"));
        status->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
        status->show();
        auto* pane1 = new QLabel(TL(1489, QStringLiteral("OK")), status);
        pane1->setObjectName(QStringLiteral("StatusPane1"));
        // Stretch 1 gives this pane the free width. The second is a permanent widget, which sits
        // at the right end and is not covered by temporary messages.
        status->addWidget(pane1, 1);
        auto* pane2 = new QLabel(status);
        pane2->setObjectName(QStringLiteral("StatusPane2"));
        status->addPermanentWidget(pane2);
        m_statusPanes[0] = pane1;
        m_statusPanes[1] = pane2;
        status->show();
    });
}

CommandBar* SchedulerBars::Bar(SchedulerBarPlace place) const
{
    switch (place) {
    // The two docked bars are fetched by number, 1 and 2, not by the ids 100 and 110 set in the
    // Init methods. The context menus are fetched by the ids they were added with.
    case SchedulerBarPlace::MenuBar: return cbrMain()->Bar(1);
    case SchedulerBarPlace::Toolbar: return cbrMain()->Bar(2);
    case SchedulerBarPlace::TaskMenu: return cbrMain()->FindContextMenu(kSchedulerTaskMenuId);
    case SchedulerBarPlace::TrayMenu: return cbrMain()->FindContextMenu(kSchedulerTrayMenuId);
    }
    return nullptr;
}

// Returns null when the bar is absent or does not hold the id. What that means is up to the
// caller: ApplyAccess() treats it as an error, SetCommandEnabled() passes over it, and act()
// refuses a guarded command.
CommandBarControl* SchedulerBars::Find(SchedulerBarPlace place, int id) const
{
    CommandBar* bar = Bar(place);
    return bar ? FindControlInBar(bar, id) : nullptr;
}

// Applies the states in order up to the first id that is missing. Entries before it stay changed,
// those after it are not reached.
void SchedulerBars::ApplyAccess(const std::vector<SchedulerEntryState>& states)
{
    TrapErrors(QStringLiteral("Change_Menu_Access"), kModule, [&] {
        for (const SchedulerEntryState& state : states) {
            CommandBarControl* control = Find(state.Bar, state.Id);
            if (!control)
                missingEntry(state.Id);
            control->SetEnabled(state.Enabled);
        }
    });
}

void SchedulerBars::Change_Menu_Access(const SchedulerAccessInput& input)
{
    // The leading :: picks the free function that works out the states; without it the name would
    // mean this method.
    ApplyAccess(::Change_Menu_Access(input));
}

// Covers the menu bar and the toolbar; the same command in the task or tray menu keeps its state.
// An id may stand on just one of the two bars.
void SchedulerBars::SetCommandEnabled(int id, bool enabled)
{
    for (SchedulerBarPlace place : {SchedulerBarPlace::MenuBar, SchedulerBarPlace::Toolbar}) {
        if (CommandBarControl* control = Find(place, id))
            control->SetEnabled(enabled);
    }
}

void SchedulerBars::SetTrayToggle(const QString& caption, int icon)
{
    // Only the caption and the icon change. The entry keeps command 23, so act() makes the same
    // target call whichever text it shows.
    if (CommandBarControl* control = Find(SchedulerBarPlace::TrayMenu, 23)) {
        control->SetCaption(caption);
        control->SetIconId(icon);
    }
}

void SchedulerBars::DisableBars(bool taskRunning, bool schedulerActive)
{
    // The bar-wide switch comes first and the exceptions follow, so that it cannot override them.
    // Commands 8 and 9 set RunState and 3 toggles the progress panel, so they go with taskRunning;
    // 14, which closes the window, is enabled either way.
    cbrMain()->SetBarEnabled(1, false, 0);
    cbrMain()->SetBarEnabled(2, false, 0);
    for (int id : {8, 9, 3})
        SetCommandEnabled(id, taskRunning);
    SetCommandEnabled(14, true);
    if (schedulerActive) {
        if (CommandBarControl* control = Find(SchedulerBarPlace::Toolbar, 2))
            control->SetEnabled(true);
    }
}

// The counterpart of DisableBars(): both bars come back, then single entries go off again. With
// the scheduler active, command 1 is disabled on both bars; otherwise command 2 is disabled, on
// the toolbar alone.
void SchedulerBars::EnableBars(bool schedulerActive)
{
    cbrMain()->SetBarEnabled(1, true, 0);
    cbrMain()->SetBarEnabled(2, true, 0);
    for (int id : {8, 9, 3})
        SetCommandEnabled(id, false);
    if (schedulerActive) {
        SetCommandEnabled(1, false);
    } else if (CommandBarControl* control = Find(SchedulerBarPlace::Toolbar, 2)) {
        control->SetEnabled(false);
    }
}

// Makes the views 43 to 47 exclusive: for 45, that entry is checked on both bars and 43, 44, 46
// and 47 are unchecked. An id outside the range, such as 0, clears all five.
void SchedulerBars::SetViewChecked(int id)
{
    for (int view = 43; view <= 47; ++view)
        SetCheckedOnBars(cbrMain(), {1, 2}, view, view == id);
}

void SchedulerBars::SetStatusText(int pane, const QString& text)
{
    // Panes count from 1, the array from 0. Text for another number, or set before
    // Init_StatusBar() has made the labels, is dropped without an error.
    if (pane >= 1 && pane <= 2 && m_statusPanes[pane - 1])
        m_statusPanes[pane - 1]->setText(text);
}

QString SchedulerBars::StatusText(int pane) const
{
    return pane >= 1 && pane <= 2 && m_statusPanes[pane - 1] ? m_statusPanes[pane - 1]->text() : QString();
}

void SchedulerBars::cbrMainMain_Execute(int id, CommandBarControl* control)
{
    // While the tick evaluates the tasks nothing happens, not even a change
    // of a check mark.
    if (m_target.TickBusy())
        return;
    TrapErrors(QStringLiteral("cbrMainMain_Execute"), kModule, [&] { act(id, control); }, {id});
}

// Runs one command in a fixed order: the guard, the toggle, the id ranges, then the single ids.
// The toggle comes after the guard, so that a refused command leaves its mark alone, and before
// the dispatch, so that "checked" holds the new state there.
void SchedulerBars::act(int id, CommandBarControl* control)
{
    if (!control)
        control = cbrMain()->FindControl(id, true);
    if (IsGuardedSchedulerCommand(id)) {
        // A menu entry never does more than the toolbar would allow.
        CommandBarControl* button = Find(SchedulerBarPlace::Toolbar, id);
        if (!button || !button->Enabled())
            return;
    }
    bool checked = false;
    if (IsToggleSchedulerCommand(id)) {
        if (!control)
            return;
        control->SetChecked(!control->Checked());
        checked = control->Checked();
    }
    // Style 0 is valid, so only a negative value means that the id is no grid line command. For
    // style 2, its entry gets the mark and those of 0, 1 and 3 lose it. The style is stored in
    // m_settings because Settings() does not read it back from the entries.
    if (const int style = GridLinesOfCommand(id); style >= 0) {
        m_target.SetTaskGridLines(style);
        m_settings.TaskListGridLines = style;
        for (int other = 0; other <= 3; ++other) {
            if (CommandBarControl* item = Find(SchedulerBarPlace::MenuBar, CommandOfGridLines(other)))
                item->SetChecked(other == style);
        }
        return;
    }
    // Here 0 means no column, so columns count from 1. The new switch is not stored in m_settings;
    // Settings() takes it from the check mark.
    if (const int column = GridColumnOfCommand(id)) {
        m_target.SetTaskColumnVisible(column, checked);
        return;
    }
    if (id >= 36 && id <= 40) {
        StartDesktopTool(id);
        return;
    }
    // The eight ids stand for the positions 0 to 7: 603 asks for position 3.
    if (id >= 600 && id <= 607) {
        Change_Form_Position(m_target.Window(), id - 600);
        return;
    }
    switch (id) {
    case 1: m_target.Timer_Activate(true); break;
    case 2: m_target.TimerStoppen(); break;
    case 3: m_target.ShowProgressPanel(!m_target.ProgressPanelShown()); break;
    case 4: m_target.Task_Show_Properties_New(); break;
    case 5: m_target.Task_Edit(); break;
    case 6: m_target.Task_Show_Log(false, QString()); break;
    case 25: m_target.Task_Show_Log(true, QString()); break;
    case 7: m_target.Task_Start_Manual(); break;
    // Commands 8 and 9 call nothing on the target. They change the shared RunState and take effect
    // where that is read.
    case 8: RunState() = RunStatePaused; break;
    case 9: RunState() = RunStateStopProfile; break;
    case 18: m_target.Task_Rename(); break;
    case 19: m_target.Task_Copy(); break;
    case 20: m_target.Task_Delete(); break;
    case 27: m_target.Task_Import(); break;
    case 10: Show_Scheduler_Options(false, false); break;
    case 35: Show_Scheduler_Options(true, false); break;
    case 11: m_target.Show_SchedulerLog(); break;
    case 12: ShowHelpTopic(QStringLiteral("scheduler_index.htm")); break;
    case 13: ShowInfo(); break;
    case 14:
    case 24: m_target.UnloadWindow(); break;
    case 15: SystemCommandRunner().StartDetached(Paths().AppFullPath, {}, Paths().AppFolder); break;
    // The service tool manages a user unit, so it needs no elevation.
    case 16:
        SystemCommandRunner().StartDetached(Paths().AppFullPath, {QStringLiteral("-ST")}, Paths().AppFolder);
        break;
    case 17: m_target.TaskList_Autosize_Columns(); break;
    case 41:
        if (checked)
            m_target.Calendar_Show(-1, true);
        else
            m_target.Calendar_Hide();
        break;
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
        // The toggle above changed only the clicked entry; SetViewChecked() is what brings the
        // marks of the other views and the other bar in line. Unchecking ends in the same close
        // call for all five ids.
        if (!checked) {
            m_target.Timeline_Close();
        } else if (id == 43) {
            m_target.TimelineMonth_Show();
        } else if (id == 44) {
            m_target.WeekTimeline_Show();
        } else if (id == 45) {
            m_target.DayTimeline_Show();
        } else if (id == 46) {
            m_target.TaskRunReport_Show(-1, true);
        } else {
            m_target.TaskStatus_Show();
        }
        break;
    case 21: m_target.Systray_Restore_Window(); break;
    case 22: Options().Scheduler.SystrayShowPopup = checked; break;
    case 23: m_target.Systray_Scheduler_Start(); break;
    case kSchedulerCmdLargeIcons: {
        // The new size comes from m_settings, not from the mark, because the popup takes its marks
        // from there whenever it is filled. 32 becomes 16, and any other value, also 0, becomes
        // 32.
        m_settings.MainToolbarIconSize = m_settings.MainToolbarIconSize == 32 ? 16 : 32;
        if (CommandBar* toolbar = Bar(SchedulerBarPlace::Toolbar))
            toolbar->SetIconSize(m_settings.MainToolbarIconSize, m_settings.MainToolbarIconSize);
        cbrMain()->RecalcLayout();
        break;
    }
    case kSchedulerCmdShowCaptions:
        m_settings.MainToolbarShowCaption = !m_settings.MainToolbarShowCaption;
        if (CommandBar* toolbar = Bar(SchedulerBarPlace::Toolbar))
            toolbar->SetShowTextBelowIcons(m_settings.MainToolbarShowCaption);
        cbrMain()->RecalcLayout();
        break;
    default: break; // 26, 42 and ids in no table do nothing
    }
}

void SchedulerBars::cbrMain_ToolBarContextMenu(CommandBar* toolbar, CommandBar* popup)
{
    TrapErrors(QStringLiteral("cbrMain_ToolBarContextMenu"), kModule, [&] {
        if (!toolbar || !popup)
            return;
        // Emptied first, so that entries of an earlier opening do not pile up and the marks show
        // the current settings.
        popup->RemoveAll();
        AddControl(popup, xtpControlButton, kSchedulerCmdLargeIcons, TL(5485, QStringLiteral("Große Symbole")), -1,
                   false, QString(), 0, kCategory, true, 0, QString(), true, true,
                   m_settings.MainToolbarIconSize == 32, false, QString(), false, false);
        AddControl(popup, xtpControlButton, kSchedulerCmdShowCaptions,
                   TL(2467, QStringLiteral("Symbolbeschriftung anzeigen")), -1, false, QString(), 0, kCategory, true,
                   0, QString(), true, true, m_settings.MainToolbarShowCaption, false, QString(), false, false);
    });
}

// Runs the options dialog with the tick off, then has the target apply the result. The flags go
// through to the dialog: command 10 passes false for both, command 35 passes true for the first.
void SchedulerBars::Show_Scheduler_Options(bool ShowTaskListSelectFont, bool ShowLogSelectFont)
{
    // Declared outside the trapped block so that its value outlives an exception there. It stays
    // false when the password check refuses, and the tick is then not touched.
    bool tickStopped = false;
    TrapErrors(QStringLiteral("Show_Scheduler_Options"), kModule, [&] {
        if (!m_target.PasswortUeberpruefen(4))
            return;
        // No task may start while the dialog is open.
        m_target.SetTickEnabled(false);
        tickStopped = true;
        m_target.RunOptionsDialog(ShowTaskListSelectFont, ShowLogSelectFont);
        // Whatever the user chose, the options are read and applied again.
        OptionenLaden(false);
        m_target.TimerOptionenLaden();
        m_target.Setup_Scheduler_Autostart();
        m_target.Form_Resize();
    });
    // A failure on the way must not leave scheduling without its tick.
    if (tickStopped)
        m_target.SetTickEnabled(true);
}

void SchedulerBars::ShowInfo()
{
    TrapErrors(QStringLiteral("ShowInfo"), kModule, [&] { m_target.RunInfoBox(); });
}

SchedulerBarSettings SchedulerBars::Settings() const
{
    // Starts from the stored values and overwrites the switches that live as check marks. Entries
    // 501 to 511 belong to ColumnSwitch[1] to ColumnSwitch[11], so 503 fills index 3 and the array
    // needs at least 12 elements. Where an entry is not found, the stored value stands.
    SchedulerBarSettings settings = m_settings;
    for (int n = 1; n <= 11; ++n) {
        if (CommandBarControl* control = Find(SchedulerBarPlace::MenuBar, 500 + n))
            settings.ColumnSwitch[n] = control->Checked();
    }
    if (CommandBarControl* control = Find(SchedulerBarPlace::TrayMenu, 22))
        settings.TrayNotificationSwitch = control->Checked();
    return settings;
}
