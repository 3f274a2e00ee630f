#include "settings/Translate.h"
#include "core/ErrorHandler.h"
#include "core/TextLookup.h"
#include "settings/LanguageInForce.h"
#include "settings/StringCollection.h"

namespace {
// The platform layer's texts go through the same lookup once this library is
// linked into the program.
const bool kCoreLookupInstalled = (SetTextLookup(&TLv), true);
} // namespace

QString TLv(long id, const QString& german, const QStringList& params)
{
    QString text;
    try {
        // German is built in; another language falls back to it for every id
        // its file lacks or leaves empty.
        if (LanguageId() != 7 && id > 0)
            text = InterfaceText(id);
        if (text.isEmpty())
            text = german;
        return FillTextPlaceholders(text, params);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("TL"), QStringLiteral("z_Translate"), 0,
                         AppErrorFromException(e, QStringLiteral("z_Translate")),
                         {qlonglong(id), german, 0, qlonglong(params.size())});
        return text.isEmpty() ? german : text;
    }
}
