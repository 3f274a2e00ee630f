// The keyboard-shortcut editor's window driven headless: keys pressed on the
// list (each captured text read back by the main window's parser to the
// pressed combination), the refusal of a taken key, the toolbar, the search
// box, the title click, the ways to close with and without saving, the
// stored window state, and screenshots in the light and the dark theme.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "DarkModeScope.h"
#include "Screenshot.h"
#include "ShortcutTestSets.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "tools/editors/ShortcutListModel.h"
#include "tools/editors/frmShortcuts.h"
#include "ui/CommandBars.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/ShortcutText.h"
#include "ui/Themes.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

void setDark(bool dark)
{
    Options().ThemeDarkMode = dark;
    CurrentLogOptions().ThemeDarkMode = dark;
}

class frmShortcutsTest : public ::testing::Test {
protected:
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        QFile::remove(Paths().SettingsFile);
        setDark(false);
        // The colours of the first theme, as the program sets them at its
        // start.
        int theme = 0;
        ChangeTheme(theme, false, false, false);
        presenter.emplace().Answer = [this](const UserBox& r) {
            prompts << r.Prompt;
            return answer;
        };
        SetHelpTopicViewer([this](const QString& topic) { topics << topic; });
    }
    void TearDown() override
    {
        presenter.reset();
        SetHelpTopicViewer({});
        setDark(false);
    }
    std::unique_ptr<frmShortcuts> open()
    {
        auto w = std::make_unique<frmShortcuts>(sets.pointers());
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->tvwPV->setFocus();
        return w;
    }
    int rowOf(const frmShortcuts& w, const QString& command) const
    {
        for (int r = 0; r < w.Model()->Count(); ++r)
            if (w.Model()->Cell(r, "command") == command)
                return r;
        return -1;
    }
    void select(frmShortcuts& w, int row) const { w.tvwPV->setCurrentIndex(w.Model()->index(row, 0)); }
    QString stored(const QString& key) const
    {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        return ProfileGetItemDIC(QStringLiteral("KeyShortcuts"), key, QStringLiteral("<none>"), dic);
    }

    FourSets sets;
    QStringList prompts;
    QStringList topics;
    int answer = MsgBoxResult::Yes;
};

TEST_F(frmShortcutsTest, KeysPressedOnTheListBecomeTextsTheMainWindowReadsBack)
{
    auto w = open();
    const int row = rowOf(*w, "Liste");
    ASSERT_GE(row, 0);
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text; // empty: ignored
    } cases[] = {
        {Qt::Key_S, alt | ctrl, "Ctrl+Alt+S"},
        {Qt::Key_S, shift | ctrl, "Ctrl+Shift+S"},
        {Qt::Key_F2, ctrl | alt | shift, "Ctrl+Alt+Shift+F2"},
        {Qt::Key_A, none, "A"},
        {Qt::Key_7, none, "7"},
        {Qt::Key_5, pad, "NUM 5"},
        {Qt::Key_1, alt | pad, "Alt+NUM 1"},
        {Qt::Key_Plus, pad, "Num +"},
        {Qt::Key_Asterisk, pad, "Num *"},
        {Qt::Key_Minus, pad, "Num -"},
        {Qt::Key_Period, pad, "Num ."},
        {Qt::Key_Slash, pad, "Num /"},
        {Qt::Key_F5, none, "F5"},
        {Qt::Key_F16, none, "F16"},
        {Qt::Key_Space, none, "Space"},
        {Qt::Key_Backspace, shift, "Shift+Backspace"},
        {Qt::Key_Insert, none, "Ins"},
        {Qt::Key_Delete, none, "Del"},
        {Qt::Key_Pause, none, "Pause"},
        {Qt::Key_ScrollLock, none, "Scrl Lock"},
        {Qt::Key_Q, Qt::MetaModifier, "Q"},
        {Qt::Key_F1, none, ""},
        {Qt::Key_F17, none, ""},
        {Qt::Key_Print, none, ""},
        {Qt::Key_Return, none, ""},
        {Qt::Key_Enter, pad, ""},
        {Qt::Key_Tab, none, ""},
        {Qt::Key_Left, none, ""},
        {Qt::Key_Home, none, ""},
        {Qt::Key_PageDown, none, ""},
        {Qt::Key_Control, ctrl, ""},
        {Qt::Key_Shift, shift, ""},
        {Qt::Key_Alt, alt, ""},
        {Qt::Key_Plus, none, ""},
        {Qt::Key_Comma, pad, ""},
    };
    for (const auto& c : cases) {
        select(*w, row);
        if (!w->Model()->RowText(row).isEmpty())
            QTest::keyClick(w->tvwPV, Qt::Key_Delete);
        ASSERT_TRUE(w->Model()->RowText(row).isEmpty());
        select(*w, row);
        QTest::keyClick(w->tvwPV, c.key, c.mods);
        const QString text = w->Model()->RowText(row);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.text << " " << int(c.key);
        if (!text.isEmpty())
            EXPECT_EQ(ShortcutKeySequence(text), QKeySequence(QKeyCombination(c.mods & ~Qt::MetaModifier, c.key)))
                << c.text;
    }
    // F1 shows the help instead; the arrow keys still move through the list.
    EXPECT_EQ(topics, QStringList{QStringLiteral("tastaturkuerzel.htm")});
    select(*w, row);
    QTest::keyClick(w->tvwPV, Qt::Key_Down);
    EXPECT_EQ(w->tvwPV->currentIndex().row(), row + 1);
    EXPECT_TRUE(prompts.isEmpty());
    // Texts no key makes here still read.
    EXPECT_FALSE(ShortcutKeySequence(QStringLiteral("Print")).isEmpty());
    EXPECT_FALSE(ShortcutKeySequence(QStringLiteral("Ctrl+Separator")).isEmpty());
}

TEST_F(frmShortcutsTest, TakenKeysToolbarSearchSortAndSavingOnEsc)
{
    auto w = open();
    const int edit = rowOf(*w, "Tastaturkürzel bearbeiten");
    const int copy = rowOf(*w, "Kopieren - Alle kopieren");
    select(*w, edit);
    QTest::keyClick(w->tvwPV, Qt::Key_S, Qt::ControlModifier);
    select(*w, copy);
    QTest::keyClick(w->tvwPV, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Tastaturkürzel 'Ctrl+S' wird bereits verwendet!")});
    EXPECT_TRUE(w->Model()->RowText(copy).isEmpty());
    // A header takes no key.
    select(*w, rowOf(*w, "Werkzeuge"));
    QTest::keyClick(w->tvwPV, Qt::Key_H);
    EXPECT_TRUE(w->Model()->RowText(rowOf(*w, "Werkzeuge")).isEmpty());

    // "Befehle" shows only the headers and the commands with a key.
    w->Control(1)->trigger();
    EXPECT_TRUE(w->Control(1)->Checked());
    EXPECT_FALSE(w->tvwPV->isRowHidden(edit, {}));
    EXPECT_TRUE(w->tvwPV->isRowHidden(copy, {}));
    EXPECT_FALSE(w->tvwPV->isRowHidden(rowOf(*w, "Werkzeuge"), {}));
    w->Control(1)->trigger();
    EXPECT_FALSE(w->tvwPV->isRowHidden(copy, {}));

    // The search box narrows the list from the third character.
    ASSERT_NE(w->SearchBox(), nullptr);
    QTest::keyClicks(w->SearchBox(), QStringLiteral("ko"));
    EXPECT_FALSE(w->tvwPV->isRowHidden(edit, {}));
    QTest::keyClicks(w->SearchBox(), QStringLiteral("p"));
    EXPECT_TRUE(w->tvwPV->isRowHidden(edit, {}));
    EXPECT_FALSE(w->tvwPV->isRowHidden(copy, {}));
    w->SearchBox()->clear();
    EXPECT_FALSE(w->tvwPV->isRowHidden(edit, {}));

    // A click on the title of column 2 sorts by command text, the next one
    // the other way round.
    QHeaderView* header = w->tvwPV->header();
    const QPoint title(header->sectionViewportPosition(1) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(w->Model()->Cell(w->Model()->Count() - 1, "command"), QStringLiteral("Werkzeuge"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(w->Model()->Cell(0, "command"), QStringLiteral("Werkzeuge"));

    // Esc asks and saves; the window closes.
    prompts.clear();
    QTest::keyClick(w->tvwPV, Qt::Key_Escape);
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Sollen die Änderungen gespeichert werden?")});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(stored("ID0"), QStringLiteral("146"));
    EXPECT_EQ(stored("Key0"), QStringLiteral("Ctrl+S"));
    EXPECT_EQ(stored("Bar0"), QStringLiteral("0"));
    EXPECT_EQ(stored("ID1"), QStringLiteral("<none>"));
    // The placement was stored on the way out.
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("WindowPos"), QStringLiteral("frmShortcuts_Init"), {}, dic),
              QStringLiteral("1-2"));
}

TEST_F(frmShortcutsTest, ClosingWaysAskOnlyAfterChangesAndTheCloseBoxNeverSaves)
{
    testing_support::WriteAll(Paths().SettingsFile,
                              testing_support::Utf16Le(QStringLiteral("\uFEFF[KeyShortcuts]\r\nID0=113\r\nKey0=F3\r\n"
                                                                      "Bar0=0\r\n[WindowPos]\r\nfrmShortcuts_WindowState=2\r\n")));
    {
        // No change: Esc closes without a question. The stored state
        // maximises the window.
        auto w = open();
        EXPECT_TRUE(w->isMaximized());
        EXPECT_EQ(w->Model()->RowText(rowOf(*w, "Liste")), QStringLiteral("F3"));
        QTest::keyClick(w->tvwPV, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(prompts.isEmpty());
    }
    {
        // The close box after a change: no question, nothing stored.
        auto w = open();
        w->cbrHotKey_Execute(2);
        w->close();
        EXPECT_TRUE(prompts.isEmpty());
        EXPECT_EQ(stored("Key0"), QStringLiteral("F3"));
    }
    {
        // "Beenden" answered No keeps the file; Yes after "Entfernen" drops
        // the section.
        answer = MsgBoxResult::No;
        auto w = open();
        w->cbrHotKey_Execute(2);
        w->Control(4)->trigger();
        EXPECT_EQ(prompts.size(), 1);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(stored("Key0"), QStringLiteral("F3"));
    }
    {
        answer = MsgBoxResult::Yes;
        auto w = open();
        w->cbrHotKey_Execute(2);
        w->Control(4)->trigger();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(stored("ID0"), QStringLiteral("<none>"));
    }
}

QStringList g_reports;
void recordReport(const QString&, const AppError& error) { g_reports << error.Description; }

TEST_F(frmShortcutsTest, AFailedSaveIsReportedAndKeepsTheWindowOpen)
{
    // A settings file that cannot be read is not written over.
    const QByteArray unreadable("\xFF\xFE\x00", 3);
    testing_support::WriteAll(Paths().SettingsFile, unreadable);
    g_reports.clear();
    const testing_support::GlobalStateScope state{recordReport};
    auto w = open();
    select(*w, rowOf(*w, "Liste"));
    QTest::keyClick(w->tvwPV, Qt::Key_F4);
    w->Control(4)->trigger();
    ASSERT_EQ(g_reports.size(), 1);
    EXPECT_TRUE(g_reports[0].contains(Paths().SettingsFile));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Model()->RowText(rowOf(*w, "Liste")), QStringLiteral("F4"));
    EXPECT_EQ(testing_support::ReadAll(Paths().SettingsFile), unreadable);
}

TEST_F(frmShortcutsTest, ScreenshotsLightAndDark)
{
    for (bool dark : {false, true}) {
        // Dark mode as the program leaves it: the theme applied, and the main
        // window's bars (the first set) in it, as ChangeTheme themes cbrMain.
        const DarkModeScope scope(dark);
        ChangeThemeCommandbars(ThemeColors().CommandBarsTheme, sets.sets[0].get());
        testing_support::WriteAll(Paths().SettingsFile,
                                  testing_support::Utf16Le(QStringLiteral("\uFEFF[KeyShortcuts]\r\nID0=146\r\nKey0=Ctrl+Alt+T\r\n"
                                                                          "Bar0=0\r\n")));
        auto w = open();
        w->resize(640, 480);
        const int header = rowOf(*w, "Werkzeuge");
        const QColor back = w->Model()->data(w->Model()->index(header, 1), Qt::BackgroundRole).value<QColor>();
        EXPECT_EQ(back, dark ? QColor(0x20, 0x20, 0x20) : QColor(235, 249, 249));
        EXPECT_TRUE(w->Model()->data(w->Model()->index(header, 1), Qt::FontRole).value<QFont>().bold());
        // The list's empty parts take the list's own back colour: the rows'
        // area right of the last column and below the last row, the header
        // right of the last title and the scroll bar.
        QTreeView* list = w->tvwPV;
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QApplication::processEvents();
        const QImage shot = w->grab().toImage();
        const int titles = list->header()->length();
        const auto at = [&](const QWidget* part, QPoint p) { return shot.pixelColor(part->mapTo(w.get(), p)); };
        const struct {
            const char* part;
            QColor color;
        } parts[] = {
            {"rows, right", at(list->viewport(), {titles + 20, 5})},
            {"rows, below", at(list->viewport(), {5, list->viewport()->height() - 3})},
            {"header, right", at(list->header(), {titles + 20, list->header()->height() / 2})},
            {"scroll bar", at(list->verticalScrollBar(), {list->verticalScrollBar()->width() / 2,
                                                          list->verticalScrollBar()->height() / 2})},
        };
        for (const auto& part : parts) {
            if (dark)
                EXPECT_LT(part.color.lightness(), 80) << part.part << " " << part.color.name().toStdString();
            else
                EXPECT_GT(part.color.lightness(), 200) << part.part << " " << part.color.name().toStdString();
        }
        SaveScreenshot(w.get(), dark ? QStringLiteral("frmShortcuts_dark") : QStringLiteral("frmShortcuts_light"));
    }
}

} // namespace
