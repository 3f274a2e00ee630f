// The language-file editor window driven headless: opening, editing, saving
// and closing, the check with its log rows, search and zoom, the restart
// commands, the settings it keeps, and screenshots light and dark.
#include "DarkModeScope.h"
#include "PresenterScope.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/StringCollection.h"
#include "tools/editors/frmLangManager.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The UTF-16LE byte order mark. The tests put it in front of the bytes from Utf16Le both when
// writing files and when comparing them, so a save that dropped the mark would fail.
const QByteArray kMark("\xFF\xFE", 2);

// Each test starts from a language folder with exactly two files, no settings file and no shipped
// files, because the window reads all three when it opens. Message boxes go to the presenter,
// which returns `answer` and notes the prompt in `asked`, so a test sets `answer` before the step
// that may ask. Paths(), Options() and GetAllLanguages outlive a single test, which is why SetUp
// and TearDown set them again each time.
class LangWindow : public ::testing::Test {
protected:
    // Optional so that SetUp decides when it starts to catch boxes and TearDown can end it before
    // the fixture goes.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        // Has to come first: the lines below read and replace members of Paths().
        InitProgramFolders();
        // Nothing shipped beside the program: the window opens on the
        // fixture's files alone.
        savedAppFolder = Paths().AppFolder;
        Paths().AppFolder = emptyProgramFolder.path();
        Options().ThemeDarkMode = false;
        Options().LangIconSize = 32;
        QFile::remove(Paths().SettingsFile);
        // The whole folder goes, not just the two files: a lang.txt left over from the restart
        // test would let command 108 succeed where it has to refuse.
        QDir(Paths().LanguageFolder).removeRecursively();
        QDir().mkpath(Paths().LanguageFolder);
        folder = Paths().LanguageFolder;
        WriteAll(folder + QStringLiteral("/lang_eng.txt"),
                 kMark + Utf16Le(QStringLiteral("# English\r\n0001=Open %1\r\n0002=Close\r\n")));
        WriteAll(folder + QStringLiteral("/lang_fre.txt"),
                 kMark + Utf16Le(QStringLiteral("# Français\r\n0001=Ouvrir %1\r\n0002=Fermer\r\n")));
        // Replaces the lookup of language names. The second argument is the part of the file name
        // after "lang_", so lang_fre.txt appears in the open menu as "Français (lang_fre.txt)".
        frmLangManager::GetAllLanguages = [](CStringCollection& c) {
            c.Add(QStringLiteral("English"), QStringLiteral("eng"), 9);
            c.Add(QStringLiteral("Français"), QStringLiteral("fre"), 12);
        };
        // The lambda reads `answer` when a box comes up, not when it is installed, so a test can
        // change the reply between two steps.
        presenter.emplace().Answer = [this](const UserBox& r) {
            asked << r.Prompt;
            return answer;
        };
    }
    void TearDown() override
    {
        // The installed lambda holds a pointer to this fixture, so it must be gone before the
        // fixture is destroyed.
        presenter.reset();
        Paths().AppFolder = savedAppFolder;
        frmLangManager::GetAllLanguages = {};
        Options().ThemeDarkMode = false;
    }

    // Collects the message column of the log, oldest row first, so last() is the newest message.
    static QStringList logTexts(const frmLangManager& w)
    {
        QStringList out;
        for (int i = 0; i < w.lvwLogWindow->topLevelItemCount(); ++i)
            out << w.lvwLogWindow->topLevelItem(i)->text(2);
        return out;
    }
    // False also when the window has no control with this id, so a false result alone does not
    // show that the control exists.
    static bool enabled(const frmLangManager& w, int id) { return w.Control(id) && w.Control(id)->Enabled(); }
    QString setting(const char* section, const char* key)
    {
        return ProfileGetItemWide(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"),
                                  Paths().SettingsFile);
    }

    QTemporaryDir emptyProgramFolder;
    QString savedAppFolder;
    QString folder;
    // The prompts of the boxes shown so far. The test framework builds a new fixture for each
    // test, so the list starts empty and `answer` starts as Yes.
    QStringList asked;
    int answer = MsgBoxResult::Yes;
};

} // namespace

// The start puts only the language in use into the language folder; the
// editor brings the other shipped ones there when it opens, and leaves a
// file of the same release that a translator edited.
TEST_F(LangWindow, OpeningPutsTheShippedFilesIntoTheLanguageFolder)
{
    // The "lang" folder below the program folder is where the window looks for shipped files. It
    // must be filled before the window is built.
    QDir().mkpath(emptyProgramFolder.filePath("lang"));
    const QByteArray shipped = kMark + Utf16Le(QStringLiteral("# Version 7\r\n0001=Abrir %1\r\n"));
    WriteAll(emptyProgramFolder.filePath("lang/lang_spa.txt"), shipped);
    WriteAll(emptyProgramFolder.filePath("lang/lang_ita.txt"), kMark + Utf16Le(QStringLiteral("# Version 7\r\n")));
    // Same version line as the shipped file but one line more: the version has to decide about the
    // copy, as a comparison of contents would overwrite this file.
    const QByteArray edited = kMark + Utf16Le(QStringLiteral("# Version 7\r\n0001=Aprire %1\r\n"));
    WriteAll(folder + QStringLiteral("/lang_ita.txt"), edited);
    {
        frmLangManager w;
        w.show();
    }
    EXPECT_EQ(ReadAll(folder + QStringLiteral("/lang_spa.txt")), shipped);
    EXPECT_EQ(ReadAll(folder + QStringLiteral("/lang_ita.txt")), edited);
}

// One window goes through all its states in order, so each block relies on the file, caret and
// change mark the block before it left behind.
TEST_F(LangWindow, OpenEditSaveAndClose)
{
    frmLangManager w;
    w.show();
    // With no settings file there is no last file to load, so the pane starts empty-handed:
    // read-only, with commands 1 and 4 disabled.
    EXPECT_TRUE(w.rtfLang->isReadOnly());
    EXPECT_FALSE(enabled(w, 1));
    EXPECT_FALSE(enabled(w, 4));

    const QString fre = folder + QStringLiteral("/lang_fre.txt");
    w.Lang_LoadFile(fre);
    // The pane holds single line feeds although the file has CR LF. Caret positions in these tests
    // count one character for each line end.
    EXPECT_EQ(w.rtfLang->toPlainText(), QStringLiteral("# Français\n0001=Ouvrir %1\n0002=Fermer\n"));
    // The two flags choose the part of the path: neither gives the full path, the first the file
    // name alone, the second the folder alone.
    EXPECT_EQ(w.Lang_GetLangFileFromTextBox(false, false), fre);
    EXPECT_EQ(w.Lang_GetLangFileFromTextBox(true, false), QStringLiteral("lang_fre.txt"));
    EXPECT_EQ(w.Lang_GetLangFileFromTextBox(false, true), folder);
    EXPECT_FALSE(w.rtfLang->isReadOnly());
    EXPECT_TRUE(enabled(w, 1) && enabled(w, 24) && enabled(w, 22));
    // Command 4 needs a changed text, not just an open file; it becomes enabled after the key
    // press below.
    EXPECT_FALSE(enabled(w, 4));
    EXPECT_FALSE(w.rtfLang->document()->isModified());
    EXPECT_EQ(logTexts(w).last(), QStringLiteral("Die Sprachdatei 'lang_fre.txt' wurde geladen."));
    // Nothing changed: nothing to save, also when asked.
    EXPECT_EQ(w.Lang_SaveTextFile(true), 0);
    EXPECT_TRUE(asked.isEmpty());

    // Moving the caret colours its line without marking the text changed.
    QTextCursor c = w.rtfLang->textCursor();
    c.setPosition(12);
    w.rtfLang->setTextCursor(c);
    EXPECT_EQ(w.HighlightedLine(), 1);
    // The coloured line is an extra selection of the view and no format in the document. A format
    // would set the change mark and make the window ask to save.
    EXPECT_EQ(w.rtfLang->extraSelections().size(), 1);
    EXPECT_FALSE(w.rtfLang->document()->isModified());

    QTest::keyClicks(w.rtfLang, QStringLiteral("X"));
    EXPECT_TRUE(w.rtfLang->document()->isModified());
    EXPECT_TRUE(enabled(w, 4));
    // Word wrap and the highlight switched back and forth keep the mark.
    for (int id : {9, 9, 30}) {
        // Command 9 runs twice and so returns word wrap to where it was; 30 runs once and leaves
        // the highlight off for the checks that follow.
        w.cbrLang_Execute(id);
        EXPECT_TRUE(w.rtfLang->document()->isModified()) << id;
    }
    EXPECT_TRUE(w.rtfLang->extraSelections().isEmpty()); // the highlight is off at once
    EXPECT_EQ(w.HighlightedLine(), -1);
    w.cbrLang_Execute(30);
    EXPECT_EQ(w.rtfLang->extraSelections().size(), 1);

    // Opening another file: Cancel keeps everything, Yes saves first.
    answer = MsgBoxResult::Cancel;
    // Cancel has to stop the load before anything is replaced: the French file stays open and is
    // still marked changed.
    w.Lang_LoadFile(folder + QStringLiteral("/lang_eng.txt"));
    EXPECT_EQ(w.Lang_GetLangFileFromTextBox(true, false), QStringLiteral("lang_fre.txt"));
    EXPECT_TRUE(w.rtfLang->document()->isModified());
    answer = MsgBoxResult::Yes;
    w.Lang_LoadFile(folder + QStringLiteral("/lang_eng.txt"));
    // The saved file has its mark and CR LF line ends again, although the pane works with single
    // line feeds.
    EXPECT_EQ(ReadAll(fre), kMark + Utf16Le(QStringLiteral("# Français\r\n0X001=Ouvrir %1\r\n0002=Fermer\r\n")));
    EXPECT_EQ(w.Lang_GetLangFileFromTextBox(true, false), QStringLiteral("lang_eng.txt"));

    // A missing file closes the open one and says so.
    w.Lang_LoadFile(folder + QStringLiteral("/lang_xyz.txt"));
    // The English file was unchanged, so it closes without a question, and the path is empty
    // afterwards.
    EXPECT_TRUE(w.Lang_GetLangFileFromTextBox(false, false).isEmpty());
    EXPECT_TRUE(w.rtfLang->isReadOnly());
    EXPECT_EQ(logTexts(w).last(),
              QStringLiteral("Die Sprachdatei '%1/lang_xyz.txt' konnte nicht gefunden werden!").arg(folder));
    EXPECT_EQ(w.lvwLogWindow->topLevelItem(w.lvwLogWindow->topLevelItemCount() - 1)->foreground(2).color(),
              QColor(255, 0, 0));
    EXPECT_FALSE(enabled(w, 1));
}

// A save that cannot be written keeps the changes: opening another file or
// closing this one stops, and the text stays marked changed.
TEST_F(LangWindow, AFailedSaveKeepsTheFileOpenWithItsChanges)
{
    const QString fre = folder + QStringLiteral("/lang_fre.txt");
    frmLangManager w;
    w.show();
    w.Lang_LoadFile(fre);
    // After loading, the caret stands at the start of the text, so the pane now begins with X. The
    // loop below looks for that letter.
    QTest::keyClicks(w.rtfLang, QStringLiteral("X"));
    // A folder in the file's place: no replacement can be renamed there.
    ASSERT_TRUE(QFile::remove(fre));
    ASSERT_TRUE(QDir().mkpath(fre));
    answer = MsgBoxResult::Yes;
    // A failed write returns the same value as a user's Cancel, so callers that stop on Cancel
    // also stop here and do not throw the text away.
    EXPECT_EQ(w.Lang_SaveTextFile(false), MsgBoxResult::Cancel);
    // Both ways of leaving the file face the same checks. The second step can only be tried
    // because the first one left the file open and changed.
    for (const auto& step : {std::function<void()>([&] { w.Lang_LoadFile(folder + QStringLiteral("/lang_eng.txt")); }),
                             std::function<void()>([&] { w.Lang_CloseFile(true); })}) {
        step();
        EXPECT_EQ(w.Lang_GetLangFileFromTextBox(false, false), fre);
        EXPECT_TRUE(w.rtfLang->toPlainText().startsWith(u'X'));
        EXPECT_TRUE(w.rtfLang->document()->isModified());
        EXPECT_TRUE(logTexts(w).last().startsWith(QStringLiteral("Die Sprachdatei 'lang_fre.txt' konnte nicht gespeichert")))
            << logTexts(w).last().toStdString();
    }
    QDir(fre).removeRecursively();
    // The pane is still marked changed; a question from here on gets No and not another attempt to
    // write.
    answer = MsgBoxResult::No;
}

// Two windows share one settings file: the first writes the options when it closes, the second
// must start from them.
TEST_F(LangWindow, ClosingAsksKeepsOrSavesAndStoresTheSettings)
{
    const QString fre = folder + QStringLiteral("/lang_fre.txt");
    const QByteArray before = ReadAll(fre);
    {
        frmLangManager w;
        w.show();
        // Command 20 is a switch. Automatic saving is on without a stored setting, so this turns
        // it off and makes the window ask.
        w.cbrLang_Execute(20); // no automatic save
        w.Lang_LoadFile(fre);
        QTest::keyClicks(w.rtfLang, QStringLiteral("Y"));
        answer = MsgBoxResult::Cancel;
        w.close();
        EXPECT_TRUE(w.isVisible());
        // The settings are written only once the window really closes; a cancelled close must
        // leave the file as it was.
        EXPECT_EQ(setting("Language", "ExitAutoSave"), QStringLiteral("<none>")); // nothing written
        answer = MsgBoxResult::No;
        // Command 60 closes like close() does. With No the typed Y is dropped, and the byte
        // comparison below shows that the file was not touched.
        w.cbrLang_Execute(60);
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(ReadAll(fre), before);
    EXPECT_EQ(setting("Language", "ExitAutoSave"), QStringLiteral("0"));
    EXPECT_EQ(setting("Language", "AutoLoadLastFileName"), QStringLiteral("lang_fre.txt"));

    // The next opening loads that file again and saves without asking.
    asked.clear();
    {
        frmLangManager w;
        w.show();
        EXPECT_EQ(w.Lang_GetLangFileFromTextBox(true, false), QStringLiteral("lang_fre.txt"));
        // The stored "0" left automatic saving off, so the same switch now turns it on.
        w.cbrLang_Execute(20);
        w.rtfLang->moveCursor(QTextCursor::Start);
        QTest::keyClicks(w.rtfLang, QStringLiteral("Z"));
        w.close();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(ReadAll(fre).startsWith(kMark + Utf16Le(QStringLiteral("Z"))));
}

TEST_F(LangWindow, ACheckLogsItsFindingsAndADoubleClickLeadsToTheId)
{
    // The English file of the fixture has "Open %1" under 0001 while this line has no %1, which is
    // the one finding the test waits for.
    WriteAll(folder + QStringLiteral("/lang_fre.txt"),
             kMark + Utf16Le(QStringLiteral("# Français\r\n0001=Ouvrir\r\n0002=Fermer\r\n")));
    frmLangManager w;
    w.show();
    w.Lang_LoadFile(folder + QStringLiteral("/lang_fre.txt"));
    // Opening and loading have already written rows; counting from here leaves only those of the
    // check.
    const int before = w.lvwLogWindow->topLevelItemCount();
    EXPECT_TRUE(w.Lang_CheckLangTextRTF());
    QStringList rows = logTexts(w).mid(before);
    // Stops the test before the two indexed reads below if the check logged too little.
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("Die Sprachdatei 'lang_fre.txt' wird überprüft..."));
    EXPECT_EQ(rows[1], QStringLiteral("Es fehlen Platzhalter in der Zeile '0001':"));
    const QTreeWidgetItem* head = w.lvwLogWindow->topLevelItem(before + 1);
    EXPECT_TRUE(head->font(2).bold());
    // Moves the caret away, so that the selected "0001" can only come from the double click on the
    // heading.
    w.rtfLang->moveCursor(QTextCursor::End);
    w.lvwLogWindow_ItemDblClick(before + 1);
    EXPECT_EQ(w.rtfLang->textCursor().selectedText(), QStringLiteral("0001"));
    // The log file has the same lines.
    const QString log = FromUtf16Le(ReadAll(Paths().LogFolder + QStringLiteral("/langeditor.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - Es fehlen Platzhalter in der Zeile '0001':\r\n")));

    // The correction changes the pane only and marks it changed.
    QTextCursor c(w.rtfLang->document());
    // A new cursor starts at position 0, so this becomes the first line. The correction strips the
    // leading blanks and what stands between the number and the equals sign: "  0003 x =y" turns
    // into "0003=y".
    c.insertText(QStringLiteral("  0003 x =y\n"));
    w.Lang_AutoCorrectText();
    EXPECT_TRUE(w.rtfLang->toPlainText().startsWith(QStringLiteral("0003=y\n")));
    EXPECT_TRUE(w.rtfLang->document()->isModified());
}

TEST_F(LangWindow, SearchAndZoom)
{
    // The two hits start at positions 2 and 5, and the whole test counts with these numbers.
    WriteAll(folder + QStringLiteral("/lang_fre.txt"), kMark + Utf16Le(QStringLiteral("# ab ab")));
    frmLangManager w;
    w.show();
    w.Lang_LoadFile(folder + QStringLiteral("/lang_fre.txt"));
    w.Control(11)->SetEditText(QStringLiteral("ab"));
    QTextCursor c = w.rtfLang->textCursor();
    c.setPosition(0);
    w.rtfLang->setTextCursor(c);
    const auto selection = [&] { return w.rtfLang->textCursor().selectionStart(); };
    // True searches forward from the caret. Each hit is selected, so the next call moves past it:
    // 2, then 5.
    EXPECT_TRUE(w.Lang_SearchText(true));
    EXPECT_EQ(selection(), 2);
    EXPECT_TRUE(w.Lang_SearchText(true));
    EXPECT_EQ(selection(), 5);
    EXPECT_FALSE(w.Lang_SearchText(true)); // without continuing the second stays selected
    EXPECT_EQ(selection(), 5);
    // Command 16 turns on continuing at the other end, so the search after the hit at 5 comes back
    // to 2.
    w.cbrLang_Execute(16);
    EXPECT_TRUE(w.Lang_SearchText(true));
    EXPECT_EQ(selection(), 2);
    EXPECT_TRUE(w.Lang_SearchText(true));
    EXPECT_EQ(selection(), 5);
    // False searches backward, from the hit at 5 to the one at 2.
    EXPECT_TRUE(w.Lang_SearchText(false));
    EXPECT_EQ(selection(), 2);
    w.Control(11)->SetEditText(QStringLiteral("AB"));
    EXPECT_TRUE(w.Lang_SearchText(true));
    // "AB" finds "ab" until this switch is on. After that even a search that continues at the
    // start finds nothing.
    w.cbrLang_Execute(14); // match case
    EXPECT_FALSE(w.Lang_SearchText(true));

    // 5.0 is the upper end: zooming in from there changes nothing.
    w.SetZoomFactor(5.0);
    w.cbrLang_Execute(25);
    EXPECT_DOUBLE_EQ(w.ZoomFactor(), 5.0);
    // One step down is 0.1. The result is compared with a tolerance because 0.15 and 0.1 have no
    // exact binary form.
    w.SetZoomFactor(0.15);
    w.cbrLang_Execute(26);
    EXPECT_NEAR(w.ZoomFactor(), 0.05, 1e-9);
    w.SetZoomFactor(1.2);
    w.close();
    // Stored as a whole percentage: 1.2 becomes "120".
    EXPECT_EQ(setting("Language", "ZoomFactor"), QStringLiteral("120"));
}

TEST_F(LangWindow, RestartCommandsAndTheOpenMenu)
{
    // Declared outside the window's scope because the window writes through the pointer it is
    // given.
    bool restart = false;
    {
        frmLangManager w;
        w.SetRestartFlag(&restart);
        w.show();
        // The menu names the folder's language files.
        QStringList captions;
        // Looks at two ids more than there are files, so an extra entry would show up in the list.
        // Ids without a control are skipped.
        for (int id = 201; id < 205; ++id)
            if (CommandBarControl* c = w.Control(id))
                captions << c->Caption();
        captions.sort();
        EXPECT_EQ(captions, QStringList({QStringLiteral("English (lang_eng.txt)"),
                                         QStringLiteral("Français (lang_fre.txt)")}));

        // Without lang.txt, 108 refuses and changes nothing.
        w.cbrLang_Execute(108);
        // One box came up to explain the refusal; the flag, the window and the settings stay as
        // they were.
        EXPECT_EQ(asked.size(), 1);
        EXPECT_FALSE(restart);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(setting("General", "UseLangTxt"), QStringLiteral("<none>"));
        // Made from the English file, it switches and restarts.
        w.cbrLang_Execute(107);
        EXPECT_EQ(ReadAll(folder + QStringLiteral("/lang.txt")), ReadAll(folder + QStringLiteral("/lang_eng.txt")));
        w.cbrLang_Execute(108);
        EXPECT_TRUE(restart);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(setting("General", "UseLangTxt"), QStringLiteral("1"));
    }
    restart = false;
    // Removes the "1" written above. Otherwise the last check could not tell whether command 115
    // leaves UseLangTxt alone.
    QFile::remove(Paths().SettingsFile);
    frmLangManager w;
    w.SetRestartFlag(&restart);
    w.show();
    w.cbrLang_Execute(115);
    EXPECT_TRUE(restart);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(setting("General", "UseLangTxt"), QStringLiteral("<none>"));
}

TEST_F(LangWindow, LogCopiesKeysAndIconSizes)
{
    frmLangManager w;
    w.show();
    const int first = w.lvwLogWindow->topLevelItemCount();
    // "$-" is a short form that the log expands to a rule of 75 dashes.
    w.LogLang(QStringLiteral("$-"), false, 0, false, QString());
    w.LogLang(QStringLiteral("Zeile"), false, 0, false, QString());
    ASSERT_EQ(w.lvwLogWindow->topLevelItemCount(), first + 2);
    const QTreeWidgetItem* rule = w.lvwLogWindow->topLevelItem(first);
    const QTreeWidgetItem* line = w.lvwLogWindow->topLevelItem(first + 1);
    EXPECT_EQ(rule->text(2), QString(75, u'-'));
    QApplication::clipboard()->setText(QStringLiteral("old"));
    w.LogCopyToClipboard(); // nothing selected: the clipboard keeps its text
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("old"));
    w.lvwLogWindow->topLevelItem(first)->setSelected(true);
    w.lvwLogWindow->topLevelItem(first + 1)->setSelected(true);
    w.LogCopyToClipboard();
    // The rows are joined by CR LF with none after the last. This call puts a blank between the
    // first column and the text, while Ctrl+C below puts " - " there.
    EXPECT_EQ(QApplication::clipboard()->text(),
              rule->text(0) + u' ' + rule->text(2) + QStringLiteral("\r\n") + line->text(0) + QStringLiteral(" Zeile"));
    QTest::keyClick(w.lvwLogWindow, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), rule->text(0) + QStringLiteral(" - ") + rule->text(2) +
                                                     QStringLiteral("\r\n") + line->text(0) + QStringLiteral(" - Zeile"));

    // Ctrl+F with a selection searches for it; without one it does nothing.
    WriteAll(folder + QStringLiteral("/lang_fre.txt"), kMark + Utf16Le(QStringLiteral("# xy\r\n0001=xy")));
    w.Lang_LoadFile(folder + QStringLiteral("/lang_fre.txt"));
    QTextCursor c = w.rtfLang->textCursor();
    // In "# xy", a line end and "0001=xy" the first "xy" covers positions 2 to 4 and the second
    // starts at 10. The search starts behind the selection and so lands on 10.
    c.setPosition(2);
    c.setPosition(4, QTextCursor::KeepAnchor);
    w.rtfLang->setTextCursor(c);
    QTest::keyClick(w.rtfLang, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(w.Control(11)->EditText(), QStringLiteral("xy"));
    EXPECT_EQ(w.rtfLang->textCursor().selectionStart(), 10);

    // "Große Symbole" switches the three upper bars only.
    w.cbrLang_Execute(50000);
    for (int bar : {2, 3, 4})
        EXPECT_EQ(w.cbrLang->Bar(bar)->IconSize(), QSize(16, 16)) << bar;
    // SetUp set the option to 32, so the command changes the shared option at once and not only
    // the bars.
    EXPECT_EQ(Options().LangIconSize, 16);
    EXPECT_NE(w.cbrLang->Bar(5)->IconSize(), QSize(16, 16));
}

// Makes pictures and checks nothing itself. The theme scope is created before the window, so the
// window is built in that theme and destroyed before the theme is put back.
TEST_F(LangWindow, Screenshots)
{
    for (const bool dark : {false, true}) {
        DarkModeScope scope(dark);
        frmLangManager w;
        w.resize(900, 600);
        w.show();
        w.Lang_LoadFile(folder + QStringLiteral("/lang_fre.txt"));
        w.Lang_CheckLangTextRTF();
        w.cbrLang_Execute(27);
        // Lets pending layout and paint events run, so that the picture shows the finished window.
        QCoreApplication::processEvents();
        SaveScreenshot(&w, dark ? QStringLiteral("frmLangManager_dark") : QStringLiteral("frmLangManager"));
    }
}
