/*
 * Brings the display of a running copy up to date and gives the scheduler and the window events
 * their turn. The scheduler's hook runs before the progress is shown and the events are handled,
 * and the next due time is set last.
 */
#include "copyrun/RunRefresh.h"
#include "core/ErrorHandler.h"
#include "core/HostWindowState.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/RunHooks.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunStatistics.h"
#include "profiles/CurrentProfile.h"
#include "core/DateValue.h"

#include <QStringList>

QString MinimizedProgressCaption(int profileIndex, int profileCount, int pairIndex, int pairCount, int percent)
{
    QStringList parts;
    if (profileCount >= 2)
        parts << QStringLiteral("%1/%2").arg(profileIndex).arg(profileCount);
    // The pair index counts from 0 and the profile index from 1: pair index 0 of 2 reads "1/2",
    // profile index 2 of 3 reads "2/3".
    if (pairCount > 0)
        parts << QStringLiteral("%1/%2").arg(pairIndex + 1).arg(pairCount);
    parts << QStringLiteral("%1%").arg(percent);
    return parts.join(QStringLiteral("  "));
}

void CheckAndRefresh(const RunStatistics& s, const ProfileRecord& profile, const RunMode& mode)
{
    // Declared outside the try block so that the error report can include it.
    qint64 percent = 0;
    try {
        Show_Fortschritt_Dauer_All();
        // The hook is tested first, since calling an empty std::function throws.
        if (mode.Start == StartMode::Scheduler && RunHooks().CheckAndRefresh_Scheduler)
            RunHooks().CheckAndRefresh_Scheduler();
        if (profile.ShowCopyProgress) {
            if (HostWindowMinimized() == 1) {
                // The floor of 1 keeps a pair without bytes from dividing by 0; 300 of 400 bytes
                // give 75.
                const qint64 total = qMax<qint64>(1, s.FolderPairBytesTotal);
                percent = qint64(double(s.BytesVisited) / double(total) * 100.0);
                const QString caption = MinimizedProgressCaption(s.Run.ProfilesStarted, s.Run.ProfilesPlanned,
                                                                 s.CurrentPair, s.Pairs.Count(), int(percent));
                if (RunHost* host = RunHostForm()) {
                    host->SetCaption(caption);
                    host->Systray_Change_ToolTipText(caption);
                }
            } else {
                Show_Fortschritt_Ordnerpaar(0);
            }
        }
        ProcessPendingEvents();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CheckAndRefresh"), QStringLiteral("frmKV"), 10,
                         AppErrorFromException(e, QStringLiteral("CheckAndRefresh")),
                         {int(mode.Start), percent, s.BytesVisited, s.FolderPairBytesTotal});
    }
    // Stands after the try block, so a caught exception moves the time on as well.
    Globals().NextRefreshTime = NowDateValue() + Globals().RefreshInterval;
}
