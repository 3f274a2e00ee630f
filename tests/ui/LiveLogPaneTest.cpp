/*
 * Drives a live log pane inside a plain window and compares its toolbar, rows, menus, tooltips and
 * commands with fixed expectations. The fixture owns a recording host, the window and the pane,
 * and builds the latter two afresh for each test, sometimes several times within one. Rows come
 * from a helper that places them at chosen seconds after a fixed noon, and are flushed by hand
 * where a test does not want to wait for the event loop. What a command causes is read back from
 * the host's call list, the clipboard, the caught URLs or the recorded program starts.
 */
#include "ui/LiveLogPane.h"
#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "platform/CommandRunner.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "system/Internet.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/Themes.h"

#include "Screenshot.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using testing_support::LanguageScope;

namespace {

// The window around the pane: its busy flag, its main splitter and the
// windows it would open, each call one line.
class RecordingLogHost : public LiveLogHost {
public:
    bool Locked = false;
    // The tests use 1 and 2 for the orientation; the toolbar's button 206 shows icon 87 for 1 and
    // icon 158 for 2.
    int Orientation = 1;
    int Position = 300;
    // The smallest size of the splitter's first part. Maximising the log is expected to move
    // Position to exactly this value.
    int MinSize = 200;
    // Calls are recorded as text with their arguments, so a test can compare a whole sequence with
    // one string and an empty list means that no window was asked for.
    QStringList Calls;

    bool LiveLogLocked() const override { return Locked; }
    int MainSplitterOrientation() const override { return Orientation; }
    void SetMainSplitterOrientation(int o) override { Orientation = o; }
    int MainSplitterPosition() const override { return Position; }
    void SetMainSplitterPosition(int p) override { Position = p; }
    int MainSplitterControl1MinSize() const override { return MinSize; }
    void ShowProgramOptions(int page) override { Calls << QStringLiteral("ShowProgramOptions(%1)").arg(page); }
    void ShowSchedulerOptions() override { Calls << QStringLiteral("ShowSchedulerOptions"); }
    void ShowFileLock(const QString& a, const QString& b) override
    {
        Calls << QStringLiteral("ShowFileLock(%1,%2)").arg(a, b);
    }
    void ShowErrorLog() override { Calls << QStringLiteral("ShowErrorLog"); }
};

// Catches what the desktop would open (help pages and web addresses).
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Filled by both routes, the scheme handler and the replaced opener, in the order in which the
    // URLs arrive.
    QList<QUrl> Opened;
    // Two routes lead to the desktop and both are taken over: Qt's handler for the file scheme,
    // which calls the slot by its name, and the program's own replaceable opener.
    UrlCatcher()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
        // The former opener has to be saved before the next statement overwrites it, as the
        // destructor puts it back.
        m_saved = DesktopUrlOpener();
        // The lambda captures this object, so it must not stay installed longer than the object
        // lives. Returning true reports the URL as opened.
        DesktopUrlOpener() = [this](const QUrl& url) {
            Opened << url;
            return true;
        };
    }
    ~UrlCatcher() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        DesktopUrlOpener() = m_saved;
    }
public Q_SLOTS:
    // Qt finds this slot through the name given to setUrlHandler, so renaming it would compile but
    // break the file scheme route.
    void open(const QUrl& url) { Opened << url; }

private:
    std::function<bool(const QUrl&)> m_saved;
};

QIcon standardIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

// A few pictures for the icon ids the pane shows, for the screenshots.
CommandBarsImageManager& images()
{
    // Static, so the pointer that make() passes to SetImages stays valid for each pane built. It
    // is filled at the first call rather than at program start, because the style's icons need a
    // running QApplication.
    static CommandBarsImageManager store;
    if (store.Count() == 0) {
        const struct {
            int id;
            QStyle::StandardPixmap pixmap;
        } icons[] = {
            {117, QStyle::SP_TitleBarMaxButton}, {87, QStyle::SP_ArrowDown},         {158, QStyle::SP_ArrowRight},
            {167, QStyle::SP_FileDialogDetailedView}, {136, QStyle::SP_TrashIcon},  {132, QStyle::SP_BrowserReload},
            {54, QStyle::SP_FileDialogContentsView}, {6, QStyle::SP_FileDialogContentsView},
            {114, QStyle::SP_MessageBoxWarning},     {108, QStyle::SP_MessageBoxCritical},
            {58, QStyle::SP_DialogHelpButton},      {8, QStyle::SP_DialogHelpButton},  {169, QStyle::SP_DialogSaveButton},
            {11, QStyle::SP_DirIcon},                {12, QStyle::SP_DirIcon},          {5, QStyle::SP_FileIcon},
            {165, QStyle::SP_DirOpenIcon},          {174, QStyle::SP_FileDialogInfoView}, {70, QStyle::SP_FileIcon},
            {147, QStyle::SP_DriveNetIcon},
        };
        for (const auto& i : icons)
            store.SetIcon(i.id, standardIcon(i.pixmap));
    }
    return store;
}

// Date values count in days, so a row's moment is this value plus its seconds divided by 86400.
const double kNoon = ToDateValue(QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0)));

// Builds a row as the program would log it, the given number of seconds after noon. For example,
// second 65 gives the text "01/03/2026 12:01:05" and the moment kNoon + 65/86400.
LiveLogRow logRow(int second, const QString& text, bool inRun = true, bool error = false)
{
    LiveLogRow r;
    const QDateTime when = QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0)).addSecs(second);
    r.TimeText = when.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // A moment of 0 marks a row written outside a run; such rows give no duration.
    r.Moment = inRun ? kNoon + second / 86400.0 : 0;
    // The prefix is added here for error rows, so callers pass the text without it.
    r.Text = error ? QStringLiteral("FEHLER: ") + text : text;
    int color = 0;
    bool bold = false;
    AdjustLogColors(error, color, bold);
    // A colour of 0 means that none was chosen, and the row then keeps its default Color.
    if (color)
        r.Color = RgbFromWin(color);
    r.Bold = bold;
    return r;
}

// A full error line with places for source and target. Where it goes through logRow as an error,
// mid(8) first cuts the eight characters of "FEHLER: ", which logRow would otherwise double. The
// two paths are filled in by one arg() call, so a percent sign in the first is not taken for a
// place marker.
const QString kCopyError = QStringLiteral(
    "FEHLER: Beim Kopieren trat ein Fehler auf: #5 - Zugriff verweigert [CopyFile3] (%1 -->> %2)");

class LiveLogPaneTest : public ::testing::Test {
protected:
    // Each test starts with the main window's pane at icon size 32; tests that need another
    // flavour or size call make() again.
    void SetUp() override { make(LiveLogPane::Flavour::MainWindow, 32); }
    void TearDown() override
    {
        // The pane goes before the window. The window is its Qt parent and would delete it too,
        // leaving the unique_ptr with a dangling pointer.
        pane.reset();
        window.reset();
        // The dark flags live outside the fixture, so they are set back here or a dark run would
        // colour the tests after it.
        Options().ThemeDarkMode = false;
        ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = false;
    }
    // Replaces window and pane, and may be called repeatedly in one test. The pane is released
    // first for the same parent and child reason as in TearDown. Host state that the toolbar
    // reflects, such as Orientation, has to be set before the call.
    void make(LiveLogPane::Flavour flavour, int iconSize)
    {
        pane.reset();
        window = std::make_unique<QWidget>();
        window->resize(900, 320);
        pane = std::make_unique<LiveLogPane>(host, flavour, window.get());
        pane->resize(900, 320);
        pane->SetImages(&images());
        pane->LogWindow_Init();
        pane->LogWindow_InitToolbar(iconSize);
        window->show();
        // Columns are fitted after show(), when the list has its real width.
        pane->LogWindow_ResizeColumns();
    }
    // The ids of the toolbar in display order. Bar 2 is the toolbar, while bar 1 holds the title
    // "PROTOKOLL".
    QList<int> toolbarIds() const
    {
        QList<int> ids;
        for (CommandBarControl* c : pane->cbrLogWindow()->Bar(2)->Controls())
            ids << c->Id();
        return ids;
    }
    // Gives nullptr when the toolbar has no such id, as with 206 in the scheduler's flavour, so
    // callers must know that the button exists before they use the result.
    CommandBarControl* button(int id) const
    {
        for (CommandBarControl* c : pane->cbrLogWindow()->Bar(2)->Controls())
            if (c->Id() == id)
                return c;
        return nullptr;
    }
    // Rows lie 65 seconds apart, which makes each duration 0:01:05, except for the last row, which
    // has no successor. Flushing at the end puts them into the model without a turn of the event
    // loop.
    void addRows(int count)
    {
        for (int i = 0; i < count; ++i)
            pane->AddRow(logRow(i * 65, QStringLiteral("Zeile %1").arg(i)));
        pane->FlushRows();
    }
    // Replaces the selection with whole rows; an empty list leaves nothing selected. It works on
    // the selection model directly, so no mouse handler of the pane runs.
    void select(const QList<int>& rows)
    {
        QItemSelectionModel* s = pane->lvwLogWindow()->selectionModel();
        s->clearSelection();
        for (int r : rows)
            s->select(pane->Rows().index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The ids of a built menu, sub-menus in brackets.
    static QString ids(const CommandBar* bar)
    {
        QStringList out;
        for (CommandBarControl* c : bar->Controls()) {
            QString s = QString::number(c->Id());
            // Recursion writes a popup's children straight after its own id: a control 191 with
            // the children 202 and 203 becomes "191[202 203]".
            if (c->CommandBarPopup())
                s += u'[' + ids(c->CommandBarPopup()) + u']';
            out << s;
        }
        return out.join(u' ');
    }
    // Searches depth first and tests a popup's own id before its children, so a parent wins over
    // an entry of the same id inside it. Gives nullptr when nothing matches.
    static CommandBarControl* find(const CommandBar* bar, int id)
    {
        for (CommandBarControl* c : bar->Controls()) {
            if (c->Id() == id)
                return c;
            if (c->CommandBarPopup())
                if (CommandBarControl* inner = find(c->CommandBarPopup(), id))
                    return inner;
        }
        return nullptr;
    }
    // The middle of the row's text cell in viewport coordinates, which is what the pane's mouse
    // handlers and QTest clicks on the viewport expect. The row must be scrolled into view.
    QPoint rowPoint(int row) const
    {
        return pane->lvwLogWindow()->visualRect(pane->Rows().index(row, LiveLogModel::TextColumn)).center();
    }

    // The host is declared before the pane, so it is destroyed after it and the pane's reference
    // to it stays valid.
    RecordingLogHost host;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<LiveLogPane> pane;
};

} // namespace

TEST_F(LiveLogPaneTest, TheToolbarOfEachWindowAndItsIconSize)
{
    const struct {
        LiveLogPane::Flavour flavour;
        int orientation;
        int stored;
        // Expected control ids from left to right; the list in groups runs parallel to it and
        // tells which of them start a group.
        QList<int> ids;
        QList<bool> groups;
        // The value -1 stands for a toolbar without the position button.
        int positionIcon;
        int helpIcon;
        int shownSize;
    } cases[] = {
        {LiveLogPane::Flavour::MainWindow, 1, 16, {196, 206, 198, 3, 1, 2, 193, 197, 211},
         {false, false, true, false, true, true, true, false, true}, 87, 58, 24},
        {LiveLogPane::Flavour::MainWindow, 2, 32, {196, 206, 198, 3, 1, 2, 193, 197, 211},
         {false, false, true, false, true, true, true, false, true}, 158, 58, 32},
        {LiveLogPane::Flavour::Scheduler, 1, 32, {196, 198, 3, 4, 193, 197, 211},
         {false, true, false, true, true, false, true}, -1, 8, 32},
    };
    for (const auto& c : cases) {
        // Set before make(), because building the toolbar picks the position icon from the host's
        // orientation.
        host.Orientation = c.orientation;
        make(c.flavour, c.stored);
        EXPECT_EQ(toolbarIds(), c.ids);
        QList<bool> groups;
        for (CommandBarControl* b : pane->cbrLogWindow()->Bar(2)->Controls()) {
            groups << b->BeginGroup();
            EXPECT_EQ(b->TooltipText(), b->Caption());
            EXPECT_EQ(b->DescriptionText(), b->Caption());
        }
        EXPECT_EQ(groups, c.groups);
        // The scheduler's toolbar has no button 206, so its lookup gives nullptr and the test
        // compares -1 instead of dereferencing it.
        EXPECT_EQ(button(206) ? button(206)->IconId() : -1, c.positionIcon);
        EXPECT_EQ(button(211)->IconId(), c.helpIcon);
        EXPECT_EQ(pane->cbrLogWindow()->Bar(2)->IconSize(), QSize(c.shownSize, c.shownSize));
        EXPECT_EQ(pane->cbrLogWindow()->Bar(2)->BarId(), 110);
        EXPECT_EQ(pane->cbrLogWindow()->Bar(1)->BarId(), 100);
        EXPECT_EQ(pane->cbrLogWindow()->Bar(1)->Controls().at(0)->Caption(), QStringLiteral("PROTOKOLL"));
    }
}

// Pairs each stored size with the shown one: 16 and 24 both show at 24, and the other values,
// including 0, 255 and -1, show at 32.
TEST_F(LiveLogPaneTest, StoredIconSizesTheToolbarCannotShowGive32)
{
    const std::pair<int, int> cases[] = {{16, 24}, {24, 24}, {32, 32}, {0, 32}, {255, 32}, {-1, 32}};
    for (const auto& [stored, shown] : cases) {
        make(LiveLogPane::Flavour::MainWindow, stored);
        EXPECT_EQ(pane->cbrLogWindow()->Bar(2)->IconSize(), QSize(shown, shown)) << stored;
        pane->cbrLogWindow_Execute(LiveLogCommand::LargeIcons, nullptr);
        // The switch looks at the stored value and not at the shown size. A stored 255 is shown at
        // 32, yet the first switch gives 32; just a stored 32 goes to 16.
        EXPECT_EQ(pane->IconSize(), stored == 32 ? 16 : 32) << stored;
    }
}

TEST_F(LiveLogPaneTest, LargeIconsSwitchesBetween16And32FromTheToolbarMenu)
{
    make(LiveLogPane::Flavour::MainWindow, 16);
    CommandBars* bars = pane->cbrLogWindow();
    // The signal is counted so that a switch which changes the size without announcing it would be
    // noticed.
    QSignalSpy changed(pane.get(), &LiveLogPane::IconSizeChanged);

    CommandBar* popup = bars->AddContextMenu(900, QString());
    pane->cbrLogWindow_ToolBarContextMenu(bars->Bar(2), popup);
    ASSERT_GE(popup->Count(), 1);
    // The pane appends its entry behind whatever the menu already holds, hence the last control is
    // taken.
    CommandBarControl* large = popup->Controls().constLast();
    EXPECT_EQ(large->Id(), LiveLogCommand::LargeIcons);
    EXPECT_EQ(large->Caption(), QStringLiteral("Große Symbole"));
    EXPECT_TRUE(large->BeginGroup());
    EXPECT_FALSE(large->Checked());

    // Starts at 16, so the three clicks give 32, 16 and 32. After a switch the bar takes the size
    // as it is, so 16 is really shown at 16 here, whereas a stored 16 is shown at 24 when the
    // toolbar is first built.
    for (int expected : {32, 16, 32}) {
        large->trigger();
        EXPECT_EQ(pane->IconSize(), expected);
        EXPECT_EQ(bars->Bar(2)->IconSize(), QSize(expected, expected));
    }
    EXPECT_EQ(changed.count(), 3);

    // A new menu is built because the check mark is looked at on a freshly filled menu; the size
    // is 32 by now, so the entry must be checked.
    CommandBar* again = bars->AddContextMenu(901, QString());
    pane->cbrLogWindow_ToolBarContextMenu(bars->Bar(2), again);
    EXPECT_TRUE(again->Controls().constLast()->Checked());
    // Without a bar the menu stays as the layer offers it.
    CommandBar* none = bars->AddContextMenu(902, QString());
    pane->cbrLogWindow_ToolBarContextMenu(nullptr, none);
    EXPECT_EQ(none->Count(), 0);
}

// Ids 3 and 197 clear the list and open the error log. Both must stay without effect during a run
// whichever way the command arrives, so the test tries the signal, a direct call with and without
// a control, and a key.
TEST_F(LiveLogPaneTest, DuringARunClearAndErrorLogAreOffAndADisabledIdDoesNothing)
{
    addRows(3);
    pane->LogWindow_Disable();
    for (int id : toolbarIds())
        EXPECT_EQ(button(id)->Enabled(), id != 3 && id != 197) << id;

    // Clicked, and through a key binding (the first control of the id).
    CommandBars* bars = pane->cbrLogWindow();
    Q_EMIT bars->Execute(3, button(3));
    // With no control given, the pane has to find out by the id alone that the command is
    // disabled.
    pane->cbrLogWindow_Execute(3, nullptr);
    pane->cbrLogWindow_Execute(197, bars->FindControl(197));
    EXPECT_EQ(pane->Rows().rowCount(), 3);
    EXPECT_TRUE(host.Calls.isEmpty());

    // A key bound to the id, also while the bars are hidden.
    bars->AddKeyBinding(FVIRTKEY, 0x78, 3); // F9
    bars->SetBarVisible(1, false);
    bars->SetBarVisible(2, false);
    // With both bars hidden the resize hides the whole bar area, so the key press below meets a
    // list without any visible button.
    pane->cbrLogWindow_Resize();
    ASSERT_TRUE(pane->picLogWindow()->isHidden());
    window->activateWindow();
    // Shortcuts need an active window; without this wait the key press could be lost and the check
    // for three rows would pass for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(pane->lvwLogWindow(), Qt::Key_F9);
    EXPECT_EQ(pane->Rows().rowCount(), 3);

    pane->LogWindow_Enable();
    for (int id : toolbarIds())
        EXPECT_TRUE(button(id)->Enabled()) << id;
    // The same key now clears the list, which proves that the binding works and that the disabled
    // state alone held it back before.
    QTest::keyClick(pane->lvwLogWindow(), Qt::Key_F9);
    EXPECT_EQ(pane->Rows().rowCount(), 0);
}

TEST_F(LiveLogPaneTest, TheBarAreaIsAsHighAsItsVisibleBarRows)
{
    CommandBars* bars = pane->cbrLogWindow();
    QMainWindow* barsHost = bars->Host();
    // Heights are taken from the size hints of the running style, so the expectations do not
    // depend on a fixed pixel count.
    const int menuHeight = barsHost->menuBar()->sizeHint().height();
    const int toolHeight = bars->Bar(2)->Widget()->sizeHint().height();
    pane->cbrLogWindow_Resize();
    EXPECT_EQ(pane->picLogWindow()->height(), menuHeight + toolHeight);

    bars->SetBarVisible(2, false);
    pane->cbrLogWindow_Resize();
    EXPECT_EQ(pane->picLogWindow()->height(), menuHeight);

    bars->SetBarVisible(1, false);
    pane->cbrLogWindow_Resize();
    EXPECT_TRUE(pane->picLogWindow()->isHidden());

    // The menu offers the bars again, and they come back at their height.
    select({});
    pane->ShowLogKontextMenu(QString(), QPoint());
    EXPECT_TRUE(find(pane->ContextMenu(), LiveLogCommand::ShowBars));
    pane->LogWindow_MenuAktionen(LiveLogCommand::ShowBars);
    EXPECT_FALSE(pane->picLogWindow()->isHidden());
    EXPECT_EQ(pane->picLogWindow()->maximumHeight(), menuHeight + toolHeight);
    pane->ShowLogKontextMenu(QString(), QPoint());
    EXPECT_FALSE(find(pane->ContextMenu(), LiveLogCommand::ShowBars));

    // A second toolbar beside the first keeps one row; below it, two. The
    // area follows once the bars' host has laid them out.
    CommandBar* extra = bars->Add(QStringLiteral("extra"));
    extra->Add(xtpControlButton, 9000, QStringLiteral("x"))->setIcon(standardIcon(QStyle::SP_FileIcon));
    // Half the toolbar's height keeps the extra bar lower than the first one, so it cannot raise
    // the row they share.
    extra->SetIconSize(toolHeight / 2, toolHeight / 2);
    // Lets the bars' host lay out the new bar; the pane adjusts its area in response, without a
    // call to cbrLogWindow_Resize.
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->picLogWindow()->maximumHeight(), menuHeight + toolHeight);
    // The break moves the extra bar into a row of its own, so its height is now added to the other
    // two.
    barsHost->insertToolBarBreak(extra->ToolBar());
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->picLogWindow()->maximumHeight(), menuHeight + toolHeight + extra->Widget()->sizeHint().height());
}

TEST_F(LiveLogPaneTest, DurationsAreShownOnlyWhenOneWasWritten)
{
    // Rows outside a run have no moment: nothing to show.
    for (int i = 0; i < 3; ++i)
        pane->AddRow(logRow(i * 65, QStringLiteral("außerhalb"), false));
    // Asking for durations is refused while no row has one: the column stays hidden and button 1
    // unchecked.
    pane->LogWindow_MenuAktionen(LiveLogCommand::Durations);
    EXPECT_FALSE(pane->DurationShown());
    EXPECT_FALSE(button(1)->Checked());

    pane->LogWindow_MenuAktionen(LiveLogCommand::Clear);
    addRows(3);
    pane->LogWindow_MenuAktionen(LiveLogCommand::Durations);
    EXPECT_TRUE(pane->DurationShown());
    EXPECT_TRUE(button(1)->Checked());
    // A duration runs from a row to the next one: row 0 at 12:00:00 and row 1 at 12:01:05 give
    // 0:01:05. The last row has no next one and stays empty.
    EXPECT_EQ(pane->Rows().index(0, 1).data().toString(), QStringLiteral("0:01:05"));
    EXPECT_EQ(pane->Rows().index(2, 1).data().toString(), QString());

    select({1, 2});
    // With durations shown, the copied lines have three parts. An empty duration is filled with
    // seven blanks, the width of "0:01:05", so the texts stay aligned. Lines are joined by CRLF
    // with none after the last.
    pane->LogWindow_CopySelectedToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("01/03/2026 12:01:05 | 0:01:05 | Zeile 1\r\n01/03/2026 12:02:10 |         | Zeile 2"));

    pane->LogWindow_MenuAktionen(LiveLogCommand::Durations);
    EXPECT_FALSE(pane->DurationShown());
    EXPECT_FALSE(button(1)->Checked());
    // The selection survives the switch, so the same two rows are copied, now in the short form.
    pane->LogWindow_CopySelectedToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("01/03/2026 12:01:05 - Zeile 1\r\n01/03/2026 12:02:10 - Zeile 2"));
}

TEST_F(LiveLogPaneTest, CtrlAAndCtrlCInTheList)
{
    addRows(3);
    QTreeView* list = pane->lvwLogWindow();
    // A known text on the clipboard makes it visible when a key press copies nothing.
    QApplication::clipboard()->setText(QStringLiteral("vorher"));

    select({});
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("vorher"));

    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    // Shift makes it another key combination, which must not copy although all rows are selected.
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("vorher"));
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("01/03/2026 12:00:00 - Zeile 0\r\n01/03/2026 12:01:05 - Zeile 1\r\n"
                             "01/03/2026 12:02:10 - Zeile 2"));
}

TEST_F(LiveLogPaneTest, RowsReachTheListAtTheNextTurnAndTheNewestIsScrolledTo)
{
    QSignalSpy shown(pane.get(), &LiveLogPane::RowsShown);
    for (int i = 0; i < 200; ++i)
        pane->AddRow(logRow(i, QStringLiteral("Zeile %1").arg(i)));
    // AddRow merely queues the rows; the model is still empty until the event loop runs.
    EXPECT_EQ(pane->Rows().rowCount(), 0);
    // Waiting runs the event loop, in which the queued rows are added together.
    ASSERT_TRUE(shown.wait());
    EXPECT_EQ(pane->Rows().rowCount(), 200);
    QTreeView* list = pane->lvwLogWindow();
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    // Ensures that the list really has something to scroll, as the comparison above would also
    // hold with both values at 0.
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
}

// Feeds single lines to LiveLogMenuEntries and compares the menu built from the result. The file
// check is passed in as a function, so no files are needed. Paths with blanks and a "|" make sure
// that the line is split at its arrow and brackets and nowhere else.
TEST_F(LiveLogPaneTest, ContextMenuEntriesForLines)
{
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/quelle mit blank/x|y.txt");
    const QString target = dir.path() + QStringLiteral("/ziel/x|y.txt");
    const QString missing = dir.path() + QStringLiteral("/ziel/fehlt.txt");
    // The target alone counts as present. Since the source does not, entry 208 is shown to appear
    // without a file check, while 209 and 212 need an existing target.
    const auto exists = [&](const QString& p) { return p == target; };
    // A line with two paths gives the submenus 190, 191 and 210; a numeric error number gives 199.
    // A line cut off after the arrow therefore keeps 199 but has no submenus, and "#abc" gives
    // neither. Hidden bars add 194.
    const struct {
        bool selected;
        QString line;
        bool barsHidden;
        const char* ids;
    } cases[] = {
        {false, QString(), false, "193 196"},
        {false, QString(), true, "193 194 196"},
        {true, QString(), false, "190 193 196"},
        {true, kCopyError.arg(source, target), false, "190[204 200 205 201] 191[202 203] 210[208 209 212] 193 199 196"},
        {true, kCopyError.arg(source, missing), false, "190[204 200 205 201] 191[202 203] 210[208] 193 199 196"},
        {true, QStringLiteral("FEHLER: x: #5 - Zugriff verweigert [CopyFile3] (/q/x -->> "), false, "190 193 199 196"},
        {true, QStringLiteral("Kopiere [CopyFile3] (name.txt -->> /z/name.txt)"), false,
         "190[204 200 205 201] 191[202 203] 210[208] 193 196"},
        {true, QStringLiteral("FEHLER: x: #abc - y"), false, "190 193 196"},
    };
    for (const auto& c : cases) {
        LiveLogMenuInput in;
        in.RowSelected = c.selected;
        in.Line = c.line;
        in.BarsHidden = c.barsHidden;
        in.FileExists = exists;
        const QList<LiveLogMenuEntry> entries = LiveLogMenuEntries(in);
        // New bars for each case, so that controls of an earlier menu cannot show up in the next.
        CommandBars bars(nullptr);
        CommandBar* menu = bars.AddContextMenu(1, QStringLiteral("Protokoll"));
        // A std::function is used because the lambda calls itself for the children, which a lambda
        // held in auto could not do by its own name.
        std::function<void(CommandBar*, const QList<LiveLogMenuEntry>&)> build =
            [&](CommandBar* bar, const QList<LiveLogMenuEntry>& list) {
                for (const LiveLogMenuEntry& e : list) {
                    CommandBarControl* control = bar->Add(e.Type, e.Id, e.Caption);
                    if (!e.Children.isEmpty())
                        build(control->CommandBarPopup(), e.Children);
                }
            };
        build(menu, entries);
        EXPECT_EQ(ids(menu), QString::fromLatin1(c.ids)) << c.line.toStdString();
    }

    // The entries of the copy error line, with what they carry.
    LiveLogMenuInput in;
    in.RowSelected = true;
    in.Line = kCopyError.arg(source, target);
    in.FileExists = exists;
    const QList<LiveLogMenuEntry> e = LiveLogMenuEntries(in);
    const QString sourceFolder = dir.path() + QStringLiteral("/quelle mit blank");
    const QString targetFolder = dir.path() + QStringLiteral("/ziel");
    // The entry is a split button: it carries its list of paths and still has an action of its
    // own, copying the rows.
    EXPECT_EQ(e[0].Type, xtpControlSplitButtonPopup);
    // The order is source folder, source file, target folder, target file, with a group line
    // before the target's half.
    const QStringList copyCaptions{e[0].Children[0].Caption, e[0].Children[1].Caption, e[0].Children[2].Caption,
                                   e[0].Children[3].Caption};
    EXPECT_EQ(copyCaptions, QStringList({sourceFolder, source, targetFolder, target}));
    EXPECT_TRUE(e[0].Children[2].BeginGroup);
    EXPECT_EQ(e[1].Children[0].Caption, sourceFolder);
    EXPECT_EQ(e[1].Children[1].Caption, targetFolder);
    const LiveLogMenuEntry& both = e[2].Children[2];
    EXPECT_EQ(both.Caption, QStringLiteral("Beide Dateien überprüfen"));
    // Both paths travel as a list rather than as one joined text, so a "|" inside a file name
    // cannot split them wrongly.
    EXPECT_EQ(both.Files, QStringList({source, target}));
    EXPECT_EQ(e[3].Caption, QStringLiteral("Informationen zu Fehler Nr. 5 anzeigen"));
    EXPECT_EQ(e[3].Parameter, QStringLiteral("5"));
    EXPECT_EQ(e[4].Caption, QStringLiteral("Informationen zu Fehler Nr. 5 im Internet suchen"));
    // The search text is the error number followed by what stands between " - " and " [" in the
    // line.
    EXPECT_EQ(e[4].Parameter, QStringLiteral("5 Zugriff verweigert"));

    // Icons of the two windows' image stores.
    in.Scheduler = true;
    // The same line with the scheduler flag set; entries and positions stay the same and just the
    // icon ids differ from those in e.
    const QList<LiveLogMenuEntry> s = LiveLogMenuEntries(in);
    EXPECT_EQ(s[0].Children[0].IconId, 36);
    EXPECT_EQ(s[2].IconId, 100);
    EXPECT_EQ(s[3].IconId, 8);
    EXPECT_EQ(e[0].Children[0].IconId, 11);
    EXPECT_EQ(e[2].IconId, 174);
    EXPECT_EQ(e[3].IconId, 58);

    // Nothing between " - " and " [": the search is "Fehler" and the number.
    in.Line = QStringLiteral("FEHLER: x: #5 - [CopyFile3] (/q/x -->> /z/x)");
    // The line still holds two paths, so the three submenus come first and the search entry
    // remains at index 4.
    EXPECT_EQ(LiveLogMenuEntries(in)[4].Parameter, QStringLiteral("Fehler 5"));
}

// Follows a right click from the mouse event to the menu and on to the commands its entries
// trigger, then covers the cases in which no line may be read.
TEST_F(LiveLogPaneTest, ARightClickReadsTheClickedLineOnlyWhenOneRowIsSelected)
{
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/a|b.txt");
    const QString target = dir.path() + QStringLiteral("/z|b.txt");
    // Here the pane's own file check runs, so the target must really exist for entries 209 and 212
    // to appear. The source is never created.
    testing_support::WriteAll(target, "x");
    pane->AddRow(logRow(0, QStringLiteral("Kopiervorgang gestartet.")));
    // The text loses its first eight characters because logRow puts "FEHLER: " back for an error
    // row.
    pane->AddRow(logRow(1, kCopyError.arg(source, target).mid(8), true, true));
    pane->AddRow(logRow(2, QStringLiteral("Kopiervorgang beendet.")));
    pane->FlushRows();
    QWidget* viewport = pane->lvwLogWindow()->viewport();

    // The right button selects the row under it, as a click would.
    QTest::mouseClick(viewport, Qt::RightButton, {}, rowPoint(1));
    ASSERT_TRUE(pane->ContextMenu());
    // The popup is closed before going on, so that an open menu does not take the later mouse
    // input.
    pane->ContextMenu()->Menu()->hide();
    EXPECT_EQ(ids(pane->ContextMenu()), QStringLiteral("190[204 200 205 201] 191[202 203] 210[208 209 212] 193 199 196"));

    // "Beide Dateien überprüfen" hands both paths over apart.
    CommandBarControl* both = find(pane->ContextMenu(), LiveLogCommand::FileLockBoth);
    ASSERT_TRUE(both);
    both->trigger();
    EXPECT_EQ(host.Calls, QStringList({QStringLiteral("ShowFileLock(%1,%2)").arg(source, target)}));

    // The copy entry with its list copies the rows from its first entry.
    CommandBarControl* copy = find(pane->ContextMenu(), LiveLogCommand::CopyRows);
    ASSERT_TRUE(copy && copy->OwnEntry());
    // Triggers the split entry's own action inside its list, which copies the selected row with
    // its time and not a path.
    copy->OwnEntry()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("01/03/2026 12:00:01 - ") + kCopyError.arg(source, target));

    // Two rows selected: no line is read.
    select({0, 1});
    // The handler is called directly, because a real click on row 1 would reduce the selection to
    // that row.
    pane->lvwLogWindow_MouseUp(Qt::RightButton, rowPoint(1));
    pane->ContextMenu()->Menu()->hide();
    EXPECT_EQ(ids(pane->ContextMenu()), QStringLiteral("190 193 196"));

    // Below the rows, with one row selected: the menu opens without a line.
    select({1});
    // Three rows leave free space at the bottom of the list, so this point hits no row. The
    // selected row 1 is an error line, yet its paths must not appear.
    pane->lvwLogWindow_MouseUp(Qt::RightButton, QPoint(5, viewport->height() - 2));
    pane->ContextMenu()->Menu()->hide();
    EXPECT_EQ(ids(pane->ContextMenu()), QStringLiteral("190 193 196"));

    // While the window is locked, no menu.
    host.Locked = true;
    // Emptied first, so that a count of 0 afterwards proves that the locked pane did not fill the
    // menu again.
    pane->ContextMenu()->RemoveAll();
    pane->lvwLogWindow_MouseUp(Qt::RightButton, rowPoint(1));
    EXPECT_EQ(pane->ContextMenu()->Count(), 0);
}

// Sends command ids straight to LogWindow_MenuAktionen and checks where they arrive: a window of
// the host, an address for the desktop or a started program.
TEST_F(LiveLogPaneTest, CommandsReachTheirWindowsAndTheDesktop)
{
    LanguageScope german(7);
    QTemporaryDir dir;
    // The help pages are expected in a folder beside the help file, so creating it is enough and
    // the help file itself need not exist.
    const QString helpFolder = dir.path() + QStringLiteral("/Dorader.help/html");
    QDir().mkpath(helpFolder);
    const QString savedHelp = Paths().HelpFile;
    Paths().HelpFile = dir.path() + QStringLiteral("/Dorader.chm");
    // Comes after HelpFile has been set, so that the search for the help looks at the new path.
    ResetHelpAvailability();
    UrlCatcher urls;
    RecordingCommandRunner runner;
    // Program starts are recorded instead of carried out, so no file manager opens during the
    // test.
    SetSystemCommandRunner(&runner);
    const QString folder = dir.path() + QStringLiteral("/ein ordner");
    QDir().mkpath(folder);

    // At most one of call, opened and run is filled in per row, and an empty field demands that
    // nothing happened there. Rows with all three empty cover input that must be ignored: a
    // missing file list, an empty search, a folder that does not exist, the parents of submenus
    // and an unknown id.
    const struct {
        int id;
        // Carries the path for the folder and single file commands, as their menu entries use the
        // path as caption.
        QString caption;
        // Carries the error number for the help and the words for the web search.
        QString parameter;
        QStringList files;
        QString call;   // a window of the host
        QString opened; // an address for the desktop
        QString run;    // a program started
    } cases[] = {
        {2, {}, {}, {}, QStringLiteral("ShowProgramOptions(10)"), {}, {}},
        {4, {}, {}, {}, QStringLiteral("ShowSchedulerOptions"), {}, {}},
        {197, {}, {}, {}, QStringLiteral("ShowErrorLog"), {}, {}},
        {208, QStringLiteral("/q/a.txt"), {}, {}, QStringLiteral("ShowFileLock(/q/a.txt,)"), {}, {}},
        {209, QStringLiteral("/z/a.txt"), {}, {}, QStringLiteral("ShowFileLock(/z/a.txt,)"), {}, {}},
        {212, {}, {}, {QStringLiteral("/q/a|b"), QStringLiteral("/z/a|b")}, QStringLiteral("ShowFileLock(/q/a|b,/z/a|b)"),
         {}, {}},
        {212, {}, QStringLiteral("/q/a|/z/a"), {}, {}, {}, {}},
        {193, {}, {}, {}, {}, QUrl::fromLocalFile(helpFolder + QStringLiteral("/referenz_fehlermeldungen.htm")).toString(),
         {}},
        {193, {}, QStringLiteral("5"), {}, {},
         QUrl::fromLocalFile(helpFolder + QStringLiteral("/referenz_fehlermeldungen.htm")).toString()
             + QStringLiteral("#e5"),
         {}},
        {211, {}, {}, {}, {}, QUrl::fromLocalFile(helpFolder + QStringLiteral("/protokoll.htm")).toString(), {}},
        {199, {}, QStringLiteral("5 Zugriff verweigert"), {}, {},
         QStringLiteral("https://duckduckgo.com/?q=5%20Zugriff%20verweigert"), {}},
        {199, {}, QStringLiteral("C++ & Co=1"), {}, {}, QStringLiteral("https://duckduckgo.com/?q=C%2B%2B%20%26%20Co%3D1"),
         {}},
        {199, {}, {}, {}, {}, {}, {}},
        {202, folder, {}, {}, {}, {}, QStringLiteral("xdg-open '%1'").arg(folder)},
        {203, dir.path() + QStringLiteral("/fehlt"), {}, {}, {}, {}, {}},
        {191, QStringLiteral("x"), {}, {}, {}, {}, {}},
        {210, QStringLiteral("x"), {}, {}, {}, {}, {}},
        {4711, QStringLiteral("x"), QStringLiteral("y"), {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        // The records are emptied before each command, so that an earlier result cannot satisfy a
        // later row.
        host.Calls.clear();
        urls.Opened.clear();
        runner.Calls.clear();
        pane->LogWindow_MenuAktionen(c.id, c.caption, c.parameter, c.files);
        EXPECT_EQ(host.Calls.join(u';'), c.call) << c.id;
        // Compared in encoded form, because the escapes matter: the "+", "&" and "=" in "C++ &
        // Co=1" must arrive as %2B, %26 and %3D or they would be read as query syntax.
        EXPECT_EQ(urls.Opened.isEmpty() ? QString() : urls.Opened.constFirst().toString(QUrl::FullyEncoded), c.opened)
            << c.id;
        EXPECT_EQ(runner.Calls.isEmpty() ? QString() : runner.Calls.constFirst().CommandLine(), c.run) << c.id;
    }

    // The copy entries put their caption on the clipboard.
    for (int id : {200, 201, 204, 205}) {
        pane->LogWindow_MenuAktionen(id, QStringLiteral("/pfad %1").arg(id));
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("/pfad %1").arg(id));
    }
    // An address that is none gives the search engine of the default.
    EXPECT_EQ(LiveLogSearchUrl(QStringLiteral("kein Ort"), QStringLiteral("x")).toString(),
              QStringLiteral("https://duckduckgo.com/?q=x"));
    // The host's address wins, its query kept.
    pane->SetWebSearchAddress(QStringLiteral("https://search.example/find?lang=de&text="));
    urls.Opened.clear();
    pane->LogWindow_MenuAktionen(199, {}, QStringLiteral("Fehler 5"));
    ASSERT_EQ(urls.Opened.size(), 1);
    EXPECT_EQ(urls.Opened[0].toString(QUrl::FullyEncoded),
              QStringLiteral("https://search.example/find?lang=de&text=Fehler%205"));

    SetSystemCommandRunner(nullptr);
    Paths().HelpFile = savedHelp;
    ResetHelpAvailability();
}

TEST_F(LiveLogPaneTest, MaximiseAndPositionWorkOnTheHostsSplitter)
{
    // Any value other than 200 will do here, as it has to be told apart from the host's minimum
    // size.
    host.Position = 310;
    pane->LogWindow_MenuAktionen(LiveLogCommand::Maximise);
    EXPECT_TRUE(pane->Maximised());
    EXPECT_TRUE(button(196)->Checked());
    // Maximising shrinks the other part to its minimum size of 200; the pane remembers 310 and
    // restores it when the command is given again.
    EXPECT_EQ(host.Position, 200);
    select({});
    pane->ShowLogKontextMenu(QString(), QPoint());
    pane->ContextMenu()->Menu()->hide();
    // The menu must show the same checked state as the toolbar button.
    EXPECT_TRUE(find(pane->ContextMenu(), LiveLogCommand::Maximise)->Checked());
    pane->LogWindow_MenuAktionen(LiveLogCommand::Maximise);
    EXPECT_FALSE(pane->Maximised());
    EXPECT_FALSE(button(196)->Checked());
    EXPECT_EQ(host.Position, 310);

    // Each call swaps the orientation between 1 and 2 and exchanges the button's icon along with
    // it.
    pane->LogWindow_MenuAktionen(LiveLogCommand::Position);
    EXPECT_EQ(host.Orientation, 2);
    EXPECT_EQ(button(206)->IconId(), 158);
    pane->LogWindow_MenuAktionen(LiveLogCommand::Position);
    EXPECT_EQ(host.Orientation, 1);
    EXPECT_EQ(button(206)->IconId(), 87);
}

// Lengths 99 and 100 mark the border: a tooltip needs at least 100 characters. The mouse handler
// is called directly with a button state and a point, so no real pointer movement is needed.
TEST_F(LiveLogPaneTest, LongTextsGetATooltipAndALeftDragAddsRows)
{
    pane->AddRow(logRow(0, QString(99, u'a')));
    pane->AddRow(logRow(1, QString(100, u'b')));
    pane->AddRow(logRow(2, QString(120, u'c')));
    pane->AddRow(logRow(3, QStringLiteral("kurz")));
    pane->FlushRows();

    pane->lvwLogWindow_MouseMove(Qt::NoButton, rowPoint(0));
    EXPECT_EQ(pane->ToolTipIndex(), -1);
    pane->lvwLogWindow_MouseMove(Qt::NoButton, rowPoint(1));
    EXPECT_EQ(pane->ToolTipIndex(), 1);
    EXPECT_EQ(pane->ToolTip().TipText, QString(100, u'b'));
    // Kept to tell whether a further move within the same row reuses the tooltip window instead of
    // building a new one.
    const TooltipWindow* first = pane->ToolTip().TipWindow();
    pane->lvwLogWindow_MouseMove(Qt::NoButton, rowPoint(1) + QPoint(3, 0));
    EXPECT_EQ(pane->ToolTip().TipWindow(), first);
    pane->lvwLogWindow_MouseMove(Qt::NoButton, rowPoint(2));
    EXPECT_EQ(pane->ToolTipIndex(), 2);
    EXPECT_EQ(pane->ToolTip().TipText, QString(120, u'c'));
    // Moving on to a short text must remove the open tooltip and not just leave its index stale.
    pane->lvwLogWindow_MouseMove(Qt::NoButton, rowPoint(3));
    EXPECT_EQ(pane->ToolTipIndex(), -1);
    EXPECT_FALSE(pane->ToolTip().TipWindow());

    select({0});
    // Dragging adds the row under the pointer to the selection and keeps the others. Row 2 is
    // skipped because no move reports it, so the gap is not filled.
    for (int row : {1, 3})
        pane->lvwLogWindow_MouseMove(Qt::LeftButton, rowPoint(row));
    EXPECT_EQ(pane->SelectedRows(), QVector<int>({0, 1, 3}));

    // A locked window keeps its selection and shows no tooltip.
    host.Locked = true;
    pane->lvwLogWindow_MouseMove(Qt::LeftButton, rowPoint(2));
    pane->lvwLogWindow_MouseMove(Qt::NoButton, rowPoint(2));
    EXPECT_EQ(pane->SelectedRows(), QVector<int>({0, 1, 3}));
    EXPECT_EQ(pane->ToolTipIndex(), -1);
}

// Takes pictures of the pane and its menu in the light and the dark look. Apart from the check
// that the menu is visible, it compares nothing.
TEST_F(LiveLogPaneTest, Screenshots)
{
    for (bool dark : {false, true}) {
        // The flags are set before the colours are initialised and before the pane and its rows
        // are made, as those pick up their colours while being created.
        Options().ThemeDarkMode = dark;
        ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = dark;
        Init_DarkModeColors();
        make(LiveLogPane::Flavour::MainWindow, 32);
        if (dark) {
            window->setAutoFillBackground(true);
            SetControlBackColor(window.get(), DarkModeColors().DarkBackColor);
            // The dark look the program's dark themes give the bars.
            CommandBarsLoadSkin(SkinSheetPath(ThemeRowOf(25)));
            ChangeThemeCommandbars(ThemeRowOf(25).CommandBarTheme, pane->cbrLogWindow());
        }
        pane->AddRow(logRow(0, QStringLiteral("Kopiervorgang gestartet.")));
        pane->AddRow(logRow(1, QStringLiteral("Profil 'Dokumente' wird bearbeitet...")));
        pane->AddRow(logRow(3, kCopyError.arg(QStringLiteral("/home/anna/Dokumente/Rechnung 2026.pdf"),
                                             QStringLiteral("/media/backup/Dokumente/Rechnung 2026.pdf"))
                                   .mid(8),
                            true, true));
        pane->AddRow(logRow(70, QStringLiteral("Kopiervorgang beendet.")));
        pane->FlushRows();
        // Shown after flushing, since the pane refuses durations while no row has one. The seconds
        // 0, 1, 3 and 70 give durations of 1, 2 and 67 seconds.
        pane->LogWindow_MenuAktionen(LiveLogCommand::Durations);
        select({1});
        testing_support::SaveScreenshot(window.get(), dark ? QStringLiteral("livelog-dark")
                                                           : QStringLiteral("livelog-light"));
        // The menu is opened on the one selected error row, so the picture shows it with its
        // submenus for both paths.
        select({2});
        pane->lvwLogWindow_MouseUp(Qt::RightButton, rowPoint(2));
        QMenu* menu = pane->ContextMenu()->Menu();
        ASSERT_TRUE(menu->isVisible());
        testing_support::SaveScreenshot(menu, dark ? QStringLiteral("livelog-menu-dark")
                                                   : QStringLiteral("livelog-menu-light"));
        // Closed before the next round, in which make() destroys the pane the menu belongs to.
        menu->hide();
    }
}


#include "LiveLogPaneTest.moc"
