#pragma once
// The backup group of the profile record ([Backup]), read and written by
// profiles/ProfileBackup.h.
#include "profiles/ProfileValues.h"
#include <QString>

struct ProfileBackupOptions {
    bool ZipData = false;
    QString ZipFileName;
    bool ZipCryptFile = false;
    QString ZipCryptPW;                    // clear text in memory
    quint8 ZipCryptType = 0;               // 0 ZIP 2.0, 1 AES 256
    quint8 ZipCompressType = 0;            // the level here (0, 1, 6, 9)
    quint8 ZipCompressMode = 0;            // the method here
    bool GenerationsActivated = false;
    quint8 GenerationsType = 0;            // 0 by count, otherwise by age
    qint16 GenerationsCount = 0;
    qint16 GenerationsDays = 0;
    bool UseOldBackupData = false;
    bool CreateBackupFolder = false;
    quint8 CreateBackupFolderOrder = 0;    // 0 source \ backup, 1 backup \ source
    bool CreateBackupFolderPerSource = false;
    QString BackupFolderName;
    bool ZipSplit = false;
    quint8 ZipSplitCompatible = 0;
    Currency ZipSplitSize;                 // part size in bytes
    quint8 ZipSplitSizeUnit = 0;           // how the editor shows it: 0 B, 1 KB, 2 MB, 3 GB
    quint8 ZipStoreFilePathType = 0;
    bool ZipDeleteExistingZipFile = false;
    bool ZipStoreFilePermission = false;
    bool ZipAllSourcesInOneZipFile = false;
    QString ZipAllSourcesFileName;         // run-time: the shared archive's name, chosen at the first pair
    bool ZipUseTempFolder = false;
    QString ZipTempFolder;
    bool CopyLogToBackupFolder = false;
};
