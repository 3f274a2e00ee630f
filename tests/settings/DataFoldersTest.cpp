/*
 * Checks which folders and paths the program sets up for the data folder named by an environment
 * variable. Two tests start the set-up again on another folder; as the paths and the variable are
 * shared by the whole process, they save both beforehand and put them back before checking
 * results.
 */
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "settings/DataFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DataFolders, LayoutLivesUnderTheChosenDataFolder)
{
    const auto& p = Paths();
    const QString root = testing_support::DataFolder();
    EXPECT_EQ(p.MachineDataFolder, root);
    EXPECT_EQ(p.DataFolder, root);
    EXPECT_EQ(p.SettingsFile, root + "/Dorader.data");
    EXPECT_EQ(p.ErrorLogFile, root + "/Log/error.txt");
    EXPECT_EQ(p.ArchiveFolder, root + "/Archive/");
    for (const QString& folder : {p.LogFolder, p.LanguageFolder, p.TaskFolder, p.ScreenshotFolder,
                                  p.ArchiveFolder, p.ProfileFolder, p.TempFolder, p.ScriptsFolder})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_TRUE(p.TaskTempLogFile.startsWith(p.TempFolder + "S"));
}

TEST(DataFolders, UncreatableFolderIsReported)
{
    // Nothing can be created below /proc, even by root, so the set-up fails reliably and returns
    // its message.
    const QByteArray saved = qgetenv("DORADER_DATA");
    qputenv("DORADER_DATA", "/proc/dorader-cannot-exist/x");
    const ProgramPaths before = Paths();
    const QString msg = InitMainAll();
    Paths() = before;
    qputenv("DORADER_DATA", saved);
    EXPECT_EQ(msg, "Can't create folder '/proc/dorader-cannot-exist/x'!");
}

TEST(DataFolders, TheProfileFolderKeepsTheCaseOfTheDataFolder)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/Programm Daten/Dorader4";
    const QByteArray saved = qgetenv("DORADER_DATA");
    qputenv("DORADER_DATA", root.toUtf8());
    const ProgramPaths before = Paths();
    const QString msg = InitMainAll();
    // The new paths are copied out before the old ones return, since Paths() refers to one shared
    // object.
    const ProgramPaths after = Paths();
    Paths() = before;
    qputenv("DORADER_DATA", saved);
    EXPECT_TRUE(msg.isEmpty()) << msg.toStdString();
    EXPECT_EQ(after.ProfileFolder, root + "/profile/");
    EXPECT_TRUE(QFileInfo(after.ProfileFolder).isDir());
    // A first start lays out the folders and writes no file.
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden).size(), 0);
    QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // The sort goes by character code, which puts capitals before small letters: "Task" comes
    // before "lang".
    folders.sort();
    EXPECT_EQ(folders, (QStringList{"Archive", "Log", "Screenshot", "Scripts", "Task", "lang", "profile", "temp"}));
}
