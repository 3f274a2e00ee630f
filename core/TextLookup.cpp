#include "core/TextLookup.h"

#include <atomic>

namespace {
std::atomic<TextLookupFunction> g_lookup{nullptr};
}

void SetTextLookup(TextLookupFunction lookup) { g_lookup.store(lookup); }

QString CoreTLv(long id, const QString& german, const QStringList& params)
{
    if (const TextLookupFunction lookup = g_lookup.load())
        return lookup(id, german, params);
    return FillTextPlaceholders(german, params);
}

QString FillTextPlaceholders(const QString& text, const QStringList& params)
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
