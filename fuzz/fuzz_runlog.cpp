// A task's run log: any byte string as a ".v4ts", split into lines and read
// the way both scheduler reports read it (UTF-16LE, CR LF). A line that
// reads as a run is one the scheduler's writer gives a line for, and that
// line reads again as the same run; the run report's page is built over
// every line without a failure, counting each line once.
#include "FuzzSupport.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/reports/RunLogLines.h"
#include "scheduler/reports/TaskRunReport.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = SplitRunLogText(fuzz_support::Utf16Le(data, size));
    for (const QString& line : lines) {
        TaskRunLine r;
        if (ParseRunLogLine(line, &r) != RunLogLineKind::Record)
            continue;
        FUZZ_CHECK(r.StartType() >= 1 && r.StartType() <= 3);
        const QString again = TaskRunRecord(r.Start, r.End, long(r.ErrorCount), r.ServiceRun, r.ManualStart);
        TaskRunLine back;
        FUZZ_CHECK(ParseRunLogLine(QStringView(again).chopped(2), &back) == RunLogLineKind::Record);
        FUZZ_CHECK(std::fabs(back.Start - r.Start) < 1e-8 && std::fabs(back.End - r.End) < 1e-8);
        FUZZ_CHECK(back.ServiceRun == r.ServiceRun && back.ManualStart == r.ManualStart);
    }
    TaskRunReportInput in;
    in.TaskFileName = QStringLiteral("3.v4t");
    in.Lines = &lines;
    in.Now = 46147.5;
    in.DateFormat = QStringLiteral("dd.mm.yyyy");
    in.TimeFormat = QStringLiteral("hh:nn:ss");
    in.ShortDateFormat = in.DateFormat;
    in.Filter.Period = 0;
    const TaskRunReportPage page = TaskRunReport_FillData_HTML(in);
    FUZZ_CHECK(page.LineTotal == lines.size());
    FUZZ_CHECK(page.Shown + page.SkippedLines <= page.LineTotal);
    fuzz_support::EndInput();
    return 0;
}
