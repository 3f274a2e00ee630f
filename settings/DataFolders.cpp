#include "settings/DataFolders.h"
#include "settings/OwnTemporaries.h"
#include "core/ProgramPaths.h"
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "platform/MachineDataFolder.h"
#include "core/DateValue.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString cantCreate(const QString& path)
{
    return QStringLiteral("Can't create folder '") + path + QStringLiteral("'!");
}

// A folder that another process made between the look and the make (runs
// started together on a new data folder) is the folder that was wanted.
bool ensurePath(const QString& path)
{
    return QFileInfo(path).isDir() || QDir().mkpath(path) || QFileInfo(path).isDir();
}

bool ensureOneLevel(const QString& path)
{
    return QFileInfo(path).isDir() || QDir().mkdir(path) || QFileInfo(path).isDir();
}

} // namespace

QString InitMainAll()
{
    auto& p = Paths();
    auto& c = Constants();
    try {
        c.OneSecond = 0.000011574;
        p.MachineDataFolder = MachineDataFolderFromEnvironment();
        if (!ensurePath(p.MachineDataFolder))
            return cantCreate(p.MachineDataFolder);
        p.GlobalDataFile = p.MachineDataFolder + QStringLiteral("/Global.data");
        p.DataFolder = p.MachineDataFolder;
        if (!ensurePath(p.DataFolder))
            return cantCreate(p.DataFolder);
        p.HelpFile = p.AppFolder + QStringLiteral("/Dorader.chm");
        p.HelpTopicPrefix = QStringLiteral("html/");
        p.ScriptsFolder = p.MachineDataFolder + QStringLiteral("/Scripts/");
        if (!ensurePath(p.ScriptsFolder))
            return cantCreate(p.ScriptsFolder);

        struct Level {
            QString* field;
            QString path;
        };
        // The profile folder keeps the data folder's case: this file system
        // tells "Profile" from "profile".
        const Level levels[] = {
            {&p.LogFolder, p.DataFolder + QStringLiteral("/Log")},
            {&p.LanguageFolder, p.MachineDataFolder + QStringLiteral("/lang")},
            {&p.TaskFolder, p.DataFolder + QStringLiteral("/Task/")},
            {&p.ScreenshotFolder, p.DataFolder + QStringLiteral("/Screenshot/")},
            {&p.ArchiveFolder, p.DataFolder + QStringLiteral("/Archive/")},
            {&p.ProfileFolder, p.DataFolder + QStringLiteral("/profile/")},
            {&p.TempFolder, p.DataFolder + QStringLiteral("/temp/")},
        };
        for (const auto& level : levels) {
            *level.field = level.path;
            if (!ensureOneLevel(level.path))
                return cantCreate(level.path);
        }

        p.SettingsFile = p.DataFolder + QStringLiteral("/Dorader.data");
        p.SchedulerSettingsFile = p.DataFolder + QStringLiteral("/Scheduler.data");
        p.ServiceToolSettingsFile = p.DataFolder + QStringLiteral("/ServiceTool.data");
        p.ServiceTaskStatusFile = p.DataFolder + QStringLiteral("/ServiceTaskStatus.data");
        p.RozodUzarProfile = p.DataFolder + QStringLiteral("/RozodUzar.v4p");
        p.TemplateProfile = p.DataFolder + QStringLiteral("/template.v4p");
        const QString log = p.LogFolder + u'/';
        p.ProgramLogFile = log + QStringLiteral("dorader.txt");
        p.SchedulerLogFile = log + QStringLiteral("scheduler.txt");
        p.ServiceLogFile = log + QStringLiteral("service.txt");
        p.ServiceToolLogFile = log + QStringLiteral("servicetool.txt");
        p.ErrorLogFile = log + QStringLiteral("error.txt");
        p.DebugLogFile = log + QStringLiteral("debug.txt");
        p.ZipLogFile = log + QStringLiteral("zip.txt");
        p.BenchmarkLogFile = log + QStringLiteral("benchmark.txt");
        p.LangEditorLogFile = log + QStringLiteral("langeditor.txt");
        p.UpdateLogFile = log + QStringLiteral("update.txt");

        p.TaskTempLogFile = p.TempFolder + u'S' + DateValueToE10Text(NowDateValue()) + QStringLiteral(".txt");
        ClaimOwnTemporary(p.TaskTempLogFile);
        c.DurationFormat = QStringLiteral("HH:nn:ss");
        c.AnimationIntervalMs = 250;
        c.DateIntervalCodes = {QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("h"), QStringLiteral("d"),
                               QStringLiteral("ww"), QStringLiteral("m"), QStringLiteral("q"), QStringLiteral("yyyy")};
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("InitMainAll"), QStringLiteral("modMainInit"), 0,
                         AppErrorFromException(e, QStringLiteral("InitMainAll")));
    }
    return {};
}
