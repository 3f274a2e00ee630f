#include "engine/RunEnd.h"
#include "copyrun/WalkState.h"
#include "core/CommandLineOptions.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "engine/RunShared.h"
#include "copyrun/CopyState.h"
#include "copyrun/DrivesAfterRun.h"
#include "engine/FolderPairPass.h"
#include "copyrun/RunContext.h"
#include "engine/RunFolders.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "engine/ShadowCopy.h"
#include "filesystem/FileHash.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "filesystem/TextFile.h"
#include "profiles/CurrentProfile.h"
#include "settings/GlobalWords.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"
#include "system/MailSender.h"
#include "system/Processes.h"
#include "system/Sound.h"

namespace {

const QString kModule = QStringLiteral("frmKV");
constexpr qint64 kMaxMailBodyBytes = 150000;

void deleteMailLog(const WalkState& state)
{
    const QString& mailLog = state.Profile.MailLogFile;
    if (mailLog.isEmpty() || !xExistFile_W(mailLog))
        return;
    QString ignored;
    xDeleteFile_W(mailLog, true, ignored);
}

} // namespace

bool MailRunKindAdmitted(int sendEmailWhen, int runKind, StartMode start, bool schedulerService)
{
    const bool manual = (sendEmailWhen & MailAfterManualRun) != 0;
    const bool preview = (sendEmailWhen & MailAfterPreviewProcessing) != 0;
    const bool scheduler = (sendEmailWhen & MailAfterSchedulerTask) != 0;
    const bool service = (sendEmailWhen & MailAfterSchedulerService) != 0;
    const bool commandLine = (sendEmailWhen & MailAfterCommandLine) != 0;
    const bool considered = (manual && runKind == RunKindCopyRun) || (preview && runKind == RunKindPreviewProcessing) ||
                            (scheduler && start == StartMode::Scheduler) || (service && schedulerService) ||
                            (commandLine && start == StartMode::CommandLineRun);
    if (!considered)
        return false;
    if (schedulerService && !service)
        return false;
    if (start == StartMode::Scheduler && !scheduler)
        return false;
    if (start == StartMode::CommandLineRun && !commandLine)
        return false;
    return true;
}

bool MailSendRuleAdmits(int sendRule, qint32 errorCount, bool changesMade)
{
    const bool errors = errorCount != 0;
    switch (sendRule) {
    case MailOnErrors: return errors;
    case MailOnChanges: return changesMade;
    case MailOnErrorsAndChanges: return errors && changesMade;
    case MailOnErrorsOrChanges: return errors || changesMade;
    case MailWithoutChanges: return !changesMade;
    default: return true; // 0 and anything above 5
    }
}

void KVEmailVersenden(WalkState& state, qint32& errorCount, qint32& runKind)
{
    int step = 10;
    const ProfileRecord& p = state.Profile;
    try {
        if (!p.SendMail)
            return;
        if (!MailRunKindAdmitted(p.SendEmailWhen, runKind, state.Mode.Start, state.Mode.IsSchedulerService))
            return;
        step = 20;
        RunContext& run = state.Run;
        QString recipients = p.Emails;
        if (!MailSendRuleAdmits(p.SendRule, errorCount, run.ChangesMade))
            recipients.clear();
        if (!recipients.isEmpty()) {
            step = 30;
            const ProgramOptions& o = Options();
            if (o.MailSender.isEmpty() || o.SMTPserver.isEmpty()) {
                RunErrorLineWithoutErrorLog(TL(1381, QStringLiteral("Es konnte keine E-Mail gesendet werden, da "
                                                               "erforderliche Angaben in den Optionen nicht vorhanden "
                                                               "sind!")));
            } else {
                step = 40;
                QString attachments = p.MailLogFile;
                QString body;
                if (xExistFile_W(p.MailLogFile) && xGetFileSizeByPath_W(p.MailLogFile) <= kMaxMailBodyBytes)
                    XGetFileContentW(p.MailLogFile, body);
                const QString& errorLog = p.TempLogs.ErrorTempLog;
                if (!errorLog.isEmpty() && xExistFile_W(errorLog) && xGetFileSizeByPath_W(errorLog) > 2)
                    attachments += u'|' + errorLog;
                LogProtokoll(TL(2703, QStringLiteral("Protokoll wird per E-Mail an folgende Adressen versendet: %1"),
                                recipients));
                step = 50;
                MailSender sender(MailSettingsFromOptions());
                sender.m_Mailtyp = MailKindCopyRunReport;
                sender.Send_Email(p.ProfileName, int(errorCount), body, recipients, false, attachments);
                sender.Unload();
            }
        }
        run.ChangesMade = false;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("KVEmailVersenden"), kModule, step,
                         AppErrorFromException(e, QStringLiteral("KVEmailVersenden")),
                         {errorCount, runKind, p.Emails, p.SendRule, p.SendEmailWhen});
    }
}

void FinishRun(WalkState& state, qint64 runErrors)
{
    // A signal to end that came after the run's last look at it still
    // stops the run, and the last line says so.
    if (EndSignalPending().load(std::memory_order_relaxed))
        ProcessPendingEvents();
    // What the last file and folder pair left on the panel is shown as it is.
    PaintRunDisplay();
    deleteMailLog(state);
    RunInProgress() = false;
    EndShadowCopy(state);

    const RunStatistics& s = state.Statistics;
    if (state.Mode.Start != StartMode::Scheduler && s.Run.ProfilesPlanned > 1) {
        LogProtokoll(TL(3776, QStringLiteral("GESAMTSTATISTIK:")));
        LogProtokoll(TL(3779, QStringLiteral("Profile: %1"), s.Run.ProfilesPlanned));
        LogProtokoll(TL(255, QStringLiteral("Dauer: %1"), GetDateFromDiff(s.Run.RunStart, NowDateValue())));
        Report_SaveInfoStatistikAllProfiles(state.Statistics);
    }
    if (state.State != RunStateRunning)
        LogProtokoll(TL(1428, QStringLiteral("Kopiervorgang gestoppt.")));
    else
        LogProtokoll(TL(1427, QStringLiteral("Kopiervorgang beendet.")));
    if (runErrors > 0) {
        LogProtokoll(QStringLiteral("%-"));
        RunProgramLine(FehlerHinweis(long(runErrors)), kColorRed, true);
    }
    WithRunHost([](RunHost& h) { h.Systray_Stop_Icon_Animation(); });

    if (state.Mode.Start == StartMode::MainWindow) {
        WithRunHost([](RunHost& h) {
            if (MainWindowRunHost* w = h.MainWindowPart()) {
                // While the window is still locked: the report of the run
                // with every folder open, unless a preview follows and
                // replaces it.
                if (Options().ExpandAllSubfoldersAfterCopyOperation && !w->CopyPreviewAfterRun())
                    w->Report_AlleOrdnerAufklappen(true);
                w->Init_MainWindow(2, 0);
                w->EnableControls();
                w->Report_UnlockWindows(true);
            }
            h.RestoreCaption();
        });
        const ProgramOptions& o = Options();
        if (o.OperationEndPlaySound)
            PlayWaveSound(o.OperationEndPlaySoundFile, false);
    }

    CommandLineOptions& cl = CommandLine();
    if (cl.RemoveDevicesAfterRun) {
        HardwareSicherEntfernen(RunDriveList());
        cl.RemoveDevicesAfterRun = false;
    }
}

void Init_Kopiervorgang_Ende(WalkState& state)
{
    int step = 10;
    try {
        state.Profile = ProfileRecord{};
        step = 20;
        SetAppThreadPriority(0);
        step = 30;
        ReleaseCryptContext();
        state.State = RunStateRunning;
        state.Run.WindowBusy = 0;
        step = 40;
        DeleteCollections(state.Copy);
        WithRunHost([](RunHost& h) { h.Systray_Stop_Icon_Animation(); });
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Init_Kopiervorgang_Ende"), kModule, step,
                         AppErrorFromException(e, QStringLiteral("Init_Kopiervorgang_Ende")));
    }
}
