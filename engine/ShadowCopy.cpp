/*
 * Gets a snapshot of the source volume from a separate helper process and opens files inside it.
 * Init_VSS_Start decides whether a snapshot is needed, has VSSClass start the helper and ask it
 * over a socket, and records the answer in the process-wide ShadowCopyState. SnapshotPathOfFile
 * then maps source paths through that state, while OpenSnapshotSource takes the snapshot's folder
 * from the copy engine's state. Init_VSS_Ende has to follow a start, since it alone tells the
 * helper to let go and resets the mapping.
 */
#include "engine/ShadowCopy.h"
#include "copyrun/CopyState.h"
#include "core/ErrorHandler.h"
#include "filesystem/NativeFile.h"
#include "platform/NativeName.h"

#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "filesystem/DriveInfo.h"
#include "core/LongPath.h"
#include "profiles/CurrentProfile.h"
#include "settings/Log.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "snapagent/SnapProtocol.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Non-null from the start of a snapshot request until Init_VSS_Ende, so a request that failed
// halfway is still released.
std::unique_ptr<VSSClass>& instance()
{
    static std::unique_ptr<VSSClass> vss;
    return vss;
}

void plainLine(const QString& text) { LogProtokoll(text, false, nullptr, nullptr, true, ProfileLogPlain); }
void errorLine(const QString& text)
{
    LogProtokoll(text, true, nullptr, nullptr, true, ProfileLogError);
    LogFehler(text);
}

// Empty when no mount is found for the path; otherwise the mount point serves as the volume's
// identity when folder pairs are compared.
QString volumeOf(const QString& path)
{
    const auto mount = MountOfPath(path);
    return mount ? mount->MountPoint : QString();
}

} // namespace

ShadowCopyState& ShadowCopy()
{
    static ShadowCopyState state;
    return state;
}

QString& VSSClass::HelperProgram()
{
    static QString program = Paths().AppFolder + QStringLiteral("/snapagent64");
    return program;
}

int& VSSClass::TryTimeoutMs()
{
    // A try includes the time the snapshot takes to make.
    static int ms = 120000;
    return ms;
}

qint32 VSSClass::CopyVSS(QString& path, QString& errorText)
{
    ProcessPendingEvents();
    // The helper serves the data folder's socket; it is found by its data
    // folder, not by a name every user shares.
    QProcess helper;
    helper.setProgram(HelperProgram());
    helper.setArguments({QStringLiteral("0")});
    // Its "Message.log" goes to the data folder's temp folder: the program
    // folder is read-only in an installed system.
    helper.setWorkingDirectory(Paths().TempFolder);
    // Started hidden: its console talk goes nowhere.
    helper.setStandardOutputFile(QProcess::nullDevice());
    helper.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    // A detached helper outlives the QProcess object, so it cannot be ended through that object;
    // ReleaseVSS reaches it over the socket.
    if (!helper.startDetached(&pid)) {
        errorText = QStringLiteral("ShellExecute error");
        return 2;
    }
    QString lastError;
    QByteArray reply;
    // The helper needs time to open its socket, so each try sleeps a second first. An empty reply
    // leads to the next try, five at most: with the default timeout, five tries that all run out
    // take about 5 * (1 + 120) = 605 seconds.
    for (int attempt = 0; attempt < 5 && reply.isEmpty(); ++attempt) {
        QThread::msleep(1000);
        ProcessPendingEvents();
        reply = SnapRoundTrip(SnapSocketPath(), SnapStartRequest(path), TryTimeoutMs(), &lastError);
    }
    if (reply.isEmpty()) {
        errorText = QStringLiteral("CallNamedPipe Error");
        return 231; // all pipe instances are busy / no answer
    }
    const SnapStartReply r = ParseSnapStartReply(reply);
    if (!r.Received) {
        errorText = QStringLiteral("CallNamedPipe Error");
        return 231;
    }
    // A refusal by the helper is a complete answer and is not tried again; its text becomes the
    // error text and path keeps the caller's value.
    if (r.Result != 0) {
        errorText = r.Text;
        return r.Result;
    }
    path = r.Text;
    return 0;
}

void VSSClass::ReleaseVSS()
{
    QString error;
    SnapRoundTrip(SnapSocketPath(), SnapReleaseRequest(), 5000, &error);
}

void Init_VSS_Start(const ProfileRecord& profile, const QString& sourceFolder)
{
    if (!profile.VSS)
        return;
    ShadowCopyState& s = ShadowCopy();
    const QString volume = volumeOf(sourceFolder);
    if (s.SnapshotReady) {
        if (volume == s.Drive)
            return; // the snapshot serves this folder pair too
        // The state holds a single snapshot, so the one of the other volume is released before a
        // new one is requested.
        Init_VSS_Ende();
    }
    // A source that is not on a fixed drive gets a plain line, not an error, and the run goes on
    // without a snapshot.
    if (xGetDriveType(sourceFolder) != DriveType::Fixed) {
        plainLine(TL(3668, QStringLiteral("Es kann kein Snapshot verwendet werden, da sich der "
                                          "Quellordner nicht auf einem lokalen Laufwerk befindet.")));
        return;
    }
    plainLine(TL(3664, QStringLiteral("Snapshot (btrfs/LVM) für Laufwerk %1 wird erstellt..."), volume));
    instance() = std::make_unique<VSSClass>();
    QString path = sourceFolder;
    QString errorText;
    const qint32 code = instance()->CopyVSS(path, errorText);
    if (code != 0) {
        errorLine(TL(3665, QStringLiteral("Snapshot: %1 (%2)"), errorText, VSS_GetErrorText(code)));
        // The helper may be running although the request failed, so the release is sent here too.
        Init_VSS_Ende();
        return;
    }
    // A path that comes back unchanged would make the run read the live folder as if it were the
    // snapshot, so it counts as a failure despite code 0.
    if (path == sourceFolder) {
        errorLine(TL(3667, QStringLiteral("Snapshot: %1"), errorText));
        Init_VSS_Ende();
        return;
    }
    // Set only after both checks, because SnapshotPathOfFile hands out snapshot paths as soon as
    // SnapshotReady is true.
    s.SnapshotReady = true;
    s.DevicePath = path;
    s.Drive = volume;
    plainLine(TL(4095, QStringLiteral("Der Snapshot für Laufwerk %1 wurde erfolgreich erstellt."),
                 volume));
}

void Init_VSS_Ende()
{
    ShadowCopyState& s = ShadowCopy();
    // True also after a failed start, when only the instance exists. Drive is still empty then, so
    // the helper is told to release but no line claims that a snapshot was released. With neither
    // present, only the fields are cleared, so a repeated call does no harm.
    if (s.SnapshotReady || instance()) {
        if (instance())
            instance()->ReleaseVSS();
        instance().reset();
        if (!s.Drive.isEmpty())
            LogProtokoll(TL(3669, QStringLiteral("Der Snapshot für Laufwerk %1 wurde freigegeben."), s.Drive));
    }
    s.DevicePath.clear();
    s.Drive.clear();
    s.SnapshotReady = false;
    s.SnapshotFilePath.clear();
    s.CopiedFromSnapshot = false;
}

QString SnapshotPathOfFile(const QString& path)
{
    const ShadowCopyState& s = ShadowCopy();
    if (!s.SnapshotReady)
        return {};
    return SnapshotPathOf(path, s.Drive, s.DevicePath);
}

QString VSS_GetErrorText(qint32 code)
{
    struct Name { quint32 code; const char* name; };
    static const Name names[] = {
        {0x00042309, "VSS_S_ASYNC_PENDING"}, {0x0004230A, "VSS_S_ASYNC_FINISHED"},
        {0x0004230B, "VSS_S_ASYNC_CANCELLED"}, {0x00042320, "VSS_S_SOME_SNAPSHOTS_NOT_IMPORTED"},
        {0x80042301, "VSS_E_BAD_STATE"}, {0x80042303, "VSS_E_PROVIDER_ALREADY_REGISTERED"},
        {0x80042304, "VSS_E_PROVIDER_NOT_REGISTERED"}, {0x80042306, "VSS_E_PROVIDER_VETO"},
        {0x80042307, "VSS_E_PROVIDER_IN_USE"}, {0x80042308, "VSS_E_OBJECT_NOT_FOUND"},
        {0x8004230C, "VSS_E_VOLUME_NOT_SUPPORTED"}, {0x8004230D, "VSS_E_OBJECT_ALREADY_EXISTS"},
        {0x8004230E, "VSS_E_VOLUME_NOT_SUPPORTED_BY_PROVIDER"}, {0x8004230F, "VSS_E_UNEXPECTED_PROVIDER_ERROR"},
        {0x80042310, "VSS_E_CORRUPT_XML_DOCUMENT"}, {0x80042311, "VSS_E_INVALID_XML_DOCUMENT"},
        {0x80042312, "VSS_E_MAXIMUM_NUMBER_OF_VOLUMES_REACHED"}, {0x80042313, "VSS_E_FLUSH_WRITES_TIMEOUT"},
        {0x80042314, "VSS_E_HOLD_WRITES_TIMEOUT"}, {0x80042315, "VSS_E_UNEXPECTED_WRITER_ERROR"},
        {0x80042316, "VSS_E_SNAPSHOT_SET_IN_PROGRESS"}, {0x80042317, "VSS_E_MAXIMUM_NUMBER_OF_SNAPSHOTS_REACHED"},
        {0x80042318, "VSS_E_WRITER_INFRASTRUCTURE"}, {0x80042319, "VSS_E_WRITER_NOT_RESPONDING"},
        {0x8004231A, "VSS_E_WRITER_ALREADY_SUBSCRIBED"}, {0x8004231B, "VSS_E_UNSUPPORTED_CONTEXT"},
        {0x8004231D, "VSS_E_VOLUME_IN_USE"}, {0x8004231E, "VSS_E_MAXIMUM_DIFFAREA_ASSOCIATIONS_REACHED"},
        {0x8004231F, "VSS_E_INSUFFICIENT_STORAGE"}, {0x80042320, "VSS_E_NO_SNAPSHOTS_IMPORTED"},
    };
    // The codes arrive signed: 0x80042301 comes in as -2147212543 and matches the table only after
    // the cast to quint32. A code not in the table is looked up as a Win32 error.
    for (const Name& n : names)
        if (n.code == quint32(code))
            return QString::fromLatin1(n.name);
    return GetWin32ErrorText(long(code));
}

int OpenSnapshotSource(const CopyEngineState& copy, const QString& snapshotPath)
{
    QString root = copy.ShadowCopyDevicePath;
    // The closing slash makes the prefix test end at a folder boundary: with the root "/snap", the
    // path "/snapshot2/a" is refused. An empty device path turns into "/" and fails the length
    // test, so it never opens the whole file system.
    if (!root.endsWith(u'/'))
        root += u'/';
    if (root.size() < 2 || !snapshotPath.startsWith(root)) {
        SetLastSystemErrorFromErrno(ENOENT);
        return -1;
    }
    const QList<QByteArray> parts = NativeNameBytes(snapshotPath.mid(root.size())).split('/');
    int folder = ::open(NativeNameBytes(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Opens all parts but the last, each relative to the folder opened before it. For "a/b/c.txt"
    // the loop opens "a" and "b" and leaves "c.txt" for the end. Only one descriptor is held at a
    // time, as the parent is closed once its child was tried.
    for (qsizetype i = 0; folder >= 0 && i + 1 < parts.size(); ++i) {
        if (parts[i].isEmpty() || parts[i] == ".")
            continue;
        // A ".." would climb out of the snapshot without any link, which O_NOFOLLOW does not
        // prevent, so it is answered as a missing entry.
        const int next = parts[i] == ".."
            ? (errno = ENOENT, -1)
            : ::openat(folder, parts[i].constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(folder);
        folder = next;
    }
    // An empty last part means that the path names the root itself or ends in a slash, so there is
    // no file to open.
    if (folder < 0 || parts.isEmpty() || parts.last().isEmpty()) {
        SetLastSystemErrorFromErrno(folder < 0 ? errno : ENOENT);
        if (folder >= 0)
            ::close(folder);
        return -1;
    }
    const int fd = OpenSharedAt(folder, parts.last().constData(), O_RDONLY | O_NOFOLLOW, FileShare::ReadWrite);
    // Closing the folder may change errno, so the value left by the open is kept and put back for
    // the caller.
    const int err = errno;
    ::close(folder);
    errno = err;
    return fd;
}
