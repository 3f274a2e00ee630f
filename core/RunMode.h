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

// Field 1 of every run-history line: which kind of process ran the profile.
enum class StartKind : int {
    MainWindow = 0,      // also a command-line run carried out by the main window
    Scheduler = 1,       // "-S" first
    SchedulerService = 2, // "-NTD" first
    CommandLineRun = 3,  // the command-line run window ("-h")
};

// The values of RunMode::RunModeIndex; window titles and tray notices are
// chosen by them.
namespace RunModeIndexes {
constexpr int MainWindow = 0;
constexpr int Scheduler = 1;
constexpr int ServiceTool = 2;
constexpr int SchedulerService = 3;
constexpr int ProfileManager = 4; // a title only; no start chooses it
} // namespace RunModeIndexes

struct RunMode {
    int RunModeIndex = RunModeIndexes::MainWindow;
    StartMode Start = StartMode::None;
    StartKind Kind = StartKind::MainWindow;
    bool IsMainWindow = false;
    // Set from the first switch of the line, and again by the command-line
    // parser for "-S", "-NTD" and "-ST" anywhere in it.
    bool IsScheduler = false;        // the interactive scheduler ("-S")
    bool IsSchedulerService = false; // the scheduler of the background service ("-NTD")
    bool IsServiceTool = false;      // "-ST"
    bool IsCommandLineRun = false;   // a valid line that asks for a run
    bool NoInstanceCheck = false;    // "-noinch"
    bool CmdLineNoProfileChain = false; // "-np": profile chains are not followed
    QString CommandLine;             // the arguments without the program path
};

RunMode& Mode();

// Program-wide values the program entry records before anything else.
struct ProgramGlobals {
    QString ProgramName = QStringLiteral("Dorader"); // the product word
    double ProgramStartTime = 0;     // date value of the start
    double RefreshInterval = 1.1574e-05; // one second, as a date value
    double NextRefreshTime = 0;
    QString AppTitle;                // the title of this process's windows (GetAppTitle)
};
ProgramGlobals& Globals();

// Errors that reached the central error handler in this process.
long& ErrorCount();
