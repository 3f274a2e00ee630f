// The text viewer window: its three states and the deleted state, the moves
// between them by "Speichern unter" and "Löschen", saves that fail, the close
// question, zoom and font kept as texts, a file in another encoding, the
// opener's search text, printing to PDF and the window in both themes; the
// read-only view of a long log and of a huge line, and the switch to editing.
#include "tools/textviewer/frmTextEditor.h"
#include "PresenterScope.h"
#include "tools/textviewer/PlainTextView.h"

#include "DarkModeScope.h"
#include "ModalDriver.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "ToolbarReach.h"

#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "ui/CommandBars.h"
#include "ui/CommonDialog.h"
#include "ui/MsgBoxW.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

using testing_support::ReadAll;
using testing_support::Utf16Le;
using testing_support::WriteAll;

namespace {

// Gives each test a log in a temporary folder, a settings file that starts out absent, and
// replacements for whatever would wait for a user. Message boxes are recorded in boxes and styles
// and get the value of answer; the common dialogs go to whichever runner was set last. So a test
// sets answer or a runner first and runs the command after.
class frmTextEditorTest : public ::testing::Test {
protected:
    // Created in SetUp and reset in TearDown. Being declared first, it would otherwise be
    // destroyed last, after the lists and the answer that its callback uses.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        // Windows store zoom and font here on closing, and the file outlives a test, so one test's
        // values would reach the next.
        QFile::remove(Paths().SettingsFile);
        // The callback reads answer when a box appears, so a test can change it between two
        // commands.
        presenter.emplace().Answer = [this](const UserBox& r) {
            boxes << r.Prompt;
            styles << r.Style;
            return answer;
        };
        log = dir.filePath(QStringLiteral("dorader.txt"));
        WriteAll(log, Utf16Le(QStringLiteral("18:00 - Start\r\n18:01 - Fehler in Datei\r\n18:02 - Ende\r\n")));
    }
    void TearDown() override
    {
        presenter.reset();
        // The runner lives outside the fixture, and the tests' runners hold this or references to
        // locals, so it must not survive the test.
        SetCommonDialogRunner({});
        // The mounts must be gone before dir is destroyed and removes its tree. With -l a mount is
        // detached even if something still uses it.
        for (const QString& m : std::as_const(mounts))
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m});
    }

    // A folder whose writability the test switches: read-only permissions,
    // or for root, who writes past them, a small tmpfs remounted read-only.
    // The size limits what fits in it. False when root cannot mount here.
    bool makeFolder(const QString& folder, const QString& size = QStringLiteral("1m"))
    {
        QDir().mkpath(folder);
        // Without root the size has no effect: the folder is an ordinary one on the disk of dir.
        if (::geteuid() != 0)
            return true;
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                         QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder})
            != 0)
            return false;
        // Noted only after a successful mount, so TearDown unmounts nothing else.
        mounts << folder;
        return true;
    }
    // As root this remounts the folder itself, so it must come from makeFolder. Otherwise the read
    // and execute bits stay, so the files inside can still be read. A failed ASSERT leaves only
    // this function; the test goes on.
    void setWritable(const QString& folder, bool on)
    {
        if (::geteuid() == 0)
            ASSERT_EQ(QProcess::execute(QStringLiteral("mount"),
                                        {QStringLiteral("-o"), on ? QStringLiteral("remount,rw") : QStringLiteral("remount,ro"), folder}),
                      0);
        else
            QFile::setPermissions(folder, on ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                             : QFile::ReadOwner | QFile::ExeOwner);
    }

    // A window as an opener shows it; the trash removes the file.
    std::unique_ptr<frmTextEditor> open(const QString& path, bool locked, const QString& search = {})
    {
        // The members are set before show(), because the window loads the file and starts its
        // search from there.
        auto w = std::make_unique<frmTextEditor>();
        // Returns 0 for success and another value for failure, and keeps the tests away from the
        // user's real trash.
        w->MoveToTrash = [](const QString& p) { return QFile::remove(p) ? 0 : 2; };
        w->OpenWithProgram = [this](const QString& p) { opened << p; };
        // File and folder go into one list, so its order shows which command ran first.
        w->OpenFolder = [this](const QString& p) { opened << p; };
        w->m_sDatei = path;
        w->m_bOpenLocked = locked;
        w->m_SearchString = search;
        w->show();
        return w;
    }

    static bool enabled(frmTextEditor& w, int id) { return w.Control(id)->Enabled(); }
    // Save, delete; save as, print.
    static std::array<bool, 4> commands(frmTextEditor& w)
    {
        // The order is not numeric: 103 stands before 102. In these tests {false, false, true,
        // true} is the read-only state, all true the editable one and all false the deleted one.
        return {enabled(w, 101), enabled(w, 103), enabled(w, 102), enabled(w, 104)};
    }
    static QString setting(const QString& key)
    {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        return ProfileGetItemDIC(QStringLiteral("TextEditor"), key, QStringLiteral("<none>"), dic);
    }
    // A null text leaves its key out, whereas an empty one would be stored. Call it before open(),
    // as a window takes its settings while opening.
    static void storeSettings(const QString& zoom, const QString& fontName, const QString& fontSize)
    {
        SettingsDictionary dic;
        if (!zoom.isNull())
            ProfileSaveItemDIC(QStringLiteral("TextEditor"), QStringLiteral("ZoomFactor"), zoom, dic);
        if (!fontName.isNull())
            ProfileSaveItemDIC(QStringLiteral("TextEditor"), QStringLiteral("FontName"), fontName, dic);
        if (!fontSize.isNull())
            ProfileSaveItemDIC(QStringLiteral("TextEditor"), QStringLiteral("FontSize"), fontSize, dic);
        QString error;
        ASSERT_TRUE(ProfileSaveDIC(dic, Paths().SettingsFile, error)) << error.toStdString();
    }
    // The save dialog answers with this path (empty: cancelled) and records
    // where it started and what it offered.
    void answerSaveDialog(const QString& path)
    {
        // path is captured by value because the runner is called later, when this function has
        // returned. The cast holds only for a file dialog, so a print or font test sets a runner
        // of its own.
        SetCommonDialogRunner([this, path](QDialog& d) {
            auto& files = static_cast<QFileDialog&>(d);
            // Read before selectFile, which moves the dialog to the folder of an absolute path.
            dialogFolder = files.directory().absolutePath();
            dialogFilters = files.nameFilters();
            if (path.isEmpty())
                return int(QDialog::Rejected);
            files.selectFile(path);
            return int(QDialog::Accepted);
        });
    }

    QTemporaryDir dir;
    QString log;
    QStringList boxes;
    QList<int> styles;
    QStringList opened;
    QStringList mounts;
    int answer = MsgBoxResult::Ok;
    QString dialogFolder;
    QStringList dialogFilters;
};

} // namespace

// One window goes through read-only, editable and deleted in turn; each step starts from the state
// the last one left.
TEST_F(frmTextEditorTest, ReadOnlyLogThenSaveAsThenDelete)
{
    auto w = open(log, true);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Text-Editor"));
    EXPECT_EQ(w->rtfLog->toPlainText(), QStringLiteral("18:00 - Start\n18:01 - Fehler in Datei\n18:02 - Ende\n"));
    EXPECT_TRUE(w->rtfLog->isReadOnly());
    EXPECT_EQ(commands(*w), (std::array<bool, 4>{false, false, true, true}));
    EXPECT_EQ(w->PathBoxText(), log);
    EXPECT_EQ(w->StatusLeft(), log + u' ');
    // 54 characters of two bytes each: lines of 13, 23 and 12 characters and three CR LF pairs.
    EXPECT_EQ(w->StatusRight(), QStringLiteral("108 Bytes  "));
    QTest::keyClicks(w->rtfLog->currentWidget(), QStringLiteral("xyz"));
    EXPECT_FALSE(w->rtfLog->isModified());

    // "Speichern unter": the file's folder and its extension as the filter.
    const QString copy = dir.filePath(QStringLiteral("kopie.log"));
    answerSaveDialog(copy);
    w->cbrMain_Execute(102);
    // QDir values are compared rather than texts, so another spelling of the same folder passes.
    EXPECT_EQ(QDir(dialogFolder), QDir(dir.path()));
    // Taken from dorader.txt, the file on show, not from the name chosen in the dialog, which ends
    // in .log.
    EXPECT_EQ(dialogFilters, QStringList{QStringLiteral("(*.txt) (*.txt)")});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(w->m_sDatei, copy);
    EXPECT_FALSE(w->m_bOpenLocked);
    EXPECT_FALSE(w->rtfLog->isReadOnly());
    EXPECT_EQ(commands(*w), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(w->PathBoxText(), copy);
    EXPECT_EQ(w->StatusLeft(), copy + u' ');
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Text-Editor"));
    EXPECT_EQ(ReadAll(copy), ReadAll(log)); // UTF-16LE without mark, as it came

    // An edit, then "Speichern": written, the flag cleared.
    w->rtfLog->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->rtfLog->editor(), QStringLiteral("18:03 - Neu"));
    EXPECT_TRUE(w->rtfLog->isModified());
    w->cbrMain_Execute(101);
    EXPECT_FALSE(w->rtfLog->isModified());
    // The last line is written without a line end, because the box text had none; the LF before it
    // has become CR LF.
    EXPECT_TRUE(testing_support::FromUtf16Le(ReadAll(copy)).endsWith(QStringLiteral("Ende\r\n18:03 - Neu")));

    // "Löschen": no keeps everything, yes empties the window for good.
    answer = MsgBoxResult::No;
    w->cbrMain_Execute(103);
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(boxes.last(), QStringLiteral("Soll die Datei '%1' wirklich gelöscht werden?").arg(copy));
    answer = MsgBoxResult::Yes;
    w->cbrMain_Execute(103);
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(w->m_sDatei.isEmpty());
    EXPECT_TRUE(w->rtfLog->toPlainText().isEmpty());
    EXPECT_TRUE(w->rtfLog->isReadOnly());
    // Unlike a window that never had a file, the deleted state disables "Speichern unter" and
    // printing as well.
    EXPECT_EQ(commands(*w), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_TRUE(w->PathBoxText().isEmpty());
    EXPECT_TRUE(w->StatusLeft().isEmpty());
    EXPECT_TRUE(w->StatusRight().isEmpty());
    // Emptied so that the check after close() proves that no question came.
    boxes.clear();
    w->close();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(w->isHidden());
}

TEST_F(frmTextEditorTest, ShowLogFileOpensTheViewerReadOnlyWithTheSearch)
{
    // Guards against a callback that never ran, whose checks would otherwise be missed without a
    // failure.
    bool seen = false;
    // Registered beforehand, because Show_LogFile returns only once the window is closed, and the
    // callback has to close it.
    testing_support::WhenModal<frmTextEditor>([&](frmTextEditor* w) {
        seen = true;
        EXPECT_EQ(w->m_sDatei, log);
        EXPECT_TRUE(w->rtfLog->isReadOnly());
        EXPECT_EQ(w->rtfLog->selectedText(), QStringLiteral("Ende"));
        w->close();
    });
    Show_LogFile(log, true, true, nullptr, QStringLiteral("Ende"));
    EXPECT_TRUE(seen);
}

// At the window's design size both bars of the top row fit, or show the
// arrow that lists the commands they cannot show: every command is reached.
TEST_F(frmTextEditorTest, EveryToolbarCommandCanBeReachedAtTheDesignSize)
{
    auto w = open(log, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QCoreApplication::processEvents();
    testing_support::SaveScreenshot(w.get(), QStringLiteral("text-viewer-design-size"));
    EXPECT_EQ(w->size(), QSize(662, 498));
    EXPECT_EQ(testing_support::UnreachableToolbarCommands(w.get()), QStringList());
}

TEST_F(frmTextEditorTest, TextWithoutFile)
{
    auto w = std::make_unique<frmTextEditor>();
    w->SetTextWithoutFile(QStringLiteral("HOME=/home/anna\r\nLANG=C"), QStringLiteral("Windows-Umgebungsvariablen"));
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Windows-Umgebungsvariablen"));
    // Without a file there is neither path nor size to show, so the left part reads "OK " and the
    // right stays empty.
    EXPECT_EQ(w->StatusLeft(), QStringLiteral("OK "));
    EXPECT_TRUE(w->StatusRight().isEmpty());
    EXPECT_TRUE(w->rtfLog->isReadOnly());
    EXPECT_EQ(commands(*w), (std::array<bool, 4>{false, false, true, true}));

    // Its "Speichern unter" starts in the home folder with the text filter; a
    // cancel changes nothing.
    answerSaveDialog(QString());
    w->cbrMain_Execute(102);
    EXPECT_EQ(QDir(dialogFolder), QDir(QDir::homePath()));
    EXPECT_EQ(dialogFilters, QStringList{QStringLiteral("(*.txt) (*.txt)")});
    EXPECT_TRUE(w->rtfLog->isReadOnly());
    EXPECT_TRUE(w->m_sDatei.isEmpty());

    // Saved: the program's own form, and the window edits the new file.
    const QString saved = dir.filePath(QStringLiteral("env.txt"));
    answerSaveDialog(saved);
    w->cbrMain_Execute(102);
    // The CR LF of the given text returns, and no line end is added after "LANG=C".
    EXPECT_EQ(ReadAll(saved), Utf16Le(QStringLiteral("HOME=/home/anna\r\nLANG=C")));
    EXPECT_FALSE(w->rtfLog->isReadOnly());
    EXPECT_EQ(commands(*w), (std::array<bool, 4>{true, true, true, true}));
}

TEST_F(frmTextEditorTest, UnreadableFileLeavesAnEmptyWindow)
{
    // A missing file, and a log another program holds locked.
    const QString missing = dir.filePath(QStringLiteral("fehlt.txt"));
    // Held to the end of the test, so the log is still locked when the loop reaches it.
    testing_support::HeldLock lock(log);
    for (const QString& path : {missing, log}) {
        boxes.clear();
        auto w = open(path, true);
        ASSERT_EQ(boxes.size(), 1) << path.toStdString();
        const QString head = QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden:\r\n\r\n").arg(path);
        EXPECT_TRUE(boxes[0].startsWith(head)) << boxes[0].toStdString();
        // The reason's words depend on the system, so only its presence is checked.
        EXPECT_GT(boxes[0].size(), head.size()) << "the system's reason";
        EXPECT_TRUE(w->rtfLog->toPlainText().isEmpty());
        EXPECT_EQ(w->StatusLeft(), QStringLiteral("OK "));
        EXPECT_TRUE(w->PathBoxText().isEmpty());
        // The window was opened as locked, yet a failed load leaves the empty box editable.
        EXPECT_FALSE(w->rtfLog->isReadOnly());
        w->close();
    }
}

TEST_F(frmTextEditorTest, FailedSavesSaySoAndKeepTheState)
{
    const QString folder = dir.filePath(QStringLiteral("gesperrt"));
    if (!makeFolder(folder))
        GTEST_SKIP() << "no read-only folder for root here";
    const QString file = folder + QStringLiteral("/notiz.txt");
    WriteAll(file, QByteArray("alt\r\n"));
    auto w = open(file, false);
    EXPECT_EQ(w->FileForm(), TextFileForm::Utf8);
    w->rtfLog->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->rtfLog->editor(), QStringLiteral("neu"));
    // Locked only now: the file had to be created and opened first. From here a save must fail
    // without touching file, edit flag or path.
    setWritable(folder, false);

    w->cbrMain_Execute(101);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Beim Schreibzugriff auf die Datei '%1' trat ein Fehler auf: ").arg(file)));
    EXPECT_GT(boxes[0].size(), QStringLiteral("Beim Schreibzugriff auf die Datei '%1' trat ein Fehler auf: ").arg(file).size());
    EXPECT_TRUE(w->rtfLog->isModified());
    EXPECT_EQ(ReadAll(file), QByteArray("alt\r\n"));

    // "Speichern unter" into the locked folder: the window stays as it was.
    const QString other = folder + QStringLiteral("/anders.txt");
    answerSaveDialog(other);
    w->cbrMain_Execute(102);
    // One box for each failed save; the file dialog goes to the runner and adds none.
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(w->m_sDatei, file);
    EXPECT_EQ(w->PathBoxText(), file);
    EXPECT_TRUE(w->rtfLog->isModified());
    EXPECT_FALSE(QFile::exists(other));

    // Closing with "yes" and a save that fails keeps the window open.
    answer = MsgBoxResult::Yes;
    // The answer stays "yes" for both closes. The first save fails, so the window must stay or the
    // edit would be lost; the second writes and closes.
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(boxes.size(), 4); // the question, then the failure
    setWritable(folder, true);
    w->close();
    EXPECT_FALSE(w->isVisible());
    // The edit has outlived three failed saves and is written on the fourth try.
    EXPECT_EQ(ReadAll(file), QByteArray("alt\r\nneu"));
}

TEST_F(frmTextEditorTest, SaveOntoAFullFileSystemKeepsTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString folder = dir.filePath(QStringLiteral("voll"));
    if (!makeFolder(folder, QStringLiteral("64k")))
        GTEST_SKIP() << "no tmpfs here";
    const QString file = folder + QStringLiteral("/klein.txt");
    WriteAll(file, Utf16Le(QStringLiteral("klein")));
    auto w = open(file, false);
    w->rtfLog->editor()->moveCursor(QTextCursor::End);
    // Even at one byte per character the 100005 characters exceed the 65536 bytes of the file
    // system, so the new text cannot fit.
    w->rtfLog->editor()->insertPlainText(QString(100000, u'x'));
    w->cbrMain_Execute(101);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Beim Schreibzugriff auf die Datei '%1' trat ein Fehler auf: ").arg(file)))
        << boxes[0].toStdString();
    EXPECT_TRUE(w->rtfLog->isModified());
    EXPECT_EQ(ReadAll(file), Utf16Le(QStringLiteral("klein")));
    // A save that fails must not leave a partly written file beside the old one.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("klein.txt")});
    answer = MsgBoxResult::No;
    w->close();
}

TEST_F(frmTextEditorTest, CloseQuestionAndStoredSettings)
{
    // With no FontSize key the design size 9.75 applies, and the key's later presence shows when
    // the settings were written.
    storeSettings(QStringLiteral(".5"), QStringLiteral("DejaVu Serif"), QString());
    {
        auto w = open(log, false);
        EXPECT_DOUBLE_EQ(w->ZoomFactor(), 0.5);
        EXPECT_EQ(w->TextFont().family(), QStringLiteral("DejaVu Serif"));
        EXPECT_DOUBLE_EQ(w->TextFont().pointSizeF(), 9.75);
        // The box shows the zoomed size, 9.75 × 0.5 = 4.875, while TextFont() keeps the size
        // without zoom, which is what gets stored.
        EXPECT_DOUBLE_EQ(w->rtfLog->font().pointSizeF(), 4.875);
        QTest::keyClicks(w->rtfLog->editor(), QStringLiteral("x"));

        answer = MsgBoxResult::Cancel;
        w->close();
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], QStringLiteral("Der Text in der Datei '%1' wurde geändert.\r\n\r\n"
                                           "Sollen die Änderungen gespeichert werden?")
                                .arg(log));
        EXPECT_EQ(styles[0], MsgBoxStyle::YesNoCancel | MsgBoxStyle::Information);
        // A cancelled close must store nothing; the key appears only after the real close below.
        EXPECT_EQ(setting(QStringLiteral("FontSize")), QStringLiteral("<none>"));

        answer = MsgBoxResult::No;
        const QByteArray before = ReadAll(log);
        w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(ReadAll(log), before);
    }
    EXPECT_EQ(setting(QStringLiteral("ZoomFactor")), QStringLiteral(".5"));
    EXPECT_EQ(setting(QStringLiteral("FontName")), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(setting(QStringLiteral("FontSize")), QStringLiteral("9.75"));

    // Texts that are no numbers: zoom 1 and the design size, stored back as such.
    storeSettings(QStringLiteral("abc"), QStringLiteral("DejaVu Sans"), QStringLiteral("groß"));
    {
        auto w = open(log, true);
        EXPECT_DOUBLE_EQ(w->ZoomFactor(), 1);
        EXPECT_DOUBLE_EQ(w->TextFont().pointSizeF(), 9.75);
        w->close();
    }
    EXPECT_EQ(setting(QStringLiteral("ZoomFactor")), QStringLiteral("1"));
    EXPECT_EQ(setting(QStringLiteral("FontSize")), QStringLiteral("9.75"));
}

TEST_F(frmTextEditorTest, WordWrapFontSearchJumpsAndCopy)
{
    auto w = open(log, true, QStringLiteral("fehler"));
    // The opener's search text is found at the first activation.
    EXPECT_EQ(w->SearchBoxText(), QStringLiteral("fehler"));
    // Match case is off at the start, so "fehler" finds "Fehler".
    EXPECT_EQ(w->rtfLog->selectedText(), QStringLiteral("Fehler"));
    w->cbrMain_Execute(201);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Fehler"));

    w->cbrMain_Execute(1103); // match case
    EXPECT_TRUE(w->Control(1103)->Checked());
    // With match case on, "fehler" is not in the log. The jump to the start clears the old
    // selection, so none may remain after the search.
    w->cbrMain_Execute(1110);
    w->cbrMain_Execute(1102);
    EXPECT_FALSE(w->rtfLog->hasSelection());
    w->SetSearchBoxText(QStringLiteral("Ende"));
    w->cbrMain_Execute(1102);
    EXPECT_EQ(w->rtfLog->selectedText(), QStringLiteral("Ende"));
    w->cbrMain_Execute(1111);
    EXPECT_EQ(w->rtfLog->position(), w->rtfLog->toPlainText().size());
    w->SetSearchBoxText(QStringLiteral("Start"));
    // Backward from the end; "Start" follows the eight characters "18:00 - ", hence position 8.
    w->cbrMain_Execute(1101);
    EXPECT_EQ(w->rtfLog->selectionStart(), 8);

    EXPECT_FALSE(w->WordWrap());
    w->cbrMain_Execute(301);
    EXPECT_TRUE(w->WordWrap());
    EXPECT_TRUE(w->Control(301)->Checked());
    w->cbrMain_Execute(301);
    EXPECT_FALSE(w->WordWrap());
    EXPECT_FALSE(w->Control(301)->Checked());

    // The font dialog: name and size are taken, bold is not.
    SetCommonDialogRunner([](QDialog& d) {
        // Bold is set here to show that the window takes only family and size from the dialog.
        static_cast<QFontDialog&>(d).setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 14, QFont::Bold));
        return int(QDialog::Accepted);
    });
    w->cbrMain_Execute(302);
    EXPECT_EQ(w->TextFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(w->TextFont().pointSizeF(), 14);
    EXPECT_FALSE(w->rtfLog->font().bold());

    // Opening the file and its folder.
    w->cbrMain_Execute(1001);
    w->cbrMain_Execute(1002);
    EXPECT_EQ(opened, (QStringList{log, dir.path()}));
    w->close();
}

TEST_F(frmTextEditorTest, FileInAnotherEncodingIsShownAndSavedBackAsItCame)
{
    const QString latin = dir.filePath(QStringLiteral("alt.ini"));
    WriteAll(latin, QByteArray("[Gr\xF6\xDF" "e]\r\nWert=1\r\n"));
    const QString marked = dir.filePath(QStringLiteral("marke.txt"));
    WriteAll(marked, QByteArray("\xFF\xFE", 2) + Utf16Le(QStringLiteral("Übersicht")));
    {
        auto w = open(marked, false);
        EXPECT_EQ(w->rtfLog->toPlainText(), QStringLiteral("Übersicht")); // no mark shown
        w->rtfLog->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(w->rtfLog->editor(), QStringLiteral("!"));
        w->cbrMain_Execute(101);
        // The mark is not part of the text in the box, so the save has to restore it.
        EXPECT_EQ(ReadAll(marked), QByteArray("\xFF\xFE", 2) + Utf16Le(QStringLiteral("Übersicht!")));
        w->close();
    }
    auto w = open(latin, false);
    EXPECT_EQ(w->rtfLog->toPlainText(), QStringLiteral("[Größe]\nWert=1\n"));
    w->rtfLog->editor()->moveCursor(QTextCursor::End);
    // The text ends with a line break, so this begins a new line. The ä must come back as the
    // single byte E4 and the LF as CR LF.
    w->rtfLog->editor()->insertPlainText(QStringLiteral("Neu=ä\n"));
    w->cbrMain_Execute(101);
    // The file's CR LF line ends stay, also for the new line.
    EXPECT_EQ(ReadAll(latin), QByteArray("[Gr\xF6\xDF" "e]\r\nWert=1\r\nNeu=\xE4\r\n"));
    w->close();
}

TEST_F(frmTextEditorTest, PrintsTheTextToPdf)
{
    const QString pdf = dir.filePath(QStringLiteral("druck.pdf"));
    auto w = open(log, true);
    SetCommonDialogRunner([&](QDialog& d) {
        // The window prints with the dialog's own printer, so settings made on it here decide
        // where the output goes.
        QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    w->cbrMain_Execute(104);
    const QString text = testing_support::PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("18:01 - Fehler in Datei"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("18:02 - Ende"))) << text.toStdString();

    // A cancelled dialog prints nothing.
    QFile::remove(pdf);
    SetCommonDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    w->cbrMain_Execute(104);
    // The first PDF was removed, so a file found here could come only from the cancelled print.
    EXPECT_FALSE(QFile::exists(pdf));
    w->close();
}

TEST_F(frmTextEditorTest, Screenshots)
{
    for (const bool dark : {false, true}) {
        // Set before the window is built and, as the earlier local, released after it is
        // destroyed.
        testing_support::DarkModeScope scope(dark);
        auto w = open(log, true, QStringLiteral("Fehler"));
        w->resize(1100, 380);
        testing_support::SaveScreenshot(w.get(), dark ? QStringLiteral("frmTextEditor_dark") : QStringLiteral("frmTextEditor_light"));
        w->close();
    }
}

namespace {

// A log of 3000 short lines and a last line that runs far to the right.
QString bigLog()
{
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("18:%1 - Zeile %2 kopiert\r\n").arg(i % 60, 2, 10, QChar(u'0')).arg(i);
    return text + QString(400, u'-') + QStringLiteral(" Fehler am Ende");
}

QString lfText(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

} // namespace

TEST_F(frmTextEditorTest, ReadOnlyViewOfALongLogSearchesJumpsSelectsAndCopies)
{
    const QString big = dir.filePath(QStringLiteral("gross.txt"));
    WriteAll(big, Utf16Le(bigLog()));
    auto w = open(big, true, QStringLiteral("Zeile 2500 "));
    PlainTextView* view = w->rtfLog->view();
    ASSERT_EQ(w->rtfLog->currentWidget(), view);
    EXPECT_EQ(w->rtfLog->toPlainText(), lfText(bigLog()));

    // The opener's search: the hit is selected and scrolled into view.
    EXPECT_EQ(w->rtfLog->selectedText(), QStringLiteral("Zeile 2500 "));
    // The hit is on row 2500; the bound leaves room for the rows shown above it.
    EXPECT_GT(view->firstVisibleRow(), 2400);
    EXPECT_TRUE(view->isPositionVisible(w->rtfLog->selectionStart()));
    EXPECT_TRUE(view->isPositionVisible(w->rtfLog->selectionEnd()));

    // A hit far right on the last line scrolls sideways too.
    w->SetSearchBoxText(QStringLiteral("Ende"));
    w->cbrMain_Execute(1102);
    // The text ends in "Ende", its only occurrence, so the hit begins four characters before the
    // end.
    EXPECT_EQ(w->rtfLog->selectionStart(), w->rtfLog->length() - 4);
    EXPECT_GT(view->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(view->isPositionVisible(w->rtfLog->selectionEnd()));

    // The jumps: caret at the start and at the end, each line shown.
    w->cbrMain_Execute(1110);
    EXPECT_EQ(view->firstVisibleRow(), 0);
    EXPECT_EQ(w->rtfLog->position(), 0);
    EXPECT_FALSE(w->rtfLog->hasSelection());
    w->cbrMain_Execute(1111);
    EXPECT_EQ(w->rtfLog->position(), w->rtfLog->length());
    EXPECT_TRUE(view->isPositionVisible(w->rtfLog->length()));
    EXPECT_GT(view->firstVisibleRow(), 2900);
    // The mouse drag below aims at the first row, which therefore has to be on top again.
    w->cbrMain_Execute(1110);

    // Selecting the first line with the mouse; "Kopieren" gives CR LF, the
    // view's own copy key gives the text as the box holds it.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(1, 5));
    // The release point lies right of the text, so the selection stops at the line's end and takes
    // no line break.
    QTest::mouseMove(view->viewport(), QPoint(view->viewport()->width() - 2, 5));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(view->viewport()->width() - 2, 5));
    EXPECT_EQ(w->rtfLog->selectedText(), QStringLiteral("18:00 - Zeile 0 kopiert"));
    // Two lines of 23 characters and the LF between them make 47.
    w->rtfLog->select(0, 47);
    w->cbrMain_Execute(201);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("18:00 - Zeile 0 kopiert\r\n18:01 - Zeile 1 kopiert"));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("18:00 - Zeile 0 kopiert\n18:01 - Zeile 1 kopiert"));

    // Keys the view does not use reach the window: Escape closes it.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(w->isHidden());
}

TEST_F(frmTextEditorTest, BecomingEditableKeepsTextSelectionAndTheRowAtTheTop)
{
    const QString big = dir.filePath(QStringLiteral("gross.txt"));
    WriteAll(big, Utf16Le(bigLog()));
    auto w = open(big, true, QStringLiteral("Zeile 2500 "));
    // The hit some rows below the top.
    w->rtfLog->view()->scrollToRow(2490);
    const qsizetype top = w->rtfLog->view()->firstVisibleRow();
    ASSERT_EQ(top, 2490);
    const qsizetype start = w->rtfLog->selectionStart();

    const QString copy = dir.filePath(QStringLiteral("kopie.txt"));
    answerSaveDialog(copy);
    w->cbrMain_Execute(102);
    QPlainTextEdit* editor = w->rtfLog->editor();
    ASSERT_EQ(w->rtfLog->currentWidget(), editor);
    EXPECT_EQ(editor->toPlainText(), lfText(bigLog()));
    EXPECT_EQ(editor->textCursor().selectionStart(), start);
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("Zeile 2500 "));
    // A row number is compared with a block number. They agree only while no line above was long
    // enough to be cut into several rows.
    EXPECT_EQ(editor->cursorForPosition(QPoint(0, 0)).blockNumber(), top);
    EXPECT_TRUE(editor->viewport()->rect().contains(editor->cursorRect()));
    // Handing the text to the editor must not count as an edit, or closing would ask at once.
    EXPECT_FALSE(w->rtfLog->isModified());
    EXPECT_EQ(ReadAll(copy), ReadAll(big));

    // Typing now changes the text, and closing asks.
    QTest::keyClicks(editor, QStringLiteral("neu "));
    EXPECT_TRUE(w->rtfLog->isModified());
    EXPECT_TRUE(w->rtfLog->toPlainText().contains(QStringLiteral("neu ")));
    answer = MsgBoxResult::No;
    w->close();
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(frmTextEditorTest, AHugeLineOpensAndItsHitIsShownWithAndWithoutWordWrap)
{
    QString line(1000000, u'x');
    // The hit covers 999000 to 999005, so position 999006 is the caret place behind it.
    line.replace(999000, 6, QStringLiteral("Fehler"));
    const QString file = dir.filePath(QStringLiteral("eine.txt"));
    WriteAll(file, Utf16Le(line + QStringLiteral("\r\n")));
    auto w = open(file, true, QStringLiteral("Fehler"));
    PlainTextView* view = w->rtfLog->view();
    // Cutting the line into rows concerns the display only: the text has no extra breaks and
    // positions count through the whole line.
    EXPECT_EQ(w->rtfLog->toPlainText(), line + u'\n');
    EXPECT_EQ(w->rtfLog->selectionStart(), 999000);
    EXPECT_TRUE(view->isPositionVisible(999000));
    EXPECT_TRUE(view->isPositionVisible(999006));

    // Wrapped, the row holding the hit runs over many screen lines.
    w->cbrMain_Execute(301);
    ASSERT_TRUE(view->wordWrap());
    // Selected anew, because wrapping changes where the hit stands on the screen.
    w->rtfLog->select(999000, 6);
    EXPECT_TRUE(view->isPositionVisible(999006));
    w->cbrMain_Execute(1111);
    EXPECT_TRUE(view->isPositionVisible(w->rtfLog->length()));
    w->cbrMain_Execute(1110);
    EXPECT_EQ(view->firstVisibleRow(), 0);
    w->close();
}
