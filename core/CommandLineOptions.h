#pragma once
// What the program's command line asked for, read once at start-up
// (system/CommandLine.h) and read by whoever acts on it: the run modes, the
// command-line run and the copy run's end.
#include <QString>
#include <QStringList>

struct CommandLineOptions {
    QStringList ProfileArgs;              // completed entries, in the order of the line (at most 255)
    bool RunCopy = false;                 // "-k"
    bool RunPreview = false;              // "-r"
    bool RunPreviewAndProcess = false;    // "-ra"
    bool RunInProgressWindow = false;     // "-h": only the command-line run window, then end
    bool ShowStartFrame = false;          // "-s"
    bool ShowEndFrame = false;            // "-e"
    bool StartMinimized = false;          // "-m"
    bool NoProfileChaining = false;       // "-np"
    bool RemoveDevicesAfterRun = false;   // "-rh"
    int CommandLineEndAction = 255;       // "-X"/"-XE": 0..7, 6 without digit; 255 none
    bool EndActionOnlyWithoutErrors = false; // "-XE"
    bool ForceEndAction = false;          // "-Xf"
    int RozodUzarDigit = 0;               // "-Q" and a digit: copy mode digit - 1 from entry 1 to entry 2
    bool ActivateScheduling = false;      // "-a", "-NTD"
    bool StartedAtLogon = false;          // "-ws" (not while Ctrl is held)
    bool NoInstanceCheck = false;         // "-noinch"
    bool InstallService = false;          // "-InstallService"
    int ServiceStartType = 0;             // "-ServiceStart" and 0..2
    int ServiceLogonMode = 0;             // "-ServiceLogon0" / "-ServiceLogon1"
    QString ServiceUser;                  // "-ServiceUser=" and a quoted text
    QString ServicePassword;              // "-ServicePW=" and a quoted text
};

// The options of this process.
CommandLineOptions& CommandLine();
