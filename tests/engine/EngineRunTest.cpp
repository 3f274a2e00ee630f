// The copy engine end to end: the real program started as "dorader Profile
// -h" on the offscreen platform, each test with a data folder of its own and
// real temporary trees. What is compared is what a user sees afterwards: the
// trees, the exit code, the lines of the program log, the profile's run
// history (".v4d") and reference list (".v4r").
#include "EngineRunSupport.h"
#include "ZipTestTools.h"

#include <QRegularExpression>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

using namespace engine_run;

namespace {

// A first run copies the tree and writes the profile's files; a second run
// over the unchanged trees changes nothing.
struct FirstRunCase {
    const char* name;
    int copyMode;
    const char* more;
    bool referenceList;
};

const FirstRunCase kFirstRuns[] = {
    {"OneToOne", 0, "", false},
    {"Synchronise", 3, "[FileConflict]\nActivated=1\n", true},
};

class FirstRun : public EngineRun, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(FirstRun, CopiesTheTreeAndASecondRunChangesNothing)
{
    const FirstRunCase& c = GetParam();
    const Tree tree = {{"a.txt", "alpha"}, {"sub/", ""}, {"sub/b.txt", "beta"}, {"empty/", ""}};
    putTree(path("src"), tree);
    profile("First", c.copyMode, {{path("src"), path("dst")}}, QString::fromUtf8(c.more));

    const auto first = run({"First"});
    ASSERT_TRUE(first.Finished) << first.Err.toStdString();
    EXPECT_EQ(first.ExitCode, 0) << show(programLogLines());
    EXPECT_EQ(treeOf(path("dst")), tree);
    EXPECT_EQ(QFileInfo(path("dst/sub/b.txt")).lastModified(), kBase);
    const QStringList lines = programLogLines();
    EXPECT_TRUE(lines.contains("PROFIL: First")) << show(lines);
    EXPECT_TRUE(lines.contains("Dateien: 2 erstellt")) << show(lines);
    EXPECT_EQ(lines.last(), "Kopiervorgang beendet.");
    EXPECT_EQ(QFileInfo::exists(data + "/profile/First.v4r"), c.referenceList);
    EXPECT_TRUE(fileText(data + "/profile/First.txt").contains("PROGRAMM: "));
    EXPECT_NE(fileText(profilePath("First")).indexOf("LastStart="), -1);

    const QDateTime copiedAt = QFileInfo(path("dst/a.txt")).metadataChangeTime();
    const QByteArray referenceList = ReadAll(data + "/profile/First.v4r");
    const auto second = run({"First"});
    ASSERT_TRUE(second.Finished);
    EXPECT_EQ(second.ExitCode, 0) << show(programLogLines());
    EXPECT_EQ(treeOf(path("dst")), tree);
    EXPECT_EQ(treeOf(path("src")), tree);
    EXPECT_EQ(QFileInfo(path("dst/a.txt")).metadataChangeTime(), copiedAt);
    EXPECT_TRUE(programLogLines().contains("Es wurden keine Änderungen durchgeführt.")) << show(programLogLines());
    if (c.referenceList) {
        EXPECT_EQ(ReadAll(data + "/profile/First.v4r"), referenceList);
    }

    const QList<RunHistoryRecord> runs = history("First");
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].RunKind, 3); // the command-line run window
    EXPECT_EQ(runs[0].FilesCreated[1], 2);
    EXPECT_EQ(runs[0].FoldersCreated[1], 2);
    EXPECT_EQ(runs[0].BytesCopied[1], 9);
    EXPECT_EQ(runs[0].ProfileErrorCount, 0);
    EXPECT_GE(runs[0].ProfileEnd, runs[0].ProfileStart);
    EXPECT_GT(runs[0].ProfileStart, 0);
    RunHistoryRecord nothing = runs[1];
    nothing.ProfileStart = nothing.ProfileEnd = 0;
    EXPECT_EQ(nothing, RunHistoryRecord{.RunKind = 3});
}

INSTANTIATE_TEST_SUITE_P(Modes, FirstRun, ::testing::ValuesIn(kFirstRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// A two-way run that changes nothing leaves the reference list as it was,
// the same file with its date; one change writes it anew.
TEST_F(EngineRun, ATwoWayRunRewritesItsReferenceListOnlyWhenSomethingChanged)
{
    putTree(path("src"), {{"a.txt", "alpha"}, {"sub/", ""}, {"sub/b.txt", "beta"}});
    profile("Sync", 3, {{path("src"), path("dst")}}, "[FileConflict]\nActivated=1\n");
    ASSERT_EQ(run({"Sync"}).ExitCode, 0) << show(programLogLines());
    const QByteArray list = QFile::encodeName(data + "/profile/Sync.v4r");
    // An old date, so that a list written anew within the same second shows.
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, list.constData(), old, 0), 0);
    struct stat before {};
    ASSERT_EQ(::stat(list.constData(), &before), 0);
    const QByteArray content = ReadAll(QFile::decodeName(list));

    ASSERT_EQ(run({"Sync"}).ExitCode, 0) << show(programLogLines());
    struct stat after {};
    ASSERT_EQ(::stat(list.constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(ReadAll(QFile::decodeName(list)), content);

    putFile(path("src/sub/b.txt"), "beta 2", 100);
    ASSERT_EQ(run({"Sync"}).ExitCode, 0) << show(programLogLines());
    EXPECT_EQ(ReadAll(path("dst/sub/b.txt")), "beta 2");
    ASSERT_EQ(::stat(list.constData(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_NE(ReadAll(QFile::decodeName(list)), content);
}

// A source folder that is not there is an error of the run and deletes
// nothing. In a one-way mode only its pair is left out; in a synchronisation
// with conflict detection the profile stops and its reference list stays as
// it was, so the missing side is never taken for deleted content.
TEST_F(EngineRun, AMissingSourceOfAOneWayRunSkipsOnlyItsPair)
{
    putTree(path("dst1"), {{"keep.txt", "old"}});
    putTree(path("src2"), {{"x.txt", "x"}});
    profile("TwoPairs", 0, {{path("gone"), path("dst1")}, {path("src2"), path("dst2")}},
            "[Options]\nDeleteDestData=1\n");

    const auto r = run({"TwoPairs"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(treeOf(path("dst1")), (Tree{{"keep.txt", "old"}}));
    EXPECT_EQ(treeOf(path("dst2")), (Tree{{"x.txt", "x"}}));
    const QStringList lines = programLogLines();
    EXPECT_TRUE(lines.filter(QStringLiteral("FEHLER: Der Quellordner '") + path("gone") + "' konnte nicht gefunden werden!")
                    .size() == 1)
        << show(lines);
    EXPECT_TRUE(lines.contains("Kopiervorgang beendet.")) << show(lines);
    EXPECT_TRUE(lines.last().startsWith("HINWEIS: Es sind 1 Fehler aufgetreten!")) << show(lines);
    EXPECT_EQ(history("TwoPairs").value(0).ProfileErrorCount, 1);
}

TEST_F(EngineRun, AVanishedSourceOfASynchronisationStopsTheProfileAndKeepsItsReferenceList)
{
    const Tree tree = {{"a.txt", "alpha"}, {"sub/", ""}, {"sub/b.txt", "beta"}};
    putTree(path("src"), tree);
    profile("Sync", 3, {{path("src"), path("dst")}}, "[FileConflict]\nActivated=1\n");
    ASSERT_EQ(run({"Sync"}).ExitCode, 0) << show(programLogLines());
    const QByteArray referenceList = ReadAll(data + "/profile/Sync.v4r");
    ASSERT_FALSE(referenceList.isEmpty());

    ASSERT_TRUE(QDir(path("src")).removeRecursively());
    const auto r = run({"Sync"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(treeOf(path("dst")), tree);
    EXPECT_EQ(ReadAll(data + "/profile/Sync.v4r"), referenceList);
    const QStringList lines = programLogLines();
    EXPECT_TRUE(lines.contains("Das Profil 'Sync' wurde gestoppt!")) << show(lines);
    EXPECT_EQ(lines.last().left(7), "HINWEIS") << show(lines);
    EXPECT_TRUE(lines.contains("Kopiervorgang gestoppt.")) << show(lines);
    EXPECT_EQ(history("Sync").value(1).RunState, 2);
}

// What one side deleted since the last synchronisation, read from the
// reference list the run keeps: a deleted file, a file renamed on the other
// side (its old name is deleted, its new one copied) and a folder that is
// gone with all it held go on the other side too, and a run after that finds
// nothing to do.
TEST_F(EngineRun, ASynchronisationCarriesOverWhatOneSideDeletedOrRenamed)
{
    const Tree tree = {{"keep.txt", "K"},  {"gone.txt", "G"},      {"old-name.txt", "R"},
                       {"folder/", ""},    {"folder/deep/", ""},   {"folder/deep/x.txt", "X"}};
    putTree(path("src"), tree);
    profile("Sync", 3, {{path("src"), path("dst")}},
            "[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n[FileConflict]\nActivated=1\n");
    ASSERT_EQ(run({"Sync"}).ExitCode, 0) << show(programLogLines());
    ASSERT_EQ(treeOf(path("dst")), tree);

    ASSERT_TRUE(QFile::remove(path("src/gone.txt")));
    ASSERT_TRUE(QFile::rename(path("dst/old-name.txt"), path("dst/new-name.txt")));
    ASSERT_TRUE(QDir(path("src/folder")).removeRecursively());
    const auto r = run({"Sync"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    const Tree expected = {{"keep.txt", "K"}, {"new-name.txt", "R"}};
    EXPECT_EQ(treeOf(path("src")), expected);
    EXPECT_EQ(treeOf(path("dst")), expected);

    ASSERT_EQ(run({"Sync"}).ExitCode, 0);
    EXPECT_TRUE(programLogLines().contains("Es wurden keine Änderungen durchgeführt.")) << show(programLogLines());
}

// Where each file is written into a ZIP archive of its own, the delete pass
// deletes only the archives whose source files are gone: the user's own
// files beside them stay, whatever their names (a name that ends in ".zip"
// in another case, or no archive's name at all).
TEST_F(EngineRun, ZippedTargetFilesLeaveTheUsersOwnFiles)
{
    putTree(path("src"), {{"a.txt", "alpha"}, {"sub/b.txt", "beta"}});
    const Tree users = {{"a.txt", "the user's"}, {"x.ZIP", "X"}, {"other.txt", "O"}, {".zip", "Z"},
                        {"sub/", ""},            {"sub/notes", "N"}};
    putTree(path("dst"), users);
    putTree(path("dst"), {{"gone.txt.zip", "an archive of a deleted file"}, {"sub/gone.zip", "G"}});
    profile("Zipped", 2, {{path("src"), path("dst")}},
            "[Options]\nZipDestFile=1\nDeleteDestData=1\nDeleteDestDataType=0\n");

    const auto r = run({"Zipped"});
    ASSERT_TRUE(r.Finished) << r.Err.toStdString();
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    Tree after = treeOf(path("dst"));
    EXPECT_TRUE(after.remove("a.txt.zip") && after.remove("sub/b.txt.zip")) << show(after.keys());
    EXPECT_EQ(after, users);
    EXPECT_EQ(history("Zipped").value(0).FilesDeleted[1], 2);
}

// A folder that is there but refuses its reading is an error that says so,
// not one that calls it missing: a source folder below the root, the source
// root and the target root. Root reads every folder; the program then runs without the
// capabilities that let it, so that it meets the permissions as anyone would.
TEST_F(EngineRun, AnUnreadableSourceFolderIsReportedAsOneThatCannotBeRead)
{
    if (::geteuid() == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2] = {};
        if (::syscall(SYS_capget, &header, caps) != 0 || !(caps[0].effective & (1u << CAP_SETPCAP)))
            GTEST_SKIP() << "running as root without a way to give up reading every folder";
    }
    const std::pair<const char*, const char*> cases[] = {
        {"src/locked", "Quellordner"}, {"src", "Quellordner"}, {"dst", "Zielordner"}};
    for (const auto& [locked, side] : cases) {
        SCOPED_TRACE(locked);
        QDir(path("src")).removeRecursively();
        QDir(path("dst")).removeRecursively();
        QDir().mkpath(path("dst"));
        QFile::remove(data + "/Log/dorader.txt");
        putTree(path("src"), {{"locked/in.txt", "I"}, {"open.txt", "O"}});
        profile("Locked", 0, {{path("src"), path("dst")}});
        ASSERT_EQ(::chmod(QFile::encodeName(path(locked)).constData(), 0), 0);
        QProcess program;
        program.setChildProcessModifier([] {
            for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
                ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
        });
        start(program, {"Locked"});
        const bool finished = program.waitForFinished(120000);
        ::chmod(QFile::encodeName(path(locked)).constData(), 0755);
        ASSERT_TRUE(finished);
        EXPECT_EQ(program.exitCode(), 1);
        const QStringList lines = programLogLines();
        const QStringList errors = lines.filter(QStringLiteral("FEHLER: Der %1 '%2").arg(side, path(locked)));
        ASSERT_EQ(errors.size(), 1) << show(lines);
        EXPECT_TRUE(errors[0].contains("' kann nicht gelesen werden! (#5 - ")) << show(errors);
        EXPECT_TRUE(lines.filter("konnte nicht gefunden werden").isEmpty()) << show(lines);
    }
}

// The end of a run of several profiles: the totals block, a final line
// that says the run was stopped only where its last profile ended stopped
// (A, a two-way pair with conflict detection whose source is missing, stops
// its profile), and an error count and exit code for the whole run.
TEST_F(EngineRun, TheFinalLineSpeaksForTheLastProfileAndTheCountForTheWholeRun)
{
    putTree(path("srcB"), {{"b.txt", "b"}});
    profile("A", 3, {{path("missing"), path("dstA")}}, "[FileConflict]\nActivated=1\n");
    profile("B", 0, {{path("srcB"), path("dstB")}});
    const struct {
        QStringList profiles;
        QString end;
        QString notEnd;
    } cases[] = {
        {{"A", "B"}, "Kopiervorgang beendet.", "Kopiervorgang gestoppt."},
        {{"B", "A"}, "Kopiervorgang gestoppt.", "Kopiervorgang beendet."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profiles.join(u' ').toStdString());
        QDir(data + "/Log").removeRecursively();
        QDir(path("dstB")).removeRecursively();
        const auto r = run(c.profiles);
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(treeOf(path("dstB")), (Tree{{"b.txt", "b"}}));
        const QStringList lines = programLogLines();
        const qsizetype totals = lines.indexOf("GESAMTSTATISTIK:");
        ASSERT_GE(totals, 0) << show(lines);
        EXPECT_EQ(lines.value(totals + 1), "Profile: 2");
        EXPECT_TRUE(lines.contains(c.end)) << show(lines);
        EXPECT_FALSE(lines.contains(c.notEnd)) << show(lines);
        EXPECT_TRUE(lines.last().startsWith("HINWEIS: Es sind 1 Fehler aufgetreten!")) << show(lines);
        EXPECT_EQ(history("B").last().RunState, 0);
    }
}

// Whether a profile changed anything is its own affair: the mail rule of a
// later profile never sees what an earlier one did. Without mail settings in
// the options a mail that the rule lets go ends in text 1381, which shows
// whether the rule let it go.
struct MailRuleCase {
    const char* name;
    int sendRule;
    bool mailWanted;
};

const MailRuleCase kMailRules[] = {
    {"OnChanges", 2, false},
    {"WithoutChanges", 5, true},
    {"OnErrorsOrChanges", 4, false},
};

class MailRule : public EngineRun, public ::testing::WithParamInterface<MailRuleCase> {};

TEST_P(MailRule, SeesOnlyTheChangesOfItsOwnProfile)
{
    putTree(path("srcA"), {{"new.txt", "changes"}});
    putTree(path("same"), {{"s.txt", "s"}});
    putTree(path("sameCopy"), {{"s.txt", "s"}});
    profile("Changer", 0, {{path("srcA"), path("dstA")}});
    profile("Quiet", 0, {{path("same"), path("sameCopy")}},
            QStringLiteral("[Email]\nSendMail=1\nEmails=anna@example.org\nSendRule=%1\nSendEmailWhen=16\n")
                .arg(GetParam().sendRule));

    const auto r = run({"Changer", "Quiet"});
    ASSERT_TRUE(r.Finished);
    const QStringList lines = programLogLines();
    const bool mailTried =
        !lines.filter("Es konnte keine E-Mail gesendet werden, da erforderliche Angaben in den Optionen").isEmpty();
    EXPECT_EQ(mailTried, GetParam().mailWanted) << show(lines);
    EXPECT_EQ(treeOf(path("dstA")), (Tree{{"new.txt", "changes"}}));
}

INSTANTIATE_TEST_SUITE_P(Rules, MailRule, ::testing::ValuesIn(kMailRules),
                         [](const auto& info) { return std::string(info.param.name); });

// A profile whose filters cannot be compiled would copy what was meant to
// stay out: it does no work and ends the run with an error.
TEST_F(EngineRun, AProfileWithABrokenFilterCopiesNothing)
{
    putTree(path("src"), {{"a.txt", "a"}});
    profile("Filtered", 0, {{path("src"), path("dst")}},
            "[Filter]\nF1Param=1|0|0|2|0|0|0|0|0|2|0|0\nF1Text=([a-z\nF1Notes=\n");
    const auto r = run({"Filtered"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(treeOf(path("dst")).isEmpty());
    EXPECT_GE(history("Filtered").value(0).ProfileErrorCount, 1);
    EXPECT_TRUE(fileText(data + "/profile/Filtered.txt").contains("Der reguläre Ausdruck ist ungültig!"))
        << fileText(data + "/profile/Filtered.txt").toStdString();
}

// A chained profile runs after its predecessor and counts into the run; a
// chain that leads back to a profile of the run ends there.
TEST_F(EngineRun, AChainedSuccessorRunsOnceAndTheChainBackIsNotFollowed)
{
    putTree(path("srcA"), {{"a.txt", "a"}});
    putTree(path("srcB"), {{"b.txt", "b"}});
    const QString chainTo = QStringLiteral("[ProfileChain]\nProfil=\\%1\nActive=1\nCL=1\n");
    profile("First", 0, {{path("srcA"), path("dstA")}}, chainTo.arg("Second"));
    profile("Second", 0, {{path("srcB"), path("dstB")}}, chainTo.arg("First"));

    const auto r = run({"First"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    EXPECT_EQ(treeOf(path("dstB")), (Tree{{"b.txt", "b"}}));
    EXPECT_EQ(history("First").size(), 1);
    EXPECT_EQ(history("Second").size(), 1);
    const QStringList lines = programLogLines();
    EXPECT_EQ(lines.filter(QRegularExpression("^PROFIL: ")).size(), 2) << show(lines);
    EXPECT_TRUE(lines.contains("Profile: 2")) << show(lines);
}

// A profile in a folder of the profile list is named by its path below the
// list's root, written with "/" as every path here is.
TEST_F(EngineRun, AProfileInAFolderIsNamedWithItsFolderAsAPath)
{
    putTree(path("src"), {{"a.txt", "a"}});
    QDir().mkpath(data + QStringLiteral("/profile/FolderA"));
    profile("FolderA/Beta", 0, {{path("src"), path("dst")}});
    const auto r = run({"FolderA/Beta"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    const QStringList lines = programLogLines();
    EXPECT_TRUE(lines.contains("PROFIL: FolderA/Beta")) << show(lines);
    EXPECT_TRUE(lines.filter(QStringLiteral("Beta")).filter(QStringLiteral("\\")).isEmpty()) << show(lines);
}

// The run's own steps around the walk reach the modules that carry them
// out: a ZIP backup is written into the target, and what a run replaces or
// deletes lands in the data-protection folder.
// With the copy actions and the daily copy log on, every zipped file is
// logged in the profile log and in the day's copy log.
TEST_F(EngineRun, ABackupIntoAZipArchiveIsWritten)
{
    putTree(path("src"), {{"a.txt", "one"}, {"sub/b.txt", "two"}});
    profile("Zip", 5, {{path("src"), path("dst")}},
            "[Backup]\nZipData=1\nCreateBackupFolder=0\nZipStoreFilePathType=1\n"
            "[Log]\nLogActions=1\nLogActionCopy=1\nLogCopiedFilesDaily=1\n");
    const auto r = run({"Zip"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    const QStringList zips = QDir(path("dst")).entryList({"*.zip"}, QDir::Files);
    ASSERT_EQ(zips.size(), 1) << show(programLogLines());
    const QStringList lines = programLogLines();
    EXPECT_TRUE(lines.contains("Dateien: 2 komprimiert")) << show(lines);
    EXPECT_TRUE(lines.contains("ZIP-Datei wird finalisiert...")) << show(lines);
    EXPECT_EQ(treeOf(path("src")), (Tree{{"a.txt", "one"}, {"sub/", ""}, {"sub/b.txt", "two"}}));

    const QString profileLog = fileText(data + "/profile/Zip.txt");
    for (const char* name : {"a.txt", "sub/b.txt"})
        EXPECT_TRUE(profileLog.contains(QStringLiteral("ZIP: ") + name)) << name << '\n' << profileLog.toStdString();
    const QStringList daily = QDir(data + "/Log").entryList({"Dorader??????.txt"}, QDir::Files);
    ASSERT_EQ(daily.size(), 1) << show(QDir(data + "/Log").entryList());
    const QString records = fileText(data + "/Log/" + daily.first());
    EXPECT_EQ(records.count(QStringLiteral("; Zip; ")), 2) << records.toStdString();
}

// A backup into a ZIP archive leaves out exactly the files the filters
// excluded, whichever paths it stores: a filtered file in a sub-folder stays
// out, and a filtered file at the root keeps no file of its name elsewhere
// out with it.
TEST_F(EngineRun, AZipBackupLeavesOutExactlyTheFilteredFiles)
{
    putTree(path("src"), {{"a.txt", "large"}, {"b.txt", "s"}, {"sub/a.txt", "s"}, {"sub/b.txt", "large"}});
    const QString full = path("src").mid(1) + u'/';
    const QStringList stored[] = {{full + "b.txt", full + "sub/a.txt"}, {"b.txt", "sub/a.txt"}, {"a.txt", "b.txt"}};
    for (int type = 0; type < 3; ++type) {
        SCOPED_TRACE(type);
        QDir(path("dst")).removeRecursively();
        // Files larger than two bytes are filtered.
        profile("ZipFiltered", 5, {{path("src"), path("dst")}},
                QStringLiteral("[Backup]\nZipData=1\nCreateBackupFolder=0\nZipStoreFilePathType=%1\n"
                               "[Filter]\nF1Text=2\nF1Param=1|0|3|3|0|0|0|0|0|2|0|0\n")
                    .arg(type));
        const auto r = run({"ZipFiltered"});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
        const QStringList zips = QDir(path("dst")).entryList({"*.zip"}, QDir::Files);
        ASSERT_EQ(zips.size(), 1) << show(programLogLines());
        EXPECT_EQ(ziptest::UnzipNames(path("dst/") + zips.first()), stored[type]);
    }
}

// A moving backup into a ZIP archive that enters a folder link archives the
// folder the link leads to as a folder of the archive, not the link beside
// it, and keeps what it reached through the link where it is; the file and
// the file link beside it are moved into the archive, the link as a link.
TEST_F(EngineRun, AMovingZipBackupKeepsWhatItReachedThroughAFolderLink)
{
    const QString outside = path("outside");
    const Tree outsideTree{{"o.txt", "O"}, {"deep/", ""}, {"deep/x.txt", "X"}};
    putTree(outside, outsideTree);
    putTree(path("src"), {{"a.txt", "one"}});
    ASSERT_EQ(::symlink("a.txt", path("src/file-link").toUtf8().constData()), 0);
    ASSERT_EQ(::symlink(outside.toUtf8().constData(), path("src/out").toUtf8().constData()), 0);
    profile("ZipMove", 5, {{path("src"), path("dst")}},
            "[Options]\nFilterNTFSjunctionPoints=0\nDeleteSourceData=1\n"
            "[Backup]\nZipData=1\nCreateBackupFolder=0\nZipStoreFilePathType=1\n");
    const auto r = run({"ZipMove"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    const QStringList zips = QDir(path("dst")).entryList({"*.zip"}, QDir::Files);
    ASSERT_EQ(zips.size(), 1) << show(programLogLines());
    const QString archive = path("dst/") + zips.first();
    EXPECT_EQ(ziptest::UnzipNames(archive), (QStringList{"a.txt", "file-link", "out/deep/x.txt", "out/o.txt"}));
    EXPECT_TRUE(ziptest::RunTool("zipinfo", {archive, "file-link"}).Output.startsWith("l")) << show(programLogLines());
    EXPECT_EQ(treeOf(outside), outsideTree);
    EXPECT_EQ(QDir(path("src")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{"out"});
    EXPECT_TRUE(QFileInfo(path("src/out")).isSymLink());
}

// A file that another program holds locked is named with its holder the
// way an ordinary copy names it.
TEST_F(EngineRun, ALockedFileOfAZipBackupNamesItsHolderAsACopyDoes)
{
    putTree(path("src"), {{"a.txt", "one"}, {"held.txt", "two"}});
    profile("Zip", 5, {{path("src"), path("dst")}}, "[Backup]\nZipData=1\nCreateBackupFolder=0\n");
    HeldLock lock(path("src/held.txt"));
    const auto r = run({"Zip"});
    ASSERT_TRUE(r.Finished);
    const QStringList lines = programLogLines();
    const QStringList holder = lines.filter("Quelldatei - ");
    ASSERT_EQ(holder.size(), 1) << show(lines);
    EXPECT_TRUE(holder.first().startsWith("Quelldatei - Blockierender Prozess: ")) << show(holder);
    EXPECT_TRUE(holder.first().contains(QStringLiteral(" | Prozess-ID: %1").arg(::getpid()))) << show(holder);
    EXPECT_TRUE(lines.contains("Dateien: 1 komprimiert")) << show(lines);
}

// Dated backup folders kept by number, the newest one due for deletion
// carried over into the run's new folder: over two runs the generations turn
// over while a folder and a file of the user's own beside them stay as they
// are.
TEST_F(EngineRun, BackupGenerationsLeaveTheUsersOwnFilesInTheTargetAlone)
{
    putTree(path("src"), {{"a.txt", "new"}});
    // Named to come first in the listing, before the backups.
    const Tree mine = {{"Arbeit/", ""}, {"Arbeit/keep.txt", "mine"}, {"Anmerkungen.txt", "notes"}};
    putTree(path("dst"), mine);
    for (const char* day : {"01", "02", "03"})
        putTree(path("dst/Gen (20_03_%1 10_00_00)").arg(day), {{"old.txt", day}});
    profile("Gen", 5, {{path("src"), path("dst")}},
            "[Backup]\nGenerationsActivated=1\nCreateBackupFolder=1\nGenerationsCount=2\nUseOldBackupData=1\n");
    auto generations = [&] {
        return QDir(path("dst")).entryList({"Gen (*"}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    };

    for (int run_ = 1; run_ <= 2; ++run_) {
        const auto r = run({"Gen"});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 0) << "run " << run_ << '\n' << show(programLogLines());
        EXPECT_TRUE(programLogLines().filter("FEHLER").isEmpty()) << show(programLogLines());
        Tree left = treeOf(path("dst"));
        for (const QString& g : generations())
            for (auto it = left.begin(); it != left.end();)
                it = it.key().startsWith(g + u'/') ? left.erase(it) : std::next(it);
        EXPECT_EQ(left, mine) << "run " << run_;
        const QStringList now = generations();
        ASSERT_EQ(now.size(), 2) << show(now);
        EXPECT_EQ(now.first().startsWith("Gen (20_03_03 "), run_ == 1) << show(now);
        // The newest folder is this run's, holding the carried-over data.
        EXPECT_EQ(QString::fromUtf8(ReadAll(path("dst/") + now.last() + "/a.txt")), "new");
        EXPECT_EQ(QString::fromUtf8(ReadAll(path("dst/") + now.last() + "/old.txt")), run_ == 1 ? "02" : "03");
    }
}

TEST_F(EngineRun, ReplacedAndDeletedFilesGoIntoTheDataProtectionFolder)
{
    putTree(path("src"), {{"a.txt", "new"}});
    putTree(path("dst"), {{"extra.txt", "extra"}});
    WriteAll(path("dst/a.txt"), "old");
    profile("Protected", 0, {{path("src"), path("dst")}},
            QStringLiteral("[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%1\nCreateSubFolder=0\n")
                .arg(path("protect")));
    const auto r = run({"Protected"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    EXPECT_EQ(treeOf(path("dst")), (Tree{{"a.txt", "new"}}));
    const QString kept = path("protect") + path("dst");
    EXPECT_EQ(QString::fromUtf8(ReadAll(kept + "/a.txt.0001")), "old");
    EXPECT_EQ(QString::fromUtf8(ReadAll(kept + "/extra.txt.0001")), "extra");
}

// A run that backs nothing up leaves no data-protection folder behind: the
// folders its start made for it go again when they stay empty, with or
// without a sub-folder per run; a folder that was there before stays.
TEST_F(EngineRun, ARunThatBacksNothingUpLeavesNoEmptyDataProtectionFolders)
{
    const struct {
        const char* Name;
        bool SubFolder;
        bool FolderBefore;
    } cases[] = {{"Plain", false, false}, {"PerRun", true, false}, {"Kept", false, true}, {"KeptPerRun", true, true}};
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.Name);
        const QString home = path(name + "/home");
        const QString protect = home + "/V4Backup/" + name;
        putTree(path(name + "/src"), {{"a.txt", "same"}});
        putTree(path(name + "/dst"), {{"a.txt", "same"}});
        QDir().mkpath(c.FolderBefore ? protect : home);
        profile(name, 0, {{path(name + "/src"), path(name + "/dst")}},
                QStringLiteral("[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%1/V4Backup/%P%\nCreateSubFolder=%2\n")
                    .arg(home)
                    .arg(c.SubFolder ? 1 : 0));
        const auto r = run({name});
        ASSERT_TRUE(r.Finished) << c.Name;
        EXPECT_EQ(r.ExitCode, 0) << c.Name << show(programLogLines());
        EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  c.FolderBefore ? QStringList{"V4Backup"} : QStringList())
            << c.Name;
        if (c.FolderBefore)
            EXPECT_TRUE(QDir(protect).isEmpty()) << c.Name;
    }
}

// A replaced or deleted file whose old version cannot go into the
// data-protection folder (a file stands where its folder belongs there) stays
// as it is, with one error each; once the folder can take it, the next run
// replaces or deletes it and keeps the old version.
TEST_F(EngineRun, AFileIsReplacedOrDeletedOnlyOnceItsOldVersionIsProtected)
{
    for (const int mode : {0, 1}) {
        const QString name = QStringLiteral("Blocked%1").arg(mode);
        const QString src = path(name + "/src");
        const QString dst = path(name + "/dst");
        const QString protect = path(name + "/protect");
        putFile(src + "/a.txt", "new", 100);
        putFile(dst + "/a.txt", "old");
        putFile(dst + "/extra.txt", "extra");
        putFile(protect + dst, "in the way");
        profile(name, mode, {{src, dst}},
                QStringLiteral("[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%1\nCreateSubFolder=0\n").arg(protect));
        const Tree before = treeOf(dst);
        auto r = run({name});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 1) << mode << show(programLogLines());
        EXPECT_EQ(treeOf(dst), before) << mode << show(programLogLines());
        EXPECT_EQ(history(name).value(0).ProfileErrorCount, mode == 0 ? 2 : 1) << mode;

        QFile::remove(protect + dst);
        r = run({name});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 0) << mode << show(programLogLines());
        EXPECT_EQ(treeOf(dst), mode == 0 ? (Tree{{"a.txt", "new"}}) : (Tree{{"a.txt", "new"}, {"extra.txt", "extra"}}))
            << mode;
        EXPECT_EQ(QString::fromUtf8(ReadAll(protect + dst + "/a.txt.0001")), "old") << mode;
    }
}

// Names as long as a name can be keep numbered old versions too: cut short
// with a mark of their own, so that the copies of two long names with the
// same beginning count and age out each on their own.
TEST_F(EngineRun, TheOldVersionsOfTheLongestNamesAreNumberedAndAgeOut)
{
    const QString names[2] = {QString(251, u'L') + ".txt", QString(250, u'L') + "M.txt"};
    profile("Long", 0, {{path("src"), path("dst")}},
            QStringLiteral("[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%1\nCreateSubFolder=0\n"
                           "Generations=1\nGenerationsCount=2\n")
                .arg(path("protect")));
    for (int version = 1; version <= 4; ++version) {
        for (int i = 0; i < 2; ++i)
            putFile(path("src/") + names[i], QStringLiteral("v%1 of %2").arg(version).arg(i).toUtf8(), version * 100);
        const auto r = run({"Long"});
        ASSERT_TRUE(r.Finished);
        ASSERT_EQ(r.ExitCode, 0) << version << show(programLogLines());
    }
    // Each name's two newest old versions, by number; the first went.
    const Tree kept = treeOf(path("protect") + path("dst"));
    QStringList found;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        EXPECT_LE(it.key().toUtf8().size(), 255) << it.key().toStdString();
        found << it.key().right(5) + " " + it.value();
    }
    found.sort();
    EXPECT_EQ(found, (QStringList{".0001 v2 of 0", ".0001 v2 of 1", ".0002 v3 of 0", ".0002 v3 of 1"}));
}

// A mirror of a tree with links holds the links as links; its delete pass
// meets surplus links in the target, one to a folder outside the target and
// one to a file there, and puts each into the data-protection folder as the
// link itself; so it does with a link to that folder standing where the
// source has a folder, which it then makes and fills. Whether folder links
// are entered or not, nothing outside the trees is moved, emptied or filled.
TEST_F(EngineRun, AMirrorKeepsLinksAsLinksAndItsDataProtectionTakesTheLinkItself)
{
    // Each entry of a folder as "name" (a file or folder) or "name -> text".
    const auto entries = [](const QString& folder) {
        QStringList out;
        for (const QFileInfo& e : QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                                             QDir::Name)) {
            QString text = e.fileName();
            char link[4096];
            const ssize_t n = ::readlink(e.filePath().toUtf8().constData(), link, sizeof link);
            if (n >= 0)
                text += " -> " + QString::fromUtf8(link, n);
            out << text;
        }
        return out;
    };
    for (const int filter : {0, 1}) {
        const QString outside = path(QStringLiteral("outside%1").arg(filter));
        const QString src = path(QStringLiteral("src%1").arg(filter));
        const QString dst = path(QStringLiteral("dst%1").arg(filter));
        const QString protect = path(QStringLiteral("protect%1").arg(filter));
        const Tree outsideTree{{"o.txt", "O"}, {"deep/", ""}, {"deep/x.txt", "X"}};
        putTree(outside, outsideTree);
        putTree(src, {{"a.txt", "A"}, {"folder/f.txt", "F"}});
        ASSERT_TRUE(QFile::link("a.txt", src + "/file-link"));
        ASSERT_TRUE(QFile::link("nowhere", src + "/dangling"));
        putTree(dst, {});
        ASSERT_TRUE(QFile::link(outside, dst + "/folder"));
        ASSERT_TRUE(QFile::link(outside, dst + "/gone-dir"));
        ASSERT_TRUE(QFile::link(outside + "/o.txt", dst + "/gone-file"));
        profile("Links", 0, {{src, dst}},
                QStringLiteral("[Options]\nFilterNTFSjunctionPoints=%1\n"
                               "[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%2\nCreateSubFolder=0\n")
                    .arg(filter)
                    .arg(protect));
        const auto r = run({"Links"});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 0) << filter << show(programLogLines());
        EXPECT_EQ(treeOf(outside), outsideTree) << filter;
        EXPECT_EQ(entries(dst), entries(src)) << filter;
        EXPECT_EQ(treeOf(dst + "/folder"), (Tree{{"f.txt", "F"}})) << filter;
        const QStringList kept = entries(protect + dst);
        ASSERT_EQ(kept.size(), 3) << filter << show(programLogLines());
        EXPECT_TRUE(kept[0].startsWith("folder") && kept[0].endsWith(" -> " + outside)) << kept[0].toStdString();
        EXPECT_TRUE(kept[1].startsWith("gone-dir") && kept[1].endsWith(" -> " + outside)) << kept[1].toStdString();
        EXPECT_TRUE(kept[2].startsWith("gone-file") && kept[2].endsWith(" -> " + outside + "/o.txt"))
            << kept[2].toStdString();
    }
}

// A program before the run that fails stops the profile: nothing is copied,
// the programs after the run still run, and the run ends with an error. The
// run history counts that error, though no folder pair had one.
TEST_F(EngineRun, AFailingProgramBeforeTheRunStopsTheProfile)
{
    putTree(path("src"), {{"a.txt", "a"}});
    profile("Guarded", 0, {{path("src"), path("dst")}},
            QStringLiteral("[ExtPrg]\nP1File=/bin/false\nP1Activated=1\nP1StartType=0\n"
                           "P2File=/bin/touch\nP2Parameter=%1\nP2Activated=1\nP2StartType=1\n")
                .arg(path("after-ran")));
    const auto r = run({"Guarded"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 1) << show(programLogLines());
    EXPECT_FALSE(QFileInfo::exists(path("dst/a.txt")));
    EXPECT_TRUE(QFileInfo::exists(path("after-ran"))) << show(programLogLines());
    EXPECT_TRUE(programLogLines().filter("Fehlermeldungen").isEmpty()) << show(programLogLines());
    const RunHistoryRecord record = history("Guarded").value(0);
    EXPECT_EQ(record.ProfileErrorCount, 1);
    EXPECT_EQ(record.SideErrors, (std::array<qint64, 2>{0, 0}));
}

// A script after the run sees the folders of the profile as Source1,
// Destination1, ... from the first pair on, and no more than there are; what
// it puts in ExitCode is the error line of the run.
TEST_F(EngineRun, AScriptSeesEveryFolderOfTheProfileFromTheFirstOn)
{
    putTree(path("src1"), {{"a.txt", "a"}});
    putTree(path("src2"), {{"b.txt", "b"}});
    QDir().mkpath(data + "/Scripts");
    WriteAll(data + "/Scripts/folders.js",
             "var g = this;\n"
             "ExitCode = ['Source1', 'Destination1', 'Source2', 'Destination2', 'Source3', 'Destination3']\n"
             "    .map(function (n) { return n + '=' + g[n]; }).join(' ');\n");
    profile("Scripted", 0, {{path("src1"), path("dst1")}, {path("src2"), path("dst2")}},
            "[VBScript]\nV1File=folders.js\nV1Activated=1\nV1StartType=1\nV1Operation=11111\n");
    const auto r = run({"Scripted"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(treeOf(path("dst1")), (Tree{{"a.txt", "a"}}));
    const QString seen = QStringLiteral("Source1=%1 Destination1=%2 Source2=%3 Destination2=%4 Source3=undefined "
                                        "Destination3=undefined")
                             .arg(path("src1"), path("dst1"), path("src2"), path("dst2"));
    EXPECT_EQ(programLogLines().filter("Beim Ausführen des VB-Skripts ist ein Fehler aufgetreten: " + seen).size(), 1)
        << show(programLogLines());
}

// A profile that cannot be loaded is one error of the run and leaves a
// history line that says so.
TEST_F(EngineRun, AProfileThatCannotBeLoadedLeavesAHistoryLineWithItsError)
{
    WriteAll(profilePath("Broken"), "odd"); // an odd number of bytes is no UTF-16 text
    const auto r = run({"Broken"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 1) << show(programLogLines());
    const QList<RunHistoryRecord> runs = history("Broken");
    ASSERT_EQ(runs.size(), 1) << show(programLogLines());
    EXPECT_EQ(runs[0].ProfileErrorCount, 1);
}

// A profile that is not the store's text (saved as UTF-8 by an editor,
// UTF-16LE with LF line ends, other bytes) is not run and not written, its
// start time included: the run names the file and ends with an error.
TEST_F(EngineRun, AProfileThatIsNoSettingsTextIsNotRunAndStaysAsItIs)
{
    putTree(path("src"), {{"a.txt", "a"}});
    const QString text = QStringLiteral("[General]\nCopyMode=0\n[DataProtection]\nMode=0\n[SourceFolder]\nQ0=%1\n"
                                        "Q0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=%2\nZ0Check=-1\n")
                             .arg(path("src"), path("dst"));
    QByteArray utf8 = QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toUtf8();
    if (utf8.size() % 2 != 0)
        utf8.append('\n'); // an odd byte count is refused already
    QByteArray random(96, Qt::Uninitialized);
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 89 + 7) % 253);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"Utf8", utf8}, {"LineFeeds", Utf16Le(text)}, {"Random", random}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = profilePath(c.name);
        WriteAll(file, c.bytes);
        const auto r = run({c.name});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 1) << show(programLogLines());
        EXPECT_EQ(ReadAll(file), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(path("dst/a.txt")));
        const QStringList named = programLogLines().filter(file);
        ASSERT_FALSE(named.isEmpty()) << show(programLogLines());
        EXPECT_TRUE(named[0].contains(QStringLiteral("UTF-16LE"))) << show(named);
        EXPECT_TRUE(fileText(data + QStringLiteral("/Log/error.txt")).contains(file));
    }
}

// Moving with the content verification on. A file moved by renaming on one
// file system keeps its bytes and has nothing to verify; one copied to
// another file system, or into a bind mount (which no rename crosses), is
// verified before its source goes, and a copy that does not match keeps the
// source. The bad copy comes from an external copy program that writes the
// wrong bytes and reports success.
enum class MoveTarget { SameFileSystem, OtherFileSystem, BindMount };

struct MoveCase {
    const char* name;
    MoveTarget where;
    bool badCopy;
};

const MoveCase kMoves[] = {
    {"Renamed", MoveTarget::SameFileSystem, false},
    {"CopiedToAnotherFileSystem", MoveTarget::OtherFileSystem, false},
    {"BadCopyKeepsTheSource", MoveTarget::OtherFileSystem, true},
    {"BadCopyIntoABindMountKeepsTheSource", MoveTarget::BindMount, true},
};

class MoveVerified : public EngineRun, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveVerified, OnlyACopyIsVerifiedAndOnlyAGoodOneGivesUpTheSource)
{
    const MoveCase& c = GetParam();
    // /dev/shm is a file system of its own beside the one of the temp folder.
    QTemporaryDir other(QStringLiteral("/dev/shm/dorader-move-XXXXXX"));
    QString target = path("dst");
    if (c.where == MoveTarget::OtherFileSystem) {
        struct stat here {}, there {};
        if (!other.isValid() || ::stat(QFile::encodeName(dir.path()).constData(), &here) != 0
            || ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
            GTEST_SKIP() << "no second file system to move to";
        target = other.filePath(QStringLiteral("dst"));
    } else if (c.where == MoveTarget::BindMount) {
        QDir().mkpath(path("real"));
        QDir().mkpath(target);
        if (::geteuid() != 0
            || QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), path("real"), target}) != 0)
            GTEST_SKIP() << "mounting needs root";
        mounts << target;
    }
    const Tree tree = {{"a.txt", "alpha"}, {"sub/", ""}, {"sub/b.txt", "beta"}};
    putTree(path("src"), tree);
    QString options = QStringLiteral("[Options]\nDeleteSourceData=1\nCompareFileContent=1\nCopyFileDate=1\n");
    if (c.badCopy) {
        const QString copier = path("bad-copy.sh");
        WriteAll(copier, "#!/bin/sh\nprintf wrong > \"$2\"\n");
        QFile::setPermissions(copier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        options += QStringLiteral("CopyMethod=4\nCopyMethodD=") + copier + QStringLiteral("\nCopyMethodDparam=\"%1\" \"%2\"\n");
    }
    profile("Move", 2, {{path("src"), target}}, options);

    const auto r = run({"Move"});
    ASSERT_TRUE(r.Finished);
    const QStringList lines = programLogLines();
    if (c.badCopy) {
        EXPECT_EQ(r.ExitCode, 1) << show(lines);
        EXPECT_EQ(treeOf(path("src")), tree);
        EXPECT_EQ(lines.filter(QStringLiteral("FEHLER: ")).size(), 2) << show(lines);
        EXPECT_EQ(lines.filter(QStringLiteral("sind inhaltlich unterschiedlich!")).size(), 2) << show(lines);
        EXPECT_EQ(history("Move").value(0).ProfileErrorCount, 2);
        return;
    }
    EXPECT_EQ(r.ExitCode, 0) << show(lines);
    EXPECT_EQ(treeOf(target), tree);
    EXPECT_EQ(QFileInfo(target + "/sub/b.txt").lastModified(), kBase);
    EXPECT_EQ(treeOf(path("src")), (Tree{{"sub/", ""}}));
    EXPECT_TRUE(lines.filter(QStringLiteral("FEHLER: ")).isEmpty()) << show(lines);
    EXPECT_TRUE(lines.contains("Dateien: 2 erstellt, 2 gelöscht")) << show(lines);
    const RunHistoryRecord moved = history("Move").value(0);
    EXPECT_EQ(moved.ProfileErrorCount, 0);
    EXPECT_EQ(moved.FilesCreated[1], 2);
    EXPECT_EQ(moved.FilesDeleted[0], 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, MoveVerified, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// The example of the README, made into a profile the way the README says.
TEST_F(EngineRun, TheExampleProfileOfTheReadmeRuns)
{
    QString text = QString::fromUtf8(ReadAll(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../examples/First.v4p.txt")));
    ASSERT_FALSE(text.isEmpty());
    text.replace(QStringLiteral("@HOME@"), dir.path()).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    WriteAll(profilePath("First"), Utf16Le(text));
    putTree(path("Dorader-demo/source"), {{"hello.txt", "hello\n"}});

    const auto r = run({"First"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    EXPECT_EQ(treeOf(path("Dorader-demo/target")), (Tree{{"hello.txt", "hello\n"}}));
}

} // namespace
