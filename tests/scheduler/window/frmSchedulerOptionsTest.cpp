// The scheduler options dialog and the profile picker: the dialog shows what
// Scheduler.data holds (a value that is no number at its default), saves
// every value with a fresh "OptionLastSave" in the same write and keeps the
// file's other keys; the picker hands back profiles in the task file's form.
#include "scheduler/window/frmProfilePicker.h"
#include "scheduler/window/frmSchedulerOptions.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontComboBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QApplication>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Puts a settings file on disk as raw bytes, builds a dialog on it, works its controls and reads
// the file back through the settings loader. The file is UTF-16 little endian with a byte order
// mark and CRLF line ends, and it must exist before the dialog is built, since the tests trigger
// no later load. Controls are found by an id of the form "Section|Key", the same form the loaded
// dictionary uses for its keys. The profile picker is tested apart from this, on a temporary
// folder tree.
void writeScheduler(const QString& text)
{
    WriteAll(Paths().SchedulerSettingsFile,
             QByteArray("\xff\xfe") + Utf16Le(QString(text).replace(u'\n', QStringLiteral("\r\n"))));
}

// Reads through the loader and not as bytes, so the tests compare values and do not depend on the
// order or layout of the saved file.
SettingsDictionary readScheduler()
{
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SchedulerSettingsFile, dic);
    return dic;
}

class frmSchedulerOptionsTest : public ::testing::Test {
protected:
    // The settings file lies at a path all these tests share. Without the removal, a test that
    // writes no file would start on the values of the one before.
    void TearDown() override { QFile::remove(Paths().SchedulerSettingsFile); }
};

TEST_F(frmSchedulerOptionsTest, ShowsTheStoredValuesAndABadNumberAtItsDefault)
{
    // "abc" is no number. 30 is one, but the font size field does not take it and shows 10. That
    // is the default and not the nearest limit, since the save test below stores 14 in the same
    // field.
    writeScheduler(QStringLiteral("[Options]\nWindowShowOption=2\nConfirmExit=0\nTimerIntervallMS=abc\n"
                                  "WinExitAction_EndOrRestart=2\n[Font]\nLogFontSize=12\nTaskListFontSize=30\n"));
    frmSchedulerOptions dialog(nullptr);
    // The cast is not checked at run time, so the id has to belong to a combo box. The same holds
    // for the other static casts in these tests.
    auto combo = [&](const char* id) { return static_cast<QComboBox*>(dialog.Control(QString::fromLatin1(id))); };
    EXPECT_EQ(combo("Options|WindowShowOption")->currentIndex(), 2);
    // The stored number is the list index, so three entries cover the values 0 to 2.
    EXPECT_EQ(combo("Options|WindowShowOption")->count(), 3);
    EXPECT_EQ(combo("Options|WinExitAction_LogOff")->count(), 2);
    EXPECT_EQ(combo("Options|WinExitAction_EndOrRestart")->currentIndex(), 2);
    EXPECT_FALSE(static_cast<QCheckBox*>(dialog.Control(QStringLiteral("Options|ConfirmExit")))->isChecked());
    EXPECT_EQ(static_cast<QSpinBox*>(dialog.Control(QStringLiteral("Options|TimerIntervallMS")))->value(), 950);
    EXPECT_EQ(static_cast<QSpinBox*>(dialog.Control(QStringLiteral("Font|LogFontSize")))->value(), 12);
    EXPECT_EQ(static_cast<QSpinBox*>(dialog.Control(QStringLiteral("Font|TaskListFontSize")))->value(), 10);
    EXPECT_NE(dynamic_cast<QFontComboBox*>(dialog.Control(QStringLiteral("Font|TaskListFont"))), nullptr);
    EXPECT_NE(dialog.Control(QStringLiteral("Options|StartAtLogin")), nullptr);
    EXPECT_NE(dialog.Control(QStringLiteral("Options|SchedulerActivateOption")), nullptr);
}

// The wheel over a field of the scrolled page scrolls the page while the
// field does not hold the focus, and changes the field once it does.
TEST_F(frmSchedulerOptionsTest, TheWheelChangesAFieldOnlyWhileItHasTheFocus)
{
    frmSchedulerOptions dialog(nullptr);
    dialog.resize(520, 300);
    dialog.show();
    auto* spin = static_cast<QSpinBox*>(dialog.Control(QStringLiteral("Options|TimerIntervallMS")));
    auto* list = static_cast<QComboBox*>(dialog.Control(QStringLiteral("Options|WindowShowOption")));
    ASSERT_TRUE(spin && list);
    // Sends one notch downwards straight to the field. sendEvent() returns after the event is
    // handled, so the value can be checked on the next line.
    const auto wheel = [](QWidget* field) {
        const QPointF at = field->rect().center();
        QWheelEvent event(at, field->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(field, &event);
    };
    const int interval = spin->value();
    const int shown = list->currentIndex();
    dialog.activateWindow();
    // Keyboard focus exists only in an active window, so without this wait the hasFocus() check
    // below could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Takes the focus away from the fields, so that the first two wheel events meet fields without
    // it.
    dialog.setFocus();
    wheel(spin);
    wheel(list);
    EXPECT_EQ(spin->value(), interval);
    EXPECT_EQ(list->currentIndex(), shown);
    // With Qt::WheelFocus the wheel itself could give the field the focus, and turning it over the
    // page would then change values after all.
    EXPECT_NE(spin->focusPolicy(), Qt::WheelFocus);
    spin->setFocus();
    ASSERT_TRUE(spin->hasFocus());
    wheel(spin);
    EXPECT_NE(spin->value(), interval);
}

TEST_F(frmSchedulerOptionsTest, SavesTheValuesWithAFreshStampAndKeepsOtherKeys)
{
    // The file starts with an old stamp and with two keys whose values the test does not touch, so
    // both the renewal and the keeping can be seen.
    writeScheduler(QStringLiteral("[Options]\nOptionLastSave=450000000000000\nSchedulerActivateLast=1\n"
                                  "[Layout]\nSplit=300\n"));
    frmSchedulerOptions dialog(nullptr);
    static_cast<QComboBox*>(dialog.Control(QStringLiteral("Options|WindowMinimizeOption")))->setCurrentIndex(1);
    static_cast<QComboBox*>(dialog.Control(QStringLiteral("Options|SchedulerActivateOption")))->setCurrentIndex(2);
    static_cast<QCheckBox*>(dialog.Control(QStringLiteral("Options|StartAtLogin")))->setChecked(true);
    static_cast<QSpinBox*>(dialog.Control(QStringLiteral("Font|TaskListFontSize")))->setValue(14);
    QString error;
    ASSERT_TRUE(dialog.Save(&error)) << error.toStdString();
    const SettingsDictionary saved = readScheduler();
    EXPECT_GT(saved.Value(QStringLiteral("Options|OptionLastSave")).toLongLong(), 450000000000000LL);
    // Three groups are checked: the four values changed above, two left at their defaults that
    // were not in the file before (950 and 1), and the two keys that must survive the save.
    struct { const char* id; const char* stored; } cases[] = {
        {"Options|WindowMinimizeOption", "1"}, {"Options|SchedulerActivateOption", "2"},
        {"Options|StartAtLogin", "1"},        {"Font|TaskListFontSize", "14"},
        {"Options|TimerIntervallMS", "950"},  {"Options|ConfirmExit", "1"},
        {"Options|SchedulerActivateLast", "1"}, {"Layout|Split", "300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saved.Value(QString::fromLatin1(c.id)), QString::fromLatin1(c.stored)) << c.id;
}

TEST_F(frmSchedulerOptionsTest, AnUnreadableFileIsNotSavedOver)
{
    // A byte order mark and one more byte: half a UTF-16 character, which cannot be decoded. The
    // literal is split because A is a hex digit and would otherwise be read as part of the escape
    // \xfe.
    WriteAll(Paths().SchedulerSettingsFile, QByteArray("\xff\xfe" "A", 3));
    frmSchedulerOptions dialog(nullptr);
    QString error;
    EXPECT_FALSE(dialog.Save(&error));
    EXPECT_FALSE(error.isEmpty());
    // Compared byte by byte, since a failed save must not even rewrite the file in another form.
    EXPECT_EQ(ReadAll(Paths().SchedulerSettingsFile), QByteArray("\xff\xfe" "A", 3));
}

TEST(ProfilePicker, HandsBackProfilesInTheTaskFilesForm)
{
    // The folder and the extension are cut off, the latter in either case, and slashes become
    // backslashes: "/p/sub/b.v4p" under "/p/" gives "sub\b". A path outside the folder or with
    // another extension gives an empty entry.
    struct { const char* path; const char* entry; } cases[] = {
        {"/p/a.v4p", "a"}, {"/p/sub/b.v4p", "sub\\b"}, {"/p/sub/deeper/c.V4P", "sub\\deeper\\c"},
        {"/q/a.v4p", ""},  {"/p/notes.txt", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfileEntryOfPath(QString::fromLatin1(c.path), QStringLiteral("/p/")), QString::fromLatin1(c.entry))
            << c.path;

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Work/Mail"));
    // The files hold nothing but a byte order mark, because the picker test needs only their
    // names.
    for (const char* f : {"Home.v4p", "Work/Docs.v4p", "Work/Mail/Inbox.v4p"})
        WriteAll(dir.filePath(QString::fromLatin1(f)), QByteArray("\xff\xfe", 2));
    for (bool dark : {false, true}) {
        Options().ThemeDarkMode = dark;
        frmProfilePicker picker(nullptr, dir.path() + u'/');
        QStringList ticked;
        // Only items that can be ticked are ticked. The count of 3 after the loop matches the
        // three files, so the folders "Work" and "Mail" have no check box of their own.
        for (QTreeWidgetItemIterator it(picker.Tree()); *it; ++it)
            if ((*it)->flags() & Qt::ItemIsUserCheckable) {
                (*it)->setCheckState(0, Qt::Checked);
                ticked << (*it)->text(0);
            }
        EXPECT_EQ(ticked.size(), 3);
        QStringList chosen = picker.SelectedProfiles();
        // Sorted first, so the check does not depend on the order in which the tree is walked.
        chosen.sort();
        EXPECT_EQ(chosen, (QStringList{QStringLiteral("Home"), QStringLiteral("Work\\Docs"),
                                       QStringLiteral("Work\\Mail\\Inbox")}));
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        EXPECT_FALSE(SaveScreenshot(&picker, QStringLiteral("scheduler_profile_picker_%1").arg(dark ? "dark" : "light"))
                         .isEmpty());
    }
    // The options are global, so the dark mode of the last pass is switched off for the tests that
    // follow.
    Options().ThemeDarkMode = false;
}

TEST_F(frmSchedulerOptionsTest, PicturesInLightAndDarkMode)
{
    for (bool dark : {false, true}) {
        // Set before the dialog is built, and each pass builds a new one, so no colours are
        // carried over from the light pass.
        Options().ThemeDarkMode = dark;
        frmSchedulerOptions dialog(nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Checks only that a picture was saved; its content is not compared with anything.
        EXPECT_FALSE(SaveScreenshot(&dialog, QStringLiteral("scheduler_options_%1").arg(dark ? "dark" : "light")).isEmpty());
    }
    Options().ThemeDarkMode = false;
}

} // namespace
