/*
 * Builds the table that ties each stored program option to the variable it fills. A row names the
 * settings file, section and key, the default as text, rule flags and a function that returns a
 * typed pointer to the target; some rows add an After step that adjusts related values.
 * TableBuilder appends the rows in call order, and the finished table is built once and shared
 * read-only. Row order matters where an After step works on values from rows above it.
 * OptionTypeName names the type behind a target pointer.
 */
#include "settings/ProgramOptionKeys.h"
#include "settings/SchedulerState.h"
#include "settings/ProgramOptionValues.h"

#include <QDir>

namespace {

using Target = std::function<OptionTarget(ProgramOptions&)>;

// A target that is a member of the options (or of a record beside them).
#define OPTION(member) [](ProgramOptions & o) -> OptionTarget { return &o.member; }
// These rows ignore the options record passed in and point into the shared default exclusion
// period, so loading into a second ProgramOptions still changes that one period.
#define EXCLUSION(member) [](ProgramOptions&) -> OptionTarget { return &DefaultExclusionPeriod().member; }

// Collects the rows in call order. The shorthands fix the file and the modes in which a row is
// read, so a line in buildTable shows only what differs: section, key, target, default and rules.
class TableBuilder {
public:
    std::vector<ProgramOptionKey> rows;
    // Copied into a row at the moment it is added, so it must be set before the first row of a
    // group.
    bool schedulerGroup = false;

    // Section and key are copied into QStrings, so the caller's buffers may be temporary. The
    // returned reference points into the vector and is valid only until the next row is added,
    // since growth can move the rows; set After in the same statement.
    ProgramOptionKey& add(OptionFile file, OptionWhen when, const char* section, const char* key, Target target,
                          const QString& defaultValue, unsigned rules = NoRule)
    {
        ProgramOptionKey row;
        row.SchedulerGroup = schedulerGroup;
        row.File = file;
        row.When = when;
        row.Section = QString::fromLatin1(section);
        row.Key = QString::fromLatin1(key);
        row.Default = defaultValue;
        row.Rules = rules;
        row.Target = std::move(target);
        rows.push_back(std::move(row));
        return rows.back();
    }
    // Scheduler.data, scheduler group.
    ProgramOptionKey& sched(const char* section, const char* key, Target target, const QString& def,
                            unsigned rules = NoRule)
    {
        return add(OptionFile::Scheduler, OptionWhen::Always, section, key, std::move(target), def, rules);
    }
    // Main settings file, read in every mode.
    ProgramOptionKey& always(const char* section, const char* key, Target target, const QString& def,
                             unsigned rules = NoRule)
    {
        return add(OptionFile::Main, OptionWhen::Always, section, key, std::move(target), def, rules);
    }
    // Main settings file, skipped in the scheduler service.
    ProgramOptionKey& interactive(const char* section, const char* key, Target target, const QString& def,
                                  unsigned rules = NoRule)
    {
        return add(OptionFile::Main, OptionWhen::Interactive, section, key, std::move(target), def, rules);
    }
};

// Converts and fills nothing in, so the %1 in the mail subject and the "%1 %2" of the compare
// parameters stay in the default as written.
QString text(const char* s) { return QString::fromUtf8(s); }

constexpr unsigned FontSize = LeadingNumber | FontSizeLimit;
const QString SegoeUI = QStringLiteral("Segoe UI");

// Lists the rows group by group. A default is text whatever type its target has: k1 serves
// switches, k10 serves font sizes and an error count. A new option needs a member in the options
// record and a row here; the member's type decides which kind of pointer the row returns.
std::vector<ProgramOptionKey> buildTable()
{
    TableBuilder t;
    const QString k0 = QStringLiteral("0");
    const QString k1 = QStringLiteral("1");
    const QString k10 = QStringLiteral("10");
    const QString k30 = QStringLiteral("30");
    const QString k32 = QStringLiteral("32");

    // Rows up to the switch back to false are marked as the scheduler's group, including the two
    // service tool rows that name another file.
    t.schedulerGroup = true;
    t.sched("Options", "MinimizeWithXbutton", OPTION(Scheduler.MinimizeWithXbutton), k0);
    t.sched("Options", "ShowProgressIndicator", OPTION(Scheduler.ShowProgressIndicator), k1);
    t.sched("Options", "ConfirmExit", OPTION(Scheduler.ConfirmExit), k1);
    t.sched("Options", "ProcessPrio", OPTION(Scheduler.ProcessPrio), k0);
    // Section and key alone do not identify a row: "Options" with "SaveFormPos" fills
    // Scheduler.SaveFormPos here and the main SaveFormPos further down, told apart by the file.
    // Defaults may differ between such twins, as with AnimateSystrayIcon, which is 1 here and 0
    // there.
    t.sched("Options", "SaveFormPos", OPTION(Scheduler.SaveFormPos), k1);
    t.sched("Options", "WindowShowOption", OPTION(Scheduler.WindowShowOption), k0);
    t.sched("Options", "WindowMinimizeOption", OPTION(Scheduler.WindowMinimizeOption), k0);
    t.sched("Options", "AnimateSystrayIcon", OPTION(Scheduler.AnimateSystrayIcon), k1);
    t.sched("Options", "SystrayShowPopup", OPTION(Scheduler.SystrayShowPopup), k1);
    t.sched("Font", "TaskListFont", OPTION(Scheduler.TaskListFont), SegoeUI);
    t.sched("Font", "TaskListFontSize", OPTION(Scheduler.TaskListFontSize), k10, FontSize);
    t.sched("Options", "ShowErrorWindow", OPTION(Scheduler.ShowErrorWindow), k0);
    t.sched("SchedulerOptions", "PauseHDaccess", OPTION(Scheduler.PauseHDaccess), k0);
    t.sched("SchedulerOptions", "PauseHDaccessMS", OPTION(Scheduler.PauseHDaccessMS), k0);
    t.sched("Options", "TimerIntervallMS", OPTION(Scheduler.TimerIntervallMS), QStringLiteral("950")).After =
        [](ProgramOptions&) { RunningTaskConflictQuestion() = 0; };
    t.sched("Options", "WinExitAction_LogOff", OPTION(Scheduler.WinExitAction_LogOff), k0);
    t.sched("Options", "WinExitAction_EndOrRestart", OPTION(Scheduler.WinExitAction_EndOrRestart), k0);
    // These six rows fill DefaultExclusionPeriod(). The last one, WeekDays, then copies the filled
    // record to CurrentExclusionPeriod(), so a new exclusion row belongs above it; read after it,
    // a value would miss the copy.
    t.sched("ExclusionPeriod", "Activated", EXCLUSION(Activated), k0);
    t.sched("ExclusionPeriod", "Type", EXCLUSION(Type), k0);
    t.sched("ExclusionPeriod", "StopTask", EXCLUSION(StopTask), k0);
    t.sched("ExclusionPeriod", "TimeStart", EXCLUSION(TimeStart), QString(), TimeOfDayE10);
    t.sched("ExclusionPeriod", "TimeEnd", EXCLUSION(TimeEnd), QString(), TimeOfDayE10);
    t.sched("ExclusionPeriod", "WeekDays", EXCLUSION(WeekDays), QStringLiteral("1111111")).After =
        [](ProgramOptions&) { CurrentExclusionPeriod() = DefaultExclusionPeriod(); };
    t.sched("SchedulerOptions", "RemoveOldLogEntries", OPTION(Scheduler.RemoveOldLogEntries), k0);
    t.sched("SchedulerOptions", "RemoveOldLogEntriesDays", OPTION(Scheduler.RemoveOldLogEntriesDays), k30);
    t.sched("Options", "ShowErrorLog", OPTION(Scheduler.ShowErrorLog), k0);
    t.sched("Font", "LogFont", OPTION(Scheduler.LogFont), SegoeUI);
    t.sched("Font", "LogFontSize", OPTION(Scheduler.LogFontSize), k10, FontSize);
    t.sched("Options", "LogLimitLineCount", OPTION(Scheduler.LogLimitLineCount), k1);
    t.sched("Options", "LogMaxLineCount", OPTION(Scheduler.LogMaxLineCount), QStringLiteral("500"));
    // ServiceToolElseMain fits none of the shorthands, so these two rows go through add()
    // directly. They are still read in every mode.
    t.add(OptionFile::ServiceToolElseMain, OptionWhen::Always, "OptionsServiceTool", "RemoveOldLogEntries",
          OPTION(ServiceTool.RemoveOldLogEntries), k0);
    t.add(OptionFile::ServiceToolElseMain, OptionWhen::Always, "OptionsServiceTool", "RemoveOldLogEntriesDays",
          OPTION(ServiceTool.RemoveOldLogEntriesDays), k30);
    // The switch precedes its address list, and the list's After step clears the switch when the
    // list is empty. For example, BugreportPerEmail stored as 1 with no BugreportEmails ends as
    // false. With the two rows swapped, the stored 1 would be read after the clearing and undo it.
    // The two pairs below work the same way.
    t.sched("Email", "BugreportPerEmail", OPTION(Scheduler.BugreportPerEmail), k0);
    t.sched("Email", "BugreportEmails", OPTION(Scheduler.BugreportEmails), QString(), Trimmed).After =
        [](ProgramOptions& o) {
            if (o.Scheduler.BugreportEmails.isEmpty())
                o.Scheduler.BugreportPerEmail = false;
        };
    t.sched("Email", "TaskNotStartedSendEmail", OPTION(Scheduler.TaskNotStartedSendEmail), k0);
    t.sched("Email", "TaskNotStartedEmails", OPTION(Scheduler.TaskNotStartedEmails), QString(), Trimmed).After =
        [](ProgramOptions& o) {
            if (o.Scheduler.TaskNotStartedEmails.isEmpty())
                o.Scheduler.TaskNotStartedSendEmail = false;
        };
    t.sched("Email", "SendLogIfError", OPTION(Scheduler.SendLogIfError), k0);
    t.sched("Email", "SendLogIfErrorEmails", OPTION(Scheduler.SendLogIfErrorEmails), QString(), Trimmed).After =
        [](ProgramOptions& o) {
            if (o.Scheduler.SendLogIfErrorEmails.isEmpty())
                o.Scheduler.SendLogIfError = false;
        };

    // From here on the rows belong to the main program's options. Rows added with interactive()
    // are skipped in the scheduler service, so an option that a service run must read needs
    // always().
    t.schedulerGroup = false;
    t.interactive("Options", "SaveFormPos", OPTION(SaveFormPos), k1);
    t.interactive("Options", "ShowAtSystray", OPTION(ShowAtSystray), k0);
    t.interactive("Options", "AnimateSystrayIcon", OPTION(AnimateSystrayIcon), k0);
    t.interactive("Options", "HideMenu", OPTION(HideMenu), k0);
    t.interactive("Options", "HideSymbol", OPTION(HideSymbol), k0);
    t.interactive("Options", "HideProfilliste", OPTION(HideProfilliste), k0);
    t.interactive("Options", "HideLog", OPTION(HideLog), k0);
    t.interactive("Toolbar", "LangIconSize", OPTION(LangIconSize), k32);
    t.interactive("Toolbar", "LogsIconSize", OPTION(LogsIconSize), k32);
    t.interactive("Toolbar", "RozodUzarIconSize", OPTION(RozodUzarIconSize), k32);
    t.interactive("Toolbar", "MainIconSize", OPTION(MainIconSize), k32);
    t.interactive("Toolbar", "LogWindowIconSize", OPTION(LogWindowIconSize), k32);
    t.interactive("Toolbar", "ProfilIconSize", OPTION(ProfilIconSize), k32);
    t.interactive("Toolbar", "ProfilManagerIconSize", OPTION(ProfilManagerIconSize), k32);
    t.interactive("Toolbar", "ReportIconSize", OPTION(ReportIconSize), k32);
    t.interactive("Toolbar", "FolderIconSize", OPTION(FolderIconSize), k32);
    t.interactive("Options", "SPWD", OPTION(SPWD), k0);
    t.interactive("Options", "ToolbarFontSize", OPTION(ToolbarFontSize), k10, FontSize);
    t.interactive("Options", "ToolbarTheme", OPTION(ToolbarTheme), QStringLiteral("16"));
    t.interactive("Options", "ThemeDarkMode", OPTION(ThemeDarkMode), k0);
    t.interactive("Options", "UpdateCheck", OPTION(UpdateCheck), k0);
    t.interactive("Options", "PauseHDaccess", OPTION(PauseHDaccess), k0);
    t.interactive("Options", "PauseHDaccessMS", OPTION(PauseHDaccessMS), k0);
    t.always("TimeFormat", "DateTimeFormat", OPTION(DateTimeFormat), k0);
    t.always("TimeFormat", "UserDateTimeFormat", OPTION(UserDateTimeFormat), text("dd/mm/yyyy hh:nn:ss"),
             OnlyUserFormats);
    t.always("TimeFormat", "UserDateFormat", OPTION(UserDateFormat), text("dd/mm/yyyy"), OnlyUserFormats);
    t.always("TimeFormat", "UserTimeFormat", OPTION(UserTimeFormat), text("hh:nn:ss"), OnlyUserFormats);
    t.always("TimeFormat", "SystemDateType", OPTION(SystemDateType), QStringLiteral("2"), OnlyLocaleFormats);
    t.always("TimeFormat", "SystemTimeType", OPTION(SystemTimeType), k0, OnlyLocaleFormats);
    t.always("TimeFormat", "FirstDayOfWeek", OPTION(FirstDayOfWeek), k0);
    t.always("TimeFormat", "FirstWeekOfYear", OPTION(FirstWeekOfYear), k0);
    t.interactive("Options", "ShowProfilAssistant", OPTION(ShowProfilAssistant), k1);
    t.interactive("Options", "UseProfilTemplate", OPTION(UseProfilTemplate), k0);
    t.interactive("Options", "ppShowFolderOnly", OPTION(ppShowFolderOnly), k0);
    t.interactive("Options", "ppExpertModeAlwaysOn", OPTION(ppExpertModeAlwaysOn), k0);
    t.interactive("Options", "ppNoFolderCheckSourceDestList", OPTION(ppNoFolderCheckSourceDestList), k0);
    t.interactive("ProfileList", "SaveProfilActivateState", OPTION(SaveProfilActivateState), k0);
    t.interactive("ProfileList", "DeleteProfilNoConfirm", OPTION(DeleteProfilNoConfirm), k0);
    t.interactive("ProfileList", "ShowColumnCopyMode", OPTION(ShowColumnCopyMode), k0);
    t.interactive("ProfileList", "ShowColumnLastStart", OPTION(ShowColumnLastStart), k0);
    t.interactive("ProfileList", "ShowColumnComment", OPTION(ShowColumnComment), k0);
    // The profile list and the report both store a "GridLines" key. The section separates them in
    // the file, the longer member names separate them in the record.
    t.interactive("ProfileList", "GridLines", OPTION(ProfileListGridLines), k0);
    t.interactive("ProfileList", "FolderIcon", OPTION(FolderIcon), QStringLiteral("k21"), FolderIconKey);
    // These two are stored in the scheduler's file but lie outside its group, so SchedulerGroup is
    // false for them. Here too the switch comes before the list whose After step can clear it:
    // SendMail stored as 1 with no MailAddresses ends as false.
    t.add(OptionFile::Scheduler, OptionWhen::Always, "Email", "SendMail", OPTION(SendMail), k0);
    t.add(OptionFile::Scheduler, OptionWhen::Always, "Email", "MailAddresses", OPTION(MailAddresses), QString(),
          Trimmed)
        .After = [](ProgramOptions& o) {
        if (o.MailAddresses.isEmpty())
            o.SendMail = false;
    };
    t.always("Email", "SMTPserver", OPTION(SMTPserver), QString());
    t.always("Email", "SMTPserverPort", OPTION(SMTPserverPort), QStringLiteral("25"));
    t.always("Email", "MailSender", OPTION(MailSender), QString());
    t.always("Email", "MailSenderName", OPTION(MailSenderName), text("Dorader Info"));
    t.always("Email", "MailSubject", OPTION(MailSubject), text("Dorader Scheduler (%1)"));
    t.always("Email", "UseSSL", OPTION(UseSSL), k0);
    t.always("Email", "POP3Username", OPTION(POP3Username), QString());
    t.always("Email", "POP3PW", OPTION(POP3PW), QString(), Unscrambled);
    t.interactive("Report", "ShowColumnDateModified", OPTION(ShowColumnDateModified), k1);
    t.interactive("Report", "ShowColumnDateCreated", OPTION(ShowColumnDateCreated), k0);
    t.interactive("Report", "ShowColumnDateAccess", OPTION(ShowColumnDateAccess), k0);
    t.interactive("Report", "ShowColumnSize", OPTION(ShowColumnSize), k1);
    t.interactive("Report", "ShowColumnSizeFormat", OPTION(ShowColumnSizeFormat), k1);
    t.interactive("Report", "ShowColumnAttributes", OPTION(ShowColumnAttributes), k1);
    t.interactive("Report", "NodesShiftStep", OPTION(NodesShiftStep), QStringLiteral("290"));
    t.interactive("Report", "ExpandInfoSection", OPTION(ExpandInfoSection), k0);
    t.interactive("Report", "SplitHorizontal", OPTION(SplitHorizontal), k0);
    t.interactive("Report", "GridLines", OPTION(ReportGridLines), k0);
    t.interactive("Report", "UnicodeSupport", OPTION(UnicodeSupport), k0);
    t.interactive("Report", "ShowMsgBoxErrors", OPTION(ShowMsgBoxErrors), k1);
    t.interactive("Report", "ReportUseFontColors", OPTION(ReportUseFontColors), k0);
    // Adds 52 rows, from "1Backcolor" and "1Frontcolor" to "26Backcolor" and "26Frontcolor". n is
    // also the array index, so both arrays need at least 27 elements, and element 0 gets no row.
    for (int n = 1; n <= 26; ++n) {
        const QByteArray back = QByteArray::number(n) + "Backcolor";
        const QByteArray front = QByteArray::number(n) + "Frontcolor";
        // n is captured by value because the function is called after the loop has ended, when a
        // reference to n would dangle.
        t.interactive("Report", back.constData(), [n](ProgramOptions& o) -> OptionTarget { return &o.ReportBackcolor[n]; },
                      QStringLiteral("-1"), ReportBackColor);
        t.interactive("Report", front.constData(), [n](ProgramOptions& o) -> OptionTarget { return &o.ReportFrontcolor[n]; },
                      QStringLiteral("-1"), ReportTextColor);
    }
    t.interactive("Preview", "StartPreviewNoConfirm", OPTION(StartPreviewNoConfirm), k0);
    t.interactive("Preview", "RemoveIdenticalItems", OPTION(RemoveIdenticalItems), k0);
    t.interactive("Preview", "RemoveItemsNoActions", OPTION(RemoveItemsNoActions), k0);
    t.interactive("Preview", "RemoveFilteredItems", OPTION(RemoveFilteredItems), k0);
    t.interactive("Preview", "RemoveFilteredItemsNoDelete", OPTION(RemoveFilteredItemsNoDelete), k0);
    t.interactive("Preview", "RemoveProfilesNoActions", OPTION(RemoveProfilesNoActions), k0);
    t.interactive("Preview", "ReportExpandActions", OPTION(ReportExpandActions), k1);
    t.interactive("Preview", "ReportExpandActionsNoFilter", OPTION(ReportExpandActionsNoFilter), k0);
    t.interactive("Preview", "ReportExpandCopyActions", OPTION(ReportExpandCopyActions), k0);
    t.interactive("Preview", "FolderDoubleClickChangesAction", OPTION(FolderDoubleClickChangesAction), k0);
    t.interactive("Preview", "ShowInfoWindow", OPTION(ShowInfoWindow), k0);
    t.interactive("Options", "FileCompareApp", OPTION(FileCompareApp), QString());
    t.interactive("Options", "FileCompareAppParam", OPTION(FileCompareAppParam), text("%1 %2"));
    t.interactive("Options", "FileCompareWordExtensions", OPTION(FileCompareWordExtensions), text("doc,docx,rtf"),
                  NoBlanks);
    t.interactive("Sound", "ErrorPlaySound", OPTION(ErrorPlaySound), k0);
    t.interactive("Sound", "ErrorPlaySoundFile", OPTION(ErrorPlaySoundFile), QString());
    t.interactive("Sound", "OperationEndPlaySound", OPTION(OperationEndPlaySound), k0);
    t.interactive("Sound", "OperationEndPlaySoundFile", OPTION(OperationEndPlaySoundFile), QString());
    t.interactive("Sound", "OperationStartPlaySound", OPTION(OperationStartPlaySound), k0);
    t.interactive("Sound", "OperationStartPlaySoundFile", OPTION(OperationStartPlaySoundFile), QString());
    t.interactive("Sound", "NextProfilePlaySound", OPTION(NextProfilePlaySound), k0);
    t.interactive("Sound", "NextProfilePlaySoundFile", OPTION(NextProfilePlaySoundFile), QString());
    // LogOptions in settings/ProgramLog.h holds several of these options with defaults of its own,
    // such as 14 for DelDailyCopyLogsMaxDays and 50 for ArchiveMB. A default changed here has to
    // be changed there too, or lines logged before the options are loaded follow a different
    // value.
    t.interactive("Log", "OpenLogInternal", OPTION(OpenLogInternal), k1);
    t.interactive("Log", "RemoveOldLogEntries", OPTION(RemoveOldLogEntries), k0);
    t.interactive("Log", "RemoveOldLogEntriesDays", OPTION(RemoveOldLogEntriesDays), k30);
    t.interactive("Log", "DelDailyCopyLogs", OPTION(DelDailyCopyLogs), k0);
    t.interactive("Log", "DelDailyCopyLogsMaxDays", OPTION(DelDailyCopyLogsMaxDays), QStringLiteral("14"));
    // From here to the end of the loop below the rows use always(), so the settings for deleting
    // and archiving logs are read in the service too, unlike the log rows just above.
    t.always("Log", "DeleteErrorLog", OPTION(DeleteErrorLog), k0);
    t.always("Log", "DeleteProfileLog", OPTION(DeleteProfileLog), k0);
    t.always("Log", "ArchiveLogFiles", OPTION(ArchiveLogFiles), k0);
    t.always("Log", "ArchiveLogFilesZIP", OPTION(ArchiveLogFilesZIP), k0);
    t.always("Log", "ArchiveMB", OPTION(ArchiveMB), QStringLiteral("50"));
    // Gives the keys "0ArchiveLogFile" to "9ArchiveLogFile". The digit is the archive index, and
    // the range matches the ten elements of LogOptions::ArchiveLogFile.
    for (int n = 0; n <= 9; ++n) {
        const QByteArray key = QByteArray::number(n) + "ArchiveLogFile";
        t.always("Log", key.constData(), [n](ProgramOptions& o) -> OptionTarget { return &o.ArchiveLogFile[n]; }, k0);
    }
    t.interactive("Options", "StartCopyNoConfirm", OPTION(StartCopyNoConfirm), k0);
    t.interactive("Options", "Prio", OPTION(Prio), k0);
    t.interactive("Options", "CreateCopyPreview", OPTION(CreateCopyPreview), k0);
    t.interactive("Options", "ExpandAllSubfoldersAfterCopyOperation", OPTION(ExpandAllSubfoldersAfterCopyOperation),
                  k0);
    t.always("Options", "NoGetFolderSizeWhenProfileCancel", OPTION(NoGetFolderSizeWhenProfileCancel), k1);
    t.always("Options", "CancelOperationReachErrorCountNumber", OPTION(CancelOperationReachErrorCountNumber), k10);
    t.always("Options", "CancelOperationReachErrorCount", OPTION(CancelOperationReachErrorCount), k0);
    // The temporary folder itself: "%TEMP%" names nothing here.
    t.always("ZIP", "TempFolder", OPTION(TempFolder), QDir::tempPath());
    t.always("ZIP", "UseCopyModeBackup", OPTION(UseCopyModeBackup), k0);
    t.always("ZIP", "UseDataProtection", OPTION(UseDataProtection), k0);
    t.always("ZIP", "UseZipSourceFile", OPTION(UseZipSourceFile), k1);
    t.interactive("Font", "LogFont", OPTION(LogFont), SegoeUI);
    t.interactive("Font", "LogFontSize", OPTION(LogFontSize), k10, FontSize);
    t.interactive("Font", "ProfilFont", OPTION(ProfilFont), SegoeUI);
    // The stored key has a small s in "size", unlike "LogFontSize" above. Keys are the names found
    // in existing settings files, so a spelling evened out here could leave saved values unread.
    t.interactive("Font", "ProfilFontsize", OPTION(ProfilFontsize), k10, FontSize);
    t.interactive("Font", "ReportFont", OPTION(ReportFont), SegoeUI);
    t.interactive("Font", "ReportFontsize", OPTION(ReportFontsize), k10, FontSize);
    // The file's keys are plain "Deactivate" and "Lock"; the members put the section name in
    // front, because the options record is not divided by section.
    t.interactive("FolderTemplates", "Deactivate", OPTION(FolderTemplatesDeactivate), k0);
    t.interactive("FolderTemplates", "Lock", OPTION(FolderTemplatesLock), k0);
    // rows is a member of a local object, so a plain return would copy the whole vector; the move
    // hands over its storage.
    return std::move(t.rows);
}

#undef OPTION
#undef EXCLUSION

} // namespace

const std::vector<ProgramOptionKey>& ProgramOptionKeys()
{
    // Built on the first call, once even when several threads ask together, and then kept, so
    // callers may hold references to rows. The default of TempFolder is taken from the system at
    // that moment and not again.
    static const std::vector<ProgramOptionKey> table = buildTable();
    return table;
}

// The name is found by the position of the pointer type among OptionTarget's alternatives, so
// index 3 gives "int32". The list must keep that order, and a seventh alternative needs a seventh
// name here, else the lookup runs past the array.
QString OptionTypeName(const OptionTarget& target)
{
    static const char* const names[] = {"flag", "byte", "int16", "int32", "real", "text"};
    return QString::fromLatin1(names[target.index()]);
}
