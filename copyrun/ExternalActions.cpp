/*
 * Runs the external actions a profile has switched on, at its start or at its end, in the order
 * the profile stores. Two parallel strings per phase drive the loop: one holds the switches, the
 * other the action digits. Errors are added to the caller's counter, and a start action can clear
 * the flag that lets the profile go on.
 */
#include "copyrun/ExternalActions.h"

#include "copyrun/DialUpActions.h"
#include "copyrun/DriveActions.h"
#include "copyrun/ProgramActions.h"
#include "copyrun/RunState.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/ScriptActions.h"
#include "copyrun/ServiceActions.h"
#include "profiles/CurrentProfile.h"

// Passes the profile's error counter by reference, so errors land directly in the run statistics.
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
    // With the order "312" and the switches "101", action 3 runs, action 1 is skipped and action 2
    // runs. The shorter string ends the loop.
    for (int i = 0; i < order.size() && i < activated.size(); ++i) {
        if (activated[i] != u'1')
            continue;
        // Only a start is cut short by a cleared flag. At the end the remaining actions still run,
        // so that connections and drives are released after a stop too.
        if (start && !continueProfile)
            break;
        // A character that is no digit yields -1 and falls to the default case, which does
        // nothing.
        switch (order[i].digitValue()) {
        case ActionDialUp:
            if (start) {
                if (!DFÜ_Verbinden(continueProfile))
                    ++errorCount;
            } else {
                DFÜ_Beenden(errorCount);
            }
            break;
        case ActionDrives:
            if (start)
                LaufwerkVerbinden(continueProfile, false, errorCount, nullptr);
            else
                LaufwerkEntfernen(errorCount, false, nullptr);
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
