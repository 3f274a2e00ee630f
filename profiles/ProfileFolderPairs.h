#pragma once
// The folders a profile copies between: the source list ([SourceFolder]),
// the target list ([DestFolder]), how sources and targets are paired and
// named ([SourceDestOptions]) and how their reachability is checked
// ([FolderOptions]). Entry i of every list of one side belongs together; after
// a load each list of a side has max(count, 1) elements. Passwords are held
// in clear in memory and stored scrambled; the connected-state bytes are
// run-time state, 0 after every load.
#include <QList>
#include <QString>
#include <QStringList>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

struct ProfileFolderPairs {
    // Reachability checks of the folders.
    bool CheckSourceDestFolder = false;
    bool CheckSourceDestFolderSource = false;
    bool CheckSourceDestFolderDest = false;
    bool CheckSourceDestFolderNotAtCopyPreview = false;
    bool CheckSourceDestFolderAtProfileStart = false;
    qint16 CheckSourceDestFolderAttempts = 0;
    qint16 CheckSourceDestFolderAttemptInterval = 0; // milliseconds between two tries

    // Sources.
    QStringList SourceFolder{QString()};      // as entered; placeholders expanded when pairs are formed
    QList<bool> SourceFolderCheck{false};     // entry takes part in runs
    QList<qint32> SourceNoSubfolders{0};      // 1: only the files directly in the folder
    QList<qint32> SourceNoRootFiles{0};       // 1: only the subfolders
    QStringList SourceLogin{QString()};       // empty: no network connection is made
    QStringList SourcePassword{QString()};
    QList<quint8> SourceConnected{0};         // run-time
    qint16 SourceFolderCount = 0;
    qint16 SourceFolderActiveCount = 0;

    // Targets.
    QStringList DestFolder{QString()};
    QList<bool> DestFolderCheck{false};
    QStringList DestLogin{QString()};
    QStringList DestPassword{QString()};
    QList<quint8> DestConnected{0};           // run-time
    qint16 DestFolderCount = 0;
    qint16 DestFolderActiveCount = 0;

    // Pairing and naming.
    bool CreateSourceFolderAtDest = false;         // each source gets a folder of its own in the target
    quint8 CreateSourceFolderAtDestType = 0;       // 0 last folder name, 1 complete source path
    bool CreateSourceFolderAtDestWithDrive = false; // with type 1: the root as first level
    bool OneToOneMode = false;                     // "11mode": k-th active source with k-th active target
};

// [SourceFolder], [DestFolder], [SourceDestOptions] and [FolderOptions].
void LoadFolderPairs(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
void SaveFolderPairs(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);
