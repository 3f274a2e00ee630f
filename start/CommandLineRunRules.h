#pragma once
// The command-line run ("-h") as both of its hosts decide it: the run
// window of the window program (app/frmKZ.h) and the run without a window
// of the program without a display (start/WindowFreeRun.h). Here are the
// options they take from the command line, the copy engine's entry point,
// the exit codes, the lines of a run that has nothing to run or nobody to
// answer its frames, the error rule of the run and the after-run action's
// rule, and the names the window shows for profiles.
#include "core/ExitCodes.h"
#include <QString>
#include <QStringList>
#include <functional>

// What the host takes from the parsed command line.
struct CommandLineRunOptions {
    bool ShowStartFrame = false;             // "-s": let the user tick the profiles first
    bool ShowEndFrame = false;               // "-e": show the end frame after the run
    bool StartMinimized = false;             // "-m"
    bool NoProfileChaining = false;          // "-np"
    int CommandLineEndAction = 255;          // "-X"/"-XE" with their digit; 255 none
    bool EndActionOnlyWithoutErrors = false; // "-XE"
    bool ForceEndAction = false;             // "-Xf"
    // Nobody can answer a frame: there is no display (the offscreen or the
    // minimal platform, or no window at all). "-s" then ends the run unrun
    // with its reason, "-e" is left out with a log line.
    bool NobodyToAnswer = false;
};

// The options of the command line read at the start (system/CommandLine.h).
CommandLineRunOptions CommandLineRunOptionsFromCommandLine();
// The profile files of the command line's entries, in order
// (Profilliste_KZ_zusammenstellen).
QStringList CommandLineRunProfiles();

// Exit codes of a command-line run: kExitRunWithoutErrors, kExitRunWithErrors
// and kExitNoProfileFound (core/ExitCodes.h).
// nothingToRun: no profile was found; failed: the run had errors, nobody
// could confirm its start frame, or a signal ended it before it was over.
int CommandLineRunExitCode(bool nothingToRun, bool failed);

// The copy engine's run: the profiles (full paths, in order) and whether
// chained profiles stay out; the result is the run's error count.
using CopyRunEngine = std::function<long(const QStringList& profiles, bool withoutChaining)>;
// Puts the copy engine in place; an empty function restores the stand-in,
// which runs nothing, says so and counts every profile as an error.
void SetCopyRunEngine(CopyRunEngine engine);
// True while one is set.
bool CopyRunEngineInstalled();
// Runs the profiles through the engine in place.
long Start_Kopiervorgang(const QStringList& profiles, bool withoutChaining);

// The run of the profiles as the host starts it: the engine's error count,
// or, when the engine reported none, the failures that reached the error
// handler during the run (an error the run threw is handed to it as well);
// at least the error lines the program log got since CommandLineRunProfiles
// looked up the profiles (since this call, where it did not), so that a
// profile of the command line that is not there fails the run.
long RunCommandLineProfiles(const QStringList& profiles, bool withoutChaining);

// The run's logs or its profile's record could not be written (the first
// file and the reason): the closing line of such a run, logged where a log
// takes it and said on standard error.
QString OwnFilesNotWrittenText();
void ReportOwnFilesNotWritten();

// The line printed and logged when a command-line run has nothing to run.
QString NoProfileFoundText();
// Nothing was found to run: the reasons stand in the program log; a
// terminal user learns here why nothing happened (logged as an error and
// printed on standard error).
void ReportNoProfileFound();
// "-s" where nobody can confirm the start frame: nothing runs; logged as an
// error and printed on standard error (text 8650).
QString StartFrameUnanswerableText();
void ReportStartFrameUnanswerable();
// "-e" where nobody could close the end frame: the line in the log (text
// 8651); the host then goes on as the frame's OK button would.
QString EndFrameSkippedText();
void LogEndFrameSkipped();

// The after-run action ("-X<digit>", cboComputerBeenden's entry) once the
// run is over: "-XE" (onlyWithoutErrors) turns it into "close the program"
// after a run with errors.
int AfterRunActionAfterTheRun(int action, bool runHadErrors, bool onlyWithoutErrors);
// Carries out the after-run action when one is chosen (chosen, action),
// unless the run was cancelled or the action is "close the program"; a
// failure is logged as an error (text 2433).
void PerformAfterRunAction(bool chosen, int action, bool force, bool cancelled);

// A profile as the start frame lists it: the path without a final ".v4p"
// (in any letter case) and without the profile folder in front when it lies
// inside it.
QString KZProfileDisplayName(const QString& path, const QString& profileFolder);

// A profile as the profile information names it: its file name without a
// final ".v4p" (in any letter case).
QString KZProfileInfoName(const QString& path);

// The profile's notes as the profile information shows them: [General]
// "Notes" of the file, "°^" as line breaks, outer blanks removed; empty when
// the file cannot be read.
QString KZProfileNotes(const QString& path);

// The text of the profile information window: per profile "PROFIL: name",
// a line break, "Infos: " and the notes (or "-"), then an empty line.
QString KZProfileInfoText(const QStringList& profiles);
