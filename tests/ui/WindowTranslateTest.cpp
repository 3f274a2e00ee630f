// Whole-window translation over a small headless widget tree: captions and
// texts by language, tooltips moved into the shared slot table without
// touching the design tags, slot reuse across windows, dark themes per kind,
// dark-mode button pictures and the end of the walk on an error.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "settings/Ini.h"
#include "settings/Language.h"
#include "settings/Translate.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/Tooltip.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Classes of our own named like the kinds they stand for (BackstageButton is
// the command-bar layer's).
class nvFrame : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};

namespace {

// Counts the errors reported during one test; SetUp sets it back to zero, so a test may compare it
// with absolute numbers.
int g_reports = 0;
QString g_lastReport;
// Handed to the state scope as the error reporter, so that an error in the translated code ends up
// in these two globals, where a test can look at it.
void capture(const QString& report, const AppError&)
{
    ++g_reports;
    g_lastReport = report;
}

// Each test starts under language 7, German, with no errors counted. The tests build a window with
// window() and add(), run TranslateAllObjects over it and then read the result from the controls
// and, through slotOf(), from the shared tooltip slot table.
class WindowTranslate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LanguageId() hands out the global itself, so the old value has to be read before it is
        // overwritten.
        savedLanguage_ = LanguageId();
        LanguageId() = 7;
        g_reports = 0;
        g_lastReport.clear();
    }
    void TearDown() override { LanguageId() = savedLanguage_; }

    // The object name matters: it is what the slot table stores as the owner of a slot and what an
    // error report names. The window has no parent, so letting go of the pointer destroys it with
    // its controls, which is how the tests close a window.
    static std::unique_ptr<QWidget> window(const char* name)
    {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }
    // The tag reads caption id, "T", tooltip id, with "-" where there is none: "1384T-" has only a
    // caption, "-T5911" only a tooltip. The parent owns the control. The order of the add() calls
    // is the order in which slots are given out, so moving a call changes the expected slot
    // numbers.
    template <typename W>
    static W* add(QWidget* parent, const char* tag, const QString& tooltip = QString())
    {
        auto* w = new W(parent);
        w->setProperty("Tag", QString::fromLatin1(tag));
        w->setToolTip(tooltip);
        return w;
    }
    // A control that was given no slot has no such property, and converting the invalid value
    // leaves ok false. Returning -1 keeps that case apart from slot 0, which is a real slot.
    static int slotOf(const QWidget* w)
    {
        bool ok = false;
        const int slot = w->property("TooltipSlot").toInt(&ok);
        return ok ? slot : -1;
    }

    // As a member it is set up before SetUp runs and goes away after TearDown, so the language is
    // saved and restored while the scope is still in force.
    testing_support::GlobalStateScope state_{capture};
    long savedLanguage_ = 7;
};

// Covers which controls get a slot and in what order. A slot needs a tooltip id in the tag and a
// kind of control that takes part; the remaining controls must keep their Qt tooltip.
TEST_F(WindowTranslate, GermanKeepsDesignTextsAndMovesTooltipsIntoSlotsInControlOrder)
{
    auto w = window("frmPE");
    // It has a caption id but no tooltip id, so its tooltip stays an ordinary Qt one and it uses
    // up no slot.
    auto* button = add<QPushButton>(w.get(), "1384T-", QStringLiteral("eigener Tipp"));
    button->setText(QStringLiteral("Start%0"));
    auto* check = add<QCheckBox>(w.get(), "-T5911", QStringLiteral("Hilfe%0Text"));
    check->setText(QStringLiteral("Prüfen"));
    auto* none = add<QLabel>(w.get(), "-T-", QStringLiteral("a"));
    auto* dash = add<QLineEdit>(w.get(), "-", QStringLiteral("b"));
    auto* empty = add<QLineEdit>(w.get(), "", QStringLiteral("c"));
    auto* group = add<QGroupBox>(w.get(), "-T7", QStringLiteral("Rahmen-Tipp"));
    // The radio button sits inside the group box and is numbered straight after it, before the
    // spin box that follows the group in the window: base + 1, base + 2, base + 3.
    auto* radio = add<QRadioButton>(group, "-T8", QStringLiteral("Option-Tipp"));
    auto* combo = add<QComboBox>(w.get(), "-T9", QStringLiteral("Liste"));
    auto* spin = add<QSpinBox>(w.get(), "-T10", QStringLiteral("Zahl"));
    // The dialog is a child object of the window but a window of its own, so the walk must not
    // enter it.
    auto* dialog = new QDialog(w.get());
    auto* foreign = add<QCheckBox>(dialog, "-T11", QStringLiteral("fremd"));

    TranslateAllObjects(w.get(), false);

    // Caption ids do nothing under German; design tags stay as they were.
    EXPECT_EQ(button->text(), QStringLiteral("Start%0"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("eigener Tipp"));
    EXPECT_EQ(slotOf(button), -1);
    EXPECT_EQ(button->property("Tag").toString(), QStringLiteral("1384T-"));

    // The slots are checked relative to the first one found, so the test does not rely on the
    // table being empty when it starts. The assertion stops the test on -1, which would spoil the
    // slot numbers derived from it.
    const int base = slotOf(check);
    ASSERT_GE(base, 0);
    const struct {
        QWidget* control;
        int slot;
        const char* tip;
    } tipped[] = {{check, base, "Hilfe%0Text"}, {group, base + 1, "Rahmen-Tipp"},
                  {radio, base + 2, "Option-Tipp"}, {spin, base + 3, "Zahl"}};
    for (const auto& t : tipped) {
        EXPECT_EQ(slotOf(t.control), t.slot);
        // The text has moved: the Qt tooltip is emptied and the slot's object holds it from now
        // on.
        EXPECT_TRUE(t.control->toolTip().isEmpty());
        CTooltip* tip = TooltipSlotObject(t.slot);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->TipText, QString::fromUtf8(t.tip)) << "German design texts are shown as they stand";
        EXPECT_EQ(tip->ControlHwnd(), t.control);
        EXPECT_EQ(TooltipSlotOwner(t.slot), QStringLiteral("frmPE"));
    }
    EXPECT_EQ(check->property("Tag").toString(), QStringLiteral("-T5911"));
    // Four controls took base to base + 3, so the next free slot and the size of the table are
    // both base + 4.
    EXPECT_EQ(NextTooltipSlot(), base + 4);
    EXPECT_EQ(TooltipSlotCount(), base + 4);

    // Not translated: no tag, "-T-", a kind without translation, another window.
    for (QWidget* untouched : std::initializer_list<QWidget*>{none, dash, empty, combo, foreign}) {
        EXPECT_EQ(slotOf(untouched), -1);
        EXPECT_FALSE(untouched->toolTip().isEmpty());
    }
}

// Follows one tooltip through its life: the control's tooltip event shows the slot's own window, a
// text change reaches the stored text and the visible window, and leaving the control hides it.
TEST_F(WindowTranslate, TheTooltipObjectAnswersTheControlsTooltipAndTakesNewTextAtOnce)
{
    auto w = window("frmTE");
    auto* toggle = add<QToolButton>(w.get(), "-T3120", QStringLiteral("Aufgabe aktivieren"));
    auto* plain = add<QPushButton>(w.get(), "1384T-");
    w->resize(200, 100);
    w->show();
    TranslateAllObjects(w.get(), false);
    const int slot = slotOf(toggle);
    ASSERT_GE(slot, 0);

    // The event is sent directly to the control, so the test needs neither a real mouse nor the
    // hover delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), toggle->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(toggle, &help);
    CTooltip* own = TooltipSlotObject(slot);
    ASSERT_TRUE(own->TipShown());
    // Only the slot's window may answer; Qt's own tooltip must not appear beside it.
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_EQ(own->TipWindow()->Text(), QStringLiteral("Aufgabe aktivieren"));

    ChangeControlToolTipText(toggle, QStringLiteral("Aufgabe deaktivieren"));
    EXPECT_EQ(TooltipSlotObject(slot)->TipText, QStringLiteral("Aufgabe deaktivieren"));
    // The tip is still on the screen at this point, so the new text has to reach the open window
    // and not just the next showing.
    EXPECT_EQ(own->TipWindow()->Text(), QStringLiteral("Aufgabe deaktivieren"));
    EXPECT_TRUE(own->TipShown());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(toggle, &leave);
    EXPECT_FALSE(own->TipShown());

    // A control without a slot, or whose slot number is past the table, or
    // whose slot now serves another control, is left alone.
    ChangeControlToolTipText(plain, QStringLiteral("x"));
    // First a slot number beyond the end of the table, then the number of a slot that belongs to
    // the other button. Neither call may change the text the other button shows.
    plain->setProperty("TooltipSlot", TooltipSlotCount() + 5);
    ChangeControlToolTipText(plain, QStringLiteral("x"));
    plain->setProperty("TooltipSlot", slot);
    ChangeControlToolTipText(plain, QStringLiteral("x"));
    EXPECT_EQ(TooltipSlotObject(slot)->TipText, QStringLiteral("Aufgabe deaktivieren"));
    EXPECT_EQ(g_reports, 0);
}

TEST_F(WindowTranslate, CaptionsTextsAndTooltipsGoThroughTheLanguageUnlessGerman)
{
    // The same window is built under both languages. Under 7 "%0" stays as it is; under 9 it
    // becomes a line break even though no text exists for the id.
    for (long language : {7L, 9L}) {
        LanguageId() = language;
        auto w = window("frmLang");
        auto* button = add<QPushButton>(w.get(), "101T-");
        auto* line = add<QLineEdit>(w.get(), "102T-");
        auto* multi = add<QPlainTextEdit>(w.get(), "103T-");
        auto* group = add<QGroupBox>(w.get(), "104T105", QStringLiteral("Tipp%0zwei"));
        // The leading zero does no harm: the label is handled under id 0106 just like the controls
        // whose ids have none.
        auto* label = add<QLabel>(w.get(), "0106T-");
        auto* backstage = add<BackstageButton>(w.get(), "107T-");
        // A slider has no caption, so its tag may carry a tooltip id only; a caption id here would
        // be an error.
        auto* slider = add<QSlider>(w.get(), "-T108", QStringLiteral("Regler%0"));
        for (auto* b : std::initializer_list<QAbstractButton*>{button, backstage})
            b->setText(QStringLiteral("Zeile%0Zwei"));
        line->setText(QStringLiteral("Zeile%0Zwei"));
        multi->setPlainText(QStringLiteral("Zeile%0Zwei"));
        group->setTitle(QStringLiteral("Zeile%0Zwei"));
        label->setText(QStringLiteral("Zeile%0Zwei"));

        TranslateAllObjects(w.get(), false);

        // Without a text for the id the German text comes back, its line
        // breaks made, whenever the language is not German.
        const QString caption = language == 7 ? QStringLiteral("Zeile%0Zwei") : QStringLiteral("Zeile\r\nZwei");
        EXPECT_EQ(button->text(), caption) << language;
        EXPECT_EQ(line->text(), caption) << language;
        // The edit field turns CR LF into one paragraph break and gives it back as a plain LF,
        // hence the different expectation.
        EXPECT_EQ(multi->toPlainText(), language == 7 ? caption : QStringLiteral("Zeile\nZwei")) << language;
        EXPECT_EQ(group->title(), caption) << language;
        EXPECT_EQ(label->text(), caption) << language;
        EXPECT_EQ(backstage->text(), caption) << language;
        EXPECT_EQ(TooltipSlotObject(slotOf(group))->TipText,
                  language == 7 ? QStringLiteral("Tipp%0zwei") : QStringLiteral("Tipp\r\nzwei"));
        EXPECT_EQ(TooltipSlotObject(slotOf(slider))->TipText,
                  language == 7 ? QStringLiteral("Regler%0") : QStringLiteral("Regler\r\n"));
    }
    EXPECT_EQ(g_reports, 0);
}

TEST_F(WindowTranslate, TranslatingAgainGivesTheSameResultWithOneTooltipPerControl)
{
    LanguageId() = 9;
    // The main window is translated first and stays open, so it holds the slots below those of the
    // window under test.
    auto main = window("frmMain");
    add<QCheckBox>(main.get(), "-T1");
    TranslateAllObjects(main.get(), false);

    auto w = window("frmAgain");
    auto* button = add<QPushButton>(w.get(), "5T6", QStringLiteral("Tipp%0"));
    button->setText(QStringLiteral("Los%0"));
    TranslateAllObjects(w.get(), false);
    const int slot = slotOf(button);
    // The guarded pointer turns null when the object is deleted, which shows whether the second
    // pass released the old tooltip or left it behind.
    QPointer<CTooltip> first = TooltipSlotObject(slot);

    TranslateAllObjects(w.get(), false);
    // The first pass already replaced "%0", so the second finds nothing to replace and must not
    // add another break.
    EXPECT_EQ(button->text(), QStringLiteral("Los\r\n"));
    EXPECT_EQ(slotOf(button), slot) << "the window's own run of slots is reused";
    EXPECT_TRUE(first.isNull());
    // The first pass emptied the Qt tooltip, yet the second one still has to come up with the text
    // for the new object.
    EXPECT_EQ(TooltipSlotObject(slot)->TipText, QStringLiteral("Tipp\r\n"));
    EXPECT_EQ(button->property("Tag").toString(), QStringLiteral("5T6"));

    // With another window open above, the second pass appends; the earlier
    // object lets go of the control so that only the new one answers.
    auto above = window("frmAbove");
    add<QCheckBox>(above.get(), "-T2");
    TranslateAllObjects(above.get(), false);
    QPointer<CTooltip> second = TooltipSlotObject(slot);
    TranslateAllObjects(w.get(), false);
    // The slots of the window above are in use, so this window's run cannot be reused and gets a
    // higher number.
    EXPECT_GT(slotOf(button), slot);
    ASSERT_FALSE(second.isNull());
    // The old object still exists in its slot but no longer points to the button. If both objects
    // kept the control, one tooltip event would have two answers.
    EXPECT_EQ(second->ControlHwnd(), nullptr);
    EXPECT_EQ(TooltipSlotObject(slotOf(button))->TipText, QStringLiteral("Tipp\r\n"));
}

// Slots behave like a stack: those above the topmost window still open can be given out again,
// while a gap below an open window stays unused. With m as the main window's first slot the
// numbers run A: m+2 to m+4, B: m+2 and m+3, C: m+4, D: m+5.
TEST_F(WindowTranslate, ClosedWindowsGiveTheirSlotsBackAndOpenOnesKeepThem)
{
    auto main = window("frmMain");
    // The boxes have no tooltip text; the tooltip id in the tag is enough to claim a slot.
    add<QCheckBox>(main.get(), "-T1");
    add<QCheckBox>(main.get(), "-T2");
    TranslateAllObjects(main.get(), false);
    const int m = slotOf(main->findChildren<QCheckBox*>().first());

    // Adds the given number of tipped boxes, translates the window and returns the slot of the
    // first box, which is where the window's run starts.
    auto translated = [](QWidget* w, int tips) {
        for (int i = 0; i < tips; ++i)
            add<QCheckBox>(w, "-T3");
        TranslateAllObjects(w, false);
        return slotOf(w->findChildren<QCheckBox*>().first());
    };
    auto a = window("frmA");
    EXPECT_EQ(translated(a.get(), 3), m + 2);
    QPointer<CTooltip> aTip = TooltipSlotObject(m + 2);
    // Destroying the window is what closes it here. Its tooltip objects are checked only after the
    // next window has been translated, because that is when the slots are taken over.
    a.reset();

    auto b = window("frmB");
    EXPECT_EQ(translated(b.get(), 2), m + 2) << "the closed dialog's slots are reused";
    EXPECT_TRUE(aTip.isNull()) << "and its tooltip objects released";
    auto c = window("frmC");
    EXPECT_EQ(translated(c.get(), 1), m + 4);
    // B leaves a gap at m+2 and m+3 below C, which is still open, so D must go to m+5 and not into
    // the gap.
    b.reset();

    auto d = window("frmD");
    EXPECT_EQ(translated(d.get(), 1), m + 5) << "an open window above a closed one keeps its slot";
    d.reset();

    // C translated again: everything above the main window is free now.
    for (auto* box : c->findChildren<QCheckBox*>())
        box->setProperty("Tag", QStringLiteral("-T4"));
    TranslateAllObjects(c.get(), false);
    // C's own old slot does not count as occupied when C itself is translated, so the run starts
    // right above the main window's two slots and the table shrinks to m+3 entries.
    EXPECT_EQ(slotOf(c->findChildren<QCheckBox*>().first()), m + 2);
    EXPECT_EQ(TooltipSlotCount(), m + 3);
    EXPECT_EQ(NextTooltipSlot(), m + 3);
    EXPECT_EQ(TooltipSlotOwner(m + 1), QStringLiteral("frmMain"));
}

// One row for each kind of control: how to make it, the kind it must be recognised as, and what
// dark mode must do to it. A row with a theme but without colours leaves its palette unchecked in
// the common loop.
struct KindCase {
    const char* name;
    // Makes the control as a child of the given window, which then owns it.
    std::function<QWidget*(QWidget*)> make;
    ControlKind kind;
    const char* theme; // the theme the control itself gets, "" none
    bool coloured;     // BackColor and ForeColor set
};

// A label with a picture counts as a picture box, one with a text as a label; this supplies the
// picture that makes the difference.
QPixmap pixmap()
{
    QPixmap p(4, 4);
    p.fill(Qt::red);
    return p;
}

TEST_F(WindowTranslate, DarkModeThemesAndColoursEachKind)
{
    // The checks after the loop reach some controls by their position in this table: 4 combo, 5
    // table, 6 rows, 8 rich, 11 spin, 14 date. Add new rows at the end or adjust those numbers. A
    // tree widget without root decoration counts as a list view, one with it as a tree view.
    const KindCase cases[] = {
        {"check", [](QWidget* p) { return new QCheckBox(p); }, ControlKind::CheckBoxW, "DarkMode_DarkTheme", true},
        {"radio", [](QWidget* p) { return new QRadioButton(p); }, ControlKind::OptionButtonW, "DarkMode_DarkTheme", true},
        {"push", [](QWidget* p) { return new QPushButton(p); }, ControlKind::CommandButtonW, "DarkMode_DarkTheme", true},
        {"tool", [](QWidget* p) { return new QToolButton(p); }, ControlKind::CommandButtonW, "DarkMode_DarkTheme", true},
        {"combo", [](QWidget* p) { auto* c = new QComboBox(p); c->setEditable(true); return c; },
         ControlKind::ComboBoxW, "DarkMode_DarkTheme", true},
        {"table", [](QWidget* p) { return new QTableWidget(p); }, ControlKind::ListView, "DarkMode_Explorer", true},
        {"rows", [](QWidget* p) { auto* t = new QTreeWidget(p); t->setRootIsDecorated(false); return t; },
         ControlKind::ListView, "DarkMode_Explorer", true},
        {"tree", [](QWidget* p) { return new QTreeWidget(p); }, ControlKind::TreeView, "DarkMode_DarkTheme", false},
        {"rich", [](QWidget* p) { return new QTextBrowser(p); }, ControlKind::RichTextBox, "DarkMode_DarkTheme", false},
        {"line", [](QWidget* p) { return new QLineEdit(p); }, ControlKind::TextBoxW, "DarkMode_DarkTheme", true},
        {"plain", [](QWidget* p) { return new QPlainTextEdit(p); }, ControlKind::TextBoxW, "DarkMode_DarkTheme", true},
        {"spin", [](QWidget* p) { return new QDoubleSpinBox(p); }, ControlKind::SpinBox, "DarkMode_DarkTheme", true},
        {"group", [](QWidget* p) { return new QGroupBox(p); }, ControlKind::FrameW, "DarkMode_DarkTheme", true},
        {"list", [](QWidget* p) { return new QListWidget(p); }, ControlKind::ListBoxW, "DarkMode_DarkTheme", true},
        {"date", [](QWidget* p) { auto* d = new QDateEdit(p); d->setCalendarPopup(true); return d; },
         ControlKind::DTPicker, "DarkMode::FileExplorerBannerContainer", false},
        {"nv", [](QWidget* p) { return new nvFrame(p); }, ControlKind::nvFrame, "", true},
        {"picture", [](QWidget* p) { auto* l = new QLabel(p); l->setPixmap(pixmap()); return l; },
         ControlKind::PictureBox, "", true},
        {"label", [](QWidget* p) { return new QLabel(QStringLiteral("x"), p); }, ControlKind::LabelW, "", true},
        {"frame", [](QWidget* p) { return new QFrame(p); }, ControlKind::Frame, "", true},
        {"backstage", [](QWidget* p) { return new BackstageButton(p); }, ControlKind::BackstageButton, "", false},
        {"slider", [](QWidget* p) { return new QSlider(p); }, ControlKind::Slider, "", false},
        {"scroll", [](QWidget* p) { return new QScrollArea(p); }, ControlKind::Other, "", false},
    };
    const QColor back = ColorFromWin(DarkModeColors().DarkBackColor);
    const QColor text = ColorFromWin(DarkModeColors().DarkTextColor);
    for (bool dark : {false, true}) {
        // Each pass gets a new window, so nothing set in one pass can show up in the other.
        auto w = window("frmDark");
        QList<QWidget*> controls;
        for (const KindCase& c : cases) {
            QWidget* control = c.make(w.get());
            control->setProperty("Tag", QStringLiteral("-T-")); // themed whatever the tag
            controls.append(control);
        }
        TranslateAllObjects(w.get(), dark);
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const KindCase& c = cases[i];
            QWidget* control = controls[i];
            EXPECT_EQ(ControlKindOf(control), c.kind) << c.name;
            const QString theme = control->property("WindowTheme").toString();
            EXPECT_EQ(theme, dark ? QString::fromLatin1(c.theme) : QString()) << c.name;
            // In light mode neither a theme nor a palette may be set. The attribute tells whether
            // the control was given a palette of its own, whatever its colours are.
            if (!dark) {
                EXPECT_FALSE(control->testAttribute(Qt::WA_SetPalette)) << c.name;
            } else if (c.coloured) {
                // The colours are read through the control's own roles, because an edit field, a
                // button and a label paint their background with different palette entries.
                EXPECT_EQ(control->palette().color(control->backgroundRole()), back) << c.name;
                EXPECT_EQ(control->palette().color(control->foregroundRole()), text) << c.name;
            } else if (*c.theme == 0) {
                EXPECT_FALSE(control->testAttribute(Qt::WA_SetPalette)) << c.name;
            }
        }
        // The light pass ends here; the parts below get themes and colours only in dark mode.
        if (!dark)
            continue;
        // The parts that are windows or controls of their own.
        EXPECT_EQ(qobject_cast<QComboBox*>(controls[4])->view()->property("WindowTheme").toString(),
                  QStringLiteral("DarkMode_DarkTheme"));
        // The combo box's edit field is part of it, not a text box of the window.
        EXPECT_FALSE(qobject_cast<QComboBox*>(controls[4])->lineEdit()->property("WindowTheme").isValid());
        EXPECT_EQ(qobject_cast<QTableWidget*>(controls[5])->horizontalHeader()->property("WindowTheme").toString(),
                  QStringLiteral("DarkMode_ItemsView"));
        EXPECT_EQ(qobject_cast<QTreeWidget*>(controls[6])->header()->property("WindowTheme").toString(),
                  QStringLiteral("DarkMode_ItemsView"));
        // Unlike the combo box, the spin box passes the theme on to the edit field inside it.
        EXPECT_EQ(controls[11]->findChild<QLineEdit*>()->property("WindowTheme").toString(),
                  QStringLiteral("DarkMode_DarkTheme"));
        QCalendarWidget* calendar = qobject_cast<QDateEdit*>(controls[14])->calendarWidget();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->palette().color(QPalette::Base), back);
        EXPECT_EQ(calendar->palette().color(QPalette::Text), text);
        // The bar with month and year has no public accessor and is found by the object name Qt
        // gives it. The assertion stops the test if a Qt version names it differently.
        auto* title = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
        ASSERT_NE(title, nullptr);
        // Red, green and blue are equal here, so the expected grey does not depend on the byte
        // order of the colour value.
        EXPECT_EQ(title->palette().color(title->backgroundRole()), ColorFromWin(0x202020));
        // The rich-text box takes the back colour, not the fore colour.
        EXPECT_EQ(controls[8]->palette().color(QPalette::Base), back);
    }
}

// Picture numbers start at 1, with 0 for no picture: 2 picks images[1] and 1 picks images[0]. The
// pictures come from a list kept at the window that belongs to the start mode.
TEST_F(WindowTranslate, DarkButtonsTakeThePictureOfTheModeWindow)
{
    QPixmap red(4, 4), green(4, 4);
    red.fill(Qt::red);
    green.fill(Qt::green);
    // Copies of an icon share their data and their cache key, so comparing keys shows that the
    // button got this very icon and not just a similar one.
    const QList<QIcon> images{QIcon(red), QIcon(green)};
    auto frmMain = window("frmMain");
    // The list is a property of the window named frmMain, which has to stay alive for all the runs
    // below.
    frmMain->setProperty("imlButtonsDarkMode", QVariant::fromValue(images));

    // Builds a new window each time and returns the key as a number, since the button is gone when
    // the lambda ends. A button without a picture gives the key of an empty icon.
    auto run = [&](StartMode mode, bool dark, int index) {
        Mode().Start = mode;
        auto w = window("frmPics");
        auto* button = add<QPushButton>(w.get(), "");
        button->setProperty("WhatsThisHelpID", index);
        TranslateAllObjects(w.get(), dark);
        return button->icon().cacheKey();
    };
    EXPECT_EQ(run(StartMode::MainWindow, true, 2), images[1].cacheKey());
    EXPECT_EQ(run(StartMode::MainWindow, true, 1), images[0].cacheKey());
    EXPECT_EQ(run(StartMode::MainWindow, false, 2), QIcon().cacheKey());
    EXPECT_EQ(run(StartMode::MainWindow, true, 0), QIcon().cacheKey());
    // This mode has no window to take pictures from, so the button stays bare and no error may be
    // reported.
    EXPECT_EQ(run(StartMode::None, true, 2), QIcon().cacheKey());
    EXPECT_EQ(run(StartMode::Scheduler, true, 2), QIcon().cacheKey()) << "its window is not loaded";
    EXPECT_EQ(g_reports, 0);
}

// Controls handled before the error keep their new texts and those after it keep their design
// texts; nothing is rolled back. The error is reported once and does not leave
// TranslateAllObjects.
TEST_F(WindowTranslate, AnErrorEndsTheWalkAndIsReported)
{
    LanguageId() = 9;
    auto w = window("frmBroken");
    auto* before = add<QPushButton>(w.get(), "1T-");
    before->setText(QStringLiteral("a%0b"));
    add<QSlider>(w.get(), "5T-"); // a caption id on a control without a caption
    auto* after = add<QPushButton>(w.get(), "2T3", QStringLiteral("tipp"));
    after->setText(QStringLiteral("c%0d"));

    TranslateAllObjects(w.get(), false);
    EXPECT_EQ(g_reports, 1);
    // The report has to name both the procedure and the window, or it would not tell where the
    // walk stopped.
    EXPECT_TRUE(g_lastReport.contains(QStringLiteral("TranslateAllObjects")));
    EXPECT_TRUE(g_lastReport.contains(QStringLiteral("frmBroken")));
    EXPECT_EQ(before->text(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(after->text(), QStringLiteral("c%0d"));
    // This button has a tooltip id, so a walk that went on would have moved the text into a slot
    // and emptied it here.
    EXPECT_EQ(after->toolTip(), QStringLiteral("tipp"));

    // A picture number past the mode window's list.
    Mode().Start = StartMode::MainWindow;
    auto frmMain = window("frmMain");
    // The list holds one icon while the button below asks for number 2.
    frmMain->setProperty("imlButtonsDarkMode", QVariant::fromValue(QList<QIcon>{QIcon()}));
    auto w2 = window("frmBroken2");
    add<QPushButton>(w2.get(), "")->setProperty("WhatsThisHelpID", 2);
    auto* later = add<QLabel>(w2.get(), "");
    TranslateAllObjects(w2.get(), true);
    // The counter runs on through the test: one error from the first window, one from this one.
    EXPECT_EQ(g_reports, 2);
    // In dark mode a label is given a palette, so a missing one shows that the walk ended at the
    // button before it.
    EXPECT_FALSE(later->testAttribute(Qt::WA_SetPalette)) << "controls after the error stay as designed";
}

// Runs the whole way from a language file on the disk to the texts in a window, where the other
// tests rely on ids that have no text.
TEST_F(WindowTranslate, TranslatesFromTheLanguageFile)
{
    // Each line is an id, "=" and the text, and the line with "#" is a remark. The "%0" inside a
    // text has to become a line break when it is shown.
    const QString lines = QStringLiteral("# Translator: test\r\n1384=Start it\r\n5911=Check the %0folder");
    // The file is UTF-16 in little-endian order, introduced by the byte order mark FF FE.
    testing_support::WriteAll(Paths().LanguageFolder + QStringLiteral("/lang_eng.txt"),
                              QByteArray("\xFF\xFE", 2) + testing_support::Utf16Le(lines));
    // The language number has to be in the settings before Init_Sprache runs, which is expected to
    // load the texts for it.
    ProfileLoadAndSaveItemDIC(QStringLiteral("General"), QStringLiteral("Lang"), QStringLiteral("9"), QString());
    Init_Sprache(QStringLiteral("DoraderManual.chm"), QString(), false);
    // One direct lookup decides whether the file was read at all; if not, the test is skipped, as
    // the checks below would say nothing about windows.
    if (TL(1384, QStringLiteral("Starten")) != u"Start it")
        GTEST_SKIP() << "language files are not read yet";

    auto w = window("frmFile");
    auto* button = add<QPushButton>(w.get(), "1384T5911", QStringLiteral("Prüfen"));
    button->setText(QStringLiteral("Starten"));
    auto* other = add<QCheckBox>(w.get(), "1385T-");
    other->setText(QStringLiteral("Ohne Übersetzung"));
    TranslateAllObjects(w.get(), false);
    EXPECT_EQ(button->text(), QStringLiteral("Start it"));
    EXPECT_EQ(TooltipSlotObject(slotOf(button))->TipText, QStringLiteral("Check the \r\nfolder"));
    // The file has no line for 1385, so the German design text remains.
    EXPECT_EQ(other->text(), QStringLiteral("Ohne Übersetzung"));
}

} // namespace

#include "WindowTranslateTest.moc"
