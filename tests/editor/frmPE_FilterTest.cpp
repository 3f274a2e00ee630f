// The filter dialog: the fields each type enables and the compare-with
// entries it offers, the sample colours, the date order, attribute masks
// both ways, what OK hands over and what it refuses, the history in the
// main settings file, editing a row, and the editor's filter list the
// dialog writes into.
#include "editor/frmPE_Filter.h"
#include "PresenterScope.h"

#include "ModalDriver.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "editor/EditorPages.h"
#include "editor/FilterRowTexts.h"
#include "editor/frmPE.h"
#include "profiles/CurrentProfile.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "system/AppTitle.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Drives the filter dialog from outside through a FilterDialogHost whose three callbacks end in
// this fixture: rows are read from a local list, and added or edited rules are recorded instead of
// reaching an editor. Message boxes are answered with Ok and their prompts collected, so a test
// can tell a refusal with a message from a silent one. Most tests call the dialog's handlers
// directly and never show it. The last test and the warning-box test work the other way round:
// they load a profile into a real editor and let it open the dialog. Settings, options and the
// current profile are global, so they are put into a known state before use.
class frmPE_FilterTest : public ::testing::Test {
protected:
    // Optional so that it can be dropped before the fixture ends. While it is set, message boxes
    // arrive at Answer; once it is reset, real QMessageBox windows open, which one test below
    // needs.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        // The dialog reads its filter history from this file, so entries left by an earlier test
        // would show up in the combo box. It has to go before a dialog is opened.
        QFile::remove(Paths().SettingsFile);
        Options().ThemeDarkMode = false;
        EditorWordLists words;
        Init_Variables(words);
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages.append(r.Prompt);
            return MsgBoxResult::Ok;
        };
        // Row positions count from 1, the list from 0: position 1 reads rows[0]. A position
        // outside the list gives a default row instead of an out-of-range access.
        host.RowAt = [this](int position) { return rows.value(position - 1); };
        host.Add = [this](const FilterListEntry& e) { added.append(e); };
        host.Edit = [this](int position, const FilterListEntry& e) { edited.append({position, e}); };
    }
    void TearDown() override
    {
        presenter.reset();
        Options().ThemeDarkMode = false;
    }

    // The default of -1 stands for a new rule, which OK passes to host.Add; a position from 1 up
    // edits that row and ends in host.Edit. The index has to be set before Form_Activate, which
    // fills the fields from it. Since the dialog is not shown here, that call is made by hand.
    std::unique_ptr<frmPE_Filter> open(int position = -1)
    {
        auto d = std::make_unique<frmPE_Filter>(host);
        d->FilterItemIndex = position;
        d->Form_Activate();
        return d;
    }
    // The dialog leaves the result of its sample test in a dynamic property: 0 neutral, 1 match, 2
    // no match. A property that was never set also converts to 0, so it reads as neutral.
    static int sampleColours(const frmPE_Filter& d) { return d.txtTestmuster->property("sampleColours").toInt(); }
    // A refused field gets a child object of this name. It can outlast the check, so a test that
    // expects the same field to blink a second time must delete the first one before trying again.
    static bool blinking(QWidget* w) { return w->findChild<QObject*>(QStringLiteral("ControlBlinker")) != nullptr; }
    // Compares the stored values, not the visible texts, in list order, so an expected list fixes
    // both which targets are offered and their sequence.
    static QList<int> compareValues(const frmPE_Filter& d)
    {
        QList<int> v;
        for (int i = 0; i < d.cboCompareWith->count(); ++i)
            v.append(d.cboCompareWith->itemData(i).toInt());
        return v;
    }
    // The settings file is read as UTF-16 little endian, so the text is encoded here. Call this
    // before open(), because the history is taken over when the dialog is activated.
    void writeSettings(const QString& text) { WriteAll(Paths().SettingsFile, Utf16Le(text)); }
    // The editor on the profile "Filters" of the given text.
    static std::unique_ptr<frmPE> openEditor(const QString& profileText)
    {
        QDir().mkpath(Paths().ProfileFolder);
        const QString path = Paths().ProfileFolder + QStringLiteral("Filters.v4p");
        WriteAll(path, Utf16Le(profileText));
        // The profile record is global. Resetting it before the editor is built keeps rules loaded
        // by an earlier test from leaking into this one.
        CurrentProfile() = ProfileRecord{};
        auto editor = std::make_unique<frmPE>();
        editor->Init_Form(path, QStringLiteral("Filters"));
        return editor;
    }

    FilterDialogHost host;
    EditorRows rows;
    QList<FilterListEntry> added;
    // The number is the position handed over by the dialog, counted from 1, so a test can check
    // which row was rewritten and not just with what.
    QList<std::pair<int, FilterListEntry>> edited;
    QStringList messages;
};

TEST_F(frmPE_FilterTest, EachTypeEnablesItsFieldsAndOffersItsTargets)
{
    auto d = open();
    struct Case {
        int type;
        QList<QWidget*> enabled;
        QList<int> targets;
    };
    // The three fields that types 0, 1 and 2 have in common. What tells these types apart is the
    // fourth field: the sample text for 0 and 2, the partial match box for 1.
    QWidget* const text[] = {d->cboFilter, d->cmdFilterRemove, d->chkIgnoreTextCase};
    const QList<int> textTargets{0, 1, 2, 8, 9, 10};
    const QList<int> dateTargets{5, 6, 7, 12, 13, 14};
    // Types sharing a target list belong to one group, and moving within a group keeps the chosen
    // target. Types 5, 8 and 13 all compare dates but differ in their fields: an age with its
    // unit, two dates, or the first date alone.
    const Case cases[] = {
        {0, {text[0], text[1], text[2], d->txtTestmuster}, textTargets},
        {1, {text[0], text[1], text[2], d->chkMatchPartial}, textTargets},
        {2, {text[0], text[1], text[2], d->txtTestmuster}, textTargets},
        {4, {d->txtFileSize, d->cboFilesize}, {3}},
        {5, {d->txtZeit, d->cboZeitEinheit}, dateTargets},
        {8, {d->DTPicker[0], d->DTPicker[1]}, dateTargets},
        {10, {d->lbAttr}, {4, 11}},
        {12, {d->txtFolderLevel}, {15, 16}},
        {13, {d->DTPicker[0]}, dateTargets},
    };
    // The full set to check against. A field listed here but missing from a case must be disabled,
    // so a new type-dependent field has to be added here as well or it goes unchecked.
    const QList<QWidget*> fields{d->cboFilter,   d->cmdFilterRemove, d->chkIgnoreTextCase, d->chkMatchPartial,
                                 d->txtTestmuster, d->txtFileSize,   d->cboFilesize,       d->txtZeit,
                                 d->cboZeitEinheit, d->DTPicker[0],  d->DTPicker[1],       d->lbAttr,
                                 d->txtFolderLevel};
    // One dialog runs through all cases, so each step also proves that the fields of the previous
    // type were switched off again.
    for (const Case& c : cases) {
        d->cboTyp->setCurrentIndex(c.type);
        for (QWidget* f : fields)
            EXPECT_EQ(f->isEnabled(), c.enabled.contains(f)) << "type " << c.type << " " << f->objectName().toStdString();
        EXPECT_EQ(compareValues(*d), c.targets) << "type " << c.type;
        // Choosing a type also sets this tick: on for the text types 0 to 2, off for the others.
        // Code that wants another value must therefore set it after the type.
        EXPECT_EQ(d->chkIgnoreTextCase->isChecked(), c.type <= 2);
        // The action, use-with and notes never change state.
        EXPECT_TRUE(d->cboAktion->isEnabled() && d->cboUseWith->isEnabled() && d->txtNotes->isEnabled());
    }
    EXPECT_EQ(d->lbAttr->count(), 14); // every attribute, the Windows-only ones included
}

TEST_F(frmPE_FilterTest, TheChosenTargetStaysAmongRelatedTypesAndTheTextTypeNamesItsField)
{
    auto d = open();
    // Row 4 of the text targets 0, 1, 2, 8, 9, 10 carries the value 9. The checks below look at
    // the value, because the row number alone would not show that the same target is still meant.
    d->cboCompareWith->setCurrentIndex(4); // "Absoluter Ordnerpfad"
    // Cleared by hand first, so that the tick found after the type change must come from the
    // change itself.
    d->chkIgnoreTextCase->setChecked(false);
    d->cboTyp->setCurrentIndex(1);
    EXPECT_EQ(d->cboCompareWith->currentData().toInt(), 9);
    EXPECT_TRUE(d->chkIgnoreTextCase->isChecked());
    EXPECT_EQ(d->lblTextName->text(), QStringLiteral("Absoluter Ordnerpfad"));
    d->cboCompareWith->setCurrentIndex(5);
    EXPECT_EQ(d->lblTextName->text(), QStringLiteral("Relativer Ordnerpfad"));
    // The path entries explain themselves with Linux paths.
    EXPECT_TRUE(d->cboCompareWith->toolTip().contains(QStringLiteral("/home/anna")));
    // Types 1 and 2 share the text targets, so row 5 with the value 10 survives the change.
    d->cboTyp->setCurrentIndex(2);
    EXPECT_EQ(d->cboCompareWith->currentData().toInt(), 10);

    d->cboTyp->setCurrentIndex(5);
    // Row 2 of the date targets is the value 7. After the switch to type 7 the selection is back
    // at 5, the first entry, so a chosen target is not carried over here.
    d->cboCompareWith->setCurrentIndex(2);
    d->cboTyp->setCurrentIndex(7); // another group: rebuilt, first entry
    EXPECT_EQ(d->cboCompareWith->currentData().toInt(), 5);
    EXPECT_TRUE(d->cboCompareWith->toolTip().isEmpty());
    d->cboTyp->setCurrentIndex(9);
    EXPECT_FALSE(d->cboTyp->toolTip().isEmpty());
}

TEST_F(frmPE_FilterTest, TheSampleTurnsGreenOrRedAndABadPatternOnlyRed)
{
    auto d = open();
    struct Case {
        int type;
        QString pattern;
        QString sample;
        bool ignoreCase;
        int colours; // 0 neutral, 1 match, 2 no match
    };
    // The bar separates alternatives: "report.TMP" fits "*.tmp" only with case ignored, while
    // "old.bak" fits the second alternative even with case respected. The list in "file[0-9" and
    // the group in "(ab" are never closed, so nothing can match and the sample turns red. With an
    // empty sample there is nothing to test and the colour stays neutral.
    const Case cases[] = {
        {0, QStringLiteral("*.tmp|*.bak"), QStringLiteral("report.TMP"), true, 1},
        {0, QStringLiteral("*.tmp|*.bak"), QStringLiteral("report.TMP"), false, 2},
        {0, QStringLiteral("*.tmp|*.bak"), QStringLiteral("old.bak"), false, 1},
        {0, QStringLiteral("file[0-9"), QStringLiteral("file1"), true, 2},
        {2, QStringLiteral("^a"), QStringLiteral("Apple"), true, 1},
        {2, QStringLiteral("^a"), QStringLiteral("Apple"), false, 2},
        {2, QStringLiteral("(ab"), QStringLiteral("ab"), true, 2},
        {0, QStringLiteral("*.tmp"), QString(), true, 0},
    };
    for (const Case& c : cases) {
        d->cboTyp->setCurrentIndex(c.type);
        // Set after the type, because choosing a text type ticks this box again and would undo the
        // value of the case.
        d->chkIgnoreTextCase->setChecked(c.ignoreCase);
        d->cboFilter->setEditText(c.pattern);
        d->txtTestmuster->setText(c.sample);
        // Called directly so that the result does not depend on change signals. The first two
        // cases have the same pattern and sample and differ in the tick alone, so setting the
        // texts again changes nothing.
        d->Check_Sample_Text();
        EXPECT_EQ(sampleColours(*d), c.colours) << c.pattern.toStdString() << " / " << c.sample.toStdString();
    }
    // Only the expression that does not compile warns, at each of its tests.
    EXPECT_FALSE(messages.isEmpty());
    // Comparing the count with the size says that no other message came up, without fixing how
    // often the test ran while the fields were being filled. The broken wildcard list in
    // particular must stay silent here.
    EXPECT_EQ(messages.count(QStringLiteral("Der reguläre Ausdruck ist ungültig!")), messages.size())
        << messages.join(u'\n').toStdString();
    // A type without a sample test and a type change are neutral.
    d->cboFilter->setEditText(QStringLiteral("x"));
    // No direct call this time: typing into the sample field alone has to start the test. The type
    // is still 0 from the last case, and "x" does not match "y".
    d->txtTestmuster->setText(QStringLiteral("y"));
    EXPECT_EQ(sampleColours(*d), 2);
    d->cboTyp->setCurrentIndex(1);
    EXPECT_EQ(sampleColours(*d), 0);
    EXPECT_FALSE(d->txtTestmuster->isEnabled());
}

// Opened from the editor as the program opens it: every sample test of a
// regular expression that does not compile says so in a warning box of the
// dialog under the program's title, and the sample turns red.
TEST_F(frmPE_FilterTest, ABadExpressionWarnsAtEachSampleTestInABoxOfTheDialog)
{
    const auto editor = openEditor(QStringLiteral("[General]\r\nCopyMode=0\r\n"));
    presenter.reset();
    struct Shown {
        QString Text, Title;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        QWidget* Owner = nullptr;
    };
    QList<Shown> shown;
    // The values are copied before Return is pressed, since the box cannot be relied on once it
    // has closed.
    const auto answer = [&shown](QMessageBox* box) {
        shown.append({box->text(), box->windowTitle(), box->icon(), box->parentWidget()});
        QTest::keyClick(box, Qt::Key_Return);
    };
    QList<int> colours;
    QWidget* dialog = nullptr;
    // Registered before Filter_NEW, because that call runs the dialog modally and returns only
    // after it is closed. The checks therefore either run inside this callback or work on what it
    // stored.
    WhenModal<frmPE_Filter>([&](frmPE_Filter* d) {
        dialog = d;
        d->cboTyp->setCurrentIndex(2);
        // A good expression warns of nothing.
        d->cboFilter->setEditText(QStringLiteral("^a"));
        QTest::keyClicks(d->txtTestmuster, QStringLiteral("ab"));
        colours << sampleColours(*d);
        // An empty sample is not tested, so the broken pattern can be set next without raising a
        // box that no handler is waiting for.
        d->txtTestmuster->clear();
        d->cboFilter->setEditText(QStringLiteral("(a"));
        for (const QString& key : {QStringLiteral("a"), QStringLiteral("b")}) {
            // Armed anew for each key, since each typed letter runs the sample test once and
            // brings up its own box. Two keys give the two boxes and the two red results counted
            // below.
            WhenModal<QMessageBox>(answer);
            QTest::keyClicks(d->txtTestmuster, key);
            colours << sampleColours(*d);
        }
        // Ends the modal loop; without it Filter_NEW would not return.
        d->reject();
    });
    editor->Filter_NEW();

    EXPECT_EQ(colours, (QList<int>{1, 2, 2}));
    ASSERT_EQ(shown.size(), 2);
    for (const Shown& s : shown) {
        EXPECT_EQ(s.Text, QStringLiteral("Der reguläre Ausdruck ist ungültig!"));
        EXPECT_EQ(s.Icon, QMessageBox::Warning);
        EXPECT_EQ(s.Title, GetAppTitle());
        // Only the addresses are compared. The dialog may already be destroyed at this point, so
        // the pointer must not be followed.
        EXPECT_EQ(s.Owner, dialog);
    }
}

TEST_F(frmPE_FilterTest, TheStartDateNeverFollowsTheEnd)
{
    auto d = open();
    d->cboTyp->setCurrentIndex(7);
    const QDate today = QDate::currentDate();
    // The date being changed gives way to the other one. With the start 40 days back and the end
    // 10 days back, moving the start to 7 days back pulls it to the end, 10 days back. Moving the
    // end to 41 days back puts it at the start, 40 days back, and the start itself stays.
    const QDate early = today.addDays(-40), late = today.addDays(-10);
    // Both start at today; an end before today is moved to today.
    d->DTPicker[1]->setDate(late.addYears(-5));
    EXPECT_EQ(d->DTPicker[1]->date(), today);
    d->DTPicker[0]->setDate(early);
    d->DTPicker[1]->setDate(late);
    d->DTPicker[0]->setDate(late.addDays(3));
    EXPECT_EQ(d->DTPicker[0]->date(), late);
    d->DTPicker[0]->setDate(early);
    d->DTPicker[1]->setDate(early.addDays(-1));
    EXPECT_EQ(d->DTPicker[1]->date(), early);
    EXPECT_EQ(d->DTPicker[0]->date(), early);
}

TEST_F(frmPE_FilterTest, OkHandsEachKindOfRuleOver)
{
    {
        auto d = open();
        d->cboTyp->setCurrentIndex(3);
        d->txtFileSize->setText(QStringLiteral("250"));
        d->txtNotes->setText(QStringLiteral("big ones"));
        d->cmdOK_Click();
    }
    {
        auto d = open();
        d->cboTyp->setCurrentIndex(1);
        d->chkMatchPartial->setChecked(true);
        // The hidden choice is still handed over: the rule is a date rule, yet its MatchPartial
        // comes out as 1. Disabling a field does not clear what it holds.
        d->cboTyp->setCurrentIndex(13); // partial match disabled, still ticked
        d->DTPicker[0]->setDate(QDate(2026, 2, 1));
        d->cmdOK_Click();
    }
    {
        auto d = open();
        d->cboTyp->setCurrentIndex(9);
        d->lbAttr->item(0)->setCheckState(Qt::Checked); // A
        d->lbAttr->item(4)->setCheckState(Qt::Checked); // H
        // The mask adds up the Windows attribute bits of the ticked entries: 32 for A and 2 for H
        // give 34. Editing a row takes the same number apart again.
        EXPECT_EQ(d->GetAttributesValue(), 34);
        d->cboAktion->setCurrentIndex(1);
        d->cmdOK_Click();
    }
    {
        auto d = open();
        d->cboFilter->setEditText(QStringLiteral("  *.tmp "));
        d->cmdOK_Click();
    }
    // Stops the test if a dialog refused its rule, because the checks below index the list
    // directly. The four entries are in the order of the blocks above.
    ASSERT_EQ(added.size(), 4);
    EXPECT_EQ(added[0].FilterTyp, 3);
    EXPECT_EQ(added[0].Filtertext, QStringLiteral("250"));
    EXPECT_EQ(added[0].FilterTyp_SizeUnit, 2);
    EXPECT_EQ(added[0].CompareWith, 3);
    EXPECT_EQ(added[0].TextCase, 0);
    EXPECT_EQ(added[0].sNotes, QStringLiteral("big ones"));
    // Date and attribute rules have no text value and carry a dash in its place; their real values
    // travel in the date and attribute members.
    EXPECT_EQ(added[1].Filtertext, QStringLiteral("-"));
    EXPECT_EQ(added[1].MatchPartial, 1);
    EXPECT_EQ(added[1].FilterTyp_Date1, FilterDayNumber(QDate(2026, 2, 1)));
    // The second date is handed over as well, although type 13 uses only the first. It was never
    // touched and still holds today.
    EXPECT_EQ(added[1].FilterTyp_Date2, FilterDayNumber(QDate::currentDate()));
    EXPECT_EQ(added[1].CompareWith, 5);
    EXPECT_EQ(added[2].FilterTyp_Attributes, 34);
    EXPECT_EQ(added[2].FilterAktion, 1);
    EXPECT_EQ(added[2].Filtertext, QStringLiteral("-"));
    EXPECT_EQ(added[3].Filtertext, QStringLiteral("  *.tmp ")); // as typed
    EXPECT_EQ(added[3].TextCase, 1);
    // Dates are kept as plain day numbers and must survive the way there and back. The check after
    // this one fixes the starting point: the first day of 1900 is number 2, so day 0 lies two days
    // earlier.
    EXPECT_EQ(FilterDayDate(FilterDayNumber(QDate(2026, 2, 1))), QDate(2026, 2, 1));
    EXPECT_EQ(FilterDayNumber(QDate(1900, 1, 1)), 2);
}

TEST_F(frmPE_FilterTest, BadInputIsRefusedAndNothingHandedOver)
{
    auto d = open();
    // Empty and blank values blink.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        d->cboFilter->setEditText(blank);
        d->cmdOK_Click();
        EXPECT_TRUE(blinking(d->cboFilter));
        // Removes the blinker of the first pass. Otherwise the check for the blank text would
        // succeed on the leftover of the empty one.
        qDeleteAll(d->cboFilter->findChildren<QObject*>(QStringLiteral("ControlBlinker")));
    }
    // Missing values are pointed out by blinking alone; a message box is kept for text that is
    // present but not usable.
    EXPECT_TRUE(messages.isEmpty());
    // A wildcard list that never closes, and an expression that does not compile.
    d->cboFilter->setEditText(QStringLiteral("report[12.txt"));
    d->cmdOK_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Die Verwendung der Platzhalter im Filtertext ist nicht zulässig!"));
    d->cboTyp->setCurrentIndex(2);
    d->cboFilter->setEditText(QStringLiteral("(unclosed"));
    d->cmdOK_Click();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], QStringLiteral("Der reguläre Ausdruck ist ungültig!"));
    // An attribute rule with nothing ticked.
    d->cboTyp->setCurrentIndex(11);
    d->cmdOK_Click();
    EXPECT_TRUE(blinking(d->lbAttr));
    // Letters never reach the number fields, typed or pasted.
    for (QLineEdit* number : {d->txtFileSize, d->txtZeit}) {
        // The type chosen above leaves both number fields disabled, and a disabled field takes no
        // keys. Enabling them by hand makes sure that the letters are turned away by the field's
        // own input rule.
        number->setEnabled(true);
        number->setText(QStringLiteral("42"));
        QApplication::clipboard()->setText(QStringLiteral("1x"));
        // With all of the text selected, an accepted paste would replace the 42. The clipboard
        // text "1x" is refused as a whole, so not even its digit gets in.
        number->selectAll();
        number->paste();
        QTest::keyClicks(number, QStringLiteral("ab"));
        EXPECT_EQ(number->text(), QStringLiteral("42"));
        number->setText(QStringLiteral("123456"));
        EXPECT_LE(number->text().size(), 5);
    }
    d->cboTyp->setCurrentIndex(5);
    d->txtZeit->clear();
    d->cmdOK_Click();
    EXPECT_TRUE(blinking(d->txtZeit));
    // Covers all the refusals so far. The same dialog is then used for a valid rule, which shows
    // that a refused OK leaves it in working order.
    EXPECT_TRUE(added.isEmpty());
    EXPECT_TRUE(d->isVisible() || d->result() == 0);
    // A valid expression goes through.
    d->cboTyp->setCurrentIndex(2);
    d->cboFilter->setEditText(QStringLiteral("^(a|b)\\d+$"));
    d->cmdOK_Click();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0].FilterTyp, 2);
}

TEST_F(frmPE_FilterTest, EditingFillsTheFieldsFromTheRowAndRewritesIt)
{
    // The arguments are the action, text, compare-with value, type, use-with, ignore-case flag,
    // size unit, time unit, two day numbers, attribute mask, notes and partial match, with a flag
    // at the end. Row 2 has units set although its type does not use them, to see whether they
    // survive an edit.
    rows = {FilterRow(0, QStringLiteral("*.t?p#"), 2, 0, 1, 0, 0, 0, 0, 0, 0, QStringLiteral("n"), 0, true),
            FilterRow(1, QStringLiteral("-"), 11, 10, 2, 0, 1, 4, 0, 0, 34, QString(), 1, false),
            FilterRow(0, QStringLiteral("-"), 13, 8, 0, 0, 0, 0, FilterDayNumber(QDate(2031, 1, 2)),
                      FilterDayNumber(QDate(2031, 5, 6)), 0, QString(), 0, true)};
    {
        auto d = open(1);
        EXPECT_EQ(d->cboFilter->currentText(), QStringLiteral("*.t?p#"));
        EXPECT_EQ(d->cboCompareWith->currentData().toInt(), 2);
        EXPECT_EQ(d->cboUseWith->currentIndex(), 1);
        EXPECT_FALSE(d->chkIgnoreTextCase->isChecked());
        // The sample is made from the pattern so that it fits: "*" becomes "ABC", "?" becomes "_"
        // and "#" becomes "1". "*.t?p#" thus gives "ABC.t_p1", and the sample shows as a match at
        // once.
        EXPECT_EQ(d->txtTestmuster->text(), QStringLiteral("ABC.t_p1"));
        EXPECT_EQ(sampleColours(*d), 1);
        EXPECT_EQ(d->txtNotes->text(), QStringLiteral("n"));
    }
    {
        auto d = open(2);
        EXPECT_EQ(d->cboTyp->currentIndex(), 10);
        EXPECT_EQ(d->cboCompareWith->currentData().toInt(), 11);
        QStringList ticked;
        // Takes the mask 34 apart again: only the entries for 32 and 2 may be ticked, recognised
        // by the first letter of their text.
        for (int i = 0; i < d->lbAttr->count(); ++i)
            if (d->lbAttr->item(i)->checkState() == Qt::Checked)
                ticked << d->lbAttr->item(i)->text().left(1);
        EXPECT_EQ(ticked, (QStringList{QStringLiteral("A"), QStringLiteral("H")}));
        EXPECT_TRUE(d->chkMatchPartial->isChecked());
        d->cmdOK_Click();
    }
    {
        auto d = open(3); // future dates shown as stored
        EXPECT_EQ(d->DTPicker[0]->date(), QDate(2031, 1, 2));
        EXPECT_EQ(d->DTPicker[1]->date(), QDate(2031, 5, 6));
        EXPECT_EQ(d->cboCompareWith->currentData().toInt(), 13);
    }
    // Only the second dialog was confirmed. The other two were dropped without OK and must not
    // have reported anything.
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0].first, 2);
    EXPECT_EQ(edited[0].second.FilterTyp_Attributes, 34);
    EXPECT_EQ(edited[0].second.FilterAktion, 1);
    // Size and time unit come back as stored, although both fields are disabled for an attribute
    // rule. Rewriting a row must not reset values its type does not use.
    EXPECT_EQ(edited[0].second.FilterTyp_SizeUnit, 1);
    EXPECT_EQ(edited[0].second.FilterTyp_TimeUnit, 4);
    EXPECT_TRUE(added.isEmpty());
}

TEST_F(frmPE_FilterTest, TheHistoryReadsUpToItsFirstGapAndIsWrittenOnlyWhenChanged)
{
    // The blank F1 is skipped without ending the list and F2 is trimmed, but the missing F3 stops
    // the reading, so "gamma" in F4 is not seen. The two entries found are shown sorted.
    const QString stored = QStringLiteral("[Filterhistory]\r\nF0=beta\r\nF1=  \r\nF2= Alpha \r\nF4=gamma\r\n"
                                          "[Other]\r\nKeep=1\r\n");
    writeSettings(stored);
    {
        auto d = open();
        EXPECT_EQ(d->FilterHistory(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta")}));
        d->reject();
    }
    // The unread F4 is the tell-tale: had the dialog saved its list on Cancel without a change,
    // this entry would be gone.
    EXPECT_EQ(FromUtf16Le(ReadAll(Paths().SettingsFile)).contains(QStringLiteral("F4=gamma")), true);
    {
        auto d = open();
        d->cboFilter->setEditText(QStringLiteral("alpha")); // differs only in case: a new entry
        d->cmdOK_Click();
    }
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    // Captures the dictionary by reference, so the same lambda sees the new content after each
    // reload. The default text tells a missing key from one with an empty value.
    const auto item = [&](const char* key) { return ProfileGetItemDIC(QStringLiteral("Filterhistory"), QLatin1String(key), QStringLiteral("<none>"), dic); };
    // Saving numbers the entries anew from F0 without gaps and drops the old keys, so F4
    // disappears. Other sections of the file stay as they are.
    EXPECT_EQ(item("F0"), QStringLiteral("Alpha"));
    EXPECT_EQ(item("F1"), QStringLiteral("alpha"));
    EXPECT_EQ(item("F2"), QStringLiteral("beta"));
    EXPECT_EQ(item("F3"), QStringLiteral("<none>"));
    EXPECT_EQ(item("F4"), QStringLiteral("<none>"));
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("Other"), QStringLiteral("Keep"), {}, dic), QStringLiteral("1"));
    {
        // Removing takes exact matches only, and Cancel keeps the removal.
        auto d = open();
        d->cboFilter->setEditText(QStringLiteral("alpha"));
        d->cmdFilterRemove_Click();
        EXPECT_EQ(d->FilterHistory(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta")}));
        d->reject();
    }
    ProfileLoadDIC(Paths().SettingsFile, dic);
    // With "alpha" removed, "beta" moves up from F2 to F1. The change reached the file although
    // the dialog was cancelled.
    EXPECT_EQ(item("F1"), QStringLiteral("beta"));
    {
        auto d = open();
        // This command empties the whole history. As with a single removal, the Cancel that
        // follows does not bring the entries back.
        d->cbrFilter_Execute(101);
        EXPECT_TRUE(d->FilterHistory().isEmpty());
        d->reject();
    }
    ProfileLoadDIC(Paths().SettingsFile, dic);
    EXPECT_EQ(item("F0"), QStringLiteral("<none>"));
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("Other"), QStringLiteral("Keep"), {}, dic), QStringLiteral("1"));
}

TEST_F(frmPE_FilterTest, EscClosesLikeCancelAndF1OpensTheHelp)
{
    QStringList topics;
    // The viewer is global and holds a reference to the local list, so it has to be taken out
    // again before this test returns.
    SetHelpTopicViewer([&](const QString& topic) { topics << topic; });
    auto d = open();
    d->cboFilter->setEditText(QStringLiteral("*.log"));
    // Shown for real, because the key presses and the visibility checks need a window on screen.
    d->show();
    QTest::keyClick(d.get(), Qt::Key_F1);
    EXPECT_EQ(topics, QStringList{QStringLiteral("profil-eigenschaften_dateifilter-ordnerfilter.htm")});
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), int(QDialog::Rejected));
    EXPECT_TRUE(added.isEmpty());
    SetHelpTopicViewer({});
}

TEST_F(frmPE_FilterTest, Screenshots)
{
    for (bool dark : {false, true}) {
        // Set before the dialog is built, so that it comes up in the theme its picture is named
        // after.
        Options().ThemeDarkMode = dark;
        auto d = open();
        d->cboFilter->setEditText(QStringLiteral("*.tmp|*.bak"));
        d->txtTestmuster->setText(QStringLiteral("report.TMP"));
        d->show();
        // Lets the pending layout and paint events run, so that the picture does not catch a
        // half-drawn window.
        QApplication::processEvents();
        EXPECT_FALSE(SaveScreenshot(d.get(), QStringLiteral("frmPE_Filter_%1").arg(dark ? "dark" : "light")).isEmpty());
        d->reject();
    }
}

// The editor's list: the dialog adds and rewrites rows there; the image
// follows the one rule both ways, and a rewrite keeps the check state and
// what the row carries beyond the rule.
TEST_F(frmPE_FilterTest, TheEditorsListTakesTheDialogsRules)
{
    // One stored rule: not activated, include, file date, older than 30
    // days, with two fields of a later version.
    const auto editor = openEditor(QStringLiteral("[Filter]\r\nF1Param=0|1|5|5|0|3|0|0|0|0|0|0|7|x\r\nF1Text=30\r\n"));
    // The list is looked up by its control name and may come back null, so both the pointer and
    // the row count are asserted before a row is touched.
    auto* list = qobject_cast<QTreeWidget*>(editor->Control(QStringLiteral("lvwFilter")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(editor->FilterRowAt(1).Image, kFilterImageIncludeFile);
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("30 Tag(e)"));
    // Loading a profile must not count as a change; otherwise the checks after Cancel and OK below
    // would prove nothing.
    EXPECT_FALSE(editor->ProfileChanged());

    // A double click edits the row through the dialog; Cancel changes nothing.
    list->setCurrentItem(list->topLevelItem(0));
    // The hook takes the place of showing the dialog modally and has to do what the user would.
    // Here it cancels at once, and the profile must still count as unchanged.
    editor->ShowFilterDialogHook = [](frmPE_Filter& d) { d.reject(); };
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(0), 0);
    EXPECT_FALSE(editor->ProfileChanged());
    editor->ShowFilterDialogHook = [](frmPE_Filter& d) {
        // Nothing is shown while the hook is in use, so activation is run by hand. It fills the
        // fields from the row and sets the title by whether a row is edited or added.
        d.Form_Activate();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Filter bearbeiten"));
        EXPECT_EQ(d.txtZeit->text(), QStringLiteral("30"));
        d.txtZeit->setText(QStringLiteral("45"));
        d.cmdOK_Click();
    };
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(0), 0);
    EXPECT_TRUE(editor->ProfileChanged());
    // Fetched after the edit. The cell's data holds the bare number 45, while the visible text
    // adds the unit, as in "30 Tag(e)" above.
    const EditorRow row = editor->FilterRowAt(1);
    EXPECT_EQ(row.Cell(2).Data.toString(), QStringLiteral("45"));
    EXPECT_EQ(row.Image, kFilterImageIncludeFile); // the same image as when it was added
    EXPECT_FALSE(row.Checked);

    // A new rule through the dialog: ticked, selected, at the end.
    editor->ShowFilterDialogHook = [](frmPE_Filter& d) {
        d.Form_Activate();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Filter hinzufügen"));
        d.cboTyp->setCurrentIndex(12);
        d.txtFolderLevel->setText(QStringLiteral("2"));
        d.cmdOK_Click();
    };
    editor->Filter_NEW();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(editor->FilterRowAt(2).Image, kFilterImageExcludeFolder);
    EXPECT_TRUE(editor->FilterRowAt(2).Checked);
    EXPECT_EQ(editor->SelectedFilterRow(), 2);
    // The list shows each rule's picture: include file and exclude folder differ.
    const QImage include = list->topLevelItem(0)->icon(0).pixmap(16).toImage();
    const QImage exclude = list->topLevelItem(1)->icon(0).pixmap(16).toImage();
    EXPECT_FALSE(include.isNull());
    EXPECT_FALSE(exclude.isNull());
    EXPECT_NE(include, exclude);

    // Collects the rows from the editor into the global profile record, which the checks below
    // read. Its lists count from 1, like the row positions.
    ASSERT_TRUE(editor->Profil_SpeichernGetAllValues(true));
    const ProfileFilterList& saved = CurrentProfile().Filters;
    ASSERT_EQ(saved.Count, 2);
    EXPECT_EQ(saved.Text.value(1), QStringLiteral("45"));
    // The trailing fields 7 and x of the stored line come back unchanged with their separators,
    // although the dialog rewrote the rule and knows nothing of them.
    EXPECT_EQ(saved.LaterParamFields.value(1), QStringLiteral("|7|x"));
    EXPECT_FALSE(saved.Activated.value(1));
    EXPECT_EQ(saved.Type.value(2), 12);
    EXPECT_EQ(saved.Text.value(2), QStringLiteral("2"));
}

} // namespace
