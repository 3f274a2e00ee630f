#pragma once
// What the tests that hold a copy preview against the real run share: a
// table of profiles, each over the same small trees laid out twice (one copy
// for the preview built in this process, one for the program's run, each
// with a data folder of its own), the reading of the preview's nodes as a
// plan (what must become of every entry, what the counts must be), and the
// comparison of trees read as maps of path to content, a file written into a
// ZIP archive of its own by its unpacked content.
#include "EngineRunSupport.h"
#include "PresenterScope.h"

#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "preview/PreviewDriver.h"
#include "preview/PreviewState.h"
#include "settings/ProgramOptions.h"
#include "ui/MsgBoxW.h"

#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace agreement {

using namespace engine_run;

// The trees a case starts from.
enum class Trees {
    OneWay,      // files and folders of every kind on both sides
    Conflicts,   // synchronised by a first real run, then changed on both sides
    Differential, // a full backup beside the source, an empty target
    TypeClashes,  // entries of one kind in the source, of another under the same name in the target
    FolderGone,   // synchronised, then a folder deleted on one side while the other worked in it
    KindChanges,  // synchronised, then entries turned from files to folders and back on either side
    ZipTargets,   // archives of the source's files in the target beside the user's own files
    FileBesideFolder, // on either side a file where the other side holds a folder of that name
    ConflictsCopiedBefore, // as Conflicts, then a second run made the conflict copies, then one new file
};

struct AgreementCase {
    const char* name;
    int copyMode;
    const char* more; // profile lines; "%ROOT%" is the copy's folder
    Trees trees = Trees::OneWay;
    // Why the preview and the run still differ here: the case must differ
    // then (it is skipped with the difference), and must fail once they
    // agree, so the mark is taken away with the fault.
    const char* knownDifference = nullptr;
    // Why a processed preview and the run still differ here, in the same way.
    const char* processingDifference = nullptr;
    // The error lines the preview plans and the run and its processing
    // report (clashes of kinds left as they are).
    int errors = 0;
};

const char* const kFilters = "[Filter]\nF1Text=*.tmp\nF1Param=1|0|0|0|0|0|0|0|0|2|0|0\n"
                             "F2Text=cache\nF2Param=1|0|8|0|0|0|0|0|0|2|0|0\n";

inline QString filtered(const char* lines) { return QString::fromUtf8(lines) + QString::fromUtf8(kFilters); }

const char* const kConflicts = "[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n"
                               "[FileConflict]\nActivated=1\nAction=";

// Data protection into a folder beside the copy: "<copy>-protected".
const char* const kProtected = "[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%ROOT%-protected\nCreateSubFolder=0\n";

const AgreementCase kCases[] = {
    {"OneToOne", 0, ""},
    {"Update", 1, ""},
    {"UserDefined", 2, ""},
    {"Synchronise", 3, ""},
    {"FillUp", 4, ""},
    {"Backup", 5, ""},
    {"FiltersKeepTheirTwins", 2, "F"},
    {"FilteredTwinsDeletedFilesAndFolders", 2, "F[Options]\nDeleteFilteredDestData=1\nDeleteFilteredDestDataType=0\n"},
    {"FilteredTwinsDeletedFiles", 2, "F[Options]\nDeleteFilteredDestData=1\nDeleteFilteredDestDataType=1\n"},
    {"FilteredTwinsDeletedFolders", 2, "F[Options]\nDeleteFilteredDestData=1\nDeleteFilteredDestDataType=2\n"},
    {"FilteredFoldersShownTwinFilesDeleted", 2,
     "F[Options]\nDeleteFilteredDestData=1\nDeleteFilteredDestDataType=1\n[Filter]\nShowFilteredFoldersAtCopyPreview=1\n"},
    {"SurplusDeletedFilesAndFolders", 2, "[Options]\nDeleteDestData=1\nDeleteDestDataType=0\n"},
    {"SurplusDeletedFiles", 2, "[Options]\nDeleteDestData=1\nDeleteDestDataType=1\n"},
    {"SurplusDeletedFolders", 2, "[Options]\nDeleteDestData=1\nDeleteDestDataType=2\n"},
    {"MasterSource", 3, "[SyncMaster]\nActivated=1\nMasterFolder=0\nType=0\n"},
    {"MasterTarget", 3, "[SyncMaster]\nActivated=1\nMasterFolder=1\nType=0\n"},
    {"MasterBoth", 3, "[SyncMaster]\nActivated=1\nMasterFolder=2\nType=0\n"},
    {"ConflictsLeft", 3, "C0\n", Trees::Conflicts},
    {"ConflictsSourceWins", 3, "C1\n", Trees::Conflicts},
    {"ConflictsTargetWins", 3, "C2\n", Trees::Conflicts},
    {"ConflictsCopied", 3, "C3\n", Trees::Conflicts},
    // The copies' names are taken now: the conflicts stay as they are.
    {"ConflictsCopiedBefore", 3, "C3\n", Trees::ConflictsCopiedBefore},
    {"ConflictsCopiedBySide", 3, "C4\n", Trees::Conflicts},
    {"ConflictsRenamed", 3, "C5\n", Trees::Conflicts},
    {"RuleNever", 2, "[Options]\nCopyFileRule=0\n"},
    {"RuleAlways", 2, "[Options]\nCopyFileRule=1\n"},
    {"RuleNewer", 2, "[Options]\nCopyFileRule=2\n"},
    {"RuleOtherDate", 2, "[Options]\nCopyFileRule=3\n"},
    {"RuleOtherSize", 2, "[Options]\nCopyFileRule=4\n"},
    {"RuleOtherContent", 2, "[Options]\nCopyFileRule=5\n"},
    {"NoEmptyFolders", 2, "[Options]\nDontCreateEmptyFolders=1\n"},
    {"NothingNewCopied", 2, "[Options]\nCopyNonExistData=0\n"},
    {"Differential", 5, "[Options]\nBackupDifferential=1\nBackupDifferentialFolder=%ROOT%/full\n", Trees::Differential},
    {"EachFileZipped", 2, "[Options]\nZipDestFile=1\n"},
    {"EachFileZippedSurplusDeleted", 2, "[Options]\nZipDestFile=1\nDeleteDestData=1\nDeleteDestDataType=0\n",
     Trees::ZipTargets},
    {"MirrorChangesKinds", 0, kProtected, Trees::TypeClashes},
    {"UpdateLeavesClashesOfKinds", 1, kProtected, Trees::TypeClashes, nullptr, nullptr, 5},
    {"FolderGoneWhileWorkedIn", 3, "C0\n", Trees::FolderGone},
    {"FolderGoneByTheFolderRuleAlone", 3, "[StructureConflict]\nActivated=1\nDeleteFolders=1\n", Trees::FolderGone},
    {"KindChanges", 3, "C0\n", Trees::KindChanges},
    {"KindChangesWithoutReferences", 3, "", Trees::KindChanges},
    {"FileBesideFolder", 3, "C0\n", Trees::FileBesideFolder},
    {"FileBesideFolderFileConflictsOnly", 3, "[FileConflict]\nActivated=1\n", Trees::FileBesideFolder},
};

// The profile lines of a case: "F" in front adds the filters, "C<n>" stands
// for the conflict detection with file-conflict action n.
inline QString profileLines(const AgreementCase& c, const QString& root)
{
    QString more = QString::fromUtf8(c.more);
    if (more.startsWith(u'F'))
        more = filtered(c.more + 1);
    else if (more.startsWith(u'C'))
        more = QString::fromUtf8(kConflicts) + more.mid(1);
    return more.replace(QStringLiteral("%ROOT%"), root);
}

// What one file of a tree is: content and modification time after kBase.
struct FileSpec {
    const char* path; // "x/" for a folder
    const char* content;
    int seconds;
};

inline void lay(const QString& root, std::initializer_list<FileSpec> files)
{
    for (const FileSpec& f : files) {
        const QString path = root + u'/' + QString::fromUtf8(f.path);
        if (path.endsWith(u'/'))
            QDir().mkpath(path);
        else
            putFile(path, f.content, f.seconds);
    }
}

inline void layOneWay(const QString& root)
{
    lay(root + QStringLiteral("/src"), {{"same.txt", "same", 0},
                                        {"newer.txt", "newer in the source", 100},
                                        {"older.txt", "older in the source", 0},
                                        {"samesize.txt", "AAAA", 0},
                                        {"bigger.txt", "the longer one", 0},
                                        {"only-src.txt", "only in the source", 0},
                                        {".notes.dorader-part", "the user's, not a copy's", 0},
                                        {"sub/a.txt", "a", 0},
                                        {"sub/deep/b.txt", "b", 0},
                                        {"empty/", "", 0},
                                        {"x.tmp", "x of the source", 50},
                                        {"cache/c.txt", "c of the source", 50},
                                        {"cache/new.txt", "new in a filtered folder", 0},
                                        {"both/", "", 0},
                                        {"both/in.txt", "in", 0}});
    lay(root + QStringLiteral("/dst"), {{"same.txt", "same", 0},
                                        {"newer.txt", "older in the target", 0},
                                        {"older.txt", "newer in the target", 100},
                                        {"samesize.txt", "BBBB", 0},
                                        {"bigger.txt", "short", 0},
                                        {"only-dst.txt", "only in the target", 0},
                                        {".dorader-cache.tmp", "the user's, not a copy's", 0},
                                        {"old/f.txt", "f", 0},
                                        {"old/sub/", "", 0},
                                        {"old/cache/z.txt", "z", 0},
                                        {"x.tmp", "x of the target", 0},
                                        {"y.tmp", "y only in the target", 0},
                                        {"cache/c.txt", "c of the target", 0},
                                        {"both/", "", 0},
                                        {"both/in.txt", "in", 0},
                                        {"both/gone.txt", "gone", 0}});
}

inline void layDifferential(const QString& root)
{
    lay(root + QStringLiteral("/src"), {{"kept.txt", "as in the full backup", 0},
                                        {"changed.txt", "changed since", 200},
                                        {"new.txt", "new since", 200},
                                        {"sub/kept.txt", "kept", 0},
                                        {"sub/new.txt", "new below", 200}});
    lay(root + QStringLiteral("/full"), {{"kept.txt", "as in the full backup", 0},
                                         {"changed.txt", "as it was", 0},
                                         {"gone.txt", "deleted since", 0},
                                         {"sub/kept.txt", "kept", 0}});
    QDir().mkpath(root + QStringLiteral("/dst"));
}

// A file that became a folder, a folder that became a file, a link where a
// folder was and a folder where a link was; the target's folders are older
// than the source's files but one. A link's file holds its own name, so that the
// link copies as many bytes as the file holds.
inline void layTypeClashes(const QString& root)
{
    const QString src = root + QStringLiteral("/src/");
    const QString dst = root + QStringLiteral("/dst/");
    lay(root + QStringLiteral("/src"), {{"same.txt", "same.txt", 0},
                                        {"newer.txt", "newer in the source", 100},
                                        {"was-folder", "a file now", 100},
                                        {"was-newer-folder", "a file older than the folder", 100},
                                        {"was-file/in.txt", "in a folder now", 100},
                                        {"was-link/in.txt", "in a folder now", 100}});
    QFile::link(QStringLiteral("same.txt"), src + QStringLiteral("was-folder-too"));
    lay(root + QStringLiteral("/dst"), {{"same.txt", "same.txt", 0},
                                        {"newer.txt", "older in the target", 0},
                                        {"was-folder/only-here.txt", "only in the target", 0},
                                        {"was-newer-folder/only-here.txt", "only in the target", 0},
                                        {"was-file", "a file of the target", 0},
                                        {"was-folder-too/only-here.txt", "only in the target too", 0}});
    QFile::link(QStringLiteral("same.txt"), dst + QStringLiteral("was-link"));
    // New folders of the target take these modes.
    ::chmod(QFile::encodeName(src + QStringLiteral("was-file")).constData(), 0700);
    ::chmod(QFile::encodeName(src + QStringLiteral("was-link")).constData(), 0750);
    for (const auto& [folder, after] : {std::pair{"was-folder", 0}, {"was-folder-too", 0}, {"was-newer-folder", 200}}) {
        const qint64 seconds = kBase.toSecsSinceEpoch() + after;
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(dst + QString::fromUtf8(folder)).constData(), times, 0);
    }
}

inline void layZipTargets(const QString& root)
{
    lay(root + QStringLiteral("/src"), {{"a.txt", "alpha", 0}, {"sub/b.txt", "beta", 0}});
    lay(root + QStringLiteral("/dst"), {{"a.txt", "the user's", 0},
                                        {"x.ZIP", "the user's", 0},
                                        {"other.txt", "the user's", 0},
                                        {"gone.txt.zip", "an archive of a deleted file", 0},
                                        {"sub/notes", "the user's", 0},
                                        {"sub/gone.zip", "an archive of a deleted file", 0},
                                        {"old/in.txt", "in a folder the source lacks", 0}});
}

inline void layFileBesideFolder(const QString& root)
{
    lay(root + QStringLiteral("/src"), {{"same", "a file", 0}, {"other/inner/deep.txt", "deep", 0}, {"new.txt", "new", 0}});
    lay(root + QStringLiteral("/dst"), {{"same/inner/deep.txt", "deep in a folder", 0}, {"other", "a file", 0}});
}

inline void layConflictsStart(const QString& root)
{
    lay(root + QStringLiteral("/src"), {{"keep.txt", "keep", 0},
                                        {"both.txt", "both", 0},
                                        {"gone-src.txt", "gone in the source", 0},
                                        {"gone-dst.txt", "gone in the target", 0},
                                        {"dir-gone/x.txt", "x", 0},
                                        {"dir-gone/deep/y.txt", "y", 0},
                                        {"changed-src.txt", "to be changed", 0},
                                        {"changed-dst.txt", "to be changed", 0}});
    QDir().mkpath(root + QStringLiteral("/dst"));
}

inline void changeConflicts(const QString& root)
{
    const QString src = root + QStringLiteral("/src/");
    const QString dst = root + QStringLiteral("/dst/");
    putFile(src + "both.txt", "changed in the source", 200);
    putFile(dst + "both.txt", "changed in the target too", 300);
    QFile::remove(src + "gone-src.txt");
    QFile::remove(dst + "gone-dst.txt");
    QDir(src + "dir-gone").removeRecursively();
    putFile(src + "changed-src.txt", "changed in the source", 200);
    putFile(dst + "changed-dst.txt", "changed in the target", 200);
    putFile(src + "new-both.txt", "new in the source", 200);
    putFile(dst + "new-both.txt", "new in the target", 300);
    putFile(src + "new-src.txt", "new in the source", 200);
}

// Two folders the source deletes after the first run: the target worked in
// one of them since (a file edited, one added), the other is as it was.
inline void layFolderGoneStart(const QString& root)
{
    lay(root + QStringLiteral("/src"), {{"keep.txt", "keep", 0},
                                        {"proj/notes.txt", "notes", 0},
                                        {"proj/other.txt", "other", 0},
                                        {"proj/deep/d.txt", "deep", 0},
                                        {"old/x.txt", "x", 0},
                                        {"old/sub/y.txt", "y", 0}});
    QDir().mkpath(root + QStringLiteral("/dst"));
}

inline void changeFolderGone(const QString& root)
{
    const QString src = root + QStringLiteral("/src/");
    const QString dst = root + QStringLiteral("/dst/");
    QDir(src + "proj").removeRecursively();
    QDir(src + "old").removeRecursively();
    putFile(dst + "proj/notes.txt", "notes, edited", 100);
    putFile(dst + "proj/new.txt", "new", 100);
}

// Entries of either side that change their kind after the first run: each
// side turns one file into a folder and one folder into a file, and one
// file becomes a folder on one side while the other side edits it.
inline void layKindChangesStart(const QString& root)
{
    lay(root + QStringLiteral("/src"), {{"keep.txt", "keep", 0},
                                        {"file-src", "a file", 0},
                                        {"file-dst", "a file", 0},
                                        {"dir-src/in.txt", "in", 0},
                                        {"dir-dst/in.txt", "in", 0},
                                        {"both", "a file", 0}});
    QDir().mkpath(root + QStringLiteral("/dst"));
}

inline void changeKinds(const QString& root)
{
    for (const QString side : {QStringLiteral("src"), QStringLiteral("dst")}) {
        const QString at = root + u'/' + side + u'/';
        QFile::remove(at + "file-" + side);
        putFile(at + "file-" + side + "/new.txt", "a folder now", 200);
        QDir(at + "dir-" + side).removeRecursively();
        putFile(at + "dir-" + side, "a file now", 200);
    }
    QFile::remove(root + QStringLiteral("/src/both"));
    putFile(root + QStringLiteral("/src/both/new.txt"), "a folder in the source", 200);
    putFile(root + QStringLiteral("/dst/both"), "edited in the target", 300);
    putFile(root + QStringLiteral("/src/new.txt"), "new in the source", 200);
}

// A tree with each file written into a ZIP archive of its own read as the
// file it holds.
inline Tree contentsOf(const QString& root)
{
    Tree tree = treeOf(root);
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        if (!it.key().endsWith(QStringLiteral(".zip")))
            continue;
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), root + u'/' + it.key()});
        unzip.waitForFinished(30000);
        it.value() = QString::fromUtf8(unzip.readAllStandardOutput());
    }
    return tree;
}

// What the preview says must happen.
struct Derived {
    // The copy's tree, paths relative to the copy's folder ("src/...",
    // "dst/..."): both sides in one map, as their paths never meet.
    Tree Expected;
    qint64 FilesCreated[2] = {0, 0};
    qint64 FilesOverwritten[2] = {0, 0};
    qint64 FilesDeleted[2] = {0, 0};
    qint64 FoldersCreated[2] = {0, 0};
    qint64 FoldersDeleted[2] = {0, 0};
    qint64 BytesCopied[2] = {0, 0};
    // Files settled by conflict copies or renames: in the folder (path
    // relative to the copy) the original name and every name the templates
    // make of it hold both versions, whatever each one is named.
    struct Settled {
        QString Folder;
        QString Name;
        QSet<QString> Contents;
    };
    QList<Settled> Conflicts[2];
    int PlannedErrors = 0; // the entries planned to fail
    QStringList Notes;     // what the walk could not read as a plan
    QStringList Plan;  // every node pair: "source path code/code"
};

inline QString countsText(const qint64 (&v)[2]) { return QStringLiteral("%1/%2").arg(v[0]).arg(v[1]); }

inline QString countsOf(const Derived& d)
{
    return QStringLiteral("created=%1 overwritten=%2 deleted=%3 foldersCreated=%4 foldersDeleted=%5 bytes=%6")
        .arg(countsText(d.FilesCreated), countsText(d.FilesOverwritten), countsText(d.FilesDeleted),
             countsText(d.FoldersCreated), countsText(d.FoldersDeleted), countsText(d.BytesCopied));
}

inline QString countsOf(const RunHistoryRecord& r)
{
    auto pair = [](const std::array<qint64, 2>& v) { return QStringLiteral("%1/%2").arg(v[0]).arg(v[1]); };
    return QStringLiteral("created=%1 overwritten=%2 deleted=%3 foldersCreated=%4 foldersDeleted=%5 bytes=%6")
        .arg(pair(r.FilesCreated), pair(r.FilesOverwritten), pair(r.FilesDeleted), pair(r.FoldersCreated),
             pair(r.FoldersDeleted), pair(r.BytesCopied));
}

class Deriver {
public:
    Deriver(const QString& copyRoot, const Tree& before, quint8 conflictAction, bool twoWay)
        : m_root(copyRoot), m_before(before), m_action(conflictAction), m_twoWay(twoWay)
    {
        d.Expected = before;
    }

    void Pair(int pairNode)
    {
        const ReportModel& report = RunReport();
        QString rel[2];
        for (int side = 0; side < 2; ++side) {
            const QString root = report.Grid(side).NameView(pairNode).toString();
            if (!root.startsWith(m_root + u'/')) {
                d.Notes << QStringLiteral("a root outside the copy: ") + root;
                return;
            }
            rel[side] = root.mid(m_root.size() + 1);
        }
        walk(pairNode, rel, false, false);
    }

    Derived d;

private:
    void walk(int parent, const QString (&rel)[2], bool deletedHere0, bool deletedHere1)
    {
        const ReportModel& report = RunReport();
        const bool deleted[2] = {deletedHere0, deletedHere1};
        for (int node : report.Children(parent)) {
            QString path[2];
            qint32 code[2];
            bool placeholder[2];
            for (int side = 0; side < 2; ++side) {
                const ReportGrid& g = report.Grid(side);
                path[side] = rel[side] + u'/' + g.NameView(node).toString();
                code[side] = g.Aktion(node);
                placeholder[side] = g.IsPlaceholder(node);
            }
            const qint16 fo = report.Grid(0).Fo(node) != 0 ? report.Grid(0).Fo(node) : report.Grid(1).Fo(node);
            d.Plan << QStringLiteral("  %1 %2/%3").arg(path[0]).arg(code[0]).arg(code[1]);
            if (code[0] == AktionError || code[1] == AktionError) {
                d.Notes << QStringLiteral("an error line under ") + rel[0];
                continue;
            }
            if (fo == 1) {
                bool gone[2] = {deleted[0], deleted[1]};
                for (int side = 0; side < 2; ++side) {
                    if (code[side] == AktionFolderCreated && !deleted[side]) {
                        d.Expected.insert(path[side] + u'/', QString());
                        ++d.FoldersCreated[side];
                    } else if (code[side] == AktionFolderDeleted && !placeholder[side]) {
                        removeFolder(path[side]);
                        if (!deleted[side])
                            ++d.FoldersDeleted[side];
                        gone[side] = true;
                    } else if (code[side] == AktionFolderError || code[side] == AktionFileError) {
                        ++d.PlannedErrors;
                    }
                }
                walk(node, path, gone[0], gone[1]);
                continue;
            }
            file(node, path, code, placeholder, deleted);
        }
    }

    void file(int node, const QString (&path)[2], const qint32 (&code)[2], const bool (&placeholder)[2],
              const bool (&deleted)[2])
    {
        for (int side = 0; side < 2; ++side) {
            const int other = 1 - side;
            switch (code[side]) {
            case AktionFileCreated:
            case AktionFileOverwritten: {
                const QString content = m_before.value(path[other]);
                d.Expected.insert(path[side], content);
                ++(code[side] == AktionFileCreated ? d.FilesCreated : d.FilesOverwritten)[side];
                d.BytesCopied[side] += QByteArray(content.toUtf8()).size();
                break;
            }
            case AktionFileDeleted:
                if (placeholder[side])
                    break;
                d.Expected.remove(path[side]);
                if (!deleted[side])
                    ++d.FilesDeleted[side];
                break;
            case AktionFileConflictAction:
                conflict(path, side);
                break;
            case AktionFileError:
                ++d.PlannedErrors;
                break;
            default:
                break;
            }
        }
        Q_UNUSED(node);
    }

    // A pair settled by the templates: copies under template names (actions
    // 3 and 4, one on each side in a synchronisation) or both renamed (5).
    void conflict(const QString (&path)[2], int walked)
    {
        const QSet<QString> both = {m_before.value(path[0]), m_before.value(path[1])};
        for (int side = 0; side < 2; ++side) {
            const int slash = int(path[side].lastIndexOf(u'/'));
            // Renamed in place, each side keeps its own version.
            const QSet<QString> contents = m_action == 5 ? QSet<QString>{m_before.value(path[side])} : both;
            d.Conflicts[side] << Derived::Settled{path[side].left(slash), path[side].mid(slash + 1), contents};
            d.Expected.remove(path[side]);
        }
        if (m_action == 3 || m_action == 4) {
            const int other = 1 - walked;
            ++d.FilesOverwritten[other];
            d.BytesCopied[other] += m_before.value(path[walked]).toUtf8().size();
            if (m_twoWay) {
                ++d.FilesOverwritten[walked];
                d.BytesCopied[walked] += m_before.value(path[other]).toUtf8().size();
            }
        }
    }

    void removeFolder(const QString& path)
    {
        Tree& t = d.Expected;
        for (auto it = t.begin(); it != t.end();)
            it = it.key() == path + u'/' || it.key().startsWith(path + u'/') ? t.erase(it) : std::next(it);
    }

    QString m_root;
    const Tree& m_before;
    quint8 m_action;
    bool m_twoWay;
};

// Takes out of the tree what a conflict settlement made of each pair and
// says what does not hold.
inline QStringList takeSettled(Tree& tree, const QList<Derived::Settled>& settled, const char* sideName)
{
    QStringList faults;
    for (const Derived::Settled& s : settled) {
        const int dot = int(s.Name.lastIndexOf(u'.'));
        const QString base = dot < 0 ? s.Name : s.Name.left(dot);
        QSet<QString> found;
        for (auto it = tree.begin(); it != tree.end();) {
            const QString key = it.key();
            const bool inFolder = key.startsWith(s.Folder + u'/') && !key.mid(s.Folder.size() + 1).contains(u'/');
            const QString name = key.mid(s.Folder.size() + 1);
            if (inFolder && (name == s.Name || name.startsWith(base + QStringLiteral(".{")))) {
                found << it.value();
                it = tree.erase(it);
            } else {
                ++it;
            }
        }
        if (found != s.Contents)
            faults << QStringLiteral("%1: %2/%3 holds %4 versions, not both").arg(sideName, s.Folder, s.Name).arg(found.size());
    }
    return faults;
}

// The report's one profile node, or 0.
inline int profileNode()
{
    const ReportModel& report = RunReport();
    return report.Children(0).size() == 1 ? report.Children(0).first() : 0;
}

// The fixture: both copies of a case's trees and the way to the preview's
// plan. The preview's copy is "preview" in the test's folder with the test
// process's own data folder, the run's copy "run" with the fixture's.
class AgreementRun : public EngineRun {
protected:
    static void SetUpTestSuite() { SetErrorPresenter([](const QString&, const AppError&) {}); }

    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        EngineRun::SetUp();
        OptionenLaden(false);
        Mode().Start = StartMode::MainWindow;
        presenter.emplace().Answer = [](const UserBox&) { return 1; };
        RunReport().Clear();
        Preview().ClearReferenceLists();
        RunState() = RunStateRunning;
        previewCopy = path(QStringLiteral("preview"));
        runCopy = path(QStringLiteral("run"));
        previewData = testing_support::DataFolder();
    }
    void TearDown() override
    {
        presenter.reset();
        RunReport().Clear();
        Preview().ClearReferenceLists();
        RunState() = RunStateRunning;
        for (const char* ext : {".v4p", ".v4r", ".v4d"})
            QFile::remove(Paths().ProfileFolder + QStringLiteral("Agree") + QString::fromUtf8(ext));
        EngineRun::TearDown();
    }

    // The same profile over one copy's trees, in a data folder.
    void writeProfile(const AgreementCase& c, QString dataFolder, const QString& copy)
    {
        std::swap(data, dataFolder);
        profile(QStringLiteral("Agree"), c.copyMode, {{copy + QStringLiteral("/src"), copy + QStringLiteral("/dst")}},
                profileLines(c, copy));
        std::swap(data, dataFolder);
    }
    child_process::Result runIn(const QString& dataFolder)
    {
        return child_process::Run(kProgram, arguments({QStringLiteral("Agree")}),
                                  child_process::Environment({{"DORADER_DATA", dataFolder}}), 120000);
    }

    // The copies laid out alike, each with its profile; the run's copy only
    // when asked.
    void prepare(const AgreementCase& c, bool withRunCopy = true)
    {
        QStringList copies = {previewCopy};
        if (withRunCopy)
            copies << runCopy;
        for (const QString& copy : copies) {
            const QString dataFolder = copy == previewCopy ? previewData : data;
            writeProfile(c, dataFolder, copy);
            switch (c.trees) {
            case Trees::OneWay: layOneWay(copy); break;
            case Trees::Differential: layDifferential(copy); break;
            case Trees::TypeClashes: layTypeClashes(copy); break;
            case Trees::ZipTargets: layZipTargets(copy); break;
            case Trees::FileBesideFolder: layFileBesideFolder(copy); break;
            case Trees::Conflicts:
            case Trees::ConflictsCopiedBefore:
            case Trees::FolderGone:
            case Trees::KindChanges: {
                using Lay = void (*)(const QString&);
                const bool conflicts = c.trees == Trees::Conflicts || c.trees == Trees::ConflictsCopiedBefore;
                const auto [start, change] = conflicts ? std::pair<Lay, Lay>(layConflictsStart, changeConflicts)
                                             : c.trees == Trees::FolderGone
                                                 ? std::pair<Lay, Lay>(layFolderGoneStart, changeFolderGone)
                                                 : std::pair<Lay, Lay>(layKindChangesStart, changeKinds);
                start(copy);
                const auto first = runIn(dataFolder);
                ASSERT_EQ(first.ExitCode, 0) << first.Err.toStdString();
                change(copy);
                if (c.trees == Trees::ConflictsCopiedBefore) {
                    const auto second = runIn(dataFolder);
                    ASSERT_EQ(second.ExitCode, 0) << second.Err.toStdString();
                    putFile(copy + QStringLiteral("/src/later.txt"), "new after the copies", 400);
                }
                break;
            }
            }
        }
    }

    // The preview of the case's profile over the preview's copy, built in
    // this process as the main window builds it; its error count.
    qint32 previewHere()
    {
        PreviewRequest request;
        request.CommandLinePending = true;
        request.CommandLineProfiles = {Paths().ProfileFolder + QStringLiteral("Agree.v4p")};
        bool withoutChain = false;
        return Start_Kopiervorschau(PreviewFromCheckedProfiles, withoutChain, false, request);
    }

    // The file-conflict action the preview's profile node holds.
    static quint8 conflictAction()
    {
        return quint8(RunReport().Grid(0).Cell(profileNode(), QStringLiteral("KM_Sync_QuelleZielBehandeln")).toInt());
    }

    // What the report's one folder pair plans for the preview's copy, with
    // the conflict action given.
    void derive(const Tree& before, quint8 action, bool twoWay, Derived& out)
    {
        const ReportModel& report = RunReport();
        const int root = profileNode();
        ASSERT_NE(root, 0) << "the report holds one profile";
        Deriver deriver(previewCopy, before, action, twoWay);
        int pairs = 0;
        for (int node : report.Children(root))
            if (report.Grid(0).Aktion(node) == AktionSourceRoot) {
                deriver.Pair(node);
                ++pairs;
            }
        ASSERT_EQ(pairs, 1);
        out = deriver.d;
    }

    // Where a tree differs from the one planned; empty when it does not.
    static QString treeDifference(const Tree& want, const Tree& after, const QString& what)
    {
        if (after == want)
            return {};
        QStringList lines;
        for (auto it = want.begin(); it != want.end(); ++it)
            if (!after.contains(it.key()))
                lines << QStringLiteral("  missing after %1: %2").arg(what, it.key());
            else if (after.value(it.key()) != it.value())
                lines << QStringLiteral("  other content after %1: %2 (\"%3\", planned: \"%4\")")
                             .arg(what, it.key(), after.value(it.key()), it.value());
        for (auto it = after.begin(); it != after.end(); ++it)
            if (!want.contains(it.key()))
                lines << QStringLiteral("  not planned, after %1: %2").arg(what, it.key());
        return QStringLiteral("the trees differ:\n") + lines.join(u'\n');
    }

    QString previewCopy;
    QString runCopy;
    QString previewData;
};

inline void PrintTo(const AgreementCase& c, std::ostream* os) { *os << c.name; }

} // namespace agreement
