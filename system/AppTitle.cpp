/*
 * Builds the texts that name a run mode to the user: the bare name, the title made of name and
 * version, and the note for a window that cannot be opened. GetAppTitle prefers the caller's name
 * and otherwise asks for the current mode.
 */
#include "system/AppTitle.h"
#include "core/RunMode.h"
#include "system/MainInit.h"
#include "settings/Translate.h"

QString RunModeName(int modeIndex)
{
    switch (modeIndex) {
    case RunModeIndexes::MainWindow: return QStringLiteral("Dorader");
    case RunModeIndexes::Scheduler: return QStringLiteral("Dorader Scheduler");
    case RunModeIndexes::ServiceTool: return QStringLiteral("Dorader Service Tool");
    case RunModeIndexes::SchedulerService: return QStringLiteral("Dorader Scheduler Service");
    case RunModeIndexes::ProfileManager: return QStringLiteral("Dorader Profile Manager");
    // An unknown index leads GetAppTitle to a title of one blank and the version.
    default: return {};
    }
}

QString GetAppTitle(const QString& name)
{
    QString base = name;
    if (base.isEmpty()) {
        const int mode = Mode().RunModeIndex;
        // The service's own window title is translated; the other modes keep
        // their product names.
        base = mode == RunModeIndexes::SchedulerService ? TL(2919, QStringLiteral("Dorader Scheduler-Dienst")) : RunModeName(mode);
    }
    return base + QLatin1Char(' ') + ProgramVersion().Text;
}

QString WindowNotAvailableText(const QString& windowName)
{
    return TL(8113, QStringLiteral("%1: Dieses Fenster ist in dieser Version noch nicht verfügbar."), windowName);
}
