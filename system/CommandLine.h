#pragma once
// The program's command line: the switches that choose a run mode, start a
// run of quoted profiles or install the service, read once at start-up into
// the process-wide CommandLineOptions, and the list of profile files a
// command-line run works through.
//
// Switches are compared with exact case and recognised by their first
// characters, so nothing needs to separate one from the next ("-k-s").
// Quoted entries name profiles (".v4p" is added when missing) or profile
// folders (ending with "\" for the folder's own profiles, "\*" for those of
// its sub-folders too; "/" and "/*" are the same markers). An entry that
// does not begin with "/" lies below the profile folder; relative entries may
// separate their folders with "\" or "/".
//
// A line is rejected with text 360 when a quote is not closed and with text
// 361 for any other fault: an unknown switch, a run switch without profiles,
// profiles without a run switch, two run switches, two mode switches, a mode
// switch after a marker ("-RESTART", "-NTD", "-TL", "-Q<digit>"), a modifier
// beside a marker, a modifier alone. Text 361 is followed by the parameter
// that is wrong, as it was written.
//
// "--help" (or "-?") and "--version", each alone on the line, are answered
// before the scan.
#include "core/CommandLineOptions.h"
#include <QString>
#include <QStringList>

class CStringCollection;


// What one line gives: the options, the run-mode flags the line sets and,
// for a rejected line, the message to show.
struct CommandLineParse {
    CommandLineOptions Options;
    bool IsScheduler = false;
    bool IsSchedulerService = false;
    bool IsServiceTool = false;
    bool IsCommandLineRun = false;
    bool Valid = false;
    QString ErrorText;
};

enum class CommandLineQuery { None, Help, Version };
// What the whole line asks for before any scan.
CommandLineQuery CommandLineQueryOf(const QString& line);
// The switches for "--help", one line each, in the interface language.
QString CommandLineUsage();

// Reads one argument text. profileFolder (ending with "/") is put in front of
// relative entries; ctrlDown stands for the Ctrl key held at start ("-ws").
CommandLineParse ParseCommandLine(const QString& line, const QString& profileFolder, bool ctrlDown);

// Reads the process's argument text (Mode().CommandLine, outer blanks
// removed) into CommandLine() and the run-mode flags of Mode(). False with the
// message in errorText when the line is rejected; false with an empty text
// when reading failed unexpectedly (reported to the central error handler).
bool SplitKommando(QString& errorText);

// The argument text of the process, rebuilt from the arguments the shell has
// already split: switches stay as written, the value of "-ServiceUser=" and
// "-ServicePW=" is put in double quotes, and every other argument is one
// quoted entry. An argument that already begins with a double quote is taken
// as written.
QString CommandLineFromArguments(const QStringList& arguments);

// Fills the list with the profile files the entries of CommandLine() name,
// in the order of the line: a profile, or the profiles of a folder (with
// "\*" also of its sub-folders, each folder in the order the file system
// lists it). A name is found with the case it is written in, else with the
// one case in which the folder holds it. An entry that does not exist or
// that does not lie in the profile folder (tested on the real path, links and
// ".." resolved) is written to the program log as an error and skipped.
void Profilliste_KZ_zusammenstellen(CStringCollection& list);

// Adds the ".v4p" files of the folder (ending with "/") to the list, with
// recursive those of its sub-folders at the place the listing meets them.
// Linked folders are not entered, so a link can neither loop nor lead out.
void KZ_GetAllProfils(const QString& folder, CStringCollection& list, bool recursive);

// The path with each missing name matched to the one name of its folder that
// differs only in case; empty when a name cannot be found that way.
QString ResolvePathCase(const QString& path);

// True when the existing path lies in the profile folder once links and ".."
// are resolved.
bool InsideProfileFolder(const QString& path);
