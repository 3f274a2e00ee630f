// The editor's checks on leaving a box: the retry rules, the copy names of a
// file conflict, the backup folder and the two name formats of a backup.
// Leaving a box with a bad text shows the box's message and brings the focus
// back to it, and OK then saves nothing; a good text lets the focus go on.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "editor/frmPE.h"

#include "ModalDriver.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "editor/EditorPages.h"
#include "editor/ProfileEditorOpener.h"
#include "profiles/CurrentProfile.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

class LeaveChecksTest : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        QDir(Paths().ProfileFolder).removeRecursively();
        QFile::remove(Paths().SettingsFile);
        QDir().mkpath(Paths().ProfileFolder);
        CurrentProfile() = ProfileRecord{};
        Options().ppShowFolderOnly = false;
        Options().ppExpertModeAlwaysOn = true;
        RunInProgress() = false;
        EditorHost() = ProfileEditorHost{};
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages << r.Prompt;
            return MsgBoxResult::Ok;
        };
        source = tmp.path() + "/quelle";
        QDir().mkpath(source);
        QString text = "[General]\nCopyMode=3\n[SourceFolder]\nQ0=" + source + "\nQ0Check=-1\n[DestFolder]\nZ0="
                       + tmp.path() + "/ziel\nZ0Check=-1\n";
        path = Paths().ProfileFolder + "Check.v4p";
        WriteAll(path, Utf16Le(text.replace("\n", "\r\n")));
        editor = std::make_unique<frmPE>();
        editor->Init_Form(path, "Check");
        editor->show();
        editor->Form_Activate();
        if (QGuiApplication::platformName() == "offscreen") QApplication::setActiveWindow(editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        // Every box enabled: the file-conflict names, the backup folder of
        // the data protection, and the backup mode's folder and ZIP file.
        editor->SetControlValue("chkFileConflict", 1);
        editor->SetControlValue(frmPE::ControlOfKey("DataProtection", "Mode"), 2);
        messages.clear();
    }
    void TearDown() override
    {
        editor->reject();
        editor.reset();
        presenter.reset();
        EditorHost() = ProfileEditorHost{};
    }

    // The box shown on its page, with the focus in it.
    QWidget* enter(const QString& control)
    {
        QWidget* box = editor->Control(control);
        if (!box)
            return nullptr;
        for (int page = 0; page < kEditorPageCount; ++page)
            if (editor->picPE(page) && editor->picPE(page)->isAncestorOf(box))
                editor->JumpToPage(page);
        box->setFocus(Qt::MouseFocusReason);
        return box;
    }
    static void type(QWidget* box, const QString& text)
    {
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->setText(text);
        else if (auto* lines = qobject_cast<QPlainTextEdit*>(box))
            lines->setPlainText(text);
        else if (auto* list = qobject_cast<QComboBox*>(box))
            list->setEditText(text);
    }
    static bool focusIn(QWidget* box)
    {
        QWidget* f = QApplication::focusWidget();
        return f && (f == box || box->isAncestorOf(f));
    }
    // The focus goes to the page tree, as a click there takes it; the check
    // posted by the leave has run once the events are served.
    void leave()
    {
        editor->tvwPE()->setFocus(Qt::MouseFocusReason);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // A click on a button of the frame (0 OK, 1 Abbrechen), the focus
    // taken as the mouse takes it.
    void click(int index)
    {
        for (QPushButton* b : editor->findChildren<QPushButton*>("cmdMain"))
            if (b->property("Index").toInt() == index) {
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no button " << index;
    }

    QTemporaryDir tmp;
    QString source, path;
    std::unique_ptr<frmPE> editor;
    QStringList messages;
};

TEST_F(LeaveChecksTest, ABadTextKeepsTheFocusInItsBoxAndAGoodOneLetsItGo)
{
    const QString rules = "Das Format der erweiterten Regeln";
    const QString copyName = "Der Formatausdruck für den Dateinamen darf keines";
    const QString overlap = "überschneidet sich mit dem Quell- oder Zielordner";
    const QString format = "ist ungültig und kann nicht als Ordner- oder Dateiname";
    const struct {
        const char* control;
        const char* text;
        QString message; // empty: the text passes
    } cases[] = {
        {"txtKopierversuche", "16000,1,1,1", rules},
        {"txtKopierversuche", "5,2,3", rules},
        {"txtKopierversuche", "5,0,1,1", rules},
        {"txtKopierversuche", "5,2,3,1\n\n6,1,1,1", rules},
        {"txtKopierversuche", "15999,99,99,2\n32,3,5,0", ""},
        {"txtKopierversuche", "", ""},
        {"txtKopieendung(0)", "%1 (Kopie).%2", ""},
        {"txtKopieendung(1)", "%1:alt.%2", copyName},
        {"txtKopieendung(3)", "%1|%2", copyName},
        {"txtBackupOrdner", "", ""},
        {"txtBackupOrdner", "@/sicherung/%P%", ""},
        {"txtBackupOrdner", "@/quelle/sicherung", overlap},
        {"txtBackupOrdner", "@/quelle", overlap},
        {"cboSicherungNameOrdner", "%p% (yy_mm_dd hh_mm_ss)", ""},
        {"cboSicherungNameOrdner", "%p% a|b", format},
        {"cboSicherungNameZipdatei", "%p% (yy_mm_dd)", ""},
        {"cboSicherungNameZipdatei", "x?y", format},
    };
    for (const auto& c : cases) {
        const QString control = QString::fromLatin1(c.control);
        const QString text = QString::fromUtf8(c.text).replace("@", tmp.path());
        SCOPED_TRACE(control.toStdString() + " = " + text.toStdString());
        // The backup mode's boxes are enabled in that mode only.
        editor->SetControlValue("cboCopyMode", control.startsWith("cboSicherung") ? 5 : 3);
        // A copy name is asked for by the conflict actions that keep both.
        if (control.startsWith("txtKopieendung")) {
            const int k = control.mid(15, 1).toInt();
            editor->SetControlValue("cboFileConflictAction", k == 0 ? 3 : k == 3 ? 5 : 4);
        }
        if (control == "cboSicherungNameOrdner")
            editor->SetControlValue("chkSicherungCreateBackupfolder", 1);
        if (control == "cboSicherungNameZipdatei")
            editor->SetControlValue("chkSicherungCompressFiles", 1);
        QWidget* box = enter(control);
        ASSERT_TRUE(box);
        ASSERT_TRUE(box->isEnabled());
        ASSERT_TRUE(focusIn(box));
        type(box, text);
        messages.clear();
        leave();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
            EXPECT_FALSE(focusIn(box));
            continue;
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(c.message)) << messages[0].toStdString();
        EXPECT_TRUE(focusIn(box));
        EXPECT_TRUE(box->isVisible());
        // Left again unchanged, it is checked again; made good, it lets go.
        leave();
        EXPECT_EQ(messages.size(), 2);
        EXPECT_TRUE(focusIn(box));
        type(box, "");
        leave();
        EXPECT_EQ(messages.size(), 2);
        EXPECT_FALSE(focusIn(box));
    }
}

// OK and Apply leave the box too: with a bad retry rule they save nothing,
// whether the focus was still in the box (Enter) or moved on to the button.
// Cancel leaves it unchecked.
TEST_F(LeaveChecksTest, OkAndApplySaveNoTextTheBoxRefuses)
{
    const QByteArray before = ReadAll(path);
    QWidget* box = enter("txtKopierversuche");
    ASSERT_TRUE(box);
    type(box, "16000,1,1,1");
    editor->cmdMain_Click(2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Das Format der erweiterten Regeln"));
    EXPECT_TRUE(focusIn(box));
    EXPECT_EQ(ReadAll(path), before);
    click(0); // OK
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(focusIn(box));
    EXPECT_EQ(ReadAll(path), before);
    // A click on another page's node in the tree: the page stays.
    const QString header = editor->PageHeader();
    QTreeWidget* tree = editor->tvwPE();
    QTreeWidgetItem* other = tree->topLevelItem(0);
    ASSERT_TRUE(other);
    ASSERT_NE(other, tree->currentItem());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(other).center());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size(), 3);
    EXPECT_EQ(editor->PageHeader(), header);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(focusIn(box));
    // Fixed, Apply writes it.
    type(box, "5,2,3,1");
    editor->cmdMain_Click(2);
    EXPECT_EQ(messages.size(), 3);
    EXPECT_EQ(ProfileGetItemWide("Options", "CopyAttempsRules", "", path), "5,2,3,1");
    // A bad text and Cancel: no message, nothing written.
    type(box, "1,2");
    click(1); // Abbrechen
    EXPECT_EQ(messages.size(), 3);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(ProfileGetItemWide("Options", "CopyAttempsRules", "", path), "5,2,3,1");
}

// With the real message box, which takes the focus while it is open: every
// attempt to leave the box with a bad text is checked again, the one after
// the first box as well, and a click on another page's node keeps the page.
TEST_F(LeaveChecksTest, EachAttemptToLeaveIsCheckedWithTheRealMessageBox)
{
    presenter.reset();
    int boxes = 0;
    bool answering = true;
    std::function<void()> answerBoxes = [&] {
        testing_support::WhenModal<QMessageBox>(
            [&](QMessageBox* b) {
                ++boxes;
                b->done(QMessageBox::Ok);
                if (answering)
                    answerBoxes();
            },
            600000);
    };
    answerBoxes();
    // Once the box has gone, the window is active again, as the desktop
    // makes it.
    const auto settle = [&] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (QGuiApplication::platformName() == "offscreen") QApplication::setActiveWindow(editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    QWidget* box = enter("txtKopierversuche");
    ASSERT_TRUE(box);
    type(box, "16000,1,1,1");
    const QString header = editor->PageHeader();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        leave();
        settle();
        EXPECT_EQ(boxes, attempt);
        EXPECT_TRUE(focusIn(box)) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }
    QTreeWidget* tree = editor->tvwPE();
    QTreeWidgetItem* other = tree->topLevelItem(0);
    ASSERT_NE(other, tree->currentItem());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(other).center());
    settle();
    EXPECT_EQ(boxes, 4);
    EXPECT_EQ(editor->PageHeader(), header);
    EXPECT_TRUE(focusIn(box));
    answering = false;
}

} // namespace
