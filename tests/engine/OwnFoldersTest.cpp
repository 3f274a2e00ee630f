// The program's own folders inside a folder pair, through the real program
// ("dorader Profile -h"): the data-protection folder inside the target, the
// data folder inside it (the home folder as the target, as a restore of a
// home folder has it), the trash there, and the same folders on a side the
// run only reads. A run that walks into them nests the protection folder
// into itself and never ends, or deletes the program's own files: each run
// here has a time limit and must end on its own.
#include "EngineRunSupport.h"

#include <QUrl>

#include <QFileInfo>
#include <QRegularExpression>

using namespace engine_run;

namespace {

constexpr int kRunLimitMs = 30000;

class OwnFolders : public EngineRun {
protected:
    void TearDown() override
    {
        EngineRun::TearDown();
        // A run that nested folders into themselves leaves paths longer than
        // a path may be; rm walks them by handle.
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), dir.path() + QStringLiteral("/dst")});
    }

    // The profile "P" in the data folder: one pair src -> dst, the copy mode
    // and the further lines ("\n" line ends, "%DST%" the target, "%SRC%" the
    // source).
    void writeProfile(const QString& dataFolder, int copyMode, const QString& more) const
    {
        QString text = QStringLiteral("[General]\nCopyMode=%1\n[SourceFolder]\nQ0=%SRC%\nQ0Check=-1\nQ0QUK=0\n"
                                      "[DestFolder]\nZ0=%DST%\nZ0Check=-1\n")
                           .arg(copyMode)
                       + more;
        text.replace(QStringLiteral("%SRC%"), path("src")).replace(QStringLiteral("%DST%"), path("dst"));
        QDir().mkpath(dataFolder + QStringLiteral("/profile"));
        WriteAll(dataFolder + QStringLiteral("/profile/P.v4p"),
                 Utf16Le(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
    }

    // Runs "P" with the data folder and the home folder.
    child_process::Result runP(const QString& dataFolder, const QString& home = {}) const
    {
        QProcessEnvironment e = child_process::Environment({{"DORADER_DATA", dataFolder}});
        if (!home.isEmpty()) {
            e.insert(QStringLiteral("HOME"), home);
            e.remove(QStringLiteral("XDG_DATA_HOME"));
        }
        return child_process::Run(kProgram, {QStringLiteral("P"), QStringLiteral("-h")}, e, kRunLimitMs);
    }

    QStringList logLinesOf(const QString& dataFolder) const
    {
        QStringList out;
        const QString text = fileText(dataFolder + QStringLiteral("/Log/dorader.txt"));
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
        return out;
    }

    // The tree below the folder with each dated protection folder's name
    // ("yymmdd_hhnnss") as "<stamp>".
    Tree stamped(const QString& folder) const
    {
        static const QRegularExpression stamp(QStringLiteral("(^|/)\\d{6}_\\d{6}(/|$)"));
        Tree out;
        const Tree tree = treeOf(folder);
        for (auto it = tree.begin(); it != tree.end(); ++it) {
            QString key = it.key();
            key.replace(stamp, QStringLiteral("\\1<stamp>\\2"));
            out.insert(key, it.value());
        }
        return out;
    }
};

// The home folder's tree without what its data folder holds (the folder
// itself stays).
Tree withoutDataFolderContent(Tree tree)
{
    const QString data = QStringLiteral(".local/share/Dorader4/");
    tree.removeIf([&](const auto& entry) { return entry.key().startsWith(data) && entry.key() != data; });
    return tree;
}

// ---- the protection folder inside the target --------------------------------

struct ProtectionCase {
    const char* name;
    int copyMode;
    const char* protection; // the [DataProtection] lines
    Tree after;             // the target afterwards, "%DST%" its path, "<stamp>" a run's folder
    int exitCode;
    const char* line;       // a line the run writes ("%1" the target)
};

const char* const kLeftOut = "Diese Ordner des Programms werden in diesem Ordnerpaar ausgelassen: '%1/_prot' "
                             "(Sicherungsordner)";
const char* const kRefused =
    "Das Ordnerpaar wird nicht bearbeitet: der Ordner '%1', in den es schreibt, ist der "
    "Sicherungsordner '%1' oder liegt darin. Geben Sie dem Sicherungsordner einen eigenen "
    "Ordner, etwa '%1/_prot/%P%'.";

const Tree kMirrored = {{"a.txt", "a"}, {"sub/", ""}, {"sub/b.txt", "b"}};

Tree with(Tree tree, const Tree& more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        tree.insert(it.key(), it.value());
    return tree;
}

// The target's own files, kept below the protection folder with their full
// path ("%DST%" without its leading "/").
Tree keptBelow(const QString& folder)
{
    const QString full = folder + QStringLiteral("/%DST%");
    return {{folder + u'/', ""}, {full + u'/', ""}, {full + QStringLiteral("/extra.txt"), "extra"},
            {full + QStringLiteral("/sub/"), ""}, {full + QStringLiteral("/sub/old.txt"), "old"}};
}

Tree withParents(Tree tree)
{
    const Tree copy = tree;
    for (auto it = copy.begin(); it != copy.end(); ++it) {
        QString key = it.key();
        if (key.endsWith(u'/'))
            key.chop(1);
        for (qsizetype slash = key.lastIndexOf(u'/'); slash > 0; slash = key.lastIndexOf(u'/', slash - 1))
            tree.insert(key.left(slash + 1), QString());
    }
    return tree;
}

const ProtectionCase kProtectionCases[] = {
    // A sub-folder per run: the run's folder lies in the target below a
    // folder of its own that the source does not have.
    {"ASubFolderPerRun", 0, "Mode=2\nFolder=%DST%/_prot/%P%\n",
     with(kMirrored, keptBelow(QStringLiteral("_prot/P/<stamp>"))), 0, kLeftOut},
    {"OneFolderForEveryRun", 0, "Mode=2\nFolder=%DST%/_prot/%P%\nCreateSubFolder=0\nGenerations=0\n",
     with(kMirrored, keptBelow(QStringLiteral("_prot/P"))), 0, kLeftOut},
    {"UserDefinedModeDeletingSurplus", 2, "Mode=2\nFolder=%DST%/_prot/%P%\n",
     with(kMirrored, keptBelow(QStringLiteral("_prot/P/<stamp>"))), 0, kLeftOut},
    // The protection folder is the target or holds it: each run would move
    // the earlier runs' folders one level deeper.
    {"TheTargetItself", 0, "Mode=2\nFolder=%DST%\n",
     {{"a.txt", "a"}, {"sub/", ""}, {"sub/b.txt", "b"}, {"sub/old.txt", "old"}, {"extra.txt", "extra"}}, 1,
     kRefused},
    {"TheTargetWithTheProfileName", 0, "Mode=2\nFolder=%DST%/%P%\n",
     {{"a.txt", "a"}, {"sub/", ""}, {"sub/b.txt", "b"}, {"sub/old.txt", "old"}, {"extra.txt", "extra"}}, 1,
     kRefused},
};

void PrintTo(const ProtectionCase& c, std::ostream* os) { *os << c.name; }

class ProtectionInTarget : public OwnFolders, public ::testing::WithParamInterface<ProtectionCase> {};

TEST_P(ProtectionInTarget, TheRunEndsAndLeavesItsProtectionFolderAlone)
{
    const ProtectionCase& c = GetParam();
    putTree(path("src"), kMirrored);
    putTree(path("dst"), with(kMirrored, {{"extra.txt", "extra"}, {"sub/old.txt", "old"}}));
    writeProfile(data, c.copyMode,
                 QStringLiteral("[Options]\nDeleteDestData=1\n[DataProtection]\nBackupFolderStructure=0\n")
                     + QString::fromUtf8(c.protection));

    const auto r = runP(data);
    ASSERT_TRUE(r.Finished) << "the run did not end";
    const QStringList lines = logLinesOf(data);
    EXPECT_EQ(r.ExitCode, c.exitCode) << show(lines);
    Tree expected;
    const QString target = path("dst").mid(1);
    for (auto it = c.after.begin(); it != c.after.end(); ++it)
        expected.insert(QString(it.key()).replace(QStringLiteral("%DST%"), target), it.value());
    EXPECT_EQ(stamped(path("dst")), withParents(expected));
    EXPECT_EQ(lines.filter(QString::fromUtf8(c.line).arg(path("dst"))).size(), 1) << show(lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProtectionInTarget, ::testing::ValuesIn(kProtectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without data protection the protection base may be the target: the
// pair runs, and the line of what it leaves out does not name its root.
TEST_F(OwnFolders, ATargetThatIsTheBaseIsNotNamedAsLeftOut)
{
    putTree(path("src"), kMirrored);
    writeProfile(data, 0, QStringLiteral("[DataProtection]\nMode=0\nFolder=%DST%/%P%\n"));

    const auto r = runP(data);
    ASSERT_TRUE(r.Finished) << "the run did not end";
    const QStringList lines = logLinesOf(data);
    EXPECT_EQ(r.ExitCode, 0) << show(lines);
    EXPECT_EQ(treeOf(path("dst")), kMirrored);
    EXPECT_TRUE(lines.filter(QStringLiteral("ausgelassen")).isEmpty()) << show(lines);
}

// In the two-way modes both sides are written: the protection folder in
// the target is not copied into the source either.
TEST_F(OwnFolders, ATwoWayPairLeavesTheProtectionFolderOnBothPasses)
{
    putTree(path("src"), {{"a.txt", "a"}});
    putTree(path("dst"), {{"b.txt", "b"}, {"_prot/earlier/kept.txt", "kept"}});
    writeProfile(data, 3, QStringLiteral("[DataProtection]\nMode=2\nFolder=%DST%/_prot/%P%\n"));

    const auto r = runP(data);
    ASSERT_TRUE(r.Finished) << "the run did not end";
    EXPECT_EQ(r.ExitCode, 0) << show(logLinesOf(data));
    EXPECT_EQ(treeOf(path("src")), (Tree{{"a.txt", "a"}, {"b.txt", "b"}}));
    EXPECT_EQ(stamped(path("dst")),
              (Tree{{"a.txt", "a"}, {"b.txt", "b"}, {"_prot/", ""}, {"_prot/earlier/", ""},
                    {"_prot/earlier/kept.txt", "kept"}}));
}

// ---- the home folder as the target -------------------------------------------

struct HomeCase {
    const char* name;
    const char* protection;
    Tree kept; // what the target holds afterwards besides the restored files and the data folder
};

const HomeCase kHomeCases[] = {
    // The defaults: "%HOME%/V4Backup/%P%" with a sub-folder per run.
    {"TheDefaultProtection", "",
     {{"V4Backup/", ""}, {"V4Backup/Other/", ""}, {"V4Backup/Other/earlier.txt", "earlier"}, {"V4Backup/P/", ""},
      {"V4Backup/P/<stamp>/", ""}, {"V4Backup/P/<stamp>/%DST%/", ""}, {"V4Backup/P/<stamp>/%DST%/docs/", ""},
      {"V4Backup/P/<stamp>/%DST%/docs/a.txt", "old"}, {"V4Backup/P/<stamp>/%DST%/docs/extra.txt", "extra"}}},
    {"NoProtection", "[DataProtection]\nMode=0\n",
     {{"V4Backup/", ""}, {"V4Backup/Other/", ""}, {"V4Backup/Other/earlier.txt", "earlier"}}},
    // The trash lies in the home folder too.
    {"TheTrash", "[DataProtection]\nMode=1\n",
     {{"V4Backup/", ""}, {"V4Backup/Other/", ""}, {"V4Backup/Other/earlier.txt", "earlier"},
      {".local/share/Trash/files/a.txt", "old"}, {".local/share/Trash/files/extra.txt", "extra"},
      {".local/share/Trash/info/a.txt.trashinfo", "(record)"},
      {".local/share/Trash/info/extra.txt.trashinfo", "(record)"}}},
};

void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.name; }

class HomeAsTarget : public OwnFolders, public ::testing::WithParamInterface<HomeCase> {};

// A one-to-one copy restores a home folder from its copy, which holds an
// older data folder of the program; the home folder holds the program's
// data folder in use, the protection folders of earlier runs and a file the
// copy does not have. Run twice (the second run meets what the first made),
// every run ends without an error, the data folder in use stays as it is
// (the run neither deletes it nor copies the older one over it), and only
// the surplus file goes.
TEST_P(HomeAsTarget, ARestoreLeavesTheProgramsFoldersAlone)
{
    const HomeCase& c = GetParam();
    const QString home = path("dst");
    const QString homeData = home + QStringLiteral("/.local/share/Dorader4");
    putTree(path("src"),
            {{".local/share/Dorader4/profile/Old.v4p", "older data"}, {"V4Backup/Old/copied.txt", "kept by the copy"}});
    putFile(path("src/docs/a.txt"), "new", 100);
    putTree(home, {{"docs/a.txt", "old"}, {"docs/extra.txt", "extra"}, {"V4Backup/Other/earlier.txt", "earlier"}});
    writeProfile(homeData, 0, QStringLiteral("[Options]\nDeleteDestData=1\n") + QString::fromUtf8(c.protection));

    for (int run = 1; run <= 2; ++run) {
        const auto r = runP(homeData, home);
        ASSERT_TRUE(r.Finished) << "run " << run << " did not end";
        const QStringList lines = logLinesOf(homeData);
        EXPECT_EQ(r.ExitCode, 0) << "run " << run << '\n' << show(lines) << r.Err.toStdString();
        ASSERT_TRUE(FromUtf16Le(ReadAll(homeData + QStringLiteral("/profile/P.v4p"))).contains(QStringLiteral("CopyMode")))
            << "run " << run;
        EXPECT_FALSE(QFileInfo::exists(homeData + QStringLiteral("/profile/Old.v4p"))) << "run " << run;
        EXPECT_EQ(history(QStringLiteral("P"), homeData).size(), run);
        // The line that names the folders kept says what of the copy stays
        // behind because of them, and how to bring it back.
        const QStringList leftBehind = lines.filter(QStringLiteral("Was die Quelle an ihrer Stelle hält"));
        ASSERT_EQ(leftBehind.size(), run) << show(lines);
        EXPECT_TRUE(
            leftBehind.last().startsWith(QStringLiteral("Diese Ordner des Programms werden in diesem "
                                                        "Ordnerpaar ausgelassen: ")))
            << leftBehind.last().toStdString();
        EXPECT_TRUE(leftBehind.last().contains(
            QStringLiteral(". Was die Quelle an ihrer Stelle hält, wird deshalb nicht übertragen: '%1/V4Backup', "
                           "'%1/.local/share/Dorader4'. Profile und Einstellungen daraus bringt 'Dorader Datenimport' "
                           "aus einem Datenexport zurück")
                .arg(path("src"))))
            << leftBehind.last().toStdString();
    }
    Tree expected{{"docs/", ""}, {"docs/a.txt", "new"}};
    const QString target = home.mid(1);
    for (auto it = c.kept.begin(); it != c.kept.end(); ++it)
        expected.insert(QString(it.key()).replace(QStringLiteral("%DST%"), target), it.value());
    Tree after = withoutDataFolderContent(stamped(home));
    for (auto it = after.begin(); it != after.end(); ++it)
        if (it.key().endsWith(QLatin1String(".trashinfo")))
            it.value() = QStringLiteral("(record)");
    EXPECT_EQ(after, withParents(with(expected, {{".local/share/Dorader4/", ""}})));
}

INSTANTIATE_TEST_SUITE_P(Cases, HomeAsTarget, ::testing::ValuesIn(kHomeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A mirror whose source has no ".local" at all: the surplus folder that
// holds the data folder loses everything else, the data folder stays.
TEST_F(OwnFolders, ASurplusFolderThatHoldsTheDataFolderLosesOnlyTheRest)
{
    const QString home = path("dst");
    const QString homeData = home + QStringLiteral("/.local/share/Dorader4");
    putFile(path("src/docs/a.txt"), "a");
    putTree(home, {{"docs/a.txt", "a"}, {".local/share/junk.txt", "junk"}, {".local/state/s.txt", "s"}});
    writeProfile(homeData, 0, QStringLiteral("[Options]\nDeleteDestData=1\n[DataProtection]\nMode=0\n"));

    const auto r = runP(homeData, home);
    ASSERT_TRUE(r.Finished) << "the run did not end";
    EXPECT_EQ(r.ExitCode, 0) << show(logLinesOf(homeData));
    const Tree after = withoutDataFolderContent(treeOf(home));
    EXPECT_EQ(after, (Tree{{"docs/", ""}, {"docs/a.txt", "a"}, {".local/", ""}, {".local/share/", ""},
                           {".local/share/Dorader4/", ""}}));
    const RunHistoryRecord record = history(QStringLiteral("P"), homeData).value(0);
    EXPECT_EQ(record.FilesDeleted[1], 1);
    EXPECT_EQ(record.FoldersDeleted[1], 1);
}

// The same, with a file of the surplus folder edited in place by another
// program at the moment the run takes its name away: the edit stays, and the
// run logs the file as changed since it was read.
TEST_F(OwnFolders, AFileEditedAsTheRunEmptiesAroundTheDataFolderStays)
{
    const QString home = path("dst");
    const QString homeData = home + QStringLiteral("/.local/share/Dorader4");
    putFile(path("src/docs/a.txt"), "a");
    putTree(home, {{"docs/a.txt", "a"}, {".local/share/junk.txt", "junk"}});
    writeProfile(homeData, 0, QStringLiteral("[Options]\nDeleteDestData=1\n[DataProtection]\nMode=0\n"));
    const QString file = QFileInfo(home + QStringLiteral("/.local/share/junk.txt")).canonicalFilePath();

    QProcess program;
    syscall_gate::Gate gate({SYS_rename, SYS_renameat, SYS_renameat2, SYS_unlink, SYS_unlinkat});
    gate.Prepare(program);
    QProcessEnvironment env = child_process::Environment({{"DORADER_DATA", homeData}});
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(kProgram, {QStringLiteral("P"), QStringLiteral("-h")});
    ASSERT_TRUE(program.waitForStarted(30000));
    if (!gate.Attach())
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    bool held = false;
    syscall_gate::Call call;
    while (gate.Next(call)) {
        // (The calls that name the file by its folder's descriptor, or by
        // its full path.)
        const QString name = QFile::decodeName(syscall_gate::TextIn(call.Thread, call.Args[1]));
        const bool takesIt = (call.Number == SYS_renameat2 || call.Number == SYS_renameat || call.Number == SYS_unlinkat)
            && (name.startsWith(u'/') ? name : syscall_gate::Gate::FdPath(call, call.Args[0]) + u'/' + name) == file;
        if (!held && takesIt) {
            held = true;
            putFile(file, "JUNK", 500);
        }
        gate.Continue(call);
    }
    ASSERT_TRUE(program.waitForFinished(kRunLimitMs));
    ASSERT_TRUE(held) << "the run never took the file's name away";
    const QStringList lines = logLinesOf(homeData);
    EXPECT_EQ(ReadAll(file), QByteArray("JUNK")) << show(lines);
    EXPECT_EQ(lines.filter("' wurde nach dem Einlesen verändert und bleibt, wie sie ist;").size(), 1) << show(lines);
}

// Two-way with the source as the master folder: the target's surplus folder
// that holds the data folder is deleted by the reverse pass, which walks the
// target. It loses everything else and stays with the data folder, without
// an error, and the next run finds nothing left to do.
TEST_F(OwnFolders, ATwoWayDeletionOfAFolderThatHoldsTheDataFolderLosesOnlyTheRest)
{
    const QString home = path("dst");
    const QString homeData = home + QStringLiteral("/.local/share/Dorader4");
    putFile(path("src/docs/a.txt"), "a");
    putTree(home, {{"docs/a.txt", "a"}, {".local/share/junk.txt", "junk"}, {".local/state/s.txt", "s"}});
    writeProfile(homeData, 3,
                 QStringLiteral("[SyncMaster]\nActivated=1\nMasterFolder=0\nType=0\n[DataProtection]\nMode=0\n"));

    for (int run = 1; run <= 2; ++run) {
        const auto r = runP(homeData, home);
        ASSERT_TRUE(r.Finished) << "run " << run << " did not end";
        EXPECT_EQ(r.ExitCode, 0) << "run " << run << '\n' << show(logLinesOf(homeData));
        EXPECT_EQ(withoutDataFolderContent(treeOf(home)),
                  (Tree{{"docs/", ""}, {"docs/a.txt", "a"}, {".local/", ""}, {".local/share/", ""},
                        {".local/share/Dorader4/", ""}}))
            << "run " << run;
        EXPECT_EQ(treeOf(path("src")), (Tree{{"docs/", ""}, {"docs/a.txt", "a"}})) << "run " << run;
    }
    const RunHistoryRecord first = history(QStringLiteral("P"), homeData).value(0);
    EXPECT_EQ(first.FilesDeleted[1], 1);
    EXPECT_EQ(first.FoldersDeleted[1], 1);
}

// A two-way side whose files are all gone since the last synchronisation is
// taken for a disk that is not there, and so is one that holds nothing but
// the program's folders: the protection folder inside it does not make the
// run delete the other side's files.
TEST_F(OwnFolders, ATwoWaySideHoldingOnlyTheProgramsFoldersCountsAsEmpty)
{
    putFile(path("src/a.txt"), "a");
    putTree(path("dst"), {{"_prot/earlier/kept.txt", "kept"}});
    writeProfile(data, 3,
                 QStringLiteral("[FileConflict]\nActivated=1\n[DataProtection]\nMode=2\nFolder=%DST%/_prot/%P%\n"));
    const auto first = runP(data);
    ASSERT_TRUE(first.Finished);
    ASSERT_EQ(first.ExitCode, 0) << show(logLinesOf(data));
    ASSERT_EQ(ReadAll(path("dst/a.txt")), QByteArray("a"));

    QFile::remove(path("dst/a.txt"));
    const auto r = runP(data);
    ASSERT_TRUE(r.Finished) << "the run did not end";
    EXPECT_EQ(r.ExitCode, 1);
    const QStringList lines = logLinesOf(data);
    EXPECT_TRUE(lines.contains(QStringLiteral("FEHLER: Der Zielordner '%1/' konnte nicht gefunden werden!").arg(path("dst"))))
        << show(lines);
    EXPECT_EQ(treeOf(path("src")), (Tree{{"a.txt", "a"}}));
}

// A target that is a disk of its own keeps the trash at its top: the next
// run of the mirror leaves it there.
TEST_F(OwnFolders, TheTrashAtTheTopOfTheTargetDiskStays)
{
    if (!mountSmallTmpfs(path("dst")))
        GTEST_SKIP() << "mounting a tmpfs needs root";
    putFile(path("src/a.txt"), "a");
    putFile(path("dst/extra.txt"), "extra");
    writeProfile(data, 0, QStringLiteral("[Options]\nDeleteDestData=1\n[DataProtection]\nMode=1\n"));
    const QString trash = path("dst/.Trash-%1").arg(::getuid());

    for (int run = 1; run <= 2; ++run) {
        const auto r = runP(data);
        ASSERT_TRUE(r.Finished) << "run " << run << " did not end";
        EXPECT_EQ(r.ExitCode, 0) << "run " << run << '\n' << show(logLinesOf(data));
        EXPECT_EQ(ReadAll(trash + QStringLiteral("/files/extra.txt")), "extra") << "run " << run;
        EXPECT_EQ(ReadAll(path("dst/a.txt")), "a");
    }
    EXPECT_EQ(logLinesOf(data).filter(QStringLiteral("(Papierkorb)")).size(), 1) << show(logLinesOf(data));
}

// Names as long as a name may be, and too long for the trash's record
// (".trashinfo") to fit beside them: the mirror moves them to the trash all
// the same, each under a name of its own there, its record naming the path
// it is put back to.
TEST_F(OwnFolders, NamesTooLongForTheTrashRecordGoThereAllTheSame)
{
    const QString home = path("home");
    // 251 bytes, and 255 of two-byte characters that a cut must not split.
    const QStringList names = {QString(247, u'n') + QStringLiteral(".txt"), QString(127, QChar(0xE4)) + u'x'};
    putFile(path("src/a.txt"), "a");
    for (const QString& name : names)
        putFile(path("dst/") + name, name.left(3).toUtf8());
    writeProfile(data, 0, QStringLiteral("[Options]\nDeleteDestData=1\n[DataProtection]\nMode=1\n"));

    const auto r = runP(data, home);
    ASSERT_TRUE(r.Finished) << "the run did not end";
    EXPECT_EQ(r.ExitCode, 0) << show(logLinesOf(data));
    const QString trash = home + QStringLiteral("/.local/share/Trash");
    QMap<QString, QString> trashed; // the path a record names, and the content of its file
    for (const QString& info : QDir(trash + QStringLiteral("/info")).entryList(QDir::Files)) {
        const QString text = QString::fromUtf8(ReadAll(trash + QStringLiteral("/info/") + info));
        const qsizetype at = text.indexOf(QStringLiteral("\nPath="));
        ASSERT_GE(at, 0) << text.toStdString();
        const QString recorded = text.mid(at + 6, text.indexOf(u'\n', at + 1) - at - 6);
        trashed.insert(QUrl::fromPercentEncoding(recorded.toLatin1()),
                       QString::fromUtf8(ReadAll(trash + QStringLiteral("/files/") + info.chopped(10))));
    }
    QMap<QString, QString> expected;
    for (const QString& name : names)
        expected.insert(path("dst/") + name, name.left(3));
    EXPECT_EQ(trashed, expected) << show(logLinesOf(data));
    EXPECT_EQ(QDir(path("dst")).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")});
}

// ---- a side the run only reads ----------------------------------------------

// A backup of the home folder saves the user's profiles and the earlier
// protection folders; only the folder this run protects into stays behind.
TEST_F(OwnFolders, ABackupOfTheHomeFolderCopiesTheDataFolderAndEarlierProtection)
{
    const QString home = path("src");
    const QString homeData = home + QStringLiteral("/.local/share/Dorader4");
    putTree(home, {{"V4Backup/P/earlier/kept.txt", "kept"}, {".local/share/Dorader4/profile/notes.tmp", "notes"}});
    putFile(home + QStringLiteral("/docs/a.txt"), "new", 100);
    putFile(path("dst/docs/a.txt"), "old");
    writeProfile(homeData, 1, QStringLiteral("[DataProtection]\nBackupFolderStructure=1\n"));

    const auto r = runP(homeData, home);
    ASSERT_TRUE(r.Finished) << "the run did not end";
    EXPECT_EQ(r.ExitCode, 0) << show(logLinesOf(homeData));
    EXPECT_EQ(ReadAll(path("dst/docs/a.txt")), "new");
    EXPECT_EQ(ReadAll(path("dst/V4Backup/P/earlier/kept.txt")), "kept");
    // As the pair found it: where its roots lay goes into the profile only
    // once the pair is done.
    const QString profileAfter = FromUtf16Le(ReadAll(homeData + "/profile/P.v4p"));
    EXPECT_EQ(FromUtf16Le(ReadAll(path("dst/.local/share/Dorader4/profile/P.v4p"))),
              QString(profileAfter).remove(QRegularExpression(QStringLiteral("\\[RootDrives\\][^[]*"))))
        << profileAfter.toStdString();
    // The replaced file went into this run's folder, which is not copied.
    const Tree protection = stamped(home + QStringLiteral("/V4Backup/P"));
    EXPECT_EQ(protection.value(QStringLiteral("<stamp>/dst/docs/a.txt")), QStringLiteral("old")) << show(protection.keys());
    EXPECT_EQ(stamped(path("dst/V4Backup/P")), (Tree{{"earlier/", ""}, {"earlier/kept.txt", "kept"}}));
    // The run's temporary logs beside the profile are left out, the user's
    // own files there are not.
    EXPECT_EQ(QDir(path("dst/.local/share/Dorader4/profile")).entryList(QDir::Files),
              (QStringList{"notes.tmp", "P.v4p"}))
        << "the backup holds the run's temporary logs";
}

// Folder links entered on purpose: a link that leads the walk to one of the
// program's folders the side leaves out is left out with it. Read, the
// source's link to the protection base copies the earlier runs' folders
// but not the one this run moves into, nor the program's temporary folder.
TEST_F(OwnFolders, ALinkToTheProgramsFoldersOnASideOnlyRead)
{
    const QString base = path("prot");
    putTree(base, {{"P/earlier/kept.txt", "kept"}});
    putFile(path("src/a.txt"), "new", 100);
    putFile(path("dst/a.txt"), "old");
    QDir().mkpath(data + "/temp");
    ASSERT_EQ(::symlink(QFile::encodeName(base).constData(), QFile::encodeName(path("src/to-prot")).constData()), 0);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(data + "/temp").constData(), QFile::encodeName(path("src/to-temp")).constData()),
        0);
    writeProfile(data, 1,
                 QStringLiteral("[Options]\nFilterNTFSjunctionPoints=0\n[DataProtection]\nMode=2\nFolder=%1/%P%\n"
                                "BackupFolderStructure=1\n")
                     .arg(base));

    const auto r = runP(data);
    ASSERT_TRUE(r.Finished) << "the run did not end";
    EXPECT_EQ(r.ExitCode, 0) << show(logLinesOf(data));
    EXPECT_EQ(stamped(base).value(QStringLiteral("P/<stamp>/dst/a.txt")), QStringLiteral("old"));
    Tree copied = treeOf(path("dst"));
    EXPECT_EQ(copied,
              (Tree{{"a.txt", "new"},
                    {"to-prot/", ""},
                    {"to-prot/P/", ""},
                    {"to-prot/P/earlier/", ""},
                    {"to-prot/P/earlier/kept.txt", "kept"}}));
}

// Written, a link in the target to the data folder is left out: the
// profiles are not copied into the source of a synchronisation.
TEST_F(OwnFolders, ALinkToTheDataFolderOnASideWritten)
{
    putFile(path("src/a.txt"), "a");
    QDir().mkpath(path("dst"));
    ASSERT_EQ(::symlink(QFile::encodeName(data).constData(), QFile::encodeName(path("dst/to-data")).constData()), 0);
    writeProfile(data, 3, QStringLiteral("[Options]\nFilterNTFSjunctionPoints=0\n[DataProtection]\nMode=0\n"));

    const auto r = runP(data);
    ASSERT_TRUE(r.Finished) << "the run did not end";
    EXPECT_EQ(r.ExitCode, 0) << show(logLinesOf(data));
    EXPECT_EQ(treeOf(path("src")), (Tree{{"a.txt", "a"}}));
}

// ---- a backup below its own source -------------------------------------------

// The backup folders of a target inside its source, each run's folder
// without its suffix ("P (yy_mm_dd hh_mm_ss)", " (2)" for one of the same
// second), in the order they were made.
QStringList backupFoldersIn(const QString& target)
{
    return QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

const Tree kHome = {{"a.txt", "a"}, {"c.txt", "c"}, {"sub/", ""}, {"sub/b.txt", "b"}};

struct BelowCase {
    const char* name;
    const char* backup; // the [Backup] lines besides CreateBackupFolder=1
};

const BelowCase kBelowCases[] = {
    {"WithoutGenerations", ""},
    {"WithGenerations", "GenerationsActivated=1\nGenerationsCount=5\n"},
};

void PrintTo(const BelowCase& c, std::ostream* os) { *os << c.name; }

class BackupBelowItsSource : public OwnFolders, public ::testing::WithParamInterface<BelowCase> {};

// The folder the profile names holds the dated backups and their marks:
// every backup holds the source without it, run after run, and a restore
// of the newest into the source leaves it in place.
TEST_P(BackupBelowItsSource, EachBackupHoldsTheSourceWithoutTheEarlierOnes)
{
    const QString home = path("home");
    const QString target = home + QStringLiteral("/Backup");
    putTree(home, kHome);
    profile(QStringLiteral("P"), 5, {{home, target}},
            QStringLiteral("[Backup]\nCreateBackupFolder=1\n") + QString::fromUtf8(GetParam().backup));
    const QString ownLine =
        QStringLiteral("Der Ordner '%1' ist ein Ordner dieses Ordnerpaares und wird nicht durchsucht.").arg(target);
    for (int run = 1; run <= 3; ++run) {
        const auto r = this->run({QStringLiteral("P")});
        ASSERT_TRUE(r.Finished) << "run " << run << " did not end";
        const QStringList lines = programLogLines();
        EXPECT_EQ(r.ExitCode, 0) << "run " << run << '\n' << show(lines);
        EXPECT_EQ(lines.filter(ownLine).size(), run) << show(lines);
        EXPECT_EQ(history(QStringLiteral("P")).value(run - 1).FilesCreated[1], 3) << "run " << run;
        const QStringList backups = backupFoldersIn(target);
        ASSERT_EQ(backups.size(), run) << show(backups);
        for (const QString& backup : backups)
            EXPECT_EQ(treeOf(target + u'/' + backup), kHome) << "run " << run << ": " << backup.toStdString();
    }

    // The restore of the newest backup into the source keeps the backups.
    const QString newest = backupFoldersIn(target).constLast();
    QFile::remove(home + QStringLiteral("/c.txt"));
    putFile(home + QStringLiteral("/extra.txt"), "extra");
    profile(QStringLiteral("R"), 0, {{target + u'/' + newest, home}}, QStringLiteral("[Options]\nDeleteDestData=1\n"));
    const auto r = run({QStringLiteral("R")});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    EXPECT_EQ(backupFoldersIn(target).size(), 3);
    Tree restored = treeOf(home);
    restored.removeIf([](const auto& entry) { return entry.key().startsWith(QLatin1String("Backup/")); });
    EXPECT_EQ(restored, kHome);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackupBelowItsSource, ::testing::ValuesIn(kBelowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A backup folder per source: the source that holds the target leaves it
// out, the other source's backup beside it is left alone.
TEST_F(OwnFolders, ABackupFolderPerSourceLeavesOutTheTargetOnlyWhereASourceHoldsIt)
{
    const QString home = path("home");
    const QString target = home + QStringLiteral("/Backup");
    putTree(home, kHome);
    putFile(path("other/s.txt"), "s");
    profile(QStringLiteral("P"), 5, {{home, target}, {path("other"), target}},
            QStringLiteral("[Backup]\nCreateBackupFolder=1\nCreateBackupFolderPerSource=1\n"));
    for (int run = 1; run <= 2; ++run) {
        const auto r = this->run({QStringLiteral("P")});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    }
    QList<Tree> backups;
    for (const QString& backup : backupFoldersIn(target))
        backups << treeOf(target + u'/' + backup);
    const Tree other{{"s.txt", "s"}};
    EXPECT_EQ(backups.size(), 4);
    EXPECT_EQ(backups.count(kHome), 2);
    EXPECT_EQ(backups.count(other), 2);
}

// ---- the program's own files gone --------------------------------------------

// A run during which its profile or the program log went (here a program
// before the run takes them away) has not done what it was asked to,
// whatever it counted.
struct GoneCase {
    const char* name;
    const char* removed; // below the data folder, "rm -rf"
    const char* named;   // the file the error names, below the data folder
};

const GoneCase kGoneCases[] = {
    {"TheProfile", "profile/P.v4p", "profile/P.v4p"},
    {"TheLogFolder", "Log", "Log/dorader.txt"},
};

void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class OwnFilesGone : public OwnFolders, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(OwnFilesGone, TheRunEndsWithAnError)
{
    const GoneCase& c = GetParam();
    putTree(path("src"), {{"a.txt", "a"}});
    const QString removed = data + u'/' + QString::fromUtf8(c.removed);
    writeProfile(data, 0,
                 QStringLiteral("[DataProtection]\nMode=0\n[ExtPrg]\nP1File=/bin/rm\nP1Parameter=-rf %1\n"
                                "P1Activated=1\nP1StartType=0\n")
                     .arg(removed));

    const auto r = runP(data);
    ASSERT_TRUE(r.Finished) << "the run did not end";
    EXPECT_FALSE(QFileInfo::exists(removed));
    EXPECT_EQ(ReadAll(path("dst/a.txt")), "a");
    EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(data + u'/' + QString::fromUtf8(c.named))) << r.Err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnFilesGone, ::testing::ValuesIn(kGoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
