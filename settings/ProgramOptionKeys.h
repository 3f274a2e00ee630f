#pragma once
// The table of every settings key the option loader reads: its file, section,
// key, default text, when it is read, its load rules and the value it fills.
// The rows stand in reading order; the value's type (flag, byte, 16- and
// 32-bit integer, real, text) is the type of the value it fills.
#include <QString>
#include <functional>
#include <variant>
#include <vector>

struct ProgramOptions;

enum class OptionFile {
    Main,                // the main settings file
    Scheduler,           // Scheduler.data
    ServiceToolElseMain, // ServiceTool.data when it exists, else the main settings file
};

enum class OptionWhen {
    Always,
    Interactive, // skipped in the scheduler service
};

enum OptionRule : unsigned {
    NoRule = 0,
    LeadingNumber = 1 << 0,    // the leading number of the text; none gives 0
    FontSizeLimit = 1 << 1,    // a value above 24 becomes 10
    FolderIconKey = 1 << 2,    // a text not beginning with "k" becomes "k21"
    Trimmed = 1 << 3,          // blanks removed at both ends
    NoBlanks = 1 << 4,         // every blank removed
    TimeOfDayE10 = 1 << 5,     // digits only, else "376020000000000"; divided by 1e10
    Unscrambled = 1 << 6,      // stored scrambled; the value is the clear text
    ReportBackColor = 1 << 7,  // -1: the theme's row background
    ReportTextColor = 1 << 8,  // -1: the theme's row text colour
    OnlyUserFormats = 1 << 9,  // read only when [TimeFormat] "DateTimeFormat" is not 0
    OnlyLocaleFormats = 1 << 10, // read only when it is 0
};

// Where a row's value goes; the pointer's type is the row's type (bool a
// flag, quint8 a byte).
using OptionTarget = std::variant<bool*, quint8*, qint16*, qint32*, double*, QString*>;

struct ProgramOptionKey {
    bool SchedulerGroup = false; // read only in the scheduler modes
    OptionFile File = OptionFile::Main;
    OptionWhen When = OptionWhen::Always;
    QString Section;
    QString Key;
    QString Default;
    unsigned Rules = NoRule;
    std::function<OptionTarget(ProgramOptions&)> Target;
    // Runs right after the row was read (a paired flag cleared, the start
    // window put in force).
    std::function<void(ProgramOptions&)> After;
};

const std::vector<ProgramOptionKey>& ProgramOptionKeys();

// "flag", "byte", "int16", "int32", "real" or "text".
QString OptionTypeName(const OptionTarget& target);
