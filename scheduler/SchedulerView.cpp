#include "scheduler/SchedulerView.h"
#include "ui/MsgBoxW.h"

#include <QGuiApplication>

namespace {

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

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
    Calls << QStringLiteral("ShowBalloon(%1,%2,%3)").arg(title, text).arg(icon);
}

void HeadlessSchedulerView::SetStatusLeft(const QString& text)
{
    StatusLeft = text;
    Calls << QStringLiteral("SetStatusLeft(%1)").arg(text);
}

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
    Calls << QStringLiteral("ConfirmTaskStart(%1,%2)").arg(text).arg(timeoutSeconds);
    const QString platform = QGuiApplication::platformName();
    const bool screen = platform != u"offscreen" && platform != u"minimal";
    if (!screen && !ShowBoxesWithoutScreen)
        return SchedulerConfirmTimedOut;
    const int answer = MsgBoxW(text, MsgBoxStyle::OkCancel | MsgBoxStyle::Question, title, QString(),
                               timeoutSeconds, true, 1, nullptr);
    if (answer == MsgBoxResult::Ok)
        return SchedulerConfirmOk;
    return answer == MsgBoxResult::TimedOut ? SchedulerConfirmTimedOut : SchedulerConfirmCancel;
}

void HeadlessSchedulerView::ShowInformation(const QString& text, const QString& title)
{
    Calls << QStringLiteral("ShowInformation(%1,%2)").arg(text, title);
}

void HeadlessSchedulerView::OpenLog(const QString& path) { Calls << QStringLiteral("OpenLog(%1)").arg(path); }

void HeadlessSchedulerView::PostClose()
{
    Calls << QStringLiteral("PostClose()");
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
    if (controls.ListIndex >= 0)
        AfterRunAction = controls.ListIndex;
}
