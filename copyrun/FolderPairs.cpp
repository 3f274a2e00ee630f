#include "copyrun/FolderPairs.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "filesystem/Folders.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "settings/Log.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"
#include "system/NetworkDrives.h"
#include "profiles/Placeholders.h"

#include <QThread>
#include <cerrno>
#include <sys/stat.h>

namespace {

const QString kModule = QStringLiteral("modVorgang");
constexpr int kErrorAction = 23; // report action code of an error without a node

quint64 ticks() { return WaitClockTicks(); }

void sleepFor(int ms) { WaitClockSleep(ms); }

// Why the folder cannot be reached, as the system's error text.
QString unreachableReason(const QString& folder)
{
    struct stat st {};
    const QByteArray native = NativeNameBytes(MakeLongPath(xWithoutBackslash(folder)));
    long error = 3; // the path cannot be found
    if (!folder.isEmpty() && ::stat(native.constData(), &st) != 0)
        error = Win32ErrorFromErrno(errno);
    else if (!folder.isEmpty() && !S_ISDIR(st.st_mode))
        error = 267; // the name is no folder
    SetLastSystemError(error);
    return GetWin32ErrorText(error);
}

void setNextReachabilityCheck(RunContext& run)
{
    run.NextReachabilityCheck = NowDateValue() + Globals().RefreshInterval;
}

// The texts of one side of the check.
struct SideTexts {
    long attemptId;
    const char* attempt;
    long notFoundId;
    const char* notFound;
    long goneId;
    const char* gone;
    int stopReason;
};

const SideTexts kSourceTexts{452, "Quellordner '%1' wird überprüft...Versuch %2/%3",
                             242, "Der Quellordner '%1' konnte nicht gefunden werden! (%2)",
                             453, "Der Quellordner '%1' ist nicht mehr erreichbar! Der Vorgang wird abgebrochen! "
                                  "Letzte Position: %2",
                             StopReasonSourceUnreachable};
const SideTexts kTargetTexts{454, "Zielordner '%1' wird überprüft...Versuch %2/%3",
                             244, "Der Zielordner '%1' konnte nicht gefunden werden! (%2)",
                             455, "Der Zielordner '%1' ist nicht mehr erreichbar! Der Vorgang wird abgebrochen! "
                                  "Letzte Position: %2",
                             StopReasonTargetUnreachable};

// Tries the folder up to the profile's number of attempts, waiting the
// interval after every failed one; false when it stayed unreachable or the
// run was stopped meanwhile.
bool reachable(const ProfileRecord& p, std::atomic<int>& state, const QString& folder, const SideTexts& t)
{
    const int attempts = p.CheckSourceDestFolderAttempts;
    for (int k = 1; k <= attempts; ++k) {
        const QString attempt = TL(t.attemptId, QString::fromUtf8(t.attempt), folder, k, attempts);
        Vorgang_ShowAktionInfo(attempt, QString(), QString(), QString());
        if (xExistFolder_W(folder))
            return true;
        LogProtokoll(attempt);
        LogProtokoll(TL(t.notFoundId, QString::fromUtf8(t.notFound), folder, unreachableReason(folder)));
        SleepandWait(state, p.CheckSourceDestFolderAttemptInterval);
        if (state > RunStatePaused)
            break;
    }
    return false;
}

// A folder that stays unreachable in a full check ends the profile.
void reportGone(RunContext& run, RunStatistics& statistics, std::atomic<int>& state, const QString& folder,
                const QString& lastPosition, const SideTexts& t)
{
    const QString message = TL(t.goneId, QString::fromUtf8(t.gone), folder, lastPosition);
    LogProtokoll(message, true);
    LogFehler(message);
    if (run.RunKind != RunKindPreview)
        LogProfil(ProfileLogError, message);
    state = RunStateCancelledByError;
    StopReason() = t.stopReason;
    // Counted on the source side for either folder.
    Report_AddInfoStatistik(statistics, run, 0, kErrorAction, 0, 1);
    setNextReachabilityCheck(run);
}

QString withSeparator(const QString& folder) { return xWithBackslash(folder); }

// Connects or disconnects one folder with its own connected mark; an empty
// text, or the network layer's error text.
QString connectFolder(const QString& folder, const QString& user, const QString& password, bool connect,
                      quint8& connected, bool& changed)
{
    changed = false;
    const QString remote = xWithoutBackslash(folder);
    if (connect) {
        if (connected)
            return {};
        const QString error = ConnectNetworkDriveW(remote, QString(), ReplaceSystemvariablen(user, true), password, false);
        if (!error.isEmpty())
            return error;
        connected = 1;
    } else {
        if (!connected)
            return {};
        const QString error = DisconnectNetworkDriveW(remote);
        if (!error.isEmpty())
            return error;
        connected = 0;
    }
    changed = true;
    return {};
}

// The login texts of the backup folder and of the full backup's folder.
struct LoginTexts {
    long connectedId;
    const char* connected;
    long disconnectedId;
    const char* disconnected;
    long connectFailedId;
    const char* connectFailed;
    long disconnectFailedId;
    const char* disconnectFailed;
};

QString loginAndLog(const QString& folder, const QString& user, const QString& password, bool connect,
                    quint8& mark, const LoginTexts& t)
{
    if (user.isEmpty())
        return {};
    bool changed = false;
    const QString error = connectFolder(folder, user, password, connect, mark, changed);
    if (!error.isEmpty()) {
        const QString message = connect ? TL(t.connectFailedId, QString::fromUtf8(t.connectFailed), folder, error)
                                        : TL(t.disconnectFailedId, QString::fromUtf8(t.disconnectFailed), folder, error);
        LogProtokoll(message, true);
        return message;
    }
    if (changed)
        LogProtokoll(connect ? TL(t.connectedId, QString::fromUtf8(t.connected), folder)
                             : TL(t.disconnectedId, QString::fromUtf8(t.disconnected), folder));
    return {};
}

} // namespace

QString GetAllFoldersFromProfil(const ProfileRecord& p, FolderPairs& runPairs)
{
    try {
        struct Source {
            QString folder;
            quint8 noSubfolders;
            quint8 topLevelFiles;
        };
        QVector<Source> sources;
        QStringList targets;
        for (const SourceFolderEntry& e : p.Sources)
            if (e.Check)
                sources.push_back({e.Folder, quint8(e.NoSubfolders ? 1 : 0), quint8(e.NoRootFiles ? 1 : 0)});
        for (const DestFolderEntry& e : p.Targets)
            if (e.Check)
                targets << e.Folder;

        if (sources.isEmpty() || targets.isEmpty())
            return TL(1528, QStringLiteral("Es sind keine Quell- oder Zielordner in den Profil-Eigenschaften aktiviert!"));
        if (p.OneToOneMode && sources.size() != targets.size())
            return TL(1527, QStringLiteral("Bei der 1:1-Zuordnung müssen in der Quell- und Zielordnerliste dieselbe "
                                           "Anzahl von aktivierten Ordnern vorhanden sein!"));

        FolderPairs pairs;
        auto add = [&](const Source& s, const QString& target) {
            FolderPair pair;
            pair.SourceFolderStored = s.folder;
            pair.SourceFolder = ReplaceSystemvariablen(s.folder, false);
            pair.NoSubfolders = s.noSubfolders;
            pair.TopLevelFiles = s.topLevelFiles;
            pair.TargetFolderStored = target;
            pair.TargetFolder = ReplaceSystemvariablen(target, false);
            pairs.Pairs.push_back(pair);
        };
        if (p.OneToOneMode) {
            for (qsizetype i = 0; i < sources.size(); ++i)
                add(sources[i], targets[i]);
        } else {
            for (const Source& s : sources)
                for (const QString& target : targets)
                    add(s, target);
        }
        runPairs = pairs;
        return {};
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("GetAllFoldersFromProfil"), kModule, 10, AppErrorFromException(e, kModule));
        return {};
    }
}

int CheckIfQuelleZielExist(RunContext& run, RunStatistics& statistics, const ProfileRecord& p, std::atomic<int>& state,
                           const QString& lastPosition, QString sourceFolder, QString targetFolder, bool sourceOnly,
                           bool targetOnly)
{
    try {
        if (sourceFolder.isEmpty())
            sourceFolder = run.CurrentSourceRoot;
        if (targetFolder.isEmpty())
            targetFolder = run.CurrentTargetRoot;

        if (!targetOnly && p.CheckSourceDestFolderSource && !reachable(p, state, sourceFolder, kSourceTexts)) {
            if (sourceOnly)
                return 1;
            reportGone(run, statistics, state, sourceFolder, lastPosition, kSourceTexts);
            return 0;
        }
        if (!sourceOnly && p.CheckSourceDestFolderDest && !reachable(p, state, targetFolder, kTargetTexts)) {
            if (targetOnly)
                return 1;
            reportGone(run, statistics, state, targetFolder, lastPosition, kTargetTexts);
            return 0;
        }
        setNextReachabilityCheck(run);
        return 0;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CheckIfQuelleZielExist"), kModule, 10, AppErrorFromException(e, kModule),
                         {lastPosition, sourceFolder, targetFolder, sourceOnly, targetOnly});
        return 0;
    }
}

void SleepandWait(const std::atomic<int>& state, int milliseconds)
{
    const quint64 end = ticks() + quint64(qMax(0, milliseconds));
    while (ticks() < end) {
        sleepFor(100);
        ProcessPendingEvents();
        if (state == RunStatePaused)
            Pause();
        if (state > RunStatePaused)
            return;
    }
}

QString HasFolderPassword(ProfileRecord& p, const QString& folder, bool isSource, bool connect)
{
    try {
        const QString wanted = withSeparator(folder);
        FolderListEntry* entry = nullptr;
        for (qsizetype i = 0; i < p.FolderCount(isSource) && !entry; ++i)
            if (FolderListEntry& e = p.FolderAt(isSource, i); e.Check && withSeparator(e.Folder) == wanted)
                entry = &e;
        if (!entry)
            return {};
        const QString user = entry->Login;
        if (user.isEmpty())
            return {};
        const QString password = entry->Password;
        bool changed = false;
        const QString error = connectFolder(folder, user, password, connect, entry->Connected, changed);
        if (!error.isEmpty()) {
            if (isSource)
                return connect ? TL(3117, QStringLiteral("Die Verbindung zum Quellordner '%1' konnte nicht hergestellt werden: %2"), folder, error)
                               : TL(3118, QStringLiteral("Die Verbindung zum Quellordner '%1' konnte nicht getrennt werden: %2"), folder, error);
            return connect ? TL(3121, QStringLiteral("Die Verbindung zum Zielordner '%1' konnte nicht hergestellt werden: %2"), folder, error)
                           : TL(3122, QStringLiteral("Die Verbindung zum Zielordner '%1' konnte nicht getrennt werden: %2"), folder, error);
        }
        if (changed) {
            if (isSource)
                LogProtokoll(connect ? TL(3119, QStringLiteral("Info: Die Verbindung zum Quellordner '%1' wurde erfolgreich hergestellt."), folder)
                                     : TL(3120, QStringLiteral("Info: Die Verbindung zum Quellordner '%1' wurde erfolgreich getrennt."), folder));
            else
                LogProtokoll(connect ? TL(3123, QStringLiteral("Info: Die Verbindung zum Zielordner '%1' wurde erfolgreich hergestellt."), folder)
                                     : TL(3124, QStringLiteral("Info: Die Verbindung zum Zielordner '%1' wurde erfolgreich getrennt."), folder));
        }
        return {};
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("HasFolderPassword"), kModule, 10, AppErrorFromException(e, kModule),
                         {folder, isSource, connect});
        return {};
    }
}

QString HasBackupFolderPassword(ProfileRecord& p, bool connect)
{
    try {
        if (p.DataProtectionMode != 2)
            return {};
        static const LoginTexts texts{
            3949, "Info: Die Verbindung zu dem Sicherungsordner '%1' wurde erfolgreich hergestellt.",
            3950, "Info: Die Verbindung zu dem Sicherungsordner '%1' wurde erfolgreich getrennt.",
            3947, "Die Verbindung zu dem Sicherungsordner '%1' konnte nicht hergestellt werden: %2",
            3948, "Die Verbindung zu dem Sicherungsordner '%1' konnte nicht getrennt werden: %2"};
        return loginAndLog(ReplaceSystemvariablen(p.DataProtectionFolder, false), p.DataProtectionUser,
                           p.DataProtectionPassword, connect, p.DataProtectionLoginDone, texts);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("HasBackupFolderPassword"), kModule, 10, AppErrorFromException(e, kModule),
                         {connect});
        return {};
    }
}

QString HasFullBackupFolderPassword(ProfileRecord& p, bool connect)
{
    try {
        static const LoginTexts texts{
            6153, "Info: Die Verbindung zum Ordner der Vollsicherung '%1' wurde erfolgreich hergestellt.",
            6154, "Info: Die Verbindung zum Ordner der Vollsicherung '%1' wurde erfolgreich getrennt.",
            6151, "Die Verbindung zum Ordner der Vollsicherung '%1' konnte nicht hergestellt werden: %2",
            6152, "Die Verbindung zum Ordner der Vollsicherung '%1' konnte nicht getrennt werden: %2"};
        return loginAndLog(p.BackupDifferentialFolderRun, p.BackupDifferentialFolderU, p.BackupDifferentialFolderP,
                           connect, p.BackupDifferentialLoginDone, texts);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("HasFullBackupFolderPassword"), kModule, 10,
                         AppErrorFromException(e, kModule), {connect});
        return {};
    }
}

void ActivateDriveLetter(const QString& path)
{
    // Volumes have no letters here, so a path that begins with a local name
    // ("Z:") always names a share remembered under it.
    if (path.size() >= 2 && path[1] == u':')
        ReconnectNetworkDrive(path.left(2));
}
