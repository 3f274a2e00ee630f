#include "engine/PairRoots.h"
#include <QDir>
#include <QFileInfo>
#include "core/ProgramPaths.h"
#include "engine/RunFolders.h"
#include "engine/SyncWalkSupport.h"
#include "filesystem/DriveReady.h"
#include "filesystem/PathParts.h"
#include "platform/DeepPath.h"
#include "profiles/ProfileCopyMode.h"
#include "profiles/CurrentProfile.h"
#include "settings/Ini.h"
#include "settings/Translate.h"

#include <QCryptographicHash>

namespace {

// What the last completed run of a pair found under each of its roots is
// kept in the profile file itself, one key per folder, so that it goes
// wherever the profile goes (a new name, another folder of the profile
// tree, an export and its restore) and older readers pass over it.
const QString kSection = QStringLiteral("RootDrives");

struct RootDrive {
    QString Identity;   // FileSystemIdentity's form
    QString MountPoint; // the folder that file system was mounted on
    bool Known() const { return !Identity.isEmpty() || !MountPoint.isEmpty(); }
    QString Stored() const { return Identity + u'|' + MountPoint; }
};

QString withoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString profileFile(const ProfileRecord& p) { return ProfileFilePath(p.ProfileFolder + p.ProfileName); }

// A folder may hold what a key cannot ("=", a leading "["): the key is a
// digest of it.
QString keyOf(const QString& root)
{
    const QByteArray digest = QCryptographicHash::hash(withoutTrailingSlash(root).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("R") + QString::fromLatin1(digest.toHex().left(20));
}

RootDrive remembered(const ProfileRecord& p, const QString& root)
{
    const QString stored = ProfileGetItemWide(kSection, keyOf(root), QString(), profileFile(p));
    const qsizetype bar = stored.indexOf(u'|');
    if (bar < 0)
        return {};
    return {stored.left(bar), stored.mid(bar + 1)};
}

// Whether the folder is the mount point or lies below it.
bool mountPointHolds(const QString& mountPoint, const QString& folder)
{
    if (!mountPoint.startsWith(u'/'))
        return false;
    const QString mount = withoutTrailingSlash(QDir::cleanPath(mountPoint));
    const QString path = withoutTrailingSlash(QDir::cleanPath(folder));
    return mount == u'/' || path == mount || path.startsWith(mount + u'/');
}

RootDrive foundNow(const QString& root) { return {FileSystemIdentity(root), MountPointOf(root)}; }

QString notReadyLine(bool sourceSide, const QString& root, const QString& reason)
{
    return sourceSide ? TL(242, QStringLiteral("Der Quellordner '%1' konnte nicht gefunden werden! (%2)"), root, reason)
                      : TL(244, QStringLiteral("Der Zielordner '%1' konnte nicht gefunden werden! (%2)"), root, reason);
}

PairRootsHeld*& currentRoots()
{
    static PairRootsHeld* roots = nullptr;
    return roots;
}

} // namespace

QString PairRootNotReady(const ProfileRecord& p, bool sourceSide, const QString& root)
{
    // A mount point of the system's tables with nothing on it is no disk,
    // whatever an administrator or a file manager left in the bare folder.
    if (const QString mountPoint = UnmountedConfiguredMount(root); !mountPoint.isEmpty())
        return notReadyLine(sourceSide, root,
                            TL(8775, QStringLiteral("das Laufwerk ist nicht bereit: Auf dem Einhängepunkt '%1' ist nichts "
                                                    "eingehängt"),
                               mountPoint));
    // The same for a disk only the last completed run knew of. A record
    // whose mount point is neither the folder nor one above it (a damaged
    // or hand-edited profile, one copied from another machine) cannot be
    // this folder's: it is no record, and the next complete run writes
    // the right one.
    RootDrive before = remembered(p, root);
    if (!before.MountPoint.isEmpty() && !mountPointHolds(before.MountPoint, root)) {
        LogEngineLine(TL(9424,
                         QStringLiteral("Die Laufwerksangabe des Ordners '%1' im Profil nennt den "
                                        "Einhängepunkt '%2', der den Ordner nicht enthält: sie wird nicht "
                                        "beachtet und beim nächsten vollständigen Lauf ersetzt."),
                         root, before.MountPoint));
        before = {};
    }
    if (!before.MountPoint.isEmpty() && before.MountPoint != u'/' && !SomethingMountedOn(before.MountPoint))
        return notReadyLine(sourceSide, root,
                            TL(9411, QStringLiteral("das Laufwerk ist nicht bereit: Auf '%1' war beim letzten "
                                                    "vollständigen Lauf ein Laufwerk eingehängt, jetzt ist dort nichts "
                                                    "eingehängt. Hängen Sie das Laufwerk ein oder ändern Sie den Ordner "
                                                    "des Ordnerpaars"),
                               before.MountPoint));
    // A disk mounted there again is the disk, unless the root is empty on
    // another file system than last time: the side whose files a run
    // deletes elsewhere (a source, either side of a synchronisation) is
    // then taken for missing. A new empty target of a one-way copy is a
    // first backup.
    if (!sourceSide && !IsTwoWayCopyMode(p.CopyMode))
        return {};
    if (before.Identity.isEmpty() || !xDirEmpty_W(root))
        return {};
    const QString now = FileSystemIdentity(root);
    if (now.isEmpty() || before.Identity == now)
        return {};
    return notReadyLine(sourceSide, root,
                        TL(8776, QStringLiteral("das Laufwerk ist nicht bereit: Der leere Ordner liegt auf einem anderen "
                                                "Dateisystem als beim letzten Lauf")));
}

void RememberPairRoots(const ProfileRecord& p, const QString& source, const QString& target)
{
    // A profile that went away meanwhile is not made again for this record.
    if (!QFileInfo(profileFile(p)).isFile())
        return;
    // Both roots' records come from one read of the profile, unless the
    // first one's is saved.
    const SettingsReadsShared profileReadOnce;
    for (const QString& root : {source, target}) {
        const RootDrive now = foundNow(root);
        if (!now.Known() || now.Stored() == remembered(p, root).Stored())
            continue;
        ProfileLoadAndSaveItemDIC(kSection, keyOf(root), now.Stored(), profileFile(p));
    }
}

PairRootsHeld::PairRootsHeld() : m_before(currentRoots()) { currentRoots() = this; }

PairRootsHeld::~PairRootsHeld() { currentRoots() = m_before; }

void PairRootsHeld::Hold(bool sourceSide, const QString& root)
{
    auto held = std::make_unique<HeldRoot>(xWithoutBackslash(root));
    if (held->IsHeld())
        m_roots[sourceSide ? 0 : 1] = std::move(held);
}

bool PairRootsHeld::InPlace(WalkState& state) const
{
    for (const bool sourceSide : {true, false}) {
        const HeldRoot* root = m_roots[sourceSide ? 0 : 1].get();
        if (!root || root->StillInPlace())
            continue;
        StopFolderPairUnreachable(
            state, sourceSide,
            notReadyLine(sourceSide, root->Path(),
                         TL(8777,
                            QStringLiteral("der Pfad führt nicht mehr zu dem Ordner, mit dem das Ordnerpaar "
                                           "begann; das Laufwerk wurde getrennt"))));
        return false;
    }
    return true;
}

bool PairRootsInPlace(WalkState& state)
{
    const PairRootsHeld* roots = currentRoots();
    if (!roots)
        return true;
    return roots->InPlace(state);
}
