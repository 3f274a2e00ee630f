// The data export and data import windows, headless: their input checks and
// messages, the logs boxes under their groups, the settings they keep, an
// export and an import driven from the toolbar, the probe's message, the
// restart, and a screenshot of each window in the light and the dark theme.
#include "ModalDriver.h"
#include "DarkModeScope.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "core/SettingsRestored.h"
#include "platform/NamedMutex.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "tools/importexport/frmExport.h"
#include "tools/importexport/frmImport.h"
#include "ui/CommandBars.h"
#include "system/MainInit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Creates the parent folders first, since writing a file does not create the directories above it;
// mkpath also succeeds when they already exist.
void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteAll(path, bytes);
}

class DataWindowsTest : public ::testing::Test {
protected:
    // The settings file, the log options and the restored flag live outside the temporary root, so
    // they are reset before each test. Without this a test would start with the ticks, names and
    // folders that an earlier window saved on closing.
    void SetUp() override
    {
        ClearSettingsRestored();
        CurrentLogOptions().ThemeDarkMode = false;
        QFile::remove(Paths().SettingsFile);
        // The export test ticks only the tasks and expects a total of 1 saved file, so a second
        // task file written here would change that log line.
        put(Paths().TaskFolder + QStringLiteral("1.v4t"), "task");
        put(Paths().ProfileFolder + QStringLiteral("P.v4p"), "profile");
        // The folder has to exist beforehand, because an export into a missing folder is refused
        // with a message of its own.
        backup = root.path() + QStringLiteral("/backup");
        QDir().mkpath(backup);
    }
    // Removes what the windows saved, so that later tests in the same process do not start from
    // it.
    void TearDown() override
    {
        QFile::remove(Paths().SettingsFile);
        ClearSettingsRestored();
    }

    // Runs act while a message box comes up; its text comes back.
    QString withBox(const std::function<void()>& act, QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        QString text;
        // The handler has to be in place before act runs, because the box blocks inside act until
        // something closes it. If no box comes up the text stays empty, and a comparison with an
        // expected message fails.
        WhenModal<QMessageBox>([&text, button](QMessageBox* box) {
            text = box->text();
            // button() gives null when the box has no such standard button; accepting the box then
            // still ends its modal loop instead of leaving the test hanging.
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->accept();
        });
        act();
        return text;
    }

    QTemporaryDir root;
    QString backup;
};

} // namespace

// Each step mends just the fault the last message named, so the next message shows which check
// comes after it: data, folder named, folder found, file name.
TEST_F(DataWindowsTest, ExportChecksItsInputInOrderAndKeepsItsSettings)
{
    {
        // The window lives in its own block, so it is closed and destroyed before the settings
        // file is read back below.
        frmExport w;
        EXPECT_FALSE(w.chkLogProfil->isEnabled());
        EXPECT_EQ(withBox([&] { w.StartExport(); }), QStringLiteral("Es wurden keine Daten ausgewählt."));
        w.chkTasks->setChecked(true);
        EXPECT_EQ(withBox([&] { w.StartExport(); }), QStringLiteral("Es wurde kein Sicherungsordner festgelegt."));
        w.cboSicherungsordner->setEditText(root.path() + QStringLiteral("/missing"));
        EXPECT_EQ(withBox([&] { w.StartExport(); }), QStringLiteral("Der Sicherungsordner konnte nicht gefunden werden."));
        w.cboSicherungsordner->setEditText(backup);
        // A name made of blanks counts as no name.
        w.cboDateiname->setEditText(QStringLiteral("   "));
        EXPECT_EQ(withBox([&] { w.StartExport(); }),
                  QStringLiteral("Es wurde kein Name für die Sicherungsdatei angegeben."));
        // Four refused starts have left the log empty, so the checks come before the first log
        // line.
        EXPECT_TRUE(w.txtLOG->toPlainText().isEmpty());
        // The logs box follows its group: unticked and disabled with it.
        w.chkLogTask->setChecked(true);
        w.chkTasks->setChecked(false);
        EXPECT_FALSE(w.chkLogTask->isEnabled());
        EXPECT_FALSE(w.chkLogTask->isChecked());
        // Ticking the group again enables its logs box but does not bring back the earlier tick.
        w.chkTasks->setChecked(true);
        EXPECT_TRUE(w.chkLogTask->isEnabled());
        EXPECT_FALSE(w.chkLogTask->isChecked());
        // Quoted text is taken literally and the rest as a date pattern: "Save" stays as it is and
        // yyyy becomes the year, which gives "= Save 20" and two more digits. Only the start is
        // compared, so what becomes of the bar and the x is left open.
        w.cboDateiname->setEditText(QStringLiteral("\"Save\" yyyy|x"));
        EXPECT_TRUE(w.lblDateiname->text().startsWith(QStringLiteral("= Save 20")));
        w.cboDateiname->setEditText(QStringLiteral("\"Data\" yyyy"));
        // Control 10 starts the run from the toolbar, here the export and in the import window the
        // import.
        w.cbrMain->FindControl(10, true)->trigger();
        EXPECT_TRUE(QFileInfo::exists(w.LastArchive())) << w.LastArchive().toStdString();
        EXPECT_TRUE(w.txtLOG->toPlainText().contains(QStringLiteral(" - Es wurden insgesamt 1 Dateien gesichert.")));
        EXPECT_TRUE(w.txtLOG->toPlainText().contains(QStringLiteral(" - Gesichert: Task/1.v4t")));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Dorader Datenexport"));
        w.close();
    }
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    // Double quotes in the name are stored as bars: "Data" yyyy is written as |Data| yyyy, and the
    // second window below turns it back.
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("AppBackup"), QStringLiteral("ExportZipName"), QString(), dic),
              QStringLiteral("|Data| yyyy"));
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("AppBackup"), QStringLiteral("ExportTask"), QString(), dic), u"1");
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("FolderTemplates"), QStringLiteral("F0"), QString(), dic), backup);
    // Stores a ticked logs box under an unticked group, a pair the window itself does not allow;
    // on loading, the logs box has to come up unticked and disabled.
    ProfileSaveItemDIC(QStringLiteral("AppBackup"), QStringLiteral("ExportProfile"), QStringLiteral("0"), dic);
    ProfileSaveItemDIC(QStringLiteral("AppBackup"), QStringLiteral("ExportProfileLog"), QStringLiteral("1"), dic);
    QString error;
    // The window below loads this file, so its checks would mean nothing if the save had failed.
    ASSERT_TRUE(ProfileSaveDIC(dic, Paths().SettingsFile, error));
    frmExport again;
    EXPECT_EQ(again.cboDateiname->currentText(), QStringLiteral("\"Data\" yyyy"));
    EXPECT_EQ(again.cboSicherungsordner->currentText(), backup);
    EXPECT_TRUE(again.chkTasks->isChecked());
    EXPECT_FALSE(again.chkLogProfil->isChecked());
    EXPECT_FALSE(again.chkLogProfil->isEnabled());
}

TEST_F(DataWindowsTest, ImportRestoresRefusesAndAsksForTheRestart)
{
    // An archive of the tasks and the options, written by the export window.
    put(Paths().SettingsFile, "[AppBackup]\r\n");
    QString archive;
    {
        frmExport w;
        w.chkTasks->setChecked(true);
        // With the options ticked, the settings file written above goes into the archive; the
        // restart part of this test depends on it.
        w.chkEinstellungen->setChecked(true);
        w.cboSicherungsordner->setEditText(backup);
        w.StartExport();
        archive = w.LastArchive();
        w.close();
    }
    // The new content tells the outcomes apart: "changed" means the import left the file alone,
    // "task" means it was restored.
    put(Paths().TaskFolder + QStringLiteral("1.v4t"), "changed");

    frmImport w;
    EXPECT_EQ(withBox([&] { w.StartImport(); }), QStringLiteral("Es wurden keine Daten ausgewählt."));
    w.chkTasks->setChecked(true);
    w.StartImport(); // no archive named: nothing at all
    EXPECT_TRUE(w.txtLOG->toPlainText().isEmpty());
    w.txtSicherungsordner->setText(archive);

    // A scheduler that runs blocks the tasks.
    {
        // Holding this mutex stands for a running scheduler. It is released at the end of the
        // block, which is what lets the next import through.
        NamedMutex scheduler;
        ASSERT_TRUE(scheduler.Acquire(ProgramMutexFolder(), QStringLiteral("Global\\DoraderScheduler4"),
                                      NamedMutex::Kind::Exclusive));
        QString text = withBox([&] { w.StartImport(); });
        // Carriage returns are dropped so that the comparison holds for either kind of line end.
        text.remove(u'\r');
        EXPECT_TRUE(text.endsWith(QStringLiteral("zuerst beendet werden: \n\nDorader Scheduler"))) << text.toStdString();
    }
    // The refusal comes before anything is written.
    EXPECT_EQ(ReadAll(Paths().TaskFolder + QStringLiteral("1.v4t")), "changed");

    w.cbrMain->FindControl(10, true)->trigger();
    EXPECT_EQ(ReadAll(Paths().TaskFolder + QStringLiteral("1.v4t")), "task");
    // Restoring tasks alone asks for no restart; only once the options are restored as well is it
    // needed.
    EXPECT_FALSE(w.RestartNeeded());
    EXPECT_FALSE(w.txtLOG->toPlainText().contains(QStringLiteral("INFO:")));

    w.chkEinstellungen->setChecked(true);
    w.StartImport();
    EXPECT_TRUE(w.RestartNeeded());
    // This flag is shared by the whole process, which is why SetUp and TearDown clear it.
    EXPECT_TRUE(SettingsRestored());
    EXPECT_TRUE(w.txtLOG->toPlainText().contains(QStringLiteral("INFO: Dorader muss neu gestartet werden")));

    // A damaged archive: the error line and the box.
    put(root.path() + QStringLiteral("/bad.zip"), "no archive");
    w.txtSicherungsordner->setText(root.path() + QStringLiteral("/bad.zip"));
    // The box gives only the general message; the error number goes into the log.
    EXPECT_EQ(withBox([&] { w.StartImport(); }), QStringLiteral("Der Import wurde mit einem Fehler beendet!"));
    EXPECT_TRUE(w.txtLOG->toPlainText().contains(QStringLiteral("Beim Import ist ein Fehler aufgetreten: 541")));

    bool restart = false;
    // The window asks for the restart through this callback, so the test can watch the request
    // without the program ending.
    w.RestartRequest = [&](bool r) { restart = r; };
    // Cancelling has to leave the variable false, and the same call answered with OK has to set
    // it.
    withBox([&] { w.DoRestart(); }, QMessageBox::Cancel);
    EXPECT_FALSE(restart);
    withBox([&] { w.DoRestart(); }, QMessageBox::Ok);
    EXPECT_TRUE(restart);
    // The restored settings file is not written over when the window closes.
    EXPECT_EQ(ReadAll(Paths().SettingsFile).left(11), QByteArray("[AppBackup]"));
}

TEST_F(DataWindowsTest, Screenshots)
{
    for (bool dark : {false, true}) {
        // The theme is set before the windows are built and holds for one pass of the loop.
        const testing_support::DarkModeScope scope(dark);
        const QString theme = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        {
            frmExport w;
            w.chkProfile->setChecked(true);
            w.chkLogProfil->setChecked(true);
            w.cboSicherungsordner->setEditText(backup);
            w.show();
            // No handler waits for a box here, so the input has to pass every check: the profiles
            // are ticked and the folder exists. A message box would block the test.
            w.StartExport();
            SaveScreenshot(&w, QStringLiteral("frmExport") + theme);
            w.close();
        }
        {
            frmImport w;
            w.chkTasks->setChecked(true);
            // The archive does not exist, which does no harm because the window is only shown and
            // no import is started.
            w.txtSicherungsordner->setText(root.path() + QStringLiteral("/none.zip"));
            // Written by hand, so that the picture shows a filled log without an import.
            w.Log_Text(QStringLiteral("Sicherungsdatei: ") + w.txtSicherungsordner->text());
            w.show();
            SaveScreenshot(&w, QStringLiteral("frmImport") + theme);
            w.close();
        }
    }
}
