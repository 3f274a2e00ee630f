// The script dialog on a real scripts folder: the list, new and save-as
// (never over an existing file), save, rename (same name, a taken name, a
// name with "/"), delete, copying a file in, OK and Cancel, a script that
// cannot be read (never written back), a missing scripts folder, and real
// JavaScript test runs (an exit code, a time-out).
#include "editor/frmPE_VBScript.h"
#include "PresenterScope.h"

#include "TestSupport.h"
#include "filesystem/TextFile.h"
#include "filesystem/WinLibraries.h"
#include "ui/InputBoxW.h"
#include "ui/MsgBoxW.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Decodes as UTF-8, so the umlauts in expected prompts and titles compare correctly.
QString s(const char* t) { return QString::fromUtf8(t); }

// A script as the dialog writes it: UTF-16LE behind its mark.
QByteArray script(const QString& text) { return QByteArray("\xFF\xFE", 2) + Utf16Le(text); }
// Goes through the program's own reader. A failed read marks the test as failed and names the
// path, but the test runs on, so a comparison after it may fail as well.
QString read(const QString& path)
{
    QString text;
    EXPECT_TRUE(XGetFileContentW(path, text)) << path.toStdString();
    return text;
}

// Each test gets its own temporary folder. Message boxes and text prompts are answered by
// callbacks, which also record what was asked, so a test sets `answer` or `names` first, clicks,
// and then looks at the recorded lists.
class frmPE_VBScriptTest : public ::testing::Test {
protected:
    // Declared before the lists its callbacks write to, so member destruction alone would end it
    // after them. TearDown therefore resets it while they still exist.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Ends with a slash because file names are appended to it directly, and because an
        // expected message quotes the folder in this form.
        folder = dir.path() + s("/Scripts/");
        QDir().mkpath(folder);
        // Reads `answer` when the box is shown, so a test can switch from No to Yes between two
        // clicks.
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages.append(r.Prompt);
            titles.append(r.Title);
            return answer;
        };
        // Takes the typed names in order, one per prompt. With the queue empty it returns a null
        // string, so a prompt the test did not plan for gets no name.
        presenter->TextAnswer = [this](const UserTextRequest& r) {
            defaults.append(r.DefaultText);
            return names.isEmpty() ? QString() : names.takeFirst();
        };
    }
    void TearDown() override
    {
        presenter.reset();
        // One test installs a picker that refers to a local variable of its body. That variable is
        // gone by now, so the picker must not stay installed for later tests.
        SetFolderPicker({});
    }
    void file(const char* name, const QByteArray& bytes) { WriteAll(folder + s(name), bytes); }
    QString content(const char* name) const { return read(folder + s(name)); }
    QStringList listed(const frmPE_VBScript& d) const
    {
        QStringList l;
        for (int i = 0; i < d.cboVBscript->count(); ++i)
            l << d.cboVBscript->itemText(i);
        return l;
    }

    QTemporaryDir dir;
    QString folder;
    QStringList messages, titles, names, defaults;
    int answer = MsgBoxResult::Ok;
};

TEST_F(frmPE_VBScriptTest, ListsScriptsAndPreselects)
{
    // Written out of order and with an upper-case extension: the expected list is sorted and
    // ignores the case of ".vbs". The text file and the folder named dir.vbs must both stay out of
    // it.
    file("b.vbs", script(s("var b;")));
    file("A.VBS", script(s("var a;")));
    file("notes.txt", "x");
    QDir().mkpath(folder + s("dir.vbs"));
    {
        frmPE_VBScript d(nullptr, folder);
        d.Form_Activate(); // choose mode: the first script, no new button
        EXPECT_EQ(listed(d), (QStringList{s("A.VBS"), s("b.vbs")}));
        EXPECT_EQ(d.m_VBScript, s("A.VBS"));
        EXPECT_EQ(d.rtfCode->toPlainText(), s("var a;"));
        EXPECT_FALSE(d.cmdNew->isEnabled());
    }
    {
        frmPE_VBScript d(nullptr, folder);
        // The name has to be set before Form_Activate, which looks it up in the list and loads its
        // text.
        d.m_VBScript = s("b.vbs");
        d.Form_Activate();
        EXPECT_EQ(d.cboVBscript->currentText(), s("b.vbs"));
        EXPECT_EQ(d.rtfCode->toPlainText(), s("var b;"));
        EXPECT_TRUE(d.cmdNew->isEnabled());
    }
    {
        frmPE_VBScript d(nullptr, folder);
        // A preselected name without a file gives one message with the full path, then leaves
        // nothing selected rather than falling back to another script.
        d.m_VBScript = s("gone.vbs");
        d.Form_Activate();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(folder + s("gone.vbs")));
        EXPECT_EQ(d.cboVBscript->currentIndex(), -1);
        EXPECT_TRUE(d.m_VBScript.isEmpty());
    }
}

TEST_F(frmPE_VBScriptTest, NewAndSaveAsNeverReplaceAFile)
{
    file("old.vbs", script(s("keep();")));
    frmPE_VBScript d(nullptr, folder);
    d.m_VBScript = s("old.vbs");
    d.Form_Activate();

    // Names are typed without extension: "old" becomes old.vbs and so meets the existing file.
    names = {s("old")};
    d.cmdNew_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), s("Eine Datei mit dem Namen 'old.vbs' ist bereits im Ordner '%1' vorhanden!").arg(folder));
    EXPECT_EQ(content("old.vbs"), s("keep();"));

    names = {s("fresh")};
    d.cmdNew_Click();
    EXPECT_EQ(QFileInfo(folder + s("fresh.vbs")).size(), 0);
    EXPECT_EQ(d.m_VBScript, s("fresh.vbs"));
    EXPECT_EQ(d.cboVBscript->currentText(), s("fresh.vbs"));
    EXPECT_TRUE(d.rtfCode->toPlainText().isEmpty());

    d.rtfCode->setPlainText(s("ExitCode = 'copy';"));
    names = {s("copy")};
    d.cmdSaveAs_Click();
    EXPECT_EQ(content("copy.vbs"), s("ExitCode = 'copy';"));
    // The text was typed while fresh.vbs was selected, yet save-as writes it to the new file only.
    EXPECT_EQ(QFileInfo(folder + s("fresh.vbs")).size(), 0);
    EXPECT_EQ(listed(d), (QStringList{s("copy.vbs"), s("fresh.vbs"), s("old.vbs")}));

    d.rtfCode->setPlainText(s("saved();"));
    EXPECT_TRUE(d.cmdSave_Click());
    // Save-as made copy.vbs the current script, so a plain save goes there. Raw bytes are compared
    // to cover the mark and the encoding too.
    EXPECT_EQ(ReadAll(folder + s("copy.vbs")), script(s("saved();")));

    // A name with a "/" is refused before the disk is touched.
    messages.clear();
    // Joined to the scripts folder, this would land one level up, which is where the check below
    // looks for it.
    names = {s("../escape")};
    d.cmdNew_Click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + s("/escape.vbs")));
}

TEST_F(frmPE_VBScriptTest, RenameAndDelete)
{
    file("a.vbs", script(s("a();")));
    file("b.vbs", script(s("b();")));
    frmPE_VBScript d(nullptr, folder);
    d.m_VBScript = s("a.vbs");
    d.Form_Activate();

    // The unchanged name and the empty answer end quietly; the taken name and the one with a slash
    // each give a message. After all four, the list, the selection and both files must be as
    // before.
    const struct {
        const char* Answer;
        bool Refused; // a message
    } refused[] = {{"a", false}, {"", false}, {"b", true}, {"sub/x", true}};
    for (const auto& c : refused) {
        messages.clear();
        names = {s(c.Answer)};
        d.cmdRename_Click();
        EXPECT_EQ(messages.size(), c.Refused ? 1 : 0) << c.Answer;
        EXPECT_EQ(listed(d), (QStringList{s("a.vbs"), s("b.vbs")})) << c.Answer;
        EXPECT_EQ(d.m_VBScript, s("a.vbs")) << c.Answer;
        EXPECT_EQ(content("b.vbs"), s("b();")) << c.Answer;
        EXPECT_EQ(content("a.vbs"), s("a();")) << c.Answer;
    }
    // The prompt offers the current name without its extension: "a" for a.vbs.
    EXPECT_EQ(defaults.first(), s("a"));

    // Renaming moves the file as it is on disk and does not save the box: c.vbs still holds a();
    // while the box shows edited();.
    d.rtfCode->setPlainText(s("edited();"));
    names = {s("c")};
    d.cmdRename_Click();
    EXPECT_FALSE(QFileInfo::exists(folder + s("a.vbs")));
    EXPECT_EQ(content("c.vbs"), s("a();"));
    EXPECT_EQ(d.m_VBScript, s("c.vbs"));
    EXPECT_EQ(d.cboVBscript->currentText(), s("c.vbs"));
    EXPECT_EQ(d.rtfCode->toPlainText(), s("edited();")); // the box keeps its text

    answer = MsgBoxResult::No;
    d.cmdDelete_Click();
    EXPECT_TRUE(QFileInfo::exists(folder + s("c.vbs")));
    answer = MsgBoxResult::Yes;
    messages.clear();
    d.cmdDelete_Click();
    EXPECT_EQ(messages, QStringList{s("Soll das VB-Skript 'c' gelöscht werden?")});
    EXPECT_FALSE(QFileInfo::exists(folder + s("c.vbs")));
    EXPECT_EQ(d.cboVBscript->currentIndex(), -1);
    EXPECT_TRUE(d.m_VBScript.isEmpty());
    EXPECT_TRUE(d.rtfCode->toPlainText().isEmpty());
    d.cmdOK_Click(); // nothing chosen: the list blinks, the dialog stays
    EXPECT_FALSE(d.SPEICHERN);
}

TEST_F(frmPE_VBScriptTest, CopiesAFileInUnlessItsNameIsTaken)
{
    QTemporaryDir other;
    WriteAll(other.path() + s("/in.vbs"), script(s("outside();")));
    file("taken.vbs", script(s("mine();")));
    WriteAll(other.path() + s("/taken.vbs"), script(s("theirs();")));
    QString pick;
    // Holds `pick` by reference, so each later assignment decides what the next click returns.
    SetFolderPicker([&pick](const FolderPickerRequest&, CStringCollection*) { return pick; });
    frmPE_VBScript d(nullptr, folder);
    d.Form_Activate();

    // The same file name exists in both folders with different text, so the content shows which
    // one survived.
    pick = other.path() + s("/taken.vbs");
    d.cmdSelectFile_Click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(content("taken.vbs"), s("mine();"));

    pick = other.path() + s("/in.vbs");
    d.cmdSelectFile_Click();
    EXPECT_EQ(content("in.vbs"), s("outside();"));
    EXPECT_EQ(d.m_VBScript, s("in.vbs"));
    EXPECT_EQ(d.rtfCode->toPlainText(), s("outside();"));
}

TEST_F(frmPE_VBScriptTest, AScriptThatCannotBeReadIsNeverWritten)
{
    // A UTF-8 mark and nothing else: the reader refuses it.
    const QByteArray bytes("\xEF\xBB\xBF");
    file("bad.vbs", bytes);
    frmPE_VBScript d(nullptr, folder);
    d.m_VBScript = s("bad.vbs");
    d.Form_Activate();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(d.ReadFailed());
    EXPECT_TRUE(d.rtfCode->isReadOnly());
    EXPECT_EQ(d.m_VBScript, s("bad.vbs"));

    EXPECT_FALSE(d.cmdSave_Click());
    // OK still accepts the choice and returns the file name, but skips the saving it does for a
    // readable script. The raw bytes prove it, as the reader refuses this file.
    d.cmdOK_Click();
    EXPECT_TRUE(d.SPEICHERN);
    EXPECT_EQ(d.Values().File, s("bad.vbs"));
    EXPECT_EQ(ReadAll(folder + s("bad.vbs")), bytes);
}

TEST_F(frmPE_VBScriptTest, AMissingScriptsFolderIsMadeByTheFirstNewScript)
{
    const QString missing = dir.path() + s("/none/");
    frmPE_VBScript d(nullptr, missing);
    // The start type, operation and time-out given here must come back unchanged from Values()
    // after OK; only the file name is new.
    d.SetValues({QString(), 1, s("10101"), 40});
    d.Form_Activate();
    EXPECT_EQ(d.cboVBscript->count(), 0);
    d.cmdOK_Click();
    EXPECT_FALSE(d.SPEICHERN);
    d.cmdStartFile_Click(); // nothing to run, nothing shown
    EXPECT_TRUE(messages.isEmpty());
    // Activating, a refused OK and a test run must not create the folder.
    EXPECT_FALSE(QDir(missing).exists());

    // Activating without a preselected script leaves this button disabled, so the test enables it
    // by hand.
    d.cmdNew->setEnabled(true);
    names = {s("first")};
    d.cmdNew_Click();
    EXPECT_TRUE(QFileInfo(missing + s("first.vbs")).isFile());
    d.rtfCode->setPlainText(s("var x = 1;"));
    d.cmdOK_Click();
    EXPECT_TRUE(d.SPEICHERN);
    EXPECT_EQ(read(missing + s("first.vbs")), s("var x = 1;")); // OK saves
    const ScriptDialogValues v = d.Values();
    EXPECT_EQ(v.File, s("first.vbs"));
    EXPECT_EQ(v.StartType, 1);
    EXPECT_EQ(v.Operation, s("10101"));
    EXPECT_EQ(v.TimeoutSec, 40);
}

TEST_F(frmPE_VBScriptTest, TestRunsShowWhatTheScriptReports)
{
    // Even an ExitCode of '0' is shown as a message. The quiet script sets none and must show
    // nothing.
    file("exit.vbs", script(s("ExitCode = '0';")));
    file("quiet.vbs", script(s("var x = 1 + 1;")));
    frmPE_VBScript d(nullptr, folder);
    d.m_VBScript = s("exit.vbs");
    d.Form_Activate();
    d.rtfCode->setPlainText(s("ExitCode = 'unsaved';"));
    d.cmdStartFile_Click(); // the file on disk, not the box
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), s("0"));
    EXPECT_EQ(titles.first(), s("Beim Ausführen des VB-Skripts trat ein Fehler auf!"));
    d.cmdStartCode_Click();
    EXPECT_EQ(messages.last(), s("unsaved"));

    d.cboVBscript->setCurrentIndex(d.cboVBscript->findText(s("quiet.vbs")));
    // Cleared after the switch of scripts, so only messages from the run itself count.
    messages.clear();
    d.cmdStartFile_Click();
    EXPECT_TRUE(messages.isEmpty());

    // The time-out stops a script that never ends.
    d.rtfCode->setPlainText(s("while (true) {}"));
    // The box takes seconds and the message reports milliseconds: 1 becomes "1000 ms". The endless
    // loop makes this test last about that long.
    d.stbTimeout->setValue(1);
    d.cmdStartCode_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(s("Zeitüberschreitung (1000 ms)"))) << messages.first().toStdString();
}

} // namespace
