// The task editor window on real task files: OK without a change writes
// nothing, each control writes its own key when changed, the two Windows-end
// boxes sum into one key, the profiles page writes the profile entries, an
// unreadable file is refused with its reason before any window opens, and a
// picture of every page in both modes.
#include "scheduler/window/frmSchedulerTask.h"
#include "scheduler/window/frmProfilePicker.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ModalDriver.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Runs the editor on a task file in a temporary folder and judges it by what the file holds
// afterwards. A test writes the sample, calls Open(), changes controls or the editor's values and
// then calls Task_Save_Properties(); the file is compared as bytes where nothing may change and
// key by key where something must. Message boxes and the picker block their caller, so their
// handlers are registered with WhenModal() before the call that opens them.
class frmSchedulerTaskTest : public ::testing::Test {
protected:
    // Each call overwrites the same file, so a loop that writes the sample again starts every pass
    // from the same state.
    QString write(const QString& text)
    {
        const QString path = dir.filePath(QStringLiteral("5.v4t"));
        WriteAll(path, QByteArray("\xff\xfe") + Utf16Le(QString(text).replace(u'\n', QStringLiteral("\r\n"))));
        return path;
    }
    // The keys whose text differs between two loads of a file.
    static QStringList changedKeys(const SettingsDictionary& a, const SettingsDictionary& b)
    {
        QStringList out;
        // The first loop finds keys that are new or have another value, the second one keys that
        // are gone, so a key cannot be listed by both.
        for (const QString& k : b.Keys())
            if (!a.Contains(k) || a.Value(k) != b.Value(k))
                out << k.toLower();
        for (const QString& k : a.Keys())
            if (!b.Contains(k))
                out << k.toLower();
        // Names are lower case and sorted, which lets the result be compared directly with a
        // sorted list of expected names.
        out.sort();
        return out;
    }
    static SettingsDictionary read(const QString& path)
    {
        SettingsDictionary dic;
        ProfileLoadDIC(path, dic);
        return dic;
    }
    QTemporaryDir dir;
    // "OwnKey" stands for a key the editor has no control for, and it has to survive a save. The
    // one profile entry is the first row of the grid in the profile tests.
    const QString sample = QStringLiteral(
        "[Task]\nName=Backup\nActivated=1\nMode=2\nStartDate=460001234567890\nStartTime=460003750000000\n"
        "WT=0100000\nOwnKey=stays\n[Profiles]\nP0=docs\nA0=1\n[Email]\nEmailSendRule=1\n");
};

TEST_F(frmSchedulerTaskTest, OkWithoutAChangeWritesNothing)
{
    const QString path = write(sample);
    const QByteArray before = ReadAll(path);
    frmSchedulerTask editor(nullptr);
    QString why;
    ASSERT_TRUE(editor.Open(path, QString(), &why)) << why.toStdString();
    // True means that the editor may close, not that something was written; Saved() tells the two
    // apart.
    EXPECT_TRUE(editor.Task_Save_Properties());
    EXPECT_FALSE(editor.Saved());
    // A comparison of bytes also catches a file written again with the same values, or with
    // nothing but a new stamp.
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(frmSchedulerTaskTest, EachControlWritesItsOwnKey)
{
    // One control per case: how to change it, the key it belongs to in lower case, and the text
    // expected in the file. The new value must differ from the one the sample gives, or the
    // control counts as unchanged. For 18:00 the stored time ends in 7500000000, the digits of
    // 0.75 days. "WT_7" sets the seventh digit of WT, so 0100000 becomes 0100001.
    struct Case {
        const char* control;
        std::function<void(QWidget*)> change;
        const char* key;
        const char* stored;
    } cases[] = {
        {"Task|Activated", [](QWidget* w) { static_cast<QCheckBox*>(w)->setChecked(false); }, "task|activated", "0"},
        {"Task|Mode", [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(4); }, "task|mode", "4"},
        {"Task|StartTime", [](QWidget* w) { static_cast<QTimeEdit*>(w)->setTime(QTime(18, 0)); }, "task|starttime",
         "255197500000000"},
        {"Task|Name", [](QWidget* w) { static_cast<QLineEdit*>(w)->setText(QStringLiteral("Nacht")); }, "task|name",
         "Nacht"},
        {"WT_7", [](QWidget* w) { static_cast<QCheckBox*>(w)->setChecked(true); }, "task|wt", "0100001"},
        {"Task|StartUpExitWindowsType.2", [](QWidget* w) { static_cast<QCheckBox*>(w)->setChecked(true); },
         "task|startupexitwindowstype", "2"},
        {"Email|EmailSendRule", [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(5); },
         "email|emailsendrule", "5"},
        {"Monitoring|ChangeCount", [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(2); },
         "monitoring|changecount", "2"},
        {"Task|TaskEndActionType", [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(7); },
         "task|taskendactiontype", "7"},
    };
    for (const Case& c : cases) {
        // The sample and the editor are made anew for each case, so a change from one case cannot
        // show up in the next.
        const QString path = write(sample);
        const SettingsDictionary before = read(path);
        frmSchedulerTask editor(nullptr);
        ASSERT_TRUE(editor.Open(path, QString(), nullptr));
        QWidget* w = editor.Control(QString::fromLatin1(c.control));
        // Some controls are not known to Control() under the given id and are looked up by object
        // name instead.
        if (!w)
            w = editor.findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(w, nullptr) << c.control;
        c.change(w);
        ASSERT_TRUE(editor.Task_Save_Properties()) << c.control;
        EXPECT_TRUE(editor.Saved());
        const SettingsDictionary after = read(path);
        // The key is given in lower case while the file spells it "Task|WT", for example, so this
        // relies on a lookup that ignores case.
        EXPECT_EQ(after.Value(QString::fromLatin1(c.key)), QString::fromLatin1(c.stored)) << c.control;
        // A save that writes also changes "task|lastchecksoll", so exactly two keys may differ. A
        // third one would mean that a control wrote a key that is not its own.
        QStringList expected{QString::fromLatin1(c.key), QStringLiteral("task|lastchecksoll")};
        expected.sort();
        EXPECT_EQ(changedKeys(before, after), expected) << c.control;
    }
}

TEST_F(frmSchedulerTaskTest, TheProfilesPageWritesTheEntriesInRunOrder)
{
    const QString path = write(sample);
    frmSchedulerTask editor(nullptr);
    ASSERT_TRUE(editor.Open(path, QString(), nullptr));
    ASSERT_EQ(editor.ProfileGrid()->topLevelItemCount(), 1);
    editor.AddProfiles({QStringLiteral("work\\mail")});
    // Unticking keeps the entry and its place: P0 stays "docs" and only A0 turns to 0. The added
    // profile comes second and is ticked, so it is stored as P1 with A1 at 1.
    editor.ProfileGrid()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    ASSERT_TRUE(editor.Task_Save_Properties());
    const SettingsDictionary after = read(path);
    EXPECT_EQ(after.Value(QStringLiteral("Profiles|P0")), QStringLiteral("docs"));
    EXPECT_EQ(after.Value(QStringLiteral("Profiles|A0")), QStringLiteral("0"));
    EXPECT_EQ(after.Value(QStringLiteral("Profiles|P1")), QStringLiteral("work\\mail"));
    EXPECT_EQ(after.Value(QStringLiteral("Profiles|A1")), QStringLiteral("1"));
    EXPECT_EQ(after.Value(QStringLiteral("Task|OwnKey")), QStringLiteral("stays"));
}

TEST_F(frmSchedulerTaskTest, TheAddButtonTakesTheProfilesChosenInThePicker)
{
    // The name is added without a slash, so this relies on the profile folder ending in one. The
    // expected entry "Picker\Photos" would not come out otherwise.
    const QString sub = Paths().ProfileFolder + QStringLiteral("Picker");
    QDir().mkpath(sub);
    WriteAll(sub + QStringLiteral("/Photos.v4p"), QByteArray("\xff\xfe", 2));
    const QString path = write(sample);
    frmSchedulerTask editor(nullptr);
    ASSERT_TRUE(editor.Open(path, QString(), nullptr));
    // Registered before the click, because the click returns only after the picker has closed.
    WhenModal<frmProfilePicker>([](frmProfilePicker* picker) {
        for (QTreeWidgetItemIterator it(picker->Tree()); *it; ++it)
            if ((*it)->text(0) == u"Photos")
                (*it)->setCheckState(0, Qt::Checked);
        picker->accept();
    });
    editor.findChild<QPushButton*>(QStringLiteral("profiles.add"))->click();
    // Stops if the row was not added, because the next line uses the second item without a check.
    ASSERT_EQ(editor.ProfileGrid()->topLevelItemCount(), 2);
    EXPECT_EQ(editor.ProfileGrid()->topLevelItem(1)->text(0), QStringLiteral("Picker\\Photos"));
    // This folder lies in the shared profile folder and not in the temporary one, so the test has
    // to remove it itself.
    QDir(sub).removeRecursively();
}

TEST_F(frmSchedulerTaskTest, AnUnreadableFileIsRefusedWithItsReasonAndNoEditorOpens)
{
    const QString path = dir.filePath(QStringLiteral("6.v4t"));
    WriteAll(path, QByteArray("\xff\xfe" "A", 3));
    QString shown;
    bool editorOpened = false;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        // Looks for a visible editor while the message is still on screen, since the refusal has
        // to come before any editor window is shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            editorOpened = editorOpened || (w->isVisible() && dynamic_cast<frmSchedulerTask*>(w));
        box->reject();
    });
    EXPECT_EQ(ShowTaskEditor(nullptr, path, QString()), 0);
    // Also proves that the handler ran. Without a message box the text would stay empty, and the
    // check for an open editor would pass without having looked.
    EXPECT_TRUE(shown.contains(path));
    EXPECT_FALSE(editorOpened);
    EXPECT_EQ(ReadAll(path), QByteArray("\xff\xfe" "A", 3));
}

TEST_F(frmSchedulerTaskTest, ANameWithALineBreakKeepsTheEditorOpenAndWritesNothing)
{
    const QString path = write(sample);
    const QByteArray before = ReadAll(path);
    frmSchedulerTask editor(nullptr);
    ASSERT_TRUE(editor.Open(path, QString(), nullptr));
    // An untouched name control leaves the editor's value as it is.
    editor.Editor().SetValue(QStringLiteral("Task|Name"), QStringLiteral("a\nb"));
    QString shown;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    // Here a false result means that the save was refused, after a message that names the line
    // break; the unchanged bytes below show that nothing was written before the refusal.
    EXPECT_FALSE(editor.Task_Save_Properties());
    EXPECT_TRUE(shown.contains(QStringLiteral("Zeilenumbruch")));
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(frmSchedulerTaskTest, PicturesOfEveryPageInLightAndDarkMode)
{
    const QString path = write(sample);
    for (bool dark : {false, true}) {
        Options().ThemeDarkMode = dark;
        // Built after the mode is set and separately for each mode, so every page gets its colours
        // from the start.
        frmSchedulerTask editor(nullptr);
        ASSERT_TRUE(editor.Open(path, QString(), nullptr));
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        for (int p = 0; p < editor.Pages()->count(); ++p) {
            editor.Pages()->setCurrentIndex(p);
            // Delivers the events still waiting after the page change, such as layout requests,
            // before the picture is taken.
            QCoreApplication::sendPostedEvents();
            // Page numbers in the picture names start at 1, so the first page in dark mode gives
            // "scheduler_task_1_dark".
            const QString name = QStringLiteral("scheduler_task_%1_%2").arg(p + 1).arg(dark ? "dark" : "light");
            EXPECT_FALSE(SaveScreenshot(&editor, name).isEmpty());
        }
    }
    // Puts the global option back to light for the tests that run after this one.
    Options().ThemeDarkMode = false;
}

} // namespace
