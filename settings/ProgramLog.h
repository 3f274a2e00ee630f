#pragma once
// The program's plain-text logs: the shared line format, the append primitive,
// the program log routed by run mode (with its live-log row), the service log,
// the ZIP log, the system log entries and opening a log for the user.
//
// Every line of every log is the time stamp, " - ", the text and CR LF, as
// UTF-16LE without a byte-order mark; a log is only appended to and is created
// by its first line. A failed write never shows a message: it is noted in the
// error log.
#include "core/HookSlots.h"
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>

class QObject;

// The program options the logs read. The options loader assigns into
// CurrentLogOptions(); the defaults are the loader's.
struct LogOptions {
    bool ThemeDarkMode = false;        // [Options] ThemeDarkMode
    bool ErrorPlaySound = false;       // [Sound] ErrorPlaySound
    QString ErrorPlaySoundFile;        // [Sound] ErrorPlaySoundFile
    bool OpenLogInternal = true;       // [Log] OpenLogInternal
    bool DelDailyCopyLogs = false;     // [Log] DelDailyCopyLogs
    int DelDailyCopyLogsMaxDays = 14;  // [Log] DelDailyCopyLogsMaxDays
    bool ArchiveLogFiles = false;      // [Log] ArchiveLogFiles, tested by the windows before they archive
    bool ArchiveLogFilesZIP = false;   // [Log] ArchiveLogFilesZIP
    int ArchiveMB = 50;                // [Log] ArchiveMB
    std::array<bool, 10> ArchiveLogFile{}; // archiving on for the log of each archive index (LogArchive.h)
};
LogOptions& CurrentLogOptions();

// Windows that do not exist in every process plug in here. Each hook left
// empty has the stand-in named beside it.
struct LogHooks {
    // The scheduler window's log writer: writes the line to its own log and
    // its live list and hands back the colour and bold flag it used. Without
    // it the line goes to scheduler.txt (service.txt in service mode).
    std::function<void(const QString& message, int& color, bool& bold, bool isError)> SchedulerLog;
    // The service tool window's log writer. Without it the line goes to
    // servicetool.txt.
    std::function<void(const QString& message)> ServiceToolLog;
    // The internal text viewer. Without it logs open in their associated program.
    std::function<void(const QString& path, bool openLocked, const QString& searchText, QObject* owner)> LogViewer;
    // Opens a file in its associated program, the desktop's handler; false
    // when the desktop has none. Without it nothing opens.
    std::function<bool(const QString& path)> OpenWithAssociatedProgram;
    // Plays a wave file without waiting (default: nothing; no audio output yet).
    std::function<void(const QString& waveFile)> PlayWaveSound;
};
LogHooks& ProgramLogHooks();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kProgramLogHookSlots = ListHookSlots(
    HookSlotOf("SchedulerLog", &LogHooks::SchedulerLog),
    HookSlotOf("ServiceToolLog", &LogHooks::ServiceToolLog),
    HookSlotOf("LogViewer", &LogHooks::LogViewer),
    HookSlotOf("OpenWithAssociatedProgram", &LogHooks::OpenWithAssociatedProgram),
    HookSlotOf("PlayWaveSound", &LogHooks::PlayWaveSound));
static_assert(ListsEveryMember<LogHooks>(kProgramLogHookSlots));

// What the logs take of the profile library above them: the profile log a
// program-log line also goes to, and the loaded profile a ZIP-log line names.
// The profile log installs them (InstallProfileLogCalls, profiles/ProfileLog.h);
// a call not installed does nothing.
struct ProfileLogCallTable {
    // One line to the run's profile logs (LogProfil).
    std::function<void(int kind, const QString& text)> LogProfileLine;
    // The loaded profile's display path and name; empty while none is loaded.
    std::function<QString()> LoadedProfileName;
};
ProfileLogCallTable& ProfileLogCalls();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kProfileLogCallSlots = ListHookSlots(
    HookSlotOf("LogProfileLine", &ProfileLogCallTable::LogProfileLine),
    HookSlotOf("LoadedProfileName", &ProfileLogCallTable::LoadedProfileName));
static_assert(ListsEveryMember<ProfileLogCallTable>(kProfileLogCallSlots));

// Separator lines: a two-character message "$c" becomes 75 times c, "%c" 50
// times c (only the "%" form when dollarForm is false). Any other message,
// "%TEMP%\x" included, stays as it is.
QString LogSeparatorText(const QString& message, bool dollarForm = true);

// The colour (blue-green-red value, 0 black) and bold flag a line is shown
// with: an error is red and bold in the light theme; in the dark theme an
// error keeps a caller's colour (else the dark error colour) and is never
// bold, and other lines take the dark text colour.
void AdjustLogColors(bool isError, int& color, bool& bold);

// Appends the text and CR LF to the file under the path as given; on failure
// the error text is "CreateFile: " or "WriteFile: " and the system error.
bool LogText(const QString& path, const QString& text, QString* errorText);

// Appends an already stamped line with one attempt; a failure is noted in the
// error log as text 1937 naming the file.
void LogLineOrReport(const QString& path, const QString& line);
QString LogWriteFailedText(const QString& path, const QString& error);

// One program-log line. The scheduler modes hand it to the scheduler's log;
// the other modes write it to dorader.txt and, in the main window, add a
// live-log row. With profile set the line also goes to LogProfil(kind).
// color and bold (may be null) come back as used.
void LogProtokoll(const QString& message, bool isError = false, int* color = nullptr, bool* bold = nullptr,
                  bool profile = false, int profileLogKind = 0);

// How many error lines LogProtokoll has written in this process; a
// command-line run counts those it wrote towards its exit code.
qint64 ProgramLogErrorLines();

// An error line a user at a terminal must see (a profile the command line
// names that is not there): logged as an error and, in a command-line run
// (the main window's "-k", "-r" and "-ra" too), printed on standard error
// as well.
void LogErrorForTerminal(const QString& message);

// The run without a window (cron, a terminal) has nobody at a window: while
// this is on, every error line of the program log also goes to standard
// error, without its time stamp and error mark, as the lines a command-line
// run says on the terminal are.
void SetErrorLinesToStandardError(bool on);
bool ErrorLinesGoToStandardError();
// A line said on standard error in such a run, unless the program
// log's error lines already go there (ErrorLinesGoToStandardError).
void PrintForTerminal(const QString& message);

// One line in service.txt; with send, in service mode, also to the connected
// service tool.
void LogService(const QString& message, bool send = false);

// One line in zip.txt, with the loaded profile in front.
void LogZipMessages(const QString& message);

// One entry in the system event log under the program's title; eventType 1
// error, 2 warning, 4 information.
void LogWinEvent(int eventId, const QString& message, int eventType);

// Opens a log for the user: in the internal viewer, or in its associated
// program when it is large or the options say so; a missing log is reported.
void Show_LogFile(const QString& path, bool internal, bool openLocked, QObject* owner, const QString& searchText);
