#include "ProfileTreeFixture.h"
#include "platform/Trash.h"
#include "profiles/ProfileMove.h"

#include <unistd.h>

TEST(Check_Ordner_Pfad, OverlapOfTwoFolders)
{
    struct Case {
        const char* a;
        const char* b;
        bool overlap;
    } cases[] = {
        {"/daten", "/daten/", true},      // equal once the trailing separator is gone
        {"/daten", "/daten2", false},
        {"/daten", "/daten/neu", true},
        {"/daten/neu", "/daten", true},
        {"/", "/daten", true},            // the root holds everything
        {"/Daten", "/daten/neu", false},  // letter case counts
        {"/ab", "/abc", false},           // three characters are no drive root here
        {"/home/a b", "/home/a b/c", true},
        {"C:a", "C:abc", true},           // a bare drive form of another system
        {"", "/daten", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check_Ordner_Pfad(c.a, c.b), c.overlap) << c.a << " / " << c.b;
}

TEST_F(ProfileTreeTest, ListMirrorsTheProfileFolder)
{
    profile("Tag.v4p");
    profile("Büro/Daten/Nacht.v4p");
    profile("Büro/alt.V4P");
    profile("Büro/Woche.v4p");
    mkdir("archiv");
    file(base + "Büro/Tag.txt");
    file(base + "readme.txt");
    ASSERT_EQ(::symlink(base.toUtf8() + "Büro", (base + "Schleife").toUtf8().constData()), 0);
    fill();

    EXPECT_EQ(rows(), QStringList({"archiv=archiv/", "Büro=Büro/", "Büro/Daten=Büro/Daten/",
                                   "Büro/Daten/Nacht=Büro/Daten/Nacht.v4p", "Büro/alt=Büro/alt.V4P",
                                   "Büro/Woche=Büro/Woche.v4p", "Tag=Tag.v4p"}));
    const ProfileListNode* root = list.Root();
    EXPECT_EQ(root->Kind(), ProfileRowKind::Root);
    EXPECT_EQ(root->Path(), base);
    const ProfileListNode* daten = row("Büro/Daten");
    EXPECT_EQ(daten->Kind(), ProfileRowKind::Folder);
    EXPECT_EQ(daten->Cell("aktion").toInt(), 1);
    EXPECT_EQ(daten->Level(), 2);
    const ProfileListNode* nacht = row("Büro/Daten/Nacht");
    EXPECT_EQ(nacht->Kind(), ProfileRowKind::Profile);
    EXPECT_EQ(nacht->Name(), "Nacht");
    EXPECT_EQ(nacht->Parent(), daten);
}

TEST_F(ProfileTreeTest, NewFolderGoesBesideTheSelectedProfileAndRefusesATakenName)
{
    profile("Büro/Tag.v4p");
    mkdir("Büro/Daten");
    fill();
    select("Büro/Tag");
    Options().ThemeDarkMode = true;
    int toolbarUpdates = 0;
    list.Hooks.InitMenuToolbar = [&] { ++toolbarUpdates; };
    typed = {"daten", "  Neu  "};

    Profilliste_OrdnerNeuAnlegen(list);

    ASSERT_EQ(inputs.size(), 2);
    EXPECT_EQ(inputs[0].Title, "Unterordner in 'Büro' erstellen");
    EXPECT_EQ(inputs[0].Prompt, "Ordnername:");
    EXPECT_TRUE(inputs[0].CheckForValidFilename);
    EXPECT_EQ(inputs[0].DefaultText, "");
    EXPECT_EQ(inputs[1].DefaultText, "daten"); // asked again with the taken name
    EXPECT_EQ(boxes, QStringList({"Der Ordner 'daten' ist bereits vorhanden!"}));
    EXPECT_FALSE(exists("Büro/daten"));
    ASSERT_TRUE(QFileInfo(base + "Büro/Neu").isDir());

    ProfileListNode* made = row("Büro/Neu");
    EXPECT_EQ(made->Path(), base + "Büro/Neu/");
    EXPECT_EQ(made->Kind(), ProfileRowKind::Folder);
    EXPECT_EQ(made->Cell("aktion").toInt(), 1);
    // In dark mode a folder's name is as light as a profile's, not grey.
    EXPECT_EQ(made->ForeColor, RgbColor(0xFFFFFF));
    EXPECT_TRUE(made->Selected);
    EXPECT_EQ(list.SelectedCount(), 1);
    EXPECT_EQ(list.ListIndex(), made->Index());
    EXPECT_EQ(toolbarUpdates, 1);
}

TEST_F(ProfileTreeTest, NewFolderCancelledChangesNothing)
{
    fill();
    select("");
    Profilliste_OrdnerNeuAnlegen(list);
    EXPECT_EQ(inputs.size(), 1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(QDir(base).isEmpty());
}

TEST_F(ProfileTreeTest, DeleteAsksAsTheOptionsSay)
{
    mkdir("Leer");
    mkdir("Leer2");
    profile("Voll/Tag.v4p");
    fill();

    select("");
    Profilliste_OrdnerLöschen(list); // the root row is never deleted
    EXPECT_TRUE(boxes.isEmpty());

    select("Leer");
    answers = {MsgBoxResult::No};
    Profilliste_OrdnerLöschen(list);
    EXPECT_EQ(boxes, QStringList({"Soll der Ordner 'Leer' gelöscht werden?"}));
    EXPECT_TRUE(exists("Leer"));

    Options().DeleteProfilNoConfirm = true;
    boxes.clear();
    Profilliste_OrdnerLöschen(list);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(exists("Leer"));
    EXPECT_TRUE(list.Root()->Selected); // the parent takes the selection

    // A folder with content is always asked about.
    select("Voll");
    answers = {MsgBoxResult::Yes};
    Profilliste_OrdnerLöschen(list);
    EXPECT_EQ(boxes, QStringList({"Der Ordner 'Voll' ist nicht leer!\r\n\r\n"
                                  "Soll der Ordner mit seinem gesamten Inhalt gelöscht werden?"}));
    EXPECT_FALSE(exists("Voll"));
    EXPECT_EQ(rows(), QStringList({"Leer2=Leer2/"}));
}

TEST_F(ProfileTreeTest, RenameTakesTheRowsChainsAndTasksAlong)
{
    profile("Büro/Tag.v4p");
    profile("Büro/Daten/Nacht.v4p", {{"ProfileChain|Profil", "\\Büro\\Tag"}});
    profile("Andere.v4p", {{"ProfileChain|Profil", "\\bürox\\tag"}});
    writeSettings(tasks + "3.v4t", {{"Profiles|P0", "büro\\daten\\nacht"}, {"Profiles|P1", "büro\\"}});
    fill();
    select("Büro");
    typed = {"Office"};

    Profilliste_OrdnerUmbenennen(list);

    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(inputs[0].Title, "Ordner umbenennen");
    EXPECT_EQ(inputs[0].DefaultText, "Büro");
    EXPECT_EQ(rows(), QStringList({"Office=Office/", "Office/Daten=Office/Daten/",
                                   "Office/Daten/Nacht=Office/Daten/Nacht.v4p", "Office/Tag=Office/Tag.v4p",
                                   "Andere=Andere.v4p"}));
    EXPECT_TRUE(exists("Office/Daten/Nacht.v4p"));
    EXPECT_EQ(value(base + "Office/Daten/Nacht.v4p", "ProfileChain", "Profil"), "\\office\\tag");
    EXPECT_EQ(value(base + "Andere.v4p", "ProfileChain", "Profil"), "\\bürox\\tag");
    EXPECT_EQ(value(tasks + "3.v4t", "Profiles", "P0"), "office\\daten\\nacht");
    EXPECT_EQ(value(tasks + "3.v4t", "Profiles", "P1"), "büro\\"); // the folder itself is no profile
    EXPECT_TRUE(row("Office")->Selected);
}

TEST_F(ProfileTreeTest, RenameInLetterCaseOnlyRewritesReferencesInLowerCase)
{
    profile("Büro/Tag.v4p");
    profile("Kette.v4p", {{"ProfileChain|Profil", "\\BÜRO\\Tag"}});
    writeSettings(tasks + "1.v4t", {{"Profiles|P0", "Büro\\TAG"}});
    fill();
    select("Büro");
    typed = {"BÜRO"};

    Profilliste_OrdnerUmbenennen(list);

    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(QFileInfo(base + "BÜRO").isDir());
    EXPECT_FALSE(exists("Büro"));
    EXPECT_EQ(row("BÜRO/Tag")->Path(), base + "BÜRO/Tag.v4p");
    EXPECT_EQ(value(base + "Kette.v4p", "ProfileChain", "Profil"), "\\büro\\tag");
    EXPECT_EQ(value(tasks + "1.v4t", "Profiles", "P0"), "büro\\tag");
}

TEST_F(ProfileTreeTest, RenameRefusals)
{
    mkdir("Büro");
    mkdir("archiv");
    mkdir("Leer");
    ASSERT_TRUE(QDir().mkpath(base + "Leer2")); // an empty sibling a plain rename would replace
    fill();

    select("");
    Profilliste_OrdnerUmbenennen(list);
    EXPECT_TRUE(inputs.isEmpty());

    select("Büro");
    typed = {"Büro"};
    Profilliste_OrdnerUmbenennen(list);
    EXPECT_EQ(boxes.value(0), "Der Ordner 'Büro' existiert bereits!");
    EXPECT_EQ(boxStyles.value(0) & MsgBoxStyle::IconMask, MsgBoxStyle::Information);

    typed = {"Archiv"}; // taken in another letter case
    Profilliste_OrdnerUmbenennen(list);
    EXPECT_EQ(boxes.value(1), "Der Ordner 'Büro' konnte nicht in 'Archiv' umbenannt werden: #183 - Cannot create a file when that file already exists.");

    select("Leer");
    typed = {"Leer2"};
    Profilliste_OrdnerUmbenennen(list);
    EXPECT_TRUE(boxes.value(2).startsWith("Der Ordner 'Leer' konnte nicht in 'Leer2' umbenannt werden: #"));
    EXPECT_TRUE(exists("Leer"));
    EXPECT_TRUE(exists("Leer2"));
    EXPECT_EQ(rows(), QStringList({"archiv=archiv/", "Büro=Büro/", "Leer=Leer/", "Leer2=Leer2/"}));
}

TEST_F(ProfileTreeTest, NewProfileComesFromTheTemplateOrWithCopyModeZero)
{
    QFile::remove(Paths().TemplateProfile);
    profile("Büro/Tag.v4p");
    fill();
    // With the assistant the list does nothing itself.
    select("Büro/Tag");
    Profil_Neu(list, true);
    EXPECT_TRUE(inputs.isEmpty());

    // Into the selected profile's folder; a name taken in any letter case is
    // refused with 307 and asked again.
    typed = {"TAG", "Nacht"};
    Profil_Neu(list, false);
    EXPECT_EQ(boxes.value(0), "Ein Profil mit dem Namen 'TAG' existiert bereits in diesem Ordner!");
    EXPECT_TRUE(inputs.value(0).CheckForValidFilename);
    EXPECT_EQ(value(base + "Büro/Nacht.v4p", "General", "CopyMode"), "0");
    EXPECT_EQ(list.FirstSelected()->Path(), base + "Büro/Nacht.v4p");
    EXPECT_EQ(rows(), QStringList({"Büro=Büro/", "Büro/Nacht=Büro/Nacht.v4p", "Büro/Tag=Büro/Tag.v4p"}));

    // Nothing selected: into the profile folder, from the template.
    writeSettings(Paths().TemplateProfile, {{"General|CopyMode", "3"}, {"General|Notes", "Vorlage"}});
    list.ClearSelection();
    typed = {"Neu"};
    Profil_Neu(list, false);
    EXPECT_EQ(value(base + "Neu.v4p", "General", "CopyMode"), "3");
    EXPECT_EQ(value(base + "Neu.v4p", "General", "Notes"), "Vorlage");
    QFile::remove(Paths().TemplateProfile);

    // The root row stands for the profile folder.
    list.Select(list.Root());
    typed = {"Wurzel"};
    EXPECT_EQ(Profil_Neu(list, false), base + "Wurzel.v4p");
    EXPECT_EQ(list.FirstSelected()->Path(), base + "Wurzel.v4p");

    // A folder row is no place for the command; a cancel changes nothing.
    select("Büro");
    EXPECT_EQ(Profil_Neu(list, false), QString());
    select("Büro/Tag");
    typed.clear();
    EXPECT_EQ(Profil_Neu(list, false), QString());
    EXPECT_EQ(rows(), QStringList({"Büro=Büro/", "Büro/Nacht=Büro/Nacht.v4p", "Büro/Tag=Büro/Tag.v4p",
                                   "Neu=Neu.v4p", "Wurzel=Wurzel.v4p"}));
}

TEST_F(ProfileTreeTest, RenamingAProfileTakesItsFilesAndReferencesAlong)
{
    profile("Büro/Tag.v4p");
    profile("Büro/Woche.v4p");
    profile("Kette.v4p", {{"ProfileChain|Profil", "\\büro\\tag"}});
    file(base + "Büro/Tag.v4r", "ref");
    file(base + "Büro/Tag.txt", "log");
    writeSettings(tasks + "3.v4t", {{"Profiles|P0", "büro\\tag"}, {"Profiles|P1", "büro\\woche"}});
    fill();
    select("Büro/Tag");
    typed = {"woche", "Abend"};
    Profil_Umbenennen(list);
    EXPECT_EQ(boxes.value(0), "Ein Profil mit dem Namen 'woche' existiert bereits in diesem Ordner!");
    EXPECT_TRUE(exists("Büro/Abend.v4p") && exists("Büro/Abend.v4r") && exists("Büro/Abend.txt"));
    EXPECT_FALSE(exists("Büro/Tag.v4p") || exists("Büro/Tag.v4r"));
    EXPECT_EQ(value(base + "Kette.v4p", "ProfileChain", "Profil"), "\\büro\\abend");
    EXPECT_EQ(value(tasks + "3.v4t", "Profiles", "P0"), "büro\\abend");
    EXPECT_EQ(value(tasks + "3.v4t", "Profiles", "P1"), "büro\\woche");
    EXPECT_EQ(rows(), QStringList({"Büro=Büro/", "Büro/Abend=Büro/Abend.v4p", "Büro/Woche=Büro/Woche.v4p",
                                   "Kette=Kette.v4p"}));
    // Only the letter case changes: allowed.
    typed = {"ABEND"};
    Profil_Umbenennen(list);
    EXPECT_TRUE(exists("Büro/ABEND.v4p"));
}

TEST_F(ProfileTreeTest, CopyingAProfileKeepsItsSettingsNotItsHistory)
{
    profile("Büro/Tag.v4p", {{"General|CopyMode", "2"}, {"General|LastStart", "45000.5"},
                              {"SourceFolder|Q0", "/daten"}});
    file(base + "Büro/Tag.v4d", "history");
    file(base + "Büro/Tag.v4r", "ref");
    fill();
    select("Büro/Tag");
    typed = {"tag"};
    EXPECT_TRUE(Profil_KopierenAls(list, false).isEmpty());
    EXPECT_EQ(boxes.value(0), "Ein Profil mit dem Namen 'tag' existiert bereits in diesem Ordner!");
    typed = {"Kopie"};
    EXPECT_EQ(Profil_KopierenAls(list, false), base + "Büro/Kopie.v4p");
    EXPECT_EQ(value(base + "Büro/Kopie.v4p", "General", "CopyMode"), "2");
    EXPECT_EQ(value(base + "Büro/Kopie.v4p", "SourceFolder", "Q0"), "/daten");
    EXPECT_EQ(value(base + "Büro/Kopie.v4p", "General", "LastStart"), "0");
    EXPECT_FALSE(exists("Büro/Kopie.v4d") || exists("Büro/Kopie.v4r"));
    EXPECT_EQ(value(base + "Büro/Tag.v4p", "General", "LastStart"), "45000.5");

    // The RozodUzar copy goes into the profile folder.
    writeSettings(Paths().RozodUzarProfile, {{"General|CopyMode", "1"}});
    typed = {"Einmal"};
    EXPECT_EQ(Profil_KopierenAls(list, true), base + "Einmal.v4p");
    EXPECT_EQ(value(base + "Einmal.v4p", "General", "CopyMode"), "1");
    EXPECT_TRUE(Profil_KopierenAls(list, true).isEmpty()); // cancelled
    EXPECT_EQ(rows(), QStringList({"Büro=Büro/", "Büro/Kopie=Büro/Kopie.v4p", "Büro/Tag=Büro/Tag.v4p",
                                   "Einmal=Einmal.v4p"}));
}

TEST_F(ProfileTreeTest, DeletingAProfileMovesItAndItsFilesToTheTrash)
{
    QDir(HomeTrashFolder()).removeRecursively();
    profile("Büro/Tag.v4p");
    file(base + "Büro/Tag.txt", "log");
    fill();
    select("Büro/Tag");
    answers = {MsgBoxResult::No};
    Profil_Löschen(list);
    EXPECT_TRUE(exists("Büro/Tag.v4p"));
    answers = {MsgBoxResult::Yes};
    Profil_Löschen(list);
    EXPECT_FALSE(exists("Büro/Tag.v4p") || exists("Büro/Tag.txt"));
    EXPECT_TRUE(QFile::exists(HomeTrashFolder() + "/files/Tag.v4p"));
    EXPECT_TRUE(QFile::exists(HomeTrashFolder() + "/files/Tag.txt"));
    EXPECT_EQ(rows(), QStringList({"Büro=Büro/"}));
    EXPECT_EQ(list.FirstSelected(), row("Büro"));
}
