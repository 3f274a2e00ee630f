/*
 * Lets the user in as soon as one answer allows it: the area's setting is not 1, no password is
 * stored, or the login dialog succeeds. The dialog opens only when both settings ask for it.
 */
#include "app/PasswordPrompt.h"
#include "app/frmLogin.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"

#include <QApplication>

bool PasswortÜberprüfen(int area)
{
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    // Area 0 reads "Userpos", area 3 reads "Userpos3".
    const QString key = area == 0 ? QStringLiteral("Userpos") : QStringLiteral("Userpos%1").arg(area);
    // A value that is no number protects nothing, like a missing one.
    if (ProfileGetItemDIC(QStringLiteral("Options"), key, QStringLiteral("0"), dic).trimmed().toInt() != 1)
        return true;
    const QString stored = ProfileGetItemDIC(QStringLiteral("Options"), QStringLiteral("Userhandle"), QString(), dic);
    if (stored.isEmpty())
        return true;
    frmLogin prompt(QApplication::activeWindow());
    prompt.exec();
    return prompt.LoginSucceeded;
}
