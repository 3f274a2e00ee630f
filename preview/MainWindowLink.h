#pragma once
// What the runs of the main window need of the main window, as one interface
// the main window implements: its run-host members, its caption, the busy
// cursor, the first pane of the top splitter and its tag, the profile rows,
// a close request that takes the window's normal close path, the place of
// the progress panel in the progress view, the after-run controls of that
// panel, the pending command-line request, and its two command sets, the main
// commands (cbrMain) and the report commands (cbrReport), each addressed by
// bar position in the command-bar layer (ui/CommandBars.h).
//
// Of a command set the lock asks only three things: every control of the set
// and of its pop-ups two levels deep on or off, a control found by its id
// below one bar, and a bar shown or hidden; the helpers below do that over
// the layer.
//
// The report's share of the lock (its bars' steps, the comparison pane and
// the report's progress bar) is reached through MainWindowLockShare, which the
// main window hands out and the lock calls at its places.
#include <functional>
#include <QString>
#include <QStringList>

class CommandBarControl;
class CommandBars;
class MainWindowLock;
class MainWindowRunHost;
class ProfileList;
class QWidget;
class RunHost;

// The report's command bars by position, and the ids the lock reads.
namespace ReportBar {
constexpr int Menu = 2;           // "Menüleiste 'Report'"
constexpr int Tools = 3;          // "Symbolleiste 'Report'"
constexpr int Filter = 4;         // "Symbolleiste 'Filter'"
constexpr int FilterActions = 5;  // "Symbolleiste 'Filteraktionen'"
constexpr int FilterTemplates = 6; // "Symbolleiste 'Filtervorlagen'"
constexpr int Progress = 8;       // "Symbolleiste 'Fortschrittsanzeige'"
constexpr int Remove = 9;         // "Symbolleiste 'Entfernen'"
constexpr int Expand = 10;        // "Symbolleiste 'Aufklappen'"
} // namespace ReportBar

namespace ReportCommand {
constexpr int ProcessPreview = 122;       // "Kopiervorschau abarbeiten" / "Abarbeiten"
constexpr int FolderPopup = 283;          // pop-up "Ordner" / "Aufklappen"
constexpr int RemovePopup = 256;          // pop-up "Entfernen"
constexpr int RemoveIdentical = 220;      // "Identische Dateien und Ordner ohne Aktion entfernen"
constexpr int ExpandAll = 224;            // "Alle Profile aufklappen"
constexpr int ExpandWithActions = 227;    // "Alle Ordner mit Aktionen aufklappen"
constexpr int ExpandWithActionsUnfiltered = 239; // "... (ohne Filter) aufklappen"
constexpr int ExpandWithCopies = 228;     // "Alle Ordner mit Kopieraktionen aufklappen"
constexpr int Stop = 250;                 // "STOP"
constexpr int ProgressBar = 251;
constexpr int ComparisonTable = 265;      // "Vergleichstabelle anzeigen" / "Info"
} // namespace ReportCommand

namespace MainCommand {
constexpr int Quit = 1003; // "Dorader beenden"
} // namespace MainCommand

// Every control of every bar of the set on or off, with the controls of their
// pop-ups and of the pop-ups found there; deeper levels and the bars
// themselves stay as they are. A null set does nothing.
void Disable_Report_Toolbar_und_Menu(CommandBars* set, bool enabled);
// The first control with the id on the bar at the position or in its pop-ups
// at any depth; nullptr when there is none.
CommandBarControl* FindControlBelowBar(CommandBars* set, int bar, int id);
// Sets the enabled state of the control with the id below the bar, when
// there is one.
void SetControlBelowBarEnabled(CommandBars* set, int bar, int id, bool enabled);

// Closes the window through its normal close path once the current call has
// returned and the event loop runs again: a helper for RequestClose.
void QueueWindowClose(QWidget* window);

// The report's steps of the lock, in the order the lock calls them.
class MainWindowLockShare {
public:
    virtual ~MainWindowLockShare() = default;
    // Locking: every report command off.
    virtual void LockReportCommands() = 0;
    // Locking for a long report operation: the report's progress bar at 0,
    // the progress bar shown with its "STOP" command and its bar usable.
    virtual void ShowStopBar() = 0;
    // Unlocking: every report command on again ...
    virtual void UnlockReportCommands() = 0;
    // ... then the preview commands and the comparison pane as far as the
    // report holds a preview that can be processed ...
    virtual void ApplyPreviewState(bool holdsPreview) = 0;
    // ... and the progress bar with "STOP" off and hidden, the report's
    // progress bar at 0.
    virtual void HideStopBar() = 0;
};

// The preview commands of the report's bars (bars 2, 3 and the pop-ups 283
// and 256 of bar 3 with the controls directly in them, and every top-level
// control of bars 4, 5, 6, 9 and 10) on exactly while the report holds a
// preview that can be processed. A helper of the report's share.
void ApplyPreviewCommands(CommandBars* cbrReport, bool holdsPreview);
// The progress bar of a report operation: shown with "STOP" and its bar
// usable, or hidden with both off. A helper of the report's share.
void ShowReportStopBar(CommandBars* cbrReport, bool show);
// Whether the comparison pane is to be shown after a lock: while the report
// holds a preview, exactly when command 265 of bar 3 is checked and enabled;
// otherwise never, and command 265 is then switched off in bars 2 and 3.
bool ComparisonPaneAfterLock(CommandBars* cbrReport, bool holdsPreview);

// The after-run controls of the progress panel: the box that asks for an
// action after the run, the action chosen in its list (EndAction,
// system/PowerActions.h), the boxes that force it and that skip it after
// errors, and the box that asks for a copy preview after a copy run.
class AfterRunControls {
public:
    virtual ~AfterRunControls() = default;
    virtual bool ActionChecked() const = 0;      // chkPCausschalten
    virtual void SetActionChecked(bool checked) = 0;
    virtual int Action() const = 0;              // cboComputerBeenden
    virtual void SetAction(int code) = 0;
    virtual bool ForceChecked() const = 0;       // chkPCausschaltenErzwingen
    virtual void SetForceChecked(bool checked) = 0;
    virtual bool SkipOnErrorsChecked() const = 0; // chkPCausschaltenFehler
    virtual void SetSkipOnErrorsChecked(bool checked) = 0;
    virtual bool PreviewChecked() const = 0;     // chkKopiervorschauErstellen
    virtual void SetPreviewVisible(bool visible) = 0;
};

// A profile run the command line asked for, as the main window hands it in:
// which run, the profiles' files in the order of the line, and the presets of
// the after-run controls. Pending stays set until the run starts.
struct CommandLineRequest {
    bool Pending = false;
    bool RunCopy = false;              // "-k"
    bool RunPreview = false;           // "-r"
    bool RunPreviewAndProcess = false; // "-ra"
    bool NoProfileChaining = false;    // "-np"
    int EndAction = 255;               // "-X"/"-XE": 0 to 7; 255 none
    bool ForceEndAction = false;       // "-Xf"
    bool SkipEndActionOnErrors = false; // "-XE"
    QStringList Profiles;              // the profile files the line names
    // Looks the line's profiles up (each one that is not there is an error
    // line of the log and said on standard error); the window calls it once
    // its live log shows the lines, and sets Profiles. Empty: Profiles are
    // given as they are.
    std::function<QStringList()> LookUpProfiles;
    bool ProfilesMissing = false; // a profile or profile folder of the line was not found
};

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;

    // The window as the host of its runs (StatusbarSetTextLeft,
    // LogWindow_Disable/Enable, ProcessEvents, ...), and its own part of it
    // (Init_MainWindow, DisableControls, EnableControls, the report, ...).
    virtual RunHost& Host() = 0;
    virtual MainWindowRunHost& MainHost() = 0;
    // The window itself: the owner of its message boxes and dialogs.
    virtual QWidget* Window() = 0;
    // The window's own caption (m_sCaption).
    virtual QString Caption() const = 0;
    // The lock of the window (DisableControls, EnableControls).
    virtual MainWindowLock& Lock() = 0;

    // The arrow with hourglass over the window, or the normal pointer again.
    virtual void SetBusyCursor(bool busy) = 0;

    // The first pane of the top splitter (splTop) and the splitter's tag: the
    // progress view hides the pane and marks the tag "1".
    virtual QString TopSplitterTag() const = 0;
    virtual void SetTopSplitterTag(const QString& tag) = 0;
    virtual void SetTopFirstPaneVisible(bool visible) = 0;

    // The profile list's rows, the list's input on or off, and the profile
    // commands set again for the current selection.
    virtual ProfileList& Profiles() = 0;
    virtual void SetProfileListEnabled(bool enabled) = 0;
    virtual void Init_Menu_Toolbar_Profilliste() = 0;

    // Asks the window to close through its normal close path, once the
    // current call has returned (a queued close()).
    virtual void RequestClose() = 0;

    // Where the progress view holds the progress panel, and its after-run
    // controls.
    virtual QWidget* ProgressPanelPlace() = 0;
    virtual AfterRunControls& AfterRun() = 0;

    // The command-line profile run still to be carried out (Pending false
    // when there is none); the runs clear Pending when they start it.
    virtual CommandLineRequest& PendingCommandLine() = 0;

    // The command sets, and the report's share of the lock (nullptr: none).
    virtual CommandBars* cbrMain() = 0;
    virtual CommandBars* cbrReport() = 0;
    virtual MainWindowLockShare* LockShare() = 0;
};
