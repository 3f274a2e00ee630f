#pragma once
// The copy-mode group of the profile record with its modes and file rules,
// read and written by profiles/ProfileCopyMode.h.
#include <QString>

// The copy modes.
enum ProfileCopyModes : quint8 {
    CopyModeOneToOne = 0,
    CopyModeUpdate = 1,
    CopyModeUserDefined = 2,
    CopyModeSynchronise = 3,
    CopyModeFillUp = 4,
    CopyModeBackup = 5,
};

// [Options] "CopyFileRule": when a file on both sides is copied over its twin.
// Any other value never copies.
enum CopyFileRuleValue : quint8 {
    CopyFileRuleNever = 0,
    CopyFileRuleAlways = 1,
    CopyFileRuleNewer = 2,        // the source is newer beyond the tolerances
    CopyFileRuleOtherDate = 3,    // the dates differ beyond the tolerances
    CopyFileRuleOtherSize = 4,
    CopyFileRuleOtherContent = 5,
};

// [Options] "CopyFileRule2Type": the second check, read on from the date rule
// ("or"/"and" the contents or the sizes of the files differ).
enum CopyFileRule2TypeValue : quint8 {
    CopyFileRule2OrOtherContent = 0,  // not copied by the date rule: copied if the contents differ
    CopyFileRule2AndOtherContent = 1, // copied by the date rule: only if the contents differ
    CopyFileRule2OrOtherSize = 2,     // as the first, by size
    CopyFileRule2AndOtherSize = 3,    // as the second, by size
};

// The two modes that copy in both directions.
inline bool IsTwoWayCopyMode(int mode) { return mode == CopyModeSynchronise || mode == CopyModeFillUp; }

struct ProfileCopyRules {
    quint8 CopyMode = 0;                 // 0..5, see ProfileCopyModes
    bool ZipDestFile = false;
    QString ZipDestFilePW;               // clear text in memory
    quint8 ZipDestFileCryptMode = 0;     // 0 none, 1 ZIP 2.0, 2 AES 256
    quint8 ZipDestFileCompressMode = 0;  // the compression level 0, 1, 6, 9
    quint8 ZipDestFileCompressType = 0;  // the compression method
    bool FilterNTFSjunctionPoints = false;
    bool WOW64deactivate = false;
    bool CopyFileWithoutFolderStructure = false;
    bool CopyNonExistData = false;
    bool DeleteDestData = false;
    quint8 DeleteDestDataType = 0;       // 0 files and folders, 1 files only, 2 folders only
    bool DeleteSourceData = false;
    bool MoveDataDelFolder = false;
    bool MoveDataDelFolderAll = false;
    bool CopyFilesWithArchivAttr = false;
    bool FilterFilesWithoutArchivAttr = false;
    bool DeleteFilteredDestData = false;
    quint8 DeleteFilteredDestDataType = 0;
    bool BackupWhenFileWithArchivAttrExist = false;
    quint8 CopyFileRule = 0;             // see CopyFileRuleValue
    bool CopyFileRule2 = false;
    quint8 CopyFileRule2Type = 0;        // see CopyFileRule2TypeValue
    bool DontCreateEmptyFolders = false;
    bool BackupDifferential = false;
    QString BackupDifferentialFolder;
    QString BackupDifferentialFolderU;
    quint8 BackupDifferentialLoginDone = 0;   // run-time
    QString BackupDifferentialFolderP;        // clear text in memory
    QString BackupDifferentialFolderRun;      // run-time: the folder as the run uses it
    bool BackupDifferentialHardlinks = false;
};
