/*
 * Keeps the current run host as a bare pointer and asks it for its main-window or scheduler part
 * on each request, so callers get nullptr when there is no host or no such part. The recording
 * host turns the calls it receives into text lines and also keeps some of the values in fields.
 * Painting goes through a small table of function pointers, which event processing works through
 * before it lets the host, or the application when no host is set, handle events.
 */
#include "core/RunHost.h"

#include <QCoreApplication>

namespace {
// Not owned: setting another host deletes nothing, so the pointer must be cleared or replaced
// before the host it names is destroyed.
RunHost* g_host = nullptr;

// The array comes in by reference so that std::size sees its real length: for the 19 entries of
// VorgangInfo, 18 passes while 19 and -1 do not.
template <typename T>
bool inRange(int index, const T& array)
{
    return index >= 0 && index < int(std::size(array));
}
} // namespace

RunHost* RunHostForm() { return g_host; }
void SetRunHostForm(RunHost* host) { g_host = host; }

MainWindowRunHost* MainWindowHostForm() { return g_host ? g_host->MainWindowPart() : nullptr; }

// Looks the part up once and runs the action before returning, so an action may capture the
// caller's locals by reference.
void WithMainWindowHost(const std::function<void(MainWindowRunHost&)>& action)
{
    if (MainWindowRunHost* host = MainWindowHostForm())
        action(*host);
}

SchedulerRunHost* SchedulerHostForm() { return g_host ? g_host->SchedulerPart() : nullptr; }

// An index outside the array leaves the field untouched but is still recorded, so index 19 appears
// in Calls without a write past the end.
void RecordingRunHost::SetVorgangInfo(int index, const QString& caption)
{
    if (inRange(index, VorgangInfo))
        VorgangInfo[index] = caption;
    // The caption is filled in last, because a further arg() would replace a "%1" that the caption
    // itself contains.
    Calls << QStringLiteral("lblVorgangInfo(%1)=%2").arg(index).arg(caption);
}

void RecordingRunHost::SetLabel1(int index, const QString& caption)
{
    if (inRange(index, Label1))
        Label1[index] = caption;
    Calls << QStringLiteral("Label1(%1)=%2").arg(index).arg(caption);
}

void RecordingRunHost::SetFortschritt(int index, int value, const QString& text)
{
    if (inRange(index, Fortschritt)) {
        Fortschritt[index] = value;
        FortschrittText[index] = text;
    }
    Calls << QStringLiteral("pbrFortschritt(%1)=%2;%3").arg(index).arg(value).arg(text);
}

void RecordingRunHost::SetFortschrittRange(int index, int max, bool showPercentText)
{
    if (inRange(index, FortschrittMax))
        FortschrittMax[index] = max;
    // Flags are recorded as 1 or 0: index 2, maximum 100 and true give
    // "pbrFortschrittRange(2)=100;1".
    Calls << QStringLiteral("pbrFortschrittRange(%1)=%2;%3").arg(index).arg(max).arg(showPercentText);
}

void RecordingRunHost::SetVorgangButton(int index, bool enabled, const QString& caption)
{
    Calls << QStringLiteral("cmdVorgang(%1)=%2;%3").arg(index).arg(enabled).arg(caption);
}

void RecordingRunHost::RefreshVorgangInfo(int index) { Calls << QStringLiteral("Refresh(%1)").arg(index); }
void RecordingRunHost::SetCaption(const QString& caption)
{
    Caption = caption;
    Calls << QStringLiteral("Caption=%1").arg(caption);
}
// Caption keeps the last text it was given; only the line in Calls shows the request to restore.
void RecordingRunHost::RestoreCaption() { Calls << QStringLiteral("RestoreCaption"); }
void RecordingRunHost::SetRunOptions(bool lowPriority, bool diskPause, int pauseMs)
{
    Calls << QStringLiteral("SetRunOptions(%1,%2,%3)").arg(lowPriority).arg(diskPause).arg(pauseMs);
}
void RecordingRunHost::SetVorgangButtonBold(int index, bool bold)
{
    Calls << QStringLiteral("cmdVorgangBold(%1)=%2").arg(index).arg(bold);
}
void RecordingRunHost::ShowTaskbarPicture(int index) { Calls << QStringLiteral("picTaskbar(%1)").arg(index); }
void RecordingRunHost::SetSchedulerCommandEnabled(int commandId, bool enabled)
{
    Calls << QStringLiteral("cbrMain(%1)=%2").arg(commandId).arg(enabled);
}
void RecordingRunHost::LogScheduler(const QString& text) { Calls << QStringLiteral("LogScheduler(%1)").arg(text); }
void RecordingRunHost::SetRunningTaskStatus(int status, bool fitColumn)
{
    Calls << QStringLiteral("SetTaskStatus(%1,%2)").arg(status).arg(fitColumn);
}
// Rows go to LiveLog and leave no line in Calls, so their order relative to the other calls is not
// kept.
void RecordingRunHost::AddLiveLogRow(const LiveLogRow& row) { LiveLog << row; }
void RecordingRunHost::Systray_Start_Icon_Animation() { Calls << QStringLiteral("Systray_Start_Icon_Animation"); }
void RecordingRunHost::Systray_Change_ToolTipText(const QString& text) { Calls << QStringLiteral("Systray_Change_ToolTipText(%1)").arg(text); }
void RecordingRunHost::Systray_Stop_Icon_Animation() { Calls << QStringLiteral("Systray_Stop_Icon_Animation"); }
void RecordingRunHost::Init_MainWindow(int view, int runType)
{
    Calls << QStringLiteral("Init_MainWindow(%1,%2)").arg(view).arg(runType);
}
void RecordingRunHost::DisableControls(bool showStop) { Calls << QStringLiteral("DisableControls(%1)").arg(showStop); }
void RecordingRunHost::EnableControls() { Calls << QStringLiteral("EnableControls"); }
void RecordingRunHost::StatusbarSetTextLeft(const QString& text)
{
    StatusLeft = text;
    Calls << QStringLiteral("StatusbarSetTextLeft(%1)").arg(text);
}
void RecordingRunHost::Disable_Report_Toolbar_und_Menu(bool enable)
{
    Calls << QStringLiteral("Disable_Report_Toolbar_und_Menu(%1)").arg(enable);
}
void RecordingRunHost::Report_LockWindows() { Calls << QStringLiteral("Report_LockWindows"); }
void RecordingRunHost::Report_UnlockWindows(bool fitColumns)
{
    Calls << QStringLiteral("Report_UnlockWindows(%1)").arg(fitColumns);
}
void RecordingRunHost::Init_Report_Treeviews(bool preview)
{
    Calls << QStringLiteral("Init_Report_Treeviews(%1)").arg(preview);
}

void RecordingRunHost::Report_AlleOrdnerAufklappen(bool expand)
{
    Calls << QStringLiteral("Report_AlleOrdnerAufklappen(%1)").arg(expand);
}
void RecordingRunHost::Init_ReportInfo() { Calls << QStringLiteral("Init_ReportInfo"); }
void RecordingRunHost::ReportInfo_ResizeControl2Height(bool fit)
{
    Calls << QStringLiteral("ReportInfo_ResizeControl2Height(%1)").arg(fit);
}
void RecordingRunHost::Report_InfoTabelle(bool show) { Calls << QStringLiteral("Report_InfoTabelle(%1)").arg(show); }
void RecordingRunHost::Report_InitInfos() { Calls << QStringLiteral("Report_InitInfos"); }
void RecordingRunHost::Report_Sortieren() { Calls << QStringLiteral("Report_Sortieren"); }
void RecordingRunHost::Send_Service_State(const QString& text) { Calls << QStringLiteral("Send_Service_State(%1)").arg(text); }
void RecordingRunHost::LogWindow_Disable() { Calls << QStringLiteral("LogWindow_Disable"); }
void RecordingRunHost::LogWindow_Enable() { Calls << QStringLiteral("LogWindow_Enable"); }
// Leaves no line in Calls, so a recording does not depend on how often a loop asks for events.
void RecordingRunHost::ProcessEvents()
{
    // Timers and queued calls keep running under a headless host too.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// Writes the same field and the same line as SetCaption, so a recording does not tell the two
// apart.
void RecordingRunHost::SetProgressCaption(const QString& caption)
{
    Caption = caption;
    Calls << QStringLiteral("Caption=%1").arg(caption);
}

namespace {
// Starts out all null, meaning no step is set. RunDisplayStepCount gives the length, so it must
// stay last in the enum when a step is added.
void (*g_displaySteps[RunDisplayStepCount])() = {};
} // namespace

// The step is used as an index without a check, so RunDisplayStepCount itself must not be passed;
// nullptr takes a step out again.
void SetRunDisplayStep(RunDisplayStep step, void (*paint)()) { g_displaySteps[step] = paint; }

void PaintRunDisplay()
{
    // Table order is enum order, which is what makes the held figures reach the host before the
    // panels paint.
    for (auto* paint : g_displaySteps)
        if (paint)
            paint();
}

void ProcessPendingEvents()
{
    PaintRunDisplay();
    // With a host set, the application's loop is not called from here; whether events run is then
    // up to that host's ProcessEvents.
    if (RunHost* host = RunHostForm())
        host->ProcessEvents();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
