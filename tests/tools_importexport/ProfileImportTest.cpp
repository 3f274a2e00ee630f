// The profile import run over an old profile tree made by the tests.
#include "TestSupport.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "settings/TextEncoding.h"
#include "tools/importexport/ProfileImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

struct Tree {
    QTemporaryDir dir;
    QString old = dir.filePath(QStringLiteral("Alt/Profile/"));
    QString now = dir.filePath(QStringLiteral("profile/"));

    Tree() { QDir().mkpath(now); }
    void profile(const QString& relative, const QString& body = QStringLiteral("[Allgemein]\r\nKopiermodus=1\r\n"))
    {
        QDir().mkpath(QFileInfo(old + relative).path());
        WriteAll(old + relative, ToAnsiCodePage(body));
    }
    ProfileImportCounts run(ProfileImportRule rule, bool newFolder, QStringList* lines = nullptr)
    {
        const OldProfileNode root = BuildOldProfileTree(old);
        return ImportProfiles(root, {rule, newFolder, now}, [lines](const QString& l) {
            if (lines)
                lines->append(l);
        });
    }
};

QStringList texts(const OldProfileNode& n)
{
    QStringList out;
    for (const OldProfileNode& c : n.Children)
        out << c.Text;
    return out;
}

} // namespace

TEST(OldProfileTree, FoldersSortAheadAndEmptyOnesAreLeftOut)
{
    Tree t;
    t.profile(QStringLiteral("b.pvd"));
    t.profile(QStringLiteral("A.PVD"));
    t.profile(QStringLiteral("Arbeit/Täglich/Backup.pvd"));
    QDir().mkpath(t.old + QStringLiteral("Leer/Tiefer"));
    WriteAll(t.old + QStringLiteral("Leer/notes.txt"), "x");
    ASSERT_EQ(symlink(t.old.toLocal8Bit().constData(), (t.old + QStringLiteral("Arbeit/loop")).toLocal8Bit().constData()), 0);
    const OldProfileNode root = BuildOldProfileTree(t.old);
    EXPECT_EQ(texts(root), (QStringList{QStringLiteral(" Arbeit"), QStringLiteral("A"), QStringLiteral("b")}));
    EXPECT_EQ(texts(root.Children[0]), QStringList{QStringLiteral(" Täglich")});
    EXPECT_EQ(SelectedOldProfiles(root).size(), 3);
    EXPECT_TRUE(BuildOldProfileTree(t.dir.filePath(QStringLiteral("Alt"))).Children.isEmpty());
    EXPECT_TRUE(IsOldProfileFolder(t.old));
}

TEST(OldProfileTree, UntickingAFolderUnticksItsDirectChildren)
{
    Tree t;
    t.profile(QStringLiteral("Arbeit/a.pvd"));
    t.profile(QStringLiteral("c.pvd"));
    OldProfileNode root = BuildOldProfileTree(t.old);
    SetNodeCheck(root.Children[0], false);
    const auto selected = SelectedOldProfiles(root);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0]->Text, "c");
}

TEST(OldProfileImport, SavesAtTheSameRelativePlaceWithItsCompanions)
{
    Tree t;
    t.profile(QStringLiteral("Arbeit/Täglich/Backup.pvd"));
    WriteAll(t.old + QStringLiteral("Arbeit/Täglich/Backup.LOG"), ToAnsiCodePage(QStringLiteral("a - b\r\n")));
    WriteAll(t.old + QStringLiteral("Arbeit/Täglich/Backup.vr2"), QByteArray("0,\"Root\"\r\n0,\"C:\\\"\r\n"));
    WriteAll(t.old + QStringLiteral("Arbeit/Täglich/Backup.vrl"), QByteArray("0,\"Root\"\r\n1,\"D:\\\"\r\n"));
    QStringList lines;
    const ProfileImportCounts c = t.run(ProfileImportRule::Overwrite, false, &lines);
    EXPECT_EQ(c.Imported, 1);
    EXPECT_EQ(c.Logs, 1);
    EXPECT_EQ(c.References, 1);
    EXPECT_EQ(c.Errors, 0);
    EXPECT_TRUE(lines.contains(QStringLiteral("Importiere Profil: Arbeit \\ Täglich \\ Backup")));
    const QString saved = t.now + QStringLiteral("Arbeit/Täglich/Backup.v4p");
    ASSERT_TRUE(ProfilLaden(saved));
    EXPECT_EQ(CurrentProfile().CopyMode, 1);
    EXPECT_TRUE(QFile::exists(t.now + QStringLiteral("Arbeit/Täglich/Backup.txt")));
    EXPECT_TRUE(testing_support::FromUtf16Le(ReadAll(t.now + QStringLiteral("Arbeit/Täglich/Backup.v4r"))).contains(u"C:/"));
    EXPECT_EQ(c.Message, "Es wurden 1 Profil-Referenzdatei(en) importiert.");
}

TEST(OldProfileImport, RenameRuleTakesTheNextFreeNameAndStopsAfter100)
{
    Tree t;
    t.profile(QStringLiteral("Backup.pvd"));
    WriteAll(t.now + QStringLiteral("Backup.v4p"), "keep0");
    WriteAll(t.now + QStringLiteral("Backup (1).v4p"), "keep1");
    ProfileImportCounts c = t.run(ProfileImportRule::Rename, false);
    EXPECT_EQ(c.Imported, 1);
    EXPECT_TRUE(QFile::exists(t.now + QStringLiteral("Backup (2).v4p")));
    EXPECT_EQ(ReadAll(t.now + QStringLiteral("Backup.v4p")), "keep0");
    for (int k = 3; k <= 100; ++k)
        WriteAll(t.now + QStringLiteral("Backup (%1).v4p").arg(k), "x");
    QStringList lines;
    c = t.run(ProfileImportRule::Rename, false, &lines);
    EXPECT_EQ(c.Imported, 0);
    EXPECT_EQ(c.Errors, 1);
    EXPECT_EQ(ReadAll(t.now + QStringLiteral("Backup (100).v4p")), "x");
    EXPECT_EQ(c.Message, "Beim Import sind 1 Fehler aufgetreten!");
}

TEST(OldProfileImport, OverwriteReplacesAtomicallyAndAFailedSaveIsAnError)
{
    Tree t;
    t.profile(QStringLiteral("Backup.pvd"));
    WriteAll(t.now + QStringLiteral("Backup.v4p"), "[General]\r\nCopyMode=3\r\n");
    QFile::setPermissions(t.now + QStringLiteral("Backup.v4p"), QFileDevice::ReadOwner);
    ProfileImportCounts c = t.run(ProfileImportRule::Overwrite, false);
    EXPECT_EQ(c.Imported, 1);
    ASSERT_TRUE(ProfilLaden(t.now + QStringLiteral("Backup.v4p")));
    EXPECT_EQ(CurrentProfile().CopyMode, 1);
    // A folder in the new profile's place: the save fails, also for root.
    t.profile(QStringLiteral("Ordner.pvd"));
    QDir().mkpath(t.now + QStringLiteral("Ordner.v4p"));
    QStringList lines;
    c = t.run(ProfileImportRule::Overwrite, false, &lines);
    EXPECT_EQ(c.Imported, 1);
    EXPECT_EQ(c.Errors, 1);
    EXPECT_TRUE(QFileInfo(t.now + QStringLiteral("Ordner.v4p")).isDir());
    EXPECT_TRUE(lines.filter(QStringLiteral("FEHLER: ")).size() == 1);
    QDir(t.now + QStringLiteral("Ordner.v4p")).removeRecursively();
    QFile::remove(t.old + QStringLiteral("Ordner.pvd"));
    if (geteuid() != 0) {
        QFile::setPermissions(t.now, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        c = t.run(ProfileImportRule::Overwrite, false);
        QFile::setPermissions(t.now, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(c.Imported, 0);
        EXPECT_EQ(c.Errors, 1);
        ASSERT_TRUE(ProfilLaden(t.now + QStringLiteral("Backup.v4p")));
        EXPECT_EQ(CurrentProfile().CopyMode, 1); // the earlier import still stands
    }
}

TEST(OldProfileImport, NewFolderAndNothingTickedAndReaderFailure)
{
    Tree t;
    t.profile(QStringLiteral("a.pvd"));
    t.profile(QStringLiteral("bad.pvd"), QStringLiteral("[Allgemein]\r\nKopiermodus=x\r\n"));
    QStringList lines;
    ProfileImportCounts c = t.run(ProfileImportRule::Overwrite, true, &lines);
    EXPECT_EQ(c.Imported, 1);
    EXPECT_EQ(c.Errors, 1);
    ASSERT_FALSE(c.ImportFolderName.isEmpty());
    EXPECT_TRUE(QFile::exists(t.now + c.ImportFolderName + QStringLiteral("/a.v4p")));
    EXPECT_EQ(lines.last(), QStringLiteral("Ordner: ") + c.ImportFolderName);

    OldProfileNode root = BuildOldProfileTree(t.old);
    for (OldProfileNode& n : root.Children)
        n.Checked = false;
    lines.clear();
    c = ImportProfiles(root, {}, [&lines](const QString& l) { lines << l; });
    EXPECT_EQ(c.Message, "Es sind keine Profile ausgewählt!");
    EXPECT_TRUE(lines.isEmpty());
}

TEST(OldProfileTree, UnreadableFoldersArePassedOver)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    Tree t;
    t.profile(QStringLiteral("Gesperrt/x.pvd"));
    t.profile(QStringLiteral("y.pvd"));
    QFile::setPermissions(t.old + QStringLiteral("Gesperrt"), QFileDevice::Permissions());
    const OldProfileNode root = BuildOldProfileTree(t.old);
    QFile::setPermissions(t.old + QStringLiteral("Gesperrt"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(texts(root), QStringList{QStringLiteral("y")});
}
