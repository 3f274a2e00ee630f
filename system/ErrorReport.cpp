#include "system/ErrorReport.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "system/MainInit.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"
#include "system/SystemInfo.h"
#include "system/ProgramText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace {

const QString PasswordSwitch = QStringLiteral("-ServicePW=");
const QString Mask = QStringLiteral("*****");

QString flagText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString megabytes(quint64 bytes)
{
    return QLocale::system().toString(double(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
}

// The file's creation moment in the user's short date and time; empty where
// the file system keeps none.
QString creationText(const QString& path)
{
    const QDateTime born = QFileInfo(path).birthTime();
    return born.isValid() ? FormatDate(born.toLocalTime(), QStringLiteral("General Date")) : QString();
}

ErrorReportWindows& reportWindows()
{
    static ErrorReportWindows w;
    return w;
}

QString commandLineText()
{
    QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    if (!args.isEmpty())
        args.removeFirst();
    return JoinWindowsCommandLine(MaskCommandLinePasswords(args));
}

} // namespace

void SetErrorReportWindows(ErrorReportWindows w) { reportWindows() = std::move(w); }
bool ErrorReportWindowsInstalled() { return bool(reportWindows().ScreenText); }

QStringList MaskCommandLinePasswords(QStringList arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        qsizetype from = 0;
        while (true) {
            QString& arg = arguments[i];
            const qsizetype at = arg.indexOf(PasswordSwitch, from, Qt::CaseInsensitive);
            if (at < 0)
                break;
            const qsizetype value = at + PasswordSwitch.size();
            if (value >= arg.size() || arg.at(value) != u'"') {
                arg = arg.left(value) + Mask;
                break;
            }
            const qsizetype close = arg.indexOf(u'"', value + 1);
            if (close >= 0) {
                arg = arg.left(value + 1) + Mask + arg.mid(close);
                from = value + 1 + Mask.size() + 1;
                continue;
            }
            // The quoted value goes on in the next arguments.
            arg = arg.left(value + 1) + Mask;
            while (i + 1 < arguments.size()) {
                const qsizetype end = arguments[i + 1].indexOf(u'"');
                if (end < 0) {
                    arguments.removeAt(i + 1);
                    continue;
                }
                arguments[i] += arguments[i + 1].mid(end);
                arguments.removeAt(i + 1);
                break;
            }
            from = value + 1 + Mask.size() + 1;
        }
    }
    return arguments;
}

QString ScreenColorDepthText(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1:
        return QStringLiteral("Monchrom");
    case 4:
        return QStringLiteral("16");
    case 8:
        return QStringLiteral("256");
    case 16:
        return QStringLiteral("HighColor (65536)");
    case 24: // 24 colour bits in 32-bit pixels
    case 32:
        return QStringLiteral("TrueColor (4294967296)");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString GetErrorReport(const QString& procedure, const QString& module, int line, const AppError& error)
{
    const WindowsVersionInfo os = GetWindowsVersion();
    const MemoryStatusEx mem = GetMemoryStatusEx();
    const IEVersionInfo ie = GetIEVersion();
    const ProgramVersionInfo& v = ProgramVersion();
    const ProgramPaths& p = Paths();

    QStringList lines;
    if (error.Number == AppErr::ComponentMissing) {
        lines << TL(2412, QStringLiteral("Eine benötigte Systemkomponente (OCX/DLL) fehlt, ist veraltet oder ungültig. "
                                         "Bitte installieren Sie die Anwendung erneut, um den Fehler zu korrigieren."));
        lines << QString();
    }
    lines << QStringLiteral("Now: ") + NowTimeStamp();
    lines << QStringLiteral("App: %1 %2.%3.%4").arg(Globals().ProgramName).arg(v.Major).arg(v.Minor).arg(v.Revision);
    lines << QStringLiteral("ExeInst: ") + creationText(p.AppFullPath);
    if (!p.SettingsFile.isEmpty())
        lines << QStringLiteral("IniCreate: ") + creationText(p.SettingsFile);
    lines << QStringLiteral("Modul: ") + module;
    lines << QStringLiteral("Func: ") + procedure;
    lines << QStringLiteral("Line: ") + QString::number(line);
    lines << QStringLiteral("Err: %1 - %2").arg(error.Number).arg(error.Description);
    lines << QStringLiteral("Path: ") + p.AppFullPath;
    lines << QStringLiteral("AppUp: ") + GetDateFromDiff(Globals().ProgramStartTime, NowDateValue());
    lines << QStringLiteral("SysUp: ") + GetSystemUpTime64();
    lines << QStringLiteral("OS: %1 Version: %2 Build: %3 ID: %4")
                 .arg(os.LongName, os.VersionText, os.BuildText, os.PlatformText);
    // The line tells support whether the system is 64-bit; a 64-bit build
    // needs no emulation to say so.
    lines << QStringLiteral("64bit: ") + flagText(IsWow64() || Is64BitSystem());
    lines << QStringLiteral("IE: %1.%2.%3").arg(ie.Major).arg(ie.Minor).arg(ie.Build);
    lines << QStringLiteral("PhysRAM: ") + megabytes(mem.AvailPhys) + QStringLiteral(" Free / ") +
                 megabytes(mem.TotalPhys) + QStringLiteral(" Total");
    lines << QStringLiteral("MemLoad: %1%").arg(mem.MemoryLoad);
    lines << QStringLiteral("RAM used: ") + QString::number(GetProcessWorkingSetSize());
    lines << QStringLiteral("Pagefile: ") + megabytes(mem.AvailPageFile) + QStringLiteral(" Free / ") +
                 megabytes(mem.TotalPageFile) + QStringLiteral(" Total");
    lines << QStringLiteral("VirtMem: ") + megabytes(mem.AvailVirtual) + QStringLiteral(" Free / ") +
                 megabytes(mem.TotalVirtual) + QStringLiteral(" Total");
    lines << QStringLiteral("CPU: ") + GetProcessorName();
    const ErrorReportWindows& w = reportWindows();
    lines << QStringLiteral("Screen: ") + (w.ScreenText ? w.ScreenText() : QStringLiteral("0x0x") + ScreenColorDepthText(0));
    const QString command = commandLineText();
    if (!command.isEmpty())
        lines << QStringLiteral("Command: ") + command;
    lines << QStringLiteral("Portable: ") + flagText(false);
    lines << QStringLiteral("User: ") + GetCurrentUserNameWIDE();
    lines << QStringLiteral("Comp: ") + GetComputerNameWIDE();
    const QStringList windows = w.WindowNames ? w.WindowNames() : QStringList();
    lines << QStringLiteral("FormCount: ") + QString::number(windows.size());
    QString names;
    for (const QString& name : windows)
        names += name + u',';
    lines << QStringLiteral("FormNames: ") + names;
    return lines.join(QLatin1String("\r\n"));
}
