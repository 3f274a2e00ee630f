#pragma once
// The folder-pair group of the profile record: the source and target lists,
// read and written by profiles/ProfileFolderPairs.h.
#include <QList>
#include <QString>

// One entry of either list: a [SourceFolder] "Q<k>" or [DestFolder] "Z<k>"
// with its "L<k>" and "P<k>".
struct FolderListEntry {
    QString Folder;          // as entered; placeholders expanded when pairs are formed
    bool Check = false;      // entry takes part in runs
    QString Login;           // empty: no network connection is made
    QString Password;
    quint8 Connected = 0;    // run-time: 1 while the run holds a connection to the folder
    bool operator==(const FolderListEntry&) const = default;
};

using DestFolderEntry = FolderListEntry;

struct SourceFolderEntry : FolderListEntry {
    bool NoSubfolders = false; // only the files directly in the folder
    bool NoRootFiles = false;  // only the subfolders
    bool operator==(const SourceFolderEntry&) const = default;
};

struct ProfileFolderPairs {
    // Reachability checks of the folders.
    bool CheckSourceDestFolder = false;
    bool CheckSourceDestFolderSource = false;
    bool CheckSourceDestFolderDest = false;
    bool CheckSourceDestFolderNotAtCopyPreview = false;
    bool CheckSourceDestFolderAtProfileStart = false;
    qint16 CheckSourceDestFolderAttempts = 0;
    qint16 CheckSourceDestFolderAttemptInterval = 0; // milliseconds between two tries

    // The two lists.
    QList<SourceFolderEntry> Sources;
    QList<DestFolderEntry> Targets;

    // Pairing and naming.
    bool CreateSourceFolderAtDest = false;         // each source gets a folder of its own in the target
    quint8 CreateSourceFolderAtDestType = 0;       // 0 last folder name, 1 complete source path
    bool CreateSourceFolderAtDestWithDrive = false; // with type 1: the root as first level
    bool OneToOneMode = false;                     // "11mode": k-th active source with k-th active target

    // Either side through the values both sides have: source true for the
    // sources, false for the targets.
    qsizetype FolderCount(bool source) const { return source ? Sources.size() : Targets.size(); }
    const FolderListEntry& FolderAt(bool source, qsizetype i) const { return source ? Sources.at(i) : Targets.at(i); }
    FolderListEntry& FolderAt(bool source, qsizetype i) { return source ? Sources[i] : Targets[i]; }
    // The entries of a side that take part in runs.
    qsizetype ActiveFolderCount(bool source) const
    {
        qsizetype n = 0;
        for (qsizetype i = 0; i < FolderCount(source); ++i)
            n += FolderAt(source, i).Check ? 1 : 0;
        return n;
    }
};
