/*
 * Turns a profile's filter rows into two rule tables, one for files and one for folders, and keeps
 * them with the filter options and the compile's outcome in one process-wide state.
 * Init_All_Filters stores the options and runs CompileFilterRules, which splits the active rows
 * into alternatives; compileRule checks the coded columns of an alternative, and compileText then
 * prepares its text. The target code decides which table receives the finished rule. The first row
 * that does not fit ends the compile, so the tables hold the rules of the whole list or none.
 * Until Init_All_Filters has run, the getters return empty defaults.
 */
#include "profiles/FilterRules.h"

#include "core/ErrorHandler.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterCompare.h"
#include "profiles/ProfileValues.h"
#include "core/AppError.h"
#include "settings/GlobalWords.h"
#include "settings/Translate.h"
#include "profiles/Placeholders.h"

#include <cmath>
#include <optional>

namespace {

// Written by Init_All_Filters and read through the getters below it. Error is empty while Failed
// is false.
struct FilterState {
    FilterRuleTable Files;
    FolderFilterRuleTable Folders;
    FilterProfileOptions Options;
    bool Failed = false;
    QString Error;
};

FilterState& state()
{
    // Built on first use and kept until the process ends. The getters hand out references into it,
    // so what a caller holds changes with the next Init_All_Filters.
    static FilterState s;
    return s;
}

// A failure of one row: the reason, with the row's number and text.
struct RowError {
    QString Reason;
};

// Indexed by the time unit code. The limit of 7 in compileRule and in FilterTimeUnitInterval has
// to follow the length of this list.
const char* const kIntervals[] = {"s", "n", "h", "d", "ww", "m", "q", "yyyy"};

// The range test relies on the file targets from FileName to FileAccessed having adjoining codes,
// with FileLevel outside them. A code that is not recognised here makes a folder rule.
bool isFileTarget(qint32 target)
{
    return (target >= FilterTarget::FileName && target <= FilterTarget::FileAccessed) ||
           target == FilterTarget::FileLevel;
}

bool isRelativeTarget(qint32 target)
{
    return target == FilterTarget::FileRelativePath || target == FilterTarget::FolderRelativePath;
}

// True for an empty text as well, which is how "a||b" loses its middle part. Tabs do not count as
// spaces.
bool onlySpaces(QStringView s)
{
    for (QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

// Most wildcard patterns are one literal with a "*" before or after it
// ("*.tmp", "~$*"); those are matched without the general pattern walk.
void classifyWildcard(CompiledFilterRule& r)
{
    // Works on the finished text, so compileText calls it after expanding and lower-casing.
    // "*.tmp" gives the literal ".tmp" with Suffix, "~$*" gives "~$" with Prefix, and "*a*" gives
    // "a" with Contains.
    QStringView t = r.Text;
    const bool leading = t.startsWith(u'*');
    // The length test keeps a lone "*" from counting at both ends, which would make the literal's
    // length 1 - 1 - 1 = -1. It becomes a Suffix with an empty literal instead.
    const bool trailing = t.size() > 1 && t.endsWith(u'*');
    const QStringView literal = t.mid(leading ? 1 : 0, t.size() - (leading ? 1 : 0) - (trailing ? 1 : 0));
    // A wildcard character inside the literal leaves the shape at General and Literal empty.
    for (QChar c : literal)
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            return;
    using Shape = CompiledFilterRule::Shape;
    r.Literal = literal.toString();
    r.WildcardShape = leading ? (trailing ? Shape::Contains : Shape::Suffix) : (trailing ? Shape::Prefix : Shape::Exact);
}

// A decimal amount as typed (four decimals, "." or "," before them), times
// 10000.
std::optional<qint64> parseAmount(QStringView text)
{
    const std::optional<Currency> c = ParseProfileCurrency(text);
    if (!c)
        return std::nullopt;
    // Units already holds the amount times 10000, so "1,5" gives 15000 and no rounding enters
    // here.
    return c->Units;
}

// Checks the range before narrowing; a plain cast would turn 256 into 0, which is a different
// valid code.
std::optional<quint8> toByte(qint32 value, const QString& field, RowError* error)
{
    if (value < 0 || value > 255) {
        error->Reason = TL(8305, QStringLiteral("%1 %2 liegt nicht zwischen 0 und 255"), field, value);
        return std::nullopt;
    }
    return quint8(value);
}

// The level list of a level rule: entries that are numbers below 256 at
// their own position, others skipped; a negative level fails.
bool compileLevels(const QString& text, QList<quint8>& levels, RowError* error)
{
    // The index of an entry is its position in the result. "2,x,5" gives 2, 0, 5: "x" is skipped,
    // and the gap is filled when 5 arrives. Skipped entries at the end add nothing.
    const QStringList entries = text.split(u',');
    for (int i = 0; i < entries.size(); ++i) {
        const std::optional<qint64> amount = parseAmount(entries[i]);
        if (!amount)
            continue;
        // Rounds to the nearest whole level, halves away from zero: "1,5" becomes 2, and "-0,4"
        // becomes 0 and so passes the negative test.
        const qint64 level = std::llround(double(*amount) / 10000.0);
        if (level < 0) {
                error->Reason = TL(8314, QStringLiteral("die Ebene \"%1\" ist negativ"), entries[i].trimmed());
            return false;
        }
        if (level > 255)
            continue;
        while (levels.size() < i)
            levels.append(0);
        levels.append(quint8(level));
    }
    return true;
}

// Prepares the part of a rule that depends on its type. It reads Type, Target, IgnoreCase and
// AttributeMask from the rule, so compileRule has to fill those first.
bool compileText(const ProfileFilterList& list, int n, const QString& alternative, bool fileRule,
                 CompiledFilterRule& r, RowError* error)
{
    switch (r.Type) {
    case FilterType::SizeGreater:
    case FilterType::SizeSmaller: {
        // A size type on a folder target gets no threshold; its text is kept as typed at the end
        // of the function.
        if (!fileRule)
            break;
        const std::optional<qint64> amount = parseAmount(alternative);
        if (!amount) {
            error->Reason = TL(8315, QStringLiteral("die Größe \"%1\" ist keine Zahl"), alternative);
            return false;
        }
        // Codes from 4 to 255 pass the byte check in compileRule and are refused here, and only
        // for size types.
        const qint64 factor = FilterSizeFactor(list.SizeUnit[n]);
        if (factor == 0) {
                error->Reason = TL(8316, QStringLiteral("die Größeneinheit %1 ist unbekannt"), list.SizeUnit[n]);
            return false;
        }
        // Integer arithmetic keeps the threshold exact: "1,5" in unit 1 is 15000 * 1024 =
        // 15360000, which is 1536 bytes times 10000. A product beyond 64 bits fails the row
        // instead of wrapping round.
        if (__builtin_mul_overflow(*amount, factor, &r.SizeThreshold)) {
                error->Reason = TL(8317, QStringLiteral("die Größe \"%1\" ist zu groß"), alternative);
            return false;
        }
        r.Text = ProfileCurrencyText(Currency{r.SizeThreshold});
        return true;
    }
    case FilterType::AgeOlder:
    case FilterType::AgeNotOlder: {
        const std::optional<qint64> amount = parseAmount(alternative);
        if (!amount) {
            error->Reason = TL(8318, QStringLiteral("das Alter \"%1\" ist keine Zahl"), alternative);
            return false;
        }
        // The age becomes a plain number, 25000 giving 2.5, while Text receives the typed form
        // below.
        r.AgeAmount = double(*amount) / 10000.0;
        break;
    }
    case FilterType::Wildcard:
    case FilterType::PlainText: {
        QString t = ReplaceSystemvariablen(alternative, false);
        // Relative paths are compared in their stored form with "\"; a "/"
        // typed by the user cannot be part of a Linux name, so it means the
        // same separator.
        if (isRelativeTarget(r.Target))
            t.replace(u'/', u'\\');
        // Lower-casing follows the expansion, so the values of placeholders are lower-cased too.
        r.Text = r.IgnoreCase == 1 ? t.toLower() : t;
        if (r.Type == FilterType::Wildcard)
            classifyWildcard(r);
        return true;
    }
    case FilterType::RegExp: {
        // The pattern keeps its case even when case is ignored, because lower-casing would change
        // its meaning, "\D" becoming "\d". MakeFilterRegExp is told about the case instead.
        r.Text = ReplaceSystemvariablen(alternative, false);
        r.RegExp = MakeFilterRegExp(r.Text, r.IgnoreCase == 1);
        if (!r.RegExp.isValid()) {
            error->Reason = TL(8319, QStringLiteral("%1 \"%2\": %3 (Position %4)"),
                               TL(5674, QStringLiteral("Der reguläre Ausdruck ist ungültig!")), r.Text,
                               r.RegExp.errorString(), r.RegExp.patternErrorOffset());
            return false;
        }
        // Compiles the pattern now instead of during the first matches.
        r.RegExp.optimize();
        return true;
    }
    case FilterType::AttributesAll:
    case FilterType::AttributesSome:
    case FilterType::AttributesExact: {
        const QList<quint32>& flags = GlobalWords().AttributeFlags;
        // Index 0 is left out. A zero flag has to be skipped because it would match every mask,
        // and a flag of several bits counts only when all of them are set. Text stays empty for
        // these types.
        for (int i = 1; i < flags.size(); ++i)
            if (flags[i] != 0 && (r.AttributeMask & flags[i]) == flags[i])
                r.AttributeList.append(flags[i]);
        return true;
    }
    case FilterType::FolderLevel:
        return compileLevels(alternative, r.LevelList, error);
    default:
        break;
    }
    r.Text = alternative;
    return true;
}

// Fills one rule from row n and reports through fileRule which table it belongs to. On failure the
// rule may be half filled and has to be dropped, as CompileFilterRules does.
bool compileRule(const ProfileFilterList& list, int n, const QString& alternative, CompiledFilterRule& r,
                 bool& fileRule, RowError* error)
{
    std::optional<quint8> action, type, target, timeUnit, useWith, ignoreCase, matchPartial;
    // The chain stops at the first column out of range, so the message names that column alone.
    if (!(action = toByte(list.Action[n], TL(8306, QStringLiteral("die Aktion")), error)) || !(type = toByte(list.Type[n], TL(8307, QStringLiteral("der Typ")), error)) ||
        !(target = toByte(list.Target[n], TL(8308, QStringLiteral("der verglichene Wert")), error)) ||
        !(timeUnit = toByte(list.TimeUnit[n], TL(8309, QStringLiteral("die Zeiteinheit")), error)) ||
        !(useWith = toByte(list.UseWith[n], TL(8310, QStringLiteral("die Seite")), error)) ||
        !(ignoreCase = toByte(list.IgnoreCase[n], TL(8311, QStringLiteral("die Groß-/Kleinschreibung")), error)) ||
        !(matchPartial = toByte(list.MatchPartial[n], TL(8312, QStringLiteral("die Teilübereinstimmung")), error)))
        return false;
    // Checked for rules of every type, since the interval below is looked up whether or not the
    // type uses it.
    if (*timeUnit > 7) {
        error->Reason = TL(8320, QStringLiteral("die Zeiteinheit %1 ist unbekannt"), int(*timeUnit));
        return false;
    }
    fileRule = isFileTarget(list.Target[n]);
    // The size unit of a folder row is not examined, so an odd value there does not fail the
    // compile.
    if (fileRule) {
        const std::optional<quint8> sizeUnit = toByte(list.SizeUnit[n], TL(8313, QStringLiteral("die Größeneinheit")), error);
        if (!sizeUnit)
            return false;
        r.SizeUnit = *sizeUnit;
    }
    r.Action = *action;
    r.Type = *type;
    r.Target = *target;
    r.TimeUnit = *timeUnit;
    r.UseWith = *useWith;
    r.IgnoreCase = *ignoreCase;
    r.MatchPartial = *matchPartial;
    r.Interval = FilterTimeUnitInterval(r.TimeUnit);
    r.Value1 = double(list.Value1[n]);
    r.Value2 = double(list.Value2[n]);
    r.AttributeMask = quint32(list.Attributes[n]);
    return compileText(list, n, alternative, fileRule, r, error);
}

// Flags are only ever raised, so they add up over the rules of a table. Codes other than Source
// and Target count for both sides.
void setSideFlags(FilterRuleTable& table, quint8 useWith)
{
    if (useWith == FilterUseWith::Source) {
        table.ForSource = true;
    } else if (useWith == FilterUseWith::Target) {
        table.ForTarget = true;
    } else {
        table.ForSource = true;
        table.ForTarget = true;
    }
}

// "*.tmp|*.bak" gives two rules. Other types keep their "|", which in a regular expression is part
// of the pattern. Kept parts retain their outer spaces, and a text such as " | " gives no rule at
// all.
QStringList alternativesOf(const ProfileFilterList& list, int n)
{
    const QString& text = list.Text[n];
    if (list.Type[n] != FilterType::Wildcard || !text.contains(u'|'))
        return {text};
    QStringList out;
    for (const QString& part : text.split(u'|'))
        if (!onlySpaces(part))
            out.append(part);
    return out;
}

} // namespace

qint64 FilterSizeFactor(int sizeUnit)
{
    switch (sizeUnit) {
    case 0:
        return 1;
    case 1:
        return 1024;
    case 2:
        return 1024 * 1024;
    case 3:
        // The product is 1073741824 and still fits an int; a larger unit would need 64-bit
        // operands.
        return 1024 * 1024 * 1024;
    default:
        return 0;
    }
}

QString FilterTimeUnitInterval(int timeUnit)
{
    if (timeUnit < 0 || timeUnit > 7)
        return QString();
    return QLatin1String(kIntervals[timeUnit]);
}

bool CompileFilterRules(const ProfileFilterList& list, FilterRuleTable& files, FolderFilterRuleTable& folders,
                        QString* error)
{
    // Emptied at the start, so a failure leaves no rules of an earlier profile behind. The work
    // goes into local tables that are handed over only at the end.
    files = FilterRuleTable();
    folders = FolderFilterRuleTable();
    FilterRuleTable newFiles;
    FolderFilterRuleTable newFolders;
    // Rows are numbered from 1 to Count, and the same number appears in the message.
    for (int n = 1; n <= list.Count; ++n) {
        // Skipped before any check, so a deactivated row may hold invalid values.
        if (!list.Activated[n])
            continue;
        for (const QString& alternative : alternativesOf(list, n)) {
            CompiledFilterRule rule;
            bool fileRule = false;
            RowError rowError;
            if (!compileRule(list, n, alternative, rule, fileRule, &rowError)) {
                if (error)
                    *error = TL(8321, QStringLiteral("Filter %1 (\"%2\"): %3"), n, list.Text[n], rowError.Reason);
                return false;
            }
            FilterRuleTable& table = fileRule ? newFiles : static_cast<FilterRuleTable&>(newFolders);
            if (!fileRule)
                newFolders.AnyRules = true;
            setSideFlags(table, rule.UseWith);
            table.Rules.append(std::move(rule));
            table.Count = qint32(table.Rules.size());
        }
    }
    files = std::move(newFiles);
    folders = std::move(newFolders);
    return true;
}

const FilterRuleTable& FileFilterRules() { return state().Files; }
const FolderFilterRuleTable& FolderFilterRules() { return state().Folders; }
const FilterProfileOptions& FilterOptions() { return state().Options; }
bool FilterRulesFailed() { return state().Failed; }
const QString& FilterCompileError() { return state().Error; }

bool Init_All_Filters(const ProfileFilterSettings& filters, bool filterFilesWithoutArchiveBit)
{
    FilterState& s = state();
    // The options are replaced even when the compile below fails.
    s.Options.FilterUsage = filters.FilterUsage;
    s.Options.FilterFilesWithoutArchiveBit = filterFilesWithoutArchiveBit;
    QString error;
    if (CompileFilterRules(filters.Filters, s.Files, s.Folders, &error)) {
        s.Failed = false;
        s.Error.clear();
        return true;
    }
    // No rule survives a failed compile; every walk that still asks is told
    // that the entry is filtered out, folders included.
    s.Failed = true;
    s.Error = error;
    // The failed compile left these flags false. Raised, they keep a walk from passing over the
    // filter because no rule concerns its side.
    s.Files.ForSource = s.Files.ForTarget = true;
    s.Folders.ForSource = s.Folders.ForTarget = true;
    s.Folders.AnyRules = true;
    Fehlerbehandlung(QStringLiteral("Init_All_Filters"), QStringLiteral("modFilter"), 0,
                     AppError(AppErr::TypeMismatch, QStringLiteral("Init_All_Filters"), error));
    return false;
}

bool Init_All_Filters()
{
    // The tables do not follow a later change of the current profile; this has to be called again
    // then.
    const ProfileRecord& p = CurrentProfile();
    return Init_All_Filters(p, p.CopyFilesWithArchivAttr && p.FilterFilesWithoutArchivAttr);
}
