/*
 * Keeps one flag for the whole process that decides between showing the balloon and hiding it. The
 * title and the text are both chosen from the same run mode index, read at the moment of the call.
 */
#include "ui/TrayNotice.h"
#include "core/RunMode.h"
#include "settings/Translate.h"
#include "ui/Systray.h"
#include "system/AppTitle.h"

namespace {
// Nothing here sets it back, so the text is handed out at most once per process.
bool g_noticeShown = false;
} // namespace

QString TrayNoticeText(int runModeIndex)
{
    // The version tests answer as the newest Windows, whose notice names the
    // notification area; the short notice of older systems never applies.
    switch (runModeIndex) {
    case RunModeIndexes::MainWindow:
        return TL(3328, QStringLiteral("Dorader wird jetzt als Symbol im Benachrichtigungsbereich der "
                                       "Taskleiste angezeigt."));
    case RunModeIndexes::Scheduler:
        return TL(3329, QStringLiteral("Der Scheduler wird jetzt als Symbol im Benachrichtigungsbereich der "
                                       "Taskleiste angezeigt."));
    case RunModeIndexes::ServiceTool:
        return TL(3330, QStringLiteral("Das Service Tool wird jetzt als Symbol im Benachrichtigungsbereich der "
                                       "Taskleiste angezeigt."));
    default:
        return {};
    }
}

void ShowTrayNotice()
{
    // From the second call on, the balloon is taken down and the run mode is not read.
    if (g_noticeShown) {
        HideTaskbarBalloonWide();
        return;
    }
    const int mode = Mode().RunModeIndex;
    ShowTaskbarBalloonWide(RunModeName(mode), TrayNoticeText(mode), 1);
    g_noticeShown = true;
}
