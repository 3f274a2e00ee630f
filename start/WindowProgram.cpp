#include "start/WindowProgram.h"
#include "core/ExitCodes.h"
#include "platform/SessionEnvironment.h"
#include "start/StartSequence.h"
#include "start/WindowFreeRun.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

bool StartBelongsToWindowProgram(const QStringList& args)
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    if (!args.isEmpty()) {
        // The first switch chooses the mode (ChooseRunModeFromFirstSwitch);
        // "-ServiceUninstall" is one of "-S".
        const QString& first = args.first();
        if (first.startsWith(QStringLiteral("-S")) || first.startsWith(QStringLiteral("-NTD")))
            return true;
    }
    for (const QString& arg : args)
        if (arg.startsWith(QStringLiteral("-InstallService")))
            return true;
    return false;
}

int BecomeWindowProgram(char** argv)
{
    // Only the file beside this program: without its own path (no /proc)
    // a bare name would be looked up in the working folder.
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "The window program '%s' cannot be started: %s\n", kWindowProgramName,
                     std::strerror(errno));
        return ExitCode::StartupFailed;
    }
    std::string program(self, size_t(length));
    program.erase(program.rfind('/') + 1);
    program += kWindowProgramName;
    ::execv(program.c_str(), argv);
    const int error = errno;
    std::fprintf(stderr, "The window program '%s' cannot be started: %s\n", program.c_str(), std::strerror(error));
    return ExitCode::StartupFailed;
}

int RunWindowFreeProgram(int argc, char** argv)
{
    PinTimeZoneFile();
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
