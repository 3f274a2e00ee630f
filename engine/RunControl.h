#pragma once
// What the progress panel's controls do, without a window: the three run
// buttons set RunState and StopReason, the low-priority box switches the
// process priority, the two after-run boxes exclude each other, the disk
// pause is held within 0 to 20 milliseconds, and a run's start presets the
// options from the program options. Every window that hosts a run shows the
// same panel (preview/ProgressPanel.h), which calls these.
#include <QString>
#include <QStringList>
#include <functional>

// The run buttons, by their index on the panel.
enum RunButtonIndex : int {
    RunButtonPause = 0,       // pause, or go on when paused
    RunButtonStopProfile = 1, // stop the current profile, go on with the next
    RunButtonCancel = 2,      // cancel the whole run
};

// RunState and StopReason as the button asks: pause makes RunState 0 when
// it is 1 and 1 otherwise, leaving StopReason; stop the profile gives 2 and
// 5, cancel 3 and 6. Other indices change nothing.
void RunControlButton(int index);

// The process priority: low (true) the idle scheduling class and idle disk
// priority, else normal. Applied every time it is asked, also when the
// priority already is what is asked for. Returns the priority layer's error
// text, "" when done; the caller shows nothing.
QString ApplyRunPriority(bool low);
// Who switches the priority: the system's SetAppThreadPriority with mode -2
// (low) or 0 (normal). Tests record the calls with a function of their own;
// an empty function restores the system's.
void SetRunPriorityCall(std::function<QString(int mode)> call);

// The two after-run choices, of which at most one is checked: the action of
// the list, and a copy preview of every profile.
struct AfterRunBoxes {
    bool Action = false;
    bool CopyPreview = false;
    bool operator==(const AfterRunBoxes&) const = default;
};
// The boxes after one of them got the value checked: checking one unchecks
// the other, unchecking changes nothing else.
AfterRunBoxes AfterRunActionSet(AfterRunBoxes boxes, bool checked);
AfterRunBoxes AfterRunCopyPreviewSet(AfterRunBoxes boxes, bool checked);

// The delay between two disk accesses, in milliseconds.
constexpr int kPauseMsMin = 0;
constexpr int kPauseMsMax = 20;
// The delay the field's text stands for: a number outside the range is held
// to its nearer end, a text that is no number keeps the current value.
int PauseMsFromText(const QString& text, int current);

// The eight after-run actions of the list, in the order of their EndAction
// codes (0 power off ... 6 close the program, 7 lock the computer).
QStringList EndActionTexts();

// The panel's face by the kind of run (RunKind: 0 copy run, 1 copy preview
// being built, 2 preview processing): the caption of the run's frame, and
// whether the after-run action controls and the copy-preview box show. A
// preview being built hides both and unchecks the preview box.
struct PanelFace {
    QString Caption;
    bool ActionControls = true;
    bool CopyPreviewBox = true;
    bool UncheckCopyPreview = false;
};
PanelFace PanelFaceFor(int runKind);

// What the panel's options are set to when a run starts: priority and disk
// pause from [Options] "Prio", "PauseHDaccess" and "PauseHDaccessMS"; for a
// copy run and a preview processing also the after-run boxes: the action
// unchecked unless a command-line action is pending, the copy-preview box
// shown and checked with [Options] "CreateCopyPreview" = 1, unless that
// pending action is to be carried out instead.
struct RunStartPresets {
    bool LowPriority = false;
    bool DiskPause = false;
    int PauseMs = 0;
    bool SetsAfterRunBoxes = false;
    bool UncheckAction = false;
    bool CopyPreview = false;
};
RunStartPresets PresetsAtRunStart(int runKind, bool commandLineActionPending);

// What the after-run controls say when a run has ended, for the code that
// started the run.
struct AfterRunChoice {
    bool Action = false;        // chkPCausschalten
    int EndAction = 0;          // cboComputerBeenden's entry
    bool Force = false;         // chkPCausschaltenErzwingen
    bool SkipAfterErrors = false; // chkPCausschaltenFehler
    bool CopyPreview = false;   // chkKopiervorschauErstellen
};
