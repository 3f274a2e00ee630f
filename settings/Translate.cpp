#include "settings/Translate.h"
#include "core/ErrorHandler.h"
#include "settings/Language.h"
#include "settings/StringCollection.h"

// Fills the placeholders in a single pass over the text, so that text brought
// in by a parameter is never searched again and "%10" is parameter ten.
static QString fillPlaceholders(const QString& text, const QStringList& params)
{
    QString out;
    out.reserve(text.size() + 16);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'%' || i + 1 >= text.size() || !text[i + 1].isDigit()) {
            out += c;
            continue;
        }
        if (text[i + 1] == u'0') {
            out += QLatin1String("\r\n");
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < text.size() && text[j].isDigit() && j - i <= 6)
            ++j;
        const int n = text.mid(i + 1, j - i - 1).toInt();
        if (n >= 1 && n <= params.size()) {
            out += params[n - 1];
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

QString TLv(long id, const QString& german, const QStringList& params)
{
    QString text;
    try {
        // German is built in; another language falls back to it for every id
        // its file lacks or leaves empty.
        if (LanguageId() != 7 && id > 0 && LanguageTexts().Count() > 0)
            text = LanguageTexts().Item(QStringLiteral("T") + QString::number(id));
        if (text.isEmpty())
            text = german;
        return fillPlaceholders(text, params);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("TL"), QStringLiteral("z_Translate"), 0,
                         AppErrorFromException(e, QStringLiteral("z_Translate")),
                         {qlonglong(id), german, 0, qlonglong(params.size())});
        return text.isEmpty() ? german : text;
    }
}
