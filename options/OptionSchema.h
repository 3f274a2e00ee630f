#pragma once
// The one table of every settings key the options dialog reads or writes:
// its file, section and key, the page and control that show it, the value
// shown while the key is absent, the form in which it is stored, the
// conversions on the way in and out, and its step in the load and in the
// save. Options_Load and Options_Save walk this table and nothing else, so
// a key the dialog handles is always a row here.
#include <QString>
#include <vector>

enum class OptionFileKind {
    Main,   // the main settings file
    Global, // Global.data (written only)
};

enum class OptionForm {
    Check,     // "0" clear, "1" set, "2" the third state (kept unless clicked)
    Flag,      // "1" selected, "0" not
    Number,    // a whole number within [Minimum, Maximum]
    Index,     // a 0-based list index within [Minimum, Maximum]
    Text,      // stored as it is
    Trimmed,   // blanks removed at both ends on the way out
    Size,      // a font size: "." and up to four decimals ("9.75", "10")
    Colour,    // a 0x00BBGGRR value in decimal; "-1" the colour mode's default
    Scrambled, // scrambled with the default key, four hex digits a character
    Password,  // the program password: kept, replaced (hashed) or removed
};

enum OptionConversion : unsigned {
    NoConversion = 0,
    UnusedFontSizeIsTen = 1 << 0,      // a stored 0 or a number above 24 is shown as 10, the
                                       // size the command bars take for it
    PlaceholdersRemoved = 1 << 1,      // every "%1" and "%2" removed before the save
    BlanksRemoved = 1 << 2,            // every blank removed, in and out
    FolderIconKeyed = 1 << 3,          // a text not beginning with "k" is shown as "k21"
    EmptyIsZero = 1 << 4,              // an empty box is stored as "0"
    TrailingSeparatorRemoved = 1 << 5, // one trailing "/" removed before the save
    NotRead = 1 << 6,                  // written by the save only
    ListedEntry = 1 << 7,              // the value must be one of the control's entries
    PlaceholderNotStored = 1 << 8,     // the absent placeholder is saved as an absent key
};

struct OptionRow {
    OptionFileKind File = OptionFileKind::Main;
    QString Section;
    QString Key;
    int Page = 0;       // the page index of the page tree (1 .. 16)
    QString Control;    // the control's name
    QString Absent;     // shown while the key is absent
    OptionForm Form = OptionForm::Text;
    unsigned Conversions = NoConversion;
    int Minimum = 0;    // Number and Index: the values the control takes
    int Maximum = 0;
    int LoadStep = 0;   // the step of Options_Load that reads it (0: not read)
    int SaveStep = 0;   // the step of Options_Save that writes it

    QString Id() const { return Section + u'|' + Key; }
};

// In load order; Options_Save walks the rows ordered by SaveStep, each step
// in table order.
const std::vector<OptionRow>& OptionSchema();
// The row of section|key (any case), or null.
const OptionRow* FindOptionRow(const QString& section, const QString& key);

// The nine archivable logs as the log page lists them: the archive index
// (the key is index + "ArchiveLogFile") and the log's file name.
struct ArchivableLog {
    int Index;
    QString FileName;
};
const std::vector<ArchivableLog>& ArchivableLogs();

// The sections the save rewrites whole ([FolderTemplates]).
QString FolderTemplatesSection();
