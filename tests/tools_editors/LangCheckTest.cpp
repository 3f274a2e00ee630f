// The language-file editor's checks and corrections on lines and on files,
// against the program's own loader.
#include "TestSupport.h"
#include "settings/Language.h"
#include "settings/StringCollection.h"
#include "tools/editors/LangCheck.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Collects what the checker reports, in order. The sink holds a pointer to this object, so the Log
// has to stay in place and outlive every call made through the sink.
struct Log {
    QList<LangLogEntry> entries;
    LangLogSink sink()
    {
        return [this](const LangLogEntry& e) { entries.append(e); };
    }
    // The red heads, each with its tag when it has one.
    QStringList heads() const
    {
        // Text and tag are joined by one blank, so a tagged head ends in " |0123". The tests rely
        // on this form, both in their expected strings and when they pick out tagged heads by the
        // bar.
        QStringList out;
        for (const LangLogEntry& e : entries)
            if (e.TextColor == LangColor::Red)
                out << (e.TagValue.isEmpty() ? e.Text : e.Text + u' ' + e.TagValue);
        return out;
    }
    // Entries of every colour in the order they came, so that a test can look at the lines
    // following a head.
    QStringList texts() const
    {
        QStringList out;
        for (const LangLogEntry& e : entries)
            out << e.Text;
        return out;
    }
};

// Writes the lines as UTF-16LE behind the byte order mark and returns the full path. CR LF stands
// between lines but not after the last one. The mark is given with its length of 2.
QString writeLang(const QTemporaryDir& dir, const QString& name, const QStringList& lines)
{
    const QString path = dir.filePath(name);
    WriteAll(path, QByteArray("\xFF\xFE", 2) + Utf16Le(lines.join(QStringLiteral("\r\n"))));
    return path;
}

} // namespace

// Two tables share one English file: the first runs without a reference and tests the form of the
// lines, the second compares one changed line at a time with its English partner. The end covers a
// missing line.
TEST(LangCheck, LinesAgainstTheRulesAndTheEnglishReference)
{
    QTemporaryDir dir;
    // The ids stand for different placeholder shapes: 0010 counts from 1, 0011 starts at 2, 0012
    // has %0 twice, 0013 has a bare percent sign, 0015 has %2 without %1. With 0016 and 0020 that
    // makes seven text lines, the 7 in the count message at the end.
    const QString english = writeLang(dir, QStringLiteral("lang_eng.txt"),
                                      {QStringLiteral("# English"), QStringLiteral("0010=File %1 in %2"),
                                       QStringLiteral("0011=%2 and %3"), QStringLiteral("0012=a%0b%0c"),
                                       QStringLiteral("0013=100 %"), QStringLiteral("0015=File %2"),
                                       QStringLiteral("0016=a%0b"), QStringLiteral("0020=Plain")});
    struct Case {
        const char* name;
        QStringList lines;
        QStringList heads;
    };
    // This %1 belongs to QString::arg, which puts the id in; the callers add the tag themselves.
    const QString dup = QStringLiteral("Die Zeile '%1' ist doppelt vorhanden:");
    // Heads are compared as whole lists, so their number counts too. In "same id in two forms" the
    // line "005 =b" fails on its id and claims nothing, so the third line gives the single
    // duplicate. With "%1 %1 %1" each repeat after the first is reported, hence two equal heads.
    const QList<Case> cases = {
        {"short line", {QStringLiteral("0123=")}, {QStringLiteral("Die folgende Zeile ist zu kurz:")}},
        {"letters in the id",
         {QStringLiteral("12a4=Text")},
         {QStringLiteral("Die folgende Zeile beginnt nicht mit einer vierstelligen Sprach-ID:")}},
        // The loader reads four ASCII digits at the very start: blanks in or
        // before the id make the line unreadable, so the check says so.
        {"blank in the id",
         {QStringLiteral("5   =b")},
         {QStringLiteral("Die folgende Zeile beginnt nicht mit einer vierstelligen Sprach-ID:")}},
        {"leading blanks",
         {QStringLiteral("  0020=Plain")},
         {QStringLiteral("Die folgende Zeile beginnt nicht mit einer vierstelligen Sprach-ID:")}},
        {"no equals sign claims the id",
         {QStringLiteral("0123 Text"), QStringLiteral("0123=Text")},
         {QStringLiteral("Nach der vierstelligen Sprach-ID '0123' muss ein Gleichheitszeichen (=) stehen: |0123"),
          dup.arg(QStringLiteral("0123")) + QStringLiteral(" |0123")}},
        {"same id in two forms",
         {QStringLiteral("0005=a"), QStringLiteral("005 =b"), QStringLiteral("0005=c")},
         {QStringLiteral("Die folgende Zeile beginnt nicht mit einer vierstelligen Sprach-ID:"),
          dup.arg(QStringLiteral("0005")) + QStringLiteral(" |0005")}},
        {"placeholder three times",
         {QStringLiteral("0014=%1 %1 %1")},
         {QStringLiteral("Der Platzhalter '%1' darf in einer Zeile nicht mehrfach verwendet werden: |0014"),
          QStringLiteral("Der Platzhalter '%1' darf in einer Zeile nicht mehrfach verwendet werden: |0014")}},
        {"comments and blank lines are not checked",
         {QStringLiteral("# x"), QStringLiteral("   "), QStringLiteral("  # y"), QStringLiteral("0001=x  ")},
         {}},
    };
    for (const Case& c : cases) {
        // A new log for each case, since the sink appends and older heads would spoil the
        // comparison.
        Log log;
        // No reference: the rules alone.
        const bool fault = Lang_CheckLangLines(c.lines, false, QStringLiteral("lang_deu.txt"), QString(), log.sink());
        EXPECT_EQ(log.heads(), c.heads) << c.name;
        // The return value has to agree with the log: true exactly when a red head was written.
        EXPECT_EQ(fault, !c.heads.isEmpty()) << c.name;
        // A run without findings still writes an entry, a blue one at the end. A run with findings
        // must not end in blue.
        EXPECT_EQ(log.entries.last().TextColor == LangColor::Blue, c.heads.isEmpty()) << c.name;
    }

    struct Compare {
        QString line;
        QStringList heads;
    };
    // One arg() call replaces both %1, so "0015" gives the sentence and the tag " |0015" together.
    const QString surplus = QStringLiteral(
        "Die Zeile '%1' verwendet Platzhalter, die im englischen Referenztext nicht vorhanden sind: |%1");
    // English 0011 has two placeholders, %2 and %3, so the numbers 1 and 2 are looked at:
    // "0011=%2" passes although %3 is gone, while "0011=x" has none left and is reported. For %0
    // the number of uses matters: one instead of two is a finding, three are accepted. Several
    // surplus numbers in one line, or one, give a single head.
    const QList<Compare> compares = {
        {QStringLiteral("0010=Datei %2"),
         {QStringLiteral("Der Platzhalter (%) mit der Nummer '1' fehlt in der folgenden Zeile: |0010")}},
        {QStringLiteral("0011=x"), {QStringLiteral("Es fehlen Platzhalter in der Zeile '0011': |0011")}},
        {QStringLiteral("0011=%2"), {}}, // only the numbers up to the count are looked at
        {QStringLiteral("0012=a%0b"), {QStringLiteral("Der Platzhalter '%0' fehlt in der Zeile '0012': |0012")}},
        {QStringLiteral("0012=a%0b%0c%0"), {}},
        {QStringLiteral("0013=100 %"), {}},
        {QStringLiteral("0013=%1"),
         {QStringLiteral("Die Zeile '0013' verwendet Platzhalter, die im englischen Referenztext nicht vorhanden "
                         "sind: |0013")}},
        // A placeholder the English line lacks is a finding also where the
        // English line has others.
        {QStringLiteral("0015=Datei %1 in %2"), {surplus.arg(QStringLiteral("0015"))}},
        {QStringLiteral("0015=Datei %2"), {}},
        {QStringLiteral("0010=%1 %2 %3"), {surplus.arg(QStringLiteral("0010"))}},
        {QStringLiteral("0011=%2 %3 %9"), {surplus.arg(QStringLiteral("0011"))}},
        {QStringLiteral("0016=a%0b%1"), {surplus.arg(QStringLiteral("0016"))}},
        {QStringLiteral("0016=a%0b%0 100 %"), {}},
        {QStringLiteral("0099=x"),
         {QStringLiteral("Die Zeile '0099' existiert nicht in der englischen Referenzdatei 'lang_eng.txt': |0099")}},
    };
    // A complete translation of all seven English lines. Each case swaps in its own line, so the
    // other ids add no tagged findings.
    const QStringList others = {QStringLiteral("0010=Datei %1 in %2"), QStringLiteral("0011=%2 und %3"),
                                QStringLiteral("0012=a%0b%0c"), QStringLiteral("0013=100 %"),
                                QStringLiteral("0015=Datei %2"), QStringLiteral("0016=a%0b"),
                                QStringLiteral("0020=Schlicht")};
    for (const Compare& c : compares) {
        QStringList lines = others;
        const long id = c.line.left(4).toLong();
        // Drops the line with the same id, which would otherwise make the case's line a duplicate.
        // toLong() reads decimal, so "0010" is 10 in spite of its leading zeros. For 0099 nothing
        // matches, and the list grows to eight text lines.
        lines.removeIf([&](const QString& l) { return l.left(4).toLong() == id; });
        // The second argument is true here, which demands a comment as the first line.
        lines.prepend(QStringLiteral("# Deutsch"));
        // The changed line goes to the end whatever its id, and no expected head complains about
        // the order.
        lines.append(c.line);
        Log log;
        Lang_CheckLangLines(lines, true, QStringLiteral("lang_fre.txt"), english, log.sink());
        // The findings about this line (they carry its id).
        QStringList tagged = log.heads().filter(QStringLiteral("|"));
        EXPECT_EQ(tagged, c.heads) << c.line.toStdString();
        // The head is followed by the file's line and the English one.
        if (!c.heads.isEmpty() && id != 99) {
            // 0099 is left out above because it has no English line that could follow its head.
            const QStringList texts = log.texts();
            // The log keeps text and tag apart, so the tag's six characters are cut off before the
            // search: in " |0010" a blank, the bar and four digits.
            const qsizetype at = texts.indexOf(c.heads[0].chopped(6));
            // Stops the test when the head is not found, before -1 is used to work out the
            // positions below.
            ASSERT_GE(at, 0);
            EXPECT_EQ(texts[at + 1], QStringLiteral("lang_fre.txt: ") + c.line);
            // Five characters are the id and its equals sign, "0010=", enough to show that the
            // English line of the same id is quoted.
            EXPECT_TRUE(texts[at + 2].startsWith(QStringLiteral("lang_eng.txt: ") + c.line.left(5)));
        }
    }

    // A missing line and the line count.
    QStringList lines = others;
    lines.prepend(QStringLiteral("# Deutsch"));
    // Index 0 is the comment and 1 is 0010, so this removes 0011. Six text lines remain against
    // seven; comments are left out of the count.
    lines.removeAt(2);
    Log log;
    EXPECT_TRUE(Lang_CheckLangLines(lines, true, QStringLiteral("lang_fre.txt"), english, log.sink()));
    // Both heads carry no tag, since neither is about a line that exists in the checked file. The
    // missing line comes before the count.
    EXPECT_EQ(log.heads(),
              QStringList({QStringLiteral("Die Zeile '0011' aus der englischen Referenzdatei fehlt in der Sprachdatei "
                                          "'lang_fre.txt':"),
                           QStringLiteral("Die Zeilenanzahl der Sprachdatei 'lang_fre.txt' stimmt nicht mit der "
                                          "englischen Referenzdatei 'lang_eng.txt' überein: 6<>7")}));
    EXPECT_TRUE(log.texts().contains(QStringLiteral("lang_eng.txt: 0011=%2 and %3")));
}

// The same two lines are checked with the flag on and off. No reference is given, so the one
// finding can come from the comment rule alone.
TEST(LangCheck, TheFirstLineBehindTheMarkMustBeAComment)
{
    Log log;
    EXPECT_TRUE(Lang_CheckLangLines({QStringLiteral("0001=a"), QStringLiteral("0002=b")}, true,
                                    QStringLiteral("lang_deu.txt"), QString(), log.sink()));
    ASSERT_EQ(log.heads().size(), 1);
    EXPECT_TRUE(log.texts().contains(QStringLiteral("Zeile: 0001=a")));
    log.entries.clear();
    // With the flag off a list may start with a text line, which the table of single lines above
    // depends on.
    EXPECT_FALSE(Lang_CheckLangLines({QStringLiteral("0001=a"), QStringLiteral("0002=b")}, false,
                                     QStringLiteral("lang_deu.txt"), QString(), log.sink()));
}

// One file goes through the loader and the checker, and the two must agree on which lines count.
// The checker receives just the path of the French file, so the reference has to lie beside it as
// lang_eng.txt.
TEST(LangCheck, AFileIsCheckedExactlyAsTheLoaderReadsIt)
{
    QTemporaryDir dir;
    writeLang(dir, QStringLiteral("lang_eng.txt"),
              {QStringLiteral("# English"), QStringLiteral("0001=One"), QStringLiteral("0002=Two %1"),
               QStringLiteral("0003=Three"), QStringLiteral("0004=Four"), QStringLiteral("0005=Five"),
               QStringLiteral("0006=Six")});
    // Each bad line is one the loader skips; the good ones it reads.
    const QString path = writeLang(dir, QStringLiteral("lang_fre.txt"),
                                   {QStringLiteral("# Français"), QStringLiteral("0001=Un"), QStringLiteral(" 0002=Deux %1"),
                                    QStringLiteral("0003 Trois"), QStringLiteral("0004= "), QStringLiteral("O005=Cinq"),
                                    QStringLiteral("0006=Six  ")});
    CStringCollection loaded;
    LoadLanguageFile(path, loaded);
    EXPECT_EQ(loaded.Count(), 2); // 0001 and 0006

    Log log;
    // Starts as false so that the true expected below must have been set by the call. The return
    // value says whether the file could be checked, this flag whether anything was found.
    bool faults = false;
    ASSERT_TRUE(CheckLanguageFile(path, log.sink(), &faults));
    EXPECT_TRUE(faults);
    // Every English line the loader did not get is missing or reported.
    QStringList missing;
    // "Die Zeile '" is eleven characters long, so the four digits of the id start at index 11. The
    // phrase searched for leaves out the count message and the placeholder heads.
    for (const QString& h : log.heads())
        if (h.contains(QStringLiteral("fehlt in der Sprachdatei")))
            missing << h.mid(11, 4);
    EXPECT_EQ(missing, QStringList({QStringLiteral("0002"), QStringLiteral("0004"), QStringLiteral("0005")}));
    // 0003 is claimed by its line without "=", which is reported itself.
    EXPECT_TRUE(log.heads().contains(
        QStringLiteral("Nach der vierstelligen Sprach-ID '0003' muss ein Gleichheitszeichen (=) stehen: |0003")));
    EXPECT_TRUE(log.texts().contains(QStringLiteral("Die Sprachdatei 'lang_fre.txt' wird überprüft...")));

    Log none;
    // A file that does not exist gives false and one entry marked as an error message, with no
    // findings beside it.
    EXPECT_FALSE(CheckLanguageFile(dir.filePath(QStringLiteral("lang_xxx.txt")), none.sink(), &faults));
    ASSERT_EQ(none.entries.size(), 1);
    EXPECT_TRUE(none.entries[0].Fehlermeldung);
}

// The checked lines are in order, so the exception comes from the id "00x1" in the reference.
// Callers of Lang_CheckLangLines that pass a reference have to expect this; what was logged before
// stays in the log.
TEST(LangCheck, AReferenceWithABadIdStopsTheCheckAfterItsFirstEntry)
{
    QTemporaryDir dir;
    const QString english = writeLang(dir, QStringLiteral("lang_eng.txt"), {QStringLiteral("# E"), QStringLiteral("00x1=a")});
    Log log;
    EXPECT_ANY_THROW(Lang_CheckLangLines({QStringLiteral("# F"), QStringLiteral("0001=b")}, true,
                                         QStringLiteral("lang_fre.txt"), english, log.sink()));
    EXPECT_EQ(log.entries.size(), 1);
}

// Each line is corrected by itself, and the result, the changed text and the log have to tell the
// same story. Lines without four leading digits after the blanks are left as they are.
TEST(LangCheck, CorrectionsOfTheFormat)
{
    struct Case {
        QString line;
        QString after;
        QStringList heads;
    };
    const QString blanks = QStringLiteral("Es wurden alle Leerzeichen am Anfang der folgenden Zeile entfernt:");
    // The first case needs two corrections, blanks first and then the characters before the equals
    // sign; the blank behind the sign belongs to the text and stays: "0123= x". In "12345=abc" the
    // first four digits are the id, and the 5 is deleted as a character between id and sign.
    const QList<Case> cases = {
        {QStringLiteral("   0123 Text = x"), QStringLiteral("0123= x"),
         {blanks, QStringLiteral("Es wurden alle Zeichen zwischen der Sprach-ID '0123' und dem Gleichheitszeichen "
                                 "gelöscht: |0123")}},
        {QStringLiteral("0123Text"), QStringLiteral("0123=Text"),
         {QStringLiteral("Es wurde das fehlende Gleichheitszeichen nach der Sprach-ID '0123' hinzugefügt: |0123")}},
        {QStringLiteral("12345=abc"), QStringLiteral("1234=abc"),
         {QStringLiteral("Es wurden alle Zeichen zwischen der Sprach-ID '1234' und dem Gleichheitszeichen gelöscht: "
                         "|1234")}},
        {QStringLiteral("0123=ok"), QStringLiteral("0123=ok"), {}},
        {QStringLiteral("\t0123=tab"), QStringLiteral("\t0123=tab"), {}}, // a tab is no blank
        {QStringLiteral("# 0123 comment"), QStringLiteral("# 0123 comment"), {}},
        {QStringLiteral("12a4 x"), QStringLiteral("12a4 x"), {}},
    };
    for (const Case& c : cases) {
        QStringList lines = {c.line};
        Log log;
        // The list is changed in place, and true is returned when a line was corrected.
        EXPECT_EQ(Lang_AutoCorrectLines(lines, QStringLiteral("lang.txt"), log.sink()), !c.heads.isEmpty());
        EXPECT_EQ(lines[0], c.after);
        EXPECT_EQ(log.heads(), c.heads) << c.line.toStdString();
        if (!c.heads.isEmpty()) {
            // "Vorher" always shows the line as it was.
            EXPECT_TRUE(log.texts().contains(QStringLiteral("Vorher: ") + c.line));
            // With two corrections the last entry shows the line after both of them.
            EXPECT_EQ(log.texts().last(), QStringLiteral("Nachher: ") + c.after);
        } else {
            EXPECT_EQ(log.entries.last().TextColor, LangColor::Blue);
        }
    }
}

// Runs correction and check one after the other: what the first repairs, the second must accept,
// with the comment rule switched on.
TEST(LangCheck, ACorrectedFileIsReadWholeByTheLoader)
{
    QStringList lines = {QStringLiteral("# x"), QStringLiteral("  0001 = Eins"), QStringLiteral("0002Zwei"),
                         QStringLiteral("00033=Drei")};
    // An empty sink is allowed when no log is wanted. The lines become "0001= Eins", "0002=Zwei"
    // and "0003=Drei", three different ids, so no duplicate arises from the shortened "00033".
    ASSERT_TRUE(Lang_AutoCorrectLines(lines, QStringLiteral("lang.txt"), {}));
    Log log;
    EXPECT_FALSE(Lang_CheckLangLines(lines, true, QStringLiteral("lang.txt"), QString(), log.sink()));
}
