#include "ui/HelpTopic.h"
#include "core/ProgramPaths.h"
#include "settings/Translate.h"
#include "ui/MsgBoxW.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
// 0 not yet tested, 1 missing, 2 present.
int g_helpState = 0;
} // namespace

bool CheckCHMisMissing()
{
    if (g_helpState != 0)
        return g_helpState == 1;
    const QString file = Paths().HelpFile;
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        g_helpState = 2;
        return false;
    }
    g_helpState = 1;
    MsgBoxW(TL(1124, QStringLiteral("Die Hilfedatei '%1' konnte nicht gefunden werden!"), file),
            MsgBoxStyle::Exclamation, QString(), QString(), 0, false, 0, nullptr);
    return true;
}

void ShowHelpTopic(const QString&)
{
    if (CheckCHMisMissing())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(Paths().HelpFile));
}
