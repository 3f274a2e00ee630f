#pragma once
// Words that many places put into log lines, progress texts, lists and file
// names, translated once at start-up (right after the language is chosen) and
// read-only afterwards: size and time units, copy-mode names, the defaults of
// the conflict file-name patterns, the file attribute table, action words and
// log words. A language chosen later takes effect at the next start.
//
// Before Init_GlobalWords has run the table holds the German words, so that
// nothing reads an empty list.
#include <QList>
#include <QString>
#include <QStringList>

struct GlobalWordTable {
    QStringList SizeUnitNames;            // 0..4 Bytes KB MB GB TB, 5 the automatic unit
    QStringList TimeUnitNames;            // 0..7 seconds .. years
    QStringList CopyModeNames;            // by copy mode 0..5
    QStringList FileNameTemplateDefaults; // "%1.{" word "}.%2": copy, source, target, conflict

    // The attribute table, rows 0..14; row 0 is "-" with no bit.
    QStringList AttributeLetters;         // fixed, never translated
    QStringList AttributeNames;
    QList<quint32> AttributeFlags;        // Windows file attribute bits

    QString WordFileCopy;
    QString WordFileMove;
    QString WordFileCompress;
    QString WordFileDelete;
    QString WordFolderDelete;
    QString WordFileBackup;
    QString WordFolderBackup;
    QString WordRecycleBin;
    QString WordProfileCaps;
    QString WordProfiles;
    QString WordWaitTime;             // with a trailing space
    QString WordCopyModeLabel;        // with a trailing space
    QString WordSourceLabel;          // with a trailing space
    QString WordTargetLabel;          // with a trailing space
    QString WordCompareSourceTarget;
    QString WordFoundItems;           // with a trailing space
    QString WordNotAvailable;
    QString WordCopied;
    QString WordProcessed;
    QString WordChanges;
    QString LogWordDeleted;           // the log words end in a space
    QString LogWordCopied;
    QString LogWordZip;               // "ZIP: "
    QString LogWordFiltered;
    QString LogWordBackup;
    QString LogWordFileConflict;
    QString LogWordStructureConflict;

    // Not translated; from [General] of the main settings file, with the
    // built-in addresses as defaults.
    QString ErrorReportAddress;       // [General] "ErrorReportAddress"
    QString HomePageAddress;          // [General] "HomePageAddressDE" under German, else "HomePageAddress"
};

GlobalWordTable& GlobalWords();

// Fills every member in the language in force.
void Init_GlobalWords();

// The notice that a run ended with errors, the count as %1.
QString FehlerHinweis(long errorCount);
