/*
 * Builds the tooltip text of an attribute mask, asks about and creates a missing folder, and sorts
 * texts without regard to case. The functions do not call each other and keep no state between
 * calls. In the first two a standard exception goes to Fehlerbehandlung instead of the caller, who
 * then gets the text built so far or false.
 */
#include "copyrun/FolderQuestionAndTexts.h"

#include "core/ErrorHandler.h"
#include "filesystem/Folders.h"
#include "settings/GlobalWords.h"
#include "settings/Translate.h"
#include "profiles/Placeholders.h"
#include "core/UserPresenter.h"

#include <algorithm>

namespace {
const QString kModule = QStringLiteral("modGlobalFunctions");
}

QString GetAttributesTTT(quint32 mask)
{
    QString text;
    try {
        if (mask == 0)
            return text;
        const GlobalWordTable& g = GlobalWords();
        // The three columns are read by the same row number, so the shortest one bounds the loop;
        // row 0 is skipped.
        const qsizetype rows = std::min({g.AttributeLetters.size(), g.AttributeNames.size(), g.AttributeFlags.size()});
        for (qsizetype row = 1; row < rows; ++row) {
            const quint32 flag = g.AttributeFlags.at(row);
            // A flag of 0 would match every mask, hence the first test. A flag of several bits
            // needs them all: flag 6 matches mask 7 but not mask 4.
            if (flag != 0 && (mask & flag) == flag)
                text += g.AttributeLetters.at(row) + QStringLiteral(": ") + g.AttributeNames.at(row)
                    + QStringLiteral("\r\n");
        }
        // Drops the last CR LF; an empty text stays empty.
        text.chop(2);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("GetAttributesTTT"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("GetAttributesTTT")), {mask});
    }
    return text;
}

bool OrdnerSchonVorhanden(const QString& folder, QObject* owner)
{
    bool result = false;
    // Step marker for the error report, raised before each stage.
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

void SortCollection(QStringList& items)
{
    if (items.size() < 2)
        return;
    // Each lower-case form is made once, not at every comparison. "b", "A", "a" becomes "A", "a",
    // "b": the keys of the last two tie, so they keep their order.
    QList<std::pair<QString, QString>> keyed; // lower-case form, text
    keyed.reserve(items.size());
    for (const QString& s : items)
        keyed.append({s.toLower(), s});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList sorted;
    sorted.reserve(keyed.size());
    for (const auto& k : keyed)
        sorted.append(k.second);
    items = std::move(sorted);
}

void NoAction(const QVariant&) {}
