#include "engine/RunControl.h"
#include "copyrun/RunContext.h"
#include "core/RunState.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/Processes.h"

#include <QtGlobal>

namespace {

std::function<QString(int)>& priorityCall()
{
    static std::function<QString(int)> call;
    return call;
}

} // namespace

void RunControlButton(int index)
{
    switch (index) {
    case RunButtonPause:
        if (RunState() == RunStatePaused) {
            RunState() = RunStateRunning;
            // The run goes on as if it had never been stopped: a stop or a
            // cancel pressed before the pause no longer holds, so its reason
            // must not keep the profile's reference list from being saved.
            if (StopReason() == StopReasonStopProfileButton || StopReason() == StopReasonCancelButton)
                StopReason() = StopReasonNone;
        } else {
            RunState() = RunStatePaused;
        }
        break;
    case RunButtonStopProfile:
        RunState() = RunStateStopProfile;
        StopReason() = StopReasonStopProfileButton;
        break;
    case RunButtonCancel:
        RunState() = RunStateCancelledByUser;
        StopReason() = StopReasonCancelButton;
        break;
    default:
        break;
    }
}

QString ApplyRunPriority(bool low)
{
    // -2: the lowest thread priority and the idle class; 0: normal.
    const int mode = low ? -2 : 0;
    const auto& call = priorityCall();
    return call ? call(mode) : SetAppThreadPriority(mode);
}

void SetRunPriorityCall(std::function<QString(int mode)> call) { priorityCall() = std::move(call); }

AfterRunBoxes AfterRunActionSet(AfterRunBoxes boxes, bool checked)
{
    boxes.Action = checked;
    if (checked)
        boxes.CopyPreview = false;
    return boxes;
}

AfterRunBoxes AfterRunCopyPreviewSet(AfterRunBoxes boxes, bool checked)
{
    boxes.CopyPreview = checked;
    if (checked)
        boxes.Action = false;
    return boxes;
}

int PauseMsFromText(const QString& text, int current)
{
    bool number = false;
    const qlonglong value = text.trimmed().toLongLong(&number);
    if (!number)
        return qBound(kPauseMsMin, current, kPauseMsMax);
    return int(qBound(qlonglong(kPauseMsMin), value, qlonglong(kPauseMsMax)));
}

QStringList EndActionTexts()
{
    return {
        TL(1804, QStringLiteral("Computer herunterfahren")), TL(1805, QStringLiteral("System herunterfahren")),
        TL(1806, QStringLiteral("Computer neu starten")),     TL(1807, QStringLiteral("Benutzer abmelden")),
        TL(1808, QStringLiteral("Standby")),                 TL(3081, QStringLiteral("Ruhezustand")),
        TL(1256, QStringLiteral("Dorader beenden")),         TL(3208, QStringLiteral("Computer sperren")),
    };
}

PanelFace PanelFaceFor(int runKind)
{
    PanelFace face;
    switch (runKind) {
    case RunKindPreview:
        face.Caption = TL(337, QStringLiteral("Kopiervorschau wird erstellt..."));
        face.ActionControls = false;
        face.CopyPreviewBox = false;
        face.UncheckCopyPreview = true;
        break;
    case RunKindPreviewProcessing:
        face.Caption = TL(339, QStringLiteral("Kopiervorschau wird abgearbeitet..."));
        break;
    default:
        face.Caption = TL(335, QStringLiteral("Kopiervorgang läuft..."));
        break;
    }
    return face;
}

RunStartPresets PresetsAtRunStart(int runKind, bool commandLineActionPending)
{
    const ProgramOptions& o = Options();
    RunStartPresets p;
    p.LowPriority = o.Prio;
    p.DiskPause = o.PauseHDaccess;
    p.PauseMs = qBound(kPauseMsMin, int(o.PauseHDaccessMS), kPauseMsMax);
    if (runKind == RunKindCopyRun || runKind == RunKindPreviewProcessing) {
        p.SetsAfterRunBoxes = true;
        p.UncheckAction = !commandLineActionPending;
        // The two boxes exclude each other: a pending command-line action is
        // not given up for the preview the options ask for.
        p.CopyPreview = o.CreateCopyPreview && !commandLineActionPending;
    }
    return p;
}
