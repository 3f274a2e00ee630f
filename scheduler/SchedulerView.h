#pragma once
// What the scheduler window shows and asks while the scheduler engine runs:
// the commands of its menu bar, toolbar and tray menu, the tray icon and its
// balloons, the status bar's left pane, the live-log rows, the progress panel
// with its after-run choice, the window state, the confirmation box, opening
// a log and closing the window. The window implements it; HeadlessSchedulerView
// stands in where there is no window and records everything it is told.
#include "core/RunHost.h"
#include "scheduler/WindowsEndRuns.h"

#include <QString>
#include <QStringList>
#include <QHash>
#include <QVector>
#include <functional>

class QObject;

// The commands the engine enables and disables (ids of the command bars).
enum SchedulerCommand : int {
    SchedulerCommandActivate = 1,
    SchedulerCommandDeactivate = 2,
    SchedulerCommandSwitchView = 3,   // task list or progress panel
    SchedulerCommandStartTask = 7,
    SchedulerCommandPause = 8,
    SchedulerCommandCancel = 9,
    SchedulerCommandTrayToggle = 23,  // the tray menu's activate/deactivate entry
};

// Answers of the confirmation box.
enum SchedulerConfirmAnswer : int {
    SchedulerConfirmOk = 1,
    SchedulerConfirmCancel = 2,
    SchedulerConfirmTimedOut = 3,
};

// The question before a task starts: OK and Cancel, above other windows,
// counting down timeoutSeconds (0: for ever) and belonging to owner. Where
// nobody can answer it, it is not shown and times out, unless
// showWithoutScreen (for stand-ins that answer it). A SchedulerConfirmAnswer.
int AskTaskStart(const QString& text, const QString& title, int timeoutSeconds, QObject* owner,
                 bool showWithoutScreen);

class SchedulerView {
public:
    virtual ~SchedulerView() = default;

    virtual void SetCommandEnabled(int commandId, bool enabled) = 0;
    // The tray menu's toggle entry: its caption and icon number.
    virtual void SetTrayToggle(const QString& caption, int icon) = 0;
    // The tray icon's picture (active or not) and tooltip.
    virtual void SetTrayIcon(bool active, const QString& toolTip) = 0;
    // A balloon on the tray icon; icon 1 information, 2 warning, 3 error.
    virtual void ShowBalloon(const QString& title, const QString& text, int icon) = 0;
    virtual void SetStatusLeft(const QString& text) = 0;
    // The live log: a row at the end, the row count, dropping the oldest row.
    virtual void AddLogRow(const LiveLogRow& row) = 0;
    virtual int LogRowCount() const = 0;
    virtual void RemoveFirstLogRow() = 0;
    // Restores the window from the tray, flashes it and brings it to the front.
    virtual void RestoreWindow() = 0;
    // The progress panel in place of the task list (true) or the list again.
    virtual void ShowProgressPanel(bool show) = 0;
    // The task grid and the task commands locked (false) or free again.
    virtual void SetTaskControlsEnabled(bool enabled) = 0;
    // The progress panel's after-run choice: chkPCausschalten checked, the
    // cboComputerBeenden index (an EndAction code), chkPCausschaltenErzwingen.
    virtual bool chkPCausschalten() const = 0;
    virtual int cboComputerBeenden() const = 0;
    virtual bool chkPCausschaltenErzwingen() const = 0;
    // Sets the after-run controls (checked, enabled, the selected index).
    virtual void SetAfterRunControls(const EndControls& controls) = 0;
    // 0 normal, 1 minimised, 2 maximised; shown tells whether to show it.
    virtual void SetWindowState(int state, bool shown) = 0;
    // The question whether a task may start (OK and Cancel, OK the default);
    // timeoutSeconds 0 waits for ever. A SchedulerConfirmAnswer.
    virtual int ConfirmTaskStart(const QString& text, const QString& title, int timeoutSeconds) = 0;
    // A refusal shown to the user (an information box with an OK button).
    virtual void ShowInformation(const QString& text, const QString& title) = 0;
    virtual void OpenLog(const QString& path) = 0;
    // The window's close request, posted to be handled after the current event.
    virtual void PostClose() = 0;
    // The progress panel's "Aktion bei Fehlermeldungen nicht ausführen": when
    // ticked, a run that just ended with errors is not followed by the
    // after-run action.
    virtual bool chkPCausschaltenFehler() const { return false; }
    // The window's own members of a run (progress panel, tray animation and
    // tooltip, the log toolbar around the run, the disk pause); null where
    // there is no window.
    virtual RunHost* PanelHost() { return nullptr; }
    // Closes the window with the unload mode, through the window's own close
    // handler: 1 closed, 0 the close was cancelled, -1 there is no window
    // and the engine unloads by itself.
    virtual int UnloadWindow(int unloadMode) { (void)unloadMode; return -1; }
    // The task list has been read: the task commands follow its selection.
    virtual void Change_Menu_Access() {}
};

// The view of the headless scheduler: it remembers everything, one line
// "Name(args)" per call in Calls, and keeps the state a window would show.
// The confirmation box is shown where a screen is visible; without one (the
// offscreen and minimal platforms) the question counts as timed out, so a
// headless scheduler never waits for an answer nobody can give.
class HeadlessSchedulerView : public SchedulerView {
public:
    QStringList Calls;
    QVector<LiveLogRow> LogRows;
    QString StatusLeft;
    bool TrayActive = false;
    QString TrayToolTip;
    QString TrayToggleCaption;
    bool ProgressPanelShown = false;
    bool TaskControlsEnabled = true;
    int WindowState = 0;
    QHash<int, bool> Commands;
    // The after-run choice of the progress panel.
    bool AfterRunChecked = false;
    int AfterRunAction = 0;
    bool AfterRunForce = false;
    bool AfterRunEnabled = true;
    // Set to show the confirmation box even without a visible screen (the
    // window tests answer it themselves).
    bool ShowBoxesWithoutScreen = false;
    // Called by PostClose.
    std::function<void()> OnClose;

    void SetCommandEnabled(int commandId, bool enabled) override;
    void SetTrayToggle(const QString& caption, int icon) override;
    void SetTrayIcon(bool active, const QString& toolTip) override;
    void ShowBalloon(const QString& title, const QString& text, int icon) override;
    void SetStatusLeft(const QString& text) override;
    void AddLogRow(const LiveLogRow& row) override;
    int LogRowCount() const override { return int(LogRows.size()); }
    void RemoveFirstLogRow() override;
    void RestoreWindow() override;
    void ShowProgressPanel(bool show) override;
    void SetTaskControlsEnabled(bool enabled) override;
    bool chkPCausschalten() const override { return AfterRunChecked; }
    int cboComputerBeenden() const override { return AfterRunAction; }
    bool chkPCausschaltenErzwingen() const override { return AfterRunForce; }
    void SetAfterRunControls(const EndControls& controls) override;
    void SetWindowState(int state, bool shown) override;
    int ConfirmTaskStart(const QString& text, const QString& title, int timeoutSeconds) override;
    void ShowInformation(const QString& text, const QString& title) override;
    void OpenLog(const QString& path) override;
    void PostClose() override;
};
