/*
 * Turns the figures of a run into texts and bar positions on the run host window and holds the run
 * while it is paused. The walk reaches it directly or through the call table that
 * InstallCopyRunCalls fills. Progress figures are read from the current run's statistics at each
 * call. Some state outlives a call: the last action text, the tray picture, and the size of the
 * last copied file, which either the display's next paint shows or the next action drops.
 */
#include "copyrun/RunProgress.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/CopyState.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/RunContext.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/WaitClock.h"
#include "settings/NumberFormat.h"
#include "profiles/ProfileLog.h"
#include "profiles/CurrentProfile.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"

#include <QDateTime>
#include <QLocale>

namespace {
const QString kModule = QStringLiteral("modVorgang");
// Bold is switched once per pass, so a full blink of the pause button takes about half a second.
constexpr int kPauseBlinkMs = 250;

// Shared ending of the catch blocks in this file; values carries the arguments of the failed call
// into the report.
void reportUnexpected(const char* procedure, const std::exception& e, const QVariantList& values = {})
{
    const QString name = QString::fromLatin1(procedure);
    Fehlerbehandlung(name, kModule, 0, AppErrorFromException(e, name), values);
}

// The scheduler window's commands and task row while a run pauses or goes on.
void showSchedulerPause(RunHost* runHost, bool paused)
{
    SchedulerRunHost* host = runHost->SchedulerPart();
    if (!host)
        return;
    // Command 7 is the opposite of 8 and 9: it is enabled while the run is paused, the other two
    // while it goes on.
    host->SetSchedulerCommandEnabled(7, paused);
    host->SetSchedulerCommandEnabled(8, !paused);
    host->SetSchedulerCommandEnabled(9, !paused);
    const QString& name = CurrentProfile().ProfileName;
    host->LogScheduler(paused ? TL(459, QStringLiteral("Das Profil '%1' wurde angehalten."), name)
                              : TL(463, QStringLiteral("Das Profil '%1' wird fortgesetzt."), name));
    host->SetRunningTaskStatus(paused ? 4 : 1, true);
}
// Element 11: the time of day as the display shows it, " - " and the
// action. A walk shows an action for every file, mostly the same one, and
// the time changes only once a second; the text is made again only when
// one of them changed.
const QString& actionLine(const QString& action)
{
    // The start value -1 matches no clock reading, so the first call builds the text. The format
    // is compared too, so a changed time format shows within the same second. Callers get a
    // reference to the static text, which a later call may overwrite.
    static qint64 second = -1;
    static QString format;
    static QString lastAction;
    static QString text;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString& wanted = TimeFormats().TimeDisplayFormat;
    if (now != second || wanted != format || action != lastAction) {
        text = FormatDate(QDateTime::fromSecsSinceEpoch(now), wanted) + QStringLiteral(" - ") + action;
        second = now;
        format = wanted;
        lastAction = action;
    }
    return text;
}
} // namespace

namespace {
// The size of the last file copied with progress, not yet on the panel; -1
// for none.
qint64 g_heldDoneSize = -1;

void paintHeldCopyFigures()
{
    // The size is taken and the mark cleared before anything is shown, so a second paint finds -1
    // and does nothing. The figures are used up even when there is no host.
    const qint64 size = g_heldDoneSize;
    if (size < 0)
        return;
    g_heldDoneSize = -1;
    if (RunHost* host = RunHostForm()) {
        host->SetVorgangInfo(13, FormatSizeByUnit(0, size, false, false, false));
        host->SetFortschritt(1, 100, QString());
    }
}
} // namespace

void ShowCopyDone(qint64 size)
{
    SetRunDisplayStep(RunDisplayHeldFigures, paintHeldCopyFigures);
    // A negative size becomes 0, because a negative value here means that nothing is held.
    g_heldDoneSize = qMax<qint64>(0, size);
    // RefreshInterval is a date value, a part of a day, and 86400000 is the milliseconds of a day.
    // An interval of 1/86400 gives about 1000 ms: a copy that took 1500 ms is painted now, one of
    // 200 ms waits for the next paint.
    const qint64 tookMs = ProgressClockMs() - CopyState().CopyProgressState.StartClockMs;
    if (double(tookMs) >= Globals().RefreshInterval * 86400000.0)
        PaintRunDisplay();
}

void DropHeldCopyFigures() { g_heldDoneSize = -1; }

void Vorgang_ResetInfoDisplay()
{
    // Dropped first, or a later paint would write the old file's size over the "-" of element 13
    // and fill bar 1 again.
    DropHeldCopyFigures();
    RunHost* host = RunHostForm();
    if (!host)
        return;
    for (int i = 0; i <= 16; ++i)
        host->SetVorgangInfo(i, QStringLiteral("-"));
    for (int i = 0; i <= 3; ++i)
        host->SetFortschritt(i, 0, QString());
}

void Vorgang_ShowAktionInfo(const QString& action, const QString& name, const QString& path,
                            const QString& extra)
{
    // Without this the next paint would put the previous file's size and a full bar beside the new
    // action.
    DropHeldCopyFigures();
    RunHost* host = RunHostForm();
    if (!host)
        return;
    host->SetVorgangInfo(11, actionLine(action));
    host->SetVorgangInfo(12, name);
    host->SetFortschritt(1, 0, QString());
    host->SetVorgangInfo(14, path);
    host->SetVorgangInfo(15, extra);
    for (const int index : {8, 9, 13, 1})
        host->SetVorgangInfo(index, QStringLiteral("-"));
}

namespace {

void showPairFigures(qint64 done, qint64 items)
{
    const int kind = CurrentRun().RunKind;
    if (kind == RunKindPreview)
        return;
    // The processing of a preview shows its progress whatever the profile's setting says.
    if (!CurrentProfile().ShowCopyProgress && kind != RunKindPreviewProcessing)
        return;
    RunHost* host = RunHostForm();
    if (!host)
        return;
    // A pair total of 0 never reaches the division below, since no value is both at least 0 and
    // less than 0. With 50 of 200 bytes done the bar stands at 25.
    const RunStatistics& s = CurrentRunStatistics();
    // At the total the bar keeps what it showed last.
    if (done >= 0 && done < s.FolderPairBytesTotal)
        host->SetFortschritt(0, int(double(done) / double(s.FolderPairBytesTotal) * 100.0), QString());
    host->SetVorgangInfo(16, QStringLiteral("%1 / %2").arg(items).arg(s.ItemsTotal));
    host->RefreshVorgangInfo(16);
    // Without a positive divisor element 7 keeps its last text, and nothing is divided by 0. With
    // a divisor of 1000, 1500 bytes read as 1.50, written with the decimal sign of the default
    // locale.
    if (s.PairSizeDivisor > 0) {
        host->SetVorgangInfo(7, QLocale().toString(double(done) / double(s.PairSizeDivisor), 'f', 2)
                                    + QStringLiteral(" / ") + s.PairTotalText);
        host->RefreshVorgangInfo(7);
    }
}

} // namespace

void Show_Fortschritt_Ordnerpaar(qint64 bytes)
{
    try {
        const RunStatistics& s = CurrentRunStatistics();
        showPairFigures(bytes != 0 ? bytes : s.BytesVisited, s.ItemsVisited);
    } catch (const std::exception& e) {
        reportUnexpected("Show_Fortschritt_Ordnerpaar", e, {bytes});
    }
}

void ShowPairProgressDuringFile(qint64 fileSize, qint64 fileDone)
{
    try {
        // The walk counted the file, its bytes and its item, when it met it;
        // only the part written so far is done, and the item is not.
        const RunStatistics& s = CurrentRunStatistics();
        // With 1000 bytes visited, a file of 400 and 100 of it written, 600 lie before the file
        // and 700 are done. The bounds keep the result between 0 and the bytes visited, even if
        // more is reported written than the file's size.
        const qint64 before = qMax<qint64>(0, s.BytesVisited - qMax<qint64>(0, fileSize));
        const qint64 done = qBound<qint64>(0, before + qBound<qint64>(0, fileDone, fileSize), s.BytesVisited);
        showPairFigures(done, qMax<qint64>(0, s.ItemsVisited - 1));
    } catch (const std::exception& e) {
        reportUnexpected("ShowPairProgressDuringFile", e, {fileSize, fileDone});
    }
}

bool& TaskbarIconAnimationOn()
{
    static bool on = false;
    return on;
}

int& TaskbarIconAnimationFrame()
{
    static int frame = 0;
    return frame;
}

void Vorgang_AnimateTaskbarIcon()
{
    if (!TaskbarIconAnimationOn())
        return;
    int& frame = TaskbarIconAnimationFrame();
    frame = frame == 0 ? 1 : 0;
    if (RunHost* host = RunHostForm())
        host->ShowTaskbarPicture(frame);
}

void Pause()
{
    try {
        // Read once, so the start and the end of the pause go by the same start mode.
        const bool scheduler = Mode().Start == StartMode::Scheduler;
        if (RunHost* host = RunHostForm()) {
            if (scheduler)
                showSchedulerPause(host, true);
            host->SetVorgangButton(0, true, QStringLiteral("4"));
        }
        bool bold = false;
        // The state is tested after the body, so a call waits at least one blink. Window events
        // are handled inside the loop, so a click can change RunState and end it. The host is
        // asked for again on each pass and not kept across the event handling.
        do {
            bold = !bold;
            if (RunHost* host = RunHostForm())
                host->SetVorgangButtonBold(0, bold);
            WaitClockSleep(kPauseBlinkMs);
            ProcessPendingEvents();
        } while (RunState() == RunStatePaused);
        if (RunHost* host = RunHostForm()) {
            if (scheduler)
                showSchedulerPause(host, false);
            host->SetVorgangButton(0, true, QStringLiteral(";"));
            host->SetVorgangButtonBold(0, false);
        }
        ProcessPendingEvents();
    } catch (const std::exception& e) {
        reportUnexpected("Pause", e);
    }
}

namespace {

// A conflict the profile log wrote counts once into the profile's statistics.
// A processed preview counts the conflicts its preview found instead.
void countLoggedConflict(int kind, const QString& text)
{
    if (CurrentRun().RunKind == RunKindPreviewProcessing)
        return;
    RunStatistics& s = CurrentRunStatistics();
    // Kinds other than these two leave the statistics as they are.
    if (kind == ProfileLogFileConflict)
        ++s.FileConflicts;
    else if (kind == ProfileLogStructureConflict) {
        // A separator at the end marks a folder: "D:\Data\" counts as a folder conflict,
        // "D:\Data\a.txt" as a file conflict.
        if (text.endsWith(u'\\') || text.endsWith(u'/'))
            ++s.FolderStructureConflicts;
        else
            ++s.FileStructureConflicts;
    }
}

} // namespace

void InstallCopyRunCalls()
{
    CopyRunCallTable& calls = CopyRunCalls();
    calls.ShowAction = Vorgang_ShowAktionInfo;
    calls.ShowElapsedTimes = Show_Fortschritt_Dauer_All;
    calls.ShowPairProgress = Show_Fortschritt_Ordnerpaar;
    calls.AnimateTrayIcon = [] {
        if (TaskbarIconAnimationOn())
            Vorgang_AnimateTaskbarIcon();
    };
    calls.CountLoggedConflict = countLoggedConflict;
}
