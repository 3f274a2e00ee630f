#pragma once
// The steps of a copy run that other modules carry out: the profile's before
// and after actions and the backup folder, backup generations and ZIP
// archives. The run frame calls them at their places in a profile; the
// modules that provide them put them in place at start-up.
//
// A hook left empty has the stand-in named beside it. Where the profile asks
// for something no module provides, the stand-in says so in an error line and
// counts one error, so that a run that left out what was asked for never ends
// as a success.
#include <QString>
#include <QtGlobal>
#include <functional>

struct CopyRunHooks {
    // One kind of action (1 dial-up, 2 drives, 3 programs, 4 scripts,
    // 5 services) of the current profile, before (true) or after (false) the
    // folder pairs. It may clear continueProfile and add to errorCount
    // itself; false when the action failed. Empty: nothing runs; a profile
    // that holds actions of the kind gets an error line and one error.
    std::function<bool(int kind, bool before, bool& continueProfile, qint32& errorCount)> ProfileAction;

    // Prepares the run's data-protection backup folder; a failure adds to
    // errorCount and clears ok. Empty: nothing is prepared (items that are to
    // go into the backup folder then fail one by one and stay where they are).
    std::function<void(qint32& errorCount, bool& ok)> BackupordnerExist;
    // Applies the generation limit to the backups of the data-protection
    // folder (once per profile) and of a folder pair's target (copy mode 5);
    // 0 on failure. Empty: no old backup is removed.
    std::function<qint16()> BackupGenerationenCheckOrdner;
    std::function<qint16(const QString& path, const QString& targetFolder)> SicherungGenerationenCheck;
    // Sets up the ZIP objects before a folder pair. Empty: nothing.
    std::function<void()> Init_ZipControl;
    // Writes the pair's ZIP backup from the masks the walk collected in
    // frmKV::ZipFilesToProcess; 0 on success. Empty: a profile that zips its
    // backup gets an error line and one error.
    std::function<int()> ZipSicherung;
    // Zips the run's non-empty data-protection folder; 0 on success. Empty:
    // the folder is left as it is.
    std::function<int()> ZipBackupOrdner;

    // The scheduler's part of a run it started: whether the running task
    // keeps the file-conflict dialog away (empty: it does not), and the
    // task's mail for the profile just run with its error count (empty: no
    // task mail).
    std::function<bool()> SchedulerTaskNoConflictDialog;
    std::function<void(qint32 errorCount)> SendTaskEmail;
};

CopyRunHooks& RunHooks();
