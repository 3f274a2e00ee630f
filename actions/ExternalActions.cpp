#include "actions/ExternalActions.h"

#include "core/ProgramEnd.h"
#include "actions/DialUpActions.h"
#include "actions/DriveActions.h"
#include "actions/ProgramActions.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "actions/ScriptActions.h"
#include "actions/ServiceActions.h"
#include "profiles/CurrentProfile.h"

namespace {

// What the current profile's start phase connected and its end phase has not
// taken down yet.
struct OpenConnections {
    bool Drives = false;
    bool DialUp = false;
};

OpenConnections& openConnections()
{
    static OpenConnections open;
    return open;
}

// The process ends after a fatal error: what the running profile connected
// does not outlive it. The marks are cleared first, so that a failure in
// here that ends the process once more finds nothing left to do.
void undoOpenConnections()
{
    const OpenConnections open = openConnections();
    openConnections() = {};
    qint64 errors = 0;
    if (open.Drives)
        LaufwerkEntfernen(errors, false, nullptr);
    if (open.DialUp)
        DFÜ_Beenden(errors);
}

} // namespace

bool RunExternalActions(int phase, bool& continueProfile)
{
    return RunExternalActions(phase, RunKind(), continueProfile, CurrentRunStatistics().ProfileErrorCount);
}

bool RunExternalActions(int phase, int runKind, bool& continueProfile, qint64& errorCount)
{
    const ProfileRecord& p = CurrentProfile();
    const bool start = phase == kPhaseProfileStart;
    const QString activated = p.ExternalActivated[start ? 0 : 1];
    const QString order = p.ExternalNr[start ? 0 : 1];
    // The end phase takes down what the profile wants taken down; what it
    // leaves connected, the profile meant to keep.
    OpenConnections& open = openConnections();
    open = {};
    if (start)
        SetProgramEndCleanup(undoOpenConnections);
    for (int i = 0; i < order.size() && i < activated.size(); ++i) {
        if (activated[i] != u'1')
            continue;
        if (start && !continueProfile)
            break;
        switch (order[i].digitValue()) {
        case ActionDialUp:
            if (start) {
                if (DFÜ_Verbinden(continueProfile))
                    open.DialUp = true;
                else
                    ++errorCount;
            } else {
                DFÜ_Beenden(errorCount);
            }
            break;
        case ActionDrives:
            if (start) {
                open.Drives = true;
                LaufwerkVerbinden(continueProfile, false, errorCount, nullptr);
            } else {
                LaufwerkEntfernen(errorCount, false, nullptr);
            }
            break;
        case ActionPrograms:
            if (!Program_Start_All(start, runKind, continueProfile, errorCount))
                ++errorCount;
            break;
        case ActionScripts: {
            // The scripts' own flag starts out set; a stop they ask for
            // clears the profile's, nothing sets it again.
            bool scriptsContinue = true;
            if (!VBScript_Start_All(start, runKind, scriptsContinue, errorCount))
                ++errorCount;
            if (!scriptsContinue)
                continueProfile = false;
            break;
        }
        case ActionServices:
            DiensteStartenBeenden(continueProfile, phase, runKind, errorCount);
            break;
        default:
            break;
        }
    }
    return continueProfile;
}
