#include "system/LikePattern.h"

namespace {

// Matches one bracket list starting after "[" at pattern[p]; sets end to the
// position after "]". A list without its "]" matches the "[" literally.
// lastClose is the position of the pattern's last "]" (-1 for none), so that
// a "[" after it is known to be unclosed without searching the rest.
bool matchList(QChar c, QStringView pattern, qsizetype p, qsizetype lastClose, qsizetype* end)
{
    const qsizetype close = p <= lastClose ? pattern.indexOf(u']', p) : -1;
    if (close < 0) {
        *end = -1;
        return false;
    }
    *end = close + 1;
    bool negate = false;
    if (p < close && pattern[p] == u'!') {
        negate = true;
        ++p;
    }
    bool found = false;
    for (qsizetype i = p; i < close; ++i) {
        if (i + 2 < close && pattern[i + 1] == u'-') {
            if (c >= pattern[i] && c <= pattern[i + 2])
                found = true;
            i += 2;
        } else if (pattern[i] == c) {
            found = true;
        }
    }
    return found != negate;
}

} // namespace

bool LikeMatch(QStringView text, QStringView pattern)
{
    // Iterative match with back-tracking to the last "*" only, so a long
    // pattern of stars never takes exponential time.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    const qsizetype lastClose = pattern.lastIndexOf(u']');
    while (t < text.size()) {
        if (p < pattern.size()) {
            const QChar pc = pattern[p];
            if (pc == u'*') {
                starP = ++p;
                starT = t;
                continue;
            }
            bool ok = false;
            qsizetype next = p + 1;
            if (pc == u'?') {
                ok = true;
            } else if (pc == u'#') {
                ok = text[t] >= u'0' && text[t] <= u'9'; // the digits 0 to 9 only
            } else if (pc == u'[') {
                qsizetype end = 0;
                ok = matchList(text[t], pattern, p + 1, lastClose, &end);
                if (end < 0)
                    ok = text[t] == u'[';
                else
                    next = end;
            } else {
                ok = text[t] == pc;
            }
            if (ok) {
                ++t;
                p = next;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool LikePatternWellFormed(QStringView pattern)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != u'[')
            continue;
        const qsizetype close = pattern.indexOf(u']', i + 1);
        if (close < 0)
            return false;
        i = close;
    }
    return true;
}
