// The run against a processed preview, each through the program as a user
// starts it, on two copies laid out alike: "dorader Profile -h" on one, the
// headless preview program ("preview_run --process Profile", the preview as
// the main window builds it and its processing) on the other. Each copy has
// a data folder of its own, which may lie inside the copy's trees (a home
// restored or backed up as a whole). Both must end with the same trees, the
// same exit code and the same counts in the run history.
#include "EngineRunSupport.h"

#include <QDirIterator>

#include <sys/stat.h>

using namespace engine_run;

namespace {

const QString kPreviewProgram = QStringLiteral(DORADER_PREVIEW_PROGRAM);

// Each entry of a tree: a file by its content and modification time, a link
// by its text, a folder by its name. Paths below `leftOut` (relative, "x/")
// are not read: the program's own files there differ from run to run.
Tree entriesOf(const QString& root, const QStringList& leftOut = {})
{
    Tree out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size() + 1);
        if (std::any_of(leftOut.begin(), leftOut.end(), [&](const QString& l) { return (rel + u'/').startsWith(l); }))
            continue;
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            out.insert(rel, kLinkMark + info.symLinkTarget().mid(root.size() + 1));
        else if (info.isDir())
            out.insert(rel + u'/', QString());
        else
            out.insert(rel,
                       QString::fromUtf8(ReadAll(path)) + QStringLiteral(" @")
                           + QString::number(info.lastModified().toSecsSinceEpoch()));
    }
    return out;
}

QString difference(const Tree& run, const Tree& processed)
{
    QStringList lines;
    for (auto it = run.begin(); it != run.end(); ++it)
        if (!processed.contains(it.key()))
            lines << QStringLiteral("  only after the run: ") + it.key();
        else if (processed.value(it.key()) != it.value())
            lines << QStringLiteral("  %1: the run \"%2\", the processing \"%3\"")
                         .arg(it.key(), it.value(), processed.value(it.key()));
    for (auto it = processed.begin(); it != processed.end(); ++it)
        if (!run.contains(it.key()))
            lines << QStringLiteral("  only after the processing: ") + it.key();
    return lines.join(u'\n');
}

QString countsOf(const QList<RunHistoryRecord>& records)
{
    if (records.isEmpty())
        return QStringLiteral("no history");
    const RunHistoryRecord& r = records.last();
    auto pair = [](const std::array<qint64, 2>& v) { return QStringLiteral("%1/%2").arg(v[0]).arg(v[1]); };
    return QStringLiteral("created=%1 overwritten=%2 deleted=%3 foldersCreated=%4 foldersDeleted=%5 errors=%6")
        .arg(pair(r.FilesCreated), pair(r.FilesOverwritten), pair(r.FilesDeleted), pair(r.FoldersCreated),
             pair(r.FoldersDeleted))
        .arg(r.ProfileErrorCount);
}

class ProcessedPreviewAgainstRun : public EngineRun {
protected:
    const QString kCopies[2] = {QStringLiteral("run"), QStringLiteral("preview")};

    // The data folder of a copy: "data" in it, or where the case puts it.
    QString dataOf(const QString& copy) const { return path(copy + u'/' + dataRelative); }
    QProcessEnvironment environmentOf(const QString& copy) const
    {
        return child_process::Environment({{"DORADER_DATA", dataOf(copy)}});
    }
    // The profile in the copy's data folder; "%ROOT%" in the folders and
    // lines stands for the copy.
    void profileIn(const QString& copy, int mode, const QString& source, const QString& target, QString more)
    {
        const QString root = path(copy);
        const QString folder = dataOf(copy);
        QDir().mkpath(folder + QStringLiteral("/profile"));
        const QString saved = data;
        data = folder;
        profile(QStringLiteral("Case"), mode, {{root + u'/' + source, root + u'/' + target}},
                more.replace(QStringLiteral("%ROOT%"), root));
        data = saved;
    }
    child_process::Result runIn(const QString& copy)
    {
        return child_process::Run(kProgram, {QStringLiteral("Case"), QStringLiteral("-h")}, environmentOf(copy),
                                  120000);
    }
    child_process::Result processIn(const QString& copy)
    {
        return child_process::Run(kPreviewProgram, {QStringLiteral("--process"), QStringLiteral("Case")},
                                  environmentOf(copy), 120000);
    }
    QStringList logOf(const QString& copy) const
    {
        QStringList out;
        for (const QString& line : fileText(dataOf(copy) + QStringLiteral("/Log/dorader.txt"))
                                       .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
        return out;
    }

    // The run on the first copy, the processed preview on the second; what
    // differs between the copies' trees below `compared` afterwards (paths
    // below `leftOut` not read), their exit codes and their counts. Both
    // exit codes are returned in `exitCodes`.
    QStringList runAndProcess(const QString& compared, const QStringList& leftOut, int (&exitCodes)[2],
                              bool compareCounts = true)
    {
        QStringList faults;
        const auto r = runIn(kCopies[0]);
        const auto p = processIn(kCopies[1]);
        EXPECT_TRUE(r.Finished && p.Finished);
        exitCodes[0] = r.ExitCode;
        exitCodes[1] = p.ExitCode;
        if (r.ExitCode != p.ExitCode)
            faults << QStringLiteral("exit codes: the run %1, the processing %2").arg(r.ExitCode).arg(p.ExitCode);
        if (!compared.isEmpty())
            if (const QString d = difference(entriesOf(path(kCopies[0] + u'/' + compared), leftOut),
                                             entriesOf(path(kCopies[1] + u'/' + compared), leftOut));
                !d.isEmpty())
                faults << QStringLiteral("the trees differ:\n") + d;
        const QString runCounts = countsOf(history(QStringLiteral("Case"), dataOf(kCopies[0])));
        const QString processedCounts = countsOf(history(QStringLiteral("Case"), dataOf(kCopies[1])));
        if (compareCounts && runCounts != processedCounts)
            faults << QStringLiteral("counts: the run %1, the processing %2").arg(runCounts, processedCounts);
        return faults;
    }
    std::string logs() const
    {
        return "\nthe run:\n" + show(logOf(kCopies[0])) + "\nthe processing:\n" + show(logOf(kCopies[1]));
    }

    QString dataRelative = QStringLiteral("data");
};

// Dated backup folders, two kept, the newest one due for removal taken over
// by the new backup ("UseOldBackupData"), after two backups: with nothing
// changed, with changes of every kind, and with a link to a folder in the
// source. The preview plans against the backup folder as it stands once it
// has taken the old generation over, and its processing replaces an old
// copy only where the run does: what did not change is neither copied nor
// protected again.
TEST_F(ProcessedPreviewAgainstRun, ABackupThatTakesOverOldDataIsProcessedAsItRuns)
{
    const struct {
        const char* name;
        bool changes;
        bool link;
    } cases[] = {{"nothing changed", false, false}, {"changes", true, false}, {"a link to a folder", false, true}};
    const Tree before = {{"same.txt", "same"}, {"f1.txt", "v1"},        {"f2.txt", "v1"},
                         {"sub/in.txt", "in"}, {"sub/deep/x.txt", "x"}, {"gone.txt", "gone"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& copy : kCopies) {
            QDir(path(copy)).removeRecursively();
            putTree(path(copy + "/src"), before);
            if (c.link) {
                putTree(path(copy + "/elsewhere"), {{"outside.txt", "outside"}});
                putLink(path(copy + "/src"), "linked", path(copy + "/elsewhere"));
            }
            // Protected versions go beside the target, so that each old
            // copy replaced shows.
            profileIn(copy, 5, "src", "dst",
                      "[Backup]\nCreateBackupFolder=1\nGenerationsActivated=1\nGenerationsCount=2\n"
                      "UseOldBackupData=1\n[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%ROOT%/protected\n"
                      "CreateSubFolder=0\n");
            for (int day = 1; day <= 2; ++day) {
                const auto r = runIn(copy);
                ASSERT_EQ(r.ExitCode, 0) << show(logOf(copy));
                QStringList made = QDir(path(copy + "/dst")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
                made.removeIf([](const QString& f) { return f.startsWith("Case (20_03_0"); });
                ASSERT_EQ(made.size(), 1) << show(made);
                ASSERT_TRUE(QDir(path(copy + "/dst"))
                                .rename(made.first(), QStringLiteral("Case (20_03_0%1 10_00_00)").arg(day)));
            }
            if (c.changes) {
                putFile(path(copy + "/src/f1.txt"), "version 2", 100);
                putFile(path(copy + "/src/f2.txt"), "v0", -100);
                putFile(path(copy + "/src/new.txt"), "new", 100);
                putFile(path(copy + "/src/sub/new.txt"), "new below", 100);
                QFile::remove(path(copy + "/src/gone.txt"));
            }
            QFile::remove(dataOf(copy) + "/Log/dorader.txt");
        }
        int exitCodes[2] = {};
        // The backup folders carry the moment of their run in their names;
        // each copy's are compared in their order.
        QStringList faults = runAndProcess({}, {}, exitCodes);
        QStringList folders[2];
        for (int i = 0; i < 2; ++i)
            folders[i] = QDir(path(kCopies[i] + "/dst")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        ASSERT_EQ(folders[0].size(), 2) << show(folders[0]) << logs();
        ASSERT_EQ(folders[1].size(), 2) << show(folders[1]) << logs();
        for (int k = 0; k < 2; ++k)
            if (const QString d = difference(entriesOf(path(kCopies[0] + "/dst/" + folders[0][k])),
                                             entriesOf(path(kCopies[1] + "/dst/" + folders[1][k])));
                !d.isEmpty())
                faults << QStringLiteral("backup folder %1 differs:\n").arg(k) + d;
        // What data protection kept, below the path of each copy, the new
        // backup folder's name (the moment of its run) left out.
        Tree kept[2];
        for (int i = 0; i < 2; ++i) {
            const Tree tree = entriesOf(path(kCopies[i] + "/protected") + path(kCopies[i]));
            for (auto it = tree.begin(); it != tree.end(); ++it)
                kept[i].insert(QString(it.key()).replace(folders[i].constLast(), QStringLiteral("<new backup>")),
                               it.value());
        }
        if (const QString d = difference(kept[0], kept[1]); !d.isEmpty())
            faults << QStringLiteral("the data protection differs:\n") + d;
        EXPECT_EQ(exitCodes[0], 0);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString() << logs();
        if (!c.changes && !c.link)
            EXPECT_FALSE(logOf(kCopies[1]).filter("Es wurden keine Änderungen durchgeführt.").isEmpty()) << logs();
    }
}

// The program's own folders inside the pair: a home restored from a backup
// of an old home (which holds its own data folder and protection folders)
// into a fresh home, with the protection base there or not yet made, and a
// surplus folder of the target that holds the data folder. The preview
// leaves out what the run leaves out, on both sides, and plans the surplus
// folder emptied around the data folder, as the run does.
TEST_F(ProcessedPreviewAgainstRun, TheProgramsFoldersAreLeftOutByThePreviewAsByTheRun)
{
    const struct {
        const char* name;
        int mode;
        bool protectionBaseThere;
        bool surplus; // the source holds no ".local"
    } cases[] = {
        {"home restored", 2, true, false},
        {"home restored, no protection folder yet", 2, false, false},
        {"home mirrored without the old data folder", 0, true, true},
    };
    dataRelative = QStringLiteral("home/.local/share/Dorader4");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& copy : kCopies) {
            QDir(path(copy)).removeRecursively();
            Tree old = {{"docs/a.txt", "a"}, {"docs/b.txt", "b"}, {".config/app.conf", "app"}};
            if (!c.surplus) {
                old.insert(".local/share/Dorader4/profile/Old.v4p", "an old profile");
                old.insert(".local/share/Dorader4/Dorader.data", "old settings");
                old.insert(".local/share/other/kept.txt", "another program's");
                old.insert("V4Backup/Old/x.txt", "an old protected version");
            }
            putTree(path(copy + "/oldhome"), old);
            putTree(path(copy + "/home"),
                    {{".local/share/other/mine.txt", "the live home's"}, {".local/state/s.txt", "surplus"}});
            if (c.protectionBaseThere)
                putTree(path(copy + "/home/V4Backup/Live"), {{"y.txt", "a live protected version"}});
            profileIn(copy, c.mode, "oldhome", "home",
                      "[Options]\nDeleteDestData=1\nDeleteDestDataType=0\n[DataProtection]\nFolder=%ROOT%/home/"
                      "V4Backup/%P%\n");
        }
        int exitCodes[2] = {};
        const QStringList leftOut = {QStringLiteral(".local/share/Dorader4/")};
        const QStringList faults = runAndProcess("home", leftOut, exitCodes);
        EXPECT_EQ(exitCodes[0], 0) << logs();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString() << logs();
        for (const QString& copy : kCopies) {
            SCOPED_TRACE(copy.toStdString());
            EXPECT_FALSE(QFileInfo::exists(dataOf(copy) + "/profile/Old.v4p"));
            EXPECT_TRUE(QFileInfo::exists(dataOf(copy) + "/profile/Case.v4p"));
            EXPECT_FALSE(QFileInfo::exists(path(copy + "/home/V4Backup/Old")));
            EXPECT_EQ(ReadAll(path(copy + "/home/docs/a.txt")), "a");
            if (c.protectionBaseThere)
                EXPECT_TRUE(QFileInfo::exists(path(copy + "/home/V4Backup/Live/y.txt")));
            if (c.surplus)
                EXPECT_FALSE(QFileInfo::exists(path(copy + "/home/.local/state")));
        }
    }
}

// A two-way target whose files are all gone since the last synchronisation
// but for the program's data folder, which lies below folders of its own
// (the home as the target): the side is taken for a disk that is not there,
// by the processed preview as by the run, and the source keeps the files
// the target's deletions would take.
TEST_F(ProcessedPreviewAgainstRun, ATwoWaySideHoldingOnlyTheDataFolderBelowItsHoldersCountsAsEmpty)
{
    dataRelative = QStringLiteral("home/.local/share/Dorader4");
    for (const QString& copy : kCopies) {
        putTree(path(copy + "/src"), {{"docs/a.txt", "a"}, {"b.txt", "b"}});
        profileIn(copy, 3, "src", "home",
                  "[FileConflict]\nActivated=1\n[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n"
                  "[DataProtection]\nMode=0\n");
        const auto first = runIn(copy);
        ASSERT_TRUE(first.Finished);
        ASSERT_EQ(first.ExitCode, 0) << show(logOf(copy));
        ASSERT_EQ(ReadAll(path(copy + "/home/docs/a.txt")), "a");
        QDir(path(copy + "/home/docs")).removeRecursively();
        QFile::remove(path(copy + "/home/b.txt"));
    }
    int exitCodes[2] = {};
    // (A processing its preview stopped writes no run history: the counts
    // are not compared.)
    const QStringList faults = runAndProcess("src", {}, exitCodes, false);
    EXPECT_EQ(exitCodes[0], 1) << logs();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString() << logs();
    for (const QString& copy : kCopies) {
        EXPECT_EQ(ReadAll(path(copy + "/src/docs/a.txt")), "a") << copy.toStdString() << logs();
        EXPECT_EQ(ReadAll(path(copy + "/src/b.txt")), "b") << copy.toStdString();
    }
}

// A home backed up, the home the source and only read: its data folder and
// earlier protection folders are copied like any folder, by the run and by
// a processed preview alike; the temporary logs the program keeps beside
// the profiles while it runs are not, the user's own files there are.
TEST_F(ProcessedPreviewAgainstRun, AHomeBackupCopiesTheDataFolderAndEarlierProtectionFolders)
{
    dataRelative = QStringLiteral("home/.local/share/Dorader4");
    for (const QString& copy : kCopies) {
        putTree(path(copy + "/home"),
                {{"docs/a.txt", "a"},
                 {".local/share/Dorader4/notes.txt", "kept with the data folder"},
                 {".local/share/Dorader4/profile/notes.tmp", "the user's"},
                 {"V4Backup/Earlier/x.txt", "an earlier protected version"}});
        QDir().mkpath(path(copy + "/backup"));
        // The log the program writes while it runs is filtered: it changes
        // under the copy.
        profileIn(copy, 2, "home", "backup",
                  "[DataProtection]\nFolder=%ROOT%/home/V4Backup/%P%\n[Filter]\nF1Text=Log\n"
                  "F1Param=1|0|8|0|0|0|0|0|0|2|0|0\n");
    }
    int exitCodes[2] = {};
    // The two programs lay out their data folders differently (the program
    // keeps its language files there), so what is copied of them, and the
    // counts, are not compared; what the test laid out there is.
    const QStringList faults = runAndProcess("backup", {QStringLiteral(".local/share/Dorader4/")}, exitCodes, false);
    EXPECT_EQ(exitCodes[0], 0) << logs();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString() << logs();
    for (const QString& copy : kCopies) {
        SCOPED_TRACE(copy.toStdString());
        EXPECT_EQ(ReadAll(path(copy + "/backup/.local/share/Dorader4/notes.txt")), "kept with the data folder");
        EXPECT_EQ(ReadAll(path(copy + "/backup/V4Backup/Earlier/x.txt")), "an earlier protected version");
        // The program saves the profile anew once its preview is done: the
        // processing leaves it, as any file changed since the preview.
        const QStringList profileFiles =
            copy == kCopies[0] ? QStringList{"Case.v4p", "notes.tmp"} : QStringList{"notes.tmp"};
        EXPECT_EQ(QDir(path(copy + "/backup/.local/share/Dorader4/profile")).entryList(QDir::Files), profileFiles)
            << "the backup holds the program's temporary logs";
    }
}

// Folder links entered on purpose ("FilterNTFSjunctionPoints" 0): a link
// that leads to one of the program's folders the side leaves out is left
// out with it, by the preview as by the run. Read, the source's link to the
// program's temporary folder copies nothing; written, the target's link to
// the data folder of a synchronisation brings no profile into the source.
TEST_F(ProcessedPreviewAgainstRun, ALinkToTheProgramsFoldersIsLeftOutAsByTheRun)
{
    const struct {
        const char* name;
        int mode;
        const char* link; // in the copy
        const char* leadsTo; // the folder of the copy the link leads to
        Tree after; // the copy afterwards, without the data folder
    } cases[] = {
        {"a side only read",
         1,
         "src/to-temp",
         "data/temp",
         {{"src/", ""},
          {"src/a.txt", "new @%N"},
          {"src/to-temp", "-> data/temp"},
          {"dst/", ""},
          {"dst/a.txt", "new @%N"}}},
        {"a side written",
         3,
         "dst/to-data",
         "data",
         {{"src/", ""}, {"src/a.txt", "new @%N"}, {"dst/", ""}, {"dst/a.txt", "new @%N"}, {"dst/to-data", "-> data"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& copy : kCopies) {
            QDir(path(copy)).removeRecursively();
            putFile(path(copy + "/src/a.txt"), "new", 100);
            if (c.mode == 1)
                putFile(path(copy + "/dst/a.txt"), "old");
            QDir().mkpath(path(copy + "/dst"));
            putTree(dataOf(copy) + "/temp", {{"t.txt", "the program's"}});
            putLink(path(copy), QString::fromUtf8(c.link), path(copy + u'/' + QString::fromUtf8(c.leadsTo)));
            profileIn(copy, c.mode, "src", "dst",
                      "[Options]\nFilterNTFSjunctionPoints=0\n[DataProtection]\nMode=2\nFolder=%ROOT%/prot/%P%\n"
                      "BackupFolderStructure=1\n");
        }
        int exitCodes[2] = {};
        const QStringList faults = runAndProcess("", {QStringLiteral("data/"), QStringLiteral("prot/")}, exitCodes);
        EXPECT_EQ(exitCodes[0], 0) << logs();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString() << logs();
        for (const QString& copy : kCopies) {
            SCOPED_TRACE(copy.toStdString());
            Tree expected;
            for (auto it = c.after.begin(); it != c.after.end(); ++it)
                expected.insert(
                    it.key(),
                    QString(it.value()).replace("%N", QString::number(kBase.addSecs(100).toSecsSinceEpoch())));
            EXPECT_EQ(entriesOf(path(copy), {QStringLiteral("data/"), QStringLiteral("prot/")}), expected);
        }
    }
}

// Folder links entered ("FilterNTFSjunctionPoints" 0): the processing of a
// preview goes into a link where the run goes into it, and copies out of
// the folder it leads to and into it as the run does; what a link leads to
// is only read where the run only reads it (a move leaves it). The folder
// the links lead to lies beside the pair.
TEST_F(ProcessedPreviewAgainstRun, AnEnteredLinkIsProcessedAsItRuns)
{
    const struct {
        const char* name;
        int mode;
        bool linkInTarget; // else in the source
        bool runBefore; // a run first, then the target changed below the link
        const char* more; // profile lines
        int exitCode;
    } cases[] = {
        {"a mirror out of a link", 0, false, false, "", 0},
        {"a move out of a link", 5, false, false, "DeleteSourceData=1\n", 0},
        {"a synchronisation back into a link", 3, false, true, "", 0},
        {"a synchronisation out of a link of the target", 3, true, false, "", 0},
        {"an update does not enter a link of the target", 1, true, false, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& copy : kCopies) {
            QDir(path(copy)).removeRecursively();
            putTree(path(copy + "/src"), {{"a.txt", "a"}});
            QDir().mkpath(path(copy + "/dst"));
            putTree(path(copy + "/elsewhere"), {{"in.txt", "in"}, {"deep/x.txt", "x"}});
            if (c.linkInTarget) {
                putTree(path(copy + "/src/linked"), {{"new.txt", "new"}});
                putLink(path(copy + "/dst"), "linked", path(copy + "/elsewhere"));
            } else {
                putLink(path(copy + "/src"), "linked", path(copy + "/elsewhere"));
            }
            profileIn(copy, c.mode, "src", "dst",
                      QStringLiteral("[Options]\nFilterNTFSjunctionPoints=0\n") + QString::fromUtf8(c.more));
            if (c.runBefore) {
                const auto r = runIn(copy);
                ASSERT_EQ(r.ExitCode, 0) << show(logOf(copy));
                putFile(path(copy + "/dst/linked/in.txt"), "in, changed in the target", 200);
                putFile(path(copy + "/dst/linked/deep/y.txt"), "y, new in the target", 200);
                QFile::remove(dataOf(copy) + "/Log/dorader.txt");
            }
        }
        int exitCodes[2] = {};
        const QStringList faults = runAndProcess("", {QStringLiteral("data/")}, exitCodes);
        EXPECT_EQ(exitCodes[0], c.exitCode) << logs();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString() << logs();
        for (const QString& copy : kCopies)
            EXPECT_TRUE(QFileInfo::exists(path(copy + "/elsewhere/deep/x.txt"))) << copy.toStdString();
    }
}

} // namespace
