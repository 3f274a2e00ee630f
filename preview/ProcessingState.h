#pragma once
// What the processing of a copy preview keeps while it carries out the
// report: the profile frame and the folder-pair loop fill it, the node walk
// (ProcessingActions.h) and its single operations (ProcessingOps.h) read it
// and keep the pair's progress in it. One record per process, like the
// preview's (PreviewState.h).
//
// Beside this record the walk reads what a copy run keeps, from the walk
// state the processing hands down (preview/PreviewWalk.h: the processing's
// own run records and the process records), which the loop sets for every
// pair as the copy run does:
// - Run: RunKind 2, SecondPass false, CurrentSourceRoot and
//   CurrentTargetRoot (the pair's roots as the report names them, letter
//   case kept, each with one trailing "/"), NextReachabilityCheck;
// - Copy: PairIndex, PairCount, ProfileNo, ProfileCount,
//   MovedSourceFolders;
// - Profile with its expanded conflict templates and the "ShowDialog" the
//   frame settled for processing; Statistics;
// and CurrentPermissionState() (copyrun/Permissions.h).
#include "settings/StringCollection.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

struct ProcessingState {
    // The current profile's kept reference list (one of the preview's
    // PreviewRefLists) while the profile has one with entries and its
    // ".v4r" is there; null otherwise. Keys are native paths, case kept,
    // a folder's ending with "/".
    CStringCollection* PairReferenceList = nullptr;

    // Per folder pair of the current profile, from index 0: the roots as
    // the pair node names them (replaced by the matched entry's expanded
    // folder), the matched entries as configured, the source entry's two
    // option bits. Refilled for every profile; they stay after the loop.
    QStringList PairSourceRoots;
    QStringList PairTargetRoots;
    QStringList PairSourceEntries;
    QStringList PairTargetEntries;
    QVector<quint8> PairSourceFlags1;
    QVector<quint8> PairSourceFlags2;

    // The differential backup's full-backup folder of the current pair.
    QString PairReferenceBackupFolder;

    // The pair's progress: nodes (two for every entry) and bytes of both
    // sides, planned (set by Abarbeiten_GetTotals; BytesTotal at least 1)
    // and done (the walk). The loop sets all four to 0 and PairStartTime to
    // now before each pair.
    qint64 NodesTotal = 0;
    qint64 NodesDone = 0;
    qint64 BytesTotal = 0;
    qint64 BytesDone = 0;
    double PairStartTime = 0;

    // 0 while a copy goes from the source to the target, 1 the other way;
    // set by the walk before each copy.
    int CopyDirection = 0;

    // Clears everything a profile fills (not Form).
    void ResetProfile()
    {
        PairReferenceList = nullptr;
        PairSourceRoots.clear();
        PairTargetRoots.clear();
        PairSourceEntries.clear();
        PairTargetEntries.clear();
        PairSourceFlags1.clear();
        PairSourceFlags2.clear();
        PairReferenceBackupFolder.clear();
        ResetPair();
    }
    // Clears the pair's progress.
    void ResetPair()
    {
        NodesTotal = NodesDone = BytesTotal = BytesDone = 0;
        PairStartTime = 0;
        CopyDirection = 0;
    }
};

ProcessingState& Processing();
