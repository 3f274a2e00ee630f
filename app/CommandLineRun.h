#pragma once
// The command-line run ("-h"): the profiles named on the command line run in
// the command-line run window only (frmKZ), and the process then ends with an
// exit code that says how the run went. This module holds what the window
// decides without a screen: the exit codes, the names it shows for profiles,
// the text of the profile information, and the copy engine's entry point
// through which the window starts the run.
#include "core/ExitCodes.h"
#include <QString>
#include <QStringList>
#include <functional>

// What the window takes from the parsed command line.
struct CommandLineRunOptions {
    bool ShowStartFrame = false;             // "-s": let the user tick the profiles first
    bool ShowEndFrame = false;               // "-e": show the end frame after the run
    bool StartMinimized = false;             // "-m"
    bool NoProfileChaining = false;          // "-np"
    int CommandLineEndAction = 255;          // "-X"/"-XE" with their digit; 255 none
    bool EndActionOnlyWithoutErrors = false; // "-XE"
    bool ForceEndAction = false;             // "-Xf"
    // Nobody can answer a frame: there is no display (the offscreen or the
    // minimal platform). "-s" then ends the run unrun with its reason,
    // "-e" is left out with a log line.
    bool NobodyToAnswer = false;
};

// Exit codes of a command-line run: kExitRunWithoutErrors, kExitRunWithErrors
// and kExitNoProfileFound (core/ExitCodes.h).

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

// The "-h" mode: opens the command-line run window for the profiles (already
// resolved to profile files by the command line's list builder), runs them,
// waits until the window has closed and returns the exit code. Needs a
// running QApplication; returns without showing a window when the list is
// empty.
int RunCommandLineMode(const QStringList& profiles, const CommandLineRunOptions& options);

// The line printed and logged when a command-line run has nothing to run.
QString NoProfileFoundText();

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
