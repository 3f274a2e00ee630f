// Matching file names against a profile's compiled filter rules: 1,000,000
// names against 50 rules (wildcards with and without case, plain text, a
// few regular expressions and size rules), most names matching none, so
// every rule is tried; and one wildcard pattern of many unclosed "[" (which
// match themselves) against a name, by the pattern's length.
#include "profiles/FilterMatch.h"
#include "profiles/FilterRules.h"
#include "system/LikePattern.h"

#include <benchmark/benchmark.h>
#include <QStringList>

namespace {

// One iteration's worth of names. They come from a set of 1,000 distinct ones, so each is checked
// 1,000 times per iteration.
constexpr int kNames = 1000000;

// The groups add up to 30 + 8 + 5 + 3 + 2 + 1 + 1 = 50 rules. The caller compares the compiled
// count with 50, so adding or dropping a rule here means changing that number too.
ProfileFilterSettings fiftyRules()
{
    ProfileFilterSettings s;
    ProfileFilterList& l = s.Filters;
    // A rule is one row across parallel lists, so every list is written at the index AddRow
    // returned.
    auto add = [&l](const QString& text, int type, int target, int ignoreCase, int sizeUnit = 0) {
        const int n = l.AddRow();
        l.Activated[n] = true;
        l.Text[n] = text;
        l.Type[n] = type;
        l.Target[n] = target;
        l.IgnoreCase[n] = ignoreCase;
        l.UseWith[n] = FilterUseWith::Both;
        l.SizeUnit[n] = sizeUnit;
    };
    // Odd i ignores case and even i respects it, which gives 15 rules of each kind.
    for (int i = 0; i < 30; ++i)
        add(QStringLiteral("*.x%1").arg(i), FilterType::Wildcard, FilterTarget::FileName, i % 2);
    for (int i = 0; i < 8; ++i)
        add(QStringLiteral("~tmp%1*").arg(i), FilterType::Wildcard, FilterTarget::FileName, 1);
    for (int i = 0; i < 5; ++i)
        add(QStringLiteral("Thumbs%1.db").arg(i), FilterType::PlainText, FilterTarget::FileName, 1);
    for (int i = 0; i < 3; ++i)
        add(QStringLiteral("^backup_\\d{4}-%1\\.bak$").arg(i), FilterType::RegExp, FilterTarget::FileName, 1);
    for (int i = 0; i < 2; ++i)
        add(QStringLiteral("\\cache%1\\*").arg(i), FilterType::Wildcard, FilterTarget::FileRelativePath, 0);
    add(QStringLiteral("4"), FilterType::SizeGreater, FilterTarget::FileSize, 0, 3);
    add(QStringLiteral("0"), FilterType::SizeSmaller, FilterTarget::FileSize, 0, 0);
    return s;
}

void BM_MatchNames(benchmark::State& state)
{
    const ProfileFilterSettings settings = fiftyRules();
    // CheckFilterDatei gets no rule set as an argument, so the rules have to be compiled before
    // the loop, which also keeps that cost out of the timing.
    if (!Init_All_Filters(settings, false) || FileFilterRules().Count != 50) {
        state.SkipWithError("the rules did not compile");
        return;
    }
    // The length of "/data/", the root that each path below starts with. Change both together.
    SourceRootLength = 6;
    QStringList names;
    QStringList paths;
    names.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        names << QStringLiteral("Document_%1_Final.docx").arg(i);
        paths << QStringLiteral("/data/") + names.back();
    }
    const FindData data;
    for (auto _ : state) {
        qint64 filtered = 0;
        for (int i = 0; i < kNames; ++i) {
            const int k = i % 1000;
            // Set afresh for each call, so nothing carries over from one name to the next.
            qint32 attributes = 0x20;
            filtered += CheckFilterDatei(true, paths[k], names[k], 45000.5, 1000 + k, 45000.5, data, 45000.5, 1,
                                         attributes);
        }
        // Using the sum keeps the compiler from dropping the calls as dead code.
        benchmark::DoNotOptimize(filtered);
    }
    // The reported rate is names per second, not rule checks per second.
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_MatchNames)->Unit(benchmark::kMillisecond);

void BM_MatchUnclosedBrackets(benchmark::State& state)
{
    // With 1,000 brackets the name matches up to its last character, where y meets x. The star can
    // then try a later start, and that fails as well. From 1,000 to 4,000, linear work grows 4
    // times and quadratic work 16 times.
    const QString pattern = u'*' + QString(state.range(0), u'[') + u'x';
    const QString name = QString(state.range(0), u'[') + u'y';
    for (auto _ : state)
        benchmark::DoNotOptimize(LikeMatch(name, pattern));
}
BENCHMARK(BM_MatchUnclosedBrackets)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
