#pragma once
// A folder pair of the current profile (FolderPairs.h), and the table of them
// the profile's run statistics hold (RunStatistics.h).
#include <QString>
#include <QVector>
#include <QtGlobal>

struct FolderPair {
    QString SourceFolder;        // placeholders expanded
    QString SourceFolderStored;  // as entered in the profile
    quint8 NoSubfolders = 0;     // 1: the walk leaves the sub-folders out
    quint8 TopLevelFiles = 0;    // the second option bit of the source entry; read by the preview
    qint64 SourceSize = 0;       // filled by the copy preview
    qint64 TargetSize = 0;
    QString TargetFolder;        // placeholders expanded
    QString TargetFolderStored;  // as entered in the profile
    // The target folder as the pair began with it, once the run has put its
    // root below it (a backup's dated folder): the folder that holds the
    // pair's backups.
    QString TargetFolderNamed;
};

struct FolderPairs {
    QVector<FolderPair> Pairs;
    qint16 Count() const { return qint16(Pairs.size()); }
};
