// A headless copy preview of one profile, as the main window builds it, for
// the benchmarks and for tests that need the preview in a process of its
// own: the program's folders are laid out under DORADER_DATA, the program
// options loaded, the profile named on the command line (below the profile
// folder, ".v4p" added when missing, or an absolute path) is previewed on
// the offscreen platform with no window, and the number of node pairs of
// the report is printed on standard output.
//
//   preview_run [--process] Profile
//
// "--process" then processes the preview headless, as the main window's
// "Kopiervorschau abarbeiten" does: the node count is printed first, the
// processing's error count on a second line.
//
// Exit codes: 0 the preview (and the processing) had no errors, 1 either
// had errors, 2 a wrong command line or a profile that is not there.
#include "copyrun/ReportModel.h"
#include "copyrun/RunProgress.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "engine/CopyMethods.h"
#include "platform/SessionEnvironment.h"
#include "preview/PreviewDriver.h"
#include "preview/Processing.h"
#include "profiles/ProfileLog.h"
#include "settings/DataFolders.h"
#include "settings/GlobalWords.h"
#include "settings/ProgramOptions.h"
#include "system/CommandLine.h"
#include "system/MainInit.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

int usage(const QString& why)
{
    QTextStream(stderr) << "preview_run: " << why << "\nusage: preview_run [--process] Profile\n";
    return 2;
}

// The profile file the argument names, or empty.
QString profileFile(QString entry)
{
    if (!entry.endsWith(QStringLiteral(".v4p"), Qt::CaseInsensitive))
        entry += QStringLiteral(".v4p");
    if (!entry.startsWith(u'/'))
        entry = Paths().ProfileFolder + entry;
    const QString file = ResolvePathCase(entry);
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallCopyEngineOperations();
    InstallCopyRunCalls();
    InstallProfileLogCalls();
    PinTimeZoneFile();
    EnsureRuntimeFolder();
    SilenceWindowManagerNotes();
    QApplication app(argc, argv);
    // No one answers a box here: what it would show goes to the error
    // output and its default button is taken, so the program never waits.
    SetMsgBoxAnswer([](const UserBox& box) {
        QTextStream(stderr) << "preview_run: " << box.Prompt << '\n';
        return MsgBoxDefaultCode(box.Style);
    });

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const bool process = args.removeAll(QStringLiteral("--process")) > 0;
    if (args.size() != 1 || args[0].startsWith(u'-'))
        return usage(QStringLiteral("name one profile"));

    InitMain();
    if (const QString error = InitMainAll(); !error.isEmpty()) {
        QTextStream(stderr) << "preview_run: " << error << '\n';
        return 2;
    }
    Init_GlobalWords();
    OptionenLaden(false);
    Mode().Start = StartMode::MainWindow;

    const QString file = profileFile(args[0]);
    if (file.isEmpty())
        return usage(QStringLiteral("no profile '%1' in %2").arg(args[0], Paths().ProfileFolder));

    PreviewRequest request;
    request.CommandLinePending = true;
    request.CommandLineProfiles = {file};
    bool withoutChain = false;
    const qint32 errors = Start_Kopiervorschau(PreviewFromCheckedProfiles, withoutChain, false, request);
    QTextStream(stdout) << RunReport().Count() << Qt::endl;
    long processErrors = 0;
    if (process) {
        processErrors = Start_Abarbeiten();
        QTextStream(stdout) << processErrors << Qt::endl;
    }
    xReleaseAppMutex();
    return errors == 0 && processErrors == 0 ? 0 : 1;
}
