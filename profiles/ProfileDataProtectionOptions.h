#pragma once
// The data-protection group of the profile record, read and written by
// profiles/ProfileDataProtection.h.
#include <QString>

// Bits of BackupDataType.
enum DataProtectionKinds : quint8 {
    ProtectDeleted = 1,
    ProtectOverwritten = 2,
    ProtectMoved = 4,
    ProtectBackupGenerations = 8,
};

struct ProfileDataProtectionOptions {
    quint8 DataProtectionMode = 0;         // 0 none, 1 trash, 2 protection folder
    quint8 BackupFolderStructure = 0;      // 0 full path, 1 from the target folder's name on
    QString DataProtectionFolder;          // with a trailing separator unless empty
    QString DataProtectionUser;
    QString DataProtectionPassword;        // clear text in memory
    quint8 DataProtectionLoginDone = 0;    // run-time
    bool CopyNTFS = false;
    bool CreateSubFolder = false;
    QString SubFolderName;
    QString DataProtectionRunFolder;       // run-time
    bool DataProtectionZipData = false;
    quint8 DataProtectionZipOpen = 0;      // run-time
    QString DataProtectionZipFileName;
    bool DataProtectionGenerations = false;
    quint8 DataProtectionGenerationsType = 0;
    qint16 DataProtectionGenerationsCount = 0;
    qint16 DataProtectionGenerationsDays = 0;
    quint8 DataProtectionFileVersions = 0; // derived: numbered copies side by side
    quint8 BackupDataType = 0;             // bits of DataProtectionKinds
};
