#include "settings/LiveLog.h"
#include "core/DateValue.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

const double kNoon = ToDateValue(QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0)));

double at(int seconds) { return kNoon + seconds / 86400.0; }

LiveLogRow row(const QString& time, const QString& text, double moment = 0, const QString& duration = {})
{
    LiveLogRow r;
    r.TimeText = time;
    r.Text = text;
    r.Moment = moment;
    r.Duration = duration;
    return r;
}

} // namespace

TEST(LiveLog, DurationTexts)
{
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {-30, ""}, {0, ""}, {1, ""}, {2, "0:00:02"}, {65, "0:01:05"}, {3599, "0:59:59"},
        {3600, "1:00:00"}, {100000, "27:46:40"}, {400000, "111:06:40"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiveLogDurationText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(LiveLog, SecondsBetweenMomentsAreWholeAcrossDaysAndBackwards)
{
    EXPECT_EQ(LiveLogSeconds(at(0), at(65)), 65);
    EXPECT_EQ(LiveLogSeconds(at(0), at(100000)), 100000);
    EXPECT_EQ(LiveLogSeconds(at(10), at(0)), -10);
}

TEST(LiveLog, EachRowGetsTheTimeToTheNextRowAndTheLastRowIsLeftAlone)
{
    LiveLogStore store;
    store.Append(row("a", "start", at(0)));
    store.Append(row("b", "65 s later", at(65)));
    store.Append(row("c", "no run", 0));
    store.Append(row("d", "again", at(200)));
    store.Append(row("e", "one second on", at(201)));
    store.Append(row("f", "earlier (clock set back)", at(100)));
    store.Append(row("f2", "damaged moment", 1e300));
    store.Append(row("g", "after the damaged one", at(100000)));
    store.Append(row("h", "last", at(200000), "kept"));
    EXPECT_TRUE(store.FillDurations());
    const char* expected[] = {"0:01:05", "", "", "", "", "", "", "27:46:40", "kept"};
    for (int i = 0; i < store.Count(); ++i)
        EXPECT_EQ(store.At(i).Duration, QString::fromLatin1(expected[i])) << i;

    // A second pass after a row got a moment of 0 clears its old text.
    LiveLogStore none;
    none.Append(row("a", "x", 0, "0:00:09"));
    none.Append(row("b", "y", at(1)));
    EXPECT_FALSE(none.FillDurations());
    EXPECT_EQ(none.At(0).Duration, QString());
}

TEST(LiveLog, CopyTextOfSelectedRows)
{
    LiveLogStore store;
    store.Append(row("01/03/2026 12:00:00", "Kopiervorgang gestartet.", 0, "0:01:05"));
    store.Append(row("01/03/2026 12:01:05", "nicht gewählt"));
    store.Append(row("01/03/2026 12:01:05", "FEHLER: Zugriff verweigert"));
    const struct {
        QVector<int> rows;
        bool durations;
        const char* text;
    } cases[] = {
        {{0, 2}, false, "01/03/2026 12:00:00 - Kopiervorgang gestartet.\r\n01/03/2026 12:01:05 - FEHLER: Zugriff verweigert"},
        {{0, 2}, true,
         "01/03/2026 12:00:00 | 0:01:05 | Kopiervorgang gestartet.\r\n"
         "01/03/2026 12:01:05 |         | FEHLER: Zugriff verweigert"},
        {{1}, false, "01/03/2026 12:01:05 - nicht gewählt"},
        {{}, false, ""},
        {{7}, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store.CopyText(c.rows, c.durations), QString::fromUtf8(c.text)) << c.rows.size();
}

TEST(LiveLog, TheStoreAppendsInOrderAndEmptiesWhole)
{
    LiveLogStore store;
    for (int i = 0; i < 1000; ++i)
        store.Append(row(QStringLiteral("t%1").arg(i / 10), QString::number(i)));
    ASSERT_EQ(store.Count(), 1000);
    EXPECT_EQ(store.At(999).Text, QStringLiteral("999"));
    EXPECT_EQ(store.At(999).TimeText, QStringLiteral("t99"));
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
}

TEST(LiveLog, PartsOfLogLines)
{
    const struct {
        const char* line;
        const char* source;
        const char* target;
        const char* number;
        const char* errorText;
    } cases[] = {
        // The copy engine's error line.
        {"FEHLER: Beim Kopieren trat ein Fehler auf: #5 - Zugriff verweigert [CopyFile3] (/home/a/x.txt -->> "
         "/media/b/x.txt)",
         "/home/a/x.txt", "/media/b/x.txt", "5", "Zugriff verweigert"},
        // Blanks in the paths.
        {"FEHLER: Fehler: #2 - Datei nicht gefunden [CopyFile1] (/home/a b/mein file.txt -->> /ziel dir/mein file.txt)",
         "/home/a b/mein file.txt", "/ziel dir/mein file.txt", "2", "Datei nicht gefunden"},
        // A "|" in a name is part of the name.
        {"FEHLER: Fehler: #13 - Keine Berechtigung [CopyFile2] (/q/a|b.txt -->> /z/a|b.txt)", "/q/a|b.txt",
         "/z/a|b.txt", "13", "Keine Berechtigung"},
        // Nothing after the arrow, or only the closing parenthesis; a line that
        // does not end in ")" keeps all after " - " as its error text.
        {"FEHLER: Fehler: #5 - Zugriff verweigert [CopyFile3] (/q/x.txt -->> ", "", "", "5",
         "Zugriff verweigert [CopyFile3] (/q/x.txt -->> "},
        {"FEHLER: Fehler: #5 - Zugriff verweigert [CopyFile3] (/q/x.txt -->> )", "", "", "5", "Zugriff verweigert"},
        // Nothing between " - " and " [".
        {"FEHLER: Fehler: #5 - [CopyFile3] (/q/x.txt -->> /z/x.txt)", "/q/x.txt", "/z/x.txt", "5", ""},
        // No error number, or no number after the mark.
        {"Kopiere [CopyFile3] (/q/x.txt -->> /z/x.txt)", "/q/x.txt", "/z/x.txt", "", ""},
        {"FEHLER: Fehler: #abc - Zugriff verweigert", "", "", "", ""},
        {"FEHLER: Fehler: #5 ohne Trenner", "", "", "", ""},
        {"FEHLER: Fehler: #32 - Die Datei wird verwendet [x]", "", "", "32", "Die Datei wird verwendet [x]"},
        {"FEHLER: Fehler: # -2147024891  - Unbekannt", "", "", "-2147024891", "Unbekannt"},
        // The source starts after the last "] (" before the arrow.
        {"A [B] (x] (/q/x -->> /z/x)", "/q/x", "/z/x", "", ""},
        // No "] (" before the arrow.
        {"Bearbeite Quelle -->> Ziel", "", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        const LiveLogLineParts p = ParseLiveLogLine(QString::fromUtf8(c.line));
        EXPECT_EQ(p.SourcePath, QString::fromUtf8(c.source)) << c.line;
        EXPECT_EQ(p.TargetPath, QString::fromUtf8(c.target)) << c.line;
        EXPECT_EQ(p.HasPathPair(), *c.source != 0) << c.line;
        EXPECT_EQ(p.ErrorNumber, QString::fromUtf8(c.number)) << c.line;
        EXPECT_EQ(p.ErrorText, QString::fromUtf8(c.errorText)) << c.line;
    }
}

TEST(LiveLog, EveryPieceOfAnErrorLineParsesIntoPartsOfThatLine)
{
    const QString line = QStringLiteral(
        "FEHLER: Beim Kopieren trat ein Fehler auf: #5 - Zugriff verweigert [CopyFile3] (/q/a b.txt -->> /z/a b.txt)");
    for (qsizetype from = 0; from < line.size(); ++from)
        for (qsizetype to = from; to <= line.size(); to += 3) {
            const QString piece = line.mid(from, to - from);
            const LiveLogLineParts p = ParseLiveLogLine(piece);
            EXPECT_EQ(p.SourcePath.isEmpty(), p.TargetPath.isEmpty()) << piece.toStdString();
            EXPECT_TRUE(piece.contains(p.SourcePath) && piece.contains(p.TargetPath) && piece.contains(p.ErrorText))
                << piece.toStdString();
            if (p.HasErrorNumber())
                EXPECT_EQ(p.ErrorNumber, QStringLiteral("5")) << piece.toStdString();
        }
}
