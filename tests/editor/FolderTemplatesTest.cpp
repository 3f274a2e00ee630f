// Folder templates in the main settings file, and the special folders of a
// home folder the test makes: known folders, mail and browser profiles,
// download folders and libraries.
#include "editor/FolderTemplates.h"

#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "filesystem/KnownFolders.h"
#include "settings/ProgramOptions.h"
#include "ui/frmSelectFileFolderDialog.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::WriteAll;

namespace {

QStringList itemsOf(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

class Templates : public ::testing::Test {
protected:
    void SetUp() override { write({{"F0", "/data/a"}, {"F1", "%USERPROFILE%\\%yyyy%"}, {"F3", "/data/d"}}); }
    void TearDown() override
    {
        Options().FolderTemplatesDeactivate = false;
        Options().FolderTemplatesLock = false;
        ProfileDeleteSection(QStringLiteral("FolderTemplates"), Paths().SettingsFile);
    }
    static void write(const std::vector<std::pair<const char*, const char*>>& keys)
    {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        ProfileDeleteSectionDIC(QStringLiteral("FolderTemplates"), dic);
        for (const auto& [key, value] : keys)
            ProfileSaveItemDIC(QStringLiteral("FolderTemplates"), QString::fromUtf8(key), QString::fromUtf8(value), dic);
        QString error;
        ASSERT_TRUE(ProfileSaveDIC(dic, Paths().SettingsFile, error)) << error.toStdString();
    }
    static QStringList listed()
    {
        QComboBox box;
        std::optional<SettingsDictionary> settings;
        GetAllFolderTemplates(&box, settings);
        return itemsOf(box);
    }
};

TEST_F(Templates, TheListEndsAtTheFirstGapAndTheNextFolderFillsIt)
{
    EXPECT_EQ(listed(), (QStringList{"/data/a", "%USERPROFILE%\\%yyyy%"})); // placeholders stay as entered

    QComboBox box;
    box.addItem(QStringLiteral("already there"));
    EXPECT_TRUE(AddNewFolderTemplate(QStringLiteral("/data/b"), &box, true));
    EXPECT_EQ(itemsOf(box), (QStringList{"already there", "/data/b"}));
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("FolderTemplates"), QStringLiteral("F2"), QString(),
                                 Paths().SettingsFile),
              QStringLiteral("/data/b"));
    EXPECT_EQ(listed(), (QStringList{"/data/a", "%USERPROFILE%\\%yyyy%", "/data/b", "/data/d"}));

    // A text that is listed is not added again; one that differs in case is
    // another folder here.
    EXPECT_FALSE(AddNewFolderTemplate(QStringLiteral("/data/a"), &box, true));
    EXPECT_FALSE(AddNewFolderTemplate(QStringLiteral("/data/d"), nullptr, false));
    EXPECT_TRUE(AddNewFolderTemplate(QStringLiteral("/DATA/A"), &box, false));
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(listed().size(), 5);
}

TEST_F(Templates, AGivenDictionaryIsReadAsItIsAndAMissingOneIsHandedBack)
{
    std::optional<SettingsDictionary> settings;
    QComboBox box;
    GetAllFolderTemplates(&box, settings);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("FolderTemplates"), QStringLiteral("F3"), QString(), *settings),
              QStringLiteral("/data/d"));

    SettingsDictionary other;
    ProfileSaveItemDIC(QStringLiteral("FolderTemplates"), QStringLiteral("F0"), QStringLiteral("/other"), other);
    settings = other;
    GetAllFolderTemplates(&box, settings); // appends; the file is not read
    EXPECT_EQ(itemsOf(box), (QStringList{"/data/a", "%USERPROFILE%\\%yyyy%", "/other"}));
}

TEST_F(Templates, DeactivateStopsTheListingAndLockTheAdding)
{
    const struct {
        bool deactivate, lock;
        int listedCount;
        bool added;
    } cases[] = {{true, false, 0, true}, {false, true, 2, false}, {true, true, 0, false}};
    int n = 0;
    for (const auto& c : cases) {
        SetUp();
        Options().FolderTemplatesDeactivate = c.deactivate;
        Options().FolderTemplatesLock = c.lock;
        EXPECT_EQ(listed().size(), c.listedCount) << c.deactivate << c.lock;
        EXPECT_EQ(AddNewFolderTemplate(QStringLiteral("/new") + QString::number(n++), nullptr, false), c.added)
            << c.deactivate << c.lock;
        Options().FolderTemplatesDeactivate = false;
        EXPECT_EQ(listed().size(), c.added ? 4 : 2); // F2 fills the gap before F3
    }
}

TEST_F(Templates, ThePickersTemplateBoxOffersThemSorted)
{
    frmSelectFileFolderDialog picker;
    picker.m_ShowTemplateCombobox = true;
    picker.Init_Form();
    EXPECT_EQ(itemsOf(*picker.cboPath), (QStringList{"%USERPROFILE%\\%yyyy%", "/data/a"}));
}

class SpecialFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = qgetenv("HOME");
        home = QDir(m_dir.path()).canonicalPath();
        qputenv("HOME", QFile::encodeName(home));
    }
    void TearDown() override { qputenv("HOME", m_home); }

    void file(const QString& relative, const QByteArray& text)
    {
        const QString path = home + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        WriteAll(path, text);
    }

    // The rows after the known folders, as "name|path".
    static QStringList rowsAfterKnownFolders(const SpecialFolderTable& table, qint32 count, qint32 from)
    {
        QStringList rows;
        for (qint32 i = from; i < count; ++i)
            rows << table[i][2] + u'|' + table[i][3] + (table[i][4].isEmpty() ? QString() : u'|' + table[i][4]);
        return rows;
    }

    QString home;

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
};

TEST_F(SpecialFolders, KnownFoldersProfilesDownloadFoldersAndLibrariesInTheirOrder)
{
    file(QStringLiteral(".thunderbird/profiles.ini"),
         "[General]\nStartWithLastProfile=1\n\n"
         "[Profile0]\nName=default\nIsRelative=1\nPath=Profiles/abc.default\n\n"
         "[Profile1]\nName=second\nPath=Profiles/def.second\n\n" // no IsRelative: the list ends here
         "[Profile2]\nName=third\nIsRelative=1\nPath=Profiles/ghi.third\n");
    file(QStringLiteral(".mozilla/firefox/profiles.ini"),
         "[Install4F96D1932A9F858E]\nDefault=x.work\n\n"
         "[profile0]\nname=work\nisrelative=1\npath=x.work\ndefault=1\n\n"
         "[Profile1]\nName=play\nIsRelative=0\nPath=/srv/play\n");
    file(QStringLiteral(".mozilla/firefox/x.work/prefs.js"),
         "user_pref(\"browser.cache.disk.capacity\", 1000);\n"
         "USER_PREF(\"browser.download.lastDir\", \"/home/anna/Downloads\");\n");
    file(QStringLiteral(".config/google-chrome/Default/Preferences"),
         "{\"profile\":{},\"savefile\":{\"default_directory\":\"/home/anna/Chrome \\\\ Files\"},\"x\":1}");
    QDir().mkpath(home + QStringLiteral("/.config/microsoft-edge/Default"));
    file(QStringLiteral(".config/user-dirs.dirs"), "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
    QDir().mkpath(home + QStringLiteral("/Musik"));

    SpecialFolderTable table{{"", "", "vorher", "/before", ""}};
    qint32 count = 1;
    GetAllSpecialFolders(table, count);

    ASSERT_GE(table.size(), count);
    EXPECT_EQ(table[0][2], QStringLiteral("vorher"));
    // The known folders that have a counterpart here, in the table's order;
    // the others are left out.
    QStringList known;
    qint32 i = 1;
    for (; i < count && !table[i][2].contains(u'\''); ++i)
        known << table[i][2];
    EXPECT_EQ(known, (QStringList{"Desktop", "Eigene Dokumente", "Eigene Bilder", "Eigene Musik", "Eigene Videos",
                                  "Vorlagen", "Anwendungsdaten", "Anwendungsdaten (alle Benutzer)", "Eigene Downloads",
                                  "Benutzerordner"}));
    EXPECT_EQ(table[known.indexOf(QStringLiteral("Benutzerordner")) + 1][3], home);
    EXPECT_EQ(table[known.indexOf(QStringLiteral("Eigene Musik")) + 1][3], home + QStringLiteral("/Musik"));

    const QString tb = home + QStringLiteral("/.thunderbird/");
    const QString ff = home + QStringLiteral("/.mozilla/firefox/");
    const QString config = home + QStringLiteral("/.config/");
    EXPECT_EQ(rowsAfterKnownFolders(table, count, i),
              (QStringList{
                  "Thunderbird-Profil 'default'|" + tb + "Profiles/abc.default",
                  "Firefox-Profil 'Default'|" + ff + "x.work",
                  "Firefox-Downloadordner|/home/anna/Downloads",
                  "Firefox-Profil 'play'|/srv/play",
                  "Chrome-Standardprofil|" + config + "google-chrome/Default",
                  "Chrome-Downloadordner|/home/anna/Chrome \\ Files",
                  "Edge Standardprofil|" + config + "microsoft-edge/Default",
                  "Bibliothek 'Musik'|" + home + "/Musik|3",
              }));
    EXPECT_EQ(GetOutlookPath(), QString());
}

TEST_F(SpecialFolders, FilesWithoutTheKeysOrQuotesAddNothing)
{
    file(QStringLiteral(".mozilla/firefox/profiles.ini"), "[Profile0]\nName=a\nIsRelative=1\nPath=p\n");
    file(QStringLiteral(".mozilla/firefox/p/prefs.js"), "user_pref(\"browser.download.lastDir\", /no/quotes);\n");
    file(QStringLiteral(".config/google-chrome/Default/Preferences"), "{\"savefile\":{\"default_directory\":\"/cut");
    SpecialFolderTable table;
    qint32 count = 0;
    GetAllSpecialFolders(table, count);
    QStringList names;
    for (qint32 i = 0; i < count; ++i)
        names << table[i][2];
    EXPECT_TRUE(names.contains(QStringLiteral("Firefox-Profil 'a'")));
    EXPECT_TRUE(names.contains(QStringLiteral("Chrome-Standardprofil")));
    EXPECT_FALSE(names.contains(QStringLiteral("Firefox-Downloadordner")));
    EXPECT_FALSE(names.contains(QStringLiteral("Chrome-Downloadordner")));
    EXPECT_FALSE(names.contains(QStringLiteral("Thunderbird-Profil 'a'")));
}

} // namespace
