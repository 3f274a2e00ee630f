// A task file: any byte string as "<number>.v4t", loaded into a row the way
// the task list loads it, then the cells the grid and the due test read. A
// file that loads gives masks of their full length made of "0" and "1", a
// start mode that is one of the modes or marked invalid, month lists of
// number pairs, and display cells; written back through the one writer and
// loaded again it gives the same name, activation and masks.
#include "FuzzSupport.h"
#include "scheduler/TaskFile.h"
#include "scheduler/TaskListCommands.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

namespace {

bool isMask(const QString& mask, int length)
{
    if (mask.size() != length)
        return false;
    for (const QChar c : mask)
        if (c != u'0' && c != u'1')
            return false;
    return true;
}

bool isPairList(const QString& list)
{
    static const QRegularExpression pairs(QStringLiteral("^(\\d+,\\d+(,\\d+,\\d+)*)?$"));
    return pairs.match(list).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = fuzz_support::ScratchFolder() + QStringLiteral("12.v4t");
    TaskRow row;
    if (TaskFile::LoadBytes(bytes, path, row, 46000.5) == TaskFile::LoadResult::Loaded) {
        FUZZ_CHECK(row.dateiname == QStringLiteral("12.v4t"));
        FUZZ_CHECK(isMask(row.wt, 7));
        FUZZ_CHECK(isMask(row.weeks, 53));
        FUZZ_CHECK(isMask(row.monate, 12));
        FUZZ_CHECK(isMask(row.AusschlussZeitWT, 7));
        FUZZ_CHECK(!row.StartModeValid || (row.StartMode >= 0 && row.StartMode <= 13));
        FUZZ_CHECK(isPairList(row.MonthDays));
        FUZZ_CHECK(isPairList(row.MonthWeekdays));
        FillTaskDisplayCells(row, fuzz_support::ScratchFolder());
        FUZZ_CHECK(!row.COL_StartMode.isEmpty());
        FUZZ_CHECK(!row.COL_Status.isEmpty());

        QString error;
        const QString copy = fuzz_support::ScratchFolder() + QStringLiteral("13.v4t");
        if (TaskFile::Save(row, copy, &error)) {
            TaskRow again;
            FUZZ_CHECK(TaskFile::Load(copy, again, 46000.5) == TaskFile::LoadResult::Loaded);
            FUZZ_CHECK(again.taskname == row.taskname);
            FUZZ_CHECK(again.Checked == row.Checked);
            FUZZ_CHECK(again.wt == row.wt && again.weeks == row.weeks && again.monate == row.monate);
            FUZZ_CHECK(again.MonthDays == row.MonthDays && again.MonthWeekdays == row.MonthWeekdays);
        }
        TaskFile::Forget(copy);
    }
    TaskFile::Forget(path);
    fuzz_support::EndInput();
    return 0;
}
