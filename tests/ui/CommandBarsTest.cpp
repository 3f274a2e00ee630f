// The command-bar layer over a stand-in window built with AddControl: the
// argument rules, key bindings (also with no visible control), the registry
// and FindControl across sub-menus, enabling a bar to a depth, context menus,
// the layout kept from one instance to a new one and state files that must
// not be applied.
#include "GlobalStateScope.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/Themes.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "core/RunMode.h"

#include <QApplication>
#include <QDataStream>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Counter and text are globals because the report handler is a plain function with no fixture to
// reach. They outlive a test, so SetUp clears them, and a test can then assert exact counts such
// as 0 or 2.
int g_reports = 0;
QString g_lastReport;
void capture(const QString& report, const AppError&)
{
    ++g_reports;
    g_lastReport = report;
}

QIcon squareIcon(const QColor& color)
{
    QPixmap pm(16, 16);
    // The pixels of a new QPixmap are undefined until filled, so the transparent fill has to come
    // before the drawing or the margin would hold garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setBrush(color);
    p.setPen(color.darker());
    // A one-pixel pen makes the outline one pixel larger than the given size: the square covers
    // pixels 1 to 14 and leaves a transparent margin of one pixel in the 16 by 16 image.
    p.drawRect(1, 1, 13, 13);
    return QIcon(pm);
}

// AddControl with the arguments most call sites pass.
CommandBarControl* add(CommandBar* bar, int type, int id, const QString& caption, int icon = 9999,
                       bool beginGroup = false, const QString& shortcut = QString(), int keyFlags = 0)
{
    // Mind the order: `shortcut` comes before `keyFlags` in this helper but after them in
    // AddControl. The empty tooltip with `true` behind it makes the caption the tooltip. The flags
    // after the shortcut stand for enabled, visible, not checked and Flag17 off; the last two copy
    // the tooltip to the description and set Flag24.
    return AddControl(bar, type, id, caption, icon, beginGroup, QString(), 0, QStringLiteral("Controls"), true,
                      keyFlags, shortcut, true, true, false, false, QString(), true, true);
}

// The stand-in window: a menu bar with a pop-up holding a sub-menu, two
// toolbars with a split button, an edit box and a label, and a context menu.
struct StandIn {
    // The window owns the bars, which are a child of it, so the raw pointers below end with this
    // struct. A test must not use a bar or control once its StandIn has gone out of scope.
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    CommandBars* bars = nullptr;
    CommandBarsImageManager* images = nullptr;

    explicit StandIn(const QString& name = QStringLiteral("cbrMain"))
    {
        window->setObjectName(QStringLiteral("frmStandIn"));
        window->setCentralWidget(new QTextEdit(QStringLiteral("Inhalt"), window.get()));
        bars = new CommandBars(window.get(), name);
        images = new CommandBarsImageManager(window.get());
        images->SetIcon(1, squareIcon(QColor(0x27, 0x7D, 0xF3)));
        images->SetIcon(2, squareIcon(QColor(0x46, 0x95, 0x4A)));
        images->SetIcon(3, squareIcon(QColor(0xC4, 0x4B, 0x4C)));
        bars->SetIcons(images);

        // The menu bar is there without an Add call and counts as bar 1, so the two toolbars added
        // below become bars 2 and 3. Many tests address the bars by these numbers; inserting a bar
        // here shifts them.
        CommandBar* menu = bars->ActiveMenuBar();
        CommandBarControl* file = add(menu, xtpControlPopup, 0, QStringLiteral("&Datei"));
        // A shortcut text also registers a key binding for the id. This entry and the next one
        // account for two of the three bindings that the key test counts after adding its own.
        add(file->CommandBarPopup(), xtpControlButton, 100, QStringLiteral("Öffnen"), 1, false, QStringLiteral("F10"));
        add(file->CommandBarPopup(), xtpControlButton, 101, QStringLiteral("Speichern"), 2, false, QStringLiteral("s"),
            FCONTROL);
        CommandBarControl* more = add(file->CommandBarPopup(), xtpControlPopup, 0, QStringLiteral("Weitere"), 9999, true);
        add(more->CommandBarPopup(), xtpControlButton, 102, QStringLiteral("Tief unten"));
        add(menu, xtpControlPopup, 0, QStringLiteral("&Ansicht"));

        CommandBar* tools = bars->Add(QStringLiteral("Standard"), 0);
        add(tools, xtpControlButton, 200, QStringLiteral("Start"), 1);
        CommandBarControl* split = add(tools, xtpControlSplitButtonPopup, 201, QStringLiteral("Vorschau"), 2, true);
        add(split->CommandBarPopup(), xtpControlButton, 202, QStringLiteral("Nur Vorschau"));
        // Icon -1 means that no icon is set, unlike the default 9999, which is stored as an id.
        // The edit box is third on its bar and the label fourth; tests reach the label by that
        // position, because its id 0 is shared with the pop-ups.
        CommandBarControl* edit = add(tools, xtpControlEdit, 203, QStringLiteral("Suche"), -1, true);
        edit->SetEditWidth(120);
        edit->SetEditText(QStringLiteral("*.txt"));
        add(tools, xtpControlLabel, 0, QStringLiteral("Filter:"), -1, true);

        CommandBar* second = bars->Add(QStringLiteral("Protokoll"), 0);
        add(second, xtpControlButton, 300, QStringLiteral("Protokoll"), 3);
        // Id 100 now exists twice: inside the pop-up of the menu bar and directly on this toolbar.
        // The FindControl test tells the two apart by the caption, so the captions have to stay
        // different.
        add(second, xtpControlButton, 100, QStringLiteral("Öffnen (2)"), 1);

        CommandBar* context = bars->AddContextMenu(900, QStringLiteral("Kontext"));
        add(context, xtpControlButton, 901, QStringLiteral("Ausschneiden"), 1);
        add(context, xtpControlButton, 902, QStringLiteral("Kopieren"), 2);
        add(context, xtpControlButton, 903, QStringLiteral("Löschen"), 3, true);
        window->resize(560, 260);
    }
};

class CommandBarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_reports = 0;
        g_lastReport.clear();
    }
    // The handler is in place for as long as the fixture object lives. A StandIn local to a test
    // body is destroyed before the fixture, so reports raised while it is torn down still reach
    // `capture`.
    testing_support::GlobalStateScope state_{capture};
};

TEST_F(CommandBarsTest, StandInHasItsBarsAndControlsInOrder)
{
    StandIn s;
    // Four bars were made, but the context menu is not counted. Bar() counts from 1, so both 0 and
    // Count() + 1 give null instead of a bar.
    ASSERT_EQ(s.bars->Count(), 3);
    EXPECT_EQ(s.bars->Bar(1)->BarKind(), CommandBar::Kind::MenuBar);
    EXPECT_EQ(s.bars->Bar(2)->Title(), QStringLiteral("Standard"));
    EXPECT_EQ(s.bars->Bar(3)->Title(), QStringLiteral("Protokoll"));
    EXPECT_EQ(s.bars->Bar(0), nullptr);
    EXPECT_EQ(s.bars->Bar(4), nullptr);
    EXPECT_EQ(s.bars->Bar(2)->Count(), 4);

    QList<int> ids;
    for (CommandBarControl* c : s.bars->Registry())
        ids << c->Id();
    // The registry lists the controls in the order they were added, those in sub-menus and the
    // context menu included. The zeros are the pop-ups Datei, Weitere and Ansicht and then the
    // label, so an id need not be unique.
    EXPECT_EQ(ids, (QList<int>{0, 100, 101, 0, 102, 0, 200, 201, 202, 203, 0, 300, 100, 901, 902, 903}));

    // Each type has its Qt form: a pop-up and a split button carry a menu, an
    // edit box and a label show as widgets on the toolbar.
    CommandBarControl* split = s.bars->FindControl(201);
    ASSERT_NE(split->CommandBarPopup(), nullptr);
    EXPECT_EQ(split->menu(), split->CommandBarPopup()->Menu());
    // A control is itself a QAction, so the toolbar can name the widget it made for it. The cast
    // gives null if the control took another form.
    auto* splitButton = qobject_cast<QToolButton*>(s.bars->Bar(2)->ToolBar()->widgetForAction(split));
    ASSERT_NE(splitButton, nullptr);
    EXPECT_EQ(splitButton->popupMode(), QToolButton::MenuButtonPopup);
    auto* edit = qobject_cast<QLineEdit*>(s.bars->Bar(2)->ToolBar()->widgetForAction(s.bars->FindControl(203)));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("*.txt"));
    // As wide as asked where the bar has room, narrower where it has not.
    EXPECT_EQ(edit->sizeHint().width(), 120);
    EXPECT_EQ(edit->maximumWidth(), 120);
    EXPECT_LT(edit->minimumSizeHint().width(), 120);
    QSignalSpy keys(s.bars, &CommandBars::CommandBarKeyDown);
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(s.bars->FindControl(203)->EditText(), QStringLiteral("*.txtx"));
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys[0][0].value<CommandBar*>(), s.bars->Bar(2));
    EXPECT_EQ(keys[0][1].toInt(), int(Qt::Key_X));
    // The third signal argument is a mask of the modifier keys: 0 for a plain key, 3 when Shift
    // and Ctrl are held together as below.
    EXPECT_EQ(keys[0][2].toInt(), 0);
    QTest::keyClick(edit, Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
    // QTest sends presses of the modifier keys before the key itself, so earlier signals may
    // belong to Shift and Ctrl. The last one is the arrow key.
    EXPECT_EQ(keys.last()[1].toInt(), int(Qt::Key_Down));
    EXPECT_EQ(keys.last()[2].toInt(), 3);
    // Return in the edit box is the control's Execute.
    QSignalSpy executed(s.bars, &CommandBars::Execute);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(executed.count(), 1);
    EXPECT_EQ(executed[0][0].toInt(), 203);
    // A control with a bound id names its key.
    EXPECT_EQ(s.bars->FindControl(100)->shortcut(), QKeySequence(Qt::Key_F10));
    EXPECT_EQ(s.bars->FindControl(300)->shortcut(), QKeySequence());
    // Controls() is an ordinary list counted from 0, while Bar() counts from 1: index 3 is the
    // fourth control of bar 2, the label.
    EXPECT_NE(qobject_cast<QLabel*>(s.bars->Bar(2)->ToolBar()->widgetForAction(s.bars->Bar(2)->Controls()[3])), nullptr);

    // A type the layer does not offer is refused and reported; nothing is added.
    EXPECT_EQ(add(s.bars->Bar(2), 5, 250, QStringLiteral("Kombination")), nullptr);
    EXPECT_EQ(g_reports, 1);
    EXPECT_TRUE(g_lastReport.contains(QStringLiteral("AddControl")));
    EXPECT_EQ(s.bars->Bar(2)->Count(), 4);
    // A missing bar is handled like a refused type: null comes back and one more report is raised,
    // which takes the count from 1 to 2. Callers that chain on the result have to reckon with
    // null.
    EXPECT_EQ(AddControl(nullptr, 1, 1, QStringLiteral("x"), -1, false, {}, 0, {}, true, 0, {}, true, true, false,
                         false, {}, true, true),
              nullptr);
    EXPECT_EQ(g_reports, 2);
}

// A label's caption is a text of the program or the user's (a task's name
// in the scheduler's views): shown as written, never as markup, also after
// a change.
TEST_F(CommandBarsTest, ALabelShowsItsCaptionAsWritten)
{
    StandIn s;
    CommandBarControl* control = s.bars->Bar(2)->Controls()[3];
    auto* label = qobject_cast<QLabel*>(s.bars->Bar(2)->ToolBar()->widgetForAction(control));
    ASSERT_NE(label, nullptr);
    const QString caption = QStringLiteral(" <b>Task</b> &amp; <img src=\"x\"> ");
    control->SetCaption(caption);
    EXPECT_EQ(label->text(), caption);
    // QLabel::text() returns the string that was set whatever the format, so the check above would
    // pass for a label that renders markup. The default format guesses from the content and would
    // take this caption for rich text; the plain format rules that out.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(CommandBarsTest, AddControlSetsEveryArgument)
{
    StandIn s;
    CommandBar* bar = s.bars->Bar(3);
    struct Case {
        const char* tooltip;
        bool fromCaption;
        bool descriptionFromTip;
        const char* wantTip;
        const char* wantDescription;
    };
    // Two steps decide the texts. An empty tooltip is replaced by the caption if `fromCaption` is
    // set; then the description takes the resulting tooltip if `descriptionFromTip` is set. Row
    // one gives Knopf twice. In row three the tooltip stays empty, so the description copied from
    // it is empty too.
    const Case cases[] = {
        {"", true, true, "Knopf", "Knopf"},
        {"", true, false, "Knopf", ""},
        {"", false, true, "", ""},
        {"Eigener Tipp", true, true, "Eigener Tipp", "Eigener Tipp"},
        {"Eigener Tipp", false, false, "Eigener Tipp", ""},
    };
    int id = 400;
    for (const Case& c : cases) {
        // The flags here are the reverse of those in `add`: disabled, hidden, checked, Flag17 on
        // and Flag24 off. An argument that AddControl dropped or swapped would therefore show up
        // against the usual values. The ids run from 401 to 405.
        CommandBarControl* control =
            AddControl(bar, xtpControlButton, ++id, QStringLiteral("Knopf"), 2, true, QString::fromUtf8(c.tooltip), 3,
                       QStringLiteral("Controls"), c.fromCaption, 0, QString(), false, false, true, true,
                       QStringLiteral("42"), c.descriptionFromTip, false);
        ASSERT_NE(control, nullptr);
        SCOPED_TRACE(c.tooltip);
        EXPECT_EQ(control->TooltipText(), QString::fromUtf8(c.wantTip));
        EXPECT_EQ(control->DescriptionText(), QString::fromUtf8(c.wantDescription));
        EXPECT_EQ(control->Id(), id);
        EXPECT_TRUE(control->BeginGroup());
        EXPECT_EQ(control->Style(), 3);
        EXPECT_EQ(control->Category(), QStringLiteral("Controls"));
        EXPECT_FALSE(control->Enabled());
        EXPECT_FALSE(control->Visible());
        EXPECT_TRUE(control->Checked());
        EXPECT_TRUE(control->Flag17());
        EXPECT_FALSE(control->Flag24());
        EXPECT_EQ(control->Parameter(), QStringLiteral("42"));
        EXPECT_EQ(control->IconId(), 2);
        EXPECT_FALSE(control->icon().isNull());
    }
    // Icon id -1 leaves the control's icon alone; 9999 is set like any id and
    // shows nothing, since the store has no such icon.
    CommandBarControl* none = add(bar, xtpControlButton, 500, QStringLiteral("Ohne"), -1);
    EXPECT_EQ(none->IconId(), -1);
    CommandBarControl* empty = add(bar, xtpControlButton, 501, QStringLiteral("Leer"), 9999);
    EXPECT_EQ(empty->IconId(), 9999);
    EXPECT_TRUE(empty->icon().isNull());
    // An icon the shared store gets later reaches the control.
    s.images->SetIcon(9999, squareIcon(Qt::yellow));
    // The control kept id 9999 although the store had nothing for it. That is why a later SetIcon
    // under this id can fill it in without the control being touched again.
    EXPECT_FALSE(empty->icon().isNull());
    EXPECT_EQ(g_reports, 0);
}

TEST_F(CommandBarsTest, ShortcutTextsGiveVirtualKeys)
{
    // F1 to F12, with a capital F, give 111 plus the number, so F10 is 121. Other texts give the
    // code of their first character in upper case: "f10" and "F13" both end as F, 70, and "ä" as
    // Ä, 196. An empty text gives 0, no key.
    const struct {
        const char* text;
        int key;
    } cases[] = {{"F1", 112}, {"F10", 121}, {"F12", 123}, {"f10", 70}, {"F13", 70}, {"s", 83},
                 {"S", 83},   {"ä", 196},   {"", 0},      {"1", 49},   {".", 46}};
    for (const auto& c : cases)
        EXPECT_EQ(ShortcutVirtualKey(QString::fromUtf8(c.text)), c.key) << c.text;
    EXPECT_EQ(CommandBars::KeySequenceOf(0, 121), QKeySequence(Qt::Key_F10));
    EXPECT_EQ(CommandBars::KeySequenceOf(FCONTROL | FSHIFT, 83), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // The number is read as a virtual key and not as a character: 46 is Delete here, although it
    // is also the character code of a full stop. A number without a matching key, such as 196
    // below, gives an empty sequence.
    EXPECT_EQ(CommandBars::KeySequenceOf(FALT, 46), QKeySequence(Qt::ALT | Qt::Key_Delete));
    EXPECT_TRUE(CommandBars::KeySequenceOf(0, 196).isEmpty());
}

TEST_F(CommandBarsTest, KeyBindingsFireExecuteAlsoWithoutVisibleControl)
{
    StandIn s;
    QSignalSpy spy(s.bars, &CommandBars::Execute);
    // The controls with id 101 are hidden; a binding with no control at all.
    s.bars->FindControl(101)->SetVisible(false);
    s.bars->AddKeyBinding(FCONTROL | FALT, 'K', 777);
    EXPECT_EQ(s.bars->KeyBindingCount(), 3);
    s.window->show();
    s.window->activateWindow();
    // Qt shortcuts fire in the active window, so the keys must wait for activation. Without it the
    // test would fail further down on a missing signal instead of here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.window.get()));

    // The keys go to the text edit, as they would while the user is typing; the bindings of the
    // window have to take them from there.
    QWidget* focus = s.window->centralWidget();
    QTest::keyClick(focus, Qt::Key_F10);
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][0].toInt(), 100);
    EXPECT_EQ(spy[0][1].value<CommandBarControl*>(), s.bars->FindControl(100));
    EXPECT_EQ(spy[1][0].toInt(), 101);
    EXPECT_EQ(spy[2][0].toInt(), 777);
    // Execute is sent with a null control when no control carries the id, so a handler has to test
    // the pointer before using it and can rely on the id alone.
    EXPECT_EQ(spy[2][1].value<CommandBarControl*>(), nullptr);

    // A triggered control reports itself; its checked state stays the code's.
    CommandBarControl* start = s.bars->FindControl(200);
    start->SetChecked(true);
    // A checkable QAction flips its state when triggered. Both the layer's own state and that of
    // the action are checked afterwards, since a click must not undo what SetChecked set.
    start->trigger();
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy[3][0].toInt(), 200);
    EXPECT_TRUE(start->Checked());
    EXPECT_TRUE(start->isChecked());
}

TEST_F(CommandBarsTest, FindControlSearchesSubMenusOnRequest)
{
    StandIn s;
    // Id 100 is first in the menu's pop-up, then directly on toolbar 3.
    EXPECT_EQ(s.bars->FindControl(100, true)->Caption(), QStringLiteral("Öffnen"));
    // Without the search in sub-menus the entry in the pop-up of bar 1 is passed over, and the
    // control lying directly on bar 3 is found. With it, the first match in bar order wins.
    EXPECT_EQ(s.bars->FindControl(100, false)->Caption(), QStringLiteral("Öffnen (2)"));
    EXPECT_EQ(s.bars->FindControl(102, true)->Caption(), QStringLiteral("Tief unten"));
    EXPECT_EQ(s.bars->FindControl(102, false), nullptr);
    EXPECT_EQ(s.bars->FindControl(202, true)->Caption(), QStringLiteral("Nur Vorschau"));
    EXPECT_EQ(s.bars->FindControl(200, false)->Caption(), QStringLiteral("Start"));
    EXPECT_EQ(s.bars->FindControl(12345, true), nullptr);
    EXPECT_EQ(s.bars->FindControl(901, true)->Caption(), QStringLiteral("Ausschneiden"));
    EXPECT_EQ(s.bars->FindContextMenu(900)->Count(), 3);
    // Context menus are looked up by the id of the menu, 900. 901 is an entry inside it and
    // therefore no match.
    EXPECT_EQ(s.bars->FindContextMenu(901), nullptr);

    // Removing a bar's controls takes them out of the registry.
    s.bars->Bar(3)->RemoveAll();
    EXPECT_EQ(s.bars->FindControl(300, true), nullptr);
    // The other control with id 100 still exists, but it sits in a pop-up. This search leaves
    // pop-ups out and finds nothing, while the deep search below still succeeds.
    EXPECT_EQ(s.bars->FindControl(100, false), nullptr);
    EXPECT_NE(s.bars->FindControl(100, true), nullptr);
}

// In a context menu a button with a drop-down list is clicked like any
// entry (its own command), opens its list when rested on, and carries its
// own command at the top of the list for the keyboard.
TEST_F(CommandBarsTest, ASplitButtonInAMenuRunsItsOwnCommandOnAClick)
{
    StandIn s;
    QSignalSpy spy(s.bars, &CommandBars::Execute);
    CommandBar* context = s.bars->FindContextMenu(900);
    CommandBarControl* open = add(context, xtpControlSplitButtonPopup, 910, QStringLiteral("Öffnen"), 1, true);
    add(open->CommandBarPopup(), xtpControlButton, 911, QStringLiteral("Öffnen mit..."));
    s.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.window.get()));

    // ShowPopup returns while the menu is still open and does not wait for a choice, which is what
    // lets the test click into the menu afterwards.
    context->ShowPopup(s.window->mapToGlobal(QPoint(100, 80)));
    QMenu* menu = context->Menu();
    ASSERT_TRUE(menu->isVisible());
    // A QMenu would normally answer a click on an entry that has a sub-menu by opening the
    // sub-menu. Here the click has to run command 910 and close the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(open).center());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 910);
    EXPECT_FALSE(menu->isVisible());

    ASSERT_NE(open->OwnEntry(), nullptr);
    EXPECT_EQ(open->CommandBarPopup()->Menu()->actions().first(), open->OwnEntry());
    open->OwnEntry()->trigger();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[1][0].toInt(), 910);

    // A disabled entry runs nothing.
    open->SetEnabled(false);
    context->ShowPopup(s.window->mapToGlobal(QPoint(100, 80)));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(open).center());
    EXPECT_EQ(spy.count(), 2);
    // A click on a disabled entry need not close the menu, so it is closed here to keep an open
    // pop-up from outliving the test's window.
    menu->hide();
}

TEST_F(CommandBarsTest, EnablingABarReachesItsPopupsDownToADepth)
{
    StandIn s;
    const auto enabled = [&](int id) { return s.bars->FindControl(id)->Enabled(); };
    // Depth 0 reaches the entries on the bar itself, here Datei. Depth 1 adds the entries in its
    // list, 100 and 101; depth 2 adds 102 below Weitere. A depth beyond the last level, such as 9,
    // does no more than 2.
    const struct {
        int depth;
        bool menuPopup, inPopup, deep;
    } cases[] = {{0, false, true, true}, {1, false, false, true}, {2, false, false, false}, {9, false, false, false}};
    for (const auto& c : cases) {
        // The bar is first enabled deeper than its menus go. Otherwise the entries that an earlier
        // case disabled would stay so and hide a depth that does not reach them.
        s.bars->SetBarEnabled(1, true, 99);
        s.bars->SetBarEnabled(1, false, c.depth);
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(s.bars->Bar(1)->Controls()[0]->Enabled(), c.menuPopup);
        EXPECT_EQ(enabled(100), c.inPopup);
        EXPECT_EQ(enabled(101), c.inPopup);
        EXPECT_EQ(enabled(102), c.deep);
        // The other bars are untouched.
        EXPECT_TRUE(enabled(200));
        EXPECT_TRUE(enabled(300));
    }
    // The split button lies directly on the bar and 202 in its list, so depth 1 covers both.
    s.bars->SetBarEnabled(2, false, 1);
    EXPECT_FALSE(enabled(201));
    EXPECT_FALSE(enabled(202));
    s.bars->SetBarVisible(3, false);
    EXPECT_FALSE(s.bars->Bar(3)->Visible());
    s.bars->SetBarVisible(3, true);
    EXPECT_TRUE(s.bars->Bar(3)->Visible());
    s.bars->SetBarEnabled(7, false, 1); // no such bar: nothing happens
}

// The toolkit hands a list's own enabled state to its entry whenever that
// state changes, as when the window is disabled and enabled again.
TEST_F(CommandBarsTest, ADisabledEntryWithAListStaysDisabledWhenItsWindowIsEnabledAgain)
{
    StandIn s;
    CommandBarControl* menu = s.bars->Bar(1)->Controls()[0];
    ASSERT_NE(menu->CommandBarPopup(), nullptr);
    s.bars->SetBarEnabled(1, false, 0);
    // Disabling and enabling the window changes the state of the list while the entry is meant to
    // keep its own. With depth 0 the list itself was not disabled, so its state coming back must
    // not switch the entry on.
    s.window->setEnabled(false);
    s.window->setEnabled(true);
    EXPECT_FALSE(menu->Enabled());
    s.bars->SetBarEnabled(1, true, 0);
    s.window->setEnabled(false);
    s.window->setEnabled(true);
    EXPECT_TRUE(menu->Enabled());
}

TEST_F(CommandBarsTest, ToolBarContextMenuIsFilledByTheHandler)
{
    StandIn s;
    s.window->show();
    QSignalSpy executed(s.bars, &CommandBars::Execute);
    CommandBar* seen = nullptr;
    QMenu* shown = nullptr;
    // The handler is called before the pop-up is shown and gets it to fill. It runs inside the
    // emit below, so `seen` and `shown` are set by the time that call returns.
    QObject::connect(s.bars, &CommandBars::ToolBarContextMenu, [&](CommandBar* bar, CommandBar* popup) {
        seen = bar;
        add(popup, xtpControlButton, 50000, QStringLiteral("Große Symbole"));
        shown = popup->Menu();
    });
    QToolBar* tools = s.bars->Bar(2)->ToolBar();
    // Emitting the toolbar's signal takes the place of a right click and needs no real mouse; the
    // point is in the toolbar's coordinates.
    Q_EMIT tools->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(seen, s.bars->Bar(2));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_NE(s.bars->FindControl(50000), nullptr);
    shown->actions()[0]->trigger();
    ASSERT_EQ(executed.count(), 1);
    EXPECT_EQ(executed[0][0].toInt(), 50000);
    // Closed, the pop-up leaves the registry.
    QSignalSpy gone(shown, &QObject::destroyed);
    shown->hide();
    // The pop-up is deleted from the event loop and not inside hide(), since an entry's command
    // may still be running then. wait() succeeds on a signal that arrives while it waits, and the
    // spy has to exist before the menu goes. After this line `shown` points to nothing.
    ASSERT_TRUE(gone.wait());
    EXPECT_EQ(s.bars->FindControl(50000), nullptr);
}

TEST_F(CommandBarsTest, WindowWithoutMainWindowEmbedsAHost)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bars = new CommandBars(&window, QStringLiteral("cbrMain"));
    ASSERT_NE(bars->Host(), nullptr);
    EXPECT_NE(bars->Host(), static_cast<QWidget*>(&window));
    // A child drawn inside the window, no window of its own.
    EXPECT_FALSE(bars->Host()->isWindow());
    // A window that is no QMainWindow gets a separate host widget for its bars, and the caller has
    // to place that host in its own layout. The bars object is still found from the outer window
    // by name.
    layout->addWidget(bars->Host());
    EXPECT_EQ(window.findChild<CommandBars*>(QStringLiteral("cbrMain")), bars);
    add(bars->Add(QStringLiteral("Leiste")), xtpControlButton, 5, QStringLiteral("Fünf"), -1, false,
        QStringLiteral("F5"));
    QSignalSpy spy(bars, &CommandBars::Execute);
    window.show();
    EXPECT_TRUE(bars->Host()->isVisible());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The key goes to the outer window and not to the host, so the binding has to hold for the
    // whole window around it.
    QTest::keyClick(&window, Qt::Key_F5);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 5);
}

// With wrapping on, each bar that no longer fits opens a row of its own; the
// bars named to share a row keep to the row of the first of them from the
// font size given on, and a bar after them still opens its own row.
TEST_F(CommandBarsTest, BarsNamedToShareARowKeepToOneRowFromTheFontSizeOn)
{
    QMainWindow window;
    auto* bars = new CommandBars(&window, QStringLiteral("cbrShared"));
    QList<CommandBar*> toolbars;
    for (int b = 0; b < 4; ++b) {
        CommandBar* bar = bars->Add(QStringLiteral("Leiste %1").arg(b));
        for (int i = 0; i < 4; ++i)
            add(bar, xtpControlButton, 10 * b + i + 1, QStringLiteral("Befehl %1").arg(10 * b + i + 1));
        toolbars << bar;
    }
    // Ten pixels less than twice the width of one bar: two bars do not fit side by side, so with
    // wrapping on each bar after the first needs a new row.
    window.resize(2 * toolbars[0]->ToolBar()->sizeHint().width() - 10, 300);
    window.show();
    bars->SetWrapBars(true);
    bars->SetSharedRow({toolbars[0], toolbars[1], toolbars[2]}, 12);
    const auto breaks = [&] {
        QList<bool> out;
        for (CommandBar* bar : toolbars)
            out << window.toolBarBreak(bar->ToolBar());
        return out;
    };
    // A `true` means that a row starts before that bar. At 10 the shared row is not in force and
    // bars two to four break. At 12 the first three stay together and the fourth breaks. The
    // return to 10 checks that the sharing is also taken back.
    for (const auto& [font, expected] : {std::pair{10, QList<bool>{false, true, true, true}},
                                         {12, QList<bool>{false, false, false, true}},
                                         {10, QList<bool>{false, true, true, true}}}) {
        SCOPED_TRACE(font);
        bars->Options().FontSize = font;
        // The font size is written straight into the options, so the rows are worked out anew by
        // this call.
        bars->RecalcLayout();
        EXPECT_EQ(breaks(), expected);
    }
}

// --- Layout state files ----------------------------------------------------

class CommandBarsLayout : public CommandBarsTest {
protected:
    void SetUp() override
    {
        CommandBarsTest::SetUp();
        // A state file left by an earlier test would otherwise be there to load; with it gone, a
        // test starts without a stored layout.
        QFile::remove(ToolbarStatePath(kName));
    }
    const QString kName = QStringLiteral("DoraderTestBars");
};

// A layout that passes the file's checks still carries the window's own
// state, whose toolbar part counts its lines and their bars: a count beyond
// the window's bars is no state this window wrote, and is refused before
// the toolkit reads it (which would loop over the count).
TEST_F(CommandBarsLayout, AWindowStateCountingMoreBarsThanTheWindowHasIsRefused)
{
    StandIn s;
    const CommandBarsStateOptions options = s.bars->CreateStateOptions();
    // The 1 is the version stored in the state. QMainWindow restores a state only under the same
    // version number, so it has to match the one used by RestoreLayout.
    const QByteArray state = s.window->saveState(1);
    QStringList names;
    for (int i = 1; i <= s.bars->Count(); ++i)
        if (const QToolBar* bar = s.bars->Bar(i)->ToolBar())
            names << bar->objectName();
    // The toolbar part: its marker 0xFC after the part of the dock widgets.
    const qsizetype toolBars = state.indexOf(QByteArray::fromHex("fc000000"));
    // The search takes the marker together with the three leading zero bytes of the big-endian
    // line count, which makes a stray 0xFC less likely to match. The line count starts one byte
    // after this position.
    ASSERT_GT(toolBars, 0);
    // Rebuilds the layout around a chosen window state: a number, the toolbar names, a flag and
    // the state. The stream version is pinned, so the encoding does not vary with the Qt version
    // in use.
    const auto layoutWith = [&](const QByteArray& windowState) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << quint32(1) << names << true << windowState;
        return bytes;
    };
    // After the marker come four bytes for the lines, then for a line four for its area and four
    // for its bars. The first two cases put the largest signed 32-bit number in a count. The third
    // changes the area to 9 and goes on with the original bytes at offset 9, which is 1 + 4 + 4.
    const QByteArray cases[] = {
        state.left(toolBars + 1) + QByteArray::fromHex("7fffffff"),                   // lines
        state.left(toolBars + 1) + QByteArray::fromHex("00000001000000027fffffff"),   // bars of a line
        state.left(toolBars + 1) + QByteArray::fromHex("0000000100000009") + state.mid(toolBars + 9), // area
        state + QByteArray::fromHex("fc00000000"),                                     // a second part
    };
    for (const QByteArray& hostile : cases) {
        SCOPED_TRACE(hostile.toHex().toStdString());
        EXPECT_FALSE(s.bars->RestoreLayout(layoutWith(hostile), options));
    }
    // The counterpart: the same wrapping around the untouched state is accepted, so the refusals
    // above come from the altered window state and not from the way the test builds its bytes.
    EXPECT_TRUE(s.bars->RestoreLayout(layoutWith(state), options));
}

TEST_F(CommandBarsLayout, SavedByOneInstanceRestoredByANewOne)
{
    {
        StandIn first;
        first.window->show();
        first.window->addToolBar(Qt::LeftToolBarArea, first.bars->Bar(3)->ToolBar());
        first.bars->Bar(2)->SetVisible(false);
        Save_Toolbar_State(first.bars, kName);
    }
    EXPECT_EQ(g_reports, 0);
    const QByteArray saved = testing_support::ReadAll(ToolbarStatePath(kName));
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(saved.startsWith("DRCBSTAT"));

    StandIn second;
    second.window->show();
    // A new window starts with the bar at the top. Checked before loading, this shows that the
    // move to the left comes from the file.
    EXPECT_EQ(second.window->toolBarArea(second.bars->Bar(3)->ToolBar()), Qt::TopToolBarArea);
    EXPECT_TRUE(Load_Toolbar_State(second.bars, kName));
    EXPECT_EQ(second.window->toolBarArea(second.bars->Bar(3)->ToolBar()), Qt::LeftToolBarArea);
    EXPECT_FALSE(second.bars->Bar(2)->Visible());
    EXPECT_EQ(g_reports, 0);
}

TEST_F(CommandBarsLayout, UnsoundStateFilesAreNotApplied)
{
    QByteArray sound;
    QByteArray layout;
    {
        StandIn first;
        first.window->show();
        first.window->addToolBar(Qt::BottomToolBarArea, first.bars->Bar(2)->ToolBar());
        Save_Toolbar_State(first.bars, kName);
        sound = testing_support::ReadAll(ToolbarStatePath(kName));
        // Decode strips the header and gives the bare layout. The table below wraps it again under
        // another name, so that in that case nothing but the name is wrong.
        layout = CommandBarsStateExchange::Decode(sound, kName);
    }
    ASSERT_FALSE(layout.isEmpty());
    QByteArray random(512, '\0');
    // The fixed seed gives the same 512 bytes on each run, so a failure can be repeated.
    QRandomGenerator gen(20);
    for (char& b : random)
        b = char(gen.bounded(256));
    QByteArray otherVersion = sound;
    otherVersion[11] = char(2); // the version's last byte, after the magic
    QByteArray flipped = sound;
    // An XOR with a value other than zero is sure to change the byte, whatever it was; writing a
    // fixed value could leave the file as it is.
    flipped[sound.size() - 40] = char(flipped[sound.size() - 40] ^ 0x5A);
    // This file is well formed on the outside, so the header checks let it through and the refusal
    // has to come from reading the layout itself.
    QByteArray wrongLayout = CommandBarsStateExchange::Encode(kName, QByteArray("not a layout"));

    const struct {
        const char* what;
        QByteArray bytes;
        bool write;
    } cases[] = {
        {"missing", {}, false},
        {"empty", {}, true},
        {"magic only", QByteArray("DRCBSTAT"), true},
        {"truncated", sound.left(sound.size() / 2), true},
        {"one byte short", sound.left(sound.size() - 1), true},
        {"random", random, true},
        {"other version", otherVersion, true},
        {"other name", CommandBarsStateExchange::Encode(QStringLiteral("DoraderOther"), layout), true},
        {"damaged", flipped, true},
        {"trailing bytes", sound + QByteArray("xx"), true},
        {"sound header, no layout of these bars", wrongLayout, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that writes nothing must really find no file, so what the test or the case before
        // left behind is removed first.
        QFile::remove(ToolbarStatePath(kName));
        if (c.write)
            testing_support::WriteAll(ToolbarStatePath(kName), c.bytes);
        StandIn s;
        s.window->show();
        EXPECT_FALSE(Load_Toolbar_State(s.bars, kName));
        // The sound file would move bar 2 to the bottom. A bar still at the top, visible and with
        // its four controls shows that a refused file was not applied in part either.
        EXPECT_EQ(s.window->toolBarArea(s.bars->Bar(2)->ToolBar()), Qt::TopToolBarArea);
        EXPECT_EQ(s.bars->Bar(2)->Count(), 4);
        EXPECT_TRUE(s.bars->Bar(2)->Visible());
    }
    // A refused file is answered by the return value alone: the user keeps the default layout and
    // no error is reported.
    EXPECT_EQ(g_reports, 0);
    // The sound file itself is applied.
    testing_support::WriteAll(ToolbarStatePath(kName), sound);
    StandIn s;
    s.window->show();
    EXPECT_TRUE(Load_Toolbar_State(s.bars, kName));
    EXPECT_EQ(s.window->toolBarArea(s.bars->Bar(2)->ToolBar()), Qt::BottomToolBarArea);
}

TEST_F(CommandBarsLayout, AFailedSaveKeepsTheOldFileAndIsReported)
{
    // The state file's place is taken by a folder: nothing can be written.
    QDir().mkpath(ToolbarStatePath(kName));
    StandIn s;
    Save_Toolbar_State(s.bars, kName);
    EXPECT_EQ(g_reports, 1);
    EXPECT_TRUE(g_lastReport.contains(QStringLiteral("Save_Toolbar_State")));
    // QFile::remove in SetUp cannot delete a folder, so it would block later tests that use this
    // name. The checks above are EXPECTs, which do not leave the test early, so this line is
    // reached even when they fail.
    QDir(ToolbarStatePath(kName)).removeRecursively();
}

TEST_F(CommandBarsTest, LockRedrawStopsAndResumesDrawingOfTheBars)
{
    StandIn s;
    QSignalSpy resized(s.bars, &CommandBars::Resize);
    Commandbar_LockRedraw(s.bars, true);
    EXPECT_FALSE(s.bars->Bar(2)->Widget()->updatesEnabled());
    // The lock reaches the bars alone; the content of the window goes on being drawn.
    EXPECT_TRUE(s.window->centralWidget()->updatesEnabled());
    Commandbar_LockRedraw(s.bars, false);
    EXPECT_TRUE(s.bars->Bar(2)->Widget()->updatesEnabled());
    EXPECT_EQ(resized.count(), 2);
    // Unlocking bars that were never locked only lays them out again.
    Commandbar_LockRedraw(s.bars, false);
    EXPECT_TRUE(s.bars->Bar(1)->Widget()->updatesEnabled());
    EXPECT_EQ(g_reports, 0);
}

TEST_F(CommandBarsTest, AnUpdateLaysTheBarsOutOnceWhenItEnds)
{
    StandIn s;
    QSignalSpy resized(s.bars, &CommandBars::Resize);
    const QString before = s.bars->EffectiveStyleSheet();
    {
        CommandBarsUpdateScope outer(s.bars);
        CommandBar* added = s.bars->Add(QStringLiteral("Neu"));
        CommandBar* popup = add(added, xtpControlPopup, 0, QStringLiteral("Mehr"))->CommandBarPopup();
        // Picks a theme that differs from the current one in either case; with the same theme
        // there would be no new style sheet to hold back.
        s.bars->SetVisualTheme(s.bars->VisualTheme() == 1 ? 2 : 1);
        ASSERT_NE(s.bars->EffectiveStyleSheet(), before);
        {
            CommandBarsUpdateScope inner(s.bars);
            // This call asks for a layout inside the inner scope, whose end must not carry it out,
            // because the outer one is still open.
            s.bars->RecalcLayout();
        }
        // Nothing is laid out or restyled before the outermost update ends.
        EXPECT_TRUE(s.bars->IsUpdating());
        EXPECT_EQ(resized.count(), 0);
        // The new style sheet can already be read from the bars object, but the widgets have not
        // received it: an old bar keeps its former sheet, and those added during the update have
        // none.
        EXPECT_EQ(s.bars->Bar(2)->Widget()->styleSheet(), before);
        EXPECT_TRUE(added->Widget()->styleSheet().isEmpty());
        EXPECT_TRUE(popup->Widget()->styleSheet().isEmpty());
    }
    EXPECT_FALSE(s.bars->IsUpdating());
    // Adding a bar, changing the theme and the explicit request are merged into a single layout
    // when the outer scope ends.
    EXPECT_EQ(resized.count(), 1);
    for (int i = 1; i <= s.bars->Count(); ++i)
        EXPECT_EQ(s.bars->Bar(i)->Widget()->styleSheet(), s.bars->EffectiveStyleSheet()) << i;
    // An update that asked for nothing ends without a layout; outside one,
    // each call lays out at once as before.
    { CommandBarsUpdateScope idle(s.bars); }
    EXPECT_EQ(resized.count(), 1);
    s.bars->RecalcLayout();
    EXPECT_EQ(resized.count(), 2);
    CommandBar* later = s.bars->Add(QStringLiteral("Später"));
    EXPECT_EQ(later->Widget()->styleSheet(), s.bars->EffectiveStyleSheet());
}

// The contrast of two colours by their relative luminance (1 the same, 21
// black on white).
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        // Turns a stored colour value from 0 to 1 into linear light, as the sRGB curve demands. A
        // mid grey of 128 is 0.502 stored but about 0.216 linear, which gives a contrast of about
        // 5.3 against black.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // is at least 1. The added 0.05 also keeps black from causing a division by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast a caption drawn in `area` of `shot` has against
// the background at the left edge of its row.
double captionContrast(const QImage& shot, const QRect& area)
{
    // Starts at the lowest possible contrast, which is also the result for an area too small to
    // hold a pixel inside its margins. The maximum counts because the smoothed edges of letters
    // blend into the background and would pull an average down.
    double best = 1;
    for (int y = area.top() + 2; y < area.bottom() - 1; ++y) {
        // The background is taken anew for each row, so a vertical gradient on the bar does not
        // pass for a caption. The loops stay clear of the outer pixels, where a frame may be
        // drawn.
        const QColor back = shot.pixelColor(area.left() + 1, y);
        for (int x = area.left() + 2; x < area.right() - 1; ++x)
            best = std::max(best, contrast(shot.pixelColor(x, y), back));
    }
    return best;
}

// In the dark themes a disabled caption on a bar and in a menu stays
// readable (a mid grey, not the bar's own border colour) and still looks
// greyed beside an enabled one.
TEST_F(CommandBarsTest, DarkSkinsGreyDisabledCaptionsReadably)
{
    for (int index : {9, 18, 20, 25}) {
        const ThemeRow& row = ThemeRowOf(index);
        SCOPED_TRACE(row.SkinIni);
        ASSERT_EQ(row.ThemeTextColor, 0xFFFFFF);
        CommandBarsLoadSkin(SkinSheetPath(row));
        QMainWindow window;
        auto* bars = new CommandBars(&window, QStringLiteral("cbrMain"));
        bars->SetVisualTheme(row.CommandBarTheme);
        CommandBar* tools = bars->Add(QStringLiteral("Standard"));
        CommandBarControl* start = add(tools, xtpControlButton, 200, QStringLiteral("Start"), -1);
        CommandBarControl* stop = add(tools, xtpControlButton, 201, QStringLiteral("Stop"), -1);
        stop->SetEnabled(false);
        CommandBar* context = bars->AddContextMenu(900, QStringLiteral("Kontext"));
        CommandBarControl* open = add(context, xtpControlButton, 901, QStringLiteral("Öffnen"));
        CommandBarControl* locked = add(context, xtpControlButton, 902, QStringLiteral("Gesperrt"));
        locked->SetEnabled(false);
        window.resize(400, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        QToolBar* toolBar = tools->ToolBar();
        // The grab starts at the corner of the toolbar, and the button geometry is relative to the
        // same corner, so the rectangles can be used on the image as they are.
        const QImage barShot = toolBar->grab().toImage();
        const double enabledOnBar = captionContrast(barShot, toolBar->widgetForAction(start)->geometry());
        const double disabledOnBar = captionContrast(barShot, toolBar->widgetForAction(stop)->geometry());
        EXPECT_GE(disabledOnBar, 2.8);
        // The two limits work together: a disabled caption that just reaches 2.8 calls for at
        // least 5.04 from the enabled one. Making disabled text brighter therefore raises what
        // enabled text has to show.
        EXPECT_GE(enabledOnBar, disabledOnBar * 1.8);

        QMenu* menu = context->Menu();
        menu->popup(window.mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(menu->isVisible());
        const QImage menuShot = menu->grab().toImage();
        const double enabledInMenu = captionContrast(menuShot, menu->actionGeometry(open));
        const double disabledInMenu = captionContrast(menuShot, menu->actionGeometry(locked));
        EXPECT_GE(disabledInMenu, 2.8);
        EXPECT_GE(enabledInMenu, disabledInMenu * 1.8);
        menu->hide();
    }
}

// Screenshots under the themes: built-in and skinned, light and dark.
class CommandBarsScreens : public CommandBarsTest {
protected:
    void SetUp() override
    {
        CommandBarsTest::SetUp();
        // The dark setting is shared by the process and the test below overwrites it. It is kept
        // here and put back in TearDown, which also runs when a test stops at a failed ASSERT.
        savedDark_ = CurrentLogOptions().ThemeDarkMode;
        Mode().Start = StartMode::MainWindow;
    }
    void TearDown() override
    {
        ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = savedDark_;
        CommandBarsTest::TearDown();
    }
    bool savedDark_ = false;
};

TEST_F(CommandBarsScreens, StandInWithAnOpenContextMenu)
{
    const struct {
        const char* name;
        int theme;
        bool dark;
    } shots[] = {{"CommandBars_light", 3, false},
                 {"CommandBars_light_skinned", 16, false},
                 {"CommandBars_dark", 3, true},
                 {"CommandBars_dark_skinned", 25, true}};
    for (const auto& s : shots) {
        ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = s.dark;
        QMainWindow window;
        window.setObjectName(QStringLiteral("frmMain"));
        auto* text = new QTextEdit(QStringLiteral("Profil Dokumente: 1.204 Dateien, 3 Ordner"), &window);
        window.setCentralWidget(text);
        if (s.dark) {
            SetWindowThemeDarkTheme(&window);
            SetWindowThemeDarkExplorer(text);
        }
        auto* bars = new CommandBars(&window, QStringLiteral("cbrMain"));
        auto* images = new CommandBarsImageManager(&window);
        images->SetIcon(1, squareIcon(QColor(0x27, 0x7D, 0xF3)));
        images->SetIcon(2, squareIcon(QColor(0x46, 0x95, 0x4A)));
        images->SetIcon(3, squareIcon(QColor(0xC4, 0x4B, 0x4C)));
        bars->SetIcons(images);
        CommandBarControl* file = add(bars->ActiveMenuBar(), xtpControlPopup, 0, QStringLiteral("Datei"));
        add(file->CommandBarPopup(), xtpControlButton, 100, QStringLiteral("Öffnen"), 1);
        add(bars->ActiveMenuBar(), xtpControlPopup, 0, QStringLiteral("Ansicht"));
        add(bars->ActiveMenuBar(), xtpControlPopup, 0, QStringLiteral("Hilfe"));
        CommandBar* tools = bars->Add(QStringLiteral("Standard"));
        tools->SetShowTextBelowIcons(false);
        add(tools, xtpControlButton, 200, QStringLiteral("Start"), 1);
        CommandBarControl* split = add(tools, xtpControlSplitButtonPopup, 201, QStringLiteral("Vorschau"), 2, true);
        add(split->CommandBarPopup(), xtpControlButton, 202, QStringLiteral("Nur Vorschau"));
        add(tools, xtpControlLabel, 0, QStringLiteral("Suche:"), -1, true);
        add(tools, xtpControlEdit, 203, QString(), -1)->SetEditText(QStringLiteral("*.docx"));
        CommandBar* second = bars->Add(QStringLiteral("Protokoll"));
        add(second, xtpControlButton, 300, QStringLiteral("Protokoll"), 3);
        CommandBar* context = bars->AddContextMenu(900, QStringLiteral("Kontext"));
        add(context, xtpControlButton, 901, QStringLiteral("Ausschneiden"), 1);
        add(context, xtpControlButton, 902, QStringLiteral("Kopieren"), 2);
        add(context, xtpControlButton, 903, QStringLiteral("Löschen"), 3, true);
        CommandBarControl* checked = add(context, xtpControlButton, 904, QStringLiteral("Nur Fehler zeigen"));
        checked->SetChecked(true);
        add(context, xtpControlButton, 905, QStringLiteral("Gesperrt"))->SetEnabled(false);
        int theme = s.theme;
        // The theme is changed after the bars have been built and the dark setting stored, so the
        // picture shows existing bars being restyled and not just new ones. A report during the
        // change ends the test with its text.
        ChangeTheme(theme, false, false, false);
        ASSERT_EQ(g_reports, 0) << g_lastReport.toStdString();
        window.resize(520, 260);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        context->ShowPopup(window.mapToGlobal(QPoint(160, 110)));
        QMenu* menu = context->Menu();
        ASSERT_TRUE(menu->isVisible());
        // The open menu is a window of its own and would be absent from a picture of the main
        // window, so both are handed over. The image is not compared with anything here; the test
        // checks that the theme raised no report and that the menu is open.
        testing_support::SaveScreenshotWithPopup(&window, menu, QString::fromLatin1(s.name));
        menu->hide();
    }
}

} // namespace
