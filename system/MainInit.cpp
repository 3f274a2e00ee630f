#include "system/MainInit.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "platform/MachineDataFolder.h"
#include "platform/NamedMutex.h"
#include "settings/DateTimeFormats.h"
#include "system/SystemInfo.h"
#include "system/ProgramText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <cmath>

ProgramVersionInfo& ProgramVersion()
{
    static ProgramVersionInfo v;
    return v;
}

QString ProgramVersionText(int major, int minor, int revision)
{
    QString text = QStringLiteral("%1.%2").arg(major).arg(minor);
    if (revision > 0)
        text += QStringLiteral(".%1").arg(revision);
    return text;
}

WindowsVersionFlagsInfo& WindowsVersionFlags()
{
    static WindowsVersionFlagsInfo f;
    return f;
}

QString& SystemDrive()
{
    static QString drive;
    return drive;
}

NamedMutex& AppMutexHandle()
{
    static NamedMutex mutex;
    return mutex;
}

QString ProgramMutexName() { return QStringLiteral("Global\\") + Globals().ProgramName + QStringLiteral("4"); }

QString ProgramMutexFolder() { return MachineDataFolderFromEnvironment() + QStringLiteral("/temp"); }

void InitMain()
{
    int step = 1;
    try {
        auto& flags = WindowsVersionFlags();
        flags.Win7 = IsWin7();
        flags.Win10 = IsWin10();
        flags.Win10OrLater = IsWin10OrLater();
        flags.Win11 = IsWin11();

        step = 2;
        ErrorCount() = 0;

        step = 3;
        SystemDrive() = qEnvironmentVariable("systemdrive");

        step = 4;
        auto& p = Paths();
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        p.AppFolder = GetAppPathUnicode();
        if (p.AppFolder.isEmpty())
            p.AppFolder = exe.absolutePath();
        p.AppExeName = GetAppExeNameUnicode();
        if (p.AppExeName.isEmpty())
            p.AppExeName = exe.completeBaseName();
        p.AppFullPath = GetAppFullPathUnicode();
        if (p.AppFullPath.isEmpty())
            p.AppFullPath = p.AppFolder + u'/' + p.AppExeName;

        // The version is the build's own: program files here carry no
        // version resource.
        step = 5;
        auto& v = ProgramVersion();
        v.Major = DORADER_VERSION_MAJOR;
        v.Minor = DORADER_VERSION_MINOR;
        v.Revision = DORADER_VERSION_REVISION;

        step = 6;
        p.DataFolder = p.AppFolder;
        p.LogFolder = p.AppFolder;

        step = 7;
        v.Text = ProgramVersionText(v.Major, v.Minor, v.Revision);

        step = 8;
        flags.NT4OrLater = xIsOS(OS_NT4ORGREATER);

        step = 9;
        InitTimeFormat();

        // Not checked: a program that cannot take its mutex still runs.
        step = 10;
        AppMutexHandle().Acquire(ProgramMutexFolder(), ProgramMutexName(), NamedMutex::Kind::Shared);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("InitMain"), QStringLiteral("modMainInit"), step,
                         AppErrorFromException(e, QStringLiteral("InitMain")));
    }
}

void xReleaseAppMutex()
{
    try {
        AppMutexHandle().Release();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xReleaseAppMutex"), QStringLiteral("z_MainInit"), 0,
                         AppErrorFromException(e, QStringLiteral("xReleaseAppMutex")));
    }
}

bool WaitForMutexRelease(const QString& name, int limitMs, int intervalMs)
{
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    const qint64 limit = std::llround(double(limitMs) / 1000.0);
    const QString folder = Paths().TempFolder;
    const QString full = QStringLiteral("Global\\") + name;
    for (;;) {
        if (!NamedMutex::IsHeldByAnyone(folder, full))
            return true;
        QThread::msleep(quint32(qMax(intervalMs, 0)));
        ProcessPendingEvents();
        if (QDateTime::currentSecsSinceEpoch() - start > limit)
            return false;
    }
}
