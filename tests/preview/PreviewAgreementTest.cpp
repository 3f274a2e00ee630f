// The copy preview against the real run: for a table of profiles, two
// identical copies of the same small trees; on the first the preview is
// built (in this process, as the main window builds it), on the second the
// program runs the profile ("dorader Profile -h"). From the preview's nodes
// alone the test works out what must become of every entry on each side and
// what the run's counts must be, and compares that with the second copy's
// trees after the run and with the run's history record. Any difference
// fails: the preview must show exactly what the run then does.
//
// Trees are compared as maps of path to content (a file written into a ZIP
// archive of its own by its unpacked content); the preview's copy must be
// unchanged by the preview.
#include "AgreementCases.h"

using namespace agreement;

namespace {

class PreviewAgreement : public AgreementRun, public ::testing::WithParamInterface<AgreementCase> {};

TEST_P(PreviewAgreement, ThePreviewShowsWhatTheRunDoes)
{
    const AgreementCase& c = GetParam();
    prepare(c);
    if (HasFatalFailure())
        return;
    const Tree before = contentsOf(previewCopy);
    ASSERT_EQ(before, contentsOf(runCopy));

    EXPECT_EQ(previewHere(), 0);
    EXPECT_EQ(contentsOf(previewCopy), before) << "the preview changed its trees";

    Derived expected;
    derive(before, conflictAction(), c.copyMode == 3, expected);
    if (HasFatalFailure())
        return;
    ASSERT_NE(countsOf(expected), countsOf(Derived{})) << "every case has work to do:\n" << show(expected.Plan);

    const auto r = run({QStringLiteral("Agree")});
    ASSERT_TRUE(r.Finished) << r.Err.toStdString();
    Tree after = contentsOf(runCopy);
    QStringList faults = expected.Notes;
    faults << takeSettled(after, expected.Conflicts[0], "source") << takeSettled(after, expected.Conflicts[1], "target");
    if (r.ExitCode != (c.errors != 0 ? 1 : 0))
        faults << QStringLiteral("the run ended with %1").arg(r.ExitCode);
    if (expected.PlannedErrors != c.errors)
        faults << QStringLiteral("the preview plans %1 errors, not %2").arg(expected.PlannedErrors).arg(c.errors);
    if (const QString d = treeDifference(expected.Expected, after, QStringLiteral("the run")); !d.isEmpty())
        faults << d;
    const QList<RunHistoryRecord> runs = history(QStringLiteral("Agree"));
    const QString runCounts = runs.isEmpty() ? QStringLiteral("no history") : countsOf(runs.last());
    if (runCounts != countsOf(expected))
        faults << QStringLiteral("counts: the preview %1, the run %2").arg(countsOf(expected), runCounts);
    if (!runs.isEmpty() && runs.last().ProfileErrorCount != c.errors)
        faults << QStringLiteral("the run had %1 errors, not %2").arg(runs.last().ProfileErrorCount).arg(c.errors);

    const QString difference = faults.join(u'\n');
    if (c.knownDifference) {
        if (difference.isEmpty())
            FAIL() << "the preview and the run agree now: take away the mark (" << c.knownDifference << ")";
        GTEST_SKIP() << c.knownDifference << "\n" << difference.toStdString();
    }
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString() << "\nthe preview:\n"
                                      << show(expected.Plan) << "\nthe run:\n" << show(programLogLines());
}

INSTANTIATE_TEST_SUITE_P(Profiles, PreviewAgreement, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
