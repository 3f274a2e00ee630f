#pragma once
// The command line a shortcut of the shortcut wizard runs, and the launcher
// file that carries it. The choices of the wizard's pages go in as one
// record; out come the switch part and the profile part as the program shows
// them and the argument list the launcher hands over. The argument list is
// built from its pieces (each switch one argument, each quoted entry one
// argument without its quotes), never by splitting the joined text, so a
// trailing "\", a blank or a "%" in a name reaches the program unchanged.
//
// A launcher is a freedesktop ".desktop" file: Exec holds the program's full
// path and every argument, each in double quotes and escaped as the Desktop
// Entry rules require; it is written atomically and made executable.
#include <QString>
#include <QStringList>

class ProfileList;

// The seven kinds of shortcut, in the order of the wizard's list.
namespace ShortcutKind {
constexpr int Program = 0;
constexpr int Scheduler = 1;
constexpr int ServiceTool = 2;
constexpr int Copy = 3;           // "-k"
constexpr int Preview = 4;        // "-r"
constexpr int PreviewProcess = 5; // "-ra"
constexpr int ProgressOnly = 6;   // "-h"
constexpr int Count = 7;
} // namespace ShortcutKind

// What the pages chose. A box counts by its tick, whether or not it is
// enabled.
struct ShortcutChoices {
    int Kind = ShortcutKind::Program;
    bool RozodUzar = false;   // "-Q" with the copy mode and the two folders
    int CopyModeIndex = 0;    // 0..5 of the copy-mode list
    QString RozodUzarSource;  // as it stands in the field
    QString RozodUzarTarget;
    bool SchedulerActivate = false; // " -a"
    bool StartWindow = false;       // " -s"
    bool EndWindow = false;         // " -e"
    bool NoChaining = false;        // " -np"
    bool Minimized = false;         // " -m"
    bool EndAction = false;         // " -X"
    bool EndActionWithoutErrors = false; // " -XE" in place of " -X"
    bool ForceEndAction = false;    // " -Xf"
    bool RemoveDevices = false;     // " -rh"
    int EndActionIndex = 6;         // 0..7
    // The profile kinds' entries, each relative to the profile folder with
    // "\" between folders; a profile folder's ends with "\".
    QStringList Entries;
};

struct ShortcutCommand {
    QStringList Switches;  // each one argument, without blanks
    QStringList Entries;   // each one argument, without its quotes
    QString SwitchPart;    // as the wizard shows it (" -S -a", "-k -s")
    QString ProfilePart;   // every entry a blank and the entry in double quotes
    QStringList Arguments() const { return Switches + Entries; }
};

// GetParameter: the switch table in its order, then the entries of the
// profile kinds or RozodUzar's two folders.
ShortcutCommand GetParameter(const ShortcutChoices& choices);

// The entries of the ticked rows of a profile grid. With folders, every
// ticked folder row (the root row never counts) gives its path relative to
// the profile folder, its folders joined by "\" and ending with "\";
// otherwise every ticked profile row gives its path relative to the profile
// folder without ".v4p", the folders in their real letter case and the name
// as the row shows it.
QStringList ShortcutEntries(const ProfileList& grid, bool folders, const QString& profileFolder);

// The command line page 7 shows: the program's path (in double quotes when it
// holds a blank), a blank and the arguments, outer blanks removed.
QString ShortcutCommandLine(const QString& program, const ShortcutCommand& command);

// The length check of the written shortcut: program path, a blank, the switch
// part and the profile part together at most this many characters.
constexpr int kMaxShortcutLength = 256;
bool ShortcutLengthOK(const QString& program, const ShortcutCommand& command);

// The description a launcher of the kind carries.
QString ShortcutDescription(int kind);

// One argument of an Exec line: in double quotes, with ", `, $ and \ escaped
// by a backslash and % written as %%; then escaped once more as the value of
// a string key (\ as \\, line breaks and tabs as \n, \r, \t).
QString DesktopExecArgument(const QString& argument);
// A whole Exec value: the program and the arguments.
QString DesktopExecLine(const QString& program, const QStringList& arguments);

struct DesktopLauncher {
    QString Name;
    QString Comment;
    QString Program;       // full path
    QStringList Arguments;
    QString WorkingFolder; // Path=
    QString Icon;          // full path of the icon file; may be empty
};

// The text of the launcher file.
QString DesktopLauncherText(const DesktopLauncher& launcher);
// Writes the launcher to the file atomically (a complete file or none) and
// makes it executable by its owner. False with errorText on failure.
bool WriteDesktopLauncher(const QString& file, const DesktopLauncher& launcher, QString& errorText);

// The launcher file of a storage folder and a link name: the folder with a
// trailing "/", the name and ".desktop".
QString ShortcutFile(const QString& folder, const QString& name);

// The program's numbered icon files (the icon folder's groups in order);
// position is counted from 1, 0 for none chosen, which takes the fifth.
QString ShortcutIconFile(const QString& iconFolder, int position);
