#include "scheduler/views/SchedulerViews.h"
#include "controls/Splitter2.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "scheduler/TaskList.h"
#include "settings/Ini.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"

#include "settings/TextFormat.h"
#include "filesystem/TextFile.h"
#include "scheduler/timelines/TimelineFrame.h"
#include "scheduler/views/PrintCopy.h"
#include "settings/TextEncoding.h"
#include "core/ErrorHandler.h"
#include "settings/DateTimeFormats.h"
#include "settings/ProgramOptions.h"
#include "ui/BrowserZoom.h"
#include "ui/DarkMode.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

const char* const kPictureNames[SchedulerViews::ViewCount] = {
    "picTaskCalendar", "picTaskRunReport", "picTaskStateReport", "picTimelineMonth", "picTimelineWeek",
    "picTimelineDay"};
const char* const kBrowserNames[SchedulerViews::ViewCount] = {
    "webCalendar", "webTaskRunReport", "webTaskStateReport", "webTimelineMonth", "webTimelineWeek",
    "webTimelineDay"};
const char* const kInnerNames[SchedulerViews::ViewCount] = {
    nullptr, "picIE_TaskRunReport", "picIE_TaskStateReport", "picIE_Timeline_Month", "picIE_Timeline_Week",
    "picIE_Timelline_Day"};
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
        // A bar that does not fit beside the others starts a row of its own,
        // where whatever does not fit stays behind its overflow arrow.
        bars->SetWrapBars(true);
        layout->addWidget(bars->Host());
        // The timelines and reports hold their browser in an inner box.
        QWidget* host = picture;
        if (kInnerNames[v]) {
            host = new QWidget(picture);
            host->setObjectName(QString::fromLatin1(kInnerNames[v]));
            auto* inner = new QVBoxLayout(host);
            inner->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(host, 1);
        }
        picture->hide();
        m_panes[v].Picture = picture;
        m_panes[v].Bars = bars;
        // The service's window is never shown: it starts no web engine,
        // which would not start as root, and the pages are only saved.
        if (Mode().IsSchedulerService)
            continue;
        QString missing;
        HtmlView* view = CreateHtmlView(host, &missing);
        // Without the module the view says what is missing; the rest works.
        QWidget* browser = view ? view->Widget() : new QLabel(missing, host);
        browser->setObjectName(QString::fromLatin1(kBrowserNames[v]));
        if (host == picture)
            layout->addWidget(browser, 1);
        else
            host->layout()->addWidget(browser);
        if (!view)
            continue;
        if (v == TimelineMonth || v == TimelineWeek || v == TimelineDay || v == TaskStateReport)
            view->EditTaskLink = [this](const QString& address) { Q_EMIT EditTaskLink(address); };
        if (v == TaskRunReport)
            view->RunLink = [this](const QString& address) { Q_EMIT RunLink(address); };
        view->LoadStarted = [this, v] { m_panes[v].Loading = true; };
        view->LoadFinished = [this, v] {
            PaneParts& pane = m_panes[v];
            pane.Loading = false;
            const QStringList scripts = std::exchange(pane.PendingScripts, {});
            for (const QString& script : scripts)
                if (HtmlView* h = html(View(v)))
                    h->RunJavaScript(script);
        };
        m_panes[v].Html = view;
        m_panes[v].Browser = browser;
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


// Every view starts on a blank page of the theme, with its stored zoom.
void SchedulerViews::Init_IE()
{
    QString page = MarkOfTheWebComment() + QStringLiteral("\r\n");
    if (Options().ThemeDarkMode)
        page += QStringLiteral("<html><head></head><body style='background-color:")
                + ColorToHtml(quint32(DarkModeColors().DarkBackColor)) + QStringLiteral("'></body></html>");
    else
        page += QStringLiteral("<html><head></head><body></body></html>");
    const QString path = Paths().TempFolder + QStringLiteral("dorader_scheduler_ie_init.html");
    ConvertAndSaveTextAsUTF8(path, page); // a failed write is not reported
    const View order[] = {Calendar, TimelineMonth, TimelineWeek, TimelineDay, TaskRunReport, TaskStateReport};
    for (View v : order) {
        HtmlView* browser = html(v);
        if (!browser)
            continue;
        browser->AllowFile(path);
        browser->Load(QUrl::fromLocalFile(path));
        ApplyZoom(v);
    }
}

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
    const QString tag = m_panes[view].Tag;
    DeliverPage(view, QStringLiteral("<html><body><h3>%1</h3></body></html>").arg(heading.toHtmlEscaped()));
    if (view == Calendar || view == TaskRunReport)
        m_panes[view].Tag = tag;
}

void SchedulerViews::Calendar_Hide()
{
    if (m_splTasklist)
        m_splTasklist->SetControl2Visible(false);
}

void SchedulerViews::showInLowerPane(View view, int mark)
{
    // The marks first: the two-pane page head reads the month's mark.
    Timeline_Toolbar_ChangeButton(mark);
    if (m_splMain && m_splMain->Control2Name() != QString::fromLatin1(kPictureNames[view]))
        m_splMain->SetControl2(m_panes[view].Picture);
    fitLowerPane(view);
    m_panes[view].Tag = QStringLiteral("used");
}

// The lower pane grows, where the window leaves room, until the view's bars
// (in as many rows as its width gives them) and a few lines of its page fit:
// a row of bars below the pane's edge would be out of reach.
void SchedulerViews::fitLowerPane(View view)
{
    QWidget* pane = m_panes[view].Picture;
    if (!m_splMain || !pane || m_splMain->SplitterOrientation() != nvSplitter2::Horizontal)
        return;
    QMainWindow* host = m_panes[view].Bars->Host();
    if (QLayout* layout = host->layout())
        layout->activate();
    const int bars = std::max(host->height(), host->sizeHint().height());
    const int need = bars + 6 * pane->fontMetrics().height();
    const int missing = need - pane->height();
    if (missing <= 0)
        return;
    m_splMain->SetSplitterPosition(std::max(m_splMain->Control1MinSize(), m_splMain->SplitterPosition() - missing));
}

void SchedulerViews::TaskStatus_Show()
{
    showInLowerPane(TaskStateReport, -2);
    TaskStatus_FillData_HTML();
}

bool SchedulerViews::TimelineMonth_IsVisible() const
{
    return m_splMain && m_splMain->Control2Name() == QString::fromLatin1(kPictureNames[TimelineMonth]);
}

bool SchedulerViews::TimelineWeek_IsVisible() const
{
    return m_splMain && m_splMain->Control2Name() == QString::fromLatin1(kPictureNames[TimelineWeek]);
}

bool SchedulerViews::TimelineDay_IsVisible() const
{
    return m_splMain && m_splMain->Control2Name() == QString::fromLatin1(kPictureNames[TimelineDay]);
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
    if (TimelineMonth_IsVisible())
        TimelineMonth_Show();
    else if (TimelineWeek_IsVisible())
        WeekTimeline_Show();
    else if (TimelineDay_IsVisible())
        DayTimeline_Show();
    else if (TaskStatus_IsVisible())
        TaskStatus_Show();
}

// Blanks the day, week and month timelines and the run report when they
// hold a page; the state report and the calendar keep theirs.
void SchedulerViews::Reset_IE_Reports()
{
    for (View v : {TimelineDay, TimelineWeek, TimelineMonth, TaskRunReport}) {
        PaneParts& p = m_panes[v];
        if (p.Tag.isEmpty())
            continue;
        if (HtmlView* h = html(v))
            h->SetHtml(QString());
        p.Tag.clear();
    }
}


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

// ---- Page delivery, in-page links, zoom and printing ----

namespace {

const char* const kPageFiles[SchedulerViews::ViewCount] = {
    "dorader_scheduler_calendar", "dorader_scheduler_task_run",       "dorader_scheduler_task_state",
    "dorader_scheduler_timeline_month", "dorader_scheduler_timeline_week", "dorader_scheduler_timeline_day"};

// setHtml takes at most 2 MB of text.
constexpr qsizetype kMaxSetHtmlBytes = 2 * 1024 * 1024;

void writeErrorLine(const QString& text)
{
    if (ErrorServices().WriteErrorLog)
        ErrorServices().WriteErrorLog(text + QStringLiteral("\r\n"));
}

} // namespace

QString SchedulerViews::PageFileName(View view) { return QString::fromLatin1(kPageFiles[view]) + QStringLiteral(".data"); }

QString SchedulerViews::PageFilePath(View view) { return Paths().TempFolder + PageFileName(view); }

QString SchedulerViews::PrintCopyPath(View view)
{
    return Paths().TempFolder + QString::fromLatin1(kPageFiles[view]) + QStringLiteral(".html");
}

void SchedulerViews::DeliverPage(View view, const QString& html)
{
    if (view == TimelineMonth || view == TimelineWeek || view == TimelineDay || view == TaskStateReport)
        m_panes[view].Tag = QStringLiteral("used");
    m_panes[view].Delivered = html;
    m_panes[view].Loading = true; // until its loadFinished
    // Saved first, whole and renamed into place: printing and a large page
    // read it back. A failed write is not reported.
    ConvertAndSaveTextAsUTF8(PageFilePath(view), html);
    HtmlView* browser = this->html(view);
    if (!browser)
        return;
    if (html.toUtf8().size() <= kMaxSetHtmlBytes)
        browser->SetHtml(html);
    else
        browser->Load(SavedPageUrl(PageFileName(view)));
}

int SchedulerViews::ZoomPercent(int index) { return index >= 1 && index <= 16 ? 40 + 10 * index : 100; }

void SchedulerViews::ApplyZoom(View view) { WebBrowser_SetZoom(m_panes[view].Browser, ZoomPercent(m_panes[view].ZoomIndex)); }

int SchedulerViews::findTaskRow(const QString& taskId) const
{
    return m_tasks.IndexOfFile(taskId + QStringLiteral(".v4t"));
}

// The id is what follows the first "id=" (exact case) to the end.
void SchedulerViews::EditTaskLink(const QString& address)
{
    const qsizetype at = address.indexOf(QLatin1String("id="));
    const QString id = address.mid(at < 0 ? 2 : at + 3);
    const int row = findTaskRow(id);
    if (row < 0)
        return;
    if (SelectTaskRow)
        SelectTaskRow(row);
    if (Task_Show_Properties)
        Task_Show_Properties(row);
}

void SchedulerViews::RunLink(const QString& address)
{
    QString link = address;
    if (link.endsWith(QLatin1Char('/')))
        link.chop(1);
    const qsizetype at = link.indexOf(QLatin1String("://"));
    const QStringList pieces = link.mid(at < 0 ? 0 : at + 3).split(QLatin1Char('|'));
    bool ok = false;
    const double start = pieces.size() >= 2 ? pieces.at(1).trimmed().toDouble(&ok) : 0;
    if (!ok) {
        // A link the report never builds; refused without a dialog.
        writeErrorLine(QStringLiteral("webTaskRunReport_BeforeNavigate2: run link refused: ") + address);
        return;
    }
    QString format = Options().UserDateTimeFormat;
    if (format.isEmpty())
        format = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    const QString search = FormatDateValue(start / 1e10, format);
    const int row = findTaskRow(pieces.at(0));
    if (row < 0)
        return;
    if (SelectTaskRow)
        SelectTaskRow(row);
    if (Task_Show_Log)
        Task_Show_Log(false, search);
}

void SchedulerViews::Print(View view)
{
    static const PrintCopyKind kinds[ViewCount] = {PrintCopyKind::Calendar,      PrintCopyKind::TaskRunReport,
                                                   PrintCopyKind::TaskStatus,    PrintCopyKind::TimelineMonth,
                                                   PrintCopyKind::TimelineWeek,  PrintCopyKind::TimelineDay};
    const QString pageFile = PageFilePath(view);
    QString page;
    if (!QFileInfo::exists(pageFile) || !XGetFileContentW(pageFile, page))
        return;
    // Paper is light whatever the theme on the screen.
    if (Options().ThemeDarkMode)
        page = LightPageColors(page);
    TimelineColors colors;
    Timeline_GetColors(colors, false);
    PrintCopyState state;
    state.AutoPrint = AutoPrintPreview(view);
    CommandBars* bars = m_panes[view].Bars;
    if (view == TimelineMonth) {
        const CommandBarControl* days = bars->FindControl(30);
        const CommandBarControl* numbers = bars->FindControl(31);
        state.ShowDays = days && days->Checked();
        state.ShowNumbers = numbers && numbers->Checked();
    }
    for (int id : {101, 102, 50, 60, 700, 710, 720})
        if (const CommandBarControl* label = bars->FindControl(id))
            state.Captions.insert(id, label->Caption());
    const QString path = PrintCopyPath(view);
    ConvertAndSaveTextAsUTF8(path, BuildPrintCopy(kinds[view], page, colors, state)); // not reported
    if (state.AutoPrint)
        openPrintPreview(path);
    else if (OpenPrintCopy)
        OpenPrintCopy(QUrl::fromLocalFile(path));
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The print copy in a view of its own, which is never shown: a shown one
// would map a window of its own (or enter the scheduler window) however it
// is flagged. A hidden page draws no frames, so the copy's own script, which
// waits for them, never asks to print: the print starts once the page has
// loaded (or when the page asks, should it), once per load, and the preview
// opens over a printer in place of the browser's print dialog.
void SchedulerViews::openPrintPreview(const QString& path)
{
    if (!m_printView) {
        QString missing;
        m_printHtml = CreateHtmlView(m_window, &missing);
        if (!m_printHtml) {
            QMessageBox::warning(m_window, QString(), missing);
            return;
        }
        m_printView = m_printHtml->Widget();
        m_printView->setObjectName(QStringLiteral("webPrintCopy"));
        m_printView->hide();
        m_printView->resize(1000, 800);
        const auto print = [this] {
            if (!std::exchange(m_printPending, false))
                return;
            if (ShowPrintPreview) {
                ShowPrintPreview(m_printView);
                return;
            }
            QPrinter printer(QPrinter::HighResolution);
            QPrintPreviewDialog* dialog = CreatePrintPreview(&printer);
            dialog->exec();
            delete dialog;
        };
        m_printHtml->PrintRequested = print;
        // Out of the engine's signal before the preview's own event loop runs.
        m_printHtml->LoadFinished = [this, print] { QMetaObject::invokeMethod(this, print, Qt::QueuedConnection); };
    }
    m_printHtml->AllowFile(path);
    m_printPending = true;
    m_printHtml->Load(QUrl::fromLocalFile(path));
}

QPrintPreviewDialog* SchedulerViews::CreatePrintPreview(QPrinter* printer)
{
    auto* dialog = new QPrintPreviewDialog(printer, m_window);
    QPointer<QWidget> view = m_printView;
    HtmlView* html = m_printHtml;
    connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [view, html](QPrinter* target) {
        if (!view)
            return;
        // The view prints asynchronously; the preview needs its pages now.
        QEventLoop loop;
        html->Print(target, [&loop] { loop.quit(); });
        loop.exec();
    });
    return dialog;
}

void SchedulerViews::TimelineMonth_Print() { Print(TimelineMonth); }
void SchedulerViews::TimelineWeek_Print() { Print(TimelineWeek); }
void SchedulerViews::TimelineDay_Print() { Print(TimelineDay); }
void SchedulerViews::Calendar_Print() { Print(Calendar); }
void SchedulerViews::TaskRunReport_Print() { Print(TaskRunReport); }
void SchedulerViews::TaskStatus_Print() { Print(TaskStateReport); }

// Runs a script in the page a view shows, after the page delivered last has
// loaded (a script run into a page still loading would be lost).
void SchedulerViews::RunPageScript(View view, const QString& script)
{
    HtmlView* browser = html(view);
    if (!browser)
        return;
    if (!m_panes[view].Loading) {
        browser->RunJavaScript(script);
        return;
    }
    m_panes[view].PendingScripts.append(script);
}
