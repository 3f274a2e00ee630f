/*
 * Takes the first variable that is not empty, so an empty one counts as unset; only the
 * DORADER_DATA path is made absolute.
 */
#include "platform/MachineDataFolder.h"

#include <QDir>

QString MachineDataFolderFromEnvironment()
{
    const QString env = qEnvironmentVariable("DORADER_DATA");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base) + QStringLiteral("/Dorader4");
}
