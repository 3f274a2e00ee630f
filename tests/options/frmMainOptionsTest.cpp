// The options dialog over a stand-in main window: every page number opens
// its page, changes made in the controls are saved and reach the options,
// Esc and "Abbrechen" drop them, OK without a change writes nothing, a failed
// save keeps the dialog open, and a picture of every page in both modes.
#include "GlobalStateScope.h"
#include "LocalServer.h"
#include "OptionsDialogTesting.h"
#include "LookCases.h"
#include "Screenshot.h"
#include "ShippedLanguage.h"
#include "SettingsEntries.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "options/OptionSchema.h"
#include "options/frmMainOptions.h"
#include "profiles/ProfileList.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/frmSendMail.h"
#include "settings/DateTimeFormats.h"
#include "settings/ProgramOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <array>
#include <map>
#include <optional>

using namespace testing_support;

namespace {

// Drives the options dialog through its controls and slots and compares what reaches the settings
// files, the global Options() and a fake main window. A test usually writes a settings file, calls
// open(), finds controls by their "Section|Key" id, changes them and then saves or closes. The
// result is read back with ProfileLoadDIC, from Options() or from a second dialog. Files,
// Options(), the help viewer and the sound folder are shared by the whole process: the fixture
// resets the files and options before each test, and a test that sets one of the others puts it
// back itself.
class StandInMainWindow : public OptionsHost {
public:
    // Counts the calls of OptionenLadenMain. The tests expect 1 after a save and 0 when the dialog
    // was left by Esc or by OK without a change.
    int applied = 0;
    // The theme numbers passed to PreviewTheme, in call order, so back() is the theme last asked
    // for. The tests expect -1 there once a preview has been undone.
    std::vector<int> previews;
    int theme = 16;
    void OptionenLadenMain(bool) override { ++applied; }
    std::vector<FolderIconEntry> FolderIcons() const override
    {
        std::vector<FolderIconEntry> icons;
        for (int n = 1; n <= 30; ++n)
            icons.push_back({QStringLiteral("k%1").arg(n), QIcon()});
        return icons;
    }
    // Two rows whose action numbers, 1 and 7, differ from their positions 0 and 1, so a mix-up of
    // row and action shows in the saved keys. The background comes before the text colour: action
    // 7 has background 255 and text 16777215, which the colour test finds again under 7Backcolor
    // and 7Frontcolor.
    std::vector<ReportColourRow> Init_Reportlegende() const override
    {
        return {{1, QStringLiteral("Kopieren"), 16777215, 0}, {7, QStringLiteral("Löschen"), 255, 16777215}};
    }
    const ProfileList* ProfileRows() const override { return rows; }
    // Borrowed, not owned, and null unless a test sets it. The list has to live as long as the
    // host may hand it to a dialog, so the test that sets it to a local list clears it again at
    // its end.
    const ProfileList* rows = nullptr;
    void PreviewTheme(int t) override { previews.push_back(t); }
    QWidget* OwnerWindow() const override { return nullptr; }
};

// state_ is the first member, so it is built before host and shown and destroyed after them.
// Dialogs are locals of the test bodies and are therefore gone before the host they were given.
class frmMainOptionsTest : public ::testing::Test {
protected:
    // The dialog reads both files when it opens and the options are global, so a value left over
    // from an earlier test would change the defaults that many tests count on.
    void SetUp() override
    {
        QFile::remove(Paths().SettingsFile);
        QFile::remove(Paths().GlobalDataFile);
        Options() = ProgramOptions{};
    }
    void TearDown() override { QFile::remove(Paths().SettingsFile); }
    // Each call builds a new dialog that loads the settings files afresh, which is why a second
    // open() after a save proves what was stored. Messages of the dialog end up in shown instead
    // of stopping the test in a box.
    std::unique_ptr<frmMainOptions> open(int page = 1) { return OpenOptionsDialog(host, shown, page); }
    // The id is the schema's "Section|Key". The page opened doesn't matter: controls of the other
    // pages can be reached and changed as well.
    template <class W> W* control(frmMainOptions& dlg, const char* id) { return OptionControl<W>(dlg, id); }
    testing_support::GlobalStateScope state_;
    StandInMainWindow host;
    // The message texts of all dialogs opened in one test, added up. A test that opens several and
    // counts messages has to allow for this or clear the list in between.
    QStringList shown;
};

// Opens a new dialog for each number, so the row has to be chosen by the opening itself and not by
// a switch from another page.
TEST_F(frmMainOptionsTest, EveryPageNumberOpensItsRow)
{
    for (const auto& [nr, caption] : frmMainOptions::Pages()) {
        auto dlg = open(nr);
        // Fatal on purpose, because the next line dereferences the current item.
        ASSERT_NE(dlg->tvwMenu()->currentItem(), nullptr);
        EXPECT_EQ(dlg->tvwMenu()->currentItem()->text(0), caption) << nr;
        EXPECT_EQ(dlg->CurrentPage(), nr);
        // Filling the controls from the file sets their values in code, which can raise the same
        // change signals as a user's input. Neither the flag nor the save button may react to
        // that.
        EXPECT_FALSE(dlg->m_bOptionsChanged);
        EXPECT_FALSE(dlg->cmdSpeichern()->isEnabled());
    }
    EXPECT_TRUE(shown.isEmpty());
}

// "Hilfe" and F1 open the topic of the page on show, whichever way the page
// came on show; a number no row carries opens the row at its position.
TEST_F(frmMainOptionsTest, HelpOpensThePagesTopic)
{
    QStringList topics;
    // The viewer is global and the lambda holds a reference to the local topics, so it has to be
    // taken out again before this test returns.
    SetHelpTopicViewer([&](const QString& topic) { topics << topic; });
    // Pages 9 and 10 share one topic, so a topic can't be used to tell the page number.
    const std::pair<int, const char*> pages[] = {
        {1, "optionen_allgemein.htm"},      {2, "optionen_kopiervorgang.htm"},   {3, "optionen_kopiervorschau.htm"},
        {4, "optionen_layout.htm"},         {5, "optionen_mail-server.htm"},     {6, "optionen_ordnervorlagen.htm"},
        {7, "optionen_profile.htm"},        {8, "optionen_profil-liste.htm"},    {9, "optionen_protokolle.htm"},
        {10, "optionen_protokolle.htm"},    {11, "optionen_report.htm"},         {12, "optionen_reportfarben.htm"},
        {13, "optionen_sicherheit.htm"},    {14, "optionen_sounds.htm"},         {15, "optionen_zeitformat.htm"},
        {16, "optionen_zip-datenkompression.htm"},
    };
    for (const auto& [nr, topic] : pages) {
        topics.clear();
        auto dlg = open(nr);
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cmdHilfe")), Qt::LeftButton);
        // F1 reaches the window from the focused control and stops there.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg.get(), Qt::Key_F1);
        // Two equal entries, one from the button and one from F1. A key press handled twice, by
        // the control and again by the window, would add a third entry and fail here.
        EXPECT_EQ(topics, QStringList(2, QString::fromLatin1(topic))) << nr;
    }
    // A row chosen in the page tree brings its own topic.
    auto dlg = open(1);
    // Row 14 counts from 0 and leads to the topic listed above for page 16, so a row's position
    // and its page number can't be swapped for one another.
    dlg->tvwMenu()->setCurrentItem(dlg->tvwMenu()->topLevelItem(14));
    topics.clear();
    dlg->cmdHilfe_Click();
    EXPECT_EQ(topics, QStringList{QStringLiteral("optionen_zip-datenkompression.htm")});
    // The compare program's button shows the recommended programs.
    topics.clear();
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cmdPrgVergleichDownload")), Qt::LeftButton);
    EXPECT_EQ(topics, QStringList{QStringLiteral("software-empfehlungen.htm#a7")});
    // An empty viewer replaces the lambda while topics still exists; a later help call would
    // otherwise write to a destroyed list.
    SetHelpTopicViewer({});
}

// One control of each kind is changed, on several pages, and saved with a single click. Afterwards
// the new values have to be in Options() without a restart, and the host has to have been told
// once.
TEST_F(frmMainOptionsTest, ChangesInTheControlsAreSavedAndReachTheOptions)
{
    auto dlg = open(4);
    control<QCheckBox>(*dlg, "Options|HideLog")->click();
    EXPECT_TRUE(dlg->cmdSpeichern()->isEnabled());
    control<QSpinBox>(*dlg, "Report|NodesShiftStep")->setValue(500);
    control<QComboBox>(*dlg, "TimeFormat|FirstDayOfWeek")->setCurrentIndex(2);
    control<QComboBox>(*dlg, "Options|ToolbarFontSize")->setCurrentText(QStringLiteral("12"));
    // The blanks around the name are there to be trimmed by the save; Options() has to hold the
    // bare name.
    control<QLineEdit>(*dlg, "Email|SMTPserver")->setText(QStringLiteral("  mail.example "));
    // The nine archive entries share one list control, so the id of entry 8 finds the whole list
    // and the entry itself is its last item.
    QListWidget* logs = control<QListWidget>(*dlg, "Log|8ArchiveLogFile");
    logs->item(logs->count() - 1)->setCheckState(Qt::Checked);
    QTest::mouseClick(dlg->cmdSpeichern(), Qt::LeftButton);
    // The save button goes grey again after a successful save, as nothing is left to store, while
    // the dialog stays open.
    EXPECT_FALSE(dlg->cmdSpeichern()->isEnabled());
    EXPECT_EQ(host.applied, 1);
    EXPECT_TRUE(Options().HideLog);
    EXPECT_EQ(Options().NodesShiftStep, 500);
    EXPECT_EQ(Options().FirstDayOfWeek, 2);
    EXPECT_EQ(Options().ToolbarFontSize, 12);
    EXPECT_EQ(Options().SMTPserver, QStringLiteral("mail.example"));
    EXPECT_TRUE(Options().ArchiveLogFile[8]);
    // Saving also writes the global data file. The test touched neither of these two keys, so they
    // come from the save itself.
    SettingsDictionary global;
    ProfileLoadDIC(Paths().GlobalDataFile, global);
    EXPECT_EQ(global.Value(QStringLiteral("Options|UserDataFolderType")), QStringLiteral("2"));
    EXPECT_EQ(global.Value(QStringLiteral("Options|UserDataFolder")), Paths().MachineDataFolder);
}

// What a control shows, in one text for comparing.
QString shownValue(QWidget* w)
{
    // The casts can stand in any order, since none of these classes derives from another. The
    // check state is written as 0, 1 or 2, so that the third state is told apart from a tick.
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return QString::number(int(box->checkState()));
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        return QString::number(spin->value());
    if (auto* size = qobject_cast<QDoubleSpinBox*>(w))
        return QString::number(size->value());
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        // One digit per entry in list order: three entries with the middle one ticked give "010".
        QString states;
        for (int i = 0; i < list->count(); ++i)
            states += list->item(i)->checkState() == Qt::Checked ? u'1' : u'0';
        return states;
    }
    // Reached for any other widget and also for a null pointer, on which qobject_cast yields null.
    return QString();
}

// Works in three passes: set each control to something else, note what the controls then show, and
// compare that with a new dialog after the save. It walks the schema, so a new option row is
// covered without a change here.
TEST_F(frmMainOptionsTest, EveryControlSetAndSavedShowsItsValueAgain)
{
    // Each control of the table is given another value than it shows;
    // after the save a new dialog shows every one of them again.
    std::map<QString, QString> expected;
    {
        // The inner scope ends the first dialog before the second opens, so the values compared
        // below come from the file and not from a dialog still alive.
        auto dlg = open();
        for (const OptionRow& row : OptionSchema()) {
            QWidget* w = dlg->ControlOf(row.Id());
            // Left out are rows without a control, rows kept in another file, password boxes,
            // which don't show what is stored, and controls marked as a font sample. The second
            // pass below has to use the same condition, or it would expect values that were never
            // changed.
            if (!w || row.File != OptionFileKind::Main || row.Form == OptionForm::Password
                || w->property("fontSample").isValid())
                continue;
            if (auto* box = qobject_cast<QCheckBox*>(w)) {
                box->setChecked(!box->isChecked());
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                // Moves to the next entry and round at the end: with three entries index 2 becomes
                // 0. A list with no choice selected, index -1, goes to 0, and one with a single
                // entry stays as it is.
                if (combo->count() > 1)
                    combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
            } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
                // Takes the top of the range, or the bottom if the box is already there, so the
                // value is both different and permitted.
                spin->setValue(spin->value() == spin->maximum() ? spin->minimum() : spin->maximum());
            } else if (auto* size = qobject_cast<QDoubleSpinBox*>(w)) {
                // Both sizes have an exact binary form, so the comparison with == is reliable.
                size->setValue(size->value() == 9.75 ? 11.5 : 9.75);
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                // A row with a Maximum above 0 is a number typed into a text box and gets one of
                // its limits. Other text boxes get a path that ends in their own key, so two
                // fields swapped by the save would show.
                const QString top = QString::number(row.Maximum);
                if (row.Maximum > 0) // a number field
                    edit->setText(edit->text() == top ? QString::number(row.Minimum) : top);
                else
                    edit->setText(QStringLiteral("/srv/wert-") + row.Key);
            } else if (auto* list = qobject_cast<QListWidget*>(w)) {
                // Several schema rows lead to the same list, so each row flips only the item that
                // carries its id. Flipping the whole list for each row would bring an even number
                // of rows back to where it started.
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->data(Qt::UserRole).toString() == row.Id())
                        list->item(i)->setCheckState(list->item(i)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            }
        }
        // Read in a second pass, once everything is set, because controls act on one another: dark
        // mode chooses a theme, and ticking one expand option clears the other two. A value noted
        // during the first pass could be out of date by the time of the save.
        for (const OptionRow& row : OptionSchema())
            if (QWidget* w = dlg->ControlOf(row.Id()); w && row.File == OptionFileKind::Main
                && row.Form != OptionForm::Password && !w->property("fontSample").isValid())
                expected[row.Id()] = shownValue(w);
        // Guards against a comparison of next to nothing, for instance if ControlOf stopped
        // finding the controls.
        ASSERT_GT(expected.size(), 100u);
        dlg->cmdSpeichern_Click();
        ASSERT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    }
    // A dialog that has seen nothing but the file. Values lost, cut or rounded by saving or
    // loading differ here.
    auto dlg = open();
    for (const auto& [id, value] : expected)
        EXPECT_EQ(shownValue(dlg->ControlOf(id)), value) << id.toStdString();
}

// Two ways of leaving without a save: Esc after a change, which the host must not hear of, and OK
// with nothing changed, which must leave the file alone.
TEST_F(frmMainOptionsTest, EscDropsChangesAndOkWithoutAChangeWritesNothing)
{
    writeSettings(Paths().SettingsFile, {{QStringLiteral("Options"), QStringLiteral("HideLog"), QStringLiteral("0")}});
    {
        auto dlg = open();
        control<QCheckBox>(*dlg, "Options|HideLog")->click();
        QTest::keyClick(dlg.get(), Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(host.applied, 0);
    }
    auto dlg = open();
    Save_Form_Position(dlg.get(), QStringLiteral("WindowPos")); // the placement as closing writes it
    // The raw bytes are compared, so a rewrite that only changed the order or the form of the
    // entries would be noticed too.
    const QByteArray placed = ReadAll(Paths().SettingsFile);
    dlg->cmdOK_Click();
    EXPECT_EQ(ReadAll(Paths().SettingsFile), placed);
    EXPECT_EQ(host.applied, 0);
}

// The stored 2 stands for the third state of the box. Saving another option must not turn it into
// 0 or 1.
TEST_F(frmMainOptionsTest, ACheckBoxKeepsAStoredThirdState)
{
    writeSettings(Paths().SettingsFile, {{QStringLiteral("Options"), QStringLiteral("HideMenu"), QStringLiteral("2")}});
    auto dlg = open();
    EXPECT_EQ(control<QCheckBox>(*dlg, "Options|HideMenu")->checkState(), Qt::PartiallyChecked);
    // Another box is changed so that there is something to save; without a change the file would
    // not be written and the test would prove nothing.
    control<QCheckBox>(*dlg, "Options|HideLog")->click();
    dlg->cmdSpeichern_Click();
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    EXPECT_EQ(dic.Value(QStringLiteral("Options|HideMenu")), QStringLiteral("2"));
}

// The server name has 5 + 300 + 8 = 313 characters, more than the 255 that can be typed. A
// QLineEdit cuts text set in code at its maximum length too, so the limit has to give way for a
// longer stored value, or the next save would shorten it.
TEST_F(frmMainOptionsTest, AStoredTextLongerThanTheTypingLimitIsKeptWhole)
{
    const QString longServer = QStringLiteral("mail.") + QString(300, u's') + QStringLiteral(".example");
    writeSettings(Paths().SettingsFile, {{QStringLiteral("Email"), QStringLiteral("SMTPserver"), longServer}});
    auto dlg = open(5);
    EXPECT_EQ(control<QLineEdit>(*dlg, "Email|SMTPserver")->text(), longServer);
    // Typing stops at 255 characters.
    QLineEdit* name = control<QLineEdit>(*dlg, "Email|MailSenderName");
    name->clear();
    // 260 key presses into the emptied box: the last five are dropped.
    QTest::keyClicks(name, QString(260, u'n'));
    EXPECT_EQ(name->text().size(), 255);
    dlg->cmdSpeichern_Click();
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    EXPECT_EQ(dic.Value(QStringLiteral("Email|SMTPserver")), longServer);
}

// First a value out of range, which is reported and replaced while the other keys are still read;
// then a file that can't be read at the time of saving, which must stay as it is together with the
// user's unsaved changes.
TEST_F(frmMainOptionsTest, BadKeysAreShownOnceAndAFailedSaveKeepsTheDialogOpen)
{
    writeSettings(Paths().SettingsFile, {{QStringLiteral("Report"), QStringLiteral("NodesShiftStep"), QStringLiteral("5000")},
                                         {QStringLiteral("Options"), QStringLiteral("HideLog"), QStringLiteral("1")}});
    // The log is removed first, so that the count of one further down belongs to this opening
    // alone.
    QFile::remove(Paths().ErrorLogFile);
    auto dlg = open();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("Report|NodesShiftStep")));
    // The same text is in the error log, behind a time stamp.
    const QString logged = FromUtf16Le(ReadAll(Paths().ErrorLogFile));
    EXPECT_TRUE(logged.contains(QStringLiteral(" - ") + shown.first())) << logged.toStdString();
    EXPECT_EQ(logged.count(QStringLiteral("Report|NodesShiftStep")), 1) << logged.toStdString();
    // The stored 5000 is refused and the box falls back to 290. The good key beside it still
    // counts, as the next line shows.
    EXPECT_EQ(control<QSpinBox>(*dlg, "Report|NodesShiftStep")->value(), 290);
    EXPECT_TRUE(control<QCheckBox>(*dlg, "Options|HideLog")->isChecked());

    // The file turns unreadable while the dialog is open: it is not written over.
    WriteAll(Paths().SettingsFile, QByteArray("\xff\xfe" "A", 3));
    control<QCheckBox>(*dlg, "Options|HideMenu")->click();
    dlg->cmdOK_Click();
    // A failed OK must not close the window, and the save button stays enabled because the change
    // is still waiting. The second entry in shown is the message about the failure.
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->cmdSpeichern()->isEnabled());
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(ReadAll(Paths().SettingsFile), QByteArray("\xff\xfe" "A", 3));
}


// The font-size list offers every size the command bars apply, so that a
// stored 13 or 24 opens without a message and is saved again unchanged.
TEST_F(frmMainOptionsTest, TheToolbarFontSizeListTakesWhatTheCommandBarsApply)
{
    for (const char* size : {"13", "24"}) {
        SCOPED_TRACE(size);
        // The messages are gathered across both rounds, so they are cleared to make the check
        // below speak for this size alone.
        shown.clear();
        writeSettings(Paths().SettingsFile, {{QStringLiteral("Options"), QStringLiteral("ToolbarFontSize"),
                                              QString::fromLatin1(size)}});
        auto dlg = open(4);
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
        QComboBox* list = control<QComboBox>(*dlg, "Options|ToolbarFontSize");
        EXPECT_EQ(list->currentText(), QString::fromLatin1(size));
        // An unrelated change, so that OK really writes the file and the size goes through a save.
        control<QCheckBox>(*dlg, "Options|HideMenu")->click();
        dlg->cmdOK_Click();
        EXPECT_EQ(ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("ToolbarFontSize"), QString(),
                                     Paths().SettingsFile),
                  QString::fromLatin1(size));
        EXPECT_EQ(Options().ToolbarFontSize, QString::fromLatin1(size).toInt());
    }
}
// A stored password gives an empty box with a placeholder text, so a user can see that there is
// one but not what it is. A newly typed one is stored in a form that begins with the name of the
// method; just that beginning is compared.
TEST_F(frmMainOptionsTest, ThePasswordBoxNeverShowsTheStoredPassword)
{
    writeSettings(Paths().SettingsFile, {{QStringLiteral("Options"), QStringLiteral("Userhandle"), QStringLiteral("00410042")}});
    auto dlg = open(13);
    QLineEdit* box = control<QLineEdit>(*dlg, "Options|Userhandle");
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(box->placeholderText().isEmpty());
    QTest::keyClicks(box, QStringLiteral("neu"));
    dlg->cmdSpeichern_Click();
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    EXPECT_TRUE(dic.Value(QStringLiteral("Options|Userhandle")).startsWith(QStringLiteral("pbkdf2-sha256$")));
}

// Index 0 belongs to the program password and index 1 to the mail password. Each call turns one
// field between clear and masked, and the other must not follow.
TEST_F(frmMainOptionsTest, ShowInClearTogglesOnlyItsFieldAndTheLayoutOptionSwitchesItOff)
{
    auto dlg = open(13);
    auto* program = control<QLineEdit>(*dlg, "Options|Userhandle");
    auto* mail = control<QLineEdit>(*dlg, "Email|POP3PW");
    dlg->cmdShowPassword_Click(0);
    EXPECT_EQ(program->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(mail->echoMode(), QLineEdit::Password);
    dlg->cmdShowPassword_Click(0);
    EXPECT_EQ(program->echoMode(), QLineEdit::Password);

    // The mail password is put in clear first, so that finding it masked after the click below
    // proves the option did it.
    dlg->cmdShowPassword_Click(1);
    control<QCheckBox>(*dlg, "Options|SPWD")->click(); // masks both and hides the buttons
    EXPECT_EQ(mail->echoMode(), QLineEdit::Password);
    auto* button = dlg->findChild<QPushButton*>(QStringLiteral("cmdShowPassword(1)"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    // Calling the slot directly goes past the disabled button, so the slot itself has to refuse
    // while the option is on.
    dlg->cmdShowPassword_Click(1);
    EXPECT_EQ(mail->echoMode(), QLineEdit::Password);
}

// A choice in the list is shown by the main window at once, before any save, so Esc has to ask it
// to go back.
TEST_F(frmMainOptionsTest, ThemePreviewIsUndoneByEsc)
{
    auto dlg = open(4);
    QComboBox* theme = control<QComboBox>(*dlg, "Options|ToolbarTheme");
    EXPECT_EQ(theme->currentIndex(), 12); // theme 16
    // Selecting the configured theme during the opening must not count as a choice, or each
    // opening would redraw the main window.
    EXPECT_TRUE(host.previews.empty());
    theme->setCurrentIndex(3);
    ASSERT_FALSE(host.previews.empty());
    // Position 3 previews theme 4, just as position 12 above stands for theme 16: the list
    // position is not the theme number.
    EXPECT_EQ(host.previews.back(), 4);
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_EQ(host.previews.back(), -1);
}

// Every way of closing keeps the window's placement and puts a previewed
// theme back; a placement saved maximised opens maximised again.
TEST_F(frmMainOptionsTest, EveryWayOfClosingSavesThePlacementAndUndoesThePreview)
{
    const std::pair<const char*, std::function<void(frmMainOptions&)>> ways[] = {
        {"close box", [](frmMainOptions& d) { d.close(); }},
        {"Abbrechen", [](frmMainOptions& d) { QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAbbrechen")), Qt::LeftButton); }},
        {"OK", [](frmMainOptions& d) { d.cmdOK_Click(); }},
    };
    for (const auto& [name, close] : ways) {
        // With the file gone, the placement key looked for below can have been written only by
        // this round's dialog.
        QFile::remove(Paths().SettingsFile);
        host.previews.clear();
        auto dlg = open(4);
        control<QComboBox>(*dlg, "Options|ToolbarTheme")->setCurrentIndex(3);
        // OK is the one way here that saves the new theme, so it is the one after which the last
        // preview stays at 4.
        const bool saving = QLatin1String(name) == QLatin1String("OK");
        close(*dlg);
        EXPECT_FALSE(dlg->isVisible()) << name;
        // After OK the saved theme is the configured one: nothing to undo.
        EXPECT_EQ(host.previews.back(), saving ? 4 : -1) << name;
        EXPECT_NE(ProfileGetItemWide(QStringLiteral("WindowPos"), QStringLiteral("frmMainOptions_WindowState"),
                                     QStringLiteral("<none>"), Paths().SettingsFile),
                  QStringLiteral("<none>"))
            << name;
    }
    // The stored window state 2 is read as maximised by the next opening.
    ProfileLoadAndSaveItemDIC(QStringLiteral("WindowPos"), QStringLiteral("frmMainOptions_WindowState"), QStringLiteral("2"),
                              Paths().SettingsFile);
    auto dlg = open(1);
    EXPECT_TRUE(dlg->windowState() & Qt::WindowMaximized);
}

// The page tree's rows carry the icons of the main window's icon store; in
// dark mode the rows are drawn grey on grey.
TEST_F(frmMainOptionsTest, ThePageTreeShowsTheIconStoresIconsAndTheDarkColours)
{
    // Notes the id of each icon asked for and answers with a red square. IconOf is const, hence
    // the mutable list.
    struct IconStore : StandInMainWindow {
        mutable QList<int> asked;
        QIcon IconOf(int id) const override
        {
            asked << id;
            QPixmap p(32, 32);
            p.fill(Qt::red);
            return QIcon(p);
        }
    } store;
    Options().ThemeDarkMode = true;
    auto dlg = OpenOptionsDialog(store, shown, 1);
    // The order of the requests doesn't matter, but repeats do, so the list is sorted and not
    // reduced: 18 requests, of which picture 1 is asked for twice, 11 once and the fifteen from 28
    // upwards once each.
    std::sort(store.asked.begin(), store.asked.end());
    // The page tree's fifteen, and the report pictures 1 and 11 of the
    // spacing sample.
    EXPECT_EQ(store.asked, (QList<int>{1, 1, 11, 28, 46, 49, 51, 183, 185, 186, 187, 188, 190, 191, 192, 193, 194, 195}));
    for (int i = 0; i < dlg->tvwMenu()->topLevelItemCount(); ++i)
        EXPECT_FALSE(dlg->tvwMenu()->topLevelItem(i)->icon(0).isNull()) << i;
    const QImage tree = dlg->tvwMenu()->viewport()->grab().toImage();
    // Row 5 is not the selected one, so it shows the plain row colour. The pixel is taken two from
    // the right edge, clear of icon and caption.
    const QRect row = dlg->tvwMenu()->visualItemRect(dlg->tvwMenu()->topLevelItem(5));
    EXPECT_EQ(tree.pixelColor(row.right() - 2, row.center().y()), QColor(0x2F, 0x2F, 0x2F));
}

// An icon store that has three of the pages' icons, one of them small: every
// row still gets a picture, all rows are of one height, and in dark mode the
// selected row stands out from the others.
TEST_F(frmMainOptionsTest, ThePageTreeRowsAreOfOneHeightAndTheSelectedRowStandsOut)
{
    struct ThreeIcons : StandInMainWindow {
        // Two icons of 32 pixels, one of 16 for id 49, and an empty QIcon for the rest. The empty
        // ones are the case in which a row still has to get a picture from elsewhere.
        QIcon IconOf(int id) const override
        {
            if (id != 28 && id != 46 && id != 49)
                return {};
            QPixmap p(id == 49 ? 16 : 32, id == 49 ? 16 : 32);
            p.fill(Qt::red);
            return QIcon(p);
        }
    } store;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Options().ThemeDarkMode = dark;
        auto dlg = OpenOptionsDialog(store, shown, 1);
        QTreeWidget* tree = dlg->tvwMenu();
        // The first row sets the measure for all others. It has to be at least 32 high, or the
        // larger icons would be cut or shrunk.
        const int height = tree->visualItemRect(tree->topLevelItem(0)).height();
        EXPECT_GE(height, 32);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            EXPECT_FALSE(tree->topLevelItem(i)->icon(0).isNull()) << i;
            EXPECT_EQ(tree->visualItemRect(tree->topLevelItem(i)).height(), height) << i;
        }
        if (!dark)
            continue;
        ASSERT_EQ(tree->currentItem(), tree->topLevelItem(0));
        const QImage shot = tree->viewport()->grab().toImage();
        // The background of a row, read beside its text. Both rows are taken from the same grab,
        // so they were painted in the same state.
        const auto back = [&](int row) {
            const QRect r = tree->visualItemRect(tree->topLevelItem(row));
            return shot.pixelColor(r.right() - 2, r.center().y());
        };
        const QColor selected = back(0);
        const QColor other = back(5);
        // The differences of the three channels added up, at most 765. Two greys have to lie 40
        // steps apart per channel to reach the 120 asked for: beside 47 the other needs 87 or
        // more.
        const int distance = std::abs(selected.red() - other.red()) + std::abs(selected.green() - other.green())
                             + std::abs(selected.blue() - other.blue());
        EXPECT_GE(distance, 120) << selected.name().toStdString() << " " << other.name().toStdString();
    }
}

// On a dark page the list check boxes of the security page have a light
// frame, and a ticked one a mark inside it.
TEST_F(frmMainOptionsTest, TheAreaListsCheckBoxesShowOnADarkPage)
{
    Options().ThemeDarkMode = true;
    auto dlg = open(13);
    QListWidget* areas = control<QListWidget>(*dlg, "Options|Userpos");
    ASSERT_TRUE(areas);
    EXPECT_EQ(areas->item(3)->text(), QStringLiteral("Scheduler"));
    areas->item(3)->setCheckState(Qt::Checked);
    const QImage shot = areas->viewport()->grab().toImage();
    // The light pixels left of the caption, where the box is drawn.
    const auto lightPixels = [&](int row) {
        const QRect r = areas->visualItemRect(areas->item(row));
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x < r.left() + r.height(); ++x)
                if (shot.pixelColor(x, y).lightness() >= 200)
                    ++count;
        return count;
    };
    // Row 0 is the unticked box, and its light pixels are the frame alone. The ticked row 3 must
    // have more than five beyond that, which is the mark. The name hides the fixture's open() for
    // the rest of this test.
    const int open = lightPixels(0);
    EXPECT_GE(open, 20);
    EXPECT_GT(lightPixels(3), open + 5);
}

// The layout page's boxes that hide parts of the main window stand under a
// heading that says a tick hides the part, in light and dark mode.
TEST_F(frmMainOptionsTest, TheLayoutPagesHideBoxesStandUnderAHeadingThatSaysWhatATickDoes)
{
    for (bool dark : {false, true}) {
        Options().ThemeDarkMode = dark;
        auto dlg = open(4); // "Layout"
        auto* heading = dlg->findChild<QLabel*>(QStringLiteral("lblHideParts"));
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->text(), QStringLiteral("Diese Teile des Hauptfensters ausblenden:"));
        auto* form = qobject_cast<QFormLayout*>(heading->parentWidget()->layout());
        ASSERT_TRUE(form);
        // getWidgetPosition reports the form row of each widget. The heading has to stand directly
        // above the menu box, so its row plus one must be the row of that box.
        int at = -1, first = -1;
        QFormLayout::ItemRole role{};
        form->getWidgetPosition(heading, &at, &role);
        form->getWidgetPosition(control<QWidget>(*dlg, "Options|HideMenu"), &first, &role);
        EXPECT_EQ(at + 1, first);
        // isVisibleTo answers whether the heading would be seen once the dialog is, so it doesn't
        // depend on the dialog being on screen yet.
        EXPECT_TRUE(heading->isVisibleTo(dlg.get()));
        dlg->resize(760, 560);
        dlg->show();
        SaveScreenshot(dlg.get(), QStringLiteral("options_layout_page_%1").arg(dark ? "dark" : "light"));
    }
}

// The open list of every drop-down of every page follows the dialog's mode:
// dark on a dark dialog, the light default on a light one.
TEST_F(frmMainOptionsTest, EveryDropDownOpensItsListInTheDialogsMode)
{
    ForEachLook({0, 9}, [&](const QString& look) {
        const bool dark = look.endsWith(QLatin1String("dark"));
        // Counts the lists really examined in this look. Without the check at the end, a dialog
        // whose lists were all skipped would pass.
        int checked = 0;
        for (const auto& page : frmMainOptions::Pages()) {
            auto dlg = open(page.first);
            dlg->show();
            for (QComboBox* box : dlg->findChildren<QComboBox*>()) {
                // findChildren also returns the lists of pages that are not on show, and those
                // can't be opened. Two entries are needed because the colour is read from a row
                // that is not the current one.
                if (box->count() < 2 || !box->isVisible())
                    continue;
                SCOPED_TRACE(box->objectName().toStdString());
                box->showPopup();
                // The open list lives in a window of its own and doesn't have to take over the
                // dialog's palette, which is why its frame and its viewport are both looked at.
                QWidget* popup = box->view()->window();
                ASSERT_NE(popup, dlg.get());
                for (const QWidget* w : {popup, static_cast<QWidget*>(box->view()->viewport())}) {
                    const QPalette p = w->palette();
                    EXPECT_EQ(p.color(QPalette::Window).lightness() < 128, dark);
                    EXPECT_EQ(p.color(QPalette::Base).lightness() < 128, dark);
                    EXPECT_EQ(p.color(QPalette::Text).lightness() < 128, !dark);
                }
                // What the open list shows beside the text of a row that
                // is not the current one.
                const QImage shown = box->view()->viewport()->grab().toImage();
                // Takes row 1 if row 0 is the current one, otherwise row 0, so the highlight
                // colour of the current row doesn't get into the measurement.
                const QRect row = box->view()->visualRect(box->model()->index(box->currentIndex() == 0 ? 1 : 0, 0));
                const QColor back = shown.pixelColor(shown.width() - 4, row.center().y());
                EXPECT_EQ(back.lightness() < 128, dark) << back.name().toStdString();
                // One picture per look is enough; it shows the first list examined.
                if (checked == 0)
                    SaveScreenshotWithPopup(dlg.get(), popup,
                                            QStringLiteral("figures-options-dropdown-") + look);
                box->hidePopup();
                ++checked;
            }
            dlg->close();
        }
        EXPECT_GE(checked, 9);
    });
}

// Starts from position 0 to show that leaving dark mode goes to theme 16 and not back to whatever
// was chosen before. The theme number is held in the entry's data, so it is read there and not
// from the position.
TEST_F(frmMainOptionsTest, DarkModeChoosesTheme25AndBack16)
{
    auto dlg = open(4);
    QComboBox* theme = control<QComboBox>(*dlg, "Options|ToolbarTheme");
    QCheckBox* dark = control<QCheckBox>(*dlg, "Options|ThemeDarkMode");
    theme->setCurrentIndex(0);
    dark->click();
    EXPECT_EQ(theme->currentData().toInt(), 25);
    EXPECT_EQ(host.previews.back(), 25);
    dark->click();
    EXPECT_EQ(theme->currentData().toInt(), 16);
    EXPECT_EQ(theme->currentIndex(), 12);
    EXPECT_TRUE(dlg->m_bOptionsChanged);
}

// Goes through the three stages of a test mail: data missing, no recipient given, and a mail
// really delivered to a local server. The mail uses what stands in the controls, and neither the
// options nor the settings file may change by it.
TEST_F(frmMainOptionsTest, TheTestMailTakesThePagesValuesAndLeavesTheOptions)
{
    auto dlg = open(5);
    QStringList asked;
    QString recipient;
    // The recipient is held by reference, so the answer can be changed later without a new
    // handler. While it is empty it stands for a user who names nobody.
    dlg->AskRecipient = [&](const QString& sender) { asked << sender; return recipient; };
    int opened = 0;
    dlg->OpenTestMail = [&](const MailSettings&) { ++opened; };

    // Without a server or a sender there is nothing to send with.
    control<QLineEdit>(*dlg, "Email|MailSender")->setText(QStringLiteral("dorader@example.org"));
    dlg->cmdTestmail_Click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), QStringLiteral("Es konnte keine E-Mail gesendet werden, da erforderliche Angaben in den "
                                            "Optionen nicht vorhanden sind!"));
    // The missing data is noticed before the question, so nobody is asked for a recipient in vain.
    EXPECT_TRUE(asked.isEmpty());

    // No recipient named: no mail.
    control<QLineEdit>(*dlg, "Email|SMTPserver")->setText(QStringLiteral(" 127.0.0.1 "));
    dlg->cmdTestmail_Click();
    // Exactly one question so far, with the page's sender handed on. No mail window may open after
    // the empty answer.
    EXPECT_EQ(asked, QStringList{QStringLiteral("dorader@example.org")});
    EXPECT_EQ(opened, 0);

    // A mail to a local server with the page's values.
    const QString python = local_server::PythonWith(QStringLiteral("aiosmtpd"));
    // A missing Python module fails the test and doesn't skip it.
    ASSERT_FALSE(python.isEmpty()) << "python3 with aiosmtpd is needed (scripts/deps.sh installs it)";
    QTemporaryDir out;
    local_server::ScriptServer server;
    QString error;
    ASSERT_TRUE(server.Start(python, local_server::Script("smtp_server.py"), {"--out", out.path()}, &error))
        << error.toStdString();
    control<QLineEdit>(*dlg, "Email|SMTPserverPort")->setText(QString::number(server.Port()));
    control<QLineEdit>(*dlg, "Email|POP3PW")->setText(QStringLiteral("geheim"));
    recipient = QStringLiteral(" anna@example.org ");
    MailSettings sent;
    // Takes the place of the counting handler and runs inside the click below. The window is a
    // local here, so the handler waits for the connection to close before leaving; otherwise the
    // window would be destroyed in the middle of sending.
    dlg->OpenTestMail = [&](const MailSettings& s) {
        sent = s;
        // The window the dialog opens, shown without its modal loop.
        frmSendMail window(s, dlg.get());
        window.m_Mailtyp = 1;
        window.AskForAttachments = [](QWidget*) { return false; };
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.Sender().ConnectionClosed(); }, 15000));
    };
    dlg->cmdTestmail_Click();
    EXPECT_EQ(sent.SMTPserver, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(sent.SMTPserverPort, server.Port());
    EXPECT_EQ(sent.POP3PW, QStringLiteral("geheim"));
    const QString received = out.filePath(QStringLiteral("mail-1.json"));
    // Another process writes the file, so it is waited for instead of being expected at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(received); }, 15000));
    const QJsonObject mail = QJsonDocument::fromJson(ReadAll(received)).object();
    EXPECT_EQ(mail.value("mail_from").toString(), QStringLiteral("dorader@example.org"));
    EXPECT_EQ(mail.value("rcpt_tos").toArray().first().toString(), QStringLiteral("anna@example.org"));
    // Opening, editing and sending leave no trace: the server and the recipient stay out of the
    // options, and no settings file was created.
    EXPECT_TRUE(Options().SMTPserver.isEmpty());
    EXPECT_TRUE(Options().MailAddresses.isEmpty());
    EXPECT_FALSE(QFile::exists(Paths().SettingsFile));
}

// Setting text in code doesn't raise editingFinished, which Qt sends on Enter or when the focus
// leaves, so it is emitted by hand. The field held the default 25 before, and 70000 gives way to
// it.
TEST_F(frmMainOptionsTest, APortAbove65535IsRefusedWhenTheFieldIsLeft)
{
    auto dlg = open(5);
    QLineEdit* port = control<QLineEdit>(*dlg, "Email|SMTPserverPort");
    port->setText(QStringLiteral("70000"));
    Q_EMIT port->editingFinished();
    EXPECT_EQ(port->text(), QStringLiteral("25"));
}

// Only digits reach the port field; leaving it turns an empty field or 0
// into 25 and puts a refused port back to the value before it.
TEST_F(frmMainOptionsTest, ThePortFieldTakesDigitsAndMendsWhatItRefuses)
{
    // What is typed and what the field shows once it is left. In "5a8x7" the letters never arrive,
    // which leaves 587; 70000 is too large and gives way to the 8080 entered before it.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"", "25"}, {"0", "25"}, {"00", "25"}, {"5a8x7", "587"}, {"587", "587"}, {"70000", "8080"}};
    for (const auto& c : cases) {
        auto dlg = open(5);
        QLineEdit* port = control<QLineEdit>(*dlg, "Email|SMTPserverPort");
        port->selectAll();
        QTest::keyClicks(port, QStringLiteral("8080"));
        // Makes 8080 the last accepted value. The refused 70000 is expected to fall back to
        // exactly this.
        Q_EMIT port->editingFinished();
        port->selectAll();
        // Deletes the selected text with a key, because the case with nothing to type would
        // otherwise leave 8080 in the field.
        QTest::keyClick(port, Qt::Key_Delete);
        QTest::keyClicks(port, QString::fromLatin1(c.typed));
        Q_EMIT port->editingFinished();
        EXPECT_EQ(port->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

// A cleared error count is stored as 0, which the next opening takes
// without a complaint; the text boxes show what the save stored.
TEST_F(frmMainOptionsTest, WhatUebernehmenStoresIsShownAndReadAgain)
{
    {
        auto dlg = open(2);
        control<QCheckBox>(*dlg, "Options|CancelOperationReachErrorCount")->click();
        control<QLineEdit>(*dlg, "Options|CancelOperationReachErrorCountNumber")->clear();
        // Blanks and the two placeholders are to be dropped by the save, leaving just the
        // program's path. The lines after it check that the box shows the shortened text at once,
        // not only at the next opening.
        control<QLineEdit>(*dlg, "Options|FileCompareApp")->setText(QStringLiteral(" /opt/cmp/cmp %1 %2 "));
        dlg->cmdSpeichern_Click();
        EXPECT_EQ(control<QLineEdit>(*dlg, "Options|CancelOperationReachErrorCountNumber")->text(), QStringLiteral("0"));
        EXPECT_EQ(control<QLineEdit>(*dlg, "Options|FileCompareApp")->text(), QStringLiteral("/opt/cmp/cmp"));
    }
    SettingsDictionary stored;
    ProfileLoadDIC(Paths().SettingsFile, stored);
    EXPECT_EQ(stored.Value(QStringLiteral("Options|CancelOperationReachErrorCountNumber")), QStringLiteral("0"));
    auto dlg = open(2);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    EXPECT_EQ(control<QLineEdit>(*dlg, "Options|CancelOperationReachErrorCountNumber")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLineEdit>(*dlg, "Options|FileCompareApp")->text(), QStringLiteral("/opt/cmp/cmp"));
}

// The sounds are looked for below a folder that the whole process shares, so it is pointed at a
// temporary one and put back at the end.
TEST_F(frmMainOptionsTest, SoundListsHoldTheWaveFilesOfEverySubFolder)
{
    QTemporaryDir media;
    QDir(media.path()).mkpath(QStringLiteral("freedesktop/stereo"));
    // All three files have the same content, so the ending decides: the .ogg is left out although
    // it lies in a folder that is searched.
    for (const char* f : {"a.wav", "freedesktop/stereo/bell.wav", "freedesktop/b.ogg"})
        WriteAll(media.filePath(QString::fromLatin1(f)), QByteArray("RIFF"));
    const QString before = frmMainOptions::SoundFolder();
    // Set before the dialog is opened, so that its sound lists are filled from the temporary
    // folder.
    frmMainOptions::SoundFolder() = media.path();
    EXPECT_EQ(WaveFiles(media.path()),
              (QStringList{media.filePath(QStringLiteral("a.wav")), media.filePath(QStringLiteral("freedesktop/stereo/bell.wav"))}));
    auto dlg = open(14);
    auto* list = control<QComboBox>(*dlg, "Sound|ErrorPlaySoundFile");
    EXPECT_EQ(list->count(), 3); // the empty choice and the two sounds
    list->setCurrentText(media.filePath(QStringLiteral("a.wav")));
    dlg->cmdSpeichern_Click();
    EXPECT_EQ(Options().ErrorPlaySoundFile, media.filePath(QStringLiteral("a.wav")));
    frmMainOptions::SoundFolder() = before;
}

// Covers how folders get into the template list: gathered from the profiles, picked one by one,
// edited, and deleted together. Upper and lower case count as different throughout, so Daten and
// daten are two folders.
TEST_F(frmMainOptionsTest, TemplateFoldersCompareExactlyAndComeFromTheProfiles)
{
    QTemporaryDir profiles;
    const QString one = profiles.filePath(QStringLiteral("Eins.v4p"));
    const QString two = profiles.filePath(QStringLiteral("Zwei.v4p"));
    // Holds the three cases of a check value: 1 and -1 both count as ticked, 0 does not, so
    // /home/a/aus must be missing from the list below.
    writeSettings(one, {{QStringLiteral("SourceFolder"), QStringLiteral("Q0"), QStringLiteral("/home/a/Daten")},
                        {QStringLiteral("SourceFolder"), QStringLiteral("Q0Check"), QStringLiteral("1")},
                        {QStringLiteral("SourceFolder"), QStringLiteral("Q1"), QStringLiteral("/home/a/aus")},
                        {QStringLiteral("SourceFolder"), QStringLiteral("Q1Check"), QStringLiteral("0")},
                        {QStringLiteral("DestFolder"), QStringLiteral("Z0"), QStringLiteral("/mnt/b")},
                        {QStringLiteral("DestFolder"), QStringLiteral("Z0Check"), QStringLiteral("-1")}});
    writeSettings(two, {{QStringLiteral("SourceFolder"), QStringLiteral("Q0"), QStringLiteral("/home/a/daten")},
                        {QStringLiteral("SourceFolder"), QStringLiteral("Q0Check"), QStringLiteral("1")},
                        {QStringLiteral("DestFolder"), QStringLiteral("Z0"), QStringLiteral("/mnt/b")},
                        {QStringLiteral("DestFolder"), QStringLiteral("Z0Check"), QStringLiteral("1")}});
    ProfileList list;
    list.Reset(profiles.path() + u'/', QStringLiteral("Profile"));
    for (const QString& path : {one, two}) {
        ProfileListNode* row = list.AddChild(list.Root());
        // The cell marks the row as a profile, and the path names the file whose folders are to be
        // read.
        row->SetCell(QStringLiteral("fo"), ProfileRowKind::Profile);
        row->SetPath(path);
    }
    host.rows = &list;

    auto dlg = open(6);
    dlg->GetAllFoldersFromProfiles();
    QStringList shown;
    for (int i = 0; i < dlg->lbTemplates()->count(); ++i)
        shown << dlg->lbTemplates()->item(i)->text();
    // /mnt/b stands in both profiles but is listed once. Taken profile by profile it would come
    // before /home/a/daten, yet it is expected last.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("/home/a/Daten"), QStringLiteral("/home/a/daten"), QStringLiteral("/mnt/b")}));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Optionen"));

    // A folder already in the list is refused and the count stays at 3; /mnt/B differs in one
    // letter's case and makes it 4.
    dlg->PickFolder = [](const QString&) { return QStringLiteral("/mnt/b"); };
    dlg->cmdTemplateAdd_Click();
    EXPECT_EQ(dlg->lbTemplates()->count(), 3);
    dlg->PickFolder = [](const QString&) { return QStringLiteral("/mnt/B"); };
    dlg->cmdTemplateAdd_Click();
    EXPECT_EQ(dlg->lbTemplates()->count(), 4);

    // An edit is refused only when the text is unchanged.
    dlg->lbTemplates()->setCurrentRow(0);
    const QString old = dlg->lbTemplates()->currentItem()->text();
    // Returns the old text in capitals, a change in case alone. That has to count as an edit.
    dlg->InputBox = [](const QString&, const QString& text) { return text.toUpper(); };
    dlg->Template_Edit();
    EXPECT_EQ(dlg->lbTemplates()->findItems(old.toUpper(), Qt::MatchExactly).size(), 1);

    dlg->AskYesNo = [](const QString&) { return true; };
    dlg->cmdTemplateDelAll_Click();
    EXPECT_EQ(dlg->lbTemplates()->count(), 0);
    // The list is a local of this test, so the host must not keep its address.
    host.rows = nullptr;
}

TEST_F(frmMainOptionsTest, TheTimeFormatBoxesTakeFormatCharactersAndTellWhetherLogTrimmingCanReadThem)
{
    // The characters of date patterns with their separators, including the blank and the quotation
    // mark. The refused ones below show that digits, capitals such as K and other signs are kept
    // out.
    for (QChar c : QStringLiteral("dmyhns:/.- \"")) 
        EXPECT_TRUE(frmMainOptions::TimeFormatKeyAllowed(c)) << int(c.unicode());
    for (QChar c : QStringLiteral("1xzK%"))
        EXPECT_FALSE(frmMainOptions::TimeFormatKeyAllowed(c)) << int(c.unicode());

    auto dlg = open(15);
    // The patterns are typed under the user-defined choice.
    control<QComboBox>(*dlg, "TimeFormat|DateTimeFormat")->setCurrentIndex(1);
    QLineEdit* box = control<QLineEdit>(*dlg, "TimeFormat|UserDateTimeFormat");
    box->clear();
    // The 1 and the x are swallowed one by one while the rest of the pattern goes through.
    QTest::keyClicks(box, QStringLiteral("dd1.mm.yyyy hh:nn:ssx"));
    EXPECT_EQ(box->text(), QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    EXPECT_TRUE(dlg->m_bOptionsChanged);
    // The full pattern can be read back from a log; a lone "mm" can't.
    EXPECT_TRUE(dlg->Check_Time_Format(box->text()));
    EXPECT_FALSE(dlg->Check_Time_Format(QStringLiteral("mm")));
}

// The system's forms are offered by what they show: the present moment in
// the long, medium and short form; the one chosen is saved by its index.
TEST_F(frmMainOptionsTest, TheSystemFormsShowThePresentMomentInEachForm)
{
    const QDateTime before = QDateTime::currentDateTime();
    auto dlg = open(15);
    // The texts were made at some moment between the two times. Accepting the text of either keeps
    // the test from failing when the second or the day changes in between.
    const QDateTime after = QDateTime::currentDateTime();
    const std::pair<const char*, std::array<const char*, 3>> variants[] = {
        {"TimeFormat|SystemDateType", {"Long Date", "Medium Date", "Short Date"}},
        {"TimeFormat|SystemTimeType", {"Long Time", "Medium Time", "Short Time"}},
    };
    for (const auto& [id, forms] : variants) {
        QComboBox* list = control<QComboBox>(*dlg, id);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->count(), 3);
        for (int i = 0; i < 3; ++i) {
            // The named form is first turned into a pattern and then applied to both times, so the
            // expectation follows the system's own settings and no fixed text is needed.
            const QString format = ExpandNamedDateFormat(QString::fromLatin1(forms[i]));
            EXPECT_THAT((QStringList{FormatDate(before, format), FormatDate(after, format)}),
                        ::testing::Contains(list->itemText(i)))
                << id << " " << i;
        }
    }
    EXPECT_EQ(control<QComboBox>(*dlg, "TimeFormat|SystemDateType")->currentIndex(), 2);
    auto* general = dlg->findChild<QLabel*>(QStringLiteral("Label3(40)"));
    ASSERT_TRUE(general);
    EXPECT_TRUE(general->text().startsWith(QStringLiteral("Datum und Uhrzeit:  "))) << general->text().toStdString();

    // Two different positions, 0 for the long date and 1 for the medium time, so swapped keys
    // would be noticed in the file.
    control<QComboBox>(*dlg, "TimeFormat|SystemDateType")->setCurrentIndex(0);
    control<QComboBox>(*dlg, "TimeFormat|SystemTimeType")->setCurrentIndex(1);
    EXPECT_TRUE(dlg->cmdSpeichern()->isEnabled());
    dlg->cmdOK_Click();
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("TimeFormat"), QStringLiteral("SystemDateType"), QString(), Paths().SettingsFile),
              QStringLiteral("0"));
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("TimeFormat"), QStringLiteral("SystemTimeType"), QString(), Paths().SettingsFile),
              QStringLiteral("1"));
}

// The report page's sample tree is indented as the report will be: a
// fifteenth of the spacing, from the stored value on and at every change.
TEST_F(frmMainOptionsTest, TheSpacingSampleFollowsTheSpacing)
{
    writeSettings(Paths().SettingsFile, {{QStringLiteral("Report"), QStringLiteral("NodesShiftStep"), QStringLiteral("450")}});
    auto dlg = open(11);
    QTreeWidget* sample = dlg->tvwAbstand();
    ASSERT_TRUE(sample);
    ASSERT_EQ(sample->topLevelItemCount(), 1);
    ASSERT_EQ(sample->topLevelItem(0)->childCount(), 1);
    ASSERT_EQ(sample->topLevelItem(0)->child(0)->childCount(), 1);
    EXPECT_TRUE(sample->topLevelItem(0)->child(0)->isExpanded());
    EXPECT_EQ(sample->indentation(), 30);
    // Setting the sample's indentation from the stored value is not a change by the user.
    EXPECT_FALSE(dlg->cmdSpeichern()->isEnabled());
    control<QSpinBox>(*dlg, "Report|NodesShiftStep")->setValue(1000);
    // 1000 / 15 is 66.67, and the fraction is dropped. The stored 450 above gave exactly 30.
    EXPECT_EQ(sample->indentation(), 66);
    EXPECT_TRUE(dlg->cmdSpeichern()->isEnabled());
    // The default opens at the minimum.
    QFile::remove(Paths().SettingsFile);
    dlg = open(11);
    // Without a stored value the spacing is 290, and 290 / 15 = 19.33 gives 19.
    EXPECT_EQ(dlg->tvwAbstand()->indentation(), 19);
}

// The template search steps through the entries that hold the text, in
// any case, from the one after the selection and round to the top.
TEST_F(frmMainOptionsTest, TheTemplateSearchStepsThroughTheMatchesAndGoesRound)
{
    auto dlg = open(6);
    QListWidget* list = dlg->lbTemplates();
    QLineEdit* search = dlg->txtFolderTemplateSearch();
    ASSERT_TRUE(search);
    dlg->AddTemplate(QStringLiteral("/a/Daten"));
    search->setText(QStringLiteral("daten"));
    dlg->SearchFolderTemplates(); // one entry: nothing happens
    EXPECT_EQ(list->currentRow(), -1);
    dlg->AddTemplate(QStringLiteral("/b/Bilder"));
    dlg->AddTemplate(QStringLiteral("/c/DATEN"));
    // The list is now Daten, Bilder, DATEN with the last one selected. The first search therefore
    // goes round to row 0, the second passes over Bilder to row 2, and the third goes round again.
    list->setCurrentRow(2);
    const auto selected = [&] { return list->currentItem() ? list->currentItem()->text() : QString(); };
    QStringList found;
    for (int i = 0; i < 3; ++i) {
        dlg->SearchFolderTemplates();
        found << selected();
    }
    EXPECT_EQ(found, (QStringList{QStringLiteral("/a/Daten"), QStringLiteral("/c/DATEN"), QStringLiteral("/a/Daten")}));
    // Enter in the box searches too; a text found nowhere keeps the selection.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(selected(), QStringLiteral("/c/DATEN"));
    search->setText(QStringLiteral("musik"));
    dlg->SearchFolderTemplates();
    EXPECT_EQ(selected(), QStringLiteral("/c/DATEN"));
    search->clear();
    // An empty search text must not match each entry and move the selection on.
    list->setCurrentRow(1);
    dlg->SearchFolderTemplates();
    EXPECT_EQ(list->currentRow(), 1);
    // Neither AddTemplate nor searching marks the options as changed.
    EXPECT_FALSE(dlg->m_bOptionsChanged);
}

// Runs from a click on a palette to the stored number. The left button sets the text and the right
// one the background of the selected rows, and a colour equal to the default is stored as -1.
TEST_F(frmMainOptionsTest, ColoursPickedOnBothPalettesReachTheRowsAndDefaultsAreSavedAsMinusOne)
{
    auto dlg = open(12);
    QTreeWidget* rows = dlg->tvwReportColor();
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    QWidget* swatches = dlg->findChild<QWidget*>(QStringLiteral("Col_Palette(0)"));
    QWidget* spectrum = dlg->findChild<QWidget*>(QStringLiteral("Col_Palette(1)"));
    ASSERT_NE(swatches, nullptr);
    ASSERT_NE(spectrum, nullptr);
    // The clicks below go to fixed points, so the palettes must have exactly this size for those
    // points to hit the colours meant.
    EXPECT_EQ(swatches->size(), QSize(191, 83));
    EXPECT_EQ(spectrum->size(), QSize(275, 260));

    // Row 1 (action 1): text red from the first swatch with the left button.
    rows->setCurrentItem(rows->topLevelItem(0));
    rows->topLevelItem(0)->setSelected(true);
    dlg->tvwReportColor_ItemClick();
    QTest::mousePress(swatches, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(swatches, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(rows->topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));
    // Its background from the spectrum's grey scale top (white) with the right button: the default.
    QTest::mousePress(spectrum, Qt::RightButton, {}, QPoint(270, 0));
    QTest::mouseRelease(spectrum, Qt::RightButton, {}, QPoint(270, 0));
    EXPECT_EQ(rows->topLevelItem(0)->background(0).color(), QColor(255, 255, 255));
    EXPECT_TRUE(dlg->m_bOptionsChanged);

    dlg->cmdSpeichern_Click();
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    // The stored number holds red in its lowest byte, then green, then blue: red is 255, and white
    // is 255 + 255 * 256 + 255 * 65536 = 16777215.
    EXPECT_EQ(dic.Value(QStringLiteral("Report|1Frontcolor")), QStringLiteral("255"));
    EXPECT_EQ(dic.Value(QStringLiteral("Report|1Backcolor")), QStringLiteral("-1"));
    // Action 7 was never touched, so both of its colours come out as the host handed them in.
    EXPECT_EQ(dic.Value(QStringLiteral("Report|7Backcolor")), QStringLiteral("255"));
    EXPECT_EQ(dic.Value(QStringLiteral("Report|7Frontcolor")), QStringLiteral("16777215"));
    // The host has no row for action 2, yet its key is written as well, with the value for the
    // default.
    EXPECT_EQ(dic.Value(QStringLiteral("Report|2Backcolor")), QStringLiteral("-1"));

    // Resets the selected row only; the row of action 7 keeps its red background.
    dlg->cmdFarbeZuruecksetzen_Click();
    EXPECT_EQ(rows->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 0));
    EXPECT_EQ(rows->topLevelItem(1)->background(0).color(), QColor(255, 0, 0)); // not selected

    // Resetting every row asks first; No changes nothing, Yes resets all
    // rows while the preview box keeps the colour being picked.
    QStringList asked;
    bool answer = false;
    dlg->AskYesNo = [&](const QString& question) { asked << question; return answer; };
    // Pressed and not released, so a colour is still being picked while the reset runs. The box's
    // style is kept to see that the reset leaves it alone.
    QTest::mousePress(swatches, Qt::RightButton, {}, QPoint(5, 5));
    const QString preview = dlg->findChild<QLineEdit*>(QStringLiteral("txtReportColor"))->styleSheet();
    auto* resetAll = dlg->findChild<QPushButton*>(QStringLiteral("cmdFarbenZuruecksetzen"));
    ASSERT_NE(resetAll, nullptr);
    // Cleared by hand, since the saves and clicks before it would otherwise hide whether the
    // refused reset sets it.
    dlg->m_bOptionsChanged = false;
    QTest::mouseClick(resetAll, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QStringLiteral("Soll die Farbauswahl für alle Einträge zurückgesetzt werden?"));
    EXPECT_EQ(rows->topLevelItem(1)->background(0).color(), QColor(255, 0, 0));
    EXPECT_FALSE(dlg->m_bOptionsChanged);
    answer = true;
    QTest::mouseClick(resetAll, Qt::LeftButton);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rows->topLevelItem(i)->background(0).color(), QColor(255, 255, 255)) << i;
        EXPECT_EQ(rows->topLevelItem(i)->foreground(0).color(), QColor(0, 0, 0)) << i;
    }
    EXPECT_TRUE(dlg->m_bOptionsChanged);
    EXPECT_EQ(dlg->findChild<QLineEdit*>(QStringLiteral("txtReportColor"))->styleSheet(), preview);
    dlg->cmdSpeichern_Click();
    ProfileLoadDIC(Paths().SettingsFile, dic);
    EXPECT_EQ(dic.Value(QStringLiteral("Report|7Backcolor")), QStringLiteral("-1"));
    EXPECT_EQ(dic.Value(QStringLiteral("Report|7Frontcolor")), QStringLiteral("-1"));
}

// Besides making the pictures, this checks what can go wrong in any page's layout: contents wider
// than the window, a caption missing, a button too narrow for its text.
TEST_F(frmMainOptionsTest, PicturesOfEveryPageInLightAndDarkMode)
{
    for (bool dark : {false, true}) {
        Options().ThemeDarkMode = dark;
        for (const auto& [nr, caption] : frmMainOptions::Pages()) {
            auto dlg = open(nr);
            // The number is padded to two digits so that the pictures sort by page: page 3 in
            // light mode gives options_03_light.
            const QString name = QStringLiteral("options_%1_%2").arg(nr, 2, 10, QLatin1Char('0')).arg(dark ? "dark" : "light");
            EXPECT_FALSE(SaveScreenshot(dlg.get(), name).isEmpty());
            // The page on show fits the scroll area's width: nothing runs
            // past its right edge.
            auto* area = dlg->findChild<QScrollArea*>(QStringLiteral("picMain"));
            ASSERT_TRUE(area);
            EXPECT_LE(area->widget()->width(), area->viewport()->width()) << name.toStdString();
            // Every control of the page has its caption, not its key.
            for (const OptionRow& row : OptionSchema()) {
                for (const QCheckBox* box : area->widget()->findChildren<QCheckBox*>()) {
                    EXPECT_NE(box->text(), row.Key) << name.toStdString();
                }
                for (const QLabel* label : area->widget()->findChildren<QLabel*>()) {
                    EXPECT_NE(label->text(), row.Key) << name.toStdString();
                }
            }
            // No button of the page is narrower than its text.
            for (const QPushButton* b : area->widget()->findChildren<QPushButton*>()) {
                if (b->isVisibleTo(dlg.get())) {
                    // Leaves 8 pixels for the frame: a text 92 pixels wide needs a button of at
                    // least 100. Buttons hidden on the page are not measured.
                    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width())
                        << name.toStdString() << " " << b->objectName().toStdString();
                }
            }
        }
    }
}

// Every page's controls that follow another control. For each row the
// governing control is switched on and off; the controls named follow it
// (their labels with them) and no other control of the dialog changes its
// enabled state. Check boxes that govern nothing are listed with no
// dependents, so that a stray coupling shows as well.
TEST_F(frmMainOptionsTest, EnablingRules)
{
    // One governing control with the ids enabled while it is on and those enabled while it is off.
    // With both lists empty, the rule says that the control moves nothing.
    struct Rule {
        const char* governor;
        std::vector<const char*> enabledWhenOn;
        std::vector<const char*> enabledWhenOff;
    };
    const Rule rules[] = {
        // the copy-run and profile pages
        {"Options|CancelOperationReachErrorCount", {"Options|CancelOperationReachErrorCountNumber"}, {}},
        {"Options|PauseHDaccess", {"Options|PauseHDaccessMS"}, {}},
        {"Options|StartCopyNoConfirm", {}, {}},
        {"Options|Prio", {}, {}},
        // the layout page
        {"Options|ShowAtSystray", {"Options|AnimateSystrayIcon"}, {}},
        {"Options|HideLog", {}, {}},
        // the report page: the size unit follows the size column
        {"Report|ShowColumnSize", {"Report|ShowColumnSizeFormat"}, {}},
        {"Report|ShowColumnAttributes", {}, {}},
        {"Report|SplitHorizontal", {}, {}},
        // the report-colours page enables nothing
        {"Report|ReportUseFontColors", {}, {}},
        // the folder templates page
        {"FolderTemplates|Deactivate", {}, {}},
        {"FolderTemplates|Lock", {}, {}},
        // the mail server page
        {"Email|UseSSL", {}, {}},
        // the general and logs pages
        {"Options|UpdateCheck", {"Options|UpdateCheckDays"}, {}},
        {"Log|RemoveOldLogEntries", {"Log|RemoveOldLogEntriesDays"}, {}},
        {"Log|DelDailyCopyLogs", {"Log|DelDailyCopyLogsMaxDays"}, {}},
        {"Log|ArchiveLogFiles",
         {"Log|ArchiveMB", "Log|ArchiveLogFilesZIP", "Log|0ArchiveLogFile", "Log|1ArchiveLogFile", "Log|2ArchiveLogFile",
          "Log|3ArchiveLogFile", "Log|4ArchiveLogFile", "Log|5ArchiveLogFile", "Log|6ArchiveLogFile", "Log|7ArchiveLogFile",
          "Log|8ArchiveLogFile"},
         {}},
        {"Log|OpenLogInternal", {}, {}},
        // the preview page
        {"Preview|ShowInfoWindow", {}, {}},
        {"Preview|RemoveIdenticalItems", {}, {}},
        // the time-format page: "on" is the user-defined choice
        {"TimeFormat|DateTimeFormat",
         {"TimeFormat|UserDateTimeFormat", "TimeFormat|UserDateFormat", "TimeFormat|UserTimeFormat"},
         {"TimeFormat|SystemDateType", "TimeFormat|SystemTimeType"}},
    };
    // One dialog serves all the rules and keeps the state the earlier ones left, so each step
    // compares before and after instead of counting on fixed starting values.
    auto dlg = open(1);
    // Asks relative to the dialog, so a control inside a disabled holder counts as disabled, even
    // if it was not switched off itself.
    const auto enabledStates = [&] {
        QHash<QString, bool> states;
        for (const OptionRow& row : OptionSchema())
            if (QWidget* w = dlg->ControlOf(row.Id()))
                states.insert(row.Id(), w->isEnabledTo(dlg.get()));
        return states;
    };
    // A number field sits with its unit in a holder, which the label is for.
    const auto labelOf = [](QWidget* w) -> QWidget* {
        if (w->parentWidget()->objectName() == w->objectName() + QStringLiteral("_Field"))
            w = w->parentWidget();
        auto* form = qobject_cast<QFormLayout*>(w->parentWidget()->layout());
        return form ? form->labelForField(w) : nullptr;
    };
    // Clicks instead of setting the state, so that the box reacts as it does for a user, and only
    // if the state differs. For a list, "on" is position 1. An id that leads to neither kind, or
    // to no control, is reported as a failure.
    const auto setOn = [&](const char* id, bool on) {
        QWidget* w = dlg->ControlOf(QString::fromLatin1(id));
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            if (box->isChecked() != on)
                box->click();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setCurrentIndex(on ? 1 : 0);
        } else {
            ADD_FAILURE() << id;
        }
    };
    for (const Rule& rule : rules) {
        // On, off, on: whatever state the control starts in, the switch in both directions takes
        // place at least once.
        for (bool on : {true, false, true}) {
            const QHash<QString, bool> before = enabledStates();
            setOn(rule.governor, on);
            const QHash<QString, bool> after = enabledStates();
            QStringList followers;
            for (const char* id : rule.enabledWhenOn)
                followers << QString::fromLatin1(id);
            for (const char* id : rule.enabledWhenOff)
                followers << QString::fromLatin1(id);
            for (const QString& id : followers) {
                // An id from the first list has to be enabled exactly while the governor is on,
                // one from the second exactly while it is off. With the format choice off, for
                // instance, the system date list is enabled and the user's pattern boxes are not.
                const bool expected = rule.enabledWhenOn.end() != std::find_if(rule.enabledWhenOn.begin(), rule.enabledWhenOn.end(),
                                                                               [&](const char* d) { return id == QLatin1String(d); })
                                          ? on
                                          : !on;
                QWidget* w = dlg->ControlOf(id);
                EXPECT_EQ(w->isEnabledTo(dlg.get()), expected) << rule.governor << " " << on << " " << id.toStdString();
                if (QWidget* label = labelOf(w)) {
                    EXPECT_EQ(label->isEnabled(), expected) << "label of " << id.toStdString();
                }
            }
            for (auto it = after.cbegin(); it != after.cend(); ++it) {
                // The controls not named must be as they were before this one switch, which is
                // what finds a coupling nobody listed.
                if (!followers.contains(it.key())) {
                    EXPECT_EQ(it.value(), before.value(it.key())) << rule.governor << " moved " << it.key().toStdString();
                }
            }
        }
    }
    // A dependent keeps its value while disabled and has it again when enabled.
    auto* count = control<QLineEdit>(*dlg, "Options|CancelOperationReachErrorCountNumber");
    setOn("Options|CancelOperationReachErrorCount", true);
    // A number unlikely to be a default, so that finding it again after the box is switched off
    // can't be chance.
    count->setText(QStringLiteral("42"));
    setOn("Options|CancelOperationReachErrorCount", false);
    EXPECT_EQ(count->text(), QStringLiteral("42"));
}

// The state the stored values give when the dialog opens: a governing box
// stored ticked enables its dependents, one stored clear (or in its third
// state) leaves them disabled; the stored format choice decides the
// time-format page.
TEST_F(frmMainOptionsTest, TheStoredValuesDecideWhatIsEnabledWhenTheDialogOpens)
{
    // Covers a box stored ticked, one in its third state, one stored clear and a list choice. The
    // error count's box is missing from the file, so its default decides.
    writeSettings(Paths().SettingsFile, {{QStringLiteral("Options"), QStringLiteral("PauseHDaccess"), QStringLiteral("1")},
                                         {QStringLiteral("Options"), QStringLiteral("ShowAtSystray"), QStringLiteral("2")},
                                         {QStringLiteral("Report"), QStringLiteral("ShowColumnSize"), QStringLiteral("0")},
                                         {QStringLiteral("TimeFormat"), QStringLiteral("DateTimeFormat"), QStringLiteral("1")}});
    auto dlg = open(15);
    // The dialog stands on page 15, but the rules have to be applied to all pages on opening; most
    // of the controls asked for here lie on other pages.
    EXPECT_TRUE(dlg->ControlOf(QStringLiteral("Options|PauseHDaccessMS"))->isEnabled());
    EXPECT_FALSE(dlg->ControlOf(QStringLiteral("Options|CancelOperationReachErrorCountNumber"))->isEnabled());
    EXPECT_FALSE(dlg->ControlOf(QStringLiteral("Options|AnimateSystrayIcon"))->isEnabled());
    EXPECT_FALSE(dlg->ControlOf(QStringLiteral("Report|ShowColumnSizeFormat"))->isEnabled());
    EXPECT_TRUE(dlg->ControlOf(QStringLiteral("TimeFormat|UserDateFormat"))->isEnabled());
    EXPECT_FALSE(dlg->ControlOf(QStringLiteral("TimeFormat|SystemDateType"))->isEnabled());
    EXPECT_FALSE(dlg->m_bOptionsChanged);
}

// The preview page's three expand options: a click that leaves one ticked
// clears the other two; clearing one changes nothing else.
TEST_F(frmMainOptionsTest, TheExpandOptionsExcludeEachOther)
{
    auto dlg = open(3);
    QCheckBox* boxes[] = {control<QCheckBox>(*dlg, "Preview|ReportExpandActions"),
                          control<QCheckBox>(*dlg, "Preview|ReportExpandActionsNoFilter"),
                          control<QCheckBox>(*dlg, "Preview|ReportExpandCopyActions")};
    // One digit per box in the order of the array, so a single text shows which of the three are
    // ticked.
    const auto ticked = [&] {
        QString s;
        for (QCheckBox* b : boxes)
            s += b->isChecked() ? u'1' : u'0';
        return s;
    };
    ASSERT_EQ(ticked(), QStringLiteral("100")); // the stored default
    boxes[2]->click();
    EXPECT_EQ(ticked(), QStringLiteral("001"));
    boxes[1]->click();
    EXPECT_EQ(ticked(), QStringLiteral("010"));
    // Clicking the ticked box again clears it and no other takes its place: having none ticked is
    // permitted.
    boxes[1]->click();
    EXPECT_EQ(ticked(), QStringLiteral("000"));
    EXPECT_TRUE(dlg->m_bOptionsChanged);
    dlg->cmdSpeichern_Click();
    EXPECT_FALSE(Options().ReportExpandActions);
}

// The dialog in English, for a person to look at.
TEST_F(frmMainOptionsTest, PictureInEnglish)
{
    // Declared before the dialog, so the language is set when the dialog is built, and the scope
    // ends only after the dialog is gone.
    testing_support::ShippedLanguageScope english(9);
    auto dlg = open(1);
    EXPECT_FALSE(SaveScreenshot(dlg.get(), QStringLiteral("options_eng")).isEmpty());
}

} // namespace
