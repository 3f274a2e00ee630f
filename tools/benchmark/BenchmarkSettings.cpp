/*
 * Turns the benchmark's inputs into stored settings and back, checks them and works out how many
 * tests they give. Loading replaces unusable stored values with defaults or pulls them into
 * bounds, while the input check changes nothing and returns the first fault with a page, an id and
 * a translated message. The comma lists stay text throughout: the check parses their pieces, and
 * the count only splits them, so it relies on the check having passed. All functions work on the
 * dictionary or record handed to them and keep no state between calls.
 */
#include "tools/benchmark/BenchmarkSettings.h"

#include "filesystem/Folders.h"
#include "settings/Translate.h"

#include <cmath>

namespace {

const QString kSection = QStringLiteral("SpeedTest");
// Lives in the same section as the inputs but has no field in BenchmarkInputs, so saving has to
// carry it over separately.
const QString kLastCheckKey = QStringLiteral("RemoveOldLogEntriesLastCheckDate");

QString get(const SettingsDictionary& dic, const char* key, const QString& def)
{
    return ProfileGetItemDIC(kSection, QString::fromLatin1(key), def, dic);
}

// A stored whole number; the default when it is none, brought into bounds.
int number(const SettingsDictionary& dic, const char* key, int def, SpinBounds bounds)
{
    bool ok = false;
    const int v = get(dic, key, QString::number(def)).trimmed().toInt(&ok);
    // Text that is no number or overflows an int gives the default, which is not clamped; only a
    // readable number is. For bounds 1 to 4096, "9000" becomes 4096 and "abc" becomes the default.
    if (!ok)
        return def;
    return std::clamp(v, bounds.Min, bounds.Max);
}

// A stored option from 0 to last. Unlike number(), an out-of-range value falls back to the
// default, because the nearest option would be an arbitrary pick: with last = 2, a stored 7 gives
// def, not 2.
int choice(const SettingsDictionary& dic, const char* key, int def, int last)
{
    bool ok = false;
    const int v = get(dic, key, QString::number(def)).trimmed().toInt(&ok);
    return ok && v >= 0 && v <= last ? v : def;
}

// Only "0" and "1" count as stored flags; other text, "true" included, gives the default.
bool flag(const SettingsDictionary& dic, const char* key, bool def) { return choice(dic, key, def ? 1 : 0, 1) == 1; }

void put(SettingsDictionary& dic, const char* key, const QString& value)
{
    ProfileSaveItemDIC(kSection, QString::fromLatin1(key), value, dic, false);
}
void put(SettingsDictionary& dic, const char* key, int value) { put(dic, key, QString::number(value)); }

// The pieces of a comma list: the first fault as (piece) when one is no
// number above 0 that fits 32 bits.
std::optional<QString> firstBadPiece(const QString& text, const QLocale& locale)
{
    // The split comes before the parsing, so a comma always separates pieces, even where the
    // locale uses it as decimal sign: "1,5" is the two sizes 1 and 5. An empty piece, as in
    // "64,,128", is a fault.
    for (const QString& piece : text.split(u',')) {
        const std::optional<double> v = ParseListNumber(piece, locale);
        // The limits apply to the rounded value: 0.6 passes as 1, while 0.5 rounds to the even 0
        // in the default rounding mode and is refused.
        if (!v || !(*v > 0) || std::nearbyint(*v) > 2147483647.0 || std::nearbyint(*v) < 1)
            return piece;
    }
    return std::nullopt;
}

BenchmarkInputFault fault(int page, long id, const QString& german, const QString& arg = QString())
{
    // Null, not empty, marks a message without a placeholder, so an empty argument that isn't null
    // still fills %1.
    return {page, id, arg.isNull() ? TL(id, german) : TL(id, german, arg)};
}

} // namespace

// The lower bound of 1 also keeps a loaded step from being 0, for which CountingLoop returns no
// values.
SpinBounds BlockRangeBounds(bool step) { return step ? SpinBounds{1, 2048} : SpinBounds{1, 4096}; }

SpinBounds FileRangeBounds(int unit) { return unit == 2 ? SpinBounds{1, 999} : SpinBounds{1, 999999}; }

QString FileSizePreset(int unit)
{
    switch (unit) {
    case 0:
        return QStringLiteral("64,128,256,512");
    case 1:
        return QStringLiteral("4,8,16,32,64,128,256,512");
    default:
        return QStringLiteral("1,10,50,100");
    }
}

BenchmarkInputs LoadSpeedTestSettings(const SettingsDictionary& dic)
{
    BenchmarkInputs in;
    // A default-constructed record supplies the fallbacks, so most defaults are kept in one place;
    // the three copy methods fall back to off instead.
    const BenchmarkInputs def;
    in.SourceFolder = get(dic, "SourceFolder", QString());
    in.DestFolder = get(dic, "DestFolder", QString());
    in.DatablockOption = choice(dic, "DatablockOption", def.DatablockOption, 1);
    in.CopyMethod[0] = flag(dic, "CopyMethodA", false);
    in.CopyMethod[1] = flag(dic, "CopyMethodB", false);
    in.CopyMethod[2] = flag(dic, "CopyMethodC", false);
    in.DatablockSizes = get(dic, "DatablockSizes", def.DatablockSizes);
    in.BlockStartSize = number(dic, "BlockStartSize", def.BlockStartSize, BlockRangeBounds(false));
    in.BlockEndSize = number(dic, "BlockEndSize", def.BlockEndSize, BlockRangeBounds(false));
    in.BlockStepSize = number(dic, "BlockStepSize", def.BlockStepSize, BlockRangeBounds(true));
    in.FileSizeOption = choice(dic, "FileSizeOption", def.FileSizeOption, 1);
    in.FileSizes = get(dic, "FileSizes", def.FileSizes);
    in.FileSizesFormat = choice(dic, "FileSizesFormat", def.FileSizesFormat, 2);
    in.FileSizeFormatRange = choice(dic, "FileSizeFormatRange", def.FileSizeFormatRange, 2);
    // The unit has to be read before the three range values, since it decides their upper bound: a
    // stored FileEndSize of 5000 stays as it is for unit 0 or 1 but becomes 999 for unit 2.
    const SpinBounds fileBounds = FileRangeBounds(in.FileSizeFormatRange);
    in.FileStartSize = number(dic, "FileStartSize", def.FileStartSize, fileBounds);
    in.FileEndSize = number(dic, "FileEndSize", def.FileEndSize, fileBounds);
    in.FileStepSize = number(dic, "FileStepSize", def.FileStepSize, fileBounds);
    in.TestRepeatCount = number(dic, "TestRepeatCount", def.TestRepeatCount, kRepeatBounds);
    in.LogCSV = flag(dic, "LogCSV", def.LogCSV);
    in.LogOnlyResult = flag(dic, "LogOnlyResult", def.LogOnlyResult);
    in.LogMaxRows = number(dic, "LogMaxRows", def.LogMaxRows, kLogRowsBounds);
    in.DelOldLogRows = flag(dic, "DelOldLogRows", def.DelOldLogRows);
    in.DelOldLogRowsDays = number(dic, "DelOldLogRowsDays", def.DelOldLogRowsDays, kLogDaysBounds);
    return in;
}

void SaveSpeedTestSettings(const BenchmarkInputs& in, SettingsDictionary& dic)
{
    const QString lastCheckKey = kSection + u'|' + kLastCheckKey;
    // Taken as a copy before the section is deleted, otherwise the last check date would be lost
    // with every save. It is written back only if it existed, so no empty entry appears.
    const bool keepCheck = dic.Contains(lastCheckKey);
    const QString lastCheck = dic.Value(lastCheckKey);
    // Clearing the section first drops keys that are no longer written, so each value to be kept
    // must be put back below.
    ProfileDeleteSectionDIC(kSection, dic);
    put(dic, "SourceFolder", in.SourceFolder);
    put(dic, "DestFolder", in.DestFolder);
    put(dic, "CopyMethodA", in.CopyMethod[0] ? 1 : 0);
    put(dic, "CopyMethodB", in.CopyMethod[1] ? 1 : 0);
    put(dic, "CopyMethodC", in.CopyMethod[2] ? 1 : 0);
    put(dic, "DatablockOption", in.DatablockOption == 0 ? 0 : 1);
    put(dic, "DatablockSizes", in.DatablockSizes);
    put(dic, "BlockStartSize", in.BlockStartSize);
    put(dic, "BlockEndSize", in.BlockEndSize);
    put(dic, "BlockStepSize", in.BlockStepSize);
    put(dic, "FileSizeOption", in.FileSizeOption == 0 ? 0 : 1);
    put(dic, "FileSizes", in.FileSizes);
    put(dic, "FileSizesFormat", in.FileSizesFormat);
    put(dic, "FileStartSize", in.FileStartSize);
    put(dic, "FileEndSize", in.FileEndSize);
    put(dic, "FileStepSize", in.FileStepSize);
    put(dic, "FileSizeFormatRange", in.FileSizeFormatRange);
    put(dic, "TestRepeatCount", in.TestRepeatCount);
    put(dic, "LogCSV", in.LogCSV ? 1 : 0);
    put(dic, "LogOnlyResult", in.LogOnlyResult ? 1 : 0);
    put(dic, "LogMaxRows", in.LogMaxRows);
    put(dic, "DelOldLogRows", in.DelOldLogRows ? 1 : 0);
    put(dic, "DelOldLogRowsDays", in.DelOldLogRowsDays);
    if (keepCheck)
        ProfileSaveItemDIC(kSection, kLastCheckKey, lastCheck, dic, false);
}

std::optional<double> ParseListNumber(const QString& piece, const QLocale& locale)
{
    const QString t = piece.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The given locale goes first and C is the fallback, so the same text can differ by locale: a
    // German one that accepts group separators reads "1.024" as 1024, C as 1.024.
    double v = locale.toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    // QLocale can accept "inf" and "nan" as numbers, so a successful parse alone is not enough.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<BenchmarkInputFault> CheckBenchmarkInputs(const BenchmarkInputs& in, const QLocale& locale)
{
    if (!in.CopyMethod[0] && !in.CopyMethod[1] && !in.CopyMethod[2])
        return fault(60, 3399, QStringLiteral("Es wurde keine Kopiermethode ausgewählt!"));
    // Block sizes matter only to the third method; with it off, a bad list or range is no fault.
    if (in.CopyMethod[2]) {
        if (in.DatablockOption == 0) {
            const QString text = in.DatablockSizes.trimmed();
            if (text.isEmpty())
                return fault(60, 3400, QStringLiteral("Es wurden keine Datenblöcke festgelegt!"));
            if (const std::optional<QString> bad = firstBadPiece(text, locale))
                return fault(60, 6537, QStringLiteral("Die Datenblockgröße '%1' ist ungültig!"), *bad);
        } else {
            if (in.BlockEndSize < in.BlockStartSize)
                return fault(60, 3402, QStringLiteral("Der Größenbereich ist ungültig!"));
            // A valid range must hold at least two sizes: 64 to 128 with step 64 passes, with step
            // 128 it fails as 128 < 192. The sum is 64-bit so that it cannot overflow an int.
            if (qint64(in.BlockEndSize) < qint64(in.BlockStartSize) + in.BlockStepSize)
                return fault(60, 3403, QStringLiteral("Die Schrittgröße ist ungültig!"));
        }
    }
    if (in.SourceFolder.trimmed().isEmpty())
        return fault(70, 2975, QStringLiteral("Es wurde kein Quellordner ausgewählt!"));
    if (!xExistFolder_W(in.SourceFolder.trimmed()))
        return fault(70, 5005, QStringLiteral("Der Quellordner '%1' konnte nicht gefunden werden!"), in.SourceFolder);
    if (in.DestFolder.trimmed().isEmpty())
        return fault(70, 2977, QStringLiteral("Es wurde kein Zielordner ausgewählt!"));
    if (!xExistFolder_W(in.DestFolder.trimmed()))
        return fault(70, 5006, QStringLiteral("Der Zielordner '%1' konnte nicht gefunden werden!"), in.DestFolder);
    if (in.FileSizeOption == 0) {
        const QString text = in.FileSizes.trimmed();
        if (text.isEmpty())
            return fault(80, 6538, QStringLiteral("Es wurden keine Dateigrößen festgelegt!"));
        if (const std::optional<QString> bad = firstBadPiece(text, locale))
            return fault(80, 6539, QStringLiteral("Die Dateigröße '%1' ist ungültig!"), *bad);
    }
    if (in.TestRepeatCount <= 0)
        return fault(0, 6540, QStringLiteral("Die Anzahl der Testläufe ist ungültig!"));
    return std::nullopt;
}

// The end is included only when a step lands on it: 1 to 10 by 4 gives 1, 5, 9. A negative step
// counts down, and a start already past the end gives an empty list.
QVector<long> CountingLoop(long start, long end, long step)
{
    QVector<long> values;
    if (step == 0)
        return values;
    for (long v = start; step > 0 ? v <= end : v >= end; v += step)
        values.append(v);
    return values;
}

// Each block size of the third method counts as a method of its own. Two other methods plus
// "64,128,256" make 5; with 2 file sizes and 3 repetitions the total is 30.
BenchmarkTestCount CountBenchmarkTests(const BenchmarkInputs& in)
{
    BenchmarkTestCount c;
    c.Methods = (in.CopyMethod[0] ? 1 : 0) + (in.CopyMethod[1] ? 1 : 0);
    if (in.CopyMethod[2]) {
        if (in.DatablockOption == 0) {
            const QString text = in.DatablockSizes.trimmed();
            // Splitting an empty text still yields one piece, so the empty list needs its own 0.
            c.Methods += text.isEmpty() ? 0 : int(text.split(u',').size());
        } else {
            c.Methods += int(CountingLoop(in.BlockStartSize, in.BlockEndSize, in.BlockStepSize).size());
        }
    }
    if (in.FileSizeOption == 0) {
        const QString text = in.FileSizes.trimmed();
        c.FileSizes = text.isEmpty() ? 0 : int(text.split(u',').size());
    } else {
        c.FileSizes = int(CountingLoop(in.FileStartSize, in.FileEndSize, in.FileStepSize).size());
    }
    c.Repetitions = in.TestRepeatCount;
    // Widening the first factor makes the whole product 64-bit, as it is evaluated from left to
    // right.
    c.Total = qint64(c.Methods) * c.FileSizes * c.Repetitions;
    return c;
}
