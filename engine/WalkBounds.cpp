#include "engine/WalkBounds.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "core/LongPath.h"
#include "core/ProgramPaths.h"
#include "filesystem/SystemError.h"
#include "platform/DeepPath.h"
#include "platform/NativeName.h"
#include "platform/Trash.h"
#include "profiles/CurrentProfile.h"
#include "profiles/Placeholders.h"
#include "profiles/ProfileCopyMode.h"
#include "settings/Translate.h"

#include <QDir>
#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openFolderOf(const QString& path) { return path.isEmpty() ? -1 : OpenFolder(MakeLongPath(path)); }

// Whether the folder under `inner` is the folder `outer` or lies below it.
bool folderWithin(const QString& inner, const FolderId& outer) { return FolderWithin(openFolderOf(inner), outer); }

// The same by the paths, for a folder that is not there yet (`path` clean,
// without a trailing "/").
bool pathBelow(const QString& path, const QString& root)
{
    const QString folder = WithoutTrailingSlash(QDir::cleanPath(root));
    return !folder.isEmpty() && path.startsWith(folder + u'/');
}

struct Candidate {
    ProgramFolder Folder;
    bool WrittenSideOnly; // left out only on a side the run writes
};

// Every program folder a run of the current profile may meet, whether it
// exists or not.
QVector<Candidate> programCandidates()
{
    const ProfileRecord& p = CurrentProfile();
    const RunContext& run = CurrentRun();
    QVector<Candidate> out;
    // Those left out on every side first: where one is also a folder left
    // out only where the run writes, it counts as the first.
    if (p.DataProtectionMode == 2 && !p.DataProtectionRunFolder.isEmpty())
        out.push_back({{p.DataProtectionRunFolder, ProgramFolderKind::RunProtection}, false});
    if (!Paths().TempFolder.isEmpty())
        out.push_back({{Paths().TempFolder, ProgramFolderKind::Temporaries}, false});
    // The earlier runs' protection folders are kept whatever this run does
    // with what it replaces.
    if (const QString base = ProtectionBase(); !base.isEmpty())
        out.push_back({{base, ProgramFolderKind::ProtectionBase}, true});
    for (const QString& data : {Paths().MachineDataFolder, Paths().DataFolder})
        if (!data.isEmpty())
            out.push_back({{data, ProgramFolderKind::DataFolder}, true});
    if (p.DataProtectionMode == 1) {
        out.push_back({{HomeTrashFolder(), ProgramFolderKind::Trash}, true});
        for (const QString& root : {run.CurrentSourceRoot, run.CurrentTargetRoot})
            if (!root.isEmpty())
                for (const QString& trash : TopTrashFoldersFor(root))
                    out.push_back({{trash, ProgramFolderKind::Trash}, true});
    }
    for (Candidate& c : out)
        c.Folder.Path = WithoutTrailingSlash(QDir::cleanPath(c.Folder.Path));
    return out;
}

QString kindText(ProgramFolderKind kind)
{
    switch (kind) {
    case ProgramFolderKind::ProtectionBase:
        return TL(8536, QStringLiteral("Sicherungsordner"));
    case ProgramFolderKind::RunProtection:
        return TL(8537, QStringLiteral("Sicherungsordner dieses Laufs"));
    case ProgramFolderKind::DataFolder:
        return TL(8538, QStringLiteral("Datenordner des Programms"));
    case ProgramFolderKind::Temporaries:
        return TL(8539, QStringLiteral("temporäre Dateien des Programms"));
    case ProgramFolderKind::Trash:
        return TL(8540, QStringLiteral("Papierkorb"));
    }
    return {};
}

} // namespace

bool FolderIdOfPath(const QString& path, FolderId& id)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(NativeNameBytes(MakeLongPath(path)).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    id = FolderId{st.st_dev, st.st_ino};
    return true;
}

void PassBounds::Begin(const QString& walkedRoot, const QString& otherRoot, const QStringList& ownFolders,
                       const QStringList& programFolders)
{
    *this = PassBounds();
    std::set<Key> walkedAbove;
    bool walkedKnown = false;
    // The roots and the program's folders mostly share the folders above
    // them: each of those is opened once.
    FolderChains chains;
    chains.VisitUpwards(openFolderOf(walkedRoot), [&](const FolderId& id) {
        if (!walkedKnown) {
            m_walkedRoot = id;
            walkedKnown = true;
        }
        walkedAbove.insert(key(id));
        return true;
    });
    m_walkedAndAbove = walkedAbove;
    m_holding = walkedAbove;
    QStringList own = ownFolders;
    own.prepend(otherRoot);
    const qsizetype firstProgram = own.size();
    own += programFolders;
    FolderId other;
    const bool otherKnown = FolderIdOfPath(otherRoot, other);
    for (int i = 0; i < own.size(); ++i) {
        const bool program = i >= firstProgram;
        if (FolderId missing; program && !FolderIdOfPath(own[i], missing)) {
            const QString path = WithoutTrailingSlash(QDir::cleanPath(own[i]));
            if (pathBelow(path, otherRoot))
                m_ownInsideOther = m_programInsideOther = true;
            else if (pathBelow(path, walkedRoot))
                m_ownInside = true;
            m_pendingProgram << path;
            continue;
        }
        bool first = true;
        chains.VisitUpwards(openFolderOf(own[i]), [&](const FolderId& id) {
            if (first) {
                first = false;
                // The walked root itself or a folder above it is no folder
                // the walk could meet inside its tree.
                if (walkedAbove.count(key(id)))
                    return false;
                m_own.insert(key(id));
                if (program)
                    m_program.insert(key(id));
            } else {
                if (walkedKnown && id == m_walkedRoot) {
                    m_ownInside = true;
                } else if (i > 0 && otherKnown && id == other) {
                    m_ownInsideOther = true;
                    m_programInsideOther = m_programInsideOther || program;
                }
                if (program)
                    m_programAbove.insert(key(id));
            }
            m_holding.insert(key(id));
            return true;
        });
    }
    // Whether the other root is the walked root's folder or one above it.
    if (walkedKnown && otherKnown && !(other == m_walkedRoot))
        m_walkedInsideOther = walkedAbove.count(key(other)) != 0;
}

bool PassBounds::IsPendingProgramFolder(const QString& path) const
{
    return !m_pendingProgram.isEmpty() && m_pendingProgram.contains(WithoutTrailingSlash(QDir::cleanPath(path)));
}

bool PassBounds::HoldsPendingProgramFolder(const QString& path) const
{
    const QString folder = WithoutTrailingSlash(QDir::cleanPath(path)) + u'/';
    for (const QString& pending : m_pendingProgram)
        if (pending.startsWith(folder))
            return true;
    return false;
}

bool PassBounds::LinkLeadsBack(const QString& linkPath)
{
    QString path = linkPath;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (const auto known = m_links.constFind(path); known != m_links.cend())
        return known.value();
    bool back = false;
    const int fd = openFolderOf(path);
    if (fd < 0) {
        m_links.insert(path, back);
        return back;
    }
    bool first = true;
    VisitFoldersUpwards(fd, [&](const FolderId& id) {
        const Key k = key(id);
        if (first) {
            first = false;
            back = m_holding.count(k) != 0;
        } else {
            // Inside the other side or an own folder.
            back = m_own.count(k) != 0;
        }
        return !back;
    });
    m_links.insert(path, back);
    return back;
}

PassBounds& CurrentPassBounds()
{
    static PassBounds bounds;
    return bounds;
}

QStringList PairOwnFolders(bool otherIsTarget)
{
    QStringList folders;
    const FolderPairs& pairs = CurrentFolderPairs();
    const int index = CurrentRunStatistics().CurrentPair;
    if (otherIsTarget && index >= 0 && index < pairs.Count())
        folders << pairs.Pairs[index].TargetFolder;
    return folders;
}

QString ProtectionBase()
{
    const ProfileRecord& p = CurrentProfile();
    QString folder = ReplaceSystemvariablen(p.DataProtectionFolder.trimmed(), true);
    // A placeholder is a "%" with another one after it.
    const qsizetype mark = folder.indexOf(u'%');
    if (mark >= 0 && folder.indexOf(u'%', mark + 1) > mark)
        folder = folder.left(folder.lastIndexOf(u'/', mark) + 1);
    if (!folder.startsWith(u'/'))
        return {};
    return WithoutTrailingSlash(QDir::cleanPath(folder));
}

namespace {

// The folders from the folder under `path` up to the top of the file system
// tree; empty where it cannot be opened.
std::set<std::pair<dev_t, ino_t>> foldersUpwards(FolderChains& chains, const QString& path)
{
    std::set<std::pair<dev_t, ino_t>> out;
    chains.VisitUpwards(openFolderOf(path), [&](const FolderId& id) {
        out.insert({id.Device, id.Inode});
        return true;
    });
    return out;
}

} // namespace

QVector<ProgramFolder> ProgramFoldersOfPair()
{
    const ProfileRecord& p = CurrentProfile();
    const RunContext& run = CurrentRun();
    const bool sourceWritten = IsTwoWayCopyMode(p.CopyMode) || p.DeleteSourceData;
    FolderId source;
    FolderId target;
    const bool sourceKnown = FolderIdOfPath(run.CurrentSourceRoot, source);
    const bool targetKnown = FolderIdOfPath(run.CurrentTargetRoot, target);
    QVector<ProgramFolder> out;
    std::set<std::pair<dev_t, ino_t>> seen;
    // Each candidate's way up, walked once for both roots and for the test
    // of one inside another below; the ways share most of their folders.
    FolderChains chains;
    QHash<QString, std::set<std::pair<dev_t, ino_t>>> upwards;
    const auto above = [&](const QString& path) -> const std::set<std::pair<dev_t, ino_t>>& {
        auto known = upwards.find(path);
        if (known == upwards.end())
            known = upwards.insert(path, foldersUpwards(chains, path));
        return *known;
    };
    const auto holds = [](const std::set<std::pair<dev_t, ino_t>>& folders, const FolderId& id) {
        return folders.count({id.Device, id.Inode}) != 0;
    };
    for (const Candidate& c : programCandidates()) {
        FolderId id;
        bool inTarget = false;
        bool inSource = false;
        if (FolderIdOfPath(c.Folder.Path, id)) {
            if (!seen.insert({id.Device, id.Inode}).second)
                continue;
            inTarget = targetKnown && holds(above(c.Folder.Path), target);
            inSource = sourceKnown && holds(above(c.Folder.Path), source);
        } else {
            // Not there yet: where it will be made.
            inTarget = pathBelow(c.Folder.Path, run.CurrentTargetRoot);
            inSource = pathBelow(c.Folder.Path, run.CurrentSourceRoot);
        }
        if (inTarget || (inSource && (sourceWritten || !c.WrittenSideOnly)))
            out.push_back(c.Folder);
    }
    // One that lies inside another is left out with it.
    QVector<ProgramFolder> outermost;
    for (const ProgramFolder& f : std::as_const(out)) {
        bool inner = false;
        for (const ProgramFolder& g : std::as_const(out)) {
            FolderId outer;
            if (&f != &g
                && (f.Path.startsWith(g.Path + u'/') || (FolderIdOfPath(g.Path, outer) && holds(above(f.Path), outer))))
                inner = true;
        }
        if (!inner)
            outermost.push_back(f);
    }
    return outermost;
}

QStringList ProgramFolderPaths(const QVector<ProgramFolder>& folders)
{
    QStringList out;
    for (const ProgramFolder& f : folders)
        out << f.Path;
    return out;
}

QString ProtectionBaseRefusesPair()
{
    if (CurrentProfile().DataProtectionMode != 2)
        return {};
    const QString base = ProtectionBase();
    FolderId id;
    if (base.isEmpty() || !FolderIdOfPath(base, id))
        return {};
    const RunContext& run = CurrentRun();
    for (const QString& root : {run.CurrentSourceRoot, run.CurrentTargetRoot})
        if (!root.isEmpty() && folderWithin(root, id))
            return TL(8534, QStringLiteral("Der Sicherungsordner '%1' ist ein Ordner dieses Ordnerpaares oder enthält "
                                           "den Ordner '%2': das Ordnerpaar wird nicht bearbeitet."),
                      base, WithoutTrailingSlash(root));
    return {};
}

QString ProgramFoldersLine(const QVector<ProgramFolder>& folders)
{
    // Those not there yet (a trash the run may make) go unnamed.
    QStringList items;
    for (const ProgramFolder& f : folders)
        if (FolderId id; FolderIdOfPath(f.Path, id))
            items << QStringLiteral("'%1' (%2)").arg(f.Path, kindText(f.Kind));
    if (items.isEmpty())
        return {};
    return TL(8535, QStringLiteral("Diese Ordner des Programms werden in diesem Ordnerpaar ausgelassen: %1"),
              items.join(QStringLiteral(", ")));
}

bool HoldsProgramFolderOfRun(const QString& folderPath)
{
    FolderId folder;
    if (!FolderIdOfFolderItself(WithoutTrailingSlash(folderPath), folder))
        return false;
    for (const Candidate& c : programCandidates())
        if (c.Folder.Kind != ProgramFolderKind::Temporaries && folderWithin(c.Folder.Path, folder))
            return true;
    return false;
}
