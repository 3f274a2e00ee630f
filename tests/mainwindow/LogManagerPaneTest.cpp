/*
 * Drives the log manager pane through its public commands and checks the text, selection, file box
 * and settings that result. The fixture builds one pane for each test and replaces its
 * surroundings: a recording runner takes command lines, message boxes are answered by a callback,
 * and the desktop bus is unconnected. Most tests write a file, load it with ShowLogFiles and then
 * send command ids to cbrLogs_Execute, the entry the bars' commands share. Options, RunInProgress
 * and the runner and bus pointers are global, so what a test changes there can reach the next one.
 */
#include "mainwindow/LogManagerPane.h"
#include "PresenterScope.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include "core/ProgramPaths.h"
#include "mainwindow/MainCommandTables.h"
#include "core/RunState.h"
#include "platform/CommandRunner.h"
#include "platform/DesktopBus.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <gtest/gtest.h>

using testing_support::Utf16Le;
using testing_support::WriteAll;

namespace {

// Little-endian UTF-16 with its mark in front, the form in which most tests store their text.
QByteArray withBom(const QString& text) { return QByteArray("\xFF\xFE", 2) + Utf16Le(text); }

// Gives the ids in bar order, so one comparison covers both which controls exist and where they
// stand.
QList<int> idsOf(const CommandBar* bar)
{
    QList<int> ids;
    for (const CommandBarControl* c : bar->Controls())
        ids << c->Id();
    return ids;
}

// Members are shared by the helpers below; the runner and the bus must outlive the pane, since the
// program only holds pointers to them.
class LogManagerPaneTest : public ::testing::Test {
protected:
    std::optional<PresenterScope> presenter;
    // The order counts: the options are set before the bars are built, because the icon size is
    // taken from them then, and runner, bus and message callback are in place before the pane
    // exists.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Options().LogsIconSize = 32;
        Options().ThemeDarkMode = false;
        SetSystemCommandRunner(&runner);
        SetSessionDesktopBus(&noBus);
        // Records every prompt and returns the current value of answer, so a test can switch from
        // Yes to No between two commands.
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages << r.Prompt;
            return answer;
        };
        pane = std::make_unique<LogManagerPane>();
        pane->Init_ToolbarLogs();
        pane->resize(900, 500);
    }
    // The pane goes first, while everything it may call is still installed. The global pointers
    // are then cleared before the members they point to are destroyed.
    void TearDown() override
    {
        pane.reset();
        presenter.reset();
        SetSessionDesktopBus(nullptr);
        SetSystemCommandRunner(nullptr);
        // Resets the flag even when a test stopped before doing so itself; a flag left on would
        // make the commands of later tests do nothing.
        RunInProgress() = false;
    }

    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        WriteAll(path, bytes);
        return path;
    }
    QString text() const { return pane->rtfLog()->toPlainText(); }
    CommandBarControl* control(int id) const { return pane->cbrLogs()->FindControl(id); }
    void setSearch(const QString& needle) { control(LogsCommand::SearchBox)->SetEditText(needle); }
    // A length of 0 places just the caret. Otherwise the anchor is at start and the caret at the
    // end, so select(0, 4) marks characters 0 to 3.
    void select(int start, int length)
    {
        QTextCursor c = pane->rtfLog()->textCursor();
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        pane->rtfLog()->setTextCursor(c);
    }
    // Goes through a real file and the normal loading path, so line ends are converted as in use:
    // "\r\n" in content takes one position in the shown text.
    void show(const QString& content) { pane->ShowLogFiles(0, file(QStringLiteral("shown.txt"), withBom(content))); }

    QTemporaryDir dir;
    RecordingCommandRunner runner;
    // No connection of this name is registered, so Qt gives a disconnected one and calls over the
    // bus fail without touching the real desktop.
    DesktopBus noBus{QDBusConnection(QStringLiteral("no bus"))};
    QStringList messages;
    int answer = MsgBoxResult::Yes;
    std::unique_ptr<LogManagerPane> pane;
};

TEST_F(LogManagerPaneTest, BuildsItsBarsAndTheTextMenuInOrder)
{
    CommandBars* bars = pane->cbrLogs();
    // Bars are numbered from 1, while the lists returned by Controls() start at 0.
    ASSERT_EQ(bars->Count(), 4);
    EXPECT_EQ(bars->Bar(1)->Controls().value(0)->Caption(), QStringLiteral("PROTOKOLL-MANAGER"));
    // The 0 at index 4 is the entry that carries a pop-up; its ids are checked on the next line.
    // Bar 4 has such an entry at index 3.
    EXPECT_EQ(idsOf(bars->Bar(2)), (QList<int>{1, 2, 3, 6, 0, 30, 23, 9, 10, 29}));
    EXPECT_EQ(idsOf(bars->Bar(2)->Controls()[4]->CommandBarPopup()), (QList<int>{4, 32, 31, 33, 7}));
    EXPECT_EQ(idsOf(bars->Bar(3)), (QList<int>{0, 26, 24, 28, 27, 25}));
    EXPECT_EQ(idsOf(bars->Bar(4)), (QList<int>{11, 13, 12, 0}));
    EXPECT_EQ(idsOf(bars->Bar(4)->Controls()[3]->CommandBarPopup()), (QList<int>{14, 15, 16}));
    EXPECT_EQ(idsOf(bars->FindContextMenu(17)), (QList<int>{18, 20, 19, 21, 22}));
    // Comes from the LogsIconSize of 32 that SetUp stored before the bars were built.
    EXPECT_EQ(bars->Bar(2)->IconSize(), QSize(32, 32));
    EXPECT_TRUE(bars->Bar(2)->ShowTextBelowIcons());
    EXPECT_EQ(control(LogsCommand::FileBox)->EditWidth(), 500);
    EXPECT_EQ(control(LogsCommand::SearchBox)->EditWidth(), 200);
}

// Each file as the pane shows it: its text, or a message naming the reason;
// the file box names the file whenever it exists.
TEST_F(LogManagerPaneTest, ShowsEveryKindOfFileOrSaysWhyNot)
{
    QByteArray oddUtf16 = withBom(QStringLiteral("zeile"));
    // One byte too many for UTF-16; the text must appear without it.
    oddUtf16.append('\x41');
    QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 24);
    binary.append(QByteArray(64, '\0'));
    // Files with just a mark, and also the file of a single byte "x", show an empty pane rather
    // than a message. The byte F6 without any mark is read as "ö".
    const struct {
        const char* name;
        QByteArray bytes;
        QString shown;       // the whole text, or a part of the message
        bool message;
    } cases[] = {
        {"utf16.txt", withBom(QStringLiteral("eins\r\nzwei")), QStringLiteral("eins\nzwei"), false},
        {"utf16-nomark.txt", Utf16Le(QStringLiteral("Zeile eins\r\nZeile zwei\r\n")),
         QStringLiteral("Zeile eins\nZeile zwei\n"), false},
        {"utf8.txt", QStringLiteral("Grüße | aus Köln").toUtf8(), QStringLiteral("Grüße | aus Köln"), false},
        {"ansi.txt", QByteArray("K\xf6ln"), QStringLiteral("Köln"), false},
        {"odd.txt", oddUtf16, QStringLiteral("zeile"), false},
        {"empty.txt", QByteArray(), QString(), false},
        {"one.txt", QByteArray("x"), QString(), false},
        {"mark.txt", QByteArray("\xFF\xFE", 2), QString(), false},
        {"utf8mark.txt", QByteArray("\xEF\xBB\xBF"), QString(), false},
        {"binary.bin", binary, QStringLiteral("enthält keinen Text"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name), c.bytes);
        pane->ShowLogFiles(0, path);
        if (c.message)
            EXPECT_TRUE(text().contains(c.shown)) << text().toStdString();
        else
            EXPECT_EQ(text(), c.shown);
        EXPECT_EQ(pane->ShownFile(), path);
        EXPECT_TRUE(pane->ShownFileSizeText().contains(QStringLiteral("MB (")));
        // Loading may not leave a wait cursor or a frozen text box behind, whichever way it ended.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(pane->rtfLog()->updatesEnabled());
    }
}

TEST_F(LogManagerPaneTest, NamesAFileItCannotReadOrHoldAndStaysUsable)
{
    const QString locked = file(QStringLiteral("locked.txt"), withBom(QStringLiteral("geheim")));
    {
        // Held only within these braces, so the lock is gone before the next file is loaded.
        testing_support::HeldLock lock(locked);
        pane->ShowLogFiles(0, locked);
        EXPECT_TRUE(text().contains(QStringLiteral("locked.txt"))) << text().toStdString();
        // The message may name the file but must not contain any of its text.
        EXPECT_FALSE(text().contains(QStringLiteral("geheim")));
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(pane->rtfLog()->updatesEnabled());

    // Larger than the pane takes: the size is read, nothing is loaded.
    const QString large = dir.filePath(QStringLiteral("large.txt"));
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte above the limit, the smallest size that must be refused. resize sets the length
        // without the test having to write the content.
        ASSERT_TRUE(f.resize(kLogManagerMaxFileBytes + 1));
    }
    pane->ShowLogFiles(0, large);
    EXPECT_TRUE(text().contains(QStringLiteral("zu groß"))) << text().toStdString();
    // The file box names the file even though nothing was loaded, so file commands still have a
    // target.
    EXPECT_EQ(pane->ShownFile(), large);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // An ordinary file must load again after both refusals.
    pane->ShowLogFiles(0, file(QStringLiteral("after.txt"), withBom(QStringLiteral("danach"))));
    EXPECT_EQ(text(), QStringLiteral("danach"));
}

TEST_F(LogManagerPaneTest, AMissingLogKindIsNamedAndItsFileCommandsDoNothing)
{
    // Makes sure the log is absent, whatever earlier tests wrote.
    QFile::remove(Paths().ErrorLogFile);
    pane->cbrLogs_Execute(LogsCommand::ErrorLog);
    EXPECT_EQ(text(), QStringLiteral("\n\n\tDie Datei 'error.txt' ist nicht vorhanden."));
    EXPECT_TRUE(pane->ShownFile().isEmpty());
    // These commands work on the file in the file box. It is empty here, so no command line may
    // start and no question may be asked.
    for (int id : {LogsCommand::OpenFile, LogsCommand::OpenFolder, LogsCommand::DeleteFile, LogsCommand::Properties})
        pane->cbrLogs_Execute(id);
    EXPECT_TRUE(runner.Calls.isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    // A kind without a file of its own empties the pane.
    show(QStringLiteral("x"));
    // The text loaded just before makes the emptying visible.
    pane->ShowLogFiles(99);
    EXPECT_TRUE(text().isEmpty());
    EXPECT_TRUE(pane->ShownFile().isEmpty());
}

// Each row sets the options, places a selection or caret, runs one search and compares where the
// selection starts afterwards. The table also fixes what happens without a hit: an existing
// selection stays, and a lone caret selects nothing.
TEST_F(LogManagerPaneTest, SearchesAsTheOptionsSay)
{
    // Separate bits, so a row can combine options, as Case | Wrap does.
    enum { None = 0, Case = 1, Word = 2, Wrap = 4 };
    // Positions in the shown text: "Fehler" at 0, "fehler" at 7, "Fehlerbild" at 14, the line
    // break at 24 and "FEHLER" at 25.
    const QString content = QStringLiteral("Fehler fehler Fehlerbild\r\nFEHLER");
    const struct {
        const char* needle;
        int options;
        bool forward;
        int selStart, selLength; // -1: the caret at selLength, nothing selected
        // A value of -2 means that the selection given at the beginning must still be there.
        int found;               // start of the selection afterwards; -1 nothing selected
    } cases[] = {
        {"fehler", None, true, -1, 0, 0},
        {"fehler", Case, true, -1, 0, 7},
        {"fehler", None, true, 0, 6, 7},
        {"fehler", Word, true, 7, 6, 25},
        {"Fehler", Case, true, 14, 6, -2},   // no further hit: the selection stays
        {"Fehler", Case | Wrap, true, 14, 6, 0},
        {"fehler", None, true, -1, 26, -1},  // from the caret, no wrap even with the option
        {"fehler", Wrap, true, -1, 26, -1},
        {"fehler", None, false, 7, 6, 0},
        {"fehler", None, false, 0, 6, -2},   // a selection at 0: nothing
        {"fehler", None, false, -1, 10, 7},
        {"FEHLER", Case, false, -1, 3, -1},  // never wraps to the end
        {"", None, true, -1, 0, -1},
    };
    show(content);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.needle) + " " + std::to_string(c.options) + (c.forward ? " fwd" : " back") +
                     " " + std::to_string(c.selStart) + "/" + std::to_string(c.selLength));
        // All three checks are written for every row, so none carries over from the row before.
        control(LogsCommand::MatchCase)->SetChecked(c.options & Case);
        control(LogsCommand::WholeWord)->SetChecked(c.options & Word);
        control(LogsCommand::ContinueAtStart)->SetChecked(c.options & Wrap);
        // With selStart at -1, selLength holds the caret position instead of a length.
        if (c.selStart < 0)
            select(c.selLength, 0);
        else
            select(c.selStart, c.selLength);
        setSearch(QString::fromLatin1(c.needle));
        pane->cbrLogs_Execute(c.forward ? LogsCommand::SearchForward : LogsCommand::SearchBackward);
        const QTextCursor cur = pane->rtfLog()->textCursor();
        if (c.found == -2) {
            EXPECT_EQ(cur.selectionStart(), c.selStart);
        } else if (c.found < 0) {
            EXPECT_FALSE(cur.hasSelection());
        } else {
            EXPECT_EQ(cur.selectionStart(), c.found);
            // Compared without regard to case because a hit can be spelled differently from the
            // needle, as "FEHLER" is for "fehler".
            EXPECT_EQ(cur.selectedText().compare(QString::fromLatin1(c.needle), Qt::CaseInsensitive), 0);
        }
    }
}

TEST_F(LogManagerPaneTest, EnterSearchesOnlyInTheSearchBar)
{
    show(QStringLiteral("abc abc"));
    setSearch(QStringLiteral("abc"));
    // With the caret at 1 the first "abc" is already behind it, so a search has to land on the
    // second one at 4.
    select(1, 0);
    QToolBar* fileBar = pane->cbrLogs()->Bar(3)->ToolBar();
    QToolBar* searchBar = pane->cbrLogs()->Bar(4)->ToolBar();
    pane->show();
    // widgetForAction returns the edit field the toolbar made for a control, or null, which the
    // assertion below catches before any key is sent.
    auto* fileEdit = qobject_cast<QLineEdit*>(fileBar->widgetForAction(control(LogsCommand::FileBox)));
    auto* searchEdit = qobject_cast<QLineEdit*>(searchBar->widgetForAction(control(LogsCommand::SearchBox)));
    ASSERT_TRUE(fileEdit && searchEdit);
    QTest::keyClick(fileEdit, Qt::Key_Return);
    // Return in the file box must not start a search even though the search box is filled.
    EXPECT_FALSE(pane->rtfLog()->textCursor().hasSelection());
    QTest::keyClick(searchEdit, Qt::Key_Return);
    EXPECT_EQ(pane->rtfLog()->textCursor().selectionStart(), 4);
}

TEST_F(LogManagerPaneTest, WordWrapAndZoomKeepTheirStateAcrossBothEntriesAndLoads)
{
    show(QStringLiteral("text"));
    pane->SetZoomFactor(1.5);
    // The bar button and the menu entry stand for one state: switching through either has to
    // change the check on both.
    pane->cbrLogs_Execute(LogsCommand::WordWrap, control(LogsCommand::WordWrap));
    EXPECT_TRUE(pane->WordWrap());
    EXPECT_TRUE(control(LogsCommand::WordWrap)->Checked());
    EXPECT_TRUE(control(LogsCommand::WordWrapMenu)->Checked());
    pane->cbrLogs_Execute(LogsCommand::WordWrapMenu, control(LogsCommand::WordWrapMenu));
    EXPECT_FALSE(pane->WordWrap());
    EXPECT_FALSE(control(LogsCommand::WordWrap)->Checked());
    EXPECT_FALSE(control(LogsCommand::WordWrapMenu)->Checked());
    show(QStringLiteral("other"));
    // The zoom was set before the second file was loaded and must survive the exchange of the
    // text.
    EXPECT_DOUBLE_EQ(pane->ZoomFactor(), 1.5);
}

TEST_F(LogManagerPaneTest, TextMenuOffersCopyAndSearchOnlyWithASelection)
{
    show(QStringLiteral("eins zwei eins"));
    CommandBar* menu = pane->cbrLogs()->FindContextMenu(17);
    // Releasing the right button opens the menu and sets its first two entries by whether text is
    // selected.
    pane->rtfLog_MouseUp(Qt::RightButton, QPoint(10, 10));
    EXPECT_FALSE(menu->Controls()[0]->Enabled());
    EXPECT_FALSE(menu->Controls()[1]->Enabled());
    // The menu is really open at this point, so it is closed before the test goes on.
    menu->Menu()->hide();
    pane->cbrLogs_Execute(LogsCommand::Copy);
    // Run directly although the entry is disabled: without a selection the search box must stay
    // empty.
    pane->cbrLogs_Execute(LogsCommand::SearchSelection);
    EXPECT_TRUE(control(LogsCommand::SearchBox)->EditText().isEmpty());

    select(0, 4);
    pane->rtfLog_MouseUp(Qt::RightButton, QPoint(10, 10));
    EXPECT_TRUE(menu->Controls()[0]->Enabled());
    EXPECT_TRUE(menu->Controls()[1]->Enabled());
    menu->Menu()->hide();
    pane->cbrLogs_Execute(LogsCommand::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("eins"));
    pane->cbrLogs_Execute(LogsCommand::SearchSelection);
    EXPECT_EQ(control(LogsCommand::SearchBox)->EditText(), QStringLiteral("eins"));
    // The command fills the search box and also searches on. From the first "eins" at 0 the next
    // one in "eins zwei eins" starts at 10.
    EXPECT_EQ(pane->rtfLog()->textCursor().selectionStart(), 10);
}

TEST_F(LogManagerPaneTest, FileCommandsActOnTheFileBox)
{
    // The blank in the name is deliberate: the command line must put this path in quotes, while
    // the folder path without one stays bare.
    const QString path = file(QStringLiteral("profil log.txt"), withBom(QStringLiteral("inhalt")));
    pane->ShowLogFiles(0, path);
    pane->cbrLogs_Execute(LogsCommand::OpenFile);
    pane->cbrLogs_Execute(LogsCommand::OpenFolder);
    EXPECT_EQ(runner.CommandLines(),
              (QStringList{QStringLiteral("xdg-open '") + path + u'\'', QStringLiteral("xdg-open ") + dir.path()}));

    // No properties window on this desktop: the user is told.
    pane->cbrLogs_Execute(LogsCommand::Properties);
    // The unconnected bus cannot show properties, so exactly one message naming the file is
    // expected.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(path));

    // Deleting asks first; declined, nothing changes.
    messages.clear();
    // Read by the message callback on the next question, so the same command first declines and
    // then deletes.
    answer = MsgBoxResult::No;
    pane->cbrLogs_Execute(LogsCommand::DeleteFile);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(text(), QStringLiteral("inhalt"));
    answer = MsgBoxResult::Yes;
    pane->cbrLogs_Execute(LogsCommand::DeleteFile);
    // One question for each of the two attempts; the list was cleared before the first.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(text().isEmpty());
    // Deleting empties the text but keeps the path in the file box; it takes CloseFile to clear
    // that as well.
    EXPECT_EQ(pane->ShownFile(), path);
    pane->cbrLogs_Execute(LogsCommand::CloseFile);
    EXPECT_TRUE(pane->ShownFile().isEmpty());
}

TEST_F(LogManagerPaneTest, NothingActsWhileARunHoldsTheWindowOrTheEntryIsOff)
{
    show(QStringLiteral("inhalt"));
    // RunInProgress() returns a reference to the global flag, so the assignment takes effect at
    // once.
    RunInProgress() = true;
    pane->cbrLogs_Execute(LogsCommand::CloseFile);
    EXPECT_EQ(text(), QStringLiteral("inhalt"));
    RunInProgress() = false;
    // Calling the command directly does not get round a disabled entry: the check sits in
    // cbrLogs_Execute, not just in the button.
    control(LogsCommand::CloseFile)->SetEnabled(false);
    pane->cbrLogs_Execute(LogsCommand::CloseFile);
    EXPECT_EQ(text(), QStringLiteral("inhalt"));
}

TEST_F(LogManagerPaneTest, ToolbarMenuSwitchesIconSizeAndCaptions)
{
    // 24 is not the large size, so the bar falls back to 16 x 16. A new pane is needed because the
    // fixture's bars were already built with 32.
    Options().LogsIconSize = 24;
    LogManagerPane fresh;
    fresh.Init_ToolbarLogs();
    CommandBar* kinds = fresh.cbrLogs()->Bar(2);
    EXPECT_EQ(kinds->IconSize(), QSize(16, 16));

    CommandBars host(nullptr);
    CommandBar* popup = host.AddContextMenu(1, QString());
    // An entry of the caller's own, to show that the pane replaces the pop-up's content instead of
    // adding to it.
    popup->Add(xtpControlButton, 77, QStringLiteral("own entry"));
    fresh.cbrLogs_ToolBarContextMenu(kinds, popup);
    ASSERT_EQ(idsOf(popup), (QList<int>{50000, 50001}));
    EXPECT_FALSE(popup->Controls()[0]->Checked());
    // Captions are on from the start, so the ShowCaptions command below switches them off.
    EXPECT_TRUE(popup->Controls()[1]->Checked());

    fresh.cbrLogs_Execute(LogsCommand::LargeIcons);
    EXPECT_EQ(kinds->IconSize(), QSize(32, 32));
    // The switch is written back to the options as well as applied to the bar; the second call
    // returns to 16 x 16.
    EXPECT_EQ(Options().LogsIconSize, 32);
    fresh.cbrLogs_Execute(LogsCommand::LargeIcons);
    EXPECT_EQ(kinds->IconSize(), QSize(16, 16));
    fresh.cbrLogs_Execute(LogsCommand::ShowCaptions);
    EXPECT_FALSE(kinds->ShowTextBelowIcons());

    // Without a bar the offered pop-up stays as it is.
    CommandBar* other = host.AddContextMenu(2, QString());
    other->Add(xtpControlButton, 77, QStringLiteral("own entry"));
    // Without a bar the entry 77 must survive.
    fresh.cbrLogs_ToolBarContextMenu(nullptr, other);
    EXPECT_EQ(idsOf(other), QList<int>{77});
}

TEST_F(LogManagerPaneTest, ZoomSettingsThatAreNoZoomGiveTheNormalSize)
{
    // Settings are percentages, so "150" gives 1.5. Blanks around the number and a decimal comma
    // are accepted: "125,5" gives 1.255. Zero, negative numbers, "nan" and "1e9" fall back to 1.0,
    // while "6400" still passes as 64.0.
    const struct {
        const char* text;
        double zoom;
    } cases[] = {{"100", 1.0}, {"150", 1.5}, {"125,5", 1.255}, {" 80 ", 0.8}, {"abc", 1.0}, {"", 1.0},
                 {"0", 1.0},   {"-50", 1.0}, {"1e9", 1.0},     {"nan", 1.0}, {"6400", 64.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ZoomFactorFromSetting(QString::fromLatin1(c.text)), c.zoom);
    }
}

TEST_F(LogManagerPaneTest, ExitRowsCarryChecksCaptionsAndZoomBackToTheNextStart)
{
    control(LogsCommand::WholeWord)->SetChecked(true);
    // Captions start switched on, so one call turns them off and the row for them becomes "0".
    pane->cbrLogs_Execute(LogsCommand::ShowCaptions);
    pane->SetZoomFactor(1.25);
    SettingsDictionary dic;
    ExitRows rows(dic);
    // Writes rows into the dictionary in memory; no settings file is involved in this round trip.
    pane->SaveExitBlockB(rows);
    EXPECT_EQ(ProfileGetItemDIC("Toolbar", "LogsShowCaption", "", dic), QStringLiteral("0"));
    EXPECT_EQ(ProfileGetItemDIC("Search", "LogRespectTextCase", "", dic), QStringLiteral("0"));
    EXPECT_EQ(ProfileGetItemDIC("Search", "LogWholeWord", "", dic), QStringLiteral("1"));
    EXPECT_EQ(ProfileGetItemDIC("Search", "LogContinueSearch", "", dic), QStringLiteral("0"));
    // Stored as a percentage, the form ZoomFactorFromSetting reads: 1.25 becomes "125" and returns
    // as 1.25.
    EXPECT_EQ(ProfileGetItemDIC("LogManager", "ZoomFactor", "", dic), QStringLiteral("125"));

    LogManagerPane next;
    // A second pane plays the next start. Its bars are built from the dictionary first, so the
    // controls exist when RestoreState follows.
    next.Init_ToolbarLogs(nullptr, &dic);
    next.RestoreState(dic);
    EXPECT_TRUE(next.cbrLogs()->FindControl(LogsCommand::WholeWord)->Checked());
    EXPECT_FALSE(next.cbrLogs()->FindControl(LogsCommand::MatchCase)->Checked());
    EXPECT_FALSE(next.cbrLogs()->Bar(2)->ShowTextBelowIcons());
    EXPECT_DOUBLE_EQ(next.ZoomFactor(), 1.25);
}

TEST_F(LogManagerPaneTest, Screenshots)
{
    QString lines;
    for (int i = 1; i <= 40; ++i)
        lines += QStringLiteral("27.12.2026 09:%1:00\tProfil 'Sicherung %2' gestartet.\r\n")
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .arg(i);
    const QString path = file(QStringLiteral("dorader.txt"), withBom(lines));
    // The window's icon store.
    CommandBarsImageManager icons;
    LoadMainIcons(&icons);
    for (const bool dark : {false, true}) {
        // The flag is set through each of these accessors before the pane is built, so bars, text
        // and log colours agree on one look.
        Options().ThemeDarkMode = ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = dark;
        LogManagerPane shown;
        shown.Init_ToolbarLogs(&icons);
        shown.resize(1000, 560);
        // As the window's loading gives every control its colours, with the
        // dark look of the bars.
        TranslateAllObjects(&shown, dark);
        if (dark) {
            shown.cbrLogs()->SetVisualTheme(15);
            shown.cbrLogs()->RecalcLayout();
        }
        shown.show();
        shown.ShowLogFiles(0, path);
        shown.cbrLogs()->FindControl(LogsCommand::SearchBox)->SetEditText(QStringLiteral("Sicherung 7"));
        shown.SearchLogs(true);
        // Handles pending layout and paint events, so the picture shows the finished pane with its
        // search hit.
        QApplication::processEvents();
        testing_support::SaveScreenshot(&shown, dark ? QStringLiteral("LogManagerPane-dark")
                                                     : QStringLiteral("LogManagerPane-light"));
    }
    // Back to the light look, because these options outlive the test.
    Options().ThemeDarkMode = ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = false;
}

} // namespace
