#pragma once
// The run mode of this process, chosen once from the command line at start-up
// and read by logging, options and error reporting.
#include <QString>

enum class StartMode : int {
    None = -1,
    MainWindow = 0,
    CommandLineRun = 1,
    Scheduler = 2,     // scheduler or scheduler service
    ServiceTool = 3,
};

struct RunMode {
    int RunModeIndex = 0;          // 0 main window, 1 scheduler, 2 service tool, 3 scheduler service
    StartMode Start = StartMode::None;
    bool IsMainWindow = false;
    bool IsScheduler = false;        // runs as scheduler or scheduler service
    bool IsSchedulerService = false; // runs as the background service ("-NTD")
    bool IsServiceTool = false;
    bool NoInstanceCheck = false;    // "-noinch"
    bool CmdLineNoProfileChain = false; // "-np": profile chains are not followed
    QString CommandLine;             // the arguments without the program path
};

RunMode& Mode();

// Program-wide values the program entry records before anything else.
struct ProgramGlobals {
    QString ProgramName = QStringLiteral("Dorader");
    double ProgramStartTime = 0;     // date value of the start
    double RefreshInterval = 1.1574e-05; // one second, as a date value
    double NextRefreshTime = 0;
};
ProgramGlobals& Globals();

// Errors that reached the central error handler in this process.
long& ErrorCount();
