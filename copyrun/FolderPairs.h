#pragma once
// The folder pairs of the current profile, their reachability and the
// logins of network folders.
//
// GetAllFoldersFromProfil pairs the profile's active sources with its active
// targets: every source with every target, or the k-th with the k-th in the
// one-to-one mode. CheckIfQuelleZielExist tests that the source and the
// target of the pair being walked can be reached, with the profile's number
// of attempts and the wait between them; a folder that stays unreachable
// during a full check cancels the profile (RunState 4). The waits keep the
// windows responsive, hold while the run is paused and end early when it is
// stopped. Folder logins connect a network folder with the user and password
// stored for it and disconnect only what this run connected.
//
// Folders are native paths; they are matched exactly (case included), with
// one trailing "/" on both sides.
#include "copyrun/RunStatistics.h"
#include "copyrun/WaitClock.h"

#include <QString>
#include <QtGlobal>

#include <atomic>

class FolderPairs;
struct ProfileRecord;
struct RunContext;
struct RunStatistics;

// Builds the run's folder pairs (the statistics' Pairs) from the profile; an
// empty text on success, else the message that stops the profile (the table
// is then left as it was).
QString GetAllFoldersFromProfil(const ProfileRecord& profile, FolderPairs& pairs);

// Checks the source and the target folder, as often as the profile asks. An
// empty folder argument means the run's current pair's root of that side.
// With sourceOnly or targetOnly only that side is checked, quietly: 1 when
// it is unreachable, nothing else changes. A full check returns 0; an
// unreachable folder is then logged, counted as an error in the statistics
// and ends the profile with the run state 4.
int CheckIfQuelleZielExist(RunContext& run, RunStatistics& statistics, const ProfileRecord& profile,
                           std::atomic<int>& state, const QString& lastPosition, QString sourceFolder,
                           QString targetFolder, bool sourceOnly, bool targetOnly);

// Waits the milliseconds while letting window events run; holds while the
// run state is paused and returns early once it is stopped.
void SleepandWait(const std::atomic<int>& state, int milliseconds);

// Connects (connect true) or disconnects the profile's active source or
// target entry whose folder is the given one, when it has a user name. An
// empty text, or the failure message, which the caller logs.
QString HasFolderPassword(ProfileRecord& profile, const QString& folder, bool isSource, bool connect);
// The same for the data-protection folder (only in protection mode 2) and
// for the folder of the full backup; both log their own failures and
// return them.
QString HasBackupFolderPassword(ProfileRecord& profile, bool connect);
QString HasFullBackupFolderPassword(ProfileRecord& profile, bool connect);

// Re-establishes a remembered network drive that a path names by its local
// name ("Z:..."); nothing happens for other paths.
void ActivateDriveLetter(const QString& path);
