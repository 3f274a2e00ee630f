// The option pages' rules driven through the controls' values: each case is
// a list of actions (a value put as the user would, a button or procedure
// run) and the states the controls must then show.
#include "editor/EditorCascades.h"

#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "editor/EditorChecks.h"
#include "editor/EditorTemplates.h"
#include "platform/CommandRunner.h"
#include "profiles/ProfileFile.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"

#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// "name=value" puts the value; "run name" runs a button or procedure;
// "spwd" switches clear passwords off.
// Expectations: "name=value" (the value as text), "name:on" / "name:off"
// (enabled), "name:shown" / "name:hidden".
struct Case {
    // Goes into the failure trace through SCOPED_TRACE, so a failing expectation names its case.
    // The tables hold many cases under one test name, and without the title a message would show
    // just the control.
    const char* title;
    // Run strictly in the order given, and the order is often the point of a case: a box has to be
    // checked before the action that should clear it, or the expected 0 would prove nothing.
    std::vector<const char*> actions;
    // Looked at once, after the last action. A state that a later action overwrites can't be
    // caught here; a case that needs it has to stop earlier.
    std::vector<const char*> expected;
};

// One control store with the cascades attached and counters in place of the editor window. Putting
// a value into the store is enough to start the rules, so the tests call nothing else after it.
// The callbacks hold this object's address, so a Fixture must stay where it was built and not be
// moved.
struct Fixture {
    // Declared before the cascades because they are built on it: members are destroyed in reverse
    // order, so the store outlives the object that uses it.
    ControlValues c;
    std::unique_ptr<EditorCascades> k;
    int changes = 0;
    QStringList messages;
    int menus = 0;

    Fixture()
    {
        // The design states go in before the cascades exist. Filling them therefore runs no rule
        // and counts as no change, and each test starts with its counters at zero.
        ApplyDesignStates(c);
        k = std::make_unique<EditorCascades>(c);
        // Needed where a path holds the placeholder %P%: IsBackupordnerOK compares a source folder
        // /data/%P% as /data/Daily.
        k->ProfileName = QStringLiteral("Daily");
        k->ProfileChanged = [this] { ++changes; };
        // Stands in for the message window. It answers yes to whatever is asked, so rules that ask
        // go on; a test that needs a refusal or wants to tell questions from plain messages
        // replaces it with its own.
        k->ShowMessage = [this](const EditorMessage& m) {
            messages << m.Text;
            return true;
        };
        k->InitMenu = [this](bool) { ++menus; };
    }

    // Carries out one action text. The two special forms are tried first, and the rest is taken as
    // a put, split at the first equals sign. A value that reads as a whole number is put as a
    // number, as a list index or a check state would be: "cboCopyMode=3" puts the integer 3, while
    // "txtKopieendung(0)=%1_alt.%2" and an empty value are put as text.
    void act(const QString& a)
    {
        if (a == QLatin1String("spwd")) {
            k->NoClearPasswords = true;
        } else if (a.startsWith(QLatin1String("run "))) {
            // The name starts after the four characters of "run ". Run has to answer true, so a
            // misspelt or unknown procedure name fails the case instead of passing as an action
            // that did nothing.
            EXPECT_TRUE(k->Run(a.mid(4))) << a.toStdString();
        } else {
            const int eq = a.indexOf(QLatin1Char('='));
            const QString value = a.mid(eq + 1);
            bool isNumber = false;
            const int n = value.toInt(&isNumber);
            c.Put(a.left(eq), isNumber ? QVariant(n) : QVariant(value));
        }
    }

    // Checks one expectation text. The equals sign is looked for before the colon, so a value may
    // itself hold a colon. Failures here don't end the test, so the remaining expectations of the
    // case are still reported.
    void expect(const QString& e)
    {
        // The first equals sign ends the name and later ones belong to the value. "Label1(39)= =
        // data.{KOPIE}.txt" therefore means that Label1(39) holds " = data.{KOPIE}.txt", with its
        // leading blank and its own equals sign.
        const int eq = e.indexOf(QLatin1Char('='));
        if (eq > 0) {
            const QString name = e.left(eq);
            // A check box nothing was put into is unchecked, as in the design.
            const QString held = c.Has(name) || !name.startsWith(QLatin1String("chk")) ? c.Value(name).toString()
                                                                                       : QStringLiteral("0");
            // Compared as text, so a number 3 in the store matches "3" in the table. Nothing after
            // the equals sign expects an empty value: "cboCopyMode=" holds as long as no mode has
            // been put.
            EXPECT_EQ(held, e.mid(eq + 1)) << e.toStdString();
            return;
        }
        // The state word follows the last colon. Besides "on" and "off" the word is read as a
        // visibility, where "shown" expects a visible control and another word a hidden one, so
        // the words have to be spelt exactly.
        const int colon = e.lastIndexOf(QLatin1Char(':'));
        const QString name = e.left(colon), state = e.mid(colon + 1);
        if (state == QLatin1String("on") || state == QLatin1String("off"))
            EXPECT_EQ(c.Enabled(name), state == QLatin1String("on")) << e.toStdString();
        else
            EXPECT_EQ(c.Visible(name), state == QLatin1String("shown")) << e.toStdString();
    }

    void run(const Case& cs)
    {
        // Holds until this function returns, so it covers failures in the actions as well as in
        // the expectations. The texts are decoded as UTF-8, which the procedure name with an
        // umlaut in the copy rules needs.
        SCOPED_TRACE(cs.title);
        for (const char* a : cs.actions)
            act(QString::fromUtf8(a));
        for (const char* e : cs.expected)
            expect(QString::fromUtf8(e));
    }
};

void runAll(const std::vector<Case>& cases)
{
    for (const Case& cs : cases) {
        // Built anew for each case: no value, lock or message carries over, and cases can be
        // added, removed or reordered without touching the others.
        Fixture f;
        f.run(cs);
    }
}

// Makes rows that are checked from the start, with the paths /data/0, /data/1 and so on. Two lists
// made this way hold equal paths at equal positions, so row 0 of the sources and row 0 of the
// targets belong together in either sense.
EditorRows checkedRows(int list, int count)
{
    EditorRows rows;
    for (int i = 0; i < count; ++i)
        rows << FolderRow(list, QStringLiteral("/data/%1").arg(i), true, 0, 0, {}, {});
    return rows;
}

// The list name is plain text here so that the expectations stay short; a wrong name would be
// looked up like a right one.
int checkedCount(const ControlValues& c, const char* list) { return Ordner_GetSelectCount(c.Rows(QString::fromUtf8(list))); }

// Choosing a mode both puts defaults and locks what the mode leaves no choice about, so most cases
// check a value together with its state. A locked box can still hold a 1: mirroring keeps
// chkOptKopierregeln(9) at 1 and off, which means the rule applies and the user can't remove it.
TEST(EditorCascades, EachCopyModeResetsAndSetsItsDefaults)
{
    // The main rule shows the pattern. Modes 0, 2 and 5 put 3, modes 1 and 3 put 2, and mode 4
    // puts 0, but the list stays open to the user just in modes 2 and 5. The last two cases go
    // through two modes, because they are about what the second one takes back: checks set under
    // the backup mode are cleared, not merely locked, when mode 2 follows.
    runAll({
        {"mirror", {"cboCopyMode=0"},
         {"cboCopyRuleMain=3", "cboCopyRuleMain:off", "chkOptKopierregeln(9)=1", "chkOptKopierregeln(9):off",
          "chkOptKopierregeln(10)=1", "chkOptKopierregeln(10):on", "chkOptKopierregeln(17)=1", "cboCopyRuleAddOn=2",
          "cboCopyRuleAddOn:off", "chkOptKopierregeln(6):on", "chkOptKopierregeln(14):off", "chkFileConflict:off",
          "nvFrame1(74):off", "imgCopyDir(3):shown", "imgCopyDir(2):hidden", "chkOptKopierregeln(7):on"}},
        {"update", {"cboCopyMode=1"},
         {"cboCopyRuleMain=2", "cboCopyRuleMain:off", "cboCopyRuleAddOn:off", "chkOptKopierregeln(17):off",
          "chkOptKopierregeln(0)=1", "chkOptKopierregeln(0):on", "chkOptKopierregeln(9)=0"}},
        {"user-defined", {"cboCopyMode=2"},
         {"cboCopyRuleMain=3", "cboCopyRuleMain:on", "cboCopyRuleAddOn:on", "chkOptKopierregeln(17):on",
          "chkOptKopierregeln(17)=0", "chkOptKopierregeln(2):on", "chkOptKopierregeln(11):on",
          "chkOptKopierregeln(4):off", "chkOptKopierregeln(18):on"}},
        {"synchronise", {"cboCopyMode=3"},
         {"cboCopyRuleMain=2", "cboCopyRuleMain:off", "chkFileConflict:on", "chkFileConflict=0",
          "chkOptStrukturkonflikt:on", "chkOptMasterAktiv:on", "cboFileConflictAction:off", "imgCopyDir(2):shown",
          "imgCopyDir(3):hidden", "chkOptStandard(1):on"}},
        {"fill up", {"cboCopyMode=4"},
         {"cboCopyRuleMain=0", "cboCopyRuleMain:off", "chkOptKopierregeln(17)=0", "chkOptKopierregeln(18):off",
          "chkOptStrukturkonflikt:off"}},
        {"backup", {"cboCopyMode=5"},
         {"cboCopyRuleMain=3", "cboCopyRuleMain:on", "chkOptKopierregeln(17)=1", "cboCopyRuleAddOn:on",
          "chkOptKopierregeln(9)=0", "chkOptKopierregeln(9):on", "chkOptKopierregeln(3):on",
          "chkSicherungNurBeiArchivattribut:on", "chkSicherungDifferenziell:on", "nvFrame1(74):on", "nvFrame1(48):on"}},
        {"a mode change unchecks the 1:1 assignment",
         {"cboCopyMode=2", "chkOptStandard(0)=1", "cboCopyMode=5"}, {"chkOptStandard(0)=0", "chkOptStandard(0):on"}},
        {"backup options cleared by a later mode",
         {"cboCopyMode=5", "chkSicherungCompressFiles=1", "chkSicherungDifferenziell=1", "cboCopyMode=2"},
         {"chkSicherungCompressFiles=0", "chkSicherungDifferenziell=0", "chkSicherungDifferenziell:off",
          "txtSicherungPfadVollsicherung:off", "nvFrame1(74):off", "chkOptKopierregeln(7):on"}},
    });
}

// The same mode change behaves differently once folders are checked, so the rows have to be in the
// store before the mode is put. The three fixtures cover synchronising, mirroring and a change
// during a load.
TEST(EditorCascades, TwoWayModesGuardTheFolderLists)
{
    Fixture f;
    f.c.PutRows(QStringLiteral("lvwFolder(0)"), checkedRows(0, 2));
    f.c.PutRows(QStringLiteral("lvwFolder(1)"), checkedRows(1, 2));
    f.act(QStringLiteral("cboCopyMode=3"));
    // Both lists start with two checked rows. The target list loses its checks while the sources
    // keep theirs, and a single message tells of it.
    EXPECT_EQ(checkedCount(f.c, "lvwFolder(1)"), 0);
    EXPECT_EQ(checkedCount(f.c, "lvwFolder(0)"), 2);
    EXPECT_EQ(f.messages.size(), 1);
    // With two sources checked the option is set and locked. The synchronise case of the mode
    // table has no rows, and there the same box stays open to the user.
    f.expect(QStringLiteral("chkOptStandard(1)=1"));
    f.expect(QStringLiteral("chkOptStandard(1):off"));
    EXPECT_EQ(f.menus, 1);

    // Mirroring deletes in the target: several checked sources are unchecked.
    Fixture g;
    g.c.PutRows(QStringLiteral("lvwFolder(0)"), checkedRows(0, 2));
    g.act(QStringLiteral("cboCopyMode=0"));
    EXPECT_EQ(checkedCount(g.c, "lvwFolder(0)"), 0);

    // While loading the message holds back.
    Fixture h;
    // Has to be set before the mode is put, since the rules run inside the put itself and read the
    // flag then.
    h.k->Loading = true;
    h.c.PutRows(QStringLiteral("lvwFolder(0)"), checkedRows(0, 2));
    h.act(QStringLiteral("cboCopyMode=4"));
    EXPECT_TRUE(h.messages.isEmpty());
    EXPECT_EQ(h.changes, 0);
}

// Three sources meet two targets, with one row unchecked on each side at a different position.
// That shows that a pair is completed from either side and that a source without a partner loses
// its check.
TEST(EditorCascades, OneToOneAssignmentChecksMatchingRows)
{
    Fixture f;
    // The mode comes first because a mode change unchecks the 1:1 assignment; put afterwards, it
    // would undo the action under test.
    f.act(QStringLiteral("cboCopyMode=2"));
    EditorRows src = checkedRows(0, 3), dst = checkedRows(1, 2);
    src[1].Checked = false;
    dst[0].Checked = false;
    f.c.PutRows(QStringLiteral("lvwFolder(0)"), src);
    f.c.PutRows(QStringLiteral("lvwFolder(1)"), dst);
    f.act(QStringLiteral("chkOptStandard(0)=1"));
    const EditorRows s = f.c.Rows(QStringLiteral("lvwFolder(0)")), d = f.c.Rows(QStringLiteral("lvwFolder(1)"));
    // Row 0 was checked in the sources only and row 1 in the targets only, and both pairs end up
    // checked on both sides. Source 2 was checked but has no target 2, so it is unchecked: two
    // pairs remain out of three sources and two targets.
    EXPECT_TRUE(s[0].Checked && s[1].Checked && !s[2].Checked);
    EXPECT_TRUE(d[0].Checked && d[1].Checked);
    // With the assignment on, deleting in the target leaves the sources alone.
    f.act(QStringLiteral("chkOptKopierregeln(9)=1"));
    // Still the two paired sources. Without the assignment, several checked sources are unchecked
    // when the target is to be mirrored, as the test before this one shows.
    EXPECT_EQ(checkedCount(f.c, "lvwFolder(0)"), 2);
}

// Applies the templates one by one and compares the controls with the very step list that was
// applied, so a changed template needs no change here. A step list may not give one control two
// different values, as the check looks at the final state for each step.
TEST(EditorCascades, EachTemplateKeepsWhatItSets)
{
    // The number is the position in the list, where 0 is the entry "-" and stands for no template;
    // that is why the loop starts at 1 and the list checked further down has 15 entries for 14
    // templates.
    for (int nr = 1; nr <= 14; ++nr) {
        SCOPED_TRACE(nr);
        Fixture f;
        f.act(QStringLiteral("cboStandard(0)=%1").arg(nr));
        f.expect(QStringLiteral("cmdVorlageUebernehmen:on"));
        f.act(QStringLiteral("run cmdVorlageUebernehmen"));
        // The cascades the steps start must not undo a later step.
        for (const CopyTemplateStep& s : CopyTemplateSteps(nr))
            EXPECT_EQ(f.c.Value(s.Control).toString(), s.Value.toString()) << s.Control.toStdString();
        // Applying a template counts as an edit, so the profile must be marked as changed.
        EXPECT_GT(f.changes, 0);
    }
    Fixture g;
    const EditorOptionList list = Init_Vorlagen(g.c);
    // Ends the test on a wrong count, since asking an empty list for its first entry is not
    // allowed.
    ASSERT_EQ(list.Entries.size(), 15);
    EXPECT_EQ(list.Entries.first(), QStringLiteral("-"));
    g.expect(QStringLiteral("cboStandard(0)=0"));
    g.expect(QStringLiteral("cmdVorlageUebernehmen:off"));
    g.act(QStringLiteral("cboStandard(0)=2"));
    g.expect(QStringLiteral("txtVorlageBeschreibung(0):on"));
    EXPECT_FALSE(g.c.Text(QStringLiteral("txtVorlageBeschreibung(0)")).isEmpty());
    g.act(QStringLiteral("cboCopyMode=3"));
    EXPECT_EQ(g.c.Text(QStringLiteral("txtVorlageBeschreibung(1)")), g.k->ModeDescriptions.value(3));
    // Guards the comparison before it: value(3) gives an empty text when there is no such entry,
    // and two empty texts would be equal.
    EXPECT_FALSE(g.k->ModeDescriptions.value(3).isEmpty());

    // These cases look at locks that follow from a template's values and that the step lists can't
    // show. In the last one the selection goes back to 0 before the button's procedure runs: Run
    // still answers true although the button is off, but no step is carried out, so the copy mode
    // stays unset.
    runAll({
        {"archive: moving enables the two empty-folder options",
         {"cboStandard(0)=8", "run cmdVorlageUebernehmen"},
         {"cboCopyMode=5", "cboCopyRuleMain=1", "chkOptKopierregeln(4):on", "chkOptKopierregeln(5):on",
          "nvFrame1(63):off", "cboSicherungNameOrdner:on"}},
        {"synchronisation with both conflicts",
         {"cboStandard(0)=7", "run cmdVorlageUebernehmen"},
         {"cboCopyMode=3", "chkOptDateiGegenueberLoeschen=1", "chkOptOrdnerGegenueberLoeschen=1",
          "chkFileConflictDialog=1", "chkFileConflictShowWith(0):on", "Label1(39)= = data.{KOPIE}.txt"}},
        {"full backup into a ZIP file", {"cboStandard(0)=10", "run cmdVorlageUebernehmen"},
         {"chkOptKopierregeln(7)=0", "chkOptKopierregeln(7):off", "cboSicherungNameZipdatei:on",
          "chk_DateiattributeQuelleReadOnly(0):on"}},
        {"no template chosen", {"cboStandard(0)=3", "cboStandard(0)=0", "run cmdVorlageUebernehmen"},
         {"cmdVorlageUebernehmen:off", "txtVorlageBeschreibung(0)=", "cboCopyMode="}},
    });
}

// Covers how the copy rules exclude and release one another. Releasing a rule opens its box again
// but does not bring back the check it lost, which is why several cases expect a control to be on
// and 0 at once.
TEST(EditorCascades, CopyRules)
{
    // In the moving case option 3 is put last, after 7, 8 and the attribute switch, so that there
    // is something to clear. In the date-rule case main rule 4 clears 17 and 18 and locks 17, 18
    // and 19; going back to 3 opens 17 again, still at 0. Option 11 clears 9 and locks 2, 3, 9 and
    // 10, and unchecking it opens those four again. Under update, 17 is locked at 1, so a lock
    // alone doesn't mean a cleared box.
    runAll({
        {"moving source files excludes comparing, permissions and attributes",
         {"cboCopyMode=2", "chkOptKopierregeln(7)=1", "chkOptKopierregeln(8)=1", "chkChangeAttributesSourceFile=1",
          "chkOptKopierregeln(3)=1"},
         {"chkOptKopierregeln(4):on", "chkOptKopierregeln(5):on", "chkOptStandard(10):off", "chkOptKopierregeln(7)=0",
          "chkOptKopierregeln(7):off", "chkOptKopierregeln(8)=0", "chkOptKopierregeln(8):off", "nvFrame1(63):off",
          "chkChangeAttributesSourceFile=0", "nvFrame1(64):off"}},
        {"not moving any more",
         {"cboCopyMode=2", "chkOptKopierregeln(3)=1", "chkOptKopierregeln(4)=1", "chkOptKopierregeln(3)=0"},
         {"chkOptKopierregeln(4)=0", "chkOptKopierregeln(4):off", "chkOptStandard(10):on", "chkOptKopierregeln(7):on",
          "chkOptKopierregeln(7)=0", "nvFrame1(63):on", "nvFrame1(64):on"}},
        {"permissions and their four options",
         {"cboCopyMode=2", "chkOptKopierregeln(7)=1"},
         {"chkOptKopierregeln(8):on", "chkOptKopierregeln(12):on", "chkOptKopierregeln(13):on",
          "chkOptKopierregeln(15):on", "chkOptKopierregeln(8)=0"}},
        {"deleting missing target data and its kinds",
         {"cboCopyMode=2", "chkOptKopierregeln(9)=1", "chkOptKopierregeln(10)=1", "chkOptKopierregeln(9)=0"},
         {"chkOptKopierregeln(10)=0", "chkOptKopierregeln(10):off", "cboStandard(1):off", "cboStandard(2):off"}},
        {"deleting filtered target data enables its kind",
         {"cboCopyMode=5", "chkOptKopierregeln(9)=1", "chkOptKopierregeln(10)=1"},
         {"cboStandard(1):on", "cboStandard(2):on", "Label1(36):on"}},
        {"a rule that is no date rule drops the add-on and tolerances",
         {"cboCopyMode=2", "chkOptKopierregeln(17)=1", "chkOptKopierregeln(18)=1", "cboCopyRuleMain=4"},
         {"cboCopyRuleAddOn:off", "chkOptKopierregeln(17)=0", "chkOptKopierregeln(17):off", "chkOptKopierregeln(18)=0",
          "chkOptKopierregeln(18):off", "chkOptKopierregeln(19):off"}},
        {"a date rule again", {"cboCopyMode=2", "cboCopyRuleMain=4", "cboCopyRuleMain=3"},
         {"cboCopyRuleAddOn:on", "chkOptKopierregeln(17):on", "chkOptKopierregeln(17)=0", "chkOptKopierregeln(18):on"}},
        {"the add-on only in the user-defined and backup modes", {"cboCopyMode=1"},
         {"cboCopyRuleAddOn:off", "chkOptKopierregeln(17):off", "chkOptKopierregeln(17)=1"}},
        {"without folder structure", {"cboCopyMode=2", "chkOptKopierregeln(9)=1", "chkOptKopierregeln(11)=1"},
         {"chkOptKopierregeln(9)=0", "chkOptKopierregeln(9):off", "chkOptKopierregeln(2):off",
          "chkOptKopierregeln(3):off", "chkOptKopierregeln(10):off"}},
        {"with folder structure again", {"cboCopyMode=2", "chkOptKopierregeln(11)=1", "chkOptKopierregeln(11)=0"},
         {"chkOptKopierregeln(2):on", "chkOptKopierregeln(3):on", "chkOptKopierregeln(9):on",
          "chkOptKopierregeln(10):on"}},
        {"ZIP in the target", {"cboCopyMode=2", "chkOptKopierregeln(2)=1"},
         {"cboSicherungKomprimierung(1):on", "txtSicherungZipPW(1):on", "cmdShowPassword(2):on"}},
        {"ZIP in the target without clear passwords", {"spwd", "cboCopyMode=2", "chkOptKopierregeln(2)=1"},
         {"txtSicherungZipPW(1):on", "cmdShowPassword(2):off"}},
        {"the two tolerances", {"cboCopyMode=2", "chkOptKopierregeln(18)=1"},
         {"dtpAlle(0):on", "Label1(52):on", "dtpAlle(1):off"}},
        {"the check run by its name: nothing moved, no empty-folder deletion",
         {"cboCopyMode=2", "chkOptKopierregeln(4)=1", "run Controls_Überprüfen"},
         {"chkOptKopierregeln(4)=0", "chkOptKopierregeln(4):off", "chkOptStandard(10):on"}},
        {"archive attribute filter", {"cboCopyMode=5", "chkOptKopierregeln(6)=1", "chkOptKopierregeln(14)=1",
                                      "chkOptKopierregeln(6)=0"},
         {"chkOptKopierregeln(14)=0", "chkOptKopierregeln(14):off"}},
    });
}

TEST(EditorCascades, SynchronisationPagesAndReferenceList)
{
    // Structure conflict and master exclude each other, and the one checked last wins. In the
    // second case cboSyncMaster is put to 2, the master is switched off and on again, and the list
    // is back at 0; the structure conflict checked in between is cleared along with its two
    // deletion options.
    runAll({
        {"structure conflict", {"cboCopyMode=3", "chkOptMasterAktiv=1", "chkOptStrukturkonflikt=1"},
         {"chkOptDateiGegenueberLoeschen=1", "chkOptOrdnerGegenueberLoeschen=1", "cboStrukturkonfliktDateien:on",
          "cboStrukturkonfliktOrdner:on", "chkOptMasterAktiv=0", "cboSyncMaster:off"}},
        {"master resets its lists", {"cboCopyMode=3", "chkOptMasterAktiv=1", "cboSyncMaster=2", "chkOptMasterAktiv=0",
                                     "chkOptStrukturkonflikt=1", "chkOptMasterAktiv=1"},
         {"cboSyncMaster=0", "cboSyncMasterDateiOrdner=0", "chkOptStrukturkonflikt=0",
          "chkOptDateiGegenueberLoeschen=0", "chkOptDateiGegenueberLoeschen:off", "cboStrukturkonfliktDateien:off",
          "Label1(70):on"}},
    });

    // The button for the reference list depends on a real file, so this part works in a folder of
    // its own that is removed when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString profile = dir.filePath(QStringLiteral("Sync.v4p"));
    // Same folder and base name as the profile, with the ending v4r in place of v4p. The cascades
    // are told the profile's path alone and find the list from it.
    const QString reference = dir.filePath(QStringLiteral("Sync.v4r"));
    QFile file(reference);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file will do, as its existence is what counts. It is closed so that the later
    // deletion meets no open handle.
    file.close();

    Fixture f;
    // Set before the first put, because the rules look for the list when they run and would find
    // none without a path.
    f.k->ProfilePath = profile;
    f.act(QStringLiteral("cboCopyMode=3"));
    f.act(QStringLiteral("chkOptStrukturkonflikt=1"));
    f.expect(QStringLiteral("cmdReferenzlisteZuruecksetzen:on"));
    f.act(QStringLiteral("chkFileConflict=1"));
    f.act(QStringLiteral("chkOptStrukturkonflikt=0"));
    f.expect(QStringLiteral("cmdReferenzlisteZuruecksetzen:on"));   // the file conflict still uses it
    f.act(QStringLiteral("chkFileConflict=0"));
    f.expect(QStringLiteral("cmdReferenzlisteZuruecksetzen:off"));  // the file is there, but nothing uses it

    f.act(QStringLiteral("chkFileConflict=1"));
    // Answers no to the question, so the list must survive the first run.
    f.k->ShowMessage = [](const EditorMessage&) { return false; };
    f.act(QStringLiteral("run cmdReferenzlisteZuruecksetzen"));
    EXPECT_TRUE(QFile::exists(reference));
    // Says yes to questions and false to plain messages. The second run deletes the list, and the
    // button goes off although the file conflict is still checked, because there is nothing left
    // to reset.
    f.k->ShowMessage = [](const EditorMessage& m) { return m.YesNo; };
    const int changesBefore = f.changes;
    f.act(QStringLiteral("run cmdReferenzlisteZuruecksetzen"));
    EXPECT_FALSE(QFile::exists(reference));
    f.expect(QStringLiteral("cmdReferenzlisteZuruecksetzen:off"));
    // The list is no part of the profile, so deleting it must not mark the profile as changed.
    EXPECT_EQ(f.changes, changesBefore);

    // A list that cannot be deleted is reported, and the button stays.
    ASSERT_TRUE(QDir().mkpath(reference + QStringLiteral("/inside")));
    // Collects plain messages only. A folder with a subfolder now stands where the list was, which
    // a file deletion can't remove; the question is answered yes as before, so what is collected
    // is the report of the failure.
    QStringList told;
    f.k->ShowMessage = [&told](const EditorMessage& m) {
        if (!m.YesNo)
            told << m.Text;
        return m.YesNo;
    };
    f.act(QStringLiteral("run cmdReferenzlisteZuruecksetzen"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().startsWith(reference));
    // The button was off before this run and is on after it: its state is worked out again at the
    // end, and the path exists once more while the file conflict is still checked.
    f.expect(QStringLiteral("cmdReferenzlisteZuruecksetzen:on"));
}

// Follows the action list and the dialog options below it. Each action shows its own frame, for
// example 45 for action 3, 43 for action 4 and 1 for action 0, and switching the whole conflict
// off takes the action back to 0.
TEST(EditorCascades, FileConflictPage)
{
    const QString copyPattern = GlobalWords().FileNameTemplateDefaults.value(0);
    // The label shows the pattern applied to an example name, where %1 becomes data and %2 becomes
    // txt: "%1_alt.%2" gives data_alt.txt. The default is filled in just when the pattern is
    // empty, so a typed one survives going to action 1 and back to 3. Leaving action 0 clears the
    // dialog box and its automatic closing, and returning opens the box without restoring the
    // check.
    runAll({
        {"copies: the empty pattern gets the default",
         {"cboCopyMode=3", "chkFileConflict=1", "cboFileConflictAction=3"},
         {"nvFrame1(45):shown", "nvFrame1(1):hidden", "txtKopieendung(0):on", "chkOptKopieImmerUeberschreiben:on",
          "chkFileConflictDialog:off", "Label1(39)= = data.{KOPIE}.txt"}},
        {"a typed pattern stays",
         {"cboCopyMode=3", "chkFileConflict=1", "txtKopieendung(0)=%1_alt.%2", "cboFileConflictAction=1",
          "cboFileConflictAction=3"},
         {"txtKopieendung(0)=%1_alt.%2", "Label1(39)= = data_alt.txt"}},
        {"rename both fills only the empty names",
         {"cboCopyMode=3", "chkFileConflict=1", "txtKopieendung(2)=x", "cboFileConflictAction=4"},
         {"txtKopieendung(2)=x", "txtKopieendung(3)=", "nvFrame1(43):shown", "chkOptKopieImmerUeberschreiben:on"}},
        {"an action but 0 clears the window's box; back at 0 it is offered unchecked",
         {"cboCopyMode=3", "chkFileConflict=1", "chkFileConflictDialog=1", "chkFileConflictDialogCloseAutomatic=1",
          "chkOptKopieImmerUeberschreiben=1", "cboFileConflictAction=5", "cboFileConflictAction=0"},
         {"chkFileConflictDialog=0", "chkFileConflictDialog:on", "chkFileConflictDialogCloseAutomatic=0",
          "chkOptKopieImmerUeberschreiben=0", "chkOptKopieImmerUeberschreiben:off", "nvFrame1(1):shown"}},
        {"the window's timeout options",
         {"cboCopyMode=3", "chkFileConflict=1", "chkFileConflictDialog=1", "chkFileConflictDialogCloseAutomatic=1"},
         {"stbFileConflictDialogCloseAutomaticSeconds:on", "chkFileConflictDialogCloseAutomaticCancel:on",
          "stbFileConflictDialogCancelTimeoutCount:off", "chkFileConflictShowWith(2):on"}},
        {"closing by itself off clears stop-showing",
         {"cboCopyMode=3", "chkFileConflict=1", "chkFileConflictDialog=1", "chkFileConflictDialogCloseAutomatic=1",
          "chkFileConflictDialogCloseAutomaticCancel=1", "chkFileConflictDialogCloseAutomatic=0"},
         {"chkFileConflictDialogCloseAutomaticCancel=0", "stbFileConflictDialogCloseAutomaticSeconds:off",
          "stbFileConflictDialogCancelTimeoutCount:off"}},
        {"the conflict off",
         {"cboCopyMode=3", "chkFileConflict=1", "chkFileConflictDialog=1", "chkFileConflictDialogCloseAutomatic=1",
          "chkOptDateidkonflikt_InhaltPruefen(1)=1", "cboFileConflictAction=2", "chkFileConflict=0"},
         {"cboFileConflictAction=0", "cboFileConflictAction:off", "chkFileConflictDialog=0", "chkFileConflictDialog:off",
          "chkOptDateidkonflikt_InhaltPruefen(1)=0", "chkOptDateidkonflikt_InhaltPruefen(1):off", "nvFrame1(45):off",
          "chkFileConflictShowWith(0):off", "stbFileConflictDialogCloseAutomaticSeconds:off"}},
    });
    // The labels expected above are written out from this default. If the default changes, this
    // line fails too and points to the cause.
    EXPECT_EQ(copyPattern, QStringLiteral("%1.{KOPIE}.%2"));

    Fixture f;
    f.act(QStringLiteral("txtKopieendung(0)=%1/%2"));
    // The slash can't be part of a file name, so the field is refused and the message ends with
    // the list of forbidden characters. An empty pattern passes, as leaving the field blank is
    // allowed.
    EXPECT_FALSE(f.k->txtKopieendung_Validate(0));
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_TRUE(f.messages.first().endsWith(QStringLiteral("\\/:*?\"<>|")));
    f.act(QStringLiteral("txtKopieendung(0)="));
    EXPECT_TRUE(f.k->txtKopieendung_Validate(0));
}

// Here a control either loses its value with its parent or just its lock, and the cases fix which.
// Turning folder statistics off clears options 6 and 34, while turning the attribute switch off
// locks the boxes but keeps their checks.
TEST(EditorCascades, CopyOptions)
{
    // The comparison method opens for three separate reasons: option 10, main rule 5, or the
    // add-on at 1. The cases for option 10 put main rule 0 so that the rule doesn't open it by
    // itself. Among the copy methods, 2 and 3 both force option 19 to 1, but 20 is open for 2
    // alone of the two, and 0 clears both. For the folder checks the dependency runs upwards too:
    // unchecking 0 and 1 unchecks the switch above them.
    runAll({
        {"folder statistics", {"chkOptStandard(5)=1"},
         {"chkOptStandard(6):on", "chkOptStandard(34):on", "chkOptStandard(6)=0"}},
        {"folder statistics off", {"chkOptStandard(5)=1", "chkOptStandard(6)=1", "chkOptStandard(34)=1",
                                   "chkOptStandard(5)=0"},
         {"chkOptStandard(6)=0", "chkOptStandard(6):off", "chkOptStandard(34)=0", "chkOptStandard(34):off"}},
        {"comparing after copying", {"cboCopyMode=2", "cboCopyRuleMain=0", "chkOptStandard(10)=1"},
         {"chkOptStandard(11):on", "stbAlle(3):on", "cboVergleichsmethode:on", "nvFrame1(40):on", "stbAlle(4):on"}},
        {"comparing off", {"cboCopyMode=2", "cboCopyRuleMain=0", "chkOptStandard(10)=1", "chkOptStandard(10)=0"},
         {"chkOptStandard(11):off", "stbAlle(3):off", "cboVergleichsmethode:off", "nvFrame1(40):off"}},
        {"a content rule compares anyway", {"cboCopyMode=2", "cboCopyRuleMain=5"},
         {"cboVergleichsmethode:on", "nvFrame1(40):on"}},
        {"a content add-on", {"cboCopyMode=2", "chkOptKopierregeln(17)=1", "cboCopyRuleAddOn=1"},
         {"cboVergleichsmethode:on", "Label1(114):on"}},
        {"method C", {"chkOptStandard(16)=1", "cboStandard(6)=3"},
         {"chkOptStandard(16)=0", "chkOptStandard(16):off", "stbAlle(14):on", "chkOptStandard(19)=1",
          "chkOptStandard(19):on", "chkOptStandard(20):off", "nvFrame1(40):on", "txtKopierroutineD:off"}},
        {"method B", {"cboStandard(6)=2"}, {"chkOptStandard(20):on", "chkOptStandard(19)=1", "stbAlle(14):off"}},
        {"automatic after B", {"cboStandard(6)=2", "chkOptStandard(20)=1", "cboStandard(6)=0"},
         {"chkOptStandard(19)=0", "chkOptStandard(19):off", "chkOptStandard(20)=0", "chkOptStandard(20):off",
          "chkOptStandard(16):on"}},
        {"method D and back", {"cboStandard(6)=4", "optCopyDcommand=1"},
         {"txtKopierroutineD:on", "txtKopierroutineDparam:on", "optCopyDcommand(1):on", "chkOptStandard(21):on",
          "optCopyDcommand=1"}},
        {"leaving method D", {"cboStandard(6)=4", "optCopyDcommand=1", "cboStandard(6)=1"},
         {"optCopyDcommand=0", "txtKopierroutineD:off", "optCopyDcommand(0):off"}},
        {"file-size watch", {"chkOptStandard(17)=1"}, {"stbAlle(2):on", "Label1(19):on"}},
        {"an attribute set clears its clearing",
         {"chk_DateiattributeQuelleReadOnly(1)=1", "chk_DateiattributeQuelleReadOnly(0)=1"},
         {"chk_DateiattributeQuelleReadOnly(1)=0", "chk_DateiattributeQuelleReadOnly(0)=1"}},
        {"and the reverse", {"chk_DateiattributeZielArchiv(0)=1", "chk_DateiattributeZielArchiv(1)=1"},
         {"chk_DateiattributeZielArchiv(0)=0", "chk_DateiattributeZielArchiv(1)=1"}},
        {"attribute switch", {"chk_DateiattributeZielHidden(0)=1", "chkChangeAttributesDestFile=1",
                              "chkChangeAttributesDestFile=0"},
         {"chk_DateiattributeZielHidden(0):off", "chk_DateiattributeZielHidden(0)=1", "Label1(28):off",
          "chk_DateiattributeQuelleHidden(0):on"}},
        {"folder checks", {"chkQuelleZielUeberpruefen=1"},
         {"chkOptQuelleZielUeberpruefen(0)=1", "chkOptQuelleZielUeberpruefen(1)=1", "txtVersuche:on",
          "chkOptQuelleZielUeberpruefen(3):on"}},
        {"the last folder check off", {"chkQuelleZielUeberpruefen=1", "chkOptQuelleZielUeberpruefen(0)=0",
                                       "chkOptQuelleZielUeberpruefen(1)=0"},
         {"chkQuelleZielUeberpruefen=0", "txtVersuche:off", "chkOptQuelleZielUeberpruefen(2):off"}},
    });
}

TEST(EditorCascades, BlockSizeTooltip)
{
    // 32768 bytes divided by 1024 is 32.00 KB, again by 1024 is 0.03125 and shown as 0.03 MB, and
    // once more rounds to 0.00 GB.
    EXPECT_EQ(EditorCascades::StbAlleTooltip(4, QStringLiteral("32768")), QStringLiteral("32.00 KB = 0.03 MB = 0.00 GB"));
    // One more than the largest signed 32-bit number, so the text has to be read into a wider type
    // to give a tooltip at all.
    EXPECT_FALSE(EditorCascades::StbAlleTooltip(14, QStringLiteral("2147483648")).isEmpty());
    // Box 5 gets no tooltip even for a valid number, and a text that is no number gives none for
    // box 4 either; both come back empty.
    EXPECT_TRUE(EditorCascades::StbAlleTooltip(5, QStringLiteral("32768")).isEmpty());
    EXPECT_TRUE(EditorCascades::StbAlleTooltip(4, QStringLiteral("abc")).isEmpty());
}

// The backup page has options that switch on others. Most of its cases start with mode 5, where
// these options are open, and the order of the actions decides which rule finds what.
TEST(EditorCascades, BackupOptions)
{
    // Generations need somewhere to go: with nothing chosen the rule checks the backup folder
    // itself, but with compression already on it leaves the folder at 0. Compression clears and
    // locks permissions 7 and 12; releasing opens 7, while 8 stays off because 7 is still
    // unchecked. A password button toggles between an empty mask character and the asterisk, so
    // two clicks end where they began, and with clear passwords off the click leaves the mask
    // alone.
    runAll({
        {"generations need a folder or a ZIP file", {"cboCopyMode=5", "chkSicherungGenerations=1"},
         {"chkSicherungCreateBackupfolder=1", "cboSicherungNameOrdner:on", "Label1(63):on",
          "txtSicherungGenerationen(1):on", "chkUseOldSicherungData:on"}},
        {"generations with a ZIP file", {"cboCopyMode=5", "chkSicherungCompressFiles=1", "chkUseOldSicherungData=1",
                                         "chkSicherungGenerations=1"},
         {"chkSicherungCreateBackupfolder=0", "chkUseOldSicherungData=0", "chkUseOldSicherungData:off"}},
        {"generations off keeps values", {"cboCopyMode=5", "chkSicherungGenerations=1", "txtSicherungGenerationen(0)=7",
                                          "chkSicherungGenerations=0"},
         {"txtSicherungGenerationen(0)=7", "txtSicherungGenerationen(0):off", "optSicherungGenerationen(1):off",
          "chkUseOldSicherungData:off"}},
        {"compressing locks the permissions",
         {"cboCopyMode=5", "chkOptKopierregeln(7)=1", "chkOptKopierregeln(12)=1", "chkSicherungCompressFiles=1"},
         {"chkOptKopierregeln(7)=0", "chkOptKopierregeln(7):off", "chkOptKopierregeln(12)=0",
          "chkOptKopierregeln(12):off", "chkSicherungSplitZipFiles:on", "cboSicherungZipPfad:on",
          "chkSicherungEncryptZipFile:on", "txtSicherungZipPW(0):off"}},
        {"and releases them", {"cboCopyMode=5", "chkSicherungCompressFiles=1", "chkSicherungCompressFiles=0"},
         {"chkOptKopierregeln(7):on", "chkOptStandard(10):on", "chkOptKopierregeln(8):off", "cboSicherungNameZipdatei:off"}},
        {"differential backup off keeps its values",
         {"cboCopyMode=5", "chkSicherungDifferenziell=1", "txtSicherungPfadVollsicherung=/full",
          "chkSicherungDifferenziell=0"},
         {"txtSicherungPfadVollsicherung:off", "txtSicherungPfadVollsicherung=/full", "txtPW(1):off"}},
        {"nesting order needs the source-folder option",
         {"cboCopyMode=5", "chkSicherungCreateBackupfolder=1"},
         {"optReihenfolgeSicherungsordner(0):off", "chkSicherungCreateNewBackupFolderForEachSource:off"}},
        {"nesting order with it",
         {"cboCopyMode=5", "chkOptStandard(1)=1", "chkSicherungCreateBackupfolder=1",
          "chkSicherungCreateNewBackupFolderForEachSource=1"},
         {"optReihenfolgeSicherungsordner(1):on", "Label1(22):on", "chkSicherungCreateNewBackupFolderForEachSource=1"}},
        {"the source-folder option off again",
         {"cboCopyMode=5", "chkOptStandard(1)=1", "chkSicherungCreateBackupfolder=1",
          "chkSicherungCreateNewBackupFolderForEachSource=1", "chkOptStandard(1)=0"},
         {"optReihenfolgeSicherungsordner(0):off", "chkSicherungCreateNewBackupFolderForEachSource=0"}},
        {"after any backup option the order still needs the folder option",
         {"cboCopyMode=5", "chkSicherungCreateBackupfolder=1", "chkSicherungGenerations=1"},
         {"optReihenfolgeSicherungsordner(0):off"}},
        {"show the password and mask it again", {"run cmdShowPassword(0)"}, {"txtPW(0).PasswordChar="}},
        {"two clicks restore the mask", {"run cmdShowPassword(3)", "run cmdShowPassword(3)"},
         {"txtPW(1).PasswordChar=*"}},
        {"no clear passwords", {"spwd", "run cmdShowPassword(1)"}, {"txtSicherungZipPW(0).PasswordChar=*"}},
    });

    Fixture f;
    f.act(QStringLiteral("cboCopyMode=5"));
    f.act(QStringLiteral("chkSicherungGenerations=1"));
    // Checking the box shows one notice. Unchecking it adds none, so the count of 2 after the next
    // check comes from that check alone.
    EXPECT_EQ(f.messages.size(), 1);
    f.act(QStringLiteral("chkSicherungGenerations=0"));
    f.act(QStringLiteral("chkSicherungGenerations=1"));
    EXPECT_EQ(f.messages.size(), 2);   // every time it is checked by hand

    // A name format whose example holds a colon is refused on leaving.
    f.act(QStringLiteral("cboSicherungNameOrdner=hh:mm"));
    // The label beside the format shows it applied to an example, and hh:mm leaves a colon there.
    // The validation judges that result, which can't be a folder name.
    EXPECT_TRUE(f.c.Text(QStringLiteral("Label1(63)")).contains(QLatin1Char(':')));
    EXPECT_FALSE(f.k->cboSicherungName_Validate(QStringLiteral("cboSicherungNameOrdner")));
    // The two generation notices plus the refusal. An empty format is accepted afterwards.
    EXPECT_EQ(f.messages.size(), 3);
    f.act(QStringLiteral("cboSicherungNameOrdner="));
    EXPECT_TRUE(f.k->cboSicherungName_Validate(QStringLiteral("cboSicherungNameOrdner")));
}

TEST(EditorCascades, DataCompression)
{
    // Splitting and one ZIP for all sources exclude each other: in the second case splitting is
    // taken back first, and checking the single ZIP then locks the frame of the split options. The
    // password field opens with encryption and not with compression alone, as the backup cases
    // show. The split unit also limits how many digits fit: unit 2 leaves four.
    runAll({
        {"one ZIP for all sources excludes splitting",
         {"cboCopyMode=5", "chkSicherungCompressFiles=1", "chkSicherungSplitZipFiles=1",
          "chkSicherungAlleQuellenInEineZipdatei:on"},
         {"chkSicherungAlleQuellenInEineZipdatei=0", "chkSicherungAlleQuellenInEineZipdatei:off",
          "txtSicherungSplitGroesse:on", "cboZipSplitCompatible:on"}},
        {"and the other way",
         {"cboCopyMode=5", "chkSicherungCompressFiles=1", "chkSicherungSplitZipFiles=1", "chkSicherungSplitZipFiles=0",
          "chkSicherungAlleQuellenInEineZipdatei=1"},
         {"nvFrame1(76):off", "chkSicherungSplitZipFiles=0", "chkSicherungAlleQuellenInEineZipdatei:on"}},
        {"split unit sets the length", {"cboSicherungSplitEinheit=2"}, {"txtSicherungSplitGroesse.MaxLength=4"}},
        {"encryption", {"cboCopyMode=5", "chkSicherungCompressFiles=1", "chkSicherungEncryptZipFile=1"},
         {"txtSicherungZipPW(0):on", "cboSicherungKomprimierungVerschluesselungsmethode(0):on", "cmdShowPassword(1):on"}},
        {"temporary folder", {"cboCopyMode=5", "chkSicherungCompressFiles=1", "chkSicherungZipTempFolder=1"},
         {"txtZipTempordner:on", "cmdZipTempFolderOpen:on"}},
    });
}

TEST(EditorCascades, DataProtection)
{
    // Value 0 keeps nothing and clears the choices made under 2, value 1 hides the folder options
    // and locks kind 2 at 0, and value 2 opens kind 2 again. Without a sub-folder or a ZIP file,
    // generation type 1 isn't possible: the choice falls back from 1 to 0 and its number field
    // closes. With a sub-folder the same type is open.
    runAll({
        {"nothing kept", {"cboDatensicherheit=2", "chkDataBackupZipFiles=1", "cboDatensicherheit=0"},
         {"cmdPapierkorbEigenschaften:hidden", "nvFrame1(23):hidden", "nvFrame1(13):hidden",
          "chkDatensicherheitWelcheSichern(0)=0", "chkDataBackupZipFiles=0"}},
        {"recycle bin", {"cboDatensicherheit=1"},
         {"cmdPapierkorbEigenschaften:hidden", "nvFrame1(23):shown", "chkDatensicherheitWelcheSichern(1)=1",
          "chkDatensicherheitWelcheSichern(2)=0", "chkDatensicherheitWelcheSichern(2):off", "nvFrame1(39):hidden"}},
        {"backup folder", {"cboDatensicherheit=1", "cboDatensicherheit=2"},
         {"nvFrame1(13):shown", "nvFrame1(39):shown", "chkDatensicherheitWelcheSichern(2):on",
          "cmdPapierkorbEigenschaften:hidden"}},
        {"generations without sub-folder or ZIP keep a number only",
         {"cboDatensicherheit=2", "optBackupGenerationen=1", "chkDataBackupGenerations=1"},
         {"optBackupGenerationen=0", "optBackupGenerationen(1):off", "stbAlle(1):off", "stbAlle(0):on"}},
        {"generations with a sub-folder",
         {"cboDatensicherheit=2", "chkDataBackupCreateSubFolder=1", "chkDataBackupGenerations=1"},
         {"optBackupGenerationen(1):on", "stbAlle(1):on", "cboBackupordnerUnterordner:on"}},
    });

    Fixture f;
    // The source is stored with its placeholder. With the profile name Daily it stands for
    // /data/Daily, so /data/Daily/old lies inside it and is refused as a backup folder, whereas
    // /backup is outside.
    f.c.PutRows(QStringLiteral("lvwFolder(0)"), {FolderRow(0, QStringLiteral("/data/%P%"), true, 0, 0, {}, {})});
    // Blanks alone count as no folder given and are accepted without a message.
    EXPECT_TRUE(f.k->IsBackupordnerOK(QStringLiteral("  ")));
    EXPECT_FALSE(f.k->IsBackupordnerOK(QStringLiteral("/data/Daily/old")));
    ASSERT_EQ(f.messages.size(), 1);
    // The message names the source as it appears in the list, with the placeholder, so the user
    // can find the row.
    EXPECT_TRUE(f.messages.first().contains(QStringLiteral("/data/%P%")));
    EXPECT_TRUE(f.k->IsBackupordnerOK(QStringLiteral("/backup")));
}

TEST(EditorCascades, ChainLogAndMail)
{
    // On these pages switching a feature off locks the dependent controls but keeps what they
    // hold, so switching it on again brings the old choices back. The copy rules clear theirs
    // instead; a rule moved between the two kinds would lose a user's entries.
    runAll({
        {"chain", {"chkProfilverkettungAktiviert=1"},
         {"cboProfilChain:on", "chkVerkettungStartenBei(3):on", "chkProfilverkettungNichtStarten:on"}},
        {"chain off", {"chkProfilverkettungAktiviert=1", "chkVerkettungStartenBei(1)=1", "chkProfilverkettungAktiviert=0"},
         {"cboProfilChain:off", "chkVerkettungStartenBei(1):off", "chkVerkettungStartenBei(1)=1"}},
        {"action log off keeps its choices", {"chkOptAktionLoggen(2)=1", "ChkLogFileActions=1", "ChkLogFileActions=0"},
         {"chkOptAktionLoggen(2):off", "chkOptAktionLoggen(2)=1", "chkOptAktionLoggen(5):off"}},
        {"old log entries", {"chkOptProtokollEintraegeLoeschen=1"}, {"txtTageProtokollLoeschen:on", "Label1(38):on"}},
        {"mail", {"chkSendLogByEmail=1"}, {"txtMailEmpfaenger:on", "cboEmailRule:on", "chkOptEmailVersendenBei(3):on"}},
        {"mail off keeps values", {"chkSendLogByEmail=1", "txtMailEmpfaenger=a@b", "chkSendLogByEmail=0"},
         {"txtMailEmpfaenger:off", "txtMailEmpfaenger=a@b", "chkOptEmailVersendenBei(4):off"}},
    });
}

// The task page's button starts the program itself as the scheduler and
// leaves the profile untouched.
TEST(EditorCascades, TheSchedulerButtonStartsTheProgramWithItsSchedulerSwitch)
{
    RecordingCommandRunner runner;
    // The recorder takes the place of the system's runner for the whole process, so the button
    // starts no real program.
    SetSystemCommandRunner(&runner);
    Fixture f;
    // Doesn't end the test on failure, so the line that takes the recorder out is reached in
    // either case.
    EXPECT_TRUE(f.k->Run(QStringLiteral("cmdStartScheduler")));
    // The recorder lives on this function's stack. It has to be taken out before the first ASSERT,
    // which returns at once and would leave the global pointer aimed at a dead object.
    SetSystemCommandRunner(nullptr);
    ASSERT_EQ(runner.Calls.size(), 1);
    EXPECT_EQ(runner.Calls[0].Program, Paths().AppFullPath);
    EXPECT_EQ(runner.Calls[0].Arguments, QStringList{QStringLiteral("-S")});
    // Detached, so the scheduler runs on independently of the editor that started it.
    EXPECT_TRUE(runner.Calls[0].Detached);
    EXPECT_EQ(f.changes, 0);
}

TEST(EditorCascades, TheExpertBoxSwitchesTheViewOnlyWhenTheUserChangesIt)
{
    Fixture f;
    // Keeps the values passed along, not just a count, so the check also shows which view was
    // asked for.
    QList<bool> views;
    f.k->ExpertViewChanged = [&views](bool expert) { views << expert; };
    f.k->Loading = true;
    f.act(QStringLiteral("chkExpertView=1"));
    EXPECT_TRUE(views.isEmpty());
    f.k->Loading = false;
    f.act(QStringLiteral("chkExpertView=0"));
    f.act(QStringLiteral("chkExpertView=0"));
    // One entry for three puts: the first fell into the load, the second changed 1 to 0, and the
    // third found 0 already held. The view is a matter of the window, so the profile isn't marked
    // as changed.
    EXPECT_EQ(views, QList<bool>{false});
    EXPECT_EQ(f.changes, 0);
}

TEST(EditorCascades, RetryRulesAreCleanedOnLeaving)
{
    Fixture f;
    // Line breaks around the rule and the blank after a comma are dropped, leaving 5,3,10,0 in the
    // field. Validating writes the cleaned text back to the control.
    f.act(QStringLiteral("txtKopierversuche=\r\n5, 3,10,0\r\n"));
    EXPECT_TRUE(f.k->txtKopierversuche_Validate());
    f.expect(QStringLiteral("txtKopierversuche=5,3,10,0"));
    f.act(QStringLiteral("txtKopierversuche=5,3,10"));
    EXPECT_FALSE(f.k->txtKopierversuche_Validate());
    // Compares the whole list, which also shows that the accepted rule gave no message. The
    // refused one has three numbers where the accepted one has four.
    EXPECT_EQ(f.messages, QStringList{RetryRulesInvalidMessage()});
}

TEST(EditorCascades, AHeldValueRunsNothingAndLoadingMarksNothing)
{
    Fixture f;
    f.act(QStringLiteral("chkSendLogByEmail=1"));
    const int changes = f.changes;
    // The order list grows with each put, including those made by rules, so its length shows
    // whether a put set off others.
    const int puts = f.c.Order().size();
    f.act(QStringLiteral("chkSendLogByEmail=1"));
    EXPECT_EQ(f.changes, changes);
    EXPECT_EQ(f.c.Order().size(), puts + 1);   // the put itself, nothing after it

    // A profile filled in while loading: the rules follow the values, yet
    // nothing is marked changed, no message is shown and the backup notice
    // holds back.
    Fixture g;
    // Set before the record is filled in, as each value runs its rules on arrival. Mode 5 with
    // generations would otherwise show the notice the backup test counts.
    g.k->Loading = true;
    ProfileRecord p;
    p.CopyMode = 5;
    p.GenerationsActivated = 1;
    p.SendMail = 1;
    FillControlsFromProfile(p, g.c);
    EXPECT_EQ(g.changes, 0);
    EXPECT_TRUE(g.messages.isEmpty());
    // The locks prove that the rules did run: the main rule is open because of mode 5 and the
    // recipient because mail is on, though neither state is stored in the record.
    g.expect(QStringLiteral("cboCopyMode=5"));
    g.expect(QStringLiteral("cboCopyRuleMain:on"));
    g.expect(QStringLiteral("txtMailEmpfaenger:on"));
    g.expect(QStringLiteral("nvFrame1(74):on"));
}

// Loads a profile whose values contradict the rules, passes it through the controls and saves it.
// Opening and saving without an edit must not rewrite the user's file, even where the rules would
// have decided otherwise.
TEST(EditorCascades, TheRulesDuringALoadKeepAnUnchangedSaveByteForByte)
{
    // Deletes everything in the profile folder, so the paths must point to a folder meant for
    // tests when this runs.
    QDir(Paths().ProfileFolder).removeRecursively();
    QDir().mkpath(Paths().ProfileFolder);
    // A fixed clock keeps a time written on saving from making the two files differ.
    SetProfileClock([] { return QDateTime(QDate(2026, 3, 14), QTime(12, 0)); });
    const QString path = Paths().ProfileFolder + QStringLiteral("Rules.v4p");
    // Values the rules would clear or change when they ran on their own.
    WriteAll(path, Utf16Le(QStringLiteral("[General]\r\nCopyMode=5\r\n"
                                          "[Options]\r\nCopyPermissions=1\r\nCopyPermissionsAndOwner=1\r\n"
                                          "DeleteSourceData=1\r\nMoveDataDelFolder=1\r\nCopyMethod=3\r\n"
                                          "[Backup]\r\nGenerationsActivated=1\r\nCreateBackupFolder=1\r\n"
                                          "CreateBackupFolderPerSource=1\r\n"
                                          "[FileConflict]\r\nAction=3\r\nShowDialog=1\r\n")));
    // The text above is written by hand and needn't look like a saved profile. One load and save
    // brings it into the program's own form, and that result is the one to compare with.
    ASSERT_TRUE(ProfilLaden(path));
    ASSERT_TRUE(ProfilSpeichern(path));
    const QByteArray normalised = ReadAll(path);

    SettingsDictionary dic;
    ASSERT_TRUE(ProfilLaden(path, dic));
    Fixture f;
    f.k->Loading = true;
    // A copy, since Collect writes into the current profile later and the controls must be filled
    // from the values as loaded.
    const ProfileRecord loaded = CurrentProfile();
    FillControlsFromProfile(loaded, f.c);
    f.k->Loading = false;
    LoadedProfileValues memory;
    // Remember runs after the controls are filled, so what the rules changed during the load is
    // part of the remembered state. Collect can then tell it from a later edit and leaves the
    // loaded values in the record.
    memory.Remember(loaded, f.c);
    ASSERT_TRUE(memory.Collect(f.c, CurrentProfile(), false));
    ASSERT_TRUE(ProfilSpeichern(path, dic));
    // Compared as decoded text, so a failure prints readable lines.
    EXPECT_EQ(FromUtf16Le(ReadAll(path)), FromUtf16Le(normalised));

    // A user's change afterwards reaches the profile together with what its rules did.
    f.act(QStringLiteral("chkSicherungCompressFiles=1"));
    ASSERT_TRUE(memory.Collect(f.c, CurrentProfile(), false));
    // One edit reaches the record as three values: compression itself and the two permissions that
    // its rule cleared. Before the edit those permissions had been kept, as the equal files show.
    EXPECT_TRUE(CurrentProfile().ZipData);
    EXPECT_FALSE(CurrentProfile().CopyPermissions);
    EXPECT_FALSE(CurrentProfile().CopyPermissionsAndOwner);
    // The clock is global, so the fixed one is taken out again or later tests would get the same
    // date.
    SetProfileClock({});
}

} // namespace
