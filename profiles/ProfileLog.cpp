#include "profiles/ProfileLog.h"
#include "platform/NativeName.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "filesystem/DriveInfo.h"
#include "core/LongPath.h"
#include "profiles/CurrentProfile.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/StoredFileText.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("modLOG");

QString stamped(const QString& text) { return NowTimeStamp() + QLatin1String(" - ") + text; }

bool fileExists(const QString& path)
{
    const QFileInfo info(MakeLongPath(path));
    return !path.isEmpty() && info.exists() && !info.isDir();
}

bool removeFile(const QString& path)
{
    if (::unlink(NativeNameBytes(MakeLongPath(path)).constData()) == 0)
        return true;
    SetLastSystemErrorFromErrno(errno);
    return false;
}

// Replaces target with a copy of source.
enum class ReadResult { Done, OpenFailed, ReadFailed };
ReadResult readWholeFile(const QString& path, QByteArray& content);

// A copy of a log replacing a target: the source's content, written beside
// the target; the target keeps its own until the copy is committed.
class LogCopy {
public:
    // False when the source cannot be read or the new file not begun (a
    // failure to begin is logged with the target's name).
    bool Prepare(const QString& source, const QString& target)
    {
        m_target = target;
        QByteArray content;
        if (readWholeFile(source, content) != ReadResult::Done)
            return false;
        if (m_writer.Begin(target, 0644) && m_writer.Write(content))
            return true;
        logFailure();
        return false;
    }
    StoredFileWriter* Writer() { return &m_writer; }
    // Whether the commit put the copy in place; a failure is logged.
    bool Done()
    {
        if (m_writer.Status().Ok() && !m_writer.Active())
            return true;
        logFailure();
        return false;
    }

private:
    void logFailure()
    {
        const QString reason = StoredFileFaultText(m_writer.Status());
        NoteOwnFileWriteFailed(m_target, reason);
        LogFehler(LogWriteFailedText(m_target, reason));
    }

    QString m_target;
    StoredFileWriter m_writer;
};

// The words in front of the logged actions; empty when the action is not logged.
QString actionLine(int kind, const QString& text, const ProfileLogMailOptions& o)
{
    auto with = [&](bool option, long id, const char* german, const char* gap) {
        return option ? TL(id, QString::fromUtf8(german)) + QLatin1String(gap) + text : QString();
    };
    switch (kind) {
    case ProfileLogDeleted: return with(o.LogActionDelete, 539, "GELÖSCHT:", " ");
    case ProfileLogCopied: return with(o.LogActionCopy, 540, "KOPIERT:", " ");
    case ProfileLogFiltered: return with(o.LogActionFiltered, 541, "GEFILTERT:", " ");
    case ProfileLogBackup: return with(o.LogActionBackup, 542, "SICHERUNG:", " ");
    case ProfileLogStructureConflict: return with(o.LogActionStructureConflict, 1863, "STRUKTURKONFLIKT:", " ");
    case ProfileLogFileConflict: return with(o.LogActionFileConflict, 1862, "DATEIKONFLIKT:", " ");
    case ProfileLogZipped: return with(o.LogActionCopy, 752, "ZIP", ": ");
    default: return {};
    }
}

bool isActionKind(int kind) { return kind >= 1 && kind <= 8 && kind != ProfileLogPlain; }

void writeTaskLogs(const QString& line)
{
    const TaskLogFiles& task = RunningTaskLogs();
    auto write = [&](const QString& path) {
        QString error;
        if (!LogText(path, stamped(line), &error))
            LogFehler(TL(1975,
                         QStringLiteral("Beim Schreibzugriff auf die Protokolldatei '%1' von Task '%2' ist ein Fehler "
                                        "aufgetreten: %3"),
                         path, task.TaskName, error));
    };
    write(task.LogFile);
    write(task.LastRunLogFile);
    if (task.EmailProProfilVersenden == 1)
        write(task.EmailTempLog);
}

// Reads the whole file; the last system error says why it failed.
ReadResult readWholeFile(const QString& path, QByteArray& content)
{
    StoredFileStatus opened;
    const int fd = OpenStoredFileForReading(path, opened);
    if (fd < 0) {
        SetLastSystemErrorFromErrno(opened.Fault == StoredFileFault::System ? opened.Error : EINVAL);
        return ReadResult::OpenFailed;
    }
    ReadResult result = ReadResult::Done;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetLastSystemErrorFromErrno(errno);
            result = ReadResult::ReadFailed;
            break;
        }
        content.append(buffer, n);
    }
    ::close(fd);
    return result;
}

const QString kOpenFailed = QStringLiteral("Beim Öffnen der Protokolldatei '%1' ist ein Fehler aufgetreten: %2 (%3)");

// Text of a failed open or read of CopyTempLogToOtherLog.
QString copyFailedText(long id, const QString& german, const QString& path, const char* where)
{
    return TL(id, german, path, GetWin32ErrorText(GetLastSystemError()),
              QStringLiteral("CopyTempLogToOtherLog\\") + QLatin1String(where));
}

// Deletes a file and, on failure, reports the error both as a program-log
// error line and in the error log.
int deleteLogFile(const QString& path, long id, const QString& german)
{
    if (removeFile(path))
        return 1;
    const QString text = TL(id, german, GetWin32ErrorText(GetLastSystemError()));
    LogProtokoll(text, true);
    LogFehler(text);
    return 0;
}

} // namespace

TaskLogFiles& RunningTaskLogs()
{
    static TaskLogFiles t;
    return t;
}

void LogProfil(int kind, const QString& text)
{
    const ProfileRecord& profile = CurrentProfile();
    QString line;
    int step = 1;
    try {
        const bool action = isActionKind(kind);
        if (kind == ProfileLogError)
            line = TL(15, QStringLiteral("FEHLER: %1"), text);
        else if (kind == ProfileLogPlain)
            line = text;
        else if (action) {
            step = 2;
            if (const auto& count = CopyRunCalls().CountLoggedConflict)
                count(kind, text);
            if (!profile.LogActions)
                return;
            step = 3;
            line = actionLine(kind, text, profile);
            if (line.isEmpty())
                return;
            step = 4;
            if (Mode().Start == StartMode::Scheduler && RunningTaskLogs().EmailAktionenVersenden == 1)
                writeTaskLogs(line);
        } else {
            return;
        }

        step = 5;
        if (profile.SendMail && (!action || profile.SendLoggedActions))
            LogLineOrReport(profile.MailLogFile, stamped(line));
        step = 6;
        const QString runLine = stamped(line);
        LogLineOrReport(profile.TempLogs.TempLog, runLine);
        step = 7;
        if (kind == ProfileLogError && !PreviewInProgress())
            LogLineOrReport(profile.TempLogs.ErrorTempLog, runLine);
    } catch (const std::exception& e) {
        const AppError err = AppErrorFromException(e, QStringLiteral("LogProfil"));
        LogFehler(QStringLiteral("LogProfil: Error '%1 - %2' at line %3 File: %4 Text: %5")
                      .arg(err.Number)
                      .arg(err.Description)
                      .arg(step)
                      .arg(profile.TempLogs.TempLog, line));
    }
}

void Profil_Create_Temp_LogFile(bool errorLog)
{
    try {
        ProfileRecord& p = CurrentProfile();
        const QString folder = p.UseWinTempFolder ? Paths().TempFolder : p.ProfileFolder;
        p.TempLogs.TempLog = xGetTempFileNameWIDE(folder, 0, p.ProfileName);
        if (p.LogCopiedFilesDaily)
            p.TempLogs.DailyLogTemp = xGetTempFileNameWIDE(folder, 0, QStringLiteral("VDL"));
        if (errorLog)
            p.TempLogs.ErrorTempLog = xGetTempFileNameWIDE(folder, 0, p.ProfileName);
        LogProfil(ProfileLogPlain, QString(75, u'='));
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profil_Create_Temp_LogFile"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Profil_Create_Temp_LogFile")), {errorLog});
    }
}

void Profil_Copy_Temp_LogFile(bool preview)
{
    try {
        ProfileRecord& p = CurrentProfile();
        const QString base = p.ProfileFolder + p.ProfileName;
        ProfileTempLogs& temp = p.TempLogs;
        // The last-run and error logs are written beside their names and
        // committed together, so that their flushes wait on the disk once.
        bool kept = false;
        LogCopy last, err;
        bool lastReady = false, errReady = false;
        const bool tempLog = fileExists(temp.TempLog);
        if (tempLog) {
            kept = CopyTempLogToOtherLog(temp.TempLog, base + QStringLiteral(".txt"), false);
            lastReady = !preview && last.Prepare(temp.TempLog, base + QStringLiteral(".last.txt"));
            kept = kept && (preview || lastReady);
        }
        const QString errLog = base + QStringLiteral(".err.txt");
        // After a run the member names the error log itself, which must not
        // replace itself with its own copy.
        if (!preview && temp.ErrorTempLog != errLog && fileExists(temp.ErrorTempLog))
            errReady = err.Prepare(temp.ErrorTempLog, errLog);
        CommitStoredFiles({lastReady ? last.Writer() : nullptr, errReady ? err.Writer() : nullptr});
        if (lastReady)
            kept = last.Done() && kept;
        if (tempLog && kept)
            removeFile(temp.TempLog);
        if (errReady && err.Done()) {
            removeFile(temp.ErrorTempLog);
            temp.ErrorTempLog = errLog;
        }
        if (p.LogCopiedFilesDaily && fileExists(temp.DailyLogTemp)) {
            const QString daily = Paths().LogFolder + QStringLiteral("/Dorader")
                + FormatDate(QDateTime::currentDateTime(), QStringLiteral("yymmdd")) + QStringLiteral(".txt");
            CopyTempLogToOtherLog(temp.DailyLogTemp, daily, true);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profil_Copy_Temp_LogFile"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Profil_Copy_Temp_LogFile")), {preview});
    }
}

bool CopyTempLogToOtherLog(const QString& source, const QString& target, bool deleteSource)
{
    try {
        QByteArray content;
        switch (readWholeFile(source, content)) {
        case ReadResult::Done:
            break;
        case ReadResult::OpenFailed:
            LogFehler(copyFailedText(5857, kOpenFailed, source, "CreateFile1"));
            return false;
        case ReadResult::ReadFailed:
            LogFehler(copyFailedText(5856, QStringLiteral("Beim Lesen der Protokolldatei '%1' ist ein Fehler "
                                                          "aufgetreten: %2 (%3)"),
                                     source, "ReadFile"));
            return false;
        }
        const qsizetype skip = content.startsWith("\xFF\xFE") ? 2 : 0;
        if (content.size() > skip) {
            switch (AppendBytesToLog(MakeLongPath(target), content.constData() + skip, content.size() - skip)) {
            case LogAppendStep::Done:
                break;
            case LogAppendStep::Open:
                NoteOwnFileWriteFailed(target, LastLogAppendErrorText());
                LogFehler(copyFailedText(5857, kOpenFailed, target, "CreateFile2"));
                return false;
            case LogAppendStep::Write:
                NoteOwnFileWriteFailed(target, LastLogAppendErrorText());
                LogFehler(LogWriteFailedText(target, LastLogAppendErrorText()
                                                      + QStringLiteral(" (CopyTempLogToOtherLog\\WriteFile)")));
                return false;
            }
        }
        if (deleteSource)
            removeFile(source);
        return true;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CopyTempLogToOtherLog"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("CopyTempLogToOtherLog")),
                         {source, target, deleteSource});
        return false;
    }
}

int ProfillogdateiLöschen()
{
    try {
        const ProfileRecord& p = CurrentProfile();
        const QString path = p.ProfileFolder + p.ProfileName + QStringLiteral(".txt");
        if (!fileExists(path))
            return 1;
        LogProtokoll(TL(579, QStringLiteral("Lösche Profil-Protokolldatei: %1"), path));
        return deleteLogFile(path, 578,
                             QStringLiteral("Beim Löschen der Profil-Protokolldatei ist ein Fehler aufgetreten: %1"));
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("ProfillogdateiLöschen"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("ProfillogdateiLöschen")));
        return 0;
    }
}

int FehlerlogdateiLöschen()
{
    try {
        const QString& path = Paths().ErrorLogFile;
        if (!fileExists(path))
            return 1;
        return deleteLogFile(path, 577,
                             QStringLiteral("Beim Löschen der Fehlerprotokolldatei ist ein Fehler aufgetreten: %1"));
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("FehlerlogdateiLöschen"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("FehlerlogdateiLöschen")));
        return 0;
    }
}

void InstallProfileLogCalls()
{
    ProfileLogCallTable& calls = ProfileLogCalls();
    calls.LogProfileLine = LogProfil;
    calls.LoadedProfileName = [] {
        const ProfileRecord& p = CurrentProfile();
        return p.ProfileName.isEmpty() ? QString() : p.DisplayPath + p.ProfileName;
    };
}
