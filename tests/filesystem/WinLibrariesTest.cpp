// The library rows of the special-folder table from the XDG user folders of
// a home of the test's own, and the settings the folder picker is opened with.
#include "TestSupport.h"
#include "filesystem/WinLibraries.h"
#include "settings/StringCollection.h"

#include <QDir>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using namespace testing_support;

namespace {

// Points HOME and XDG_CONFIG_HOME at a temporary folder for the length of one test, so the real
// user folders of the machine have no influence on the rows.
class Libraries : public ::testing::Test {
protected:
    // The initializers save both variables before the body overwrites them; the destructor depends
    // on that order.
    Libraries()
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        // Resolves symlinks in the temporary path, because the tests compare whole paths as text.
        home = QDir(m_dir.path()).canonicalPath();
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        QDir().mkpath(home + QStringLiteral("/.config"));
    }
    // The environment belongs to the whole process, so later tests would otherwise look into a
    // folder that is already deleted.
    ~Libraries() override
    {
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_config);
    }

    QString home;

private:
    QTemporaryDir m_dir;
    QByteArray m_home, m_config;
};

TEST_F(Libraries, OneRowPerUserFolderThatExists)
{
    // An entry that names $HOME itself, as the videos line does, is how this format marks a folder
    // as unused.
    WriteAll(home + QStringLiteral("/.config/user-dirs.dirs"),
             "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
             "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"
             "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
             "XDG_VIDEOS_DIR=\"$HOME/\"\n");
    QDir().mkpath(home + QStringLiteral("/Dokumente"));
    QDir().mkpath(home + QStringLiteral("/Musik"));
    // Bilder is set up but missing; the videos folder is switched off.

    SpecialFolderTable table{{"d0", "d1", "Desktop", "/home/x/Desktop", "1"}, {"", "", "Fav", "/f", "2"}};
    // The count goes in and comes out: it starts at the two rows already present, and the two
    // existing folders raise it to 4.
    qint32 rows = 2;
    GetWinBibs(table, rows);

    EXPECT_EQ(rows, 4);
    ASSERT_EQ(table.size(), 4);
    EXPECT_EQ(table[0], (QStringList{"d0", "d1", "Desktop", "/home/x/Desktop", "1"}));
    // New rows go behind the old ones, with the name wrapped in "Bibliothek '...'" and "3" in the
    // last column.
    EXPECT_EQ(table[2], (QStringList{"", "", "Bibliothek 'Dokumente'", home + QStringLiteral("/Dokumente"), "3"}));
    EXPECT_EQ(table[3], (QStringList{"", "", "Bibliothek 'Musik'", home + QStringLiteral("/Musik"), "3"}));
}

TEST_F(Libraries, NothingWithoutUserFolders)
{
    SpecialFolderTable table;
    qint32 rows = 0;
    // No user-dirs.dirs is written in this test, so neither table nor count may grow.
    GetWinBibs(table, rows);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(table.isEmpty());
}

TEST(FolderPicker, GetsTheWindowsSettingsAndAnswersItsChoice)
{
    FolderPickerRequest seen;
    QString answer = QStringLiteral("/media/stick");
    SetFolderPicker([&](const FolderPickerRequest& r, CStringCollection*) {
        seen = r;
        return answer;
    });
    // The mixed true and false values make exchanged arguments visible; the second call flips all
    // six.
    EXPECT_EQ(xBrowseForFolder(QStringLiteral("/home/anna"), QStringLiteral("Ziel"), true, false, true, false, true,
                               true),
              answer);
    EXPECT_EQ(seen.m_Ordnervorgabe, QStringLiteral("/home/anna"));
    EXPECT_EQ(seen.m_WindowCaption, QStringLiteral("Ziel"));
    EXPECT_TRUE(seen.m_TextBox);
    EXPECT_FALSE(seen.m_AllowRename);
    EXPECT_TRUE(seen.m_ShowTemplateCombobox);
    EXPECT_FALSE(seen.m_ComputerAsRoot);
    EXPECT_TRUE(seen.m_ShowOnlyDrives);
    EXPECT_TRUE(seen.m_CreateFoldersAllowed);
    // The call has no arguments for these settings, so they must keep their neutral values.
    EXPECT_FALSE(seen.m_ShowFiles);
    EXPECT_FALSE(seen.m_Checkboxes);
    EXPECT_FALSE(seen.m_OrdnervorgabeIsRoot);
    EXPECT_EQ(seen.m_SpecialFolder, 0);

    answer.clear(); // the user cancels
    // Cancelling comes back as an empty string.
    EXPECT_EQ(xBrowseForFolder(QStringLiteral("/"), QString(), false, true, false, true, false, false), QString());
    EXPECT_TRUE(seen.m_AllowRename);
    EXPECT_TRUE(seen.m_ComputerAsRoot);
    SetFolderPicker(nullptr);
}

TEST(FolderPicker, CheckedPathsReachTheCallersCollectionEmptiedFirst)
{
    FolderPickerRequest request;
    request.m_Checkboxes = true;
    SetFolderPicker([](const FolderPickerRequest&, CStringCollection* items) {
        items->Add(QStringLiteral("/home/anna/a"));
        items->Add(QStringLiteral("/home/anna/b"));
        return QString();
    });
    CStringCollection items;
    items.Add(QStringLiteral("from before"));
    // The checked paths arrive through the collection, so the returned string may be empty
    // although something was chosen.
    EXPECT_EQ(FileFolderDialog(request, &items), QString());
    // A count of 2, not 3, proves that the older entry was removed before the picker added its
    // own.
    ASSERT_EQ(items.Count(), 2);
    // Item counts from 1.
    EXPECT_EQ(items.Item(1), QStringLiteral("/home/anna/a"));
    EXPECT_EQ(items.Item(2), QStringLiteral("/home/anna/b"));
    SetFolderPicker(nullptr);
}

} // namespace
