// Cost of the language-file editor's check: a 10,000-line language file
// checked line by line against a 10,000-line English reference (the
// reference read too), against reading the same file with the program's own
// loader (LoadLanguageFile).
#include "settings/Language.h"
#include "settings/StringCollection.h"
#include "tools/editors/LangCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Writes two language files of the same shape into one temporary folder and runs the checker and
// the loader on the same one of them. Both benchmarks share the files through fixture() and fail
// if the result is not the expected one, so a fast but incomplete pass is not reported as a good
// time.
constexpr int kLines = 10000;

void writeLanguage(const QString& path, const QString& word)
{
    QString text = QStringLiteral("# ") + word + QStringLiteral("\r\n");
    for (int i = 1; i < kLines; ++i)
        text += QStringLiteral("%1=%2 %3 mit %1 Platzhalter%4\r\n")
                    .arg(i, 4, 10, QChar(u'0'))
                    .arg(word)
                    .arg(i)
                    .arg(i % 3 == 0 ? QStringLiteral(" %1 und %2%0") : QString());
    QFile f(path);
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write a language file");
}

struct Fixture {
    QTemporaryDir dir;
    // Must stay below dir, because members are initialised in order of declaration.
    QString file = dir.filePath(QStringLiteral("lang_fre.txt"));
    Fixture()
    {
        writeLanguage(dir.filePath(QStringLiteral("lang_eng.txt")), QStringLiteral("Text"));
        writeLanguage(file, QStringLiteral("Texte"));
    }
};

Fixture& fixture()
{
    // Written once on first use, which both benchmarks make before their timed loop.
    static Fixture f;
    return f;
}

void BM_CheckLanguageFile(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        qint64 entries = 0;
        // Starts as true, so a check that never sets it counts as failed.
        bool faults = true;
        if (!CheckLanguageFile(f.file, [&](const LangLogEntry&) { ++entries; }, &faults) || faults)
            state.SkipWithError("the check failed or found faults");
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CheckLanguageFile)->Unit(benchmark::kMillisecond);

void BM_LoadLanguageFile(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        CStringCollection texts;
        LoadLanguageFile(f.file, texts);
        // The opening "# " line is no entry, which leaves 9,999 of the 10,000 lines.
        if (texts.Count() != kLines - 1)
            state.SkipWithError("the loader missed lines");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LoadLanguageFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
