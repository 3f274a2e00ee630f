// The keyboard shortcuts of the main window: every kind of key text the
// shortcut editor writes, the reading of [KeyShortcuts] (gaps, "stop", empty
// and bad values, keys bound twice), and a key pressed in the window firing
// its command through the dispatcher, or nothing while the command's first
// control is disabled.
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/MainShortcuts.h"
#include "settings/Ini.h"
#include "ui/CommandBars.h"

#include <QFile>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Utf16Le is handed the U+FEFF as part of the text, so the file starts with a byte order mark. An
// empty argument still writes a file, one that holds the mark alone.
void writeSettings(const QString& text)
{
    testing_support::WriteAll(Paths().SettingsFile, testing_support::Utf16Le(QStringLiteral("\uFEFF") + text));
}

// Builds the expected value from its parts instead of from a key text, so the parser is not
// checked against itself. QKeySequence compares modifiers too: key(pad, Qt::Key_5) and key(none,
// Qt::Key_5) are different keys.
QKeySequence key(Qt::KeyboardModifiers mods, Qt::Key k) { return QKeySequence(QKeyCombination(mods, k)); }

TEST(ShortcutKeyTextTest, EveryKindOfKeyTextIsUnderstood)
{
    // Default-constructed QFlags hold no bits, which equals Qt::NoModifier.
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // The modifiers may come in either order, and letters match without regard to case. In
    // "Ctrl++" the last plus is the key itself, while "Ctrl+" names no key and yields an empty
    // sequence. F1 and F24 are accepted, F0 and F25 just outside them are not. "NUM 5" carries the
    // keypad modifier, the plain "1" does not.
    const struct {
        const char* text;
        QKeySequence expected; // empty: not understood
    } cases[] = {
        {"A", key(none, Qt::Key_A)},
        {"a", key(none, Qt::Key_A)},
        {"Ctrl+S", key(Qt::ControlModifier, Qt::Key_S)},
        {"Ctrl+Alt+Shift+K", key(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_K)},
        {"Shift+Ctrl+K", key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_K)},
        {"F1", key(none, Qt::Key_F1)},
        {"Alt+F12", key(Qt::AltModifier, Qt::Key_F12)},
        {"F24", key(none, Qt::Key_F24)},
        {"NUM 5", key(pad, Qt::Key_5)},
        {"Ctrl+NUM 0", key(Qt::ControlModifier | pad, Qt::Key_0)},
        {"Num +", key(pad, Qt::Key_Plus)},
        {"Num *", key(pad, Qt::Key_Asterisk)},
        {"Num -", key(pad, Qt::Key_Minus)},
        {"Num .", key(pad, Qt::Key_Period)},
        {"Num /", key(pad, Qt::Key_Slash)},
        {"Separator", key(pad, Qt::Key_Comma)},
        {"Space", key(none, Qt::Key_Space)},
        {"Del", key(none, Qt::Key_Delete)},
        {"Shift+Del", key(Qt::ShiftModifier, Qt::Key_Delete)},
        {"Backspace", key(none, Qt::Key_Backspace)},
        {"Enter", key(none, Qt::Key_Return)},
        {"Ins", key(none, Qt::Key_Insert)},
        {"Pause", key(none, Qt::Key_Pause)},
        {"Print", key(none, Qt::Key_Print)},
        {"Scrl Lock", key(none, Qt::Key_ScrollLock)},
        {"Ctrl++", key(Qt::ControlModifier, Qt::Key_Plus)},
        {"Ctrl+,", key(Qt::ControlModifier, Qt::Key_Comma)},
        {"1", key(none, Qt::Key_1)},
        {"", {}},
        {"Ctrl+", {}},
        {"F0", {}},
        {"F25", {}},
        {"Fx", {}},
        {"NUM x", {}},
        {"Escape key", {}},
    };
    // EXPECT instead of ASSERT lets the remaining rows run after a mismatch, and the streamed text
    // says which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(ShortcutKeySequence(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Four empty bar sets on a bare window with MainShortcuts over them. The position in sets_ is the
// number that an entry's Bar value names.
class MainShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings path is shared by the tests of the process, so a file left by another test
        // has to go first.
        QFile::remove(Paths().SettingsFile);
        window_ = std::make_unique<QMainWindow>();
        window_->setCentralWidget(new QTextEdit(window_.get()));
        for (auto& set : sets_)
            set = new CommandBars(window_.get());
        // The array is handed over after the loop has filled it; before that its four pointers are
        // null.
        shortcuts_ = std::make_unique<MainShortcuts>(sets_);
    }
    void TearDown() override
    {
        // The shortcuts go before the window, because they work on sets that were created for that
        // window.
        shortcuts_.reset();
        window_.reset();
    }
    std::unique_ptr<QMainWindow> window_;
    std::array<CommandBars*, 4> sets_{};
    // Declared after window_, so member destruction in reverse order also removes it first.
    std::unique_ptr<MainShortcuts> shortcuts_;
};

TEST_F(MainShortcutsTest, EntriesAreReadUpToTheFirstGapOrStopAndBadOnesAreSkipped)
{
    // In the gap case ID2 is absent, so ID3 is not reached and F7 stays unbound although its own
    // three lines are complete. An entry that is merely bad is different: with Bar0=x and ID1=11a
    // both skipped, ID2 still binds F7 in bar 2.
    const struct {
        const char* name;
        // The lines below the section header. An empty string leaves out the header as well.
        const char* section;
        // bar, key text, id (0: the key is not bound in that bar)
        std::vector<std::tuple<int, const char*, int>> bindings;
    } cases[] = {
        {"no section", "", {{0, "F5", 0}}},
        {"a gap ends the list",
         "ID0=110\r\nKey0=F5\r\nBar0=0\r\nID1=111\r\nKey1=F6\r\nBar1=0\r\nID3=112\r\nKey3=F7\r\nBar3=0\r\n",
         {{0, "F5", 110}, {0, "F6", 111}, {0, "F7", 0}}},
        {"stop ends the list", "ID0=stop\r\nKey0=F5\r\nBar0=0\r\nID1=111\r\nKey1=F6\r\nBar1=0\r\n",
         {{0, "F5", 0}, {0, "F6", 0}}},
        {"empty key, missing bar and bar 4 are passed over",
         "ID0=110\r\nKey0=\r\nBar0=0\r\nID1=111\r\nKey1=F6\r\nID2=112\r\nKey2=F7\r\nBar2=4\r\n"
         "ID3=113\r\nKey3=F8\r\nBar3=1\r\n",
         {{0, "F6", 0}, {0, "F7", 0}, {1, "F8", 113}}},
        {"a bar or an id that is no number unbinds nothing after it",
         "ID0=110\r\nKey0=F5\r\nBar0=x\r\nID1=11a\r\nKey1=F6\r\nBar1=0\r\nID2=112\r\nKey2=F7\r\nBar2=2\r\n",
         {{0, "F5", 0}, {0, "F6", 0}, {2, "F7", 112}}},
        {"a key text not understood is skipped",
         "ID0=110\r\nKey0=Hyper+Q\r\nBar0=0\r\nID1=111\r\nKey1=Ctrl+NUM 5\r\nBar1=3\r\n",
         {{3, "Ctrl+NUM 5", 111}}},
        {"a key bound earlier in any set is not bound again",
         "ID0=110\r\nKey0=Ctrl+L\r\nBar0=0\r\nID1=200\r\nKey1=Ctrl+L\r\nBar1=1\r\nID2=111\r\nKey2=Ctrl+M\r\nBar2=1\r\n",
         {{0, "Ctrl+L", 110}, {1, "Ctrl+L", 0}, {1, "Ctrl+M", 111}}},
        {"several ids: the first takes the key", "ID0=120,,121\r\nKey0=F9\r\nBar0=0\r\n",
         {{0, "F9", 120}}},
    };
    for (const auto& c : cases) {
        // The case named "no section" gets a file with the byte order mark and nothing else.
        writeSettings(*c.section ? QStringLiteral("[KeyShortcuts]\r\n") + QString::fromLatin1(c.section) : QString());
        // A binding left from an earlier load must go.
        sets_[0]->AddKeyBinding(ShortcutKeySequence(QStringLiteral("F5")), 999);
        // The load has to drop the old bindings before it reads. Where a case expects 0 for F5 in
        // bar 0, the 999 set just above would show if it did not.
        shortcuts_->LoadShortcuts();
        // KeyBindingId gives 0 for a key that is not bound, so a single comparison covers both
        // bound and unbound keys.
        for (const auto& [bar, text, id] : c.bindings)
            EXPECT_EQ(sets_[size_t(bar)]->KeyBindingId(ShortcutKeySequence(QString::fromLatin1(text))), id)
                << c.name << ": " << text << " in " << bar;
    }
}

TEST_F(MainShortcutsTest, AnEntryOfSeveralIdsNamesEachIdItLeavesUnboundInTheErrorLog)
{
    // Removed so that the messages found below can come from this load alone.
    QFile::remove(Paths().ErrorLogFile);
    // The empty part between the two commas is passed over. 112 comes first and takes F5, which
    // leaves 111 and 113 to be reported.
    writeSettings(QStringLiteral("[KeyShortcuts]\r\nID0=112,,111,113\r\nKey0=F5\r\nBar0=0\r\n"));
    shortcuts_->LoadShortcuts();
    EXPECT_EQ(sets_[0]->KeyBindingId(ShortcutKeySequence(QStringLiteral("F5"))), 112);
    const QString log = testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ErrorLogFile));
    // The message has to name the id left out as well as 112, the id that holds the key.
    for (const char* left : {"111", "113"})
        EXPECT_TRUE(log.contains(QStringLiteral("die Id %1 bleibt ungebunden, sonst wäre die Taste mehrdeutig: "
                                                "die Taste löst bereits Id 112 aus")
                                     .arg(QString::fromLatin1(left))))
            << left << "\n" << log.toStdString();
}

TEST_F(MainShortcutsTest, ShortcutsSurviveAnUnreadableSettingsFileAsNone)
{
    // A byte order mark followed by half a UTF-16 unit. The explicit length of 3 is needed because
    // the last byte is zero and would otherwise end the array early.
    testing_support::WriteAll(Paths().SettingsFile, QByteArray("\xFF\xFE\x00", 3));
    // Without an earlier binding the counts of 0 below would prove nothing about the clearing.
    sets_[1]->AddKeyBinding(ShortcutKeySequence(QStringLiteral("F3")), 5);
    shortcuts_->LoadShortcuts();
    for (CommandBars* set : sets_)
        EXPECT_EQ(set->KeyBindingCount(), 0);
}

// Reports no run, no restart and no unloading, so that none of these states stands between a key
// and its command.
class NoHost : public MainCommandHost {
public:
    bool RunInProgress() const override { return false; }
    bool RestartRequested() const override { return false; }
    void SetRestartRequested(bool) override {}
    void UnloadMainWindow() override {}
    bool Unloading() const override { return false; }
    void ShowStatusText(const QString&) override {}
};

TEST(MainShortcutsKeyTest, AKeyPressedFiresItsCommandUnlessItsFirstControlIsDisabled)
{
    QFile::remove(Paths().SettingsFile);
    writeSettings(QStringLiteral("[KeyShortcuts]\r\nID0=110\r\nKey0=Ctrl+H\r\nBar0=0\r\n"
                                 "ID1=111\r\nKey1=NUM 5\r\nBar1=0\r\n"));
    // A text box would take printable keys for itself; the keys go to a
    // plain pane.
    QMainWindow window;
    auto* edit = new QWidget(&window);
    // A plain QWidget has Qt::NoFocus by default; with this policy it accepts the keyboard focus.
    edit->setFocusPolicy(Qt::StrongFocus);
    window.setCentralWidget(edit);
    NoHost host;
    MainCommands commands(&window, &host);
    // The menu and tool bar come first: the shortcuts are built on cbrMain() and the test later
    // looks up control 110 there.
    commands.Init_MenuMain();
    commands.Init_ToolbarMain();
    QList<int> fired;
    commands.SetHandler(110, [&] { fired << 110; });
    commands.SetHandler(111, [&] { fired << 111; });
    // Both entries name bar 0, so the three null sets are not asked for in this test.
    MainShortcuts shortcuts({commands.cbrMain(), nullptr, nullptr, nullptr});
    shortcuts.LoadShortcuts();

    window.show();
    window.activateWindow();
    // Qt matches shortcuts against the active window. If the window does not become active the key
    // clicks would prove nothing, so the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_H, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_5, Qt::KeypadModifier);
    QTest::keyClick(edit, Qt::Key_5); // the 5 of the main keys is another key
    // Three key clicks give two entries, in the order pressed; the third click matches neither
    // binding.
    EXPECT_EQ(fired, (QList<int>{110, 111}));

    // Disabling the control leaves the binding in place, so the same Ctrl+H as before now has to
    // be stopped at the control's state. The list staying at two entries shows it.
    commands.cbrMain()->FindControl(110, true)->SetEnabled(false);
    QTest::keyClick(edit, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(fired, (QList<int>{110, 111}));
}

} // namespace
