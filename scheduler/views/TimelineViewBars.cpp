// The bars of the month, week and day timelines and of the task calendar:
// their controls, lists and the day picker, the commands (worked out by
// scheduler/timelines/TimelineCommands and carried out here on the widgets),
// and the showing of those views with their pages.
#include "scheduler/views/SchedulerViews.h"

#include "controls/Splitter2.h"
#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "settings/TextFormat.h"
#include "scheduler/SchedulerClock.h"
#include "scheduler/TaskList.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/BrowserZoom.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/HelpTopic.h"
#include "ui/UnicodeText.h"
#include "settings/Language.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>

namespace {

// The day picker: the day is chosen in its calendar or with the bar's
// commands, never typed or spun.
class DayPicker : public QDateEdit {
public:
    using QDateEdit::QDateEdit;
    // The empty override is what holds off the arrow keys and the wheel: the base class sends both
    // through stepBy, so the date does not move.
    void stepBy(int) override {}

protected:
    // Reports no possible step in either direction, so the control offers no stepping at the ends
    // of its range or anywhere between.
    StepEnabled stepEnabled() const override { return StepNone; }
};

// Calls back when the watched pop-up hides.
class HideWatcher : public QObject {
public:
    // The parent owns the watcher and deletes it, so whatever the callback captures must stay
    // valid for as long as that parent lives.
    HideWatcher(QObject* parent, std::function<void()> onHide) : QObject(parent), m_onHide(std::move(onHide)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event is only observed. It still goes to the base class, which does not consume it,
        // so the pop-up hides as usual.
        if (event->type() == QEvent::Hide && m_onHide)
            m_onHide();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onHide;
};

// Topic for the calendar and the three timelines; applyBarResult uses another anchor for the task
// state report.
const QString kHelpTopic = QStringLiteral("scheduler_berichte.htm#a1");

// Adds an icon button without a caption; the text goes into the tooltip. The control is returned
// so that a caller can go on setting it up, as the calendar bar does to disable one.
CommandBarControl* button(CommandBar* bar, int id, int icon, const QString& tip, bool group, bool checked = false)
{
    return AddControl(bar, xtpControlButton, id, QString(), icon, group, tip, 0, QString(), true, 0, QString(), true,
                      true, checked, false, QString(), true, false);
}

// The id matters even for labels that start empty: setLabel finds them by it later to put in the
// caption of a page.
void label(CommandBar* bar, int id, const QString& caption, bool group)
{
    AddControl(bar, xtpControlLabel, id, caption, 9999, group, QString(), 0, QString(), true, 0, QString(), true, true,
               false, false, QString(), true, false);
}

// A list is as wide as its widest entry plus 30 pixels for its arrow (the
// week list too: without them its entries were cut).
void fillCombo(QComboBox* combo, const BarList& list)
{
    // clear, addItem and setCurrentIndex would each report a changed index; a refill from the
    // program has to stay silent.
    const QSignalBlocker block(combo);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    // Refilling and measuring happen only when the texts differ, so a command that merely moves
    // the position leaves the entries alone. The page builders take their values from the BarList,
    // not from the items of the combo box.
    if (shown != list.Texts) {
        combo->clear();
        int widest = 0;
        for (int i = 0; i < list.Count(); ++i) {
            combo->addItem(list.Texts[i], list.Values[i]);
            widest = qMax(widest, combo->fontMetrics().horizontalAdvance(list.Texts[i]));
        }
        combo->setFixedWidth(widest + 30);
    }
    // BarList positions count from 1 and combo box indexes from 0: position 3 selects index 2, and
    // position 0 gives -1, which leaves nothing selected.
    combo->setCurrentIndex(list.Position - 1);
}

// 61 steps to the previous task and 62 to the next. A control that is not found is passed over.
void enableTaskButtons(CommandBars* bars, const CalendarTaskButtons& b)
{
    if (CommandBarControl* c = bars->FindControl(61))
        c->SetEnabled(b.PreviousEnabled);
    if (CommandBarControl* c = bars->FindControl(62))
        c->SetEnabled(b.NextEnabled);
}

} // namespace

// Null when the view has no list with this id; callers have to check.
QComboBox* SchedulerViews::BarCombo(View view, int id) const { return m_lists[view].value(id); }

QString SchedulerViews::BarLabel(View view, int id) const
{
    const CommandBarControl* c = m_panes[view].Bars->FindControl(id);
    return c ? c->Caption() : QString();
}

// Does nothing when the bars of the view have no control with this id.
void SchedulerViews::setLabel(View view, int id, const QString& caption)
{
    if (CommandBarControl* c = m_panes[view].Bars->FindControl(id))
        c->SetCaption(caption);
}

// Collects afresh what a page needs from outside its bar, so each page sees the current clock,
// theme and week rules. Rows is a pointer into m_tasks, not a copy: use the result at once and do
// not keep it across changes to the task list.
TimelinePageInput SchedulerViews::pageInput() const
{
    TimelinePageInput in;
    in.Rows = &m_tasks.Rows();
    in.Now = Clock().Now();
    in.DarkMode = Options().ThemeDarkMode;
    in.FirstDayOfWeek = m_WeekRules.FirstDayOfWeek;
    in.FirstWeekOfYear = m_WeekRules.FirstWeekOfYear;
    // The panes are told apart by object name, so the Picture widgets need distinct names. Without
    // a main splitter the answer is false.
    in.MonthViewShown = m_splMain && m_splMain->Control2Name() == m_panes[TimelineMonth].Picture->objectName();
    in.ShortTimeFormat = m_ShortTimeFormat;
    return in;
}

// The heading bar, the toolbar with its lists and, for the day view, the
// picker; the stored zoom and print-preview keys read from Scheduler.data.
void SchedulerViews::buildTimelineBars(View view)
{
    SettingsDictionary dic;
    // The settings file is read once into the dictionary, and both keys are then taken from there.
    ProfileLoadDIC(Paths().SchedulerSettingsFile, dic);
    const QString section = SettingsSection(view);
    const QString zoom = ProfileGetItemDIC(section, QStringLiteral("ZoomIndex"), QStringLiteral("6"), dic);
    const QString preview = ProfileGetItemDIC(section, QStringLiteral("AutoPrintPreview"), QStringLiteral("1"), dic);
    // Today comes from the scheduler's clock, as it does in ExecuteBarCommand, so that the
    // starting selection and the "today" command agree.
    const QDate today = FromDateValue(pageInput().Now).date();
    // The state has to exist before any control is added: the lists are filled from it, and the
    // print pop-up takes its check mark from it.
    switch (view) {
    case TimelineMonth: m_bars[view] = TimelineMonthBars(today, zoom, preview); break;
    case TimelineWeek: m_bars[view] = TimelineWeekBars(today, m_WeekRules, zoom, preview); break;
    case TimelineDay: m_bars[view] = TimelineDayBars(today, zoom, preview); break;
    case TaskStateReport: m_bars[view] = TaskStateReportBars(zoom, preview); break;
    default: m_bars[view] = CalendarBars(today, zoom, preview); break;
    }
    TimelineBarState& s = m_bars[view];
    CommandBars* bars = m_panes[view].Bars;

    // The week list is as wide as its widest entry, the others 30 pixels more.
    auto addList = [&](CommandBar* bar, int id, const BarList& list) {
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("cbo%1").arg(id));
        fillCombo(combo, list);
        // The toolbar takes ownership of the combo box, which was made without a parent.
        bar->ToolBar()->addWidget(combo);
        // Registered under its command id so that applyBarState and SetZoomIndex can find the list
        // again.
        m_lists[view].insert(id, combo);
        // activated is sent only for a choice by the user, so setting the index from code never
        // starts a command. The handler outlives this method, hence it captures view and id by
        // value and looks the state up again.
        connect(combo, &QComboBox::activated, this, [this, view, id](int index) {
            TimelineBarState& st = m_bars[view];
            // Ids other than 22 and 2 mean list 5, which holds weeks in the week view and months
            // elsewhere. Choosing the third week arrives as index 2, selects position 3 in Weeks
            // and then runs command 5 like a button click.
            BarList& l = id == 22 ? st.Zoom : id == 2 ? st.Years : view == TimelineWeek ? st.Weeks : st.Months;
            l.SelectPosition(index + 1);
            ExecuteBarCommand(view, id);
        });
    };

    // Today, the zoom buttons around the zoom list, and print (40) with the
    // automatic print preview (41) in its pop-up.
    auto addTodayZoom = [&](CommandBar* bar) {
        button(bar, 10, 61, TL(6669, QStringLiteral("Heute")), false);
        button(bar, 20, 63, TL(6693, QStringLiteral("Ansicht verkleinern")), true);
        addList(bar, 22, s.Zoom);
        button(bar, 21, 64, TL(6694, QStringLiteral("Ansicht vergrößern")), false);
    };
    auto addPrint = [&](CommandBar* bar) {
        CommandBarControl* print =
            AddControl(bar, xtpControlSplitButtonPopup, 40, QString(), 67, true, TL(5687, QStringLiteral("Drucken")), 0,
                       QString(), true, 0, QString(), true, true, false, false, QString(), true, false);
        if (print && print->CommandBarPopup())
            AddControl(print->CommandBarPopup(), xtpControlButton, 41,
                       TL(6777, QStringLiteral("Druckvorschau automatisch starten")), -1, false, QString(), 0,
                       QString(), true, 0, QString(), true, true, s.AutoPrintPreview, false, QString(), false, false);
    };

    // The calendar shows two bars of its own, one for the task and one for the date, and hides bar
    // 1. Its bar ids run the other way round from the state report: 200 is the upper bar and 100
    // the toolbar.
    if (view == Calendar) {
        bars->SetBarVisible(1, false);
        CommandBar* task = bars->Add(QStringLiteral("task"));
        task->SetBarId(200);
        task->SetIconSize(24, 24);
        button(task, 61, 58, QString(), false);
        button(task, 62, 59, QString(), false);
        // Stays empty until Calendar_SetTaskname writes the name of the task into it.
        AddControl(task, xtpControlLabel, 60, QString(), 3, false, QString(), 3, QString(), false, 0, QString(), true,
                   true, false, false, QString(), false, false);
        // Serves as a picture only: it is disabled here, and enableTaskButtons touches just 61 and
        // 62.
        button(task, 0, 73, QString(), true)->SetEnabled(false);
        // Receives the caption of the page in Calendar_Show.
        label(task, 50, QString(), false);
        CommandBar* bar = bars->Add(TL(2474, QStringLiteral("Symbolleiste")));
        bar->SetBarId(100);
        bar->SetIconSize(24, 24);
        button(bar, 1, 58, TL(6670, QStringLiteral("Vorheriges Jahr")), false);
        addList(bar, 2, s.Years);
        button(bar, 3, 59, TL(6671, QStringLiteral("Nächstes Jahr")), false);
        button(bar, 4, 58, TL(6672, QStringLiteral("Vorheriger Monat")), false);
        addList(bar, 5, s.Months);
        button(bar, 6, 59, TL(6673, QStringLiteral("Nächster Monat")), false);
        addTodayZoom(bar);
        addPrint(bar);
    } else if (view == TaskStateReport) {
        CommandBar* heading = bars->ActiveMenuBar();
        heading->SetTitle(TL(2485, QStringLiteral("Überschrift anzeigen")));
        heading->SetBarId(100);
        heading->SetIconSize(16, 16);
        label(heading, 100, UcaseW(TL(6775, QStringLiteral("Task-Statusübersicht"))), false);

        CommandBar* bar = bars->Add(TL(2474, QStringLiteral("Symbolleiste")));
        bar->SetBarId(200);
        bar->SetIconSize(24, 24);
        button(bar, 20, 63, TL(6693, QStringLiteral("Ansicht verkleinern")), true);
        addList(bar, 22, s.Zoom);
        button(bar, 21, 64, TL(6694, QStringLiteral("Ansicht vergrößern")), false);
        addPrint(bar);
        AddControl(bar, xtpControlButton, 98, TL(98, QStringLiteral("Hilfe")), 8, true, QString(), 0, QString(), true,
                   0, QString(), true, true, false, false, QString(), true, false);
        button(bar, 99, 81, TL(6767, QStringLiteral("Übersicht schließen und Scheduler-Protokoll anzeigen")), false);
    } else {
        // Both tables are indexed by the numeric value of the view, with month at 3, week at 4 and
        // day at 5; the leading entries are fillers. Renumbering the views means rearranging both
        // tables.
        static const int headings[] = {0, 0, 0, 6708, 6709, 6710};
        static const char* const headingTexts[] = {"", "", "", "Monatsübersicht", "Wochenübersicht", "Tagesübersicht"};
        CommandBar* heading = bars->ActiveMenuBar();
        heading->SetTitle(TL(2485, QStringLiteral("Überschrift anzeigen")));
        heading->SetIconSize(16, 16);
        label(heading, 100, UcaseW(TL(6698, QStringLiteral("Starttermine")) + u':'), false);
        label(heading, 101,
              CapitalizeFirstLetter(TL(headings[view], QString::fromUtf8(headingTexts[view]))) + u' ', false);
        // Filled with the page caption by the Show method of each timeline.
        label(heading, 102, QString(), true);

        CommandBar* bar = bars->Add(TL(2474, QStringLiteral("Symbolleiste")));
        bar->SetBarId(200);
        bar->SetIconSize(24, 24);
        button(bar, 500, 68, TL(6708, QStringLiteral("Monatsübersicht")), false, view == TimelineMonth);
        button(bar, 501, 69, TL(6709, QStringLiteral("Wochenübersicht")), false);
        button(bar, 502, 70, TL(6710, QStringLiteral("Tagesübersicht")), false);
        if (view == TimelineDay) {
            // Ids 4 and 6 are shared by the views: here they step by a day, in the week view by a
            // calendar week and otherwise by a month. The Execute function of the view gives the
            // id its meaning.
            button(bar, 4, 58, TL(6713, QStringLiteral("Vorheriger Tag")), true);
            auto* picker = new DayPicker(s.Day);
            picker->setObjectName(QStringLiteral("dtpTimelineDay"));
            picker->setCalendarPopup(true);
            picker->setLocale(DateLocale());
            picker->setDisplayFormat(DateLocale().dateFormat(QLocale::ShortFormat));
            if (auto* edit = picker->findChild<QLineEdit*>())
                edit->setReadOnly(true);
            bar->ToolBar()->addWidget(picker);
            m_dtpTimelineDay = picker;
            // Only the stored day follows the picker here. The page is not built until the
            // calendar closes, so several date changes in the open pop-up do not each cost a page.
            connect(picker, &QDateEdit::dateChanged, this, [this](const QDate& d) { m_bars[TimelineDay].Day = d; });
            // The filter goes on the window around the calendar, since that is the pop-up that
            // hides. calendarWidget() returns null unless setCalendarPopup(true) was called first,
            // so the order above matters. The picker owns the watcher.
            if (QCalendarWidget* calendar = picker->calendarWidget())
                calendar->window()->installEventFilter(new HideWatcher(picker, [this] { dtpTimelineDay_CloseUp(); }));
            button(bar, 6, 59, TL(6714, QStringLiteral("Nächster Tag")), false);
        } else {
            button(bar, 1, 58, TL(6670, QStringLiteral("Vorheriges Jahr")), true);
            addList(bar, 2, s.Years);
            button(bar, 3, 59, TL(6671, QStringLiteral("Nächstes Jahr")), false);
            if (view == TimelineWeek) {
                button(bar, 4, 58, TL(6711, QStringLiteral("Vorherige Kalenderwoche")), false);
                addList(bar, 5, s.Weeks);
                button(bar, 6, 59, TL(6712, QStringLiteral("Nächste Kalenderwoche")), false);
            } else {
                button(bar, 4, 58, TL(6672, QStringLiteral("Vorheriger Monat")), false);
                addList(bar, 5, s.Months);
                button(bar, 6, 59, TL(6673, QStringLiteral("Nächster Monat")), false);
            }
        }
        addTodayZoom(bar);
        // These two switches exist in the month view alone; applyBarState sets their check marks
        // and finds no such controls in the other views.
        if (view == TimelineMonth) {
            button(bar, 30, 66, TL(6695, QStringLiteral("Wochentag in Zellen mit Starttermin anzeigen")), true);
            button(bar, 31, 65, TL(6696, QStringLiteral("Kalendertag in Zellen mit Starttermin anzeigen")), false);
        }
        addPrint(bar);
        AddControl(bar, xtpControlButton, 98, TL(98, QStringLiteral("Hilfe")), 8, true, QString(), 0, QString(), true,
                   0, QString(), true, true, false, false, QString(), true, false);
        button(bar, 99, 81, TL(6767, QStringLiteral("Übersicht schließen und Scheduler-Protokoll anzeigen")), false);
    }
    // Button clicks meet the list choices in ExecuteBarCommand, so both take the same path.
    connect(bars, &CommandBars::Execute, this, [this, view](int id, CommandBarControl*) { ExecuteBarCommand(view, id); });
    // Must come last, when the controls exist: it sets the remaining check marks and hands the
    // starting zoom position to the pane.
    applyBarState(view);
}

// Takes a zoom position counted from 1 and brings the pane, the bar state and the list into line,
// without zooming the page itself.
void SchedulerViews::SetZoomIndex(View view, int index)
{
    m_panes[view].ZoomIndex = index;
    // The task run report keeps its zoom list in m_rr rather than among the lists of the timeline
    // bars.
    QComboBox* list = view == TaskRunReport ? m_rr.Zoom.data() : m_lists[view].value(22).data();
    // SelectPosition runs for every view, but the run report's list follows even when it returns
    // false. The range check then guards the combo box: index 6 needs at least six entries and
    // selects entry 5 counted from 0.
    if (m_bars[view].Zoom.SelectPosition(index) || view == TaskRunReport)
        if (list && index >= 1 && index <= list->count()) {
            const QSignalBlocker block(list);
            list->setCurrentIndex(index - 1);
        }
}

// Each of these builders should run once per view: another call would add the toolbar again and
// connect Execute a second time, so that one click ran its command twice.
void SchedulerViews::Init_Toolbar_Calendar() { buildTimelineBars(Calendar); }
void SchedulerViews::Init_Toolbar_Timeline_Month() { buildTimelineBars(TimelineMonth); }
void SchedulerViews::Init_Toolbar_Timeline_Week() { buildTimelineBars(TimelineWeek); }
void SchedulerViews::Init_Toolbar_Timeline_Day() { buildTimelineBars(TimelineDay); }
void SchedulerViews::Init_Toolbar_TaskStateReport() { buildTimelineBars(TaskStateReport); }

// The widgets after a command: the lists, the check marks, the picker and
// the zoom position the window saves.
void SchedulerViews::applyBarState(View view)
{
    const TimelineBarState& s = m_bars[view];
    const auto& lists = m_lists[view];
    // A view without this list yields null and is skipped, which lets one method serve all the
    // bars; the day view, for example, has only the zoom list.
    if (QComboBox* c = lists.value(2))
        fillCombo(c, s.Years);
    if (QComboBox* c = lists.value(5))
        fillCombo(c, view == TimelineWeek ? s.Weeks : s.Months);
    if (QComboBox* c = lists.value(22))
        fillCombo(c, s.Zoom);
    CommandBars* bars = m_panes[view].Bars;
    if (CommandBarControl* c = bars->FindControl(30))
        c->SetChecked(s.ShowDays);
    if (CommandBarControl* c = bars->FindControl(31))
        c->SetChecked(s.ShowNumbers);
    if (CommandBarControl* c = bars->FindControl(41))
        c->SetChecked(s.AutoPrintPreview);
    if (view == TimelineDay && m_dtpTimelineDay && m_dtpTimelineDay->date() != s.Day) {
        // The day comes from the state here, so dateChanged need not write it back.
        const QSignalBlocker block(m_dtpTimelineDay);
        m_dtpTimelineDay->setDate(s.Day);
    }
    m_panes[view].ZoomIndex = s.Zoom.Position;
}

void SchedulerViews::ExecuteBarCommand(View view, int id)
{
    TimelineBarState& s = m_bars[view];
    const QDate today = FromDateValue(pageInput().Now).date();
    BarCommandResult r;
    // Stepping through tasks depends on the selected row of the grid and not on the lists of the
    // bar, so it is handled before the commands that work on the bar state.
    if (view == Calendar && (id == 61 || id == 62)) {
        // SelectedRow is a callback that may not be set; -1 stands for no selection.
        int row = SelectedRow ? SelectedRow() : -1;
        if (Calendar_StepTask(id, row, m_tasks.Count(), m_calendarButtons)) {
            if (SelectTaskRow)
                SelectTaskRow(row);
            applyBarResult(view, r);
            Calendar_Show(row, false);
        }
        // Runs whether or not a step was made, so the buttons always show the state last stored in
        // m_calendarButtons.
        enableTaskButtons(m_panes[Calendar].Bars, m_calendarButtons);
        return;
    }
    switch (view) {
    case TimelineMonth: r = TimelineMonth_Execute(s, id, today); break;
    case TimelineWeek: r = TimelineWeek_Execute(s, id, today); break;
    case TimelineDay: r = TimelineDay_Execute(s, id, today); break;
    case Calendar: r = Calendar_Execute(s, id, today); break;
    case TaskStateReport: r = TaskStatus_Execute(s, id); break;
    default: return;
    }
    // The widgets and the pane's zoom position are brought up to date first, because carrying out
    // the result may zoom, print or build a page.
    applyBarState(view);
    applyBarResult(view, r);
}

// Carries out what a command asked for. The requests are separate flags, so several can apply to
// one command, and they are handled in the order below.
void SchedulerViews::applyBarResult(View view, const BarCommandResult& r)
{
    if (r.ApplyZoom)
        ApplyZoom(view);
    // Changes the body class of the page already shown by script, so the switch needs no new page.
    if (r.SetBodyClass)
        RunPageScript(view, BodyClassScript(r.BodyClass));
    if (r.Print)
        Print(view);
    if (r.Help)
        ShowHelpTopic(view == TaskStateReport ? QStringLiteral("scheduler_berichte.htm#a4") : kHelpTopic);
    if (r.Close)
        Timeline_Close();
    if (r.Rebuild) {
        switch (view) {
        case TimelineMonth: TimelineMonth_Show(); break;
        case TimelineWeek: WeekTimeline_Show(); break;
        case TimelineDay: DayTimeline_Show(); break;
        // -1 lets Calendar_Show pick the selected task itself.
        case Calendar: Calendar_Show(-1, false); break;
        default: break;
        }
        // A rebuild ends the method, so a ShowView in the same result is not looked at.
        return;
    }
    // The values are the ids of the three view buttons; any other value leaves the current view in
    // place.
    switch (r.ShowView) {
    case 500: TimelineMonth_Show(); break;
    case 501: WeekTimeline_Show(); break;
    case 502: DayTimeline_Show(); break;
    default: break;
    }
}

// Runs each time the pop-up hides, even if no day was chosen. By then dateChanged has stored any
// new day, and TimelineDay_PickerClosed decides from the state what has to follow.
void SchedulerViews::dtpTimelineDay_CloseUp()
{
    const BarCommandResult r = TimelineDay_PickerClosed(m_bars[TimelineDay]);
    applyBarResult(TimelineDay, r);
}

void SchedulerViews::TimelineMonth_Show()
{
    // The pane is put in place before pageInput() is called, since MonthViewShown is read from
    // what the main splitter holds at that moment.
    showInLowerPane(TimelineMonth, 500);
    const TimelineBarState& s = m_bars[TimelineMonth];
    // An empty year list means the bar has not been filled yet; there is no month to build a page
    // for.
    if (s.Years.Count() == 0)
        return;
    const TimelinePage page = TimelineMonth_FillData_HTML(s.Months.Value(), s.Years.Value(), pageInput(), s.ShowDays,
                                                          s.ShowNumbers, s.Months.Text(), s.Years.Text());
    setLabel(TimelineMonth, 102, page.Caption);
    DeliverPage(TimelineMonth, page.Html);
    // The weekday and day-number switches live in the shown page only.
    if (!page.BodyClass.isEmpty())
        RunPageScript(TimelineMonth, BodyClassScript(page.BodyClass));
}

void SchedulerViews::WeekTimeline_Show()
{
    showInLowerPane(TimelineWeek, 501);
    const TimelineBarState& s = m_bars[TimelineWeek];
    if (s.Years.Count() == 0)
        return;
    // The week and the year come from separate lists, and the two together name the week to show.
    const TimelinePage page = TimelineWeek_FillData_HTML(s.Weeks.Value(), s.Years.Value(), pageInput(), s.Weeks.Text());
    setLabel(TimelineWeek, 102, page.Caption);
    DeliverPage(TimelineWeek, page.Html);
}

void SchedulerViews::DayTimeline_Show()
{
    showInLowerPane(TimelineDay, 502);
    const TimelineBarState& s = m_bars[TimelineDay];
    // The day view has no year list, so a valid date takes the place of the count check in the
    // other two timelines.
    if (!s.Day.isValid())
        return;
    const TimelinePage page = TimelineDay_FillData_HTML(s.Day, pageInput());
    setLabel(TimelineDay, 102, page.Caption);
    DeliverPage(TimelineDay, page.Html);
}

// Tells only whether the second pane beside the task list is open, whatever it holds;
// Calendar_IsVisible also asks whether that is the calendar.
bool SchedulerViews::Calendar_IsVisisble() const { return m_splTasklist && m_splTasklist->Control2Visible(); }

bool SchedulerViews::Calendar_IsVisible() const
{
    return Calendar_IsVisisble() && m_splTasklist->Control2Name() == m_panes[Calendar].Picture->objectName();
}

// Builds the calendar for a row, with -1 meaning the selected one. Without force it works only
// while the pane is open, but the pane may hold another control, which the calendar then replaces.
void SchedulerViews::Calendar_Show(int row, bool force)
{
    if (!force && !Calendar_IsVisisble())
        return;
    int index = row;
    if (index == -1) {
        index = SelectedRow ? SelectedRow() : -1;
        // With nothing selected the first task is taken and also selected in the grid, so that
        // grid and calendar show the same task.
        if (index == -1 && m_tasks.Count() > 0) {
            index = 0;
            if (SelectTaskRow)
                SelectTaskRow(0);
        }
    }
    // Catches a row past the end of the list: with three tasks, row 3 becomes -1, and with an
    // empty list row 0 does too. From here on -1 means a calendar without a task.
    if (index >= m_tasks.Count())
        index = -1;
    // Done before the check of the lists, so the buttons are right even when no page can be built.
    m_calendarButtons = Calendar_TaskButtonsFor(index, m_tasks.Count());
    enableTaskButtons(m_panes[Calendar].Bars, m_calendarButtons);
    const TimelineBarState& s = m_bars[Calendar];
    if (s.Years.Count() == 0 || s.Months.Count() == 0)
        return;
    const TimelinePage page =
        Calendar_FillData_HTML(index, s.Months.Value(), s.Years.Value(), pageInput(), s.Months.Text(), s.Years.Text());
    setLabel(Calendar, 50, page.Caption);
    if (index != -1)
        Calendar_SetTaskname(page.TaskName);
    DeliverPage(Calendar, page.Html);
    if (m_splTasklist) {
        m_splTasklist->SetControl2(m_panes[Calendar].Picture);
        m_splTasklist->SetControl2Visible(true);
        // The splitter's Tag property holds the row number as text, "-1" without a task, while the
        // Tag of the pane holds the task name.
        m_splTasklist->setProperty("Tag", QString::number(index));
    }
}

// The label gets a space on either side, but Tag keeps the bare name, because
// Calendar_RowActivated and Calendar_TaskRenamed compare it with task names.
void SchedulerViews::Calendar_SetTaskname(const QString& name)
{
    setLabel(Calendar, 60, u' ' + name + u' ');
    m_panes[Calendar].Tag = name;
}

// Works the two buttons out again from the selection without building a page. With five tasks and
// row 4 selected, previous is on and next is off, as 5 equals 4 + 1. With no selection, next is on
// unless the list is empty.
void SchedulerViews::Calendar_SetTaskForwardBackButtons()
{
    const int selected = SelectedRow ? SelectedRow() : -1;
    m_calendarButtons.PreviousEnabled = selected > 0;
    m_calendarButtons.NextEnabled = m_tasks.Count() != selected + 1;
    enableTaskButtons(m_panes[Calendar].Bars, m_calendarButtons);
}

void SchedulerViews::Calendar_RowActivated(int row)
{
    // The comparison with Tag spares a new page when the task already shown is activated again;
    // the range check must come before Row(row).
    if (Calendar_IsVisible() && row >= 0 && row < m_tasks.Count() && m_tasks.Row(row).taskname != m_panes[Calendar].Tag)
        Calendar_Show(row, false);
}

void SchedulerViews::Calendar_TaskRenamed(const QString& oldName, const QString& newName)
{
    // Only the label and Tag change, and the page is not built again. Updating Tag also keeps the
    // next activation of this row from being taken for a different task.
    if (Calendar_IsVisible() && m_panes[Calendar].Tag == oldName)
        Calendar_SetTaskname(newName);
}
