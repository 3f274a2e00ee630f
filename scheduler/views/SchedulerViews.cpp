#include "scheduler/views/SchedulerViews.h"
#include "controls/Splitter2.h"
#include "core/ProgramPaths.h"
#include "scheduler/TaskList.h"
#include "settings/Ini.h"
#include "settings/Translate.h"
#include "ui/CommandBarHelpers.h"
#include "ui/CommandBars.h"

#include <QMainWindow>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const char* const kPictureNames[SchedulerViews::ViewCount] = {
    "picTaskCalendar", "picTaskRunReport", "picTaskStateReport", "picTimelineMonth", "picTimelineWeek",
    "picTimelineDay"};
const char* const kBrowserNames[SchedulerViews::ViewCount] = {
    "webCalendar", "webTaskRunReport", "webTaskStateReport", "webTimelineMonth", "webTimelineWeek",
    "webTimelineDay"};
const char* const kBarNames[SchedulerViews::ViewCount] = {
    "cbrCalendar", "cbrTaskRunReport", "cbrTaskStateReport", "cbrTimelineMonth", "cbrTimelineWeek",
    "cbrTimelineDay"};

// The view codes of Timeline_Toolbar_ChangeButton and the main commands
// that show each view.
struct ViewMark {
    int code;
    int mainId;
};
constexpr ViewMark kMarks[] = {{500, 43}, {501, 44}, {502, 45}, {-1, 46}, {-2, 47}};

QString schedulerFile() { return Paths().SchedulerSettingsFile; }

int readInt(const SettingsDictionary& dic, const QString& section, const QString& key, int fallback)
{
    bool ok = false;
    const int v = ProfileGetItemDIC(section, key, QString::number(fallback), dic).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

double readDouble(const SettingsDictionary& dic, const QString& section, const QString& key)
{
    bool ok = false;
    const double v = ProfileGetItemDIC(section, key, QStringLiteral("0"), dic).trimmed().toDouble(&ok);
    return ok ? v : 0;
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

SchedulerViews::SchedulerViews(QWidget* window, Splitter2* splMain, Splitter2* splTasklist, QWidget* splLog,
                               TaskListModel& tasks, QObject* parent)
    : QObject(parent), m_window(window), m_splMain(splMain), m_splTasklist(splTasklist), m_splLog(splLog),
      m_tasks(tasks)
{
    for (int v = 0; v < ViewCount; ++v) {
        auto* picture = new QWidget(window);
        picture->setObjectName(QString::fromLatin1(kPictureNames[v]));
        auto* layout = new QVBoxLayout(picture);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* bars = new CommandBars(picture, QString::fromLatin1(kBarNames[v]));
        layout->addWidget(bars->Host());
        auto* browser = new QTextBrowser(picture);
        browser->setObjectName(QString::fromLatin1(kBrowserNames[v]));
        browser->setOpenLinks(false);
        layout->addWidget(browser, 1);
        picture->hide();
        m_panes[v].Picture = picture;
        m_panes[v].Browser = browser;
        m_panes[v].Bars = bars;
    }
}

SchedulerViews::~SchedulerViews() = default;

QString SchedulerViews::LayoutName(View view)
{
    static const char* const names[ViewCount] = {"SchedulerCalendar",       "SchedulerReportTaskStarts",
                                                 "SchedulerTaskStateReport", "SchedulerTimelineMonth",
                                                 "SchedulerTimelineWeek",    "SchedulerTimelineDay"};
    return QString::fromLatin1(names[view]);
}

QString SchedulerViews::SettingsSection(View view)
{
    static const char* const names[ViewCount] = {"Calendar", "ReportTaskStarts", "TaskStateReport",
                                                 "Timeline", "TimelineWeek",     "TimelineDay"};
    return QString::fromLatin1(names[view]);
}

// The bars of a view: the heading, and the toolbar with zoom out (20), the
// zoom list (22, kept as its position), zoom in (21), print (40) with the
// automatic print preview (41) in its pop-up, help (98) and close (99).
void SchedulerViews::buildBar(View view)
{
    SettingsDictionary dic;
    ProfileLoadDIC(schedulerFile(), dic);
    const QString section = SettingsSection(view);
    m_panes[view].ZoomIndex = readInt(dic, section, QStringLiteral("ZoomIndex"), 6);
    const bool autoPreview = readInt(dic, section, QStringLiteral("AutoPrintPreview"), 1) != 0;

    CommandBars* bars = m_panes[view].Bars;
    CommandBar* toolbar = bars->Add(TL(2474, QStringLiteral("Symbolleiste")));
    toolbar->SetBarId(200);
    AddControl(toolbar, xtpControlButton, 20, QString(), 63, true, TL(6693, QStringLiteral("Ansicht verkleinern")), 0,
               QString(), true, 0, QString(), true, true, false, false, QString(), true, false);
    AddControl(toolbar, xtpControlButton, 21, QString(), 64, false, TL(6694, QStringLiteral("Ansicht vergrößern")),
               0, QString(), true, 0, QString(), true, true, false, false, QString(), true, false);
    CommandBarControl* print =
        AddControl(toolbar, xtpControlSplitButtonPopup, 40, QString(), 67, true, TL(5687, QStringLiteral("Drucken")),
                   0, QString(), true, 0, QString(), true, true, false, false, QString(), true, false);
    if (print && print->CommandBarPopup())
        AddControl(print->CommandBarPopup(), xtpControlButton, 41,
                   TL(6777, QStringLiteral("Druckvorschau automatisch starten")), -1, false, QString(), 0, QString(),
                   true, 0, QString(), true, true, autoPreview, false, QString(), false, false);
    AddControl(toolbar, xtpControlButton, 98, TL(98, QStringLiteral("Hilfe")), 8, true, QString(), 0, QString(), true,
               0, QString(), true, true, false, false, QString(), true, false);
    AddControl(toolbar, xtpControlButton, 99, QString(), 81, false,
               TL(6767, QStringLiteral("Übersicht schließen und Scheduler-Protokoll anzeigen")), 0, QString(), true,
               0, QString(), true, true, false, false, QString(), true, false);
    connect(bars, &CommandBars::Execute, this, [this, view](int id, CommandBarControl* control) {
        if (id == 41 && control)
            control->SetChecked(!control->Checked());
        else if (id == 20 && m_panes[view].ZoomIndex > 1)
            --m_panes[view].ZoomIndex;
        else if (id == 21 && m_panes[view].ZoomIndex < 16)
            ++m_panes[view].ZoomIndex;
        else if (id == 99)
            view == Calendar ? Calendar_Hide() : Timeline_Close();
    });
}

void SchedulerViews::Init_Toolbar_Calendar() { buildBar(Calendar); }
void SchedulerViews::Init_Toolbar_TaskStateReport() { buildBar(TaskStateReport); }
void SchedulerViews::Init_Toolbar_Timeline_Month() { buildBar(TimelineMonth); }
void SchedulerViews::Init_Toolbar_Timeline_Week() { buildBar(TimelineWeek); }
void SchedulerViews::Init_Toolbar_Timeline_Day() { buildBar(TimelineDay); }

void SchedulerViews::Init_IE() { Reset_IE_Reports(); }

bool SchedulerViews::AutoPrintPreview(View view) const
{
    const CommandBarControl* c = m_panes[view].Bars->FindControl(41);
    return c && c->Checked();
}

int SchedulerViews::resolveRow(int row) const
{
    if (row >= 0 && row < m_tasks.Count())
        return row;
    const int selected = SelectedRow ? SelectedRow() : -1;
    if (selected >= 0 && selected < m_tasks.Count())
        return selected;
    return m_tasks.Count() > 0 ? 0 : -1;
}

void SchedulerViews::fillPage(View view, const QString& heading)
{
    if (QTextBrowser* b = m_panes[view].Browser)
        b->setHtml(QStringLiteral("<html><body><h3>%1</h3></body></html>").arg(heading.toHtmlEscaped()));
}

void SchedulerViews::Calendar_Show(int row, bool force)
{
    if (!force && !Calendar_IsVisible())
        return;
    const int r = resolveRow(row);
    if (m_splTasklist) {
        m_splTasklist->SetControl2(m_panes[Calendar].Picture);
        m_splTasklist->SetControl2Visible(true);
    }
    m_panes[Calendar].Tag = r >= 0 ? m_tasks.Row(r).taskname : QString();
    fillPage(Calendar, m_panes[Calendar].Tag);
    Calendar_SetTaskForwardBackButtons();
}

void SchedulerViews::Calendar_Hide()
{
    if (m_splTasklist)
        m_splTasklist->SetControl2Visible(false);
}

bool SchedulerViews::Calendar_IsVisible() const
{
    return m_splTasklist && m_splTasklist->Control2Visible()
           && m_splTasklist->Control2Name() == QString::fromLatin1(kPictureNames[Calendar]);
}

void SchedulerViews::showInLowerPane(View view, int mark)
{
    if (m_splMain && m_splMain->Control2Name() != QString::fromLatin1(kPictureNames[view])) {
        Timeline_Toolbar_ChangeButton(mark);
        m_splMain->SetControl2(m_panes[view].Picture);
    }
    m_panes[view].Tag = QStringLiteral("used");
}

void SchedulerViews::TimelineMonth_Show()
{
    showInLowerPane(TimelineMonth, 500);
    fillPage(TimelineMonth, QStringLiteral("Monatsübersicht"));
}

void SchedulerViews::WeekTimeline_Show()
{
    showInLowerPane(TimelineWeek, 501);
    fillPage(TimelineWeek, QStringLiteral("Wochenübersicht"));
}

void SchedulerViews::DayTimeline_Show()
{
    showInLowerPane(TimelineDay, 502);
    fillPage(TimelineDay, QStringLiteral("Tagesübersicht"));
}

void SchedulerViews::TaskStatus_Show()
{
    showInLowerPane(TaskStateReport, -2);
    fillPage(TaskStateReport, TL(6775, QStringLiteral("Task-Statusübersicht")));
}

bool SchedulerViews::TaskRunReport_IsVisible() const
{
    return m_splMain && m_splMain->Control2Name() == QString::fromLatin1(kPictureNames[TaskRunReport]);
}

bool SchedulerViews::TaskStatus_IsVisible() const
{
    return m_splMain && m_splMain->Control2Name() == QString::fromLatin1(kPictureNames[TaskStateReport]);
}

void SchedulerViews::Timeline_Close()
{
    Reset_IE_Reports();
    if (m_splMain && m_splLog)
        m_splMain->SetControl2(m_splLog);
    Timeline_Toolbar_ChangeButton(0);
}

void SchedulerViews::Timeline_Toolbar_ChangeButton(int view)
{
    const View timelines[3] = {TimelineMonth, TimelineWeek, TimelineDay};
    for (View t : timelines)
        for (int id = 500; id <= 502; ++id)
            if (CommandBarControl* c = m_panes[t].Bars->FindControl(id))
                c->SetChecked(id == view);
    for (const ViewMark& m : kMarks)
        if (SetMainViewMark)
            SetMainViewMark(m.mainId, m.code == view && view != 0);
}

void SchedulerViews::Timeline_Refresh()
{
    if (!m_splMain)
        return;
    const QString shown = m_splMain->Control2Name();
    if (shown == QString::fromLatin1(kPictureNames[TimelineMonth]))
        TimelineMonth_Show();
    else if (shown == QString::fromLatin1(kPictureNames[TimelineWeek]))
        WeekTimeline_Show();
    else if (shown == QString::fromLatin1(kPictureNames[TimelineDay]))
        DayTimeline_Show();
    else if (shown == QString::fromLatin1(kPictureNames[TaskStateReport]))
        TaskStatus_Show();
}

void SchedulerViews::Reset_IE_Reports()
{
    for (PaneParts& p : m_panes) {
        if (p.Browser)
            p.Browser->setHtml(QString());
        p.Tag.clear();
    }
}

void SchedulerViews::Calendar_SetTaskname(const QString& name)
{
    m_panes[Calendar].Tag = name;
    fillPage(Calendar, name);
}

void SchedulerViews::Calendar_SetTaskForwardBackButtons() {}

void SchedulerViews::SaveSettings(SettingsDictionary& dic) const
{
    for (int v = 0; v < ViewCount; ++v) {
        const QString s = SettingsSection(View(v));
        ProfileSaveItemDIC(s, QStringLiteral("ZoomIndex"), QString::number(m_panes[v].ZoomIndex), dic);
        ProfileSaveItemDIC(s, QStringLiteral("AutoPrintPreview"), flag(AutoPrintPreview(View(v))), dic);
    }
    const RunReportFilters f = currentRunReportFilters();
    const QString s = SettingsSection(TaskRunReport);
    ProfileSaveItemDIC(s, QStringLiteral("FilterSelection"), QString::number(f.FilterSelection), dic);
    ProfileSaveItemDIC(s, QStringLiteral("FilterTimePeriod"), flag(f.FilterTimePeriod), dic);
    ProfileSaveItemDIC(s, QStringLiteral("FilterTimePeriodDate1"), QString::number(qint64(f.FilterTimePeriodDate1)), dic);
    ProfileSaveItemDIC(s, QStringLiteral("FilterTimePeriodDate2"), QString::number(qint64(f.FilterTimePeriodDate2)), dic);
    ProfileSaveItemDIC(s, QStringLiteral("FilterError"), flag(f.FilterError), dic);
    ProfileSaveItemDIC(s, QStringLiteral("FilterDay"), QString::number(f.FilterDay), dic);
    ProfileSaveItemDIC(s, QStringLiteral("FilterStartType"), QString::number(f.FilterStartType), dic);
    ProfileSaveItemDIC(s, QStringLiteral("FilterDuration"), flag(f.FilterDuration), dic);
    ProfileSaveItemDIC(s, QStringLiteral("FilterDurationTime"), f.FilterDurationTime, dic);
    ProfileSaveItemDIC(s, QStringLiteral("RowGrouping"), QString::number(f.RowGrouping), dic);
}

void SchedulerViews::SaveLayouts() const
{
    for (int v = 0; v < ViewCount; ++v)
        Save_Toolbar_State(m_panes[v].Bars, LayoutName(View(v)));
}

void SchedulerViews::LoadLayouts()
{
    for (int v = 0; v < ViewCount; ++v)
        Load_Toolbar_State(m_panes[v].Bars, LayoutName(View(v)));
}
