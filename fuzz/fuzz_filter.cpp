// The filter compiler and matcher: any byte string as a profile file whose
// [Filter] section is read, compiled into the rule tables and asked about a
// few files and folders, among them entries named like the rows' own texts.
// Every wildcard rule's pattern is also matched against those names by a
// plain table-driven matcher of the same pattern language, and a rule the
// compiler gave a fast shape (prefix, suffix, ...) must agree with both.
#include "FuzzSupport.h"
#include "filesystem/FindData.h"
#include "profiles/FilterMatch.h"
#include "profiles/FilterRules.h"
#include "profiles/ProfileFilters.h"
#include "settings/Ini.h"
#include "system/LikePattern.h"

#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

namespace {

const QString kSourceRoot = QStringLiteral("/srv/Quelle/");
const QString kTargetRoot = QStringLiteral("/mnt/Ziel/");
constexpr qint32 kToday = 45500; // the day the clock of the fuzz targets shows
constexpr int kMaxRowNames = 8;

// One element of a wildcard pattern.
struct Token {
    enum Kind { Star, One, Digit, List, Char } kind;
    QChar c;                 // Char
    QString list;            // List: the text between "[" (and "!") and "]"
    bool negate = false;
};

std::vector<Token> tokens(QStringView pattern)
{
    std::vector<Token> out;
    for (qsizetype p = 0; p < pattern.size(); ++p) {
        const QChar c = pattern[p];
        if (c == u'*') {
            out.push_back({Token::Star, {}, {}, false});
        } else if (c == u'?') {
            out.push_back({Token::One, {}, {}, false});
        } else if (c == u'#') {
            out.push_back({Token::Digit, {}, {}, false});
        } else if (c == u'[' && pattern.indexOf(u']', p + 1) >= 0) {
            const qsizetype close = pattern.indexOf(u']', p + 1);
            QStringView inside = pattern.mid(p + 1, close - p - 1);
            const bool negate = inside.startsWith(u'!');
            out.push_back({Token::List, {}, (negate ? inside.mid(1) : inside).toString(), negate});
            p = close;
        } else {
            out.push_back({Token::Char, c, {}, false});
        }
    }
    return out;
}

bool inList(const Token& t, QChar c)
{
    bool found = false;
    for (qsizetype i = 0; i < t.list.size(); ++i) {
        if (i + 2 < t.list.size() && t.list[i + 1] == u'-') {
            found = found || (c >= t.list[i] && c <= t.list[i + 2]);
            i += 2;
        } else {
            found = found || t.list[i] == c;
        }
    }
    return found != t.negate;
}

// Whether the whole text matches the whole pattern: the table of which
// pattern prefixes match which text prefixes.
bool tableMatch(QStringView text, QStringView pattern)
{
    const std::vector<Token> ts = tokens(pattern);
    std::vector<char> row(ts.size() + 1, 0), next(ts.size() + 1, 0);
    row[0] = 1;
    for (size_t k = 0; k < ts.size() && ts[k].kind == Token::Star; ++k)
        row[k + 1] = 1;
    for (const QChar c : text) {
        std::fill(next.begin(), next.end(), 0);
        for (size_t k = 0; k < ts.size(); ++k) {
            const Token& t = ts[k];
            if (t.kind == Token::Star) {
                next[k + 1] = next[k + 1] || row[k + 1] || next[k];
                continue;
            }
            const bool one = t.kind == Token::One || (t.kind == Token::Digit && c >= u'0' && c <= u'9')
                             || (t.kind == Token::List && inList(t, c)) || (t.kind == Token::Char && t.c == c);
            if (one && row[k])
                next[k + 1] = 1;
        }
        std::swap(row, next);
    }
    return row[ts.size()];
}

void compareMatchers(const FilterRuleTable& table, const QString& name)
{
    for (const CompiledFilterRule& r : table.Rules) {
        if (r.Type != FilterType::Wildcard || r.Text.size() > 256)
            continue;
        // Never a null string: Qt's tests answer an empty literal with false
        // for one, where the pattern language matches.
        QString v = r.IgnoreCase == 1 ? name.toLower() : name;
        if (v.isNull())
            v = QStringLiteral("");
        const bool like = LikeMatch(v, r.Text);
        FUZZ_CHECK(like == tableMatch(v, r.Text));
        using Shape = CompiledFilterRule::Shape;
        switch (r.WildcardShape) {
        case Shape::Exact:
            FUZZ_CHECK(like == (v == r.Literal));
            break;
        case Shape::Prefix:
            FUZZ_CHECK(like == v.startsWith(r.Literal));
            break;
        case Shape::Suffix:
            FUZZ_CHECK(like == v.endsWith(r.Literal));
            break;
        case Shape::Contains:
            FUZZ_CHECK(like == v.contains(r.Literal));
            break;
        default:
            break;
        }
    }
}

void ask(const QString& name, const QString& below, int level, qint64 size, double date)
{
    FindData find;
    find.Attributes = quint32(size) & 0x3FFF;
    find.Size = size;
    find.Name = name;
    for (const bool source : {true, false}) {
        const QString path = (source ? kSourceRoot : kTargetRoot) + below + name;
        qint32 attributes = -1;
        CheckFilterDatei(source, path, name, date, size, date - 1, find, date + 1, level, attributes);
        attributes = -1;
        Check_Filtertext_Ordner(source, name, path + u'/', date, date, find, 0, level, attributes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz_support::WriteInput(QStringLiteral("Fuzz.v4p"), data, size);
    SettingsDictionary dic;
    ProfileLoadDIC(path, dic);
    ProfileFilterSettings filters;
    bool loaded = true;
    try {
        LoadProfileFilters(dic, filters, kToday);
    } catch (const std::exception&) {
        loaded = false;
    }
    if (loaded) {
        FilterRuleTable files;
        FolderFilterRuleTable folders;
        QString error;
        const bool compiled = CompileFilterRules(filters.Filters, files, folders, &error);
        FUZZ_CHECK(Init_All_Filters(filters, size % 3 == 0) == compiled);
        SourceRootLength = qint32(kSourceRoot.size());
        TargetRootLength = qint32(kTargetRoot.size());

        ask(QStringLiteral("Bericht.txt"), QString(), 1, 1234, 45000.25);
        ask(QStringLiteral("archiv.ZIP"), QStringLiteral("Sub/Tief/"), 3, 5000000000, 45499.9);
        ask(QStringLiteral("~$Grüße 2024.docx"), QStringLiteral("Sub/"), 2, 0, 100.5);
        ask(QStringLiteral(".hidden"), QString(), 1, 1, -700.75);
        const ProfileFilterList& rows = filters.Filters;
        QStringList names{QStringLiteral("Bericht.txt"), QStringLiteral("~$Grüße 2024.docx")};
        for (int n = 1; n <= rows.Count && n <= kMaxRowNames; ++n) {
            ask(rows.Text[n], rows.Notes[n], n, n * 1000, 45000.5 + n);
            names << rows.Text[n] << rows.Notes[n];
        }
        if (compiled) {
            for (const QString& name : names) {
                if (name.size() > 256)
                    continue;
                compareMatchers(files, name);
                compareMatchers(folders, name);
            }
        }
    }
    // The tables of no rows for the next input.
    Init_All_Filters(ProfileFilterSettings{}, false);
    SourceRootLength = TargetRootLength = 0;
    fuzz_support::EndInput();
    return 0;
}
