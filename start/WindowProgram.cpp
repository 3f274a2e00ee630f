#include "start/WindowProgram.h"
#include "core/ExitCodes.h"
#include "platform/SessionEnvironment.h"
#include "start/CloseSignals.h"
#include "start/StartSequence.h"
#include "start/WindowFreeRun.h"
#include "core/LongPath.h"
#include "platform/MachineDataFolder.h"
#include "platform/UserLanguage.h"
#include "settings/Ini.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

bool StartBelongsToWindowProgram(const QStringList& args)
{
    if (DisplayOrPlatformNamed())
        return true;
    if (!args.isEmpty()) {
        // Every mode a first switch chooses is the window program's;
        // "-ServiceUninstall" is one of "-S".
        if (FirstSwitchModeOf(args.first()))
            return true;
    }
    for (const QString& arg : args)
        if (arg.startsWith(QStringLiteral("-InstallService")))
            return true;
    return false;
}

namespace {

// A start that fails before the program has read its settings says why in
// the language those settings choose (the desktop's where none is stored),
// as the program's own lines would: German, else English.
void sayWindowProgramCannotStart(const QString& program, int error)
{
    const QString settings = MachineDataFolderFromEnvironment() + QStringLiteral("/Dorader.data");
    long id = 0;
    if (QFileInfo(settings).isFile())
        id = ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("Lang"), QStringLiteral("0"), settings)
                 .trimmed()
                 .toLong();
    if (id == 0)
        id = GetUserDefaultLangID() & 0x3FF;
    const bool german = id == 7;
    SetSystemErrorTextsGerman(german);
    const QString reason = GetWin32ErrorText(Win32ErrorFromErrno(error));
    const QString text = german ? QStringLiteral("Das Fensterprogramm '%1' kann nicht gestartet werden: %2\n")
                                : QStringLiteral("The window program '%1' cannot be started: %2\n");
    std::fputs(text.arg(program, reason).toLocal8Bit().constData(), stderr);
}

} // namespace

int BecomeWindowProgram(char** argv)
{
    // Only the file beside this program: without its own path (no /proc)
    // a bare name would be looked up in the working folder.
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        sayWindowProgramCannotStart(QString::fromLatin1(kWindowProgramName), errno);
        return ExitCode::StartupFailed;
    }
    std::string program(self, size_t(length));
    program.erase(program.rfind('/') + 1);
    program += kWindowProgramName;
    ::execv(program.c_str(), argv);
    const int error = errno;
    sayWindowProgramCannotStart(QString::fromLocal8Bit(program.c_str()), error);
    return ExitCode::StartupFailed;
}

int RunWindowFreeProgram(int argc, char** argv)
{
    // A signal to end is taken before anything is touched: a run it stops
    // that early ends as a stopped run, never killed half set up.
    CloseSignals::TakeEarly({SIGINT, SIGTERM});
    PinTimeZoneFile();
    // The program's services, once; its "-h" run adds the copy engine.
    InstallDataServices();
    EnsureRuntimeFolder();
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    StartCalls calls;
    calls.OpenModeWindow = [] {
        // Without a display only "-h" comes this far.
        return StartWindowFreeCommandLineRun();
    };
    return RunStart(args, calls, true);
}
