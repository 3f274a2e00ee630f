#pragma once
// The copy-method group of the profile record ([Options]) with its retry rules
// and routines, read and written by profiles/ProfileCopyMethod.h.
#include <QList>
#include <QString>
#include <array>

// One column of the retry-rule table; its rows, indexed 0..4.
enum RetryRuleRow { RetryErrorCode = 0, RetryTries = 1, RetrySeconds = 2, RetryAction = 3, RetryCounter = 4 };
using RetryRuleColumn = std::array<qint32, 5>;
// What a rule does once its last try failed (its RetryAction row).
namespace RetryRuleAction {
constexpr qint32 NextFile = 0; // go on with the next file
constexpr qint32 StopProfile = 1; // stop the current profile
constexpr qint32 StopFolderPair = 2; // stop only the current folder pair
} // namespace RetryRuleAction

// The copy routines of [Options] "CopyMethod"; a number outside 0..4 copies
// as CopyMethodSystem does.
enum ProfileCopyMethods : quint8 {
    CopyMethodAutomatic = 0,      // becomes CopyMethodSystemProgress when a run starts
    CopyMethodSystem = 1,         // the system's plain file copy
    CopyMethodSystemProgress = 2, // the system's file copy with progress
    CopyMethodOwnBlocks = 3,      // the program's own block copy
    CopyMethodExternal = 4,       // an external program, or deleting the source
};

// Whether the method copies through the system's file copy.
inline bool IsSystemCopyMethod(int method) { return method != CopyMethodOwnBlocks && method != CopyMethodExternal; }

struct ProfileCopyMethodOptions {
    bool CopyFolderDate = false;
    bool CopyFolderAttr = false;
    bool CopyFolderNameCase = false;
    bool CopyFolderDateAlways = false;
    bool CopyNTFSFileCompression = false;
    bool CopyNTFSFileCompressionIfSourceToo = false;
    bool VSS = false;
    bool FindBlockingProcess = false;
    bool CopyFileAttr = false;
    bool CopyFileNameCase = false;
    bool ChangeSourceFileAttr = false;
    qint32 ChangeSourceFileAttrSet = 0;
    qint32 ChangeSourceFileAttrDel = 0;
    bool ChangeDestFileAttr = false;
    qint32 ChangeDestFileAttrSet = 0;
    qint32 ChangeDestFileAttrDel = 0;
    bool CopyPermissions = false;
    bool CopyPermissionsOnlyNewAndCopied = false;
    bool CopyPermissionsAndOwner = false;
    bool CopyPermissionsAndOwnerShowNoError = false;
    bool CopyFileDate = false;
    bool DelDestFileIfError = false;
    bool MonitorFileSize = false;
    qint32 MonitorFileSizeInterval = 0;        // milliseconds
    bool CompareFileContent = false;
    bool CompareFileContentMaxSize = false;
    qint32 CompareFileContentMaxSizeValue = 0; // in units of 1,048,576 bytes
    quint8 FileContentCompareMethod = 0;
    quint8 CopyMethod = 0;                     // see ProfileCopyMethods
    bool CopyMethodNoBuffer = false;
    qint32 CopyMethodCbytes = 0;
    qint16 CopyMethodCpause = 0;
    QString CopyMethodD;                       // the external copier
    QString CopyMethodDparam;                  // %1 source file, %2 target file, %3 target folder
    quint8 CopyMethodDtype = 0;
    bool CopyMethodDsecureDelete = false;
    qint32 CopyMethodCLimitKB = 0;             // bytes per second, whatever the name says
    quint8 CopyAttemps = 0;
    qint32 CopyAttempsInterval = 0;            // seconds
    quint8 RetryRulesActive = 0;               // derived
    QString CopyAttempsRules;
    // Derived: column 0 the general rule, columns 1..n one rule each;
    // RetryRuleTable[column][row] with the rows of RetryRuleRow.
    QList<RetryRuleColumn> RetryRuleTable;
    qint32 CopyAttemptCount = 0;               // run-time
    bool CopyAttempsContCopy = false;
    bool IgnoreTimeDiff = false;
    double IgnoreTimeDiffValue = 0;            // seconds
    bool IgnoreExactTimeDiff = false;
    double ExactTimeDiffSeconds = 0;           // derived from "IgnoreExactTimeDiffValue"
};
