// The two import windows driven headless: folder, tree or list, import with
// its message box, settings kept on closing, and screenshots.
#include "ModalDriver.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/TextEncoding.h"
#include "tools/importexport/frmProfilImport.h"
#include "tools/importexport/frmSchedulerTaskImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Gives each test an old installation in a temporary folder: two profiles, one of them in a
// subfolder, and two tasks.
class ImportWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitProgramFolders();
        Options().ThemeDarkMode = false;
        // The closing slash matters: file names are appended directly, and the folder setting is
        // later compared with this exact text.
        old = dir.filePath(QStringLiteral("Alt/profile/"));
        oldTasks = dir.filePath(QStringLiteral("Alt/Task/"));
        QDir().mkpath(old + QStringLiteral("Arbeit"));
        QDir().mkpath(oldTasks);
        WriteAll(old + QStringLiteral("Arbeit/Täglich.pvd"), ToAnsiCodePage(QStringLiteral("[Allgemein]\r\nKopiermodus=1\r\n")));
        WriteAll(old + QStringLiteral("Backup.pvd"), QByteArray("[Allgemein]\r\nKopiermodus=5\r\n"));
        // The two modes differ so that the list can show different kinds of schedule; Mode=2 is
        // expected as "Wöchentlich".
        WriteAll(oldTasks + QStringLiteral("1.task"), QByteArray("[Task]\r\nName=Nacht\r\nMode=1\r\n"));
        WriteAll(oldTasks + QStringLiteral("2.task"), QByteArray("[Task]\r\nName=Woche\r\nMode=2\r\nCutLogFile=0\r\n"));
    }
    // The options outlive the test, so the dark theme set for the screenshots has to be taken
    // back.
    void TearDown() override { Options().ThemeDarkMode = false; }

    QTemporaryDir dir;
    QString old;
    QString oldTasks;
};

} // namespace

TEST_F(ImportWindows, ProfileImportWindowImportsAndKeepsItsSettings)
{
    frmProfilImport w;
    // The folder is entered before the window is shown, because the tree is built from it on the
    // first activation.
    w.txtProfilFolder->setEditText(old);
    w.show();
    QCoreApplication::processEvents(); // the first activation builds the tree
    QTreeWidgetItem* root = w.tvwProfil->topLevelItem(0);
    // topLevelItem gives null for an empty tree, so the test stops here instead of following a
    // null pointer.
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), " Arbeit");
    // Unticking the folder unticks the profile in it.
    root->child(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(root->child(0)->child(0)->checkState(0), Qt::Unchecked);
    // Importing into a new folder switches the overwrite rule off, so the box is unticked again
    // before the rule is chosen.
    w.chkImportNewFolder->setChecked(true);
    EXPECT_FALSE(w.cboRuleOverwrite->isEnabled());
    w.chkImportNewFolder->setChecked(false);
    w.cboRuleOverwrite->setCurrentIndex(0);

    QString message;
    // Registered before the click, because the click does not return until the message box has
    // been closed.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        message = box->text();
        box->accept();
    });
    w.cmdOK->click();
    // Two profiles were found, but Arbeit/Täglich was unticked along with its folder, so only
    // Backup counts.
    EXPECT_EQ(message, "Es wurden 1 Profil(e) importiert.");
    // The profile keeps its name and changes its ending from .pvd to .v4p.
    EXPECT_TRUE(QFile::exists(Paths().ProfileFolder + QStringLiteral("Backup.v4p")));
    EXPECT_FALSE(QFile::exists(Paths().ProfileFolder + QStringLiteral("Arbeit/Täglich.v4p")));
    EXPECT_TRUE(w.rtfLog->toPlainText().contains(QStringLiteral(" - Importiere Profil: Backup")));
    EXPECT_TRUE(w.ProfilesImported());
    // Closing the window is what saves the folder and the rule, so the settings are read only
    // after this.
    w.reject();
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("ImportVersion3"), QStringLiteral("ImportFolder"), QString(), Paths().SettingsFile), old);
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("ImportVersion3"), QStringLiteral("RuleOverwrite"), QString(), Paths().SettingsFile), "0");

    // A second window has to come up with the values the first one stored.
    frmProfilImport again;
    EXPECT_EQ(again.txtProfilFolder->currentText(), old);
    EXPECT_EQ(again.cboRuleOverwrite->currentIndex(), 0);
}

TEST_F(ImportWindows, TaskImportWindowListsImportsAndTicksAll)
{
    frmSchedulerTaskImport w;
    w.txtTasksFolder->setText(oldTasks);
    w.show();
    QCoreApplication::processEvents(); // the first activation lists the folder
    ASSERT_EQ(w.lvwTasks->topLevelItemCount(), 2);
    EXPECT_EQ(w.lvwTasks->topLevelItem(0)->text(0), "Nacht");
    EXPECT_EQ(w.lvwTasks->topLevelItem(1)->text(1), "Wöchentlich");
    // All tasks start out ticked, so the first click clears them and the second one ticks them
    // again.
    w.cmdSelectUnselect->click();
    EXPECT_EQ(w.lvwTasks->topLevelItem(1)->checkState(0), Qt::Unchecked);
    QString message;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        message = box->text();
        box->accept();
    });
    // With nothing ticked a message comes up and the window stays usable, so the same button can
    // be tried again.
    w.cmdOK->click();
    EXPECT_EQ(message, "Es sind keine Tasks ausgewählt!");
    w.cmdSelectUnselect->click();
    EXPECT_EQ(w.lvwTasks->topLevelItem(1)->checkState(0), Qt::Checked);
    // Each expected box gets a handler of its own, registered just before the click that opens it.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        message = box->text();
        box->accept();
    });
    w.cmdOK->click();
    EXPECT_EQ(message, "Es wurden 2 Task(s) importiert.");
    EXPECT_TRUE(w.TasksImported());
    w.reject();
    // The task folder is kept in the scheduler's settings file, unlike the profile folder, which
    // goes into the program's own.
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("ImportVersion3"), QStringLiteral("ImportFolderTask"), QString(),
                                 Paths().SchedulerSettingsFile),
              oldTasks);
}

TEST_F(ImportWindows, Screenshots)
{
    for (bool dark : {false, true}) {
        // Set before the windows are built, so that they come up in the wanted theme.
        Options().ThemeDarkMode = dark;
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        frmProfilImport p;
        p.txtProfilFolder->setEditText(old);
        p.show();
        QCoreApplication::processEvents();
        // Opens the subfolder so that the profile in it appears in the picture.
        p.tvwProfil->expandAll();
        p.LogText(QStringLiteral("Importiere Profil: Backup"));
        // An empty result from SaveScreenshot counts as a failure.
        EXPECT_FALSE(SaveScreenshot(&p, QStringLiteral("frmProfilImport_") + theme).isEmpty());
        p.reject();
        frmSchedulerTaskImport t;
        t.txtTasksFolder->setText(oldTasks);
        t.show();
        QCoreApplication::processEvents();
        t.LogText(QStringLiteral("Importiere Task: Nacht"));
        EXPECT_FALSE(SaveScreenshot(&t, QStringLiteral("frmSchedulerTaskImport_") + theme).isEmpty());
        t.reject();
    }
}
