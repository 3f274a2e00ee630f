// The statistics of a profile against what it logged. For a table of trees
// with faults of several kinds (files held by another program, targets that
// cannot be written, a data-protection folder that takes nothing, copies
// tried again, conflict renames that find their names taken) and of two-way
// trees with file conflicts of several kinds, the preview is built and
// processed on one copy of the trees and the program runs the profile on the
// other. In each, the summary's "Fehlermeldungen: N" is the number of error
// lines logged, and its file conflicts are the conflicts the profile log
// names; the processing and the run count the same errors, and the preview,
// its processing and the run the same conflicts.
// Then once more over the trees the first round left: a new preview and a
// second run again agree with each other and with their logs.
#include "AgreementCases.h"

#include "preview/Processing.h"

#include <QRegularExpression>

#include <sys/file.h>

#include <vector>

using namespace agreement;

namespace {

// What one program or profile log says about a profile.
struct LoggedCounts {
    int ErrorLines = 0;    // "FEHLER: " lines of the program log
    int Errors = 0;        // "Fehlermeldungen: N" of its summary
    int ConflictLines = 0; // "DATEIKONFLIKT: " lines of the profile log
    int Conflicts = 0;     // "N Dateikonflikt(e)" of its summary
};

int summaryNumber(const QStringList& lines, const QString& pattern)
{
    const QRegularExpression re(pattern);
    for (const QString& line : lines)
        if (const QRegularExpressionMatch m = re.match(line); m.hasMatch())
            return m.captured(1).toInt();
    return 0;
}

// The lines of a log file without their time stamps.
QStringList logLines(const QString& file)
{
    QStringList out;
    for (const QString& line : FromUtf16Le(ReadAll(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
    return out;
}

LoggedCounts countsLogged(const QString& dataFolder)
{
    const QStringList program = logLines(dataFolder + QStringLiteral("/Log/dorader.txt"));
    const QStringList profile = logLines(dataFolder + QStringLiteral("/profile/Agree.txt"));
    LoggedCounts c;
    c.ErrorLines = int(program.filter(QRegularExpression(QStringLiteral("^FEHLER: "))).size());
    c.Errors = summaryNumber(program, QStringLiteral("^Fehlermeldungen: (\\d+)$"));
    c.ConflictLines = int(profile.filter(QRegularExpression(QStringLiteral("DATEIKONFLIKT: "))).size());
    c.Conflicts = summaryNumber(program, QStringLiteral("^Dateien: .*\\b(\\d+) Dateikonflikt\\(e\\)"));
    return c;
}

void forgetLogs(const QString& dataFolder)
{
    QFile::remove(dataFolder + QStringLiteral("/Log/dorader.txt"));
    QFile::remove(dataFolder + QStringLiteral("/profile/Agree.txt"));
}

// A copy's trees made to fail: "held" files locked as another program would
// (exclusively for a source, shared for a target), "frozen" entries made
// immutable.
struct Faults {
    std::vector<const char*> held;
    std::vector<const char*> frozen;
    std::vector<FileSpec> files; // laid into the copy first
};

struct StatisticsCase {
    AgreementCase run;
    Faults faults;
    bool errors;    // the case has errors to count
    bool conflicts; // and file conflicts
};

const char* const kLogConflicts = "[Log]\nLogActions=1\nLogActionFileConflict=1\n";

const StatisticsCase kStatistics[] = {
    {{"HeldAndFrozenFiles", 2, "[Options]\nDeleteDestData=1\n"},
     {{"src/held-src.txt", "dst/held-dst.txt"},
      {"dst/frozen.txt", "dst/frozen-gone.txt"},
      {{"src/held-src.txt", "new", 100},
       {"src/held-dst.txt", "new", 100},
       {"dst/held-dst.txt", "old", 0},
       {"src/frozen.txt", "new", 100},
       {"dst/frozen.txt", "old", 0},
       {"dst/frozen-gone.txt", "old", 0}}},
     true, false},
    {{"CopiesTriedAgain", 2, "[Options]\nCopyAttemps=3\nCopyAttempsInterval=0\n"},
     {{"src/held-src.txt"}, {"dst/frozen.txt"}, {{"src/held-src.txt", "new", 100}, {"src/frozen.txt", "new", 100}, {"dst/frozen.txt", "old", 0}}},
     true, false},
    // A folder that cannot be made in a target folder that takes nothing:
    // what lies below it is not tried.
    {{"FolderNotMade", 2, ""},
     {{}, {"dst/frozen"}, {{"dst/frozen/", "", 0}, {"src/frozen/new/a.txt", "a", 100}, {"src/frozen/new/b.txt", "b", 100}, {"src/frozen/c.txt", "c", 100}}},
     true, false},
    {{"DataProtectionTakesNothing", 2,
      "[Options]\nDeleteDestData=1\n[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%ROOT%/protect\nCreateSubFolder=0\n"},
     {{}, {"protect"}, {{"protect/", "", 0}}},
     true, false},
    {{"TwoWayHeldAndFrozen", 3, "C1\n", Trees::Conflicts},
     {{"src/held-src.txt"}, {"dst/changed-src.txt", "src/gone-dst.txt", "dst/dir-gone/deep/y.txt"}, {{"src/held-src.txt", "new", 400}}},
     true, true},
    // The names the renames would give are taken on both sides.
    {{"ConflictRenamesRefused", 3, "C5\n", Trees::Conflicts},
     {{}, {}, {{"src/both.{KONFLIKT}.txt", "taken", 0}, {"dst/both.{KONFLIKT}.txt", "taken", 0}}},
     true, true},
    {{"ConflictsLeft", 3, "C0\n", Trees::Conflicts}, {}, false, true},
    {{"ConflictsCopied", 3, "C3\n", Trees::Conflicts}, {}, false, true},
    {{"ConflictsOfAFirstSynchronisation", 3, "C0\n"}, {}, false, true},
};

class StatisticsAgreement : public AgreementRun, public ::testing::WithParamInterface<StatisticsCase> {
protected:
    void TearDown() override
    {
        for (int fd : held)
            ::close(fd);
        for (const QString& path : frozen)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        AgreementRun::TearDown();
    }

    // Lays the case's faults into both copies; false where the file system
    // cannot freeze an entry.
    bool layFaults(const Faults& f)
    {
        for (const QString& copy : {previewCopy, runCopy}) {
            for (const FileSpec& file : f.files)
                lay(copy, {file});
            for (const char* name : f.held) {
                const QString path = copy + u'/' + QString::fromUtf8(name);
                const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
                if (fd < 0)
                    return false;
                held.push_back(fd);
                if (::flock(fd, QString::fromUtf8(name).startsWith(QStringLiteral("src/")) ? LOCK_EX : LOCK_SH) != 0)
                    return false;
            }
            for (const char* name : f.frozen) {
                const QString path = copy + u'/' + QString::fromUtf8(name);
                if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
                    return false;
                frozen << path;
            }
        }
        return true;
    }

    // The file conflicts the preview shows on its profile node.
    static int previewConflicts()
    {
        return RunReport().Grid(0).Cell(profileNode(), QStringLiteral("conflicts_files")).toInt();
    }

    std::vector<int> held;
    QStringList frozen;
};

// Where a log's counts do not hold: the summary against the lines.
QStringList faultsOf(const char* what, const LoggedCounts& c)
{
    QStringList out;
    if (c.Errors != c.ErrorLines)
        out << QStringLiteral("%1: \"Fehlermeldungen: %2\" after %3 error lines").arg(what).arg(c.Errors).arg(c.ErrorLines);
    if (c.Conflicts != c.ConflictLines)
        out << QStringLiteral("%1: %2 file conflicts counted, %3 logged").arg(what).arg(c.Conflicts).arg(c.ConflictLines);
    return out;
}

TEST_P(StatisticsAgreement, TheSummaryCountsWhatWasLogged)
{
    const StatisticsCase& c = GetParam();
    QString more = QString::fromUtf8(c.run.more);
    more += QString::fromUtf8(kLogConflicts);
    const QByteArray lines = more.toUtf8();
    AgreementCase agreementCase = c.run;
    agreementCase.more = lines.constData();
    prepare(agreementCase);
    if (HasFatalFailure())
        return;
    if (!layFaults(c.faults))
        GTEST_SKIP() << "no locks or immutable entries here";

    QStringList faults;
    for (int round = 1; round <= 2; ++round) {
        forgetLogs(previewData);
        forgetLogs(data);
        RunReport().Clear();
        Preview().ClearReferenceLists();
        EXPECT_EQ(previewHere(), 0);
        const int planned = previewConflicts();
        Start_Abarbeiten();
        const LoggedCounts processing = countsLogged(previewData);
        const auto r = run({QStringLiteral("Agree")});
        ASSERT_TRUE(r.Finished) << r.Err.toStdString();
        const LoggedCounts ran = countsLogged(data);

        const QString at = QStringLiteral("round %1, ").arg(round);
        for (const QString& f : faultsOf("the processing", processing) + faultsOf("the run", ran))
            faults << at + f;
        if (processing.Errors != ran.Errors)
            faults << at + QStringLiteral("errors: the processing %1, the run %2").arg(processing.Errors).arg(ran.Errors);
        if (planned != ran.Conflicts || processing.Conflicts != ran.Conflicts)
            faults << at + QStringLiteral("file conflicts: the preview %1, the processing %2, the run %3")
                              .arg(planned).arg(processing.Conflicts).arg(ran.Conflicts);
        if (round == 1) {
            EXPECT_EQ(ran.Errors > 0, c.errors) << ran.Errors << " errors";
            EXPECT_EQ(ran.Conflicts > 0, c.conflicts) << ran.Conflicts << " conflicts";
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString() << "\nthe run's last log:\n"
                                  << show(programLogLines());
}

INSTANTIATE_TEST_SUITE_P(Trees, StatisticsAgreement, ::testing::ValuesIn(kStatistics),
                         [](const auto& info) { return std::string(info.param.run.name); });

} // namespace
