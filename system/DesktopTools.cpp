#include "system/DesktopTools.h"
#include "core/ProgramPaths.h"
#include "platform/CommandRunner.h"
#include "settings/Ini.h"
#include "settings/Translate.h"

#include <QFileInfo>
#include <QStandardPaths>

const std::vector<DesktopToolRow>& DesktopToolRows()
{
    static const std::vector<DesktopToolRow> rows = {
        {36, "EventViewer", "gnome-logs;ksystemlog"},
        {37, "TaskManager", "gnome-system-monitor;plasma-systemmonitor;ksysguard;mate-system-monitor;"
                            "xfce4-taskmanager;lxtask"},
        {38, "ServicesConsole", ""},
        {39, "DiskManagement", "gnome-disks;partitionmanager;gparted"},
        {40, "TaskScheduler", ""},
    };
    return rows;
}

namespace {

const DesktopToolRow* rowOf(int command)
{
    for (const DesktopToolRow& row : DesktopToolRows())
        if (row.Command == command)
            return &row;
    return nullptr;
}

} // namespace

QStringList DesktopToolCandidates(int command, const QString& settingsFile)
{
    const DesktopToolRow* row = rowOf(command);
    if (!row)
        return {};
    const QString file = settingsFile.isEmpty() ? Paths().SettingsFile : settingsFile;
    const QString value = file.isEmpty()
        ? QString::fromLatin1(row->Defaults)
        : ProfileGetItemWide(QStringLiteral("Tools"), QString::fromLatin1(row->Key),
                             QString::fromLatin1(row->Defaults), file);
    QStringList candidates;
    for (const QString& part : value.split(u';')) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            candidates << trimmed;
    }
    return candidates;
}

DesktopTool FindDesktopTool(int command, const QString& settingsFile)
{
    DesktopTool tool;
    const QStringList candidates = DesktopToolCandidates(command, settingsFile);
    QStringList tried;
    for (const QString& candidate : candidates) {
        QStringList words = SplitWindowsCommandLine(candidate);
        if (words.isEmpty())
            continue;
        const QString name = words.takeFirst();
        tried << name;
        QString path = name;
        if (!QFileInfo(name).isAbsolute())
            path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty() && QFileInfo(path).isExecutable()) {
            tool.Found = true;
            tool.Program = path;
            tool.Arguments = words;
            return tool;
        }
    }
    tool.Why = tried.isEmpty()
        ? TL(8111, QStringLiteral("Für dieses Werkzeug gibt es auf diesem System kein Gegenstück."))
        : TL(8112, QStringLiteral("Keines dieser Programme ist installiert: %1"), tried.join(QStringLiteral(", ")));
    return tool;
}

bool StartDesktopTool(int command, const QString& settingsFile)
{
    const DesktopTool tool = FindDesktopTool(command, settingsFile);
    if (!tool.Found)
        return false;
    return SystemCommandRunner().StartDetached(tool.Program, tool.Arguments);
}
