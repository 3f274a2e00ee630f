/*
 * Fills the process-wide paths and version, resets the error count and sets up the time format;
 * the QCoreApplication object must exist first, because the program's path comes from it.
 */
#include "settings/MainInit.h"
#include "app/ProgramPaths.h"
#include "app/RunMode.h"
#include "system/DateTimeFormats.h"

#include <QCoreApplication>
#include <QFileInfo>

ProgramVersionInfo& ProgramVersion()
{
    static ProgramVersionInfo v;
    return v;
}

void InitMain()
{
    ErrorCount() = 0;
    auto& p = Paths();
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    p.AppFolder = exe.absolutePath();
    p.AppExeName = exe.completeBaseName();
    p.AppFullPath = exe.absoluteFilePath();
    // Data and logs start out in the program's own folder.
    p.DataFolder = p.AppFolder;
    p.LogFolder = p.AppFolder;
    auto& v = ProgramVersion();
    v.Major = DORADER_VERSION_MAJOR;
    v.Minor = DORADER_VERSION_MINOR;
    v.Revision = DORADER_VERSION_REVISION;
    v.Text = QStringLiteral("%1.%2").arg(v.Major).arg(v.Minor);
    if (v.Revision > 0)
        v.Text += QStringLiteral(".%1").arg(v.Revision);
    InitTimeFormat();
}

void xReleaseAppMutex() {}
