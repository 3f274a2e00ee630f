#include "engine/PairRoots.h"
#include "engine/SyncWalkSupport.h"
#include "filesystem/DriveReady.h"
#include "filesystem/PathParts.h"
#include "platform/DeepPath.h"
#include "platform/Registry.h"
#include "profiles/CurrentProfile.h"
#include "settings/Translate.h"

#include <QCryptographicHash>

namespace {

const QString kIdentityKey = QStringLiteral("Software\\Dorader4\\SourceDrives");

QString valueName(const QString& root)
{
    const ProfileRecord& p = CurrentProfile();
    QString folder = root;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    const QByteArray key = (p.ProfileFolder + p.ProfileName + QChar(0) + folder).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
}

QString rememberedIdentity(const QString& root)
{
    platform::RegValue value;
    long error = 0;
    if (!platform::RegReadValue(platform::HKEY_CURRENT_USER, kIdentityKey, valueName(root), &value, &error))
        return {};
    return QString::fromUtf8(value.Data);
}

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

QString PairRootNotReady(bool sourceSide, const QString& root)
{
    if (!xDirEmpty_W(root))
        return {};
    if (const QString mountPoint = UnmountedConfiguredMount(root); !mountPoint.isEmpty())
        return notReadyLine(sourceSide, root,
                            TL(8775, QStringLiteral("das Laufwerk ist nicht bereit: Auf dem Einhängepunkt '%1' ist nichts "
                                                    "eingehängt"),
                               mountPoint));
    if (!sourceSide)
        return {};
    const QString before = rememberedIdentity(root);
    const QString now = FileSystemIdentity(root);
    if (before.isEmpty() || now.isEmpty() || before == now)
        return {};
    return notReadyLine(sourceSide, root,
                        TL(8776, QStringLiteral("das Laufwerk ist nicht bereit: Der leere Ordner liegt auf einem anderen "
                                                "Dateisystem als beim letzten Lauf")));
}

void RememberPairSource(const QString& root)
{
    const QString identity = FileSystemIdentity(root);
    if (identity.isEmpty() || identity == rememberedIdentity(root))
        return;
    platform::RegValue value;
    value.Type = platform::REG_SZ;
    value.Data = identity.toUtf8();
    long error = 0;
    platform::RegWriteValue(platform::HKEY_CURRENT_USER, kIdentityKey, valueName(root), value, &error);
}

PairRootsHeld::PairRootsHeld() : m_before(currentRoots()) { currentRoots() = this; }

PairRootsHeld::~PairRootsHeld() { currentRoots() = m_before; }

void PairRootsHeld::Hold(bool sourceSide, const QString& root)
{
    auto held = std::make_unique<HeldRoot>(xWithoutBackslash(root));
    if (held->IsHeld())
        m_roots[sourceSide ? 0 : 1] = std::move(held);
}

bool PairRootsHeld::InPlace() const
{
    for (const bool sourceSide : {true, false}) {
        const HeldRoot* root = m_roots[sourceSide ? 0 : 1].get();
        if (!root || root->StillInPlace())
            continue;
        StopFolderPairUnreachable(
            sourceSide,
            notReadyLine(sourceSide, root->Path(),
                         TL(8777, QStringLiteral("der Pfad führt nicht mehr zu dem Ordner, mit dem das Ordnerpaar "
                                                 "begann; das Laufwerk wurde getrennt"))));
        return false;
    }
    return true;
}

bool PairRootsInPlace()
{
    const PairRootsHeld* roots = currentRoots();
    if (!roots)
        return true;
    return roots->InPlace();
}
