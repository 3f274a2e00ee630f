#include "app/ProgramServices.h"
#include "settings/ProgramLog.h"
#include "tools/textviewer/frmTextEditor.h"
#include "app/HiddenText.h"
#include "scheduler/window/frmScheduler.h"
#include "tools/importexport/OldProfileFile.h"
#include "tools/importexport/frmSchedulerTaskImport.h"
#include "tools/filelock/frmFileLock.h"
#include "controls/ProgressBar.h"
#include "copyrun/RunProgress.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "editor/FolderTemplates.h"
#include "engine/CopyMethods.h"
#include "engine/CopyRun.h"
#include "platform/SystemEvents.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileInfo.h"
#include "profiles/ProfileLog.h"
#include "ui/DarkMode.h"
#include "ui/ErrorReportWindows.h"
#include "system/ErrorReport.h"
#include "ui/SessionManager.h"
#include "ui/Subclasser.h"
#include "ui/frmSelectFileFolderDialog.h"
#include "settings/Language.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "core/LongPath.h"
#include "system/Internet.h"
#include "system/MailSender.h"
#include "system/Sound.h"
#include "system/SystemInfo.h"
#include "ui/Systray.h"
#include "ui/WidgetPresenter.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QUrl>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString truthText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

MailSettings bugReportMailSettings()
{
    MailSettings s = MailSettingsFromOptions();
    s.BugreportEmails = Options().Scheduler.BugreportEmails;
    return s;
}

} // namespace

QString ErrorContextBlock()
{
    const ProfileRecord& profile = CurrentProfile();
    QString block;
    auto line = [&block](const QString& label, const QString& value) { block += label + value + kCrLf; };
    line(QStringLiteral("Apptitle: "), Globals().AppTitle);
    line(QStringLiteral("Datapath: "), Paths().DataFolder);
    line(QStringLiteral("Admin: "), truthText(AdminRightsAvailable()));
    if (!profile.ProfileName.isEmpty())
        line(QStringLiteral("Profil: "), profile.DisplayPath + profile.ProfileName);
    line(QStringLiteral("StartMode:"), QString::number(int(Mode().Start)));
    line(QStringLiteral("CopyMode:"), QString::number(profile.CopyMode));
    line(QStringLiteral("CopyTyp:"), QString::number(RunKind()));
    line(QStringLiteral("Language:"), QString::number(LanguageId()));
    line(QStringLiteral("Errcount:"), QString::number(ErrorCount()));
    line(QStringLiteral("Stop:"), QString::number(RunState()) + u',' + QString::number(RunCancelReason()));
    line(QStringLiteral("PE-Counter:"), QString::number(ProfileEditorCounter()));
    return block;
}

void BugreportSenden(const QString& report)
{
    try {
        const ProgramOptions& o = Options();
        if (!o.Scheduler.BugreportPerEmail || o.SMTPserver.isEmpty() || o.Scheduler.BugreportEmails.isEmpty()
            || o.MailSender.isEmpty())
            return;
        MailSender sender(bugReportMailSettings());
        sender.m_Mailtyp = MailKindBugReport;
        QString recipients;
        sender.Send_Email(QStringLiteral("Bugreport"), 1, report, recipients, false, QString());
        sender.Unload();
    } catch (...) {
        // A bug report is best effort; its failure must not start another one.
    }
}

void InstallErrorServices()
{
    ErrorHandlerServices& s = ErrorServices();
    InstallErrorReportWindows();
    s.ResetCursor = [] {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
    };
    s.BuildReport = GetErrorReport;
    s.WriteErrorLog = [](const QString& text) { LogFehler(text, false, false); };
    s.ContextBlock = ErrorContextBlock;
    s.MailsBugReports = [] { return Options().Scheduler.BugreportPerEmail; };
    s.MailBugReport = BugreportSenden;
    s.WriteServiceLog = [](const QString& report) { LogService(report, false); };
}

void InstallProgramServices()
{
    // What the libraries below the windows ask or tell goes to the program's
    // own boxes (the service puts the headless presenter in their place).
    SetPresenter(std::make_unique<WidgetPresenter>());
    InstallErrorServices();
    // The key state and the tray icon's tooltip come from the window library.
    InstallWindowSideCalls();
    // The engine's file operations, progress calls, backups, statistics,
    // folder filter and the ZIP archive's lock check (each run installs
    // them again where a test left one empty).
    InstallCopyEngineHooks();
    InstallProfileLogCalls();
    SetSystemColorResolver(ResolveColor);
    InstallFolderPicker();
    SetSystemMessageDelivery(DeliverSystemMessage);
    InstallSessionManagerHookup();
    OwnProfileIconBackground() = []() -> std::optional<QColor> {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return std::nullopt;
        return QGuiApplication::palette().color(QPalette::Button);
    };
    // Old profiles' passwords; one that does not unscramble is kept as stored.
    SetOldPasswordDecoder([](const QString& stored) {
        const QString plain = Crypt3(stored, false);
        return plain.isEmpty() ? stored : plain;
    });
    SchedulerTaskImportWindow() = [](QWidget* owner) {
        frmSchedulerTaskImport window(owner);
        window.exec();
        return window.TasksImported();
    };
    SchedulerFileLockWindow() = [](QWidget* owner, const QString& file1, const QString& file2) {
        frmFileLock window(owner);
        window.m_sFile1 = file1;
        window.m_sFile2 = file2;
        window.exec();
    };
    // Logs open in the program's own text viewer.
    InstallLogViewer();
    // The error sound of a logged error plays without holding up the log.
    // Logs too large for the viewer, and addresses, open in the desktop's
    // handler.
    ProgramLogHooks().OpenWithAssociatedProgram = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(MakeLongPath(path)).absoluteFilePath()));
    };
    DesktopUrlOpener() = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    ProgramLogHooks().PlayWaveSound = [](const QString& waveFile) { PlayWaveSound(waveFile, false); };
    SetFolderTemplateLister([](QComboBox* box) {
        std::optional<SettingsDictionary> settings;
        GetAllFolderTemplates(box, settings);
    });
}
