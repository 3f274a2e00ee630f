/*
 * Formats the program's log lines, routes them by run mode and opens logs for the user.
 * LogProtokoll, LogService and LogZipMessages stamp a text and pass it down to LogText, which
 * encodes the line and appends it. Options, window hooks and profile calls sit in process-wide
 * tables that other code fills; an empty slot is tested before use and either has a fallback or is
 * skipped. Trouble met while logging goes to the error handler, the error log or the system event
 * log.
 */
#include "settings/ProgramLog.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "core/UserPresenter.h"
#include "core/LongPath.h"
#include "platform/EventLog.h"
#include "settings/Log.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"

#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

#include <atomic>

namespace {

const QString kModule = QStringLiteral("modLOG");

// The dark theme's text and error colours (blue-green-red values).
constexpr int kDarkModeTextColor = 0xFFFFFF;
// With red in the lowest byte, this is blue 0x59, green 0x5A and red 0xF1; kRed below is pure red
// for the same reason.
constexpr int kDarkModeErrorColor = 0x595AF1;
constexpr int kRed = 255;

// Files above this size open in their associated program, not the viewer.
constexpr qint64 kViewerSizeLimit = 10490000;

QString errorLineText(const QString& message) { return TL(15, QStringLiteral("FEHLER: %1"), message); }

void appendStampedLine(const QString& path, const QString& text)
{
    LogLineOrReport(path, NowTimeStamp() + QLatin1String(" - ") + text);
}

// Stand-in for the scheduler window's writer: the line goes to its log file.
void schedulerLogStandIn(const QString& message, int& color, bool& bold, bool isError)
{
    // The colour and flag go back through the references, as a window's writer would hand them
    // back. An error message is not expanded as a separator: "%-" stays two characters behind the
    // error mark.
    AdjustLogColors(isError, color, bold);
    const QString text = isError ? errorLineText(message) : LogSeparatorText(message);
    appendStampedLine(Mode().IsSchedulerService ? Paths().ServiceLogFile : Paths().SchedulerLogFile, text);
}

QString failureDescription(const std::exception& e)
{
    const AppError err = AppErrorFromException(e, QString());
    return QStringLiteral("%1 - %2").arg(err.Number).arg(err.Description);
}

} // namespace

LogOptions& CurrentLogOptions()
{
    // Created on the first call and kept for the life of the process, so callers may hold the
    // reference. The record has no lock of its own; the same goes for the two tables below.
    static LogOptions o;
    return o;
}

LogHooks& ProgramLogHooks()
{
    static LogHooks h;
    return h;
}

ProfileLogCallTable& ProfileLogCalls()
{
    static ProfileLogCallTable calls;
    return calls;
}

QString LogSeparatorText(const QString& message, bool dollarForm)
{
    // The length test makes the index accesses below valid and lets an empty message through. "%-"
    // then yields 50 dashes, and "$=" yields 75 equals signs if dollarForm is set.
    if (message.size() != 2)
        return message;
    if (message[0] == u'%')
        return QString(50, message[1]);
    if (dollarForm && message[0] == u'$')
        return QString(75, message[1]);
    return message;
}

void AdjustLogColors(bool isError, int& color, bool& bold)
{
    const bool dark = CurrentLogOptions().ThemeDarkMode;
    if (isError) {
        if (dark) {
            // Colour 0 counts as "none chosen", so a caller who passes black on purpose also gets
            // the dark error colour.
            if (color == 0)
                color = kDarkModeErrorColor;
            bold = false;
        } else {
            color = kRed;
            bold = true;
        }
    } else if (dark) {
        color = kDarkModeTextColor;
    }
}

QString LogWriteFailedText(const QString& path, const QString& error)
{
    return TL(1937, QStringLiteral("Beim Schreibzugriff auf die Protokolldatei '%1' trat ein Fehler auf: %2"), path,
              error);
}

void LogLineOrReport(const QString& path, const QString& line)
{
    QString error;
    if (!LogText(path, line, &error)) {
        NoteOwnFileWriteFailed(path, error);
        LogFehler(LogWriteFailedText(path, error));
    }
}

bool LogText(const QString& path, const QString& text, QString* errorText)
{
    try {
        const QString line = text + QLatin1String("\r\n");
        // The length is in bytes while QString counts 16-bit units: "abc" with CR LF is 5 units,
        // so 10 bytes.
        const LogAppendStep step = AppendBytesToLog(path, reinterpret_cast<const char*>(line.utf16()), line.size() * 2);
        if (step == LogAppendStep::Done)
            return true;
        if (errorText)
            *errorText = (step == LogAppendStep::Open ? QStringLiteral("CreateFile: ") : QStringLiteral("WriteFile: "))
                + LastLogAppendErrorText();
        return false;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("LogText"), kModule, 0, AppErrorFromException(e, QStringLiteral("LogText")),
                         {path, text});
        return false;
    }
}

namespace {
std::atomic<qint64> g_errorLines{0};
std::atomic<bool> g_errorLinesToStandardError{false};
} // namespace

qint64 ProgramLogErrorLines() { return g_errorLines.load(std::memory_order_relaxed); }

void SetErrorLinesToStandardError(bool on) { g_errorLinesToStandardError.store(on, std::memory_order_relaxed); }
bool ErrorLinesGoToStandardError() { return g_errorLinesToStandardError.load(std::memory_order_relaxed); }

void PrintForTerminal(const QString& message)
{
    const RunMode& m = Mode();
    // While the program log itself echoes error lines to standard error this stays silent, so
    // LogErrorForTerminal does not print the same message twice.
    if ((m.Start == StartMode::CommandLineRun || m.IsCommandLineRun) && !ErrorLinesGoToStandardError())
        QTextStream(stderr) << message << Qt::endl;
}

void LogErrorForTerminal(const QString& message)
{
    LogProtokoll(message, true);
    PrintForTerminal(message);
}

// Works in numbered steps; step holds the current one, and the catch block reports it in place of
// a source line. path and line are declared outside the try so that the report can include them.
// The scheduler branch hands on the raw message, the other branch expands separators in text, and
// whichever text results goes on to the profile log.
void LogProtokoll(const QString& message, bool isError, int* colorInOut, bool* boldInOut, bool profile,
                  int profileLogKind)
{
    // Counted before anything can fail, so an error line raises the count even when its write does
    // not succeed.
    if (isError)
        g_errorLines.fetch_add(1, std::memory_order_relaxed);
    // Local copies, because either pointer may be null. They are handed back after the try, also
    // when an exception cut the steps short.
    int color = colorInOut ? *colorInOut : 0;
    bool bold = boldInOut ? *boldInOut : false;
    const QString& path = Paths().ProgramLogFile;
    QString line;
    int step = 1;
    try {
        QString text = message;
        if (Mode().Start == StartMode::Scheduler) {
            auto& writer = ProgramLogHooks().SchedulerLog;
            if (writer)
                writer(message, color, bold, isError);
            else
                schedulerLogStandIn(message, color, bold, isError);
        } else {
            step = 2;
            AdjustLogColors(isError, color, bold);
            if (!isError)
                text = LogSeparatorText(message);
            // shown carries the error mark and text does not: the file and the live log get shown,
            // standard error and the profile log get text.
            const QString shown = isError ? errorLineText(text) : text;
            if (isError && ErrorLinesGoToStandardError())
                QTextStream(stderr) << text << Qt::endl;

            step = 3;
            QDateTime now = QDateTime::currentDateTime();
            // Drops the milliseconds: 10:15:30.750 becomes 10:15:30.000, so the live row's Moment
            // holds whole seconds.
            now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
            const QString stamp = FormatDate(now, TimeFormats().DateTimeDisplayFormat);
            line = stamp + QLatin1String(" - ") + shown;

            step = 4;
            if (Mode().Start == StartMode::MainWindow) {
                if (RunHost* host = RunHostForm()) {
                    LiveLogRow row;
                    row.TimeText = stamp;
                    row.Moment = RunInProgress() ? ToDateValue(now) : 0;
                    row.Text = shown;
                    row.Color = RgbFromWin(color);
                    row.Bold = bold;
                    host->AddLiveLogRow(row);
                }
                const LogOptions& o = CurrentLogOptions();
                if (isError && o.ErrorPlaySound && ProgramLogHooks().PlayWaveSound)
                    ProgramLogHooks().PlayWaveSound(o.ErrorPlaySoundFile);
            }

            step = 5;
            // Under "-noinch" a profile line goes to the profile's log only.
            if (!(Mode().NoInstanceCheck && profile) && !path.isEmpty()) {
                QString error;
                // The line was stamped before the first attempt, so a retry keeps the original
                // time.
                if (!WriteLogWithRetry([&] { return LogText(path, line, &error); })) {
                    NoteOwnFileWriteFailed(path, error);
                    LogFehler(LogWriteFailedText(path, error));
                }
            }
        }

        step = 6;
        const auto& profileLog = ProfileLogCalls().LogProfileLine;
        // Reached in the scheduler mode as well. The second test is needed because calling an
        // empty std::function throws.
        if (profile && profileLog)
            profileLog(profileLogKind, text);
    } catch (const std::exception& e) {
        if (Mode().IsSchedulerService)
            SystemEventLog().Write(Globals().ProgramName, 1, 0,
                                   QStringLiteral("error '") + failureDescription(e)
                                       + QStringLiteral("' at function 'LogProtokoll' line ") + QString::number(step)
                                       + QStringLiteral(" File: ") + path + QStringLiteral(" Text: ") + line);
        else
            Fehlerbehandlung(QStringLiteral("LogProtokoll"), kModule, step,
                             AppErrorFromException(e, QStringLiteral("LogProtokoll")),
                             {QStringLiteral("FileError"), path, message});
    }
    if (colorInOut)
        *colorInOut = color;
    if (boldInOut)
        *boldInOut = bold;
}

void LogService(const QString& message, bool send)
{
    const QString& path = Paths().ServiceLogFile;
    QString line;
    int step = 1;
    try {
        // With dollarForm off, "$=" is written as these two characters, while "%=" still becomes a
        // line of 50.
        line = NowTimeStamp() + QLatin1String(" - ") + LogSeparatorText(message, false);
        step = 3;
        // Sent before the file append, so a connected service tool gets the line even if the file
        // refuses it.
        if (send && Mode().IsSchedulerService)
            if (SchedulerRunHost* host = SchedulerHostForm())
                host->Send_Service_State(line);
        step = 4;
        QString error;
        if (!LogText(path, line, &error))
            LogFehler(LogWriteFailedText(path, error));
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Error '") + failureDescription(e) + QStringLiteral("' at line ")
            + QString::number(step) + QStringLiteral(" File: ") + path + QStringLiteral(" Text: ") + line;
        SystemEventLog().Write(Globals().ProgramName, 1, 0, text);
        LogFehler(QStringLiteral("LogService: ") + text);
    }
}

void LogZipMessages(const QString& message)
{
    const QString& path = Paths().ZipLogFile;
    QString prefix;
    try {
        const auto& loaded = ProfileLogCalls().LoadedProfileName;
        // Without an installed call or a loaded profile the name is empty and the line gets no
        // bracket; otherwise the default wording is "[PROFIL: Name] - message", behind the time
        // stamp.
        const QString profile = loaded ? loaded() : QString();
        if (!profile.isEmpty())
            prefix = u'[' + TL(532, QStringLiteral("PROFIL")) + QLatin1String(": ") + profile + QLatin1String("] - ");
        appendStampedLine(path, prefix + message);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("LogZipMessages"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("LogZipMessages")),
                         {QStringLiteral("FileError"), path, prefix, message});
    }
}

void LogWinEvent(int eventId, const QString& message, int eventType)
{
    try {
        // Write takes the type before the id, the reverse of this function's own parameters.
        SystemEventLog().Write(Globals().ProgramName, eventType, eventId, message);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("LogWinEvent"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("LogWinEvent")), {eventId, message, eventType});
    }
}

void Show_LogFile(const QString& path, bool internal, bool openLocked, QObject* owner, const QString& searchText)
{
    try {
        const LogHooks& hooks = ProgramLogHooks();
        // The long form serves this check only; the viewer, the associated program and the notices
        // get the path as given.
        const QFileInfo info(MakeLongPath(path));
        if (!info.exists() || info.isDir()) {
            const QString text = TL(1945, QStringLiteral("Die Protokolldatei '%1' existiert nicht."), path);
            Notice(text, MsgBoxStyle::Information, QString(), owner);
            return;
        }
        // Three cases go outside: the file is too large, neither the caller nor the option asks
        // for the viewer, or no viewer is installed. Size wins over internal: a file of 10,490,000
        // bytes can still open in the viewer, one byte more sends it out.
        const bool external = info.size() > kViewerSizeLimit || (!internal && !CurrentLogOptions().OpenLogInternal)
            || !hooks.LogViewer;
        if (!external) {
            hooks.LogViewer(path, openLocked, searchText, owner);
        } else if (!hooks.OpenWithAssociatedProgram || !hooks.OpenWithAssociatedProgram(path)) {
            // Nothing on the desktop opens text files: the user learns where the log is.
            const QString text = TL(8971,
                                    QStringLiteral("Die Protokolldatei '%1' ist zu groß für den Textbetrachter des "
                                                   "Programms, und auf dem Desktop ist kein Programm für Textdateien "
                                                   "eingerichtet. Öffnen Sie die Datei mit einem Texteditor."),
                                    path);
            Notice(text, MsgBoxStyle::Information, QString(), owner);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Show_LogFile"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Show_LogFile")),
                         {path, internal, openLocked, searchText});
    }
}
