#pragma once
// The main window's commands as data: the menu bar with its eight pop-ups,
// the language entries, the context menus 1000 (notification area), 1100 and
// 1120 (the log boxes of the data import and export), the main toolbar with
// the drop-down of "Fenster", the toolbar context menu 50000/50001, the
// language number of every language command, the folder, help and tool
// commands, and the icon store `imMa` keyed by icon id. Nothing here builds a
// widget; MainCommands turns these rows into controls.
#include <QString>
#include <QStyle>

#include <vector>

class CommandBarsImageManager;

// A caption or tooltip: a translated text by id with its German default, or
// a fixed text (id 0) used as it stands.
struct CommandText {
    long Id = 0;
    const char* German = "";
    QString Text() const;
    bool IsEmpty() const { return Id == 0 && (!German || !*German); }
};

// Initial states and roles of a row.
namespace CommandRowFlag {
constexpr int Disabled = 1;          // created disabled
constexpr int Checked = 2;           // created checked
constexpr int CheckedIfDarkMode = 4; // checked when [Options] "ThemeDarkMode" is 1
constexpr int CheckedUnlessShowPL = 8; // checked unless [Options] "ShowPL" is 1
constexpr int Languages = 16;        // the pop-up whose entries are the languages
constexpr int NoDescription = 32;    // the row carries no description text
} // namespace CommandRowFlag

struct CommandRow {
    int Type = 1; // 1 button, 2 pop-up, 3 button with a drop-down
    int Id = 0;
    CommandText Caption;
    int Icon = 9999;
    bool BeginGroup = false;
    CommandText Tooltip; // empty: the caption
    int Flags = 0;
    const char* Argument = nullptr;   // a fixed word for the caption's "%1"
    std::vector<CommandRow> Children; // the sub-menu of a pop-up or drop-down

    QString CaptionText() const;
    // The tooltip as shown: the given one, else the caption.
    QString TooltipText() const;
};

// The icon id that shows no icon.
constexpr int kNoIcon = 9999;

// The eight pop-ups of the menu bar in order, each with its entries.
const std::vector<CommandRow>& MainMenuRows();

struct LanguageRow {
    int Id;
    const char* Code;
    long Number;
    const char* Tooltip; // empty: the caption, and no description
};
// The six entries of the "Sprache" menu in order.
const std::vector<LanguageRow>& LanguageRows();

// The language's own name by its three-letter code ("deu" "Deutsch"), as
// the language list of the start page shows it too.
struct LanguageName {
    const char* Code;
    const char* Name;
    long Number;
};
const std::vector<LanguageName>& AllLanguages();

struct ContextMenuRow {
    int Id;
    const char* Title;
    std::vector<CommandRow> Entries;
};
const std::vector<ContextMenuRow>& MainContextMenuRows();

// The main toolbar's buttons in order; "Fenster" (type 3) holds the eight
// docking entries.
const std::vector<CommandRow>& MainToolbarRows();

// The two entries of every pane's toolbar context menu.
constexpr int kCmdLargeIcons = 50000;
constexpr int kCmdShowCaptions = 50001;
CommandText LargeIconsText();
CommandText ShowCaptionsText();

// The language number a language command stands for; 0 for other ids.
long LanguageNumberOfCommand(int id);
// Every command id that stands for a language, in table order.
std::vector<int> LanguageCommandIds();
// True for the 31 language numbers a language change accepts.
bool IsSelectableLanguage(long number);

// The help topic of a help command (150, 313, 314); empty for other ids.
QString HelpTopicOfCommand(int id);

// The folder a folder command (10 to 16) opens, from the program's paths;
// empty for other ids.
QString FolderOfCommand(int id);

// The state name of the main window's command-bar layout.
QString MainLayoutStateName();

// The icon store: an icon id's freedesktop name and the toolkit's standard
// icon standing in where the desktop theme has none.
struct IconRow {
    int Id;
    const char* ThemeName;
    QStyle::StandardPixmap Fallback;
};
const std::vector<IconRow>& MainIconRows();
// Icon ids that show one of the report's pictures (the main window's image
// list, 1 to 29): the action codes themselves and the commands that act on
// entries of one action.
struct ReportPictureRow {
    int Id;
    int Picture;
};
const std::vector<ReportPictureRow>& MainReportPictureRows();
// Fills the store with every row's icon (9999 stays without one).
void LoadMainIcons(CommandBarsImageManager* images);
