#include "engine/WalkBounds.h"
#include "engine/TreePrefetch.h"
#include "backup/BackupFolder.h"
#include "copyrun/BackupNames.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/WalkState.h"
#include "core/ProgramPaths.h"
#include "filesystem/PathParts.h"
#include "filesystem/SystemError.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "platform/Trash.h"
#include "profiles/CurrentProfile.h"
#include "profiles/Placeholders.h"
#include "profiles/ProfileCopyMode.h"
#include "settings/Translate.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openFolderOf(const QString& path) { return path.isEmpty() ? -1 : OpenFolder(path); }

// Whether the folder under `inner` is the folder `outer` or lies below it.
bool folderWithin(const QString& inner, const FolderId& outer) { return FolderWithin(openFolderOf(inner), outer); }

// The same by the paths, for a folder that is not there yet (`path` clean,
// without a trailing "/").
bool pathBelow(const QString& path, const QString& root)
{
    const QString folder = WithoutTrailingSlash(QDir::cleanPath(root));
    return !folder.isEmpty() && path.startsWith(folder + u'/');
}

// Whether the run writes into its source as well as its target.
bool sourceWritten(const ProfileRecord& p) { return IsTwoWayCopyMode(p.CopyMode) || p.DeleteSourceData; }

// Whether the folder under `root` is the folder `folder`, by its identity
// where the folder is there, else by the paths.
bool isFolder(const QString& root, const QString& folder)
{
    FolderId a;
    FolderId b;
    if (FolderIdOfPath(folder, b))
        return FolderIdOfPath(root, a) && a == b;
    return WithoutTrailingSlash(QDir::cleanPath(root)) == folder;
}

// Whether the folder under `root` is the folder `folder` or lies inside it.
bool isOrLiesInside(const QString& root, const QString& folder)
{
    if (FolderId id; FolderIdOfPath(folder, id))
        return folderWithin(root, id);
    const QString path = WithoutTrailingSlash(QDir::cleanPath(root));
    return path == folder || pathBelow(path, folder);
}

struct Candidate {
    ProgramFolder Folder;
    bool WrittenSideOnly; // left out only on a side the run writes
};

// Every program folder a run of the current profile may meet, whether it
// exists or not.
QVector<Candidate> programCandidates(const WalkState& state)
{
    const ProfileRecord& p = state.Profile;
    const RunContext& run = state.Run;
    QVector<Candidate> out;
    // Those left out on every side first: where one is also a folder left
    // out only where the run writes, it counts as the first.
    // With the folders above it that the run made for it: they hold
    // nothing else. Where the run made the protection base too, the base
    // counts as this run's only where the base itself is not left out (a
    // side the run only reads).
    QVector<Candidate> later;
    if (p.DataProtectionMode == 2 && !p.DataProtectionRunFolder.isEmpty()) {
        const QString folder = WithoutTrailingSlash(QDir::cleanPath(p.DataProtectionRunFolder));
        const QString made = WithoutTrailingSlash(QDir::cleanPath(BackupFolderMadeByRun()));
        const QString base = ProtectionBase(p);
        QString own = folder;
        if (!made.isEmpty() && (folder == made || folder.startsWith(made + u'/'))) {
            own = made;
            if (!base.isEmpty() && (base == made || base.startsWith(made + u'/'))) {
                own = folder.startsWith(base + u'/') ? base + u'/' + folder.mid(base.size() + 1).section(u'/', 0, 0)
                                                     : folder;
                later.push_back({{made, ProgramFolderKind::RunProtection}, false});
            }
        }
        out.push_back({{own, ProgramFolderKind::RunProtection}, false});
    }
    if (!Paths().TempFolder.isEmpty())
        out.push_back({{Paths().TempFolder, ProgramFolderKind::Temporaries}, false});
    // The earlier runs' protection folders are kept whatever this run does
    // with what it replaces.
    if (const QString base = ProtectionBase(p); !base.isEmpty())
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
    out += later;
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
    if (path.isEmpty() || ::stat(NativeNameBytes(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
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

void PassBounds::LeaveOutTemporaryLogsIn(const QString& profileFolder)
{
    m_tempLogsLeftOut = FolderIdOfPath(WithoutTrailingSlash(profileFolder), m_tempLogFolder);
}

bool PassBounds::IsTemporaryLog(int folderFd, const QString& name, quint32 attributes) const
{
    // "<first letters of the profile><hex digits>.tmp", as the runs name them.
    static const QRegularExpression tempLog(QStringLiteral("^[^/]{1,3}[0-9A-F]{1,4}\\.tmp$"));
    if (!m_tempLogsLeftOut || name.size() > 11 || !name.endsWith(QLatin1String(".tmp"))
        || (attributes & Win32Attr::Directory) || !tempLog.match(name).hasMatch() || folderFd < 0)
        return false;
    struct stat st {};
    return ::fstat(folderFd, &st) == 0 && FolderId{st.st_dev, st.st_ino} == m_tempLogFolder;
}

void PassBounds::LeaveOutThroughLinks(const QVector<FolderId>& folders)
{
    for (const FolderId& id : folders)
        m_throughLinks.insert(key(id));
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

QStringList PairOwnFolders(const WalkState& state, bool otherIsTarget)
{
    QStringList folders;
    const FolderPairs& pairs = CurrentFolderPairs();
    const int index = state.Statistics.CurrentPair;
    if (otherIsTarget && index >= 0 && index < pairs.Count()) {
        const FolderPair& pair = pairs.Pairs[index];
        folders << (pair.TargetFolderNamed.isEmpty() ? pair.TargetFolder : pair.TargetFolderNamed);
    }
    return folders;
}

QString ProtectionBase(const ProfileRecord& p)
{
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

QVector<ProgramFolder> ProgramFoldersOfPair(const WalkState& state)
{
    const RunContext& run = state.Run;
    const bool sourceIsWritten = sourceWritten(state.Profile);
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
    for (const Candidate& c : programCandidates(state)) {
        FolderId id;
        bool inTarget = false;
        bool inSource = false;
        const bool there = FolderIdOfPath(c.Folder.Path, id);
        if (there) {
            inTarget = targetKnown && holds(above(c.Folder.Path), target);
            inSource = sourceKnown && holds(above(c.Folder.Path), source);
        } else {
            // Not there yet: where it will be made.
            inTarget = pathBelow(c.Folder.Path, run.CurrentTargetRoot);
            inSource = pathBelow(c.Folder.Path, run.CurrentSourceRoot);
        }
        // A folder that is two of them counts as the first one left out.
        if ((inTarget || (inSource && (sourceIsWritten || !c.WrittenSideOnly)))
            && (!there || seen.insert({id.Device, id.Inode}).second))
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

QVector<FolderId> FolderIdsLeftOutThroughLinks(const WalkState& state, bool writtenSide)
{
    QVector<FolderId> out;
    for (const Candidate& c : programCandidates(state))
        if (FolderId id; (writtenSide || !c.WrittenSideOnly) && FolderIdOfPath(c.Folder.Path, id))
            out.push_back(id);
    return out;
}

bool RunWritesSource(const ProfileRecord& profile) { return sourceWritten(profile); }

void LeaveOutOnWalkedSide(WalkState& state, bool writtenSide)
{
    if (!state.Profile.FilterNTFSjunctionPoints)
        state.Bounds.LeaveOutThroughLinks(FolderIdsLeftOutThroughLinks(state, writtenSide));
    if (!writtenSide)
        state.Bounds.LeaveOutTemporaryLogsIn(Paths().ProfileFolder);
}

QStringList ProgramFolderPaths(const QVector<ProgramFolder>& folders)
{
    QStringList out;
    for (const ProgramFolder& f : folders)
        out << f.Path;
    return out;
}

QString ProtectionFolderOfProfile(const ProfileRecord& p)
{
    QString folder = p.DataProtectionFolder.trimmed();
    if (const qsizetype moment = FirstMomentPlaceholder(folder); moment >= 0)
        folder = folder.left(folder.lastIndexOf(u'/', moment) + 1);
    folder = BuildBackupordner(p.ProfileName, folder, false, QString(), QString());
    if (!folder.startsWith(u'/'))
        return {};
    return WithoutTrailingSlash(QDir::cleanPath(folder));
}

QString ProtectionBaseRefusesPair(const WalkState& state)
{
    const ProfileRecord& p = state.Profile;
    if (p.DataProtectionMode != 2)
        return {};
    const RunContext& run = state.Run;
    QStringList written{run.CurrentTargetRoot};
    if (sourceWritten(p))
        written << run.CurrentSourceRoot;
    const QString base = ProtectionBase(p);
    const QString own = ProtectionFolderOfProfile(p);
    for (const QString& root : std::as_const(written)) {
        if (root.isEmpty())
            continue;
        QString cause;
        if (!base.isEmpty() && isFolder(root, base))
            cause = base;
        else if (!own.isEmpty() && isOrLiesInside(root, own))
            cause = own;
        if (cause.isEmpty())
            continue;
        return TL(8534,
                  QStringLiteral("Das Ordnerpaar wird nicht bearbeitet: der Ordner '%1', in den es schreibt, ist der "
                                 "Sicherungsordner '%2' oder liegt darin. Geben Sie dem Sicherungsordner einen "
                                 "eigenen Ordner, etwa '%3'."),
                  WithoutTrailingSlash(root), cause,
                  WithoutTrailingSlash(run.CurrentTargetRoot) + QStringLiteral("/_prot/%P%"));
    }
    return {};
}

QString ProgramFoldersLine(const RunContext& run, const QVector<ProgramFolder>& folders)
{
    // Those not there yet (a trash the run may make) go unnamed, and so does
    // a root of the pair: the walk works in it, it leaves out only what lies
    // inside.
    FolderId roots[2];
    const bool known[2] = {FolderIdOfPath(run.CurrentSourceRoot, roots[0]),
                           FolderIdOfPath(run.CurrentTargetRoot, roots[1])};
    QStringList items;
    for (const ProgramFolder& f : folders)
        if (FolderId id; FolderIdOfPath(f.Path, id) && !(known[0] && id == roots[0]) && !(known[1] && id == roots[1]))
            items << QStringLiteral("'%1' (%2)").arg(f.Path, kindText(f.Kind));
    if (items.isEmpty())
        return {};
    QString line = TL(8535, QStringLiteral("Diese Ordner des Programms werden in diesem Ordnerpaar ausgelassen: %1"),
                      items.join(QStringLiteral(", ")));
    // A folder of the program in the target keeps what the source holds at
    // the same place from being copied (a restore of a home folder leaves
    // the copy's older data folder and protection folders where they are).
    const QString target = WithoutTrailingSlash(QDir::cleanPath(run.CurrentTargetRoot));
    const QString source = WithoutTrailingSlash(QDir::cleanPath(run.CurrentSourceRoot));
    QStringList left;
    for (const ProgramFolder& f : folders) {
        if (source.isEmpty() || !pathBelow(f.Path, target))
            continue;
        const QString there = source + f.Path.mid(target.size());
        if (FolderId id; FolderIdOfPath(there, id) && !left.contains(there))
            left << QStringLiteral("'%1'").arg(there);
    }
    if (!left.isEmpty())
        line += QStringLiteral(". ")
            + TL(9442,
                 QStringLiteral("Was die Quelle an ihrer Stelle hält, wird deshalb nicht übertragen: %1. Profile "
                                "und Einstellungen daraus bringt '%2' aus einem Datenexport zurück; alles andere "
                                "kopieren Sie in einen Ordner, der keiner des Programms ist."),
                 left.join(QStringLiteral(", ")), TL(2470, QStringLiteral("Dorader Datenimport")));
    return line;
}

bool HoldsProgramFolderOfRun(const WalkState& state, const QString& folderPath)
{
    FolderId folder;
    if (!FolderIdOfFolderItself(WithoutTrailingSlash(folderPath), folder))
        return false;
    // Each way up walked once: the machine's and the user's data folder are
    // often the same, and the ways share most of their folders.
    FolderChains chains;
    QSet<QString> walked;
    for (const Candidate& c : programCandidates(state)) {
        if (c.Folder.Kind == ProgramFolderKind::Temporaries || walked.contains(c.Folder.Path))
            continue;
        walked.insert(c.Folder.Path);
        bool within = false;
        chains.VisitUpwards(openFolderOf(c.Folder.Path), [&](const FolderId& id) {
            within = id == folder;
            return !within;
        });
        if (within)
            return true;
    }
    return false;
}

QString OtherFolderThanListedLine(const QString& folder, const FolderId& now, const FolderId& listed)
{
    const auto id = [](const FolderId& f) {
        return QStringLiteral("%1:%2").arg(quint64(f.Device)).arg(quint64(f.Inode));
    };
    return TL(8582,
              QStringLiteral("Der Ordner '%1' wird ausgelassen: an seiner Stelle steht jetzt ein anderer Ordner als "
                             "beim Auflisten (Gerät:Inode %2 statt %3)."),
              folder, id(now), id(listed));
}

QString FolderMovedInLine(const QString& folder, const FolderId& now)
{
    FolderId listed;
    if (!PrefetchFoundFolderChanged(folder, listed) || listed == now)
        return {};
    return OtherFolderThanListedLine(folder, now, listed);
}

QString SurplusFolderMovedInLine(int dirFd, const QByteArray& name, const QString& folder, const FolderId& listed)
{
    FolderId now = listed;
    if (const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
        const bool known = FolderIdOf(fd, now);
        ::close(fd);
        if (known && !(now == listed))
            return OtherFolderThanListedLine(folder, now, listed);
    }
    return FolderMovedInLine(folder, now);
}
