#include "editor/FolderQuestion.h"

#include "core/ErrorHandler.h"
#include "core/UserPresenter.h"
#include "filesystem/Folders.h"
#include "profiles/Placeholders.h"
#include "settings/Translate.h"

namespace {
const QString kModule = QStringLiteral("modGlobalFunctions");
}

bool OrdnerSchonVorhanden(const QString& folder, QObject* owner)
{
    bool result = false;
    int line = 10;
    try {
        const QString path = ReplaceSystemvariablen(folder, false);
        line = 20;
        // A placeholder that found nothing (a volume that is not mounted)
        // cannot be tested now; the root is always there.
        if (path.startsWith(u'%') || path == u"/" || xExistFolder_W(path))
            return true;
        line = 30;
        const int answer = Notice(TL(597, QStringLiteral("Der Ordner '%1' existiert nicht. Soll er jetzt erstellt werden?"),
                                     path),
                                  MsgBoxStyle::YesNo | MsgBoxStyle::Question, QString(), owner);
        if (answer != MsgBoxResult::Yes)
            return false;
        line = 40;
        QString error;
        // Every missing level, plain: nothing is taken over from a source.
        if (xCreatePath_W(path, error) == 1)
            return true;
        Notice(TL(153, QStringLiteral("Der Ordner '%1' konnte nicht erstellt werden: %2"), path, error),
               MsgBoxStyle::Exclamation, QString(), owner);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("OrdnerSchonVorhanden"), kModule, line,
                         AppErrorFromException(e, QStringLiteral("OrdnerSchonVorhanden")), {folder});
    }
    return result;
}
