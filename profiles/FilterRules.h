#pragma once
// The compiled filter rules of the current profile: the filter rows turned
// into two tables of ready-to-match rules, one for files and one for
// folders. Compiling does once per profile what matching would otherwise do
// for every directory entry: deactivated rows are dropped, wildcard
// alternatives ("|") become rules of their own, placeholders are expanded,
// texts compared without regard to case are lower-cased, regular expressions
// are built, size thresholds become whole byte counts (computed in integers),
// ages become numbers, attribute masks and level lists become lists.
//
// A compile either succeeds as a whole or changes nothing but the failure
// state: a row value that does not fit (a code out of range, a size or age
// that is no number, a negative level, an invalid regular expression) stops
// it with a message naming the row, and the tables are then marked failed.
// Failed tables hold no rule and the matching functions treat every entry as
// filtered out, so a run that goes on regardless copies and deletes nothing;
// the caller is expected to stop the run of that profile.
#include "profiles/ProfileFilters.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

struct CompiledFilterRule {
    quint8 Action = 0;
    QString Text;             // by type: the pattern, the byte count, the age, or empty
    quint8 Target = 0;
    quint8 Type = 0;
    quint8 SizeUnit = 0;      // file rules only; folder rules hold 0
    quint8 TimeUnit = 0;
    QString Interval;         // the date-difference interval of the time unit
    double Value1 = 0;        // day numbers
    double Value2 = 0;
    quint32 AttributeMask = 0;
    QList<quint32> AttributeList; // attribute types: the mask's bits in attribute-table order
    QList<quint8> LevelList;      // level type: the levels (0 where an entry was skipped)
    quint8 UseWith = 0;
    quint8 IgnoreCase = 0;
    quint8 MatchPartial = 0;

    // Prepared for matching.
    enum class Shape : quint8 { General, Exact, Prefix, Suffix, Contains };
    Shape WildcardShape = Shape::General; // a wildcard pattern that is one literal with "*" around it
    QString Literal;              // that literal
    qint64 SizeThreshold = 0;     // size types of file rules: bytes times 10000 (four decimals)
    double AgeAmount = 0;         // age types: the age N in the rule's time unit
    QRegularExpression RegExp;    // regular-expression type
};

struct FilterRuleTable {
    QList<CompiledFilterRule> Rules;
    qint32 Count = 0;         // always Rules.size()
    bool ForSource = false;   // a rule has UseWith 0 or 2
    bool ForTarget = false;   // a rule has UseWith 1 or 2
};

struct FolderFilterRuleTable : FilterRuleTable {
    bool AnyRules = false;    // at least one folder rule; the folder test is skipped otherwise
};

// What the matching functions take from the profile besides the rules.
struct FilterProfileOptions {
    qint32 FilterUsage = 0;   // 0 the first matching rule decides, 1 all rules must match
    // The profile copies only files with the archive attribute and filters
    // out the others on the source side.
    bool FilterFilesWithoutArchiveBit = false;
};

// The process-wide tables, as the last compile left them.
const FilterRuleTable& FileFilterRules();
const FolderFilterRuleTable& FolderFilterRules();
const FilterProfileOptions& FilterOptions();
// True after a compile failed, until the next one succeeds.
bool FilterRulesFailed();
const QString& FilterCompileError();

// Compiles the filter list into the two tables (they are replaced only when
// the whole compile succeeds). On failure the error is reported to the
// central error handler, the tables are left empty and marked failed, and
// the result is false with the message in FilterCompileError().
bool Init_All_Filters(const ProfileFilterSettings& filters, bool filterFilesWithoutArchiveBit);
// The same for CurrentProfile(), whose copy-mode options decide the archive
// rule ("CopyFilesWithArchivAttr" and "FilterFilesWithoutArchivAttr" both 1).
bool Init_All_Filters();

// The compile on its own, without touching the process-wide state: false
// with the reason in `error` (the tables are then left empty).
bool CompileFilterRules(const ProfileFilterList& list, FilterRuleTable& files, FolderFilterRuleTable& folders,
                        QString* error);

// The size factor of a size unit (0 bytes, 1 KB, 2 MB, 3 GB); 0 for others.
qint64 FilterSizeFactor(int sizeUnit);
// The interval code of a time unit ("s" "n" "h" "d" "ww" "m" "q" "yyyy").
QString FilterTimeUnitInterval(int timeUnit);
