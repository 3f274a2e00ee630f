/*
 * Decides for one directory entry at a time whether the compiled rules filter it out.
 * CheckFilterDatei tests the archive bit and then hands over to Check_Filtertext_Dateien; that
 * function and Check_Filtertext_Ordner wrap the caller's values in an Entry and give it to
 * walkRules, which puts the applicable rules to testRule. The Entry lives for one such call and
 * caches what the rules ask for. The two root lengths are shared state and must fit the current
 * folder pair before a relative path is compared. A standard exception is reported and leaves the
 * entry unfiltered.
 */
#include "profiles/FilterMatch.h"

#include "core/ErrorHandler.h"
#include "filesystem/FileTimes.h"
#include "profiles/FilterCompare.h"
#include "profiles/FilterRules.h"
#include "system/LikePattern.h"

#include <cmath>
#include <optional>

qint32 SourceRootLength = 0;
qint32 TargetRootLength = 0;

namespace {

constexpr quint32 kArchiveBit = 0x20;

enum class Walk { Files, Folders };

// One entry as the rules see it. Values that cost something (lower-cased
// texts, the relative path, dates from the find data, the clock) are made
// when the first rule needs them and kept for the others.
class Entry {
public:
    // Name, path, attributes and find data are held by reference, so the caller's objects must
    // outlive the entry. The dates are copied, so dates loaded later do not reach the caller.
    Entry(bool sourceSide, const QString& name, const QString& path, qint64 size, double created, double modified,
          double accessed, qint32& attributes, const FindData& findData, qint32 level)
        : sourceSide_(sourceSide), name_(name), path_(path), size_(size), attributes_(attributes),
          findData_(findData), level_(level), dates_{created, modified, accessed}
    {
    }

    bool SourceSide() const { return sourceSide_; }
    qint64 Size() const { return size_; }
    qint32 Level() const { return level_; }

    // The text a rule of this target compares; the empty text for targets
    // that name no text.
    const QString* Text(quint8 target, bool lower)
    {
        const int kind = textKind(target);
        if (kind < 0)
            return &empty_;
        if (!lower)
            return &plain(kind);
        // One lowered copy per kind of text serves all rules that ignore case. The returned
        // pointer leads into this entry or to the caller's string and must not be kept beyond
        // either.
        std::optional<QString>& l = lower_[kind];
        if (!l)
            l = plain(kind).toLower();
        return &*l;
    }

    quint32 Attributes()
    {
        // -1 means not loaded. Since attributes_ refers to the caller's variable, loading it here
        // also spares later checks of the same entry the work.
        if (attributes_ == -1)
            attributes_ = qint32(findData_.Attributes);
        return quint32(attributes_);
    }

    // The entry's date for a date target; nullopt for other targets.
    std::optional<double> Date(quint8 target)
    {
        int which;
        switch (target) {
        case FilterTarget::FileCreated:
        case FilterTarget::FolderCreated:
            which = 0;
            break;
        case FilterTarget::FileModified:
        case FilterTarget::FolderModified:
            which = 1;
            break;
        case FilterTarget::FileAccessed:
        case FilterTarget::FolderAccessed:
            which = 2;
            break;
        default:
            return std::nullopt;
        }
        // 0 stands for not loaded, so if the lookup itself yields 0, the next date rule asks
        // again.
        if (dates_[which] == 0) {
            if (which == 0)
                dates_[which] = xGetCreationDateByWFD(findData_, path_);
            else if (which == 1)
                dates_[which] = xGetModifiedDateByWFD(findData_, path_);
            else
                dates_[which] = xGetAccessDateByWFD(findData_, path_);
        }
        return dates_[which];
    }

    double Now()
    {
        // Read once per entry, so that all its age rules measure against the same moment.
        if (!now_)
            now_ = FilterClockNow();
        return *now_;
    }

private:
    // File and folder targets share an index, which also selects the slot in lower_; a new kind
    // needs a larger array there.
    static int textKind(quint8 target)
    {
        switch (target) {
        case FilterTarget::FileName:
        case FilterTarget::FolderName:
            return 0;
        case FilterTarget::FilePath:
        case FilterTarget::FolderPath:
            return 1;
        case FilterTarget::FileRelativePath:
        case FilterTarget::FolderRelativePath:
            return 2;
        default:
            return -1;
        }
    }

    const QString& plain(int kind)
    {
        if (kind == 0)
            return name_;
        if (kind == 1)
            return path_;
        if (!relative_) {
            const qint32 root = sourceSide_ ? SourceRootLength : TargetRootLength;
            // The + 1 takes in the separator that ends the root. With root "C:\Data\" (length 8)
            // and path "C:\Data\sub\file.txt" (length 20), the last 13 characters are
            // "\sub\file.txt". A path too short for the root gives an empty text.
            const qsizetype count = path_.size() - root + 1;
            QString r = count > 0 ? path_.right(count) : QString();
            r.replace(u'/', u'\\');
            relative_ = std::move(r);
        }
        return *relative_;
    }

    bool sourceSide_;
    const QString& name_;
    const QString& path_;
    qint64 size_;
    qint32& attributes_;
    const FindData& findData_;
    qint32 level_;
    // Created, modified, accessed: the order Date() indexes by.
    double dates_[3];
    std::optional<QString> relative_;
    std::optional<QString> lower_[3];
    std::optional<double> now_;
    QString empty_;
};

// Seconds on the wall clock since the epoch of date values (the time of day
// runs forward also before it).
qint64 wallSeconds(double value)
{
    const double whole = std::trunc(value);
    // The fraction is added as a positive time of day even for negative values: -1.25 gives -86400
    // + 21600 = -64800. Rounding absorbs the inexact binary fraction, which could otherwise cost a
    // second.
    return qint64(whole) * 86400 + qint64(std::llround(std::fabs(value - whole) * 86400.0));
}

qint64 floorDiv(qint64 a, qint64 b)
{
    // Plain division rounds toward zero, which would make the unit around the epoch twice as long.
    // Here -61 / 60 gives -2 instead of -1.
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The age of the date in the rule's time unit; nullopt for an unknown unit.
std::optional<double> ageOf(const CompiledFilterRule& r, double date, double now)
{
    switch (r.TimeUnit) {
    case 0:
        return double(wallSeconds(now) - wallSeconds(date));
    case 1:
        // Counts minute boundaries crossed, not full minutes: from 10:00:59 to 10:01:00 is an age
        // of 1. Hours work the same way.
        return double(floorDiv(wallSeconds(now), 60) - floorDiv(wallSeconds(date), 60));
    case 2:
        return double(floorDiv(wallSeconds(now), 3600) - floorDiv(wallSeconds(date), 3600));
    case 3:
        // Counts midnights: 23:59 to 00:01 is one day. Weeks are these days divided by 7 and keep
        // their fraction, so 10 days are about 1.43 weeks.
        return std::trunc(now) - std::trunc(date);
    case 4:
        return (std::trunc(now) - std::trunc(date)) / 7.0;
    case 5:
        return double(GetAgeMonths(date, now));
    case 6:
        return GetAgeQuarters(date, now);
    case 7:
        return double(GetAgeYears(date, now));
    default:
        return std::nullopt;
    }
}

bool sizeAbove(qint64 size, qint64 thresholdUnits)
{
    // The threshold is in ten-thousandths of a byte, so fractions compare exactly: 15000 means 1.5
    // bytes, and a 2-byte file (20000) is above it. The product is formed in 128 bits because 64
    // would overflow from about 922 TB. A size equal to the threshold is neither above nor below.
    return __int128(size) * 10000 > __int128(thresholdUnits);
}

bool sizeBelow(qint64 size, qint64 thresholdUnits)
{
    return __int128(size) * 10000 < __int128(thresholdUnits);
}

bool testRule(const CompiledFilterRule& r, Entry& e, Walk walk)
{
    switch (r.Type) {
    case FilterType::Wildcard: {
        // Only the entry's text is lowered here, so a rule that ignores case must bring its
        // Literal and Text already lowered.
        const QString& v = *e.Text(r.Target, r.IgnoreCase == 1);
        // An empty literal (the pattern "*") matches every text; Qt's own
        // tests disagree on it for an empty text that is a null string.
        switch (r.WildcardShape) {
        case CompiledFilterRule::Shape::Exact:
            return v == r.Literal;
        case CompiledFilterRule::Shape::Prefix:
            return r.Literal.isEmpty() || v.startsWith(r.Literal);
        case CompiledFilterRule::Shape::Suffix:
            return r.Literal.isEmpty() || v.endsWith(r.Literal);
        case CompiledFilterRule::Shape::Contains:
            return r.Literal.isEmpty() || v.contains(r.Literal);
        default:
            return LikeMatch(v, r.Text);
        }
    }
    case FilterType::PlainText:
        // A partial match disregards case whatever IgnoreCase holds; only the comparison of the
        // whole text consults it.
        if (r.MatchPartial == 1)
            return e.Text(r.Target, false)->contains(r.Text, Qt::CaseInsensitive);
        return *e.Text(r.Target, r.IgnoreCase == 1) == r.Text;
    case FilterType::RegExp:
        return r.RegExp.match(*e.Text(r.Target, false)).hasMatch();
    case FilterType::SizeGreater:
        // Size rules fail for folders, but walkRules still counts them as applicable.
        return walk == Walk::Files && sizeAbove(e.Size(), r.SizeThreshold);
    case FilterType::SizeSmaller:
        return walk == Walk::Files && sizeBelow(e.Size(), r.SizeThreshold);
    case FilterType::AgeOlder:
    case FilterType::AgeNotOlder: {
        const std::optional<double> date = e.Date(r.Target);
        if (!date)
            return false;
        const double now = e.Now();
        const std::optional<double> age = ageOf(r, *date, now);
        if (!age)
            return false;
        // The date must also lie in the past, because an amount of 0 would otherwise accept a time
        // later today, whose age in days is 0. With 7 days, an age of 7 is older and 6 is not
        // older; a future date has a negative or zero age and so counts as not older for any
        // positive amount.
        if (r.Type == FilterType::AgeOlder)
            return *date < now && *age >= r.AgeAmount;
        return *age < r.AgeAmount;
    }
    case FilterType::PeriodInside:
    case FilterType::PeriodOutside:
    case FilterType::DateEqual:
    case FilterType::DateBefore:
    case FilterType::DateAfter: {
        const std::optional<double> date = e.Date(r.Target);
        if (!date)
            return false;
        // Without the time of day both ends of a period are included: 45010.75 becomes 45010 and
        // is inside a period ending at 45010. DateEqual can therefore match only a whole number in
        // Value1.
        const double day = std::trunc(*date);
        switch (r.Type) {
        case FilterType::PeriodInside:
            return day >= r.Value1 && day <= r.Value2;
        case FilterType::PeriodOutside:
            return day < r.Value1 || day > r.Value2;
        case FilterType::DateEqual:
            return day == r.Value1;
        case FilterType::DateBefore:
            return day < r.Value1;
        default:
            return day > r.Value1;
        }
    }
    case FilterType::AttributesAll: {
        const quint32 a = e.Attributes();
        int set = 0;
        for (quint32 bit : r.AttributeList)
            if (a & bit)
                ++set;
        // An empty list matches every entry here, whereas AttributesSome matches none with it.
        return set == r.AttributeList.size();
    }
    case FilterType::AttributesSome: {
        const quint32 a = e.Attributes();
        for (quint32 bit : r.AttributeList)
            if (a & bit)
                return true;
        return false;
    }
    case FilterType::AttributesExact:
        // Compares the complete value, so one additional bit breaks the match: 0x21 does not equal
        // a mask of 0x20.
        return e.Attributes() == r.AttributeMask;
    case FilterType::FolderLevel: {
        const quint8 levelTarget = walk == Walk::Files ? FilterTarget::FileLevel : FilterTarget::FolderLevel;
        // The range check must come before the cast to quint8, which would turn level 257 into 1.
        // A rule meant for the other kind of walk does not match.
        if (r.Target != levelTarget || e.Level() < 1 || e.Level() > 255)
            return false;
        return r.LevelList.contains(quint8(e.Level()));
    }
    default:
        return false;
    }
}

bool applies(const CompiledFilterRule& r, bool sourceSide)
{
    if (r.UseWith == FilterUseWith::Source)
        return sourceSide;
    if (r.UseWith == FilterUseWith::Target)
        return !sourceSide;
    // Any other UseWith value applies to both sides.
    return true;
}

// The rule walk of one table; true when the entry is filtered out.
bool walkRules(const FilterRuleTable& table, Entry& e, Walk walk)
{
    const bool firstDecides = FilterOptions().FilterUsage == 0;
    int applicable = 0;
    int matched = 0;
    bool includeSeen = false;
    for (const CompiledFilterRule& r : table.Rules) {
        if (!applies(r, e.SourceSide()))
            continue;
        ++applicable;
        // Noted before the test, because an include rule that fails still matters: with the single
        // rule include "*.txt", "b.doc" matches nothing and is filtered out for that reason.
        if (r.Action == FilterAction::Include)
            includeSeen = true;
        if (testRule(r, e, walk)) {
            if (firstDecides)
                return r.Action != FilterAction::Include;
            ++matched;
        }
    }
    // Needed before the last line, where 0 matched of 0 applicable would pass as a full match and
    // filter out the entry.
    if (applicable == 0)
        return false;
    if (firstDecides)
        return includeSeen;
    // Two examples: if an include and an exclude rule both match, the entry is kept, and one miss
    // filters it out. With exclude rules alone it is the reverse: all must match to filter it out.
    return matched == applicable ? !includeSeen : includeSeen;
}

} // namespace

bool Check_Filtertext_Dateien(bool sourceSide, const QString& name, const QString& path, qint64 size,
                              double creationDate, double modificationDate, double accessDate, qint32& attributes,
                              const FindData& findData, qint32 level)
{
    if (FilterRulesFailed())
        return true;
    try {
        const FilterRuleTable& table = FileFilterRules();
        if (table.Count == 0)
            return false;
        // The side flags of the table are not consulted here; walkRules skips rules of the other
        // side one by one, so a direct call gives the same answer, just with more work.
        Entry e(sourceSide, name, path, size, creationDate, modificationDate, accessDate, attributes, findData, level);
        return walkRules(table, e, Walk::Files);
    } catch (const std::exception& ex) {
        Fehlerbehandlung(QStringLiteral("Check_Filtertext_Dateien"), QStringLiteral("modFilter"), 0,
                         AppErrorFromException(ex, QStringLiteral("Check_Filtertext_Dateien")),
                         {sourceSide, name, path, size, creationDate, modificationDate, accessDate, attributes, level});
        return false;
    }
}

bool Check_Filtertext_Ordner(bool sourceSide, const QString& name, const QString& path, double creationDate,
                             double modificationDate, const FindData& findData, double accessDate, qint32 level,
                             qint32& attributes)
{
    if (FilterRulesFailed())
        return true;
    try {
        const FolderFilterRuleTable& table = FolderFilterRules();
        // Leaves before an Entry is built when the table has nothing for this side.
        if (table.Count == 0 || (sourceSide && !table.ForSource) || (!sourceSide && !table.ForTarget))
            return false;
        // Folders have no size to compare, hence the 0.
        Entry e(sourceSide, name, path, 0, creationDate, modificationDate, accessDate, attributes, findData, level);
        return walkRules(table, e, Walk::Folders);
    } catch (const std::exception& ex) {
        Fehlerbehandlung(QStringLiteral("Check_Filtertext_Ordner"), QStringLiteral("modFilter"), 0,
                         AppErrorFromException(ex, QStringLiteral("Check_Filtertext_Ordner")),
                         {sourceSide, name, path, creationDate, modificationDate, accessDate, level, attributes});
        return false;
    }
}

qint32 CheckFilterDatei(bool sourceSide, const QString& path, const QString& name, double modificationDate,
                        qint64 size, double creationDate, const FindData& findData, double accessDate, qint32 level,
                        qint32& attributes)
{
    if (FilterRulesFailed())
        return 1;
    try {
        // Comes before the look at the rule table, so the archive condition holds even for a
        // profile without file rules.
        if (sourceSide && FilterOptions().FilterFilesWithoutArchiveBit) {
            // Loaded into the caller's variable, where the attribute rules further on find it.
            if (attributes == -1)
                attributes = qint32(findData.Attributes);
            if ((quint32(attributes) & kArchiveBit) == 0)
                return 1;
        }
        const FilterRuleTable& table = FileFilterRules();
        if (table.Count == 0 || (sourceSide && !table.ForSource) || (!sourceSide && !table.ForTarget))
            return 0;
        // The order of arguments differs between the two functions: name and path change places,
        // and so do size and the dates. Both texts have the same type, so the compiler would not
        // notice a mix-up.
        return Check_Filtertext_Dateien(sourceSide, name, path, size, creationDate, modificationDate, accessDate,
                                        attributes, findData, level)
                   ? 1
                   : 0;
    } catch (const std::exception& ex) {
        Fehlerbehandlung(QStringLiteral("CheckFilterDatei"), QStringLiteral("modFilter"), 0,
                         AppErrorFromException(ex, QStringLiteral("CheckFilterDatei")),
                         {sourceSide, path, name, modificationDate, size, creationDate, accessDate, level, attributes});
        return 0;
    }
}
