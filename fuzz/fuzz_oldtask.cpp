// A scheduler task of the old program versions: any byte string as "1.task"
// in a folder named "Task", told apart by version, read by the reader of its
// version and written as a new task file. Beyond not crashing: the task list
// shows the file, a failed read says why, and a written task file loads
// through the scheduler's loader.
#include "FuzzSupport.h"
#include "scheduler/TaskFile.h"
#include "tools/importexport/OldTaskFile.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString oldFolder = fuzz_support::ScratchFolder() + QStringLiteral("Alt/Task/");
    const QString taskFolder = fuzz_support::ScratchFolder() + QStringLiteral("Task/");
    const QString profileFolder = fuzz_support::ScratchFolder() + QStringLiteral("profile/");
    QDir().mkpath(oldFolder);
    QDir().mkpath(taskFolder);
    QDir().mkpath(profileFolder + QStringLiteral("Arbeit"));
    for (const char* name : {"A.v4p", "Arbeit/C.v4p"}) {
        QFile profile(profileFolder + QLatin1String(name));
        FUZZ_CHECK(profile.open(QIODevice::WriteOnly));
    }
    const QString path = oldFolder + QStringLiteral("1.task");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }

    const QList<OldTaskRow> rows = ListOldTasks(oldFolder);
    FUZZ_CHECK(rows.size() == 1 && rows[0].Path == path);
    OldTaskModeText(rows[0].Mode);
    const int version = OldTaskVersion(path);
    FUZZ_CHECK(version == 2 || version == 3);

    OldTaskRecord record;
    QString errorText, missingList;
    int missingCount = 0;
    const bool read = version == 3
        ? Task3Laden(path, rows[0].Name, record, errorText, missingCount, missingList, profileFolder)
        : Task2Laden(path, rows[0].Name, record, errorText, missingCount, missingList, profileFolder);
    FUZZ_CHECK(read || !errorText.isEmpty());
    if (read) {
        QString why;
        const QString written = ConvertAndSaveNewTask(record, version, taskFolder, &why);
        if (!written.isEmpty()) {
            TaskRow row;
            FUZZ_CHECK(TaskFile::Load(written, row, 46000.5) == TaskFile::LoadResult::Loaded);
            TaskFile::Forget(written);
        }
    }
    fuzz_support::EndInput();
    return 0;
}
