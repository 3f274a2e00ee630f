// A processed copy preview against the real run. For the table of profiles
// the preview is checked with, the preview is built and processed on one copy
// of the trees (in this process, headless), and the program runs the profile
// ("dorader Profile -h") on the other: both copies must end byte for byte
// alike (every file's content, modification time and mode, every folder's
// mode), with the same data protection kept, the same reference-list entries,
// the same counts in the run history and the same errors.
//
// Previews edited before processing (a copy turned the other way, a delete
// turned off, a file conflict resolved by each choice) have no run to match:
// what the edited nodes plan is worked out from the report as for the
// preview's own plan, and the trees, the counts and what the report shows
// afterwards are held to it.
#include "AgreementCases.h"
#include "ReferenceListEntries.h"

#include "preview/Processing.h"

#include <QDirIterator>

using namespace agreement;

namespace {

// Each file by its content, modification time and mode bits, each folder by
// its name and mode bits; a ZIP archive by its unpacked content alone (its
// own bytes, time and mode are those of the moment it was written).
Tree filesOf(const QString& root)
{
    Tree tree = contentsOf(root);
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        const QString path = root + u'/' + it.key();
        if (it.key().endsWith(QStringLiteral(".zip")))
            continue;
        if (!it.key().endsWith(u'/'))
            it.value() += QStringLiteral(" @") + QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            it.value() += QStringLiteral(" mode %1").arg(st.st_mode & 07777, 0, 8);
    }
    return tree;
}

// The entries of a profile's saved reference list with the copy's folder
// taken out of them.
QStringList referenceEntries(const QString& profileFolder, const QString& copy)
{
    QStringList entries = ReferenceListEntries(testing_support::ReadAll(profileFolder + QStringLiteral("Agree.v4r")));
    for (QString& e : entries)
        e.replace(copy, QStringLiteral("<copy>"), Qt::CaseInsensitive);
    return entries;
}

// The summary of the last profile in a data folder's program log: its lines
// from "PROFIL-STATISTIK:" to the rule below them, without the duration
// (the only count of conflicts and compressed files).
QStringList lastSummary(const QString& dataFolder)
{
    const QStringList lines =
        FromUtf16Le(testing_support::ReadAll(dataFolder + QStringLiteral("/Log/dorader.txt"))).split(QStringLiteral("\r\n"));
    QStringList summary;
    for (const QString& stamped : lines) {
        const QString line = stamped.mid(stamped.indexOf(QStringLiteral(" - ")) + 3);
        if (line == QStringLiteral("PROFIL-STATISTIK:"))
            summary = QStringList{line};
        else if (!summary.isEmpty() && !summary.last().startsWith(QStringLiteral("-----"))
                 && !line.startsWith(QStringLiteral("Dauer: ")))
            summary << line;
    }
    return summary;
}

class ProcessingAgreement : public AgreementRun, public ::testing::WithParamInterface<AgreementCase> {};

TEST_P(ProcessingAgreement, AProcessedPreviewDoesWhatTheRunDoes)
{
    const AgreementCase& c = GetParam();
    prepare(c);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(filesOf(previewCopy), filesOf(runCopy));

    EXPECT_EQ(previewHere(), 0);
    const long processingErrors = Start_Abarbeiten();
    const auto r = run({QStringLiteral("Agree")});
    ASSERT_TRUE(r.Finished) << r.Err.toStdString();

    QStringList faults;
    if (processingErrors != c.errors)
        faults << QStringLiteral("the processing had %1 errors, not %2").arg(processingErrors).arg(c.errors);
    if (r.ExitCode != (c.errors != 0 ? 1 : 0))
        faults << QStringLiteral("the run ended with %1").arg(r.ExitCode);
    if (const QString d = treeDifference(filesOf(runCopy), filesOf(previewCopy), QStringLiteral("the processing"));
        !d.isEmpty())
        faults << d;
    // What data protection kept, where the case keeps anything, below the
    // path of each copy's own target.
    if (const QString d = treeDifference(filesOf(runCopy + QStringLiteral("-protected") + runCopy),
                                         filesOf(previewCopy + QStringLiteral("-protected") + previewCopy),
                                         QStringLiteral("the processing's data protection"));
        !d.isEmpty())
        faults << d;
    const QStringList processedList = referenceEntries(Paths().ProfileFolder, previewCopy);
    const QStringList runList = referenceEntries(data + QStringLiteral("/profile/"), runCopy);
    if (processedList != runList)
        faults << QStringLiteral("reference lists: the processing\n  %1\nthe run\n  %2")
                      .arg(processedList.join(QStringLiteral("\n  ")), runList.join(QStringLiteral("\n  ")));
    const QList<RunHistoryRecord> processed = history(QStringLiteral("Agree"), previewData);
    const QList<RunHistoryRecord> runs = history(QStringLiteral("Agree"));
    const QString processedCounts = processed.isEmpty() ? QStringLiteral("no history") : countsOf(processed.last());
    const QString runCounts = runs.isEmpty() ? QStringLiteral("no history") : countsOf(runs.last());
    if (processedCounts != runCounts)
        faults << QStringLiteral("counts: the processing %1, the run %2").arg(processedCounts, runCounts);
    if (const QStringList p = lastSummary(previewData), r = lastSummary(data); p != r)
        faults << QStringLiteral("statistics: the processing\n  %1\nthe run\n  %2")
                      .arg(p.join(QStringLiteral("\n  ")), r.join(QStringLiteral("\n  ")));

    const QString difference = faults.join(u'\n');
    if (const char* mark = c.processingDifference) {
        if (difference.isEmpty())
            FAIL() << "the processing and the run agree now: take away the mark (" << mark << ")";
        GTEST_SKIP() << mark << "\n" << difference.toStdString();
    }
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString() << "\nthe run:\n" << show(programLogLines());
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProcessingAgreement, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A backup into one ZIP archive, over a source and an empty target: the
// preview's plan cannot show the archive, its processing must still write
// and count what the run does.
const AgreementCase kArchiveCases[] = {
    {"ZipBackup", 5, "[Backup]\nZipData=1\nZipFileName=%P%\n", Trees::Differential},
};

INSTANTIATE_TEST_SUITE_P(Archives, ProcessingAgreement, ::testing::ValuesIn(kArchiveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A mirror whose data-protection folder cannot take the target's old
// versions (a file stands where their folder belongs): the processing, like
// the run, replaces and deletes nothing it could not protect, and both end
// with the same target and an error for each such file.
TEST_F(AgreementRun, AProcessedPreviewReplacesAndDeletesOnlyWhatItCouldProtect)
{
    const AgreementCase c{"Blocked", 0, "[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%ROOT%/protect\n"
                                        "CreateSubFolder=0\n"};
    prepare(c);
    if (HasFatalFailure())
        return;
    for (const QString& copy : {previewCopy, runCopy})
        putFile(copy + QStringLiteral("/protect") + copy + QStringLiteral("/dst"), "in the way");
    const Tree before = contentsOf(previewCopy + QStringLiteral("/dst"));

    EXPECT_EQ(previewHere(), 0);
    EXPECT_GT(Start_Abarbeiten(), 0);
    const auto r = run({QStringLiteral("Agree")});
    ASSERT_TRUE(r.Finished) << r.Err.toStdString();
    EXPECT_EQ(r.ExitCode, 1);

    const Tree processed = contentsOf(previewCopy + QStringLiteral("/dst"));
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!it.key().endsWith(u'/'))
            EXPECT_EQ(processed.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(processed, contentsOf(runCopy + QStringLiteral("/dst")));
    const QList<RunHistoryRecord> processedRuns = history(QStringLiteral("Agree"), previewData);
    const QList<RunHistoryRecord> runs = history(QStringLiteral("Agree"));
    ASSERT_FALSE(processedRuns.isEmpty());
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_EQ(processedRuns.last().ProfileErrorCount, runs.last().ProfileErrorCount);
    EXPECT_EQ(countsOf(processedRuns.last()), countsOf(runs.last()));
}

// A backup into a dated folder of its own below the target: the backup
// folder is the pair's target root, made for the run as the target root of
// any mode is, and counted neither by the run nor by a processed preview;
// both count each folder made inside it.
TEST_F(AgreementRun, ABackupFolderOfItsOwnIsNoFolderTheRunCounts)
{
    const AgreementCase c{"BackupFolder", 5, "[Backup]\nCreateBackupFolder=1\n"};
    prepare(c);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(previewHere(), 0);
    EXPECT_EQ(Start_Abarbeiten(), 0);
    const auto r = run({QStringLiteral("Agree")});
    ASSERT_TRUE(r.Finished) << r.Err.toStdString();
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());

    // Every folder below each copy's one backup folder (named after the
    // profile and the time) was made by its run.
    auto foldersMade = [](const QString& target) {
        const QStringList backups = QDir(target).entryList({QStringLiteral("Agree (*")}, QDir::Dirs);
        EXPECT_EQ(backups.size(), 1) << backups.join(u' ').toStdString();
        qint64 count = 0;
        if (!backups.isEmpty())
            for (QDirIterator it(target + u'/' + backups.first(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                 QDirIterator::Subdirectories);
                 it.hasNext(); it.next())
                ++count;
        return count;
    };
    const QList<RunHistoryRecord> processed = history(QStringLiteral("Agree"), previewData);
    const QList<RunHistoryRecord> runs = history(QStringLiteral("Agree"));
    ASSERT_FALSE(processed.isEmpty());
    ASSERT_FALSE(runs.isEmpty());
    const qint64 made = foldersMade(runCopy + QStringLiteral("/dst"));
    EXPECT_GT(made, 0);
    EXPECT_EQ(foldersMade(previewCopy + QStringLiteral("/dst")), made);
    EXPECT_EQ(runs.last().FoldersCreated[1], made);
    EXPECT_EQ(processed.last().FoldersCreated[1], made);
    EXPECT_EQ(lastSummary(previewData).filter(QStringLiteral("Ordner:")),
              lastSummary(data).filter(QStringLiteral("Ordner:")));
}

// One entry of a case's preview changed as the report's action commands
// change it, on both sides.
struct Edit {
    const char* name;
    const char* profile; // the case of the table whose preview is edited
    const char* entry;   // the file, below the pair's roots
    qint32 planned[2];   // what the preview planned for it
    qint32 edited[2];    // what the edit leaves
    int choice;          // a file-conflict choice the edit writes (3 to 5), or 0
    bool staysInReport;  // the processed report still shows the pair
};

const Edit kEdits[] = {
    {"CopyTurnedTheOtherWay", "UserDefined", "newer.txt", {AktionFileCopyRight, AktionFileOverwritten},
     {AktionFileOverwritten, AktionFileCopyLeft}, 0, true},
    {"DeleteTurnedOff", "SurplusDeletedFiles", "only-dst.txt", {AktionFileMissing, AktionFileDeleted},
     {AktionFileMissing, AktionFileNoAction}, 0, false},
    {"ConflictLeftAsItIs", "ConflictsLeft", "both.txt", {AktionFileConflict, AktionFileConflict},
     {AktionFileNoAction, AktionFileNoAction}, 0, false},
    {"ConflictSourceWins", "ConflictsLeft", "both.txt", {AktionFileConflict, AktionFileConflict},
     {AktionFileCopyRight, AktionFileOverwritten}, 0, true},
    {"ConflictTargetWins", "ConflictsLeft", "both.txt", {AktionFileConflict, AktionFileConflict},
     {AktionFileOverwritten, AktionFileCopyLeft}, 0, true},
    {"ConflictCopied", "ConflictsLeft", "both.txt", {AktionFileConflict, AktionFileConflict},
     {AktionFileConflictAction, AktionFileConflictTwin}, 3, true},
    {"ConflictCopiedBySide", "ConflictsLeft", "both.txt", {AktionFileConflict, AktionFileConflict},
     {AktionFileConflictAction, AktionFileConflictTwin}, 4, true},
    {"ConflictRenamed", "ConflictsLeft", "both.txt", {AktionFileConflict, AktionFileConflict},
     {AktionFileConflictAction, AktionFileConflictTwin}, 5, true},
};

void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

const AgreementCase& caseNamed(const char* name)
{
    for (const AgreementCase& c : kCases)
        if (qstrcmp(c.name, name) == 0)
            return c;
    throw std::invalid_argument(name);
}

// The report's node pair of an entry below the one folder pair, or 0.
int nodeOf(const QString& entry)
{
    const ReportModel& report = RunReport();
    int node = 0;
    for (int child : report.Children(profileNode()))
        if (report.Grid(0).Aktion(child) == AktionSourceRoot)
            node = child;
    for (const QString& name : entry.split(u'/')) {
        int next = 0;
        for (int side = 0; side < 2 && next == 0 && node != 0; ++side)
            next = report.Grid(side).FindChildByName(node, name);
        node = next;
    }
    return node;
}

class EditedProcessing : public AgreementRun, public ::testing::WithParamInterface<Edit> {};

TEST_P(EditedProcessing, TheProcessingCarriesOutTheEditedPlan)
{
    const Edit& e = GetParam();
    const AgreementCase& c = caseNamed(e.profile);
    prepare(c, false);
    if (HasFatalFailure())
        return;
    const Tree before = contentsOf(previewCopy);
    ASSERT_EQ(previewHere(), 0);

    ReportModel& report = RunReport();
    const int node = nodeOf(QString::fromUtf8(e.entry));
    ASSERT_NE(node, 0) << e.entry << " is not in the report";
    ASSERT_EQ(report.Grid(0).Aktion(node), e.planned[0]);
    ASSERT_EQ(report.Grid(1).Aktion(node), e.planned[1]);
    for (int side = 0; side < 2; ++side) {
        report.Grid(side).SetAktionWithPicture(node, e.edited[side]);
        if (e.choice != 0)
            report.Grid(side).SetCell(node, QStringLiteral("info"), QStringLiteral("d%1").arg(e.choice));
    }
    Derived expected;
    derive(before, quint8(e.choice), c.copyMode == 3, expected);
    if (HasFatalFailure())
        return;

    EXPECT_EQ(Start_Abarbeiten(), 0) << show(programLogLines());
    Tree after = contentsOf(previewCopy);
    QStringList faults = expected.Notes;
    faults << takeSettled(after, expected.Conflicts[0], "source") << takeSettled(after, expected.Conflicts[1], "target");
    if (const QString d = treeDifference(expected.Expected, after, QStringLiteral("the processing")); !d.isEmpty())
        faults << d;
    const QList<RunHistoryRecord> runs = history(QStringLiteral("Agree"), previewData);
    const QString counts = runs.isEmpty() ? QStringLiteral("no history") : countsOf(runs.last());
    if (counts != countsOf(expected))
        faults << QStringLiteral("counts: planned %1, the processing %2").arg(countsOf(expected), counts);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString() << "\nthe plan:\n" << show(expected.Plan);

    // What was done stays shown; an entry left without action goes.
    ASSERT_EQ(report.IsValid(node), e.staysInReport);
    if (e.staysInReport) {
        EXPECT_EQ(report.Grid(0).Aktion(node), e.edited[0]);
        EXPECT_EQ(report.Grid(1).Aktion(node), e.edited[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, EditedProcessing, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
