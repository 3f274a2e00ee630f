/*
 * Looks up notify-send on the search path and launches it detached, turning a failed lookup or a
 * failed launch into the result's error text.
 */
#include "system/UserNotice.h"

#include "settings/Translate.h"

#include <QProcess>
#include <QStandardPaths>

UserNoticeResult NotifyLoggedOnUser(const QString& title, const QString& message)
{
    UserNoticeResult result;
    const QString name = QStringLiteral("notify-send");
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        result.ErrorText = TL(4085, QStringLiteral("Die Datei '%1' konnte nicht gefunden werden!"), name);
        return result;
    }
    // "--" ends the options, so a title or message that begins with "-" is
    // shown as it is.
    const QStringList arguments{QStringLiteral("--app-name=") + title, QStringLiteral("--"), title, message};
    result.Started = QProcess::startDetached(program, arguments);
    // A launch that fails after a successful lookup reuses the same text, but names the full path
    // found.
    if (!result.Started)
        result.ErrorText = TL(4085, QStringLiteral("Die Datei '%1' konnte nicht gefunden werden!"), program);
    return result;
}
