/*
 * Asks whether a task may start and provides a scheduler view that works without a window. The
 * headless view keeps the values it is given in public fields and adds a line to Calls for
 * commands and visible actions, so a caller can read back both the state and the order of events.
 * Its confirmation goes through AskTaskStart, which turns the message box's result into a
 * scheduler answer.
 */
#include "scheduler/SchedulerView.h"
#include "core/UserPresenter.h"

namespace {

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

int AskTaskStart(const QString& text, const QString& title, int timeoutSeconds, QObject* owner,
                 bool showWithoutScreen)
{
    UserBox box;
    box.Prompt = text;
    box.Style = MsgBoxStyle::OkCancel | MsgBoxStyle::Question;
    box.Title = title;
    box.Timeout = timeoutSeconds;
    box.Topmost = true;
    box.DefaultButton = 1;
    box.Owner = owner;
    const int answer = showWithoutScreen ? Presenter().Show(box) : Choose(box, MsgBoxResult::TimedOut);
    if (answer == MsgBoxResult::Ok)
        return SchedulerConfirmOk;
    // A result that is neither OK nor an expired countdown counts as Cancel, so a box dismissed
    // some other way never reads as consent.
    return answer == MsgBoxResult::TimedOut ? SchedulerConfirmTimedOut : SchedulerConfirmCancel;
}

void HeadlessSchedulerView::SetCommandEnabled(int commandId, bool enabled)
{
    Commands[commandId] = enabled;
    Calls << QStringLiteral("SetCommandEnabled(%1,%2)").arg(commandId).arg(flag(enabled));
}

void HeadlessSchedulerView::SetTrayToggle(const QString& caption, int icon)
{
    TrayToggleCaption = caption;
    Calls << QStringLiteral("SetTrayToggle(%1,%2)").arg(caption).arg(icon);
}

void HeadlessSchedulerView::SetTrayIcon(bool active, const QString& toolTip)
{
    TrayActive = active;
    TrayToolTip = toolTip;
    Calls << QStringLiteral("SetTrayIcon(%1,%2)").arg(flag(active), toolTip);
}

void HeadlessSchedulerView::ShowBalloon(const QString& title, const QString& text, int icon)
{
    // Title and text go in through one arg call, so a "%2" inside the title stays as it is instead
    // of being replaced by the text.
    Calls << QStringLiteral("ShowBalloon(%1,%2,%3)").arg(title, text).arg(icon);
}

void HeadlessSchedulerView::SetStatusLeft(const QString& text)
{
    StatusLeft = text;
    Calls << QStringLiteral("SetStatusLeft(%1)").arg(text);
}

// Rows are kept in LogRows alone and leave no line in Calls.
void HeadlessSchedulerView::AddLogRow(const LiveLogRow& row) { LogRows.append(row); }

void HeadlessSchedulerView::RemoveFirstLogRow()
{
    if (!LogRows.isEmpty())
        LogRows.removeFirst();
}

void HeadlessSchedulerView::RestoreWindow() { Calls << QStringLiteral("RestoreWindow()"); }

void HeadlessSchedulerView::ShowProgressPanel(bool show)
{
    ProgressPanelShown = show;
    Calls << QStringLiteral("ShowProgressPanel(%1)").arg(flag(show));
}

void HeadlessSchedulerView::SetTaskControlsEnabled(bool enabled)
{
    TaskControlsEnabled = enabled;
    Calls << QStringLiteral("SetTaskControlsEnabled(%1)").arg(flag(enabled));
}

void HeadlessSchedulerView::SetWindowState(int state, bool shown)
{
    WindowState = state;
    Calls << QStringLiteral("SetWindowState(%1,%2)").arg(state).arg(flag(shown));
}

int HeadlessSchedulerView::ConfirmTaskStart(const QString& text, const QString& title, int timeoutSeconds)
{
    // Recorded before asking, so the line is there even when the question times out.
    Calls << QStringLiteral("ConfirmTaskStart(%1,%2)").arg(text).arg(timeoutSeconds);
    return AskTaskStart(text, title, timeoutSeconds, nullptr, ShowBoxesWithoutScreen);
}

void HeadlessSchedulerView::ShowInformation(const QString& text, const QString& title)
{
    Calls << QStringLiteral("ShowInformation(%1,%2)").arg(text, title);
}

void HeadlessSchedulerView::OpenLog(const QString& path) { Calls << QStringLiteral("OpenLog(%1)").arg(path); }

void HeadlessSchedulerView::PostClose()
{
    Calls << QStringLiteral("PostClose()");
    // OnClose runs inside this call, after the line is recorded; an empty function is skipped
    // because calling one would throw.
    if (OnClose)
        OnClose();
}

void HeadlessSchedulerView::SetAfterRunControls(const EndControls& controls)
{
    Calls << QStringLiteral("SetAfterRunControls(%1,%2,%3)")
                 .arg(int(controls.ActionChecked))
                 .arg(controls.ListIndex)
                 .arg(int(controls.ForceChecked));
    AfterRunChecked = controls.ActionChecked;
    AfterRunForce = controls.ForceChecked;
    AfterRunEnabled = controls.ActionEnabled;
    // A negative index means no selection is given: the earlier action stays, though the line in
    // Calls shows the negative number.
    if (controls.ListIndex >= 0)
        AfterRunAction = controls.ListIndex;
}
