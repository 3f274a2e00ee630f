#pragma once
// Every fixed file and folder path of the program. The program folder and file
// are recorded first (InitMain); the data folder and everything below it is
// fixed once by the data-folder layout (InitMainAll) and only read afterwards.
// Paths the layout fixes stay empty until it has run, so a log written before
// that point fails quietly instead of landing somewhere odd.
#include <QString>
#include <QStringList>

struct ProgramPaths {
    // Set by InitMain.
    QString AppFolder;    // program folder, no trailing separator
    QString AppExeName;   // program file name without folder and extension
    QString AppFullPath;  // full path of the program file

    // Provisionally the program folder after InitMain; fixed by InitMainAll.
    QString DataFolder;   // settings, profiles, tasks and logs; no trailing separator
    QString LogFolder;    // DataFolder + "/Log"

    // Fixed by InitMainAll; empty before it.
    QString MachineDataFolder;       // $DORADER_DATA, else $XDG_DATA_HOME/Dorader4
    QString GlobalDataFile;          // MachineDataFolder + "/Global.data"
    QString HelpFile;                // AppFolder + "/Dorader.chm"
    QString HelpTopicPrefix;         // "html/"
    QString ScriptsFolder;           // MachineDataFolder + "/Scripts/"
    QString LanguageFolder;          // MachineDataFolder + "/lang"
    QString TaskFolder;              // DataFolder + "/Task/"
    QString ScreenshotFolder;        // DataFolder + "/Screenshot/"
    QString ArchiveFolder;           // DataFolder + "/Archive/"
    QString ProfileFolder;           // DataFolder + "/profile/"
    QString TempFolder;              // DataFolder + "/temp/"
    QString SettingsFile;            // DataFolder + "/Dorader.data" (the main settings file)
    QString SchedulerSettingsFile;   // DataFolder + "/Scheduler.data"
    QString ServiceToolSettingsFile; // DataFolder + "/ServiceTool.data"
    QString ServiceTaskStatusFile;   // DataFolder + "/ServiceTaskStatus.data"
    QString RozodUzarProfile;        // DataFolder + "/RozodUzar.v4p"
    QString TemplateProfile;         // DataFolder + "/template.v4p"
    QString ProgramLogFile;          // LogFolder + "/dorader.txt"
    QString SchedulerLogFile;        // scheduler.txt
    QString ServiceLogFile;          // service.txt
    QString ServiceToolLogFile;      // servicetool.txt
    QString ErrorLogFile;            // error.txt
    QString DebugLogFile;            // debug.txt
    QString ZipLogFile;              // zip.txt
    QString BenchmarkLogFile;        // benchmark.txt
    QString LangEditorLogFile;       // langeditor.txt
    QString UpdateLogFile;           // update.txt
    QString TaskTempLogFile;         // TempFolder + "S" + start moment x 1e10 + ".txt"
};

// The one instance of the process.
ProgramPaths& Paths();

// The file of a profile: its folder and name, or its name alone, with the
// ending of a profile file added as they stand (letter case and separators
// kept, and a name that ends in ".v4p" already gets one more).
inline QString ProfileFilePath(const QString& folderAndName) { return folderAndName + QStringLiteral(".v4p"); }

// Shared constants the layout step sets.
struct SharedConstants {
    double OneSecond = 0.000011574;           // one second as a fraction of a day
    QString DurationFormat = QStringLiteral("HH:nn:ss");
    int AnimationIntervalMs = 250;
    QStringList DateIntervalCodes;            // "s","n","h","d","ww","m","q","yyyy"
};
SharedConstants& Constants();
