/*
 * Cuts one string into arguments in a single pass from left to right. Besides the text collected
 * so far, it carries two facts from character to character: whether quotes are open and whether an
 * argument has begun.
 */
#include "platform/CommandLineSplit.h"

QStringList SplitWindowsCommandLine(const QString& line)
{
    QStringList out;
    QString current;
    bool inQuotes = false;
    bool haveArg = false;
    for (qsizetype i = 0; i < line.size();) {
        const QChar c = line[i];
        if (c == u'\\') {
            qsizetype n = 0;
            while (i < line.size() && line[i] == u'\\') {
                ++n;
                ++i;
            }
            // Three backslashes and a quote give one backslash and a literal quote; two give one
            // backslash and leave the quote for the next round to open or close a group.
            if (i < line.size() && line[i] == u'"') {
                current += QString(n / 2, u'\\');
                if (n % 2) { // escaped quote
                    current += u'"';
                    ++i;
                }
            } else {
                current += QString(n, u'\\');
            }
            haveArg = true;
            continue;
        }
        if (c == u'"') {
            if (inQuotes && i + 1 < line.size() && line[i + 1] == u'"') {
                current += u'"';
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            // Set by the quote itself, so "" yields an empty argument.
            haveArg = true;
            ++i;
            continue;
        }
        if (!inQuotes && (c == u' ' || c == u'\t')) {
            if (haveArg)
                out << current;
            current.clear();
            haveArg = false;
            ++i;
            continue;
        }
        current += c;
        haveArg = true;
        ++i;
    }
    if (haveArg)
        out << current;
    return out;
}
