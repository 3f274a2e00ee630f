// The run history: any byte string as a profile's ".v4d", read line by line
// the way its records are stored (UTF-16LE, CR LF). A line that parses is a
// record the writer gives a line for, and that line parses again as the same
// record (its times to well within a second).
#include "FuzzSupport.h"
#include "copyrun/RunHistory.h"

#include <QList>
#include <QStringView>
#include <cmath>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz_support::Utf16Le(data, size);
    for (const QStringView line : QStringView(text).split(u"\r\n")) {
        RunHistoryRecord record;
        if (!ParseRunHistoryLine(line.toString(), record))
            continue;
        RunHistoryRecord again;
        FUZZ_CHECK(ParseRunHistoryLine(RunHistoryLine(record), again));
        FUZZ_CHECK(std::fabs(again.ProfileStart - record.ProfileStart) < 1e-8);
        FUZZ_CHECK(std::fabs(again.ProfileEnd - record.ProfileEnd) < 1e-8);
        again.ProfileStart = record.ProfileStart;
        again.ProfileEnd = record.ProfileEnd;
        FUZZ_CHECK(again == record);
    }
    return 0;
}
