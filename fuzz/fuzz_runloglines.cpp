// The task run log as the reports read it: any byte string as a ".v4ts".
// Every line that reads as a record has a start and an end inside the range
// of date values; the state report's walk back through the file, in blocks
// and across cut lines, counts no more runs than the file has record lines,
// its groups nest (today and yesterday inside the seven days), and it names
// a last run exactly when it counted one or met an older record.
#include "FuzzSupport.h"
#include "core/DateValue.h"
#include "scheduler/reports/RunLogLines.h"
#include "scheduler/reports/TaskStateReport.h"

#include <QStringView>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz_support::Utf16Le(data, size);
    int records = 0;
    for (const QStringView line : QStringView(text).split(u"\r\n")) {
        RunLogLine r;
        if (!ParseRunLogLine(line, r))
            continue;
        ++records;
        FUZZ_CHECK(IsDateValueInRange(r.Start));
        FUZZ_CHECK(IsDateValueInRange(r.End));
    }

    cTaskStateReportTaskData d;
    d.LogFilename = fuzz_support::WriteInput(QStringLiteral("1.v4ts"), data, size);
    TaskStatus_GetTaskStats(d, 46099.5);
    FUZZ_CHECK(d.Stat7DayRuns <= records);
    FUZZ_CHECK(d.StatTodayRuns + d.StatYesterdayRuns <= d.Stat7DayRuns);
    FUZZ_CHECK(d.Stat7DayRuns == 0 || d.LastRun != 0);
    fuzz_support::EndInput();
    return 0;
}
