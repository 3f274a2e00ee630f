/*
 * Gives the parts of a copy run common log helpers, one drive list that lives as long as the
 * process, and access to the run host that does nothing without one.
 */
#include "engine/RunShared.h"
#include "core/RunHost.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramLog.h"

void RunErrorLineWithoutErrorLog(const QString& text)
{
    LogProtokoll(text, true, nullptr, nullptr, true, ProfileLogError);
}

void RunProgramLine(const QString& text, int color, bool bold) { LogProtokoll(text, false, &color, &bold); }

void WithRunHost(const std::function<void(RunHost&)>& action)
{
    if (RunHost* host = RunHostForm())
        action(*host);
}

QStringList& RunDriveList()
{
    static QStringList drives;
    return drives;
}
