// The control utilities on the Qt controls: list-view rows that move with
// everything they carry, list-box entries, tree nodes, option buttons, a
// context menu under a button, the blink on timers, the log view's trim and
// drawing locks that end on every way out.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/ControlUtilities.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A global, because the error handler is a plain function without access to the fixture. SetUp
// clears it, so each test counts only its own reports.
int g_reports = 0;
void capture(const QString&, const AppError&) { ++g_reports; }

// The state scope is a member, so it is in place before SetUp runs and ends with the test. While
// it lives, reported errors arrive in capture() and are only counted.
class ControlUtilities : public ::testing::Test {
protected:
    void SetUp() override { g_reports = 0; }
    testing_support::GlobalStateScope state_{capture};
};

// A list view of rows "r0".."r<n-1>", each with a key, a tag, a check state,
// an icon and two sub-items with keys and tags of their own.
std::unique_ptr<QTreeWidget> listView(int rows)
{
    auto list = std::make_unique<QTreeWidget>();
    list->setColumnCount(3);
    list->setRootIsDecorated(false);
    // With this mode setSelected() adds to the selection. In single selection the second selected
    // row would drop the first, and the cases with two rows could not be set up.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    QPixmap pm(8, 8);
    pm.fill(Qt::red);
    for (int i = 0; i < rows; ++i) {
        auto* item = new QTreeWidgetItem(list.get(), {QStringLiteral("r%1").arg(i), QStringLiteral("a%1").arg(i),
                                                      QStringLiteral("b%1").arg(i)});
        // Key and tag both encode row and column: row 2, column 1 has "k2_1" and 21. A value that
        // ends up in the wrong row or column can be recognised at once.
        for (int c = 0; c < 3; ++c) {
            item->setData(c, ListItemKeyRole, QStringLiteral("k%1_%2").arg(i).arg(c));
            item->setData(c, ListItemTagRole, i * 10 + c);
        }
        // Odd rows are checked and even rows are not, so two neighbours always differ and a swap
        // that forgets the check state shows.
        item->setCheckState(0, i % 2 ? Qt::Checked : Qt::Unchecked);
        if (i == 2)
            item->setIcon(0, QIcon(pm));
    }
    return list;
}

// Writes the rows as one line with a star after each selected one, for example "r0 r2* r1 r3", so
// order and selection are compared together.
QString order(QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0) + (list->topLevelItem(i)->isSelected() ? QStringLiteral("*") : QString());
    return texts.join(u' ');
}

TEST_F(ControlUtilities, ListViewRowsMoveWithAllTheyCarry)
{
    // Only one row moves per call. Going up it is the first selected one: with rows 1 and 2
    // selected, r1 passes r0 and r2 stays, giving "r1* r0 r2* r3". Going down it is the last
    // selected one, so r2 passes r3. If that row is already at the edge, nothing moves and the
    // result is false.
    const struct {
        const char* what;
        int rows;
        QList<int> selected;
        bool up;
        bool moved;
        const char* after;
    } cases[] = {
        {"one row", 1, {0}, true, false, "r0*"},
        {"nothing selected", 3, {}, true, false, "r0 r1 r2"},
        {"first selected", 3, {0}, true, false, "r0* r1 r2"},
        {"first two selected", 3, {0, 1}, true, false, "r0* r1* r2"},
        {"second and third", 4, {1, 2}, true, true, "r1* r0 r2* r3"},
        {"middle up", 4, {2}, true, true, "r0 r2* r1 r3"},
        {"last down", 3, {2}, false, false, "r0 r1 r2*"},
        {"middle down", 4, {1}, false, true, "r0 r2 r1* r3"},
        {"second and third down", 4, {1, 2}, false, true, "r0 r1* r3 r2*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = listView(c.rows);
        for (int i : c.selected)
            list->topLevelItem(i)->setSelected(true);
        EXPECT_EQ(c.up ? ListView_Move_Item_UP(list.get()) : ListView_Move_Item_DOWN(list.get()), c.moved);
        EXPECT_EQ(order(list.get()), QString::fromLatin1(c.after));
        // Drawing must be on again after each call, including those that return early because
        // nothing can move.
        EXPECT_TRUE(list->updatesEnabled());
    }
    // Row r2 moved up keeps everything it carried.
    auto list = listView(4);
    list->topLevelItem(2)->setSelected(true);
    ASSERT_TRUE(ListView_Move_Item_UP(list.get()));
    QTreeWidgetItem* row = list->topLevelItem(1);
    EXPECT_EQ(row->text(0), QStringLiteral("r2"));
    EXPECT_EQ(row->text(1), QStringLiteral("a2"));
    EXPECT_EQ(row->text(2), QStringLiteral("b2"));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(row->data(c, ListItemKeyRole).toString(), QStringLiteral("k2_%1").arg(c));
        EXPECT_EQ(row->data(c, ListItemTagRole).toInt(), 20 + c);
    }
    // r2 is even and so unchecked; r1, now below it, is odd and checked. Each row must have kept
    // its own state.
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Checked);
    EXPECT_FALSE(row->icon(0).isNull());
    // A null list gives false and one report. As the count covers the whole test, it also shows
    // that none of the earlier moves reported an error.
    EXPECT_FALSE(ListView_Move_Item_UP(nullptr));
    EXPECT_EQ(g_reports, 1);
}

TEST_F(ControlUtilities, DrawingLocksEndOnEveryWayOut)
{
    QWidget w;
    try {
        // The exception leaves the block while the lock is held, so only the lock's destructor can
        // switch drawing back on.
        DrawingLock lock(&w);
        EXPECT_FALSE(w.updatesEnabled());
        throw std::runtime_error("failure while locked");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(w.updatesEnabled());
    {
        // With false as second argument the lock does nothing, so callers can decide at run time
        // without a second code path.
        DrawingLock inactive(&w, false);
        EXPECT_TRUE(w.updatesEnabled());
    }
    // A locked widget that goes away first is no problem.
    auto gone = std::make_unique<QWidget>();
    DrawingLock lock(gone.get());
    // The lock outlives the widget here. Its destructor runs at the end of the test and must
    // notice that the widget is gone before touching it.
    gone.reset();
}

TEST_F(ControlUtilities, ListBoxEntriesMove)
{
    // The result does not say whether the order changed: the first of three entries moved up stays
    // in place and still gives true. False comes for a single entry or when no entry is current.
    // After a real move the current row follows the entry, so e1 moved up is current at row 0.
    const struct {
        int rows;
        int current;
        bool up;
        bool result;
        const char* after;
        int currentAfter;
    } cases[] = {
        {1, 0, true, false, "e0", 0},       {3, -1, true, false, "e0 e1 e2", -1}, {3, 0, true, true, "e0 e1 e2", 0},
        {3, 2, false, true, "e0 e1 e2", 2}, {3, 1, true, true, "e1 e0 e2", 0},    {3, 1, false, true, "e0 e2 e1", 2},
    };
    for (const auto& c : cases) {
        QListWidget list;
        for (int i = 0; i < c.rows; ++i) {
            auto* item = new QListWidgetItem(QStringLiteral("e%1").arg(i), &list);
            // The number can be worked out again from the text, e2 carrying 14, so the check after
            // the move proves that text and data travelled together.
            item->setData(Qt::UserRole, i * 7);
        }
        list.setCurrentRow(c.current);
        EXPECT_EQ(MoveLBItem(&list, c.up), c.result);
        QStringList texts;
        for (int i = 0; i < list.count(); ++i) {
            texts << list.item(i)->text();
            EXPECT_EQ(list.item(i)->data(Qt::UserRole).toInt(), list.item(i)->text().mid(1).toInt() * 7);
        }
        EXPECT_EQ(texts.join(u' '), QString::fromLatin1(c.after));
        EXPECT_EQ(list.currentRow(), c.currentAfter);
    }
}

TEST_F(ControlUtilities, TreeNodesAreFoundByKeyOrText)
{
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, {QStringLiteral("Profile")});
    root->setData(0, ListItemKeyRole, QStringLiteral("P"));
    auto* inner = new QTreeWidgetItem(root, {QStringLiteral("Dokumente")});
    inner->setData(0, ListItemKeyRole, QStringLiteral("Docs"));
    // Differs from the inner node only in its first letter and has no key. An exact search for
    // "dokumente" must pass over the inner node and find this one.
    auto* second = new QTreeWidgetItem(&tree, {QStringLiteral("dokumente")});
    // When case is ignored both nodes match "DOKUMENTE", and the inner one wins: the children of a
    // node are searched before the next top-level node. A search by key does not fall back to the
    // text, so "Profile" finds nothing although a node shows it.
    const struct {
        const char* text;
        bool byKey, ignoreCase;
        QTreeWidgetItem* want;
    } cases[] = {{"Dokumente", false, false, inner}, {"dokumente", false, false, second},
                 {"DOKUMENTE", false, true, inner},  {"DOKUMENTE", false, false, nullptr},
                 {"docs", true, true, inner},        {"docs", true, false, nullptr},
                 {"Docs", true, false, inner},       {"Profile", true, false, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(TreeView_FindNode(&tree, QString::fromLatin1(c.text), c.byKey, c.ignoreCase), c.want) << c.text;
}

TEST_F(ControlUtilities, OptionButtonIndexIsTheFirstSelected)
{
    QWidget group;
    QList<QRadioButton*> buttons;
    // Created in the order 2, 0, 1, so the position in the list never equals the Index property
    // and a result taken from the position would be noticed.
    for (int index : {2, 0, 1}) {
        auto* b = new QRadioButton(&group);
        b->setProperty("Index", index);
        // Radio buttons with the same parent normally exclude each other. Without this line the
        // last part could not have two of them checked.
        b->setAutoExclusive(false);
        buttons << b;
    }
    // With no button selected the result is 0, the same as for the button with index 0. Callers
    // cannot tell the two cases apart.
    EXPECT_EQ(GetOptionButtonSelectedIndex(buttons), 0);
    buttons[1]->setChecked(true); // index 0
    EXPECT_EQ(GetOptionButtonSelectedIndex(buttons), 0);
    buttons[1]->setChecked(false);
    buttons[0]->setChecked(true); // index 2
    buttons[2]->setChecked(true); // index 1, the lower one wins
    EXPECT_EQ(GetOptionButtonSelectedIndex(buttons), 1);
}

TEST_F(ControlUtilities, ContextMenuOpensBelowTheButton)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Optionen"), &window);
    layout->addWidget(button);
    layout->addStretch();
    auto* bars = new CommandBars(&window, QStringLiteral("cbrMain"));
    CommandBar* menu = bars->AddContextMenu(77, QStringLiteral("Optionen"));
    AddControl(menu, xtpControlButton, 78, QStringLiteral("Eins"), -1, false, {}, 0, {}, true, 0, {}, true, true,
               false, false, {}, true, true);
    window.resize(300, 200);
    window.show();
    // The window must be on screen first, since the menu's place is worked out from the button's
    // global position.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DisplayContextMenuBelowControl(button, bars, 1234); // unknown: nothing
    EXPECT_FALSE(menu->Visible());
    DisplayContextMenuBelowControl(button, bars, 77);
    ASSERT_TRUE(menu->Visible());
    // One pixel in from the button's left edge and exactly its height down, converted to screen
    // coordinates.
    EXPECT_EQ(menu->Menu()->pos(), button->mapToGlobal(QPoint(1, button->height())));
    menu->Menu()->hide();
    // The unknown id 1234 is passed over quietly and does not count as an error.
    EXPECT_EQ(g_reports, 0);
}

TEST_F(ControlUtilities, BlinkRunsOnTimersAndEndsWithTheFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    auto* other = new QPushButton(QStringLiteral("Abbrechen"), &window);
    layout->addWidget(ok);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus starts on the other button, so finding it on the OK button at the end shows that
    // the blink put it there. It can be set reliably only once the window is active.
    other->setFocus();

    // Counts the hide and show events and returns false, so that the button still receives them.
    struct Counter : QObject {
        int hides = 0, shows = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            hides += e->type() == QEvent::Hide;
            shows += e->type() == QEvent::Show;
            return false;
        }
    } counter;
    ok->installEventFilter(&counter);
    ControlBlinker* blinker = Control_BlinkAlarm(ok);
    ASSERT_NE(blinker, nullptr);
    // The caller goes on at once; a second call joins the running blink.
    EXPECT_TRUE(ok->isVisible());
    // The second call returns the same object and starts no second round, which is why exactly
    // three hides and three shows are expected below.
    EXPECT_EQ(Control_BlinkAlarm(ok), blinker);
    QSignalSpy finished(blinker, &ControlBlinker::Finished);
    // The wait runs the event loop, which the blink's timers need; until then nothing has happened
    // and the spy cannot have missed the signal.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(counter.hides, 3);
    EXPECT_EQ(counter.shows, 3);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_TRUE(ok->hasFocus());

    // A control that goes away during the blink ends it.
    auto* gone = new QPushButton(QStringLiteral("weg"), &window);
    gone->show();
    // QPointer becomes null when the object is destroyed. The check follows the delete with no
    // event loop between, so the blinker must go together with its control and not later.
    QPointer<ControlBlinker> second = Control_BlinkAlarm(gone);
    delete gone;
    EXPECT_TRUE(second.isNull());
}

TEST_F(ControlUtilities, LogViewKeepsItsLastLines)
{
    QWidget window;
    auto* box = new QTextEdit(&window);
    QStringList lines;
    for (int i = 1; i <= 1200; ++i)
        lines << QStringLiteral("Zeile %1").arg(i);
    box->setPlainText(lines.join(u'\n'));
    EXPECT_EQ(BegrenzeRichTextBoxZeilen(box, true, 1000), 200);
    EXPECT_EQ(box->document()->blockCount(), 1000);
    EXPECT_TRUE(box->toPlainText().startsWith(QStringLiteral("Zeile 201\n")));
    EXPECT_TRUE(window.updatesEnabled());
    // The text now has exactly 1000 lines, which is within the limit, so a second call removes
    // nothing.
    EXPECT_EQ(BegrenzeRichTextBoxZeilen(box, true, 1000), 0);
    // A missing box also gives 0, but it is reported once, unlike the call before it that had
    // nothing to do.
    EXPECT_EQ(BegrenzeRichTextBoxZeilen(nullptr, true, 10), 0);
    EXPECT_EQ(g_reports, 1);
}

TEST_F(ControlUtilities, ScrollBarsShowOnlyWhenNeeded)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QPlainTextEdit(&window);
    layout->addWidget(text);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    text->setPlainText(QStringLiteral("eine Zeile"));
    TextBox_AutoScrollBar(text);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(GetVerticalScrollBarSize(text), 0);
    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << QStringLiteral("Zeile %1").arg(i);
    text->setPlainText(many.join(u'\n'));
    // The policy is worked out when this is called, so it is called again after the text has
    // changed. Sixty lines cannot fit into a window 200 pixels high.
    TextBox_AutoScrollBar(text);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_GT(GetVerticalScrollBarSize(text), 0);
    EXPECT_EQ(GetVerticalScrollBarSize(&window), 0); // no scroll area
    long x = 0, y = 0;
    QCursor::setPos(window.mapToGlobal(QPoint(10, 20)));
    Get_XY_Position(&window, x, y, false);
    // The expected point is read back from the cursor and not assumed to be (10, 20), because some
    // platforms do not let a program move the pointer.
    const QPoint expected = window.mapFromGlobal(QCursor::pos());
    EXPECT_EQ(x, expected.x());
    EXPECT_EQ(y, expected.y());
}

} // namespace
