// The folder check and the assignment preview on plain rows: which marks the
// check removes and adds, what it reports, when it forces the source-folder
// option, and the folder each preview row names.
#include "editor/FolderChecks.h"

#include "profiles/Placeholders.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// "x" marks a checked row, "-" an unchecked one: {"x/a", "-/b"}.
EditorRows rowsOf(std::initializer_list<const char*> texts)
{
    // Only the first character is the mark and the rest is the path: "x/x/y" gives the checked
    // folder /x/y, and "x%NAME%" a checked path that starts with a placeholder.
    EditorRows rows;
    for (const char* t : texts) {
        const QString s = QString::fromUtf8(t);
        EditorRow r;
        r.Checked = s.startsWith(u'x');
        r.Text = s.mid(1);
        rows << r;
    }
    return rows;
}

// One character per row in row order, so "-x" means that the first row is off and the second still
// on. Comparing the whole string also catches a lost or an extra row.
QString marks(const EditorRows& rows)
{
    QString m;
    for (const EditorRow& r : rows)
        m += r.Checked ? u'x' : u'-';
    return m;
}

// Fixes the two outside inputs of the placeholders, the environment and the clock, so that
// %DORADER_TEST_BASE% is /srv/base, %yyyy% is 2026 and %mm% is 03 in each expected path.
class FolderChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("DORADER_TEST_BASE", "/srv/base");
        SetPlaceholderClock([] { return QDateTime(QDate(2026, 3, 1), QTime(12, 30, 5)); });
    }
    void TearDown() override
    {
        qunsetenv("DORADER_TEST_BASE");
        // The clock is shared by the process; an empty function takes the fixed one away, so later
        // tests don't run on 1 March 2026.
        SetPlaceholderClock({});
    }
};

TEST_F(FolderChecksTest, FoldersOverlapAsTheRunUsesThem)
{
    // Folders overlap when they are equal or one lies inside the other, in either order. Whole
    // path parts count, not letters: /data and /database don't overlap. Trailing slashes are
    // ignored and placeholders are expanded first, so /backup/%yyyy% holds /backup/2026/a but not
    // /backup/2025. An empty path overlaps nothing.
    struct Case {
        const char* a;
        const char* b;
        bool overlap;
    } cases[] = {
        {"/data", "/data", true},
        {"/data/", "/data", true},
        {"/data//", "/data/sub", true},
        {"/data", "/data/sub", true},
        {"/data/sub", "/data", true},
        {"/data", "/database", false},
        {"/Data", "/data/sub", false},       // letter case kept
        {"/", "/home/anna", true},           // the root holds everything
        {"/home", "/", true},
        {"%DORADER_TEST_BASE%/x", "/srv/base", true},   // placeholders expanded
        {"%DORADER_TEST_BASE%", "/srv/base/y", true},
        {"/backup/%yyyy%", "/backup/2026/a", true},
        {"/backup/%yyyy%", "/backup/2025", false},
        {"", "/data", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldersOverlap(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.overlap) << c.a << " " << c.b;
}

TEST_F(FolderChecksTest, CheckOrdnerVorhandenSkipsItsRowAndUncheckedRows)
{
    const EditorRows rows = rowsOf({"x/data", "-/data/sub", "x/other", "x/data/deep"});
    // Row 0 is the folder asked about and row 1 is unchecked, so the first hit is row 3.
    EXPECT_EQ(Check_Ordner_Vorhanden(rows, 0, QStringLiteral("/data"), false), QStringLiteral("/data/deep"));
    // With true the row's own entry is no longer passed over, and /data finds itself.
    EXPECT_EQ(Check_Ordner_Vorhanden(rows, 0, QStringLiteral("/data"), true), QStringLiteral("/data"));
    // The only match for /other/ is row 2 itself, which is skipped, so the answer is empty.
    EXPECT_EQ(Check_Ordner_Vorhanden(rows, 2, QStringLiteral("/other/"), false), QString());
    // The blank line at the end separates this pair from the next when several are joined.
    EXPECT_EQ(Ordner_FormatText(QStringLiteral("/a"), QStringLiteral("/b")), QStringLiteral("1) /a\n2) /b\n\n"));
}

// Of two overlapping sources, or two overlapping targets, the upper row loses its mark; between a
// source and a target the target loses it. Under the 1:1 assignment both partners go off. The pair
// in the message starts with an unchecked folder and quotes the paths as entered, with
// placeholders unexpanded.
TEST_F(FolderChecksTest, TheCheckKeepsMarksConsistent)
{
    // Under 1:1, rows pair by position. Sources "x-x" with targets "-x" become "xx-" and "xx":
    // each checked row pulls its partner along, and the third source has no partner and goes off.
    struct Case {
        const char* name;
        std::initializer_list<const char*> sources, targets;
        bool oneToOne;
        // Modes 3 and 4 keep only the first checked target. The surplus ones go before the overlap
        // test, so /x with /x/y ends as "x-" without a message. "First" means the first checked
        // row: "-xx" becomes "-x-".
        int mode;
        // Switches off the one-target rule of mode 3 as well as the overlap tests, as the case
        // with "xx" on both sides shows. The 1:1 pairing case with overlap tests off keeps both
        // partners.
        bool noOverlap;
        const char* wantSources;
        const char* wantTargets;
        const char* message; // pairs expected, "" none
    } cases[] = {
        {"upper of two overlapping sources goes", {"x/data", "x/data/sub"}, {"x/t"}, false, 1, false, "-x", "x",
         "1) /data\n2) /data/sub"},
        {"opposite order", {"x/data/sub", "x/data"}, {"x/t"}, false, 1, false, "-x", "x", "1) /data/sub\n2) /data"},
        {"equal paths overlap", {"x/data", "x/data/"}, {"x/t"}, false, 1, false, "-x", "x", "1) /data\n2) /data/"},
        {"target inside a source", {"x/data"}, {"x/data/backup"}, false, 1, false, "x", "-",
         "1) /data/backup\n2) /data"},
        {"target inside a source by placeholder", {"x%DORADER_TEST_BASE%"}, {"x/srv/base/t"}, false, 1, false, "x",
         "-", "1) /srv/base/t\n2) %DORADER_TEST_BASE%"},
        {"target case differs: no overlap", {"x/data"}, {"x/Data/backup"}, false, 1, false, "x", "x", ""},
        {"targets among themselves", {"x/s"}, {"x/t", "x/t/u"}, false, 1, false, "x", "-x", "1) /t\n2) /t/u"},
        {"root source overlaps every target", {"x/"}, {"x/mnt/t"}, false, 1, false, "x", "-", "1) /mnt/t\n2) /"},
        {"mode 3: one target, silently", {"x/s"}, {"x/t1", "x/t2"}, false, 3, false, "x", "x-", ""},
        {"mode 4: one target, silently", {"x/s"}, {"x/t1", "x/t2"}, false, 4, false, "x", "x-", ""},
        {"mode 3: the surplus target inside the first leaves the first", {"x/s"}, {"x/x", "x/x/y"}, false, 3, false,
         "x", "x-", ""},
        {"mode 4: the first target inside a surplus one stays", {"x/s"}, {"-/a", "x/x/y", "x/x"}, false, 4, false, "x",
         "-x-", ""},
        {"option switches overlap tests off", {"x/data", "x/data/sub"}, {"x/t1", "x/t2"}, false, 3, true, "xx", "xx",
         ""},
        {"1:1 pairs follow each other", {"x/a", "-/b", "x/c"}, {"-/t1", "x/t2"}, true, 1, false, "xx-", "xx", ""},
        {"1:1 surplus targets unchecked", {"x/a"}, {"x/t1", "x/t2"}, true, 1, false, "x", "x-", ""},
        {"1:1 pair overlap: target first", {"x/a"}, {"x/a/b"}, true, 1, false, "-", "-", "1) /a/b\n2) /a"},
        {"1:1 pair overlap by case: none", {"x/A"}, {"x/a/b"}, true, 1, false, "x", "x", ""},
        {"1:1 pair, overlap tests off", {"x/a"}, {"x/a/b"}, true, 1, true, "x", "x", ""},
    };
    for (const Case& c : cases) {
        FolderCheckInput in;
        in.Sources = rowsOf(c.sources);
        in.Targets = rowsOf(c.targets);
        in.OneToOne = c.oneToOne;
        in.CopyMode = c.mode;
        in.NoOverlapChecks = c.noOverlap;
        // Already on, so the forcing of this option, which has its own test below, adds no notice
        // here.
        in.SourceFolderOption = true;
        const FolderCheckResult r = Ordner_Ueberpruefen(in);
        EXPECT_EQ(marks(r.Sources), QString::fromUtf8(c.wantSources)) << c.name;
        EXPECT_EQ(marks(r.Targets), QString::fromUtf8(c.wantTargets)) << c.name;
        const QString pairs = QString::fromUtf8(c.message);
        if (pairs.isEmpty()) {
            // Rows that are switched off silently must not leave even the introduction of the
            // message behind.
            EXPECT_TRUE(r.Message.isEmpty()) << c.name << " " << r.Message.toStdString();
        } else {
            // The pairs follow an introduction and a blank line. Only the end is compared here, so
            // the wording of the introduction stays out of the table.
            EXPECT_TRUE(r.Message.endsWith(QStringLiteral("\n\n") + pairs)) << c.name << " " << r.Message.toStdString();
            EXPECT_TRUE(r.Changed) << c.name;
        }
    }
}

TEST_F(FolderChecksTest, SeveralPairsMakeOneMessageWithoutATrailingEmptyLine)
{
    FolderCheckInput in;
    // Two separate overlaps, /a with /a/b and /c with /c/d; the target touches neither.
    in.Sources = rowsOf({"x/a", "x/a/b", "x/c", "x/c/d"});
    in.Targets = rowsOf({"x/t"});
    const FolderCheckResult r = Ordner_Ueberpruefen(in);
    EXPECT_TRUE(r.Message.startsWith(QStringLiteral("Einige Ordner wurden deaktiviert")));
    // One blank line stands between the pairs, but the one after the last pair is cut off.
    EXPECT_TRUE(r.Message.endsWith(QStringLiteral("1) /a\n2) /a/b\n\n1) /c\n2) /c/d")));
}

TEST_F(FolderChecksTest, TheSourceFolderOptionIsForcedWhereSourcesWouldShareATarget)
{
    // enabled has three values: 1 makes the option available, 0 locks it, and -1 comes back where
    // this check leaves its state alone. notice and set are separate, because an option that is
    // already on is still required but needs no message.
    struct Case {
        const char* name;
        int mode;
        // Under 1:1 each source has a target of its own, so neither mode 3 nor rule9 forces the
        // option.
        bool oneToOne, optionOn, rule9;
        int sources;
        bool notice, set;
        int enabled;
    } cases[] = {
        {"mode 3, two sources, off", 3, false, false, false, 2, true, true, 0},
        {"mode 3, two sources, on already: no notice", 3, false, true, false, 2, false, true, 0},
        {"mode 3, one source", 3, false, false, false, 1, false, false, 1},
        {"mode 4 is left to the copy-mode page", 4, false, false, false, 2, false, false, -1},
        {"rule 9 with two sources", 1, false, false, true, 2, true, true, -1},
        {"rule 9 with one source", 1, false, false, true, 1, false, false, -1},
        {"1:1 enables the option only", 3, true, false, true, 2, false, false, 1},
    };
    for (const Case& c : cases) {
        FolderCheckInput in;
        // The single-source case still has two rows, one of them unchecked, so it also shows that
        // only checked sources count.
        in.Sources = c.sources == 2 ? rowsOf({"x/a", "x/b"}) : rowsOf({"x/a", "-/b"});
        in.Targets = rowsOf({"x/t1", "x/t2"});
        in.CopyMode = c.mode;
        in.OneToOne = c.oneToOne;
        in.SourceFolderOption = c.optionOn;
        in.DeleteMissingRule = c.rule9;
        const FolderCheckResult r = Ordner_Ueberpruefen(in);
        EXPECT_EQ(r.SourceFolderNotice, c.notice) << c.name;
        EXPECT_EQ(r.SetSourceFolderOption, c.set) << c.name;
        EXPECT_EQ(r.SourceFolderEnabled, c.enabled) << c.name;
    }
}

// ---- the preview ----

QStringList previewOf(const QList<FolderPreviewRow>& rows)
{
    // Writes a row as "source arrow target"; a row without a target ends at the arrow, as in "/c
    // -->".
    QStringList out;
    for (const FolderPreviewRow& r : rows)
        out << r.Source + u' ' + r.Arrow + (r.HasTarget ? u' ' + r.Target : QString());
    return out;
}

TEST_F(FolderChecksTest, ThePreviewPairsCheckedFolders)
{
    FolderPreviewOptions o;
    const EditorRows s = rowsOf({"x/a", "-/skip", "x/b", "x/c"});
    const EditorRows t = rowsOf({"x/t1", "x/t2"});
    o.OneToOne = true;
    // Pairs are counted over checked rows only: /skip doesn't use up /t1, so /b gets /t2. The
    // third source finds no target left but still gets a row.
    EXPECT_EQ(previewOf(FolderPreviewRows(s, t, o)), (QStringList{"/a --> /t1", "/b --> /t2", "/c -->"}));
    o.OneToOne = false;
    o.CopyMode = 4;
    // Without 1:1 each source meets each target, with the sources in the outer order: 2 x 2 gives
    // four rows. Mode 4 uses the two-way arrow.
    EXPECT_EQ(previewOf(FolderPreviewRows(rowsOf({"x/a", "x/b"}), t, o)),
              (QStringList{"/a <--> /t1", "/a <--> /t2", "/b <--> /t1", "/b <--> /t2"}));
    // Three checked sources but no checked target: without 1:1 there is nothing to combine, so no
    // rows at all.
    EXPECT_TRUE(FolderPreviewRows(s, rowsOf({"-/t1"}), o).isEmpty());
    o.OneToOne = true;
    // Surplus targets get no row, unlike surplus sources.
    EXPECT_EQ(previewOf(FolderPreviewRows(rowsOf({"x/a"}), rowsOf({"x/t1", "x/t2", "x/t3"}), o)),
              QStringList{"/a <--> /t1"});
}

TEST_F(FolderChecksTest, ThePreviewNamesTheFolderTheRunCopiesInto)
{
    // type 0 appends the last folder name and type 1 the full path; order 0 puts the backup folder
    // after that part and order 1 before it. Placeholders are expanded before the last name is
    // taken, so /data/%yyyy% contributes 2026. A root source has no name to add and leaves the
    // target as it is.
    struct Case {
        const char* name;
        const char* source;
        const char* target;
        bool sourceFolder;
        int type;
        // These paths have no drive, so the result is the same with it on or off.
        bool withDrive;
        bool backup;
        int order;
        const char* want;
    } cases[] = {
        {"plain", "/home/anna/Fotos", "/mnt/t", false, 0, false, false, 0, "/mnt/t"},
        {"last name", "/home/anna/Fotos", "/mnt/t/", true, 0, false, false, 0, "/mnt/t/Fotos"},
        {"full path", "/home/anna/Fotos/", "/mnt/t", true, 1, false, false, 0, "/mnt/t/home/anna/Fotos"},
        {"full path with root", "/home/anna/Fotos", "/mnt/t", true, 1, true, false, 0, "/mnt/t/home/anna/Fotos"},
        {"placeholder source", "/data/%yyyy%", "/mnt/%mm%", true, 0, false, false, 0, "/mnt/03/2026"},
        {"root source, last name", "/", "/mnt/t", true, 0, false, false, 0, "/mnt/t"},
        {"root target", "/home/anna", "/", true, 0, false, false, 0, "/anna"},
        {"backup after the source part", "/home/anna/Fotos", "/mnt/t/", true, 0, false, true, 0,
         "/mnt/t/Fotos/B-Daily"},
        {"backup before the source part", "/home/anna/Fotos", "/mnt/t", true, 0, false, true, 1,
         "/mnt/t/B-Daily/Fotos"},
        {"backup without a source part", "/home/anna/Fotos", "/mnt/t//", false, 0, false, true, 1, "/mnt/t/B-Daily"},
    };
    for (const Case& c : cases) {
        FolderPreviewOptions o;
        // The backup folder name is applied only in this mode; with mode 1 the backup cases would
        // lose their B-Daily part.
        o.CopyMode = 5;
        o.SourceFolderOption = c.sourceFolder;
        o.SourceFolderType = c.type;
        o.WithDrive = c.withDrive;
        o.BackupFolder = c.backup;
        o.BackupFolderOrder = c.order;
        // The quoted part is taken literally and p stands for the profile name, so with "Daily"
        // the folder is B-Daily.
        o.BackupNameTemplate = QStringLiteral("\"B-\"p");
        o.ProfileName = QStringLiteral("Daily");
        // The joined strings are temporaries that live until the end of this statement; that is
        // enough, since rowsOf copies the characters into its rows.
        const auto rows = FolderPreviewRows(rowsOf({("x" + std::string(c.source)).c_str()}),
                                            rowsOf({("x" + std::string(c.target)).c_str()}), o);
        // Stops before at(0) would reach into an empty list.
        ASSERT_EQ(rows.size(), 1) << c.name;
        EXPECT_EQ(rows.at(0).Target, QString::fromUtf8(c.want)) << c.name;
    }
}

TEST_F(FolderChecksTest, TheBackupNameIsSharedUnlessEachSourceGetsItsOwn)
{
    FolderPreviewOptions o;
    o.CopyMode = 5;
    o.BackupFolder = true;
    // Expands to the source's last folder name, which makes it visible whose name was used.
    o.BackupNameTemplate = QStringLiteral("%S%");
    const EditorRows s = rowsOf({"x/one", "x/two"});
    const EditorRows t = rowsOf({"x/t"});
    // The name is built once, from the first source, so /two also goes into /t/one.
    EXPECT_EQ(previewOf(FolderPreviewRows(s, t, o)), (QStringList{"/one --> /t/one", "/two --> /t/one"}));
    o.BackupFolderPerSource = true;
    EXPECT_EQ(previewOf(FolderPreviewRows(s, t, o)), (QStringList{"/one --> /t/one", "/two --> /t/two"}));
    // Outside the backup mode the run makes no backup folder.
    o.CopyMode = 1;
    EXPECT_EQ(previewOf(FolderPreviewRows(s, t, o)), (QStringList{"/one --> /t", "/two --> /t"}));
}

} // namespace
