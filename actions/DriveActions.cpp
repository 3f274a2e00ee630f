/*
 * Connects the drives of a profile before its run and releases them afterwards: network shares,
 * folder substitutions and encrypted volumes. LaufwerkVerbinden walks the active entries, hands
 * each to ConnectDriveEntry and, once the drives are there, expands the run's folder pairs. What
 * was present beforehand is marked Connected in the profile, and LaufwerkEntfernen passes over
 * such entries and gives the others to DisconnectDriveEntry. The encrypted kinds run an outside
 * program whose path and parameter templates come from the profile, with defaults filling the
 * gaps. Mount folders made for automatic drives are remembered in a static list and removed when
 * empty.
 */
#include "actions/DriveActions.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "actions/ActionSupport.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/RunProgress.h"
#include "core/RunState.h"
#include "filesystem/DriveInfo.h"
#include "core/LongPath.h"
#include "platform/CommandRunner.h"
#include "platform/FolderSubstitutes.h"
#include "profiles/CurrentProfile.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "system/NetworkDrives.h"
#include "profiles/Placeholders.h"
#include "core/UserPresenter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString prefix() { return TL(1000, QStringLiteral("Laufwerk")) + QStringLiteral(": "); }

// Decides at each use between a network connection and a folder substitution, so connecting and
// disconnecting must see the same folder text.
bool isShare(const QString& folder) { return folder.startsWith(QLatin1String("\\\\")) || IsUNCPath(folder); }

// Brings the path into the form that mountAt compares as plain text: "/mnt/x/" becomes "/mnt/x".
QString cleanMountPoint(const QString& drive) { return QDir::cleanPath(QDir::fromNativeSeparators(drive)); }

// The mount at exactly that point, as "source major:minor", or empty.
QString mountAt(const QString& drive)
{
    // A drive name such as "X:" is not an absolute path here and so has no mount of its own.
    if (!QDir::isAbsolutePath(drive))
        return {};
    const QString point = cleanMountPoint(drive);
    // The device numbers are part of the answer so that ConnectDriveEntry can tell a newly mounted
    // volume from the one before, even where both have the same source text.
    for (const MountEntry& m : ReadMounts())
        if (m.MountPoint == point)
            return m.Source + u' ' + QString::number(m.Major) + u':' + QString::number(m.Minor);
    return {};
}

QString labelOf(const QString& drive)
{
    QString error;
    quint32 flags = 0;
    return xGetDriveLabelW(cleanMountPoint(drive), error, flags);
}

// The first drive name from the letter on that neither a substitution nor a
// share connection uses.
QString freeDriveName(char from)
{
    // Z is included, and an empty name comes back when all are taken. With C: and D: in use, a
    // search from C gives "E:".
    for (char c = from; c <= 'Z'; ++c) {
        const QString name = QString(QChar::fromLatin1(c)) + u':';
        if (!DriveIsPresent(name))
            return name;
    }
    return {};
}

// The mount points this process made for encrypted entries with an
// automatic drive.
QStringList& ownMountPoints()
{
    static QStringList points;
    return points;
}

// An empty folder of the run's own in the temp folder, the mount point of an
// encrypted entry that leaves it to the program. Empty when none can be made:
// the program then refuses the mount point and the entry fails with its answer.
QString makeOwnMountPoint(int entry)
{
    const QString folder = Paths().TempFolder;
    if (!QDir().mkpath(folder))
        return {};
    // The X characters are replaced at random, so entry 3 gets a new folder such as "drive3-" with
    // six characters on each call.
    QTemporaryDir made(QDir(folder).filePath(QStringLiteral("drive%1-XXXXXX").arg(entry)));
    if (!made.isValid())
        return {};
    // Otherwise the folder would be deleted as soon as this function returns, before anything is
    // mounted on it.
    made.setAutoRemove(false);
    ownMountPoints().append(made.path());
    return made.path();
}

// Removes the mount points of the profile's entries that this process made
// and that no longer hold a volume. A folder that is not empty (something
// was written into it while no volume was there) stays. The folder stays
// known as the process's own, for a run that mounts on it once more before
// the profile is loaded again.
void removeOwnMountPoints(const ProfileRecord& p)
{
    for (const DriveConnectionEntry& e : p.Drives) {
        const QString& drive = e.Letter;
        if (ownMountPoints().contains(drive) && !DriveIsPresent(drive))
            QDir().rmdir(drive);
    }
}

// Relies on the encrypted kinds being numbered without another kind between them.
bool isEncrypted(quint8 kind) { return kind >= DriveBitLocker && kind <= DriveVeraCryptContainer; }

// Runs a program of the encrypted drives with the template filled in. The
// result is the exit code as text, "-22" at the limit, or the start error.
QString runCryptProgram(const QString& program, const QString& parameterTemplate,
                        const QList<QPair<QString, QString>>& values, const QString& password, int limitSeconds)
{
    // The password never becomes an argument (another user's process list
    // shows arguments): "%P%" stands for nothing there, and an argument that
    // held nothing else is left out; the program reads the password from
    // its standard input.
    QStringList args;
    // The template is split first and filled in afterwards, so a volume or mount path with spaces
    // stays one argument. The template close --mount "%D%" always gives three arguments, whatever
    // the path.
    for (QString a : SplitWindowsCommandLine(parameterTemplate)) {
        if (a == u"%P%")
            continue;
        a.replace(QStringLiteral("%P%"), QString());
        for (const auto& [placeholder, value] : values)
            a.replace(placeholder, value);
        args << a;
    }
    CommandOptions options;
    options.TimeoutMs = limitSeconds * 1000;
    // The line break ends the password for a program that reads a line. Without a password no
    // input is set.
    if (!password.isEmpty())
        options.StandardInput = password.toUtf8() + '\n';
    // Lets the windows catch up before the program is started and waited for.
    ProcessPendingEvents();
    const CommandResult r = SystemCommandRunner().Run(program, args, options);
    // Asked before the result is looked at: once the run has gone beyond the paused state, even a
    // program that ended with 0 gives "-11".
    if (RunState() > RunStatePaused)
        return QStringLiteral("-11");
    if (!r.Started) {
        // The start error names the program, never the arguments that may
        // hold the password.
        return QStringLiteral("ShellAndGetProcessID (") + r.ErrorText + QStringLiteral(") (") + program + u')';
    }
    if (!r.Finished)
        return QStringLiteral("-22");
    return QString::number(r.ExitCode);
}

// Why a mount or dismount did not take: the program's result, or in words
// where the program ended without an error but the drive says otherwise.
QString cryptFailureReason(const QString& result, bool mounting)
{
    if (result != u"0")
        return result;
    return mounting ? TL(8730, QStringLiteral("Das Programm wurde ohne Fehler beendet, hat aber nichts eingehängt."))
                    : TL(8731, QStringLiteral("Das Programm wurde ohne Fehler beendet, das Laufwerk ist aber noch eingehängt."));
}

// In test mode failures appear in this box instead of in the logs and the error count.
void testBox(const QString& text, QObject* owner)
{
    Notice(text, MsgBoxStyle::Information, Globals().AppTitle, owner);
}

// Overwrites the folders of the current pairs in place. Placeholders are replaced first, because
// the text they give may begin with a substituted drive name, which is resolved second.
void expandRunFolders()
{
    FolderPairs& pairs = CurrentFolderPairs();
    for (FolderPair& pair : pairs.Pairs) {
        pair.SourceFolder = ResolveFolderSubstitute(ReplaceSystemvariablen(pair.SourceFolder, false));
        pair.TargetFolder = ResolveFolderSubstitute(ReplaceSystemvariablen(pair.TargetFolder, false));
    }
}

} // namespace

// Takes both forms a drive can have, a mount folder and a drive name. It looks for a substitution
// first, then for a mount if the path is absolute, and last for a share connection. An empty drive
// is never present.
bool DriveIsPresent(const QString& drive)
{
    if (drive.isEmpty())
        return false;
    if (!FolderSubstituteOf(drive).isEmpty())
        return true;
    if (QDir::isAbsolutePath(drive))
        return !mountAt(drive).isEmpty();
    // A name counts as connected only if the query gives a share and leaves the error at 0; a
    // failed query reads as not present.
    long error = 0;
    return !GetUNCFromMappedDrive(drive, error).isEmpty() && error == 0;
}

// Clears the way for a new connection. False means that the name is free, if need be after an
// unrelated connection on it was removed. True means that the caller must leave the drive alone:
// it already fits, is a fixed or CD drive, or could not be released. An exception ends in true as
// well.
bool LaufwerkSchonVorhanden(const QString& drive, const QString& folder)
{
    try {
        if (!DriveIsPresent(drive))
            return false;
        if (QDir::isAbsolutePath(drive)) {
            // A fixed disk or CD mounted at that path is kept and never disconnected to make room.
            const int type = xGetDriveType(drive);
            if (type == DriveType::Fixed || type == DriveType::CdRom)
                return true;
        }
        QString error;
        if (isShare(folder)) {
            long code = 0;
            const QString unc = GetUNCFromMappedDrive(drive, code);
            // Slashes and case are evened out, so "\\srv/Data" fits an existing "\\SRV\data" and
            // the connection is kept. Only shares are compared like this; a substitution is
            // removed and defined anew even if it led to the same folder.
            if (unc.compare(QString(folder).replace(u'/', u'\\'), Qt::CaseInsensitive) == 0)
                return true;
            error = DisconnectNetworkDriveW(drive);
        } else {
            const QString mapped = FolderSubstituteOf(drive);
            // Without a substitution on the drive there is nothing to remove, and the fixed code 2
            // supplies the error text instead.
            const long n = mapped.isEmpty() ? 2 : RemoveFolderSubstitute(drive, mapped);
            if (n != 0)
                error = GetWin32ErrorText(n);
        }
        if (error.isEmpty()) {
            LogProtokoll(TL(580, QStringLiteral("Laufwerk '%1' wurde erfolgreich getrennt."), drive), false, nullptr,
                         nullptr, true, 4);
            return false;
        }
        // Logged but not counted as an error: ConnectDriveEntry takes the true result as a drive
        // to keep.
        const QString line = TL(2436, QStringLiteral("Das vorhandene Laufwerk '%1' konnte nicht getrennt werden: %2"), drive, error);
        LogFehler(line);
        LogProtokoll(line, false, nullptr, nullptr, true, 0);
        return true;
    } catch (const std::exception& ex) {
        Fehlerbehandlung(QStringLiteral("LaufwerkSchonVorhanden"), QStringLiteral("modEXTERN"), 0,
                         AppErrorFromException(ex, QStringLiteral("LaufwerkSchonVorhanden")));
    }
    return true;
}

// DisconnectDriveEntry calls this before it releases a drive, and only when it reports progress,
// so tests don't wait.
void Laufwerk_WaitSeconds()
{
    WaitActionSeconds(CurrentProfile().WaitSecondsBeforeDisconnect, [](qint64 left) {
        Vorgang_ShowAktionInfo(TL(3793, QStringLiteral("Wartezeit: %1 Sekunde(n)"), left), QString(), QString(), QString());
    });
}

// Works on a copy: defaults filled in here are not written back to the profile.
DriveCryptSettings CryptSettingsOf(const ProfileDriveConnections& p)
{
    DriveCryptSettings s;
    s.AppPath = p.CryptAppPath;
    s.Connect = p.CryptAppParameterConnect;
    s.Disconnect = p.CryptAppParameterDisconnect;
    return WithCryptDefaults(s);
}

// The paths must be filled before the templates, because the default template depends on the file
// name of the program that will run. Values that are already set stay untouched.
DriveCryptSettings WithCryptDefaults(DriveCryptSettings s)
{
    for (int k = 0; k < 3; ++k)
        if (s.AppPath[k].isEmpty())
            s.AppPath[k] = DefaultCryptAppPath(k);
    // A template left empty is the one of the program the entry starts:
    // veracrypt's own command line or the helper's.
    const auto veraCrypt = [&s](int program) {
        // Only the exact file name counts: "/usr/bin/veracrypt" fits, while "veracrypt.sh" gets
        // the templates of the helper.
        return QFileInfo(s.AppPath[program]).fileName() == u"veracrypt";
    };
    for (int k = 0; k < 3; ++k)
        if (s.Disconnect[k].isEmpty())
            s.Disconnect[k] = DefaultCryptDisconnectTemplate(k, veraCrypt(k));
    // Maps the five connect templates to the three programs. Template 3, for example, is started
    // with program 1, so the name of program 1 decides its default. ConnectDriveEntry chooses its
    // program to match.
    static constexpr int programOfConnect[5] = {0, 1, 2, 1, 2};
    for (int k = 0; k < 5; ++k)
        if (s.Connect[k].isEmpty())
            s.Connect[k] = DefaultCryptConnectTemplate(k, veraCrypt(programOfConnect[k]));
    return s;
}

// Encrypted kinds get a folder, the others a drive name, searched from A for shares and from C
// otherwise. The result is empty when no folder can be made or no name is free.
QString AutomaticDriveFor(quint8 kind, int entry)
{
    return isEncrypted(kind) ? makeOwnMountPoint(entry) : freeDriveName(kind == DriveShare ? 'A' : 'C');
}

// Touches only folders that this process made and that hold no mount. As rmdir removes empty
// folders only, files written into one are not lost.
void RemoveOwnMountPoint(const QString& drive)
{
    if (ownMountPoints().contains(drive) && !DriveIsPresent(drive))
        QDir().rmdir(drive);
}

// Connects one entry and reports through the result instead of counting or stopping anything
// itself; that is left to LaufwerkVerbinden. Without progress no progress lines are written.
// KeepAfterRun asks for the drive to be left alone after the run, and it can be set together with
// failures.
DriveStepResult ConnectDriveEntry(const DriveConnectionEntry& e, const DriveCryptSettings& crypt, bool progress)
{
    DriveStepResult result;
    QStringList& failures = result.Failures;
    const quint8 kind = e.Type;
    const QString& drive = e.Letter;
    const QString& folder = e.Folder;
    const QString& id = e.VolumeID;
    const QString& password = e.Password;
    if (kind == DriveShare) {
        // The entry ends here without a failure and without ShareConnected, so it causes no
        // waiting time later on.
        if (LaufwerkSchonVorhanden(drive, folder)) {
            result.KeepAfterRun = true;
            return result;
        }
        if (progress)
            ActionProgressLine(prefix() + TL(2545, QStringLiteral("Verbinde Laufwerk '%1' mit '%2'..."), drive, folder), true);
        QString error;
        if (isShare(folder)) {
            error = ConnectNetworkDriveW(folder, drive, ReplaceSystemvariablen(e.User, true), password, false);
        } else {
            const long n = DefineFolderSubstitute(drive, folder);
            // Code 85 is shown with the text of code 142; the entry fails in either case.
            if (n != 0)
                error = GetWin32ErrorText(n == 85 ? 142 : n);
        }
        if (error.isEmpty()) {
            if (progress)
                ActionProgressLine(prefix() + TL(582, QStringLiteral("Laufwerk '%1' wurde erfolgreich mit '%2' verbunden."), drive, folder));
            // Set for substitutions too, so these also bring on the waiting time in
            // LaufwerkVerbinden.
            result.ShareConnected = true;
        } else {
            failures << TL(581, QStringLiteral("Laufwerk '%1' konnte nicht mit '%2' verbunden werden: %3"), drive, folder, error);
        }
    } else if (kind == DriveBitLocker) {
        if (progress)
            ActionProgressLine(prefix() + TL(5669, QStringLiteral("Entsperre Laufwerk '%1'..."), drive), true);
        const QString program = crypt.AppPath[0];
        // Must be read before the program runs; afterwards it could not be told whether the mount
        // point had been taken already.
        const QString before = mountAt(drive);
        if (!QFileInfo(program).isFile()) {
            failures << TL(5653, QStringLiteral("Das Programm '%1' konnte nicht gefunden werden! (%2)"),
                           QStringLiteral("Bitlocker"), program);
        } else {
            const QString r = runCryptProgram(program, crypt.Connect[0],
                                              {{QStringLiteral("%V%"), id}, {QStringLiteral("%D%"), drive}}, password, 15);
            // For this kind the exit code alone decides. The mount table is not asked again,
            // unlike with the TrueCrypt and VeraCrypt kinds below.
            if (r == u"0") {
                if (progress)
                    ActionProgressLine(prefix() + TL(5671, QStringLiteral("Laufwerk '%1' wurde entsperrt."), drive), true);
            } else if (r == u"-1" || r == u"255") { // an exit status of -1 reads 255 here
                result.KeepAfterRun = true; // unlocked before the run: it stays so after it
                if (progress)
                    ActionProgressLine(prefix() + TL(5672, QStringLiteral("Laufwerk '%1' ist bereits entsperrt."), drive), true);
            } else {
                // This one code gets a hint about administrator rights in front; the code itself
                // stays in the text.
                const QString why = r == u"-2147217405"
                    ? TL(5680, QStringLiteral("Administratorrechte benötigt")) + u' ' + r
                    : r;
                failures << TL(5675, QStringLiteral("Laufwerk '%1' konnte nicht entsperrt werden! (%2)"), drive, why);
            }
        }
        // What sat on the mount point before is not the run's to lock
        // afterwards.
        if (!failures.isEmpty() && !before.isEmpty())
            result.KeepAfterRun = true;
    } else if (kind >= DriveTrueCrypt && kind <= DriveVeraCryptContainer) {
        const bool vera = kind == DriveVeraCrypt || kind == DriveVeraCryptContainer;
        // Ties the numbering of the kinds to the order of the connect templates: a kind inserted
        // or moved would pick another kind's template.
        const int templateIndex = kind - 1;
        const QString program = crypt.AppPath[vera ? 2 : 1];
        const int limit = vera ? 20 : 15;
        QStringList volumes;
        // Blank lines are dropped and the rest trimmed, so a VolumeID of two names with an empty
        // line between them gives two volumes to try.
        if (kind == DriveTrueCrypt || kind == DriveVeraCrypt) {
            // The volumes of a drive are tried one after another until one
            // of them is mounted.
            for (const QString& line : id.split(kCrLf))
                if (!line.trimmed().isEmpty())
                    volumes << line.trimmed();
        } else if (kind == DriveTrueCryptContainer && id.isEmpty()) {
            // A container entry without a file is passed over silently: no program is started and
            // no failure is reported.
            result.Skipped = true;
            return result;
        } else {
            volumes << id;
        }
        bool connected = false;
        bool occupiedBefore = false;
        for (const QString& volume : volumes) {
            if (progress)
                ActionProgressLine(prefix() + TL(2545, QStringLiteral("Verbinde Laufwerk '%1' mit '%2'..."), drive, volume), true);
            if (!QFileInfo(program).isFile()) {
                // Replaces the failures collected so far and ends the loop, since the remaining
                // volumes need the same program.
                failures = {TL(5653, QStringLiteral("Das Programm '%1' konnte nicht gefunden werden! (%2)"),
                               vera ? QStringLiteral("VeraCrypt") : QStringLiteral("TrueCrypt"), program)};
                break;
            }
            const QString before = mountAt(drive);
            // Stays true once set, because the mount table is read afresh for each volume.
            occupiedBefore = occupiedBefore || !before.isEmpty();
            // The label is compared with the entry's name to recognise the wanted volume. If it
            // fits, no program is run at all.
            if (!before.isEmpty() && labelOf(drive).compare(e.Name, Qt::CaseInsensitive) == 0) {
                if (progress)
                    ActionProgressLine(prefix() + TL(1013, QStringLiteral("Laufwerk '%1' ist bereits verbunden."), drive));
                result.KeepAfterRun = true; // mounted before the run: it stays so after it
                connected = true;
                break;
            }
            const QString r = runCryptProgram(program, crypt.Connect[templateIndex],
                                              {{QStringLiteral("%V%"), volume}, {QStringLiteral("%D%"), drive}},
                                              password, limit);
            // The mount table decides, not the exit code: a program that ends with an error but
            // has mounted something still counts as connected. The code in r is used only to
            // explain a failure.
            const QString after = mountAt(drive);
            // Another volume that sat there already is not the one the
            // program was asked to mount.
            if (!after.isEmpty() && after != before) {
                if (progress)
                    ActionProgressLine(prefix() + TL(582, QStringLiteral("Laufwerk '%1' wurde erfolgreich mit '%2' verbunden."), drive, volume));
                connected = true;
                break;
            }
            failures << TL(581, QStringLiteral("Laufwerk '%1' konnte nicht mit '%2' verbunden werden: %3"), drive, volume,
                           cryptFailureReason(r, true));
        }
        // Failures of volumes tried earlier no longer matter once one is mounted: if the first is
        // refused and the second succeeds, the entry has no failures.
        if (connected)
            failures.clear();
        else if (occupiedBefore)
            result.KeepAfterRun = true; // another volume held the mount point: not the run's to dismount
        // Reached when a drive entry lists no volume; the loop above did not run then, and this is
        // the only failure.
        if (volumes.isEmpty())
            failures << TL(5608, QStringLiteral("Es wurde kein Laufwerk ausgewählt!"));
    } else {
        result.Skipped = true;
    }
    return result;
}

// Releases one entry whatever its Connected mark says; the caller must have sorted out drives that
// were there before the run. At most one failure is returned.
DriveStepResult DisconnectDriveEntry(const DriveConnectionEntry& e, const DriveCryptSettings& crypt, bool progress)
{
    DriveStepResult result;
    const quint8 kind = e.Type;
    const QString& drive = e.Letter;
    const QString& folder = e.Folder;
    QString failure;
    if (kind == DriveShare) {
        if (progress) {
            ActionProgressLine(prefix() + TL(584, QStringLiteral("Laufwerk '%1' wird jetzt getrennt..."), drive), true);
            // The wait comes after the line that announces the disconnect and before the
            // disconnect itself.
            Laufwerk_WaitSeconds();
        }
        QString error;
        if (isShare(folder)) {
            // Must take the same way as the connect did: a share is disconnected, any other folder
            // is removed as a substitution.
            error = DisconnectNetworkDriveW(drive);
        } else if (const long n = RemoveFolderSubstitute(drive, folder); n != 0) {
            error = GetWin32ErrorText(n);
        }
        if (error.isEmpty()) {
            if (progress)
                ActionProgressLine(prefix() + TL(580, QStringLiteral("Laufwerk '%1' wurde erfolgreich getrennt."), drive));
        } else {
            failure = TL(583, QStringLiteral("Laufwerk '%1' konnte nicht getrennt werden: %2"), drive, error);
        }
    } else if (kind == DriveBitLocker) {
        if (progress) {
            ActionProgressLine(prefix() + TL(5677, QStringLiteral("Laufwerk '%1' wird gesperrt..."), drive), true);
            Laufwerk_WaitSeconds();
        }
        // Locking needs no password, so an empty one is passed and nothing is sent to standard
        // input.
        const QString r = runCryptProgram(crypt.AppPath[0], crypt.Disconnect[0],
                                          {{QStringLiteral("%V%"), e.VolumeID}, {QStringLiteral("%D%"), drive}},
                                          QString(), 15);
        // Already locked is the state that was wanted, so this code gives a progress line and no
        // failure.
        if (r == u"-2144272384") {
            if (progress)
                ActionProgressLine(prefix() + TL(5678, QStringLiteral("Laufwerk '%1' ist bereits gesperrt."), drive));
        } else if (r == u"0") {
            if (progress)
                ActionProgressLine(prefix() + TL(5679, QStringLiteral("Laufwerk '%1' wurde gesperrt."), drive));
        } else {
            const QString why = r == u"-2147217405"
                ? TL(5680, QStringLiteral("Administratorrechte benötigt")) + u' ' + r
                : r;
            failure = TL(5681, QStringLiteral("Laufwerk '%1' konnte nicht gesperrt werden! (%2)"), drive, why);
        }
    } else if (kind >= DriveTrueCrypt && kind <= DriveVeraCryptContainer) {
        const bool vera = kind == DriveVeraCrypt || kind == DriveVeraCryptContainer;
        const QString program = crypt.AppPath[vera ? 2 : 1];
        // Checked before the wait, so a missing program is reported at once.
        if (!QFileInfo(program).isFile()) {
            result.Failures << TL(5653, QStringLiteral("Das Programm '%1' konnte nicht gefunden werden! (%2)"),
                                  vera ? QStringLiteral("VeraCrypt") : QStringLiteral("TrueCrypt"), program);
            return result;
        }
        if (progress) {
            ActionProgressLine(prefix() + TL(584, QStringLiteral("Laufwerk '%1' wird jetzt getrennt..."), drive), true);
            Laufwerk_WaitSeconds();
        }
        const QString r = runCryptProgram(program, crypt.Disconnect[vera ? 2 : 1],
                                          {{QStringLiteral("%V%"), e.VolumeID}, {QStringLiteral("%D%"), drive}},
                                          QString(), vera ? 20 : 15);
        bool gone = false;
        // The mount may vanish only some time after the program has ended. Up to ten checks are
        // made, with a pause of 1000 ms after each one that still finds the drive, while window
        // events go on running.
        for (int check = 0; check < 10 && !gone; ++check) {
            ProcessPendingEvents();
            gone = !DriveIsPresent(drive);
            if (!gone)
                SystemCommandRunner().Pause(1000);
        }
        // As with mounting, the drive's presence decides; the exit code serves only as the reason
        // in the failure text.
        if (gone) {
            if (progress)
                ActionProgressLine(prefix() + TL(580, QStringLiteral("Laufwerk '%1' wurde erfolgreich getrennt."), drive));
        } else {
            failure = TL(583, QStringLiteral("Laufwerk '%1' konnte nicht getrennt werden: %2"), drive,
                         cryptFailureReason(r, false));
        }
    } else {
        result.Skipped = true;
    }
    if (!failure.isEmpty())
        result.Failures << failure;
    return result;
}

// Connects the active entries in their order and decides from the failures whether the profile
// goes on. It also writes to the current profile: automatic drive names and the Connected marks
// that LaufwerkEntfernen needs later. In test mode failures are shown in a box and neither counted
// nor able to stop the profile.
void LaufwerkVerbinden(bool& continueProfile, bool testMode, qint64& errorCount, QObject* owner)
{
    ProfileRecord& p = CurrentProfile();
    // Kept so that the errors of this call can be taken back below when some failed drives are
    // tolerated.
    const qint64 errorsBefore = errorCount;
    int active = 0, failedEntries = 0;
    bool shareConnected = false;
    const bool normal = !testMode;
    const DriveCryptSettings crypt = CryptSettingsOf(p);
    // Declared outside the try block so that the handler can report the entry being worked on; it
    // counts from 1.
    int j = 0;
    try {
        for (j = 1; j <= p.Drives.size(); ++j) {
            if (!p.Drives[j - 1].Active)
                continue;
            ++active;
            // A volume is mounted on a folder, which a drive name is not.
            if (p.Drives[j - 1].Letter == u"0")
                p.Drives[j - 1].Letter = AutomaticDriveFor(p.Drives[j - 1].Type, j);
            // The entry is passed as a copy, so the references taken inside stay valid even if the
            // list changes while window events run.
            const DriveStepResult r = ConnectDriveEntry(DriveConnectionEntry(p.Drives[j - 1]), crypt, normal);
            // The mark is only ever set here, never cleared.
            if (r.KeepAfterRun)
                p.Drives[j - 1].Connected = true;
            shareConnected = shareConnected || r.ShareConnected;
            // A skipped entry is not a failure, but it has already been counted as active.
            if (r.Skipped || r.Failures.isEmpty())
                continue;
            if (testMode) {
                testBox(r.Failures.last(), owner);
                continue;
            }
            // Counts once per entry, however many of its volumes were tried and each logged a
            // line.
            ++errorCount;
            ++failedEntries;
            for (const QString& f : r.Failures)
                ActionErrorLine(prefix() + f);
            // With type 0 the first failed entry stops the profile. The break leaves only the
            // loop, so the wait and the folder expansion below still run.
            if (p.CancelProfil && p.CancelProfilType == 0) {
                continueProfile = false;
                ActionProgressLine(prefix() + TL(499, QStringLiteral("Das Profil wird gestoppt.")));
                break;
            }
        }
        // Type 1 stops the profile only if every active entry failed. With three active entries,
        // three failures stop it, while two let it go on.
        if (p.CancelProfil && p.CancelProfilType == 1 && failedEntries > 0) {
            if (failedEntries == active) {
                continueProfile = false;
                ActionProgressLine(prefix() + TL(499, QStringLiteral("Das Profil wird gestoppt.")));
                return;
            }
            // The failures stay in the log, but the run no longer counts them as errors.
            errorCount = errorsBefore;
        }
        // The wait comes once for all entries, and only if at least one share or substitution was
        // newly connected.
        if (shareConnected)
            WaitActionSeconds(p.DrivesWaitSeconds, [](qint64 left) {
                Vorgang_ShowAktionInfo(TL(3793, QStringLiteral("Wartezeit: %1 Sekunde(n)"), left), QString(), QString(), QString());
            });
        // Has to follow the connecting, because folders are resolved through the substitutions
        // defined above.
        expandRunFolders();
    } catch (const std::exception& ex) {
        Fehlerbehandlung(QStringLiteral("LaufwerkVerbinden"), QStringLiteral("modEXTERN"), 0,
                         AppErrorFromException(ex, QStringLiteral("LaufwerkVerbinden")), {j});
    }
}

// Releases what the run itself connected. A failure is counted and logged, and the remaining
// entries still get their turn.
void LaufwerkEntfernen(qint64& errorCount, bool testMode, QObject* owner)
{
    const ProfileRecord& p = CurrentProfile();
    const bool normal = !testMode;
    const DriveCryptSettings crypt = CryptSettingsOf(p);
    int j = 0;
    try {
        for (j = 1; j <= p.Drives.size(); ++j) {
            const DriveConnectionEntry e = p.Drives[j - 1];
            // An entry that was never connected, or whose drive has gone meanwhile, is passed over
            // without an error.
            if (!e.Active || !DriveIsPresent(e.Letter))
                continue;
            // Present before the run: left as the run found it.
            if (e.Connected)
                continue;
            const DriveStepResult r = DisconnectDriveEntry(e, crypt, normal);
            if (r.Failures.isEmpty())
                continue;
            if (testMode) {
                testBox(prefix() + r.Failures.last(), owner);
                continue;
            }
            ++errorCount;
            // Only the last failure is logged, which loses nothing because DisconnectDriveEntry
            // returns at most one.
            ActionErrorLine(prefix() + r.Failures.last());
        }
    } catch (const std::exception& ex) {
        Fehlerbehandlung(QStringLiteral("LaufwerkEntfernen"), QStringLiteral("modEXTERN"), 0,
                         AppErrorFromException(ex, QStringLiteral("LaufwerkEntfernen")), {j});
    }
    // Stands outside the try block so that it runs after an exception too, and after the loop
    // because a folder can go only once its volume is dismounted.
    removeOwnMountPoints(p);
}

QString CryptHelperProgram() { return Paths().AppFolder + QStringLiteral("/doradercrypt"); }

namespace {

// Searches the program path on each call; empty when veracrypt is not installed.
QString veraCryptProgram() { return QStandardPaths::findExecutable(QStringLiteral("veracrypt")); }

} // namespace

// The index is that of the three programs, not of the five connect templates.
QString DefaultCryptAppPath(int index)
{
    if (index < 0 || index > 2)
        return {};
    // veracrypt's own command line, where it is installed, mounts TrueCrypt
    // and VeraCrypt volumes; BitLocker always goes through the helper.
    if (index > 0 && !veraCryptProgram().isEmpty())
        return veraCryptProgram();
    // Empty when the helper can't be run either. For the TrueCrypt and VeraCrypt kinds, the
    // connect and disconnect steps then report the program as not found.
    return QFileInfo(CryptHelperProgram()).isExecutable() ? CryptHelperProgram() : QString();
}

// Goes by whether veracrypt is installed, whereas WithCryptDefaults goes by the program set in the
// profile and calls the other overload.
QString DefaultCryptConnectTemplate(int index)
{
    return DefaultCryptConnectTemplate(index, !veraCryptProgram().isEmpty());
}

QString DefaultCryptDisconnectTemplate(int index)
{
    return DefaultCryptDisconnectTemplate(index, !veraCryptProgram().isEmpty());
}

QString DefaultCryptConnectTemplate(int index, bool veraCrypt)
{
    // The password is read from standard input, never from the arguments.
    const bool vera = index > 0 && veraCrypt;
    // Indexes 3 and 4 share the templates of 1 and 2, as both programs take the volume through the
    // same "%V%" argument.
    switch (index) {
    case 0:
        return QStringLiteral("open --type bitlk --volume \"%V%\" --mount \"%D%\"");
    case 1:
    case 3:
        return vera ? QStringLiteral("--text --non-interactive --stdin --truecrypt --mount \"%V%\" \"%D%\"")
                    : QStringLiteral("open --type tcrypt --volume \"%V%\" --mount \"%D%\"");
    // The helper gets the same type as for TrueCrypt here, and only the additional --veracrypt
    // switch tells the two apart.
    case 2:
    case 4:
        return vera ? QStringLiteral("--text --non-interactive --stdin --mount \"%V%\" \"%D%\"")
                    : QStringLiteral("open --type tcrypt --veracrypt --volume \"%V%\" --mount \"%D%\"");
    default:
        return {};
    }
}

// Takes the index of the program, 0 to 2, so kinds that share a program also share the template.
// The mount point alone names what is to be closed; "%V%" does not occur.
QString DefaultCryptDisconnectTemplate(int index, bool veraCrypt)
{
    if (index < 0 || index > 2)
        return {};
    if (index > 0 && veraCrypt)
        return QStringLiteral("--text --non-interactive --dismount \"%D%\"");
    return QStringLiteral("close --mount \"%D%\"");
}
