#pragma once
// The log and e-mail group of the profile record, read and written by
// profiles/ProfileLogMail.h.
#include <QDateTime>
#include <QString>

// When a mail goes out ("SendRule").
enum MailSendRule : quint8 {
    MailAlways = 0,
    MailOnErrors = 1,
    MailOnChanges = 2,
    MailOnErrorsAndChanges = 3,
    MailOnErrorsOrChanges = 4,
    MailWithoutChanges = 5,
};

// After which runs a mail goes out at all ("SendEmailWhen" bits).
enum MailSendWhen : quint8 {
    MailAfterManualRun = 1,
    MailAfterPreviewProcessing = 2,
    MailAfterSchedulerTask = 4,
    MailAfterSchedulerService = 8,
    MailAfterCommandLine = 16,
};

struct ProfileLogMailOptions {
    bool SendMail = false;
    QString Emails;                 // the recipients
    quint8 SendRule = 0;            // MailSendRule
    bool SendLoggedActions = false; // the logged file actions go with the mail
    quint8 SendEmailWhen = 0;       // bits of MailSendWhen
    QString MailLogFile;            // derived: where the run collects the mail's lines

    bool LogActions = false;        // without it none of the six action flags counts
    bool LogActionCopy = false;
    bool LogActionDelete = false;
    bool LogActionFiltered = false;
    bool LogActionBackup = false;
    bool LogActionStructureConflict = false;
    bool LogActionFileConflict = false;
    bool LogCopiedFilesDaily = false;
    bool UseWinTempFolder = false;  // the run's temporary logs in the temp folder, not beside the profile
    qint16 RemoveOldLogEntriesDays = 0;
    bool RemoveOldLogEntries = false;
    bool CopyLogToDest = false;
};
