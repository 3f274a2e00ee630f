#pragma once
// The values of the program options (settings/ProgramOptions.h describes
// them), apart from their one instance and their load, so that the table of
// their keys (settings/ProgramOptionKeys.h) can name them.
#include <QString>
#include <array>

// Scheduler.data: read only when the process runs as scheduler or scheduler
// service. The start window of [ExclusionPeriod] goes to
// DefaultExclusionPeriod() (settings/SchedulerState.h).
struct SchedulerGroupOptions {
    bool MinimizeWithXbutton = false;
    bool ShowProgressIndicator = false;
    bool ConfirmExit = false;
    bool ProcessPrio = false;
    bool SaveFormPos = false;
    qint32 WindowShowOption = 0;
    qint32 WindowMinimizeOption = 0;
    bool AnimateSystrayIcon = false;
    bool SystrayShowPopup = false;
    QString TaskListFont;
    double TaskListFontSize = 0;
    bool ShowErrorWindow = false;
    bool PauseHDaccess = false;        // [SchedulerOptions]
    quint8 PauseHDaccessMS = 0;        // [SchedulerOptions]
    qint32 TimerIntervallMS = 0;
    quint8 WinExitAction_LogOff = 0;
    quint8 WinExitAction_EndOrRestart = 0;
    bool RemoveOldLogEntries = false;  // [SchedulerOptions]
    qint16 RemoveOldLogEntriesDays = 0;
    bool ShowErrorLog = false;
    QString LogFont;
    double LogFontSize = 0;
    bool LogLimitLineCount = false;
    qint16 LogMaxLineCount = 0;
    bool BugreportPerEmail = false;    // [Email]
    QString BugreportEmails;
    bool TaskNotStartedSendEmail = false;
    QString TaskNotStartedEmails;
    bool SendLogIfError = false;
    QString SendLogIfErrorEmails;
};

// [OptionsServiceTool] of ServiceTool.data, else of the main settings file;
// loaded with the scheduler group.
struct ServiceToolOptions {
    bool RemoveOldLogEntries = false;
    qint16 RemoveOldLogEntriesDays = 0;
};

struct ProgramOptions {
    SchedulerGroupOptions Scheduler;
    ServiceToolOptions ServiceTool;

    // [Options]
    bool SaveFormPos = false;
    bool ShowAtSystray = false;
    bool AnimateSystrayIcon = false;
    bool HideMenu = false;
    bool HideSymbol = false;
    bool HideProfilliste = false;
    bool HideLog = false;
    // [Toolbar] icon sizes in pixels
    quint8 LangIconSize = 0;
    quint8 LogsIconSize = 0;
    quint8 RozodUzarIconSize = 0;
    quint8 MainIconSize = 0;
    quint8 LogWindowIconSize = 0;
    quint8 ProfilIconSize = 0;
    quint8 ProfilManagerIconSize = 0;
    quint8 ReportIconSize = 0;
    quint8 FolderIconSize = 0;
    // [Options]
    bool SPWD = false;
    quint8 ToolbarFontSize = 0;
    quint8 ToolbarTheme = 0;
    bool ThemeDarkMode = false;
    bool UpdateCheck = false;
    bool PauseHDaccess = false;
    quint8 PauseHDaccessMS = 0;
    // [TimeFormat]
    double DateTimeFormat = 0;
    QString UserDateTimeFormat;
    QString UserDateFormat;
    QString UserTimeFormat;
    qint32 SystemDateType = 0;
    qint32 SystemTimeType = 0;
    quint8 FirstDayOfWeek = 0;
    quint8 FirstWeekOfYear = 0;
    // [Options]
    bool ShowProfilAssistant = false;
    bool UseProfilTemplate = false;
    bool ppShowFolderOnly = false;
    bool ppExpertModeAlwaysOn = false;
    bool ppNoFolderCheckSourceDestList = false;
    // [ProfileList]
    bool SaveProfilActivateState = false;
    bool DeleteProfilNoConfirm = false;
    bool ShowColumnCopyMode = false;
    bool ShowColumnLastStart = false;
    bool ShowColumnComment = false;
    bool ProfileListGridLines = false;
    QString FolderIcon;
    // [Email]; SendMail and MailAddresses come from Scheduler.data
    bool SendMail = false;
    QString MailAddresses;
    QString SMTPserver;
    qint32 SMTPserverPort = 0;
    QString MailSender;
    QString MailSenderName;
    QString MailSubject;
    bool UseSSL = false;
    QString POP3Username;
    QString POP3PW; // the clear password; the file holds it scrambled
    // [Report]
    bool ShowColumnDateModified = false;
    bool ShowColumnDateCreated = false;
    bool ShowColumnDateAccess = false;
    bool ShowColumnSize = false;
    quint8 ShowColumnSizeFormat = 0;
    bool ShowColumnAttributes = false;
    qint16 NodesShiftStep = 0;
    bool ExpandInfoSection = false;
    bool SplitHorizontal = false;
    quint8 ReportGridLines = 0; // 0 none, 1 horizontal, 2 vertical, 3 both
    bool UnicodeSupport = false;
    bool ShowMsgBoxErrors = false;
    bool ReportUseFontColors = false;
    // Row colours (blue-green-red) per report action code 1..26; a stored -1
    // is resolved to the theme's default colour. Index 0 is unused.
    std::array<qint32, 27> ReportBackcolor{};
    std::array<qint32, 27> ReportFrontcolor{};
    // [Preview]
    bool StartPreviewNoConfirm = false;
    bool RemoveIdenticalItems = false;
    bool RemoveItemsNoActions = false;
    bool RemoveFilteredItems = false;
    bool RemoveFilteredItemsNoDelete = false;
    bool RemoveProfilesNoActions = false;
    bool ReportExpandActions = false;
    bool ReportExpandActionsNoFilter = false;
    bool ReportExpandCopyActions = false;
    bool FolderDoubleClickChangesAction = false;
    bool ShowInfoWindow = false;
    // [Options]
    QString FileCompareApp;
    QString FileCompareAppParam;
    QString FileCompareWordExtensions;
    // [Sound]
    bool ErrorPlaySound = false;
    QString ErrorPlaySoundFile;
    bool OperationEndPlaySound = false;
    QString OperationEndPlaySoundFile;
    bool OperationStartPlaySound = false;
    QString OperationStartPlaySoundFile;
    bool NextProfilePlaySound = false;
    QString NextProfilePlaySoundFile;
    // [Log]
    bool OpenLogInternal = false;
    bool RemoveOldLogEntries = false;
    qint16 RemoveOldLogEntriesDays = 0;
    bool DelDailyCopyLogs = false;
    qint16 DelDailyCopyLogsMaxDays = 0;
    bool DeleteErrorLog = false;
    bool DeleteProfileLog = false;
    bool ArchiveLogFiles = false;
    bool ArchiveLogFilesZIP = false;
    qint32 ArchiveMB = 0;
    std::array<bool, 10> ArchiveLogFile{}; // "0ArchiveLogFile" .. "9ArchiveLogFile"
    // [Options]
    bool StartCopyNoConfirm = false;
    bool Prio = false;
    bool CreateCopyPreview = false;
    bool ExpandAllSubfoldersAfterCopyOperation = false;
    bool NoGetFolderSizeWhenProfileCancel = false;
    qint32 CancelOperationReachErrorCountNumber = 0;
    bool CancelOperationReachErrorCount = false;
    // [ZIP]
    QString TempFolder;
    bool UseCopyModeBackup = false;
    bool UseDataProtection = false;
    bool UseZipSourceFile = false;
    // [Font]
    QString LogFont;
    double LogFontSize = 0;
    QString ProfilFont;
    double ProfilFontsize = 0;
    QString ReportFont;
    double ReportFontsize = 0;
    // [FolderTemplates]
    bool FolderTemplatesDeactivate = false;
    bool FolderTemplatesLock = false;

    // [Options] "OptionLastSave" / 1e10 of each file at its last load (1.0
    // for a file without stamp); 0 until the first load.
    double MainFileStamp = 0;
    double SchedulerFileStamp = 0;
};
