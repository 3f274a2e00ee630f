#pragma once
// What the parts of a copy run share (the folder-pair pass, the end of a
// profile and the run itself, CopyRun.h): the profile's run state, the drives
// the run used, the run's own log lines and its host.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class RunHost;

// What the folder pairs of one profile read and change.
struct ProfileRunState {
    QString ProfilePath;
    qint64 ErrorTally = 0;      // the profile's own count, besides ProfileErrorCount
    bool PairReached = false;   // a folder pair started its walk
    QString BackupName;         // copy mode 5: the dated backup folder's name
    bool BackupTargetRootSet = false; // a pair fixed CurrentTargetRoot (mode 5)
    // The report's profile roots (main window only; 0 otherwise).
    qint32 ReportRoot[2] = {0, 0};
};

// The drives the run used, for their safe removal at its end ("-rh").
QStringList& RunDriveList();

// Colours of log lines (blue-green-red values).
constexpr int kColorRed = 255;
constexpr int kColorDarkGreen = 32768;
constexpr int kColorProfileHeading = 10823373;

// An error line of the program and the profile log that the error log does
// not get, and a line of the program log alone in its colour.
void RunErrorLineWithoutErrorLog(const QString& text);
void RunProgramLine(const QString& text, int color, bool bold);

// Runs the action on the run host when there is one.
void WithRunHost(const std::function<void(RunHost&)>& action);
