// The options dialog's page buttons over a stand-in main window, with the
// font dialog, the program's picker, the file manager and the sound output
// answered by stand-ins: fonts take name and size only, the folder symbol
// counts a change only for another entry, the data folder in force is the
// one location offered, the log switches govern their fields, "%TEMP%"
// stands for the temporary folder, the sound buttons play their own frame's
// file, and paths that are not UTF-8 survive a save.
#include "GlobalStateScope.h"
#include "OptionsDialogTesting.h"
#include "SettingsEntries.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "filesystem/WinLibraries.h"
#include "options/frmMainOptions.h"
#include "platform/CommandRunner.h"
#include "platform/NativeName.h"
#include "settings/ProgramOptions.h"
#include "system/Sound.h"
#include "ui/CommonDialog.h"
#include "ui/Tooltip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// Answers the dialog with fixed data: three folder symbols, no report colours, a null profile list
// and no owner window. Reloading and theme preview do nothing.
class StandInMainWindow : public OptionsHost {
public:
    void OptionenLadenMain(bool) override {}
    std::vector<FolderIconEntry> FolderIcons() const override
    {
        std::vector<FolderIconEntry> icons;
        // The numbers have gaps so that a key can't be mistaken for its position: k3 is row 0, k5
        // row 1 and k21 row 2. The pictures are null icons, so the symbol test tells entries apart
        // by key alone.
        for (int n : {3, 5, 21})
            icons.push_back({QStringLiteral("k%1").arg(n), QIcon()});
        return icons;
    }
    std::vector<ReportColourRow> Init_Reportlegende() const override { return {}; }
    const ProfileList* ProfileRows() const override { return nullptr; }
    void PreviewTheme(int) override {}
    QWidget* OwnerWindow() const override { return nullptr; }
};

// Writes play and stop calls into one list, so a test checks their order as well as their content.
class RecordingSound : public SoundOutput {
public:
    // Tests set this to false to act as a machine without audio output.
    bool device = true;
    QStringList calls;
    bool HasDevice() override { return device; }
    // The prefix keeps the wait flag visible: a call with wait false for /snd/f1.wav is recorded
    // as "play /snd/f1.wav". The parentheses are needed because + binds tighter than the
    // conditional operator.
    void Play(const QString& path, bool wait) override { calls << (wait ? "wait " : "play ") + path; }
    void Stop() override { calls << QStringLiteral("stop"); }
};

// Installs its own members as the program's command runner, sound output and folder picker.
// GoogleTest builds a new fixture for each test, so recorded calls start empty.
class OptionPagesTest : public ::testing::Test {
protected:
    // The settings file goes first and the options return to their defaults, so a dialog opened by
    // a test sees just what that test wrote.
    void SetUp() override
    {
        QFile::remove(Paths().SettingsFile);
        Options() = ProgramOptions{};
        SetSystemCommandRunner(&runner);
        SetSoundOutput(&sound);
        // The answer is read when the picker is called, not when it is installed, so a test can
        // change pickerAnswer between two clicks.
        SetFolderPicker([this](const FolderPickerRequest& r, CStringCollection*) {
            requests.push_back(r);
            return pickerAnswer;
        });
    }
    // The installed hooks point into this fixture. They have to be withdrawn here, before its
    // members are destroyed, or later code would call through dangling pointers.
    void TearDown() override
    {
        SetFolderPicker({});
        SetCommonDialogRunner({});
        SetSoundOutput(nullptr);
        SetSystemCommandRunner(nullptr);
        QFile::remove(Paths().SettingsFile);
    }
    std::unique_ptr<frmMainOptions> open(int page) { return OpenOptionsDialog(host, shown, page); }
    template <class W> W* control(frmMainOptions& dlg, const char* id) { return OptionControl<W>(dlg, id); }
    // Finds a widget by its object name. EXPECT is used because ASSERT needs a function returning
    // void; a missing widget is therefore reported, but the null pointer still goes back to the
    // caller.
    template <class W> W* named(frmMainOptions& dlg, const QString& name)
    {
        W* w = dlg.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // First argument of the latest command, which is the folder handed over for opening. The check
    // for an empty list is required because last() must not be called on one.
    QString opened() const
    {
        return runner.Calls.isEmpty() ? QString() : runner.Calls.last().Arguments.value(0);
    }
    // Reads the settings file again from disk, so expectations cover what was really written and
    // not the values held in Options().
    SettingsDictionary saved() const
    {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        return dic;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    testing_support::GlobalStateScope state_;
    StandInMainWindow host;
    RecordingCommandRunner runner;
    RecordingSound sound;
    // Grows with every picker call; a test expecting exactly one request clears it before the next
    // click.
    std::vector<FolderPickerRequest> requests;
    // An empty answer plays the cancelled picker, after which the field must keep its text.
    QString pickerAnswer;
    // Handed to each dialog opened. It is not cleared in between, so a test that opens several
    // dialogs and counts entries clears it itself.
    QStringList shown;
};

TEST_F(OptionPagesTest, TheFontButtonsStartAtTheirSampleAndTakeNameAndSizeOnly)
{
    // Three situations at once: an installed-style name with a whole size, a name no machine is
    // expected to have with a fractional size, and no entry at all for the report font. The key
    // spellings differ (FontSize, Fontsize) and have to match those read back below.
    writeSettings(Paths().SettingsFile, {{QStringLiteral("Font"), QStringLiteral("LogFont"), QStringLiteral("DejaVu Sans")},
                                         {QStringLiteral("Font"), QStringLiteral("LogFontSize"), QStringLiteral("11")},
                                         {QStringLiteral("Font"), QStringLiteral("ProfilFont"), QStringLiteral("Nirgendwo Sans")},
                                         {QStringLiteral("Font"), QStringLiteral("ProfilFontsize"), QStringLiteral("9.75")}});
    auto dlg = open(10);
    EXPECT_EQ(dlg->txtBeispieltext(0)->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(dlg->txtBeispieltext(0)->text(), dlg->txtBeispieltext(2)->text()); // the program's title

    // Cancelled: nothing changes.
    QFont offered;
    // The runner receives a plain QDialog; the downcast holds because the font button is what
    // opens it here. Copying the current font out shows what the dialog started with.
    SetCommonDialogRunner([&](QDialog& d) {
        offered = static_cast<QFontDialog&>(d).currentFont();
        return int(QDialog::Rejected);
    });
    dlg->cmdSchriftgroesse_Click(0);
    EXPECT_EQ(offered.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_DOUBLE_EQ(offered.pointSizeF(), 11);
    EXPECT_FALSE(offered.bold());
    EXPECT_FALSE(dlg->m_bOptionsChanged);

    // Each button sets its own sample; bold and italic are not taken over.
    QString family;
    SetCommonDialogRunner([&](QDialog& d) {
        auto& fonts = static_cast<QFontDialog&>(d);
        // Bold and italic are set on purpose: a button that copied the whole font would fail the
        // two style checks below.
        QFont choice(QStringLiteral("DejaVu Serif"), 12, QFont::Bold, true);
        fonts.setCurrentFont(choice);
        // Read back from the dialog instead of repeating the name, so the expectation follows
        // whatever family the dialog reports after the choice is set.
        family = fonts.currentFont().family();
        return int(QDialog::Accepted);
    });
    // Sample 2 belongs to the report font, as the saved ReportFont keys show; sample 0 is the log
    // font.
    dlg->cmdSchriftgroesse_Click(2);
    EXPECT_TRUE(dlg->m_bOptionsChanged);
    EXPECT_FALSE(dlg->txtBeispieltext(2)->font().bold());
    EXPECT_FALSE(dlg->txtBeispieltext(2)->font().italic());
    dlg->cmdSpeichern_Click();
    const SettingsDictionary dic = saved();
    EXPECT_EQ(dic.Value(QStringLiteral("Font|ReportFont")), family);
    EXPECT_EQ(dic.Value(QStringLiteral("Font|ReportFontsize")), QStringLiteral("12"));
    // The untouched samples keep their stored font, also one this machine lacks.
    EXPECT_EQ(dic.Value(QStringLiteral("Font|LogFont")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(dic.Value(QStringLiteral("Font|LogFontSize")), QStringLiteral("11"));
    EXPECT_EQ(dic.Value(QStringLiteral("Font|ProfilFont")), QStringLiteral("Nirgendwo Sans"));
    // A size taken through whole points would come back as 10 or 9, so the fraction proves that
    // the stored value is kept.
    EXPECT_EQ(dic.Value(QStringLiteral("Font|ProfilFontsize")), QStringLiteral("9.75"));
    // Saving updates the options in memory as well as the file.
    EXPECT_EQ(Options().ReportFontsize, 12);
}

TEST_F(OptionPagesTest, TheFolderSymbolCountsAChangeOnlyForAnotherEntry)
{
    // Three stored keys: k5 exists and is selected; k999 has the usual form but no entry, so the
    // last one, k21, is selected and one message is shown; x1 also ends at k21, but without a
    // message.
    for (const auto& [stored, shownKey] : {std::pair{"k5", "k5"}, {"k999", "k21"}, {"x1", "k21"}}) {
        writeSettings(Paths().SettingsFile,
                      {{QStringLiteral("ProfileList"), QStringLiteral("FolderIcon"), QString::fromLatin1(stored)}});
        shown.clear();
        auto dlg = open(8);
        QComboBox* icons = control<QComboBox>(*dlg, "ProfileList|FolderIcon");
        ASSERT_EQ(icons->count(), 3);
        EXPECT_TRUE(icons->itemText(0).isEmpty()); // the picture alone
        EXPECT_EQ(icons->currentData().toString(), QString::fromLatin1(shownKey)) << stored;
        EXPECT_EQ(shown.size(), QString::fromLatin1(stored) == QLatin1String("k999") ? 1 : 0) << stored;
    }
    // The file still holds x1 from the last round, so this dialog opens on k21 at row 2.
    auto dlg = open(8);
    QComboBox* icons = control<QComboBox>(*dlg, "ProfileList|FolderIcon");
    dlg->icFolderIcon_Click(); // the entry already taken over
    EXPECT_FALSE(dlg->cmdSpeichern()->isEnabled());
    // Row 0 is k3, which differs from the selected k21. The change arrives through the combo box's
    // own signal, without calling the handler directly.
    icons->setCurrentIndex(0);
    EXPECT_TRUE(dlg->cmdSpeichern()->isEnabled());
    dlg->cmdSpeichern_Click();
    EXPECT_EQ(saved().Value(QStringLiteral("ProfileList|FolderIcon")), QStringLiteral("k3"));
}

TEST_F(OptionPagesTest, TheGeneralPageOffersOnlyTheDataFolderInForceAndGovernsTheUpdateInterval)
{
    auto dlg = open(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(named<QRadioButton>(*dlg, QStringLiteral("optBenutzer(%1)").arg(i))->isEnabled(), i == 2) << i;
    EXPECT_TRUE(named<QRadioButton>(*dlg, QStringLiteral("optBenutzer(2)"))->isChecked());
    QLineEdit* inForce = named<QLineEdit>(*dlg, QStringLiteral("txtAppDataFolder"));
    EXPECT_EQ(inForce->text(), Paths().MachineDataFolder);
    EXPECT_TRUE(inForce->isEnabled());
    EXPECT_TRUE(inForce->isReadOnly());
    // The expected path is built from HOME at run time, so the test doesn't depend on the account
    // it runs under.
    EXPECT_EQ(named<QLineEdit>(*dlg, QStringLiteral("txtBenutzerMehrere"))->text(),
              qEnvironmentVariable("HOME") + QStringLiteral("/.config/Dorader4"));
    for (const char* name : {"cmdBenutzerSpeicherpfad(0)", "cmdBenutzerSpeicherpfad(1)", "cmdBenutzerSpeicherpfad2(0)"})
        EXPECT_FALSE(named<QPushButton>(*dlg, QString::fromLatin1(name))->isEnabled()) << name;
    QTest::mouseClick(named<QPushButton>(*dlg, QStringLiteral("cmdBenutzerSpeicherpfad2(1)")), Qt::LeftButton);
    // The click ends in the recording runner, so no file manager starts. Opening a folder must not
    // count as a changed option either.
    EXPECT_EQ(runner.CommandLines(), QStringList{QStringLiteral("xdg-open ") + Paths().MachineDataFolder});
    EXPECT_FALSE(dlg->m_bOptionsChanged);

    QCheckBox* update = control<QCheckBox>(*dlg, "Options|UpdateCheck");
    QSpinBox* days = control<QSpinBox>(*dlg, "Options|UpdateCheckDays");
    EXPECT_FALSE(days->isEnabled());
    // The box starts off, so the first click enables the days field and the second, further down,
    // disables it again.
    update->click();
    EXPECT_TRUE(days->isEnabled());
    days->setValue(150); // beyond the range: the field keeps to 1 .. 99
    EXPECT_EQ(days->value(), 99);
    update->click();
    EXPECT_FALSE(days->isEnabled());
}

TEST_F(OptionPagesTest, TheLogSwitchesGovernTheirFieldsAndTheListStoresTheArchiveIndexes)
{
    // Starts one switch in the on position, so the loop below also meets a box that is ticked when
    // the page opens.
    writeSettings(Paths().SettingsFile, {{QStringLiteral("Log"), QStringLiteral("DelDailyCopyLogs"), QStringLiteral("1")}});
    auto dlg = open(10);
    // The key with index 0 leads to the whole list; the other indexes have no control of their own
    // here but are rows of this one.
    QListWidget* logs = control<QListWidget>(*dlg, "Log|0ArchiveLogFile");
    const struct {
        const char* box;
        std::vector<const char*> fields;
    } switches[] = {
        {"Log|RemoveOldLogEntries", {"Log|RemoveOldLogEntriesDays"}},
        {"Log|DelDailyCopyLogs", {"Log|DelDailyCopyLogsMaxDays"}},
        {"Log|ArchiveLogFiles", {"Log|ArchiveMB", "Log|ArchiveLogFilesZIP", "Log|0ArchiveLogFile"}},
    };
    for (const auto& s : switches) {
        QCheckBox* box = control<QCheckBox>(*dlg, s.box);
        // Comparing with isChecked() makes the start state irrelevant. Rounds one to three see the
        // start state, its opposite and the start state again; the third click leaves each box
        // flipped. The archive switch is thus on when the ticks are set below.
        for (int round = 0; round < 3; ++round) {
            for (const char* field : s.fields)
                EXPECT_EQ(dlg->ControlOf(QString::fromLatin1(field))->isEnabled(), box->isChecked()) << field;
            box->click();
        }
    }

    QStringList names;
    for (int i = 0; i < logs->count(); ++i)
        names << logs->item(i)->text();
    // The order is part of the stored format, since the row number becomes the key's prefix:
    // langeditor.txt in row 7 is saved as 7ArchiveLogFile. Inserting a name in the middle would
    // shift the meaning of existing settings.
    EXPECT_EQ(names, (QStringList{"dorader.txt", "scheduler.txt", "servicetool.txt", "service.txt", "error.txt", "zip.txt",
                                  "benchmark.txt", "langeditor.txt", "update.txt"}));
    logs->item(7)->setCheckState(Qt::Checked);
    logs->item(8)->setCheckState(Qt::Checked);
    control<QSpinBox>(*dlg, "Log|ArchiveMB")->setValue(70);
    control<QCheckBox>(*dlg, "Log|ArchiveLogFiles")->click(); // off: ticks and size are kept
    dlg->cmdSpeichern_Click();
    const SettingsDictionary dic = saved();
    EXPECT_EQ(dic.Value(QStringLiteral("Log|7ArchiveLogFile")), QStringLiteral("1"));
    EXPECT_EQ(dic.Value(QStringLiteral("Log|8ArchiveLogFile")), QStringLiteral("1"));
    // Nine rows give the indexes 0 to 8, so a key with 9 would mean counting from one.
    EXPECT_FALSE(dic.Contains(QStringLiteral("Log|9ArchiveLogFile")));
    EXPECT_EQ(dic.Value(QStringLiteral("Log|ArchiveMB")), QStringLiteral("70"));
    EXPECT_TRUE(Options().ArchiveLogFile[7]);

    // The archive folder opens whether archiving is on or off, and only when it exists.
    QDir(Paths().ArchiveFolder).removeRecursively();
    dlg->cmdOpenFolder_Click(2);
    // The call list is still empty at this point, which shows that the missing folder started no
    // command.
    EXPECT_TRUE(runner.Calls.isEmpty());
    QDir().mkpath(Paths().ArchiveFolder);
    QTest::mouseClick(named<QPushButton>(*dlg, QStringLiteral("cmdOpenFolder(2)")), Qt::LeftButton);
    EXPECT_EQ(opened(), Paths().ArchiveFolder);
}

TEST_F(OptionPagesTest, TheZipFolderExpandsTempAndIsChosenWithTheFolderPicker)
{
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing. The restore at the end relies on that difference.
    const QByteArray temp = qgetenv("TEMP");
    qunsetenv("TEMP");
    auto dlg = open(16);
    QLineEdit* zip = control<QLineEdit>(*dlg, "ZIP|TempFolder");
    EXPECT_EQ(zip->text(), QStringLiteral("%TEMP%"));
    // The tooltip text is worked out when the mouse moves over the field, so the handler has to
    // run before TipText is read, and again after each change of the text or of TEMP.
    dlg->txtZipordner_MouseMove();
    auto* tip = dlg->findChild<CTooltip*>(QStringLiteral("tipZipordner"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->TipText, QDir::tempPath());
    dlg->cmdOpenFolder_Click(1);
    EXPECT_EQ(opened(), QDir::tempPath());

    // A TEMP variable, where there is one, names the folder.
    QTemporaryDir other;
    qputenv("TEMP", other.path().toUtf8());
    zip->setText(QStringLiteral("%TEMP%/zips"));
    // The folder is created for real, so the open button below has an existing target.
    QDir(other.path()).mkpath(QStringLiteral("zips"));
    dlg->txtZipordner_MouseMove();
    EXPECT_EQ(tip->TipText, other.path() + QStringLiteral("/zips"));
    QTest::mouseClick(named<QPushButton>(*dlg, QStringLiteral("cmdOpenFolder(1)")), Qt::LeftButton);
    EXPECT_EQ(opened(), other.path() + QStringLiteral("/zips"));

    // The picker starts at the expanded folder; its choice replaces the placeholders.
    dlg->m_bOptionsChanged = false;
    // An empty answer cancels: the request is recorded, but text and change flag stay as they are.
    pickerAnswer.clear();
    dlg->cmdZipordner_Click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].m_Ordnervorgabe, other.path() + QStringLiteral("/zips"));
    EXPECT_TRUE(requests[0].m_TextBox);
    EXPECT_TRUE(requests[0].m_CreateFoldersAllowed);
    EXPECT_FALSE(requests[0].m_ShowFiles);
    EXPECT_EQ(zip->text(), QStringLiteral("%TEMP%/zips"));
    EXPECT_FALSE(dlg->m_bOptionsChanged);
    // A slash and 255 letters make 256 characters. The choice is turned down with one message and
    // the field keeps its placeholder.
    pickerAnswer = QStringLiteral("/") + QString(255, u'z');
    dlg->cmdZipordner_Click();
    EXPECT_EQ(zip->text(), QStringLiteral("%TEMP%/zips"));
    EXPECT_EQ(shown.size(), 1);
    pickerAnswer = other.path();
    QTest::mouseClick(named<QPushButton>(*dlg, QStringLiteral("cmdZipordner")), Qt::LeftButton);
    EXPECT_EQ(zip->text(), other.path());
    EXPECT_TRUE(dlg->m_bOptionsChanged);
    // Puts the variable back as it was, removing it if it had not been set.
    if (temp.isNull())
        qunsetenv("TEMP");
    else
        qputenv("TEMP", temp);
}

TEST_F(OptionPagesTest, TheCompareProgramIsChosenAmongAllFilesAndItsFolderOpens)
{
    auto dlg = open(3);
    QLineEdit* program = control<QLineEdit>(*dlg, "Options|FileCompareApp");
    // The start folder is the text before the last slash. "meld" has none, "/meld" has nothing
    // before it and blanks name no file, so all three start with an empty folder.
    const std::pair<const char*, const char*> starts[] = {{"/usr/bin/meld", "/usr/bin"}, {"meld", ""}, {"/meld", ""}, {"  ", ""}};
    for (const auto& [text, start] : starts) {
        program->setText(QString::fromLatin1(text));
        requests.clear();
        dlg->cmdPrgVergleich_Click();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].m_Ordnervorgabe, QString::fromLatin1(start)) << text;
        EXPECT_TRUE(requests[0].m_ShowFiles);
        EXPECT_TRUE(requests[0].m_DateifilterText.isEmpty());
        EXPECT_EQ(program->text(), QString::fromLatin1(text)); // cancelled
    }
    // Neither setting the text from code nor cancelling the picker has marked the options as
    // changed in any of the rounds.
    EXPECT_FALSE(dlg->m_bOptionsChanged);
    QTemporaryDir tools;
    // Just the path is composed; the file itself is never created. The open button later needs its
    // folder, which does exist.
    pickerAnswer = tools.filePath(QStringLiteral("vergleich"));
    QTest::mouseClick(named<QPushButton>(*dlg, QStringLiteral("cmdPrgVergleich")), Qt::LeftButton);
    EXPECT_EQ(program->text(), pickerAnswer);
    EXPECT_TRUE(dlg->m_bOptionsChanged);
    QTest::mouseClick(named<QPushButton>(*dlg, QStringLiteral("cmdOpenFolder(0)")), Qt::LeftButton);
    EXPECT_EQ(opened(), tools.path());
}

TEST_F(OptionPagesTest, EachSoundFramePlaysItsOwnFileAndChoosesAmongWaveFiles)
{
    QTemporaryDir media;
    // Two levels of subfolders, so the sound list has to search recursively to find the wave file.
    QDir(media.path()).mkpath(QStringLiteral("tief/er"));
    // The upper-case extension must be accepted and the ogg file left out, which the expected list
    // below confirms.
    for (const char* f : {"tief/er/Glocke.WAV", "tief/b.ogg"})
        WriteAll(media.filePath(QString::fromLatin1(f)), QByteArray("RIFF"));
    // A name whose bytes are not UTF-8 is listed so that it names the file.
    const QByteArray odd = QFile::encodeName(media.path()) + "/M\xfcll.wav";
    // The file is created through the system call because the name must reach the file system byte
    // for byte, without a detour through text conversion.
    const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString before = frmMainOptions::SoundFolder();
    // SoundFolder() hands out a reference to shared state. It has to be changed before the dialog
    // opens, since the lists are filled from it, and it is restored at the end of the test.
    frmMainOptions::SoundFolder() = media.path();
    auto dlg = open(14);
    QStringList offered;
    for (int i = 0; i < dlg->cboSoundFile(3)->count(); ++i)
        offered << dlg->cboSoundFile(3)->itemText(i);
    // The list begins with an empty entry, meaning no sound, followed by full paths with the file
    // in the media folder ahead of the nested one.
    EXPECT_EQ(offered, (QStringList{QString(), NativeNameText(odd), media.filePath(QStringLiteral("tief/er/Glocke.WAV"))}));
    // The error frame's buttons (0) belong to field 2, the start frame's (2) to field 0.
    for (int field = 0; field < 4; ++field)
        dlg->cboSoundFile(field)->setCurrentText(QStringLiteral("/snd/f%1.wav").arg(field));
    for (int button = 0; button < 4; ++button)
        QTest::mouseClick(named<QPushButton>(*dlg, QStringLiteral("cmdSoundAbspielen(%1)").arg(button)), Qt::LeftButton);
    QTest::mouseClick(named<QPushButton>(*dlg, QStringLiteral("cmdSoundStoppen(3)")), Qt::LeftButton);
    // Each field holds a different file, so the recorded path reveals which field a button read:
    // buttons 0, 1, 2, 3 play fields 2, 1, 0, 3. The "play " prefix also shows that playback does
    // not wait.
    EXPECT_EQ(sound.calls, (QStringList{"play /snd/f2.wav", "play /snd/f1.wav", "play /snd/f0.wav", "play /snd/f3.wav", "stop"}));

    // An empty field plays nothing; neither does a machine without audio output.
    sound.calls.clear();
    // Field 2 is emptied because button 0 reads that one.
    dlg->cboSoundFile(2)->setCurrentText(QString());
    dlg->cmdSoundAbspielen_Click(0);
    // Field 1 still holds a file, so the silence after the next click can only come from the
    // missing device.
    sound.device = false;
    dlg->cmdSoundAbspielen_Click(1);
    EXPECT_TRUE(sound.calls.isEmpty());

    // The picker offers wave files from the field's folder, else the media folder.
    const std::pair<QString, QString> starts[] = {{QStringLiteral("/snd/f1.wav"), QStringLiteral("/snd")},
                                                  {QStringLiteral("f1.wav"), media.path()},
                                                  {QStringLiteral("/f1.wav"), media.path()}};
    // Earlier steps may have set the flag, so it is cleared before the picker rounds.
    dlg->m_bOptionsChanged = false;
    for (const auto& [text, start] : starts) {
        dlg->cboSoundFile(1)->setCurrentText(text);
        requests.clear();
        dlg->cmdSoundWaehlen_Click(1);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].m_Ordnervorgabe, start) << text.toStdString();
        EXPECT_TRUE(requests[0].m_ShowFiles);
        EXPECT_EQ(requests[0].m_DateifilterText, QStringLiteral("wav"));
        EXPECT_EQ(dlg->cboSoundFile(1)->currentText(), text); // cancelled
    }
    pickerAnswer = media.filePath(QStringLiteral("gong.wav"));
    QTest::mouseClick(named<QPushButton>(*dlg, QStringLiteral("cmdSoundWaehlen(0)")), Qt::LeftButton);
    // The picker follows the same crossing as playback: button 0 fills field 2, which is saved as
    // the error sound.
    EXPECT_EQ(dlg->cboSoundFile(2)->currentText(), pickerAnswer);
    dlg->cmdSpeichern_Click();
    EXPECT_EQ(Options().ErrorPlaySoundFile, pickerAnswer);
    frmMainOptions::SoundFolder() = before;
}

TEST_F(OptionPagesTest, PathsThatAreNotUtf8SurviveASaveUnchanged)
{
    // Bytes that are not UTF-8 stand in the text as lone surrogates.
    const QString odd = QStringLiteral("/daten/M") + QChar(0xDCFC) + QStringLiteral("ll ") + QChar(0xDC80);
    // The entries belong to different pages, and the dialog is opened on yet another one. Saving
    // must preserve fields that were never on view, including a font name and a folder template.
    const Entries entries = {{QStringLiteral("Options"), QStringLiteral("FileCompareApp"), odd + QStringLiteral("/diff")},
                             {QStringLiteral("ZIP"), QStringLiteral("TempFolder"), odd + QStringLiteral("/zip")},
                             {QStringLiteral("Sound"), QStringLiteral("ErrorPlaySoundFile"), odd + QStringLiteral("/a.wav")},
                             {QStringLiteral("Font"), QStringLiteral("LogFont"), QStringLiteral("Schrift") + QChar(0xDCFF)},
                             {QStringLiteral("FolderTemplates"), QStringLiteral("F0"), odd}};
    writeSettings(Paths().SettingsFile, entries);
    auto dlg = open(4);
    // One genuine change, so that there is something to save.
    control<QCheckBox>(*dlg, "Options|HideLog")->click();
    dlg->cmdSpeichern_Click();
    const SettingsDictionary dic = saved();
    for (const Entry& e : entries)
        EXPECT_EQ(dic.Value(e.section + u'|' + e.key), e.value) << e.key.toStdString();
    // Proves that the file was really rewritten; without it, the unchanged values above could
    // simply be those the test stored itself.
    EXPECT_EQ(dic.Value(QStringLiteral("Options|HideLog")), QStringLiteral("1"));
}

} // namespace
