/*
 * The tests build profiles, folders and task files on disk, fill the list from them, move rows and
 * then compare files, rows and stored references. A move changes the files and the row's path, and
 * afterwards the chain entries in the profiles and the entries in the task files that named the
 * old place. Refusals meant for the user are collected in boxes, failures are read from
 * programLog(). Files must exist before fill(), and rows are looked up after it.
 */
#include "ProfileTreeFixture.h"
#include "profiles/ProfileMove.h"

namespace {

// Endings of the files that share a profile's name and move along with it. The first test writes
// each ending as the file's content, so a mix-up between two companions would show.
const QStringList kCompanions = {".v4d", ".txt", ".v4r", ".last.txt", ".err.txt", ".ico"};

} // namespace

TEST_F(ProfileTreeTest, ProfileMovesWithItsCompanionsAndEveryReferenceFollows)
{
    profile("Büro/Tag.v4p");
    for (const QString& ending : kCompanions)
        file(base + "Büro/Tag" + ending, ending.toUtf8());
    // "Tag2" begins with "Tag" but is another profile, so neither its files nor the references to
    // it may follow the move.
    file(base + "Büro/Tag2.txt", "other profile's log");
    // Chain references start with a backslash, task entries do not. The spelling varies on
    // purpose, since the search has to ignore case, umlauts included.
    profile("Büro/Tag2.v4p", {{"ProfileChain|Profil", "\\büro\\tag"}});
    profile("Kette.v4p", {{"ProfileChain|Profil", "\\BÜRO\\Tag"}, {"General|Notes", "bleibt"}});
    profile("Fremd.v4p", {{"ProfileChain|Profil", "\\büro\\tag2"}});
    mkdir("Archiv");
    // Only task files named by a number are searched. "7.V4T" counts in spite of its capital
    // ending, "Kopie.v4t" does not.
    writeSettings(tasks + "12.v4t", {{"Profiles|P0", "Büro\\Tag"}, {"Profiles|A0", "1"},
                                     {"Profiles|P1", "büro\\tag2"}, {"Profiles|P2", "büro\\tag"}});
    writeSettings(tasks + "Kopie.v4t", {{"Profiles|P0", "büro\\tag"}});
    writeSettings(tasks + "7.V4T", {{"Profiles|P0", "büro\\tag"}});
    // The raw bytes are compared later, which shows that a profile without a matching reference is
    // not changed in any way.
    const QByteArray untouched = testing_support::ReadAll(base + "Fremd.v4p");
    fill();
    ProfileListNode* tag = row("Büro/Tag");

    ASSERT_TRUE(MoveProfil(list, tag, row("Archiv")));

    // The row object stays the same and takes on the new path, so pointers to it remain usable
    // after the move.
    EXPECT_EQ(tag->Path(), base + "Archiv/Tag.v4p");
    EXPECT_TRUE(exists("Archiv/Tag.v4p"));
    for (const QString& ending : kCompanions) {
        EXPECT_FALSE(exists("Büro/Tag" + ending)) << ending.toStdString();
        EXPECT_EQ(testing_support::ReadAll(base + "Archiv/Tag" + ending), ending.toUtf8());
    }
    EXPECT_TRUE(exists("Büro/Tag2.txt"));
    // References are rewritten in lower case whatever the folder's real spelling: "Archiv/Tag"
    // becomes "\\archiv\\tag".
    EXPECT_EQ(value(base + "Büro/Tag2.v4p", "ProfileChain", "Profil"), "\\archiv\\tag");
    EXPECT_EQ(value(base + "Kette.v4p", "ProfileChain", "Profil"), "\\archiv\\tag");
    EXPECT_EQ(value(base + "Kette.v4p", "General", "Notes"), "bleibt");
    EXPECT_EQ(testing_support::ReadAll(base + "Fremd.v4p"), untouched); // \büro\tag2 is another profile
    EXPECT_EQ(value(tasks + "12.v4t", "Profiles", "P0"), "archiv\\tag");
    EXPECT_EQ(value(tasks + "12.v4t", "Profiles", "P1"), "büro\\tag2");
    EXPECT_EQ(value(tasks + "12.v4t", "Profiles", "P2"), "archiv\\tag");
    EXPECT_EQ(value(tasks + "12.v4t", "Profiles", "A0"), "1");
    EXPECT_EQ(value(tasks + "7.V4T", "Profiles", "P0"), "archiv\\tag");
    EXPECT_EQ(value(tasks + "Kopie.v4t", "Profiles", "P0"), "büro\\tag"); // not named by a number
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ProfileTreeTest, ProfileOfTheSameNameInTheTargetRefusesTheMove)
{
    profile("Büro/Tag.v4p", {{"General|Notes", "moving"}});
    // The names differ only in case. A case-sensitive file system would allow both files side by
    // side, so the refusal must come from a comparison that ignores case.
    profile("Archiv/tag.v4p", {{"General|Notes", "staying"}});
    fill();
    ProfileListNode* tag = row("Büro/Tag");

    EXPECT_FALSE(MoveProfil(list, tag, row("Archiv")));

    EXPECT_EQ(boxes, QStringList({"Ein Profil mit dem Namen 'Tag' existiert bereits in diesem Ordner!"}));
    EXPECT_EQ(value(base + "Büro/Tag.v4p", "General", "Notes"), "moving");
    EXPECT_EQ(value(base + "Archiv/tag.v4p", "General", "Notes"), "staying");
    EXPECT_FALSE(exists("Archiv/Tag.v4p"));
    EXPECT_EQ(tag->Path(), base + "Büro/Tag.v4p");
}

TEST_F(ProfileTreeTest, CompanionWhoseNameIsTakenStaysBehind)
{
    profile("Büro/Tag.v4p");
    file(base + "Büro/Tag.txt", "log to move");
    file(base + "Büro/Tag.v4r", "references");
    // The target already has a log of this name. Neither of the two logs may be lost, so the
    // companion stays where it is.
    file(base + "Archiv/Tag.txt", "log already there");
    fill();

    // The move still succeeds: what counts is the profile file itself, and a companion that cannot
    // follow is only noted in the program log.
    ASSERT_TRUE(MoveProfil(list, row("Büro/Tag"), row("Archiv")));

    EXPECT_TRUE(exists("Archiv/Tag.v4p"));
    EXPECT_EQ(testing_support::ReadAll(base + "Archiv/Tag.v4r"), "references");
    EXPECT_EQ(testing_support::ReadAll(base + "Archiv/Tag.txt"), "log already there");
    EXPECT_EQ(testing_support::ReadAll(base + "Büro/Tag.txt"), "log to move");
    EXPECT_TRUE(programLog().contains("FEHLER: Die Datei '" + base + "Büro/Tag.txt' konnte nicht verschoben werden: #183"))
        << programLog().toStdString();
}

TEST_F(ProfileTreeTest, FailedProfileMoveIsLoggedAndLeavesTheRow)
{
    profile("Büro/Tag.v4p");
    mkdir("Archiv");
    fill();
    QFile::remove(base + "Büro/Tag.v4p"); // gone since the list was filled
    ProfileListNode* tag = row("Büro/Tag");

    // Unlike a name already taken, a failing file operation opens no message box. The row keeps
    // its old path, as nothing was moved.
    EXPECT_FALSE(MoveProfil(list, tag, row("Archiv")));

    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(programLog().contains("FEHLER: Das Profil 'Tag' konnte nicht verschoben werden: #2 - "));
    EXPECT_EQ(tag->Path(), base + "Büro/Tag.v4p");
}

TEST_F(ProfileTreeTest, AMovedProfileKeepsItsFileNameExactly)
{
    // The ending is recognised in any case but must not be normalised: "Zeta.V4P" has to arrive as
    // "Zeta.V4P" and not as "Zeta.v4p".
    for (const QString& fileName : {QStringLiteral("Zeta.V4P"), QStringLiteral("Mixed.v4P")}) {
        SCOPED_TRACE(fileName.toStdString());
        const QString stem = fileName.chopped(4);
        profile("Büro/" + fileName);
        file(base + "Büro/" + stem + ".txt", "log");
        mkdir("Archiv");
        fill();
        ProfileListNode* moved = row("Büro/" + stem);
        ASSERT_TRUE(moved);

        ASSERT_TRUE(MoveProfil(list, moved, row("Archiv")));

        EXPECT_EQ(QDir(base + "Archiv").entryList(QDir::Files), QStringList({stem + ".txt", fileName}));
        EXPECT_EQ(moved->Path(), base + "Archiv/" + fileName);
        // Clears the target so that the exact listing in the next pass holds only that pass's
        // files.
        QDir(base + "Archiv").removeRecursively();
    }
}

TEST_F(ProfileTreeTest, FolderMovesWithItsRowsAndReferences)
{
    profile("Büro/Tag.v4p");
    // This profile lies in the moved folder and also refers to another one inside it, so its own
    // file has to be found at the new place before its chain entry can be rewritten.
    profile("Büro/Daten/Nacht.v4p", {{"ProfileChain|Profil", "\\büro\\tag"}});
    // "Bürox" shares its first letters with "Büro". Only a comparison that includes the closing
    // separator keeps the two apart.
    profile("Bürox/Tag.v4p");
    profile("Kette.v4p", {{"ProfileChain|Profil", "\\büro\\daten\\nacht"}});
    profile("Fremd.v4p", {{"ProfileChain|Profil", "\\bürox\\tag"}});
    mkdir("Archiv");
    writeSettings(tasks + "5.v4t", {{"Profiles|P0", "büro\\"}, {"Profiles|P1", "büro\\daten\\nacht"},
                                    {"Profiles|P2", "bürox\\tag"}});
    fill();
    // The folder has to be selected, because Profilliste_MoveOrdner does nothing without a
    // selection, as the next test shows.
    select("Büro");
    ProfileListNode* buero = row("Büro");

    Profilliste_MoveOrdner(list, buero, row("Archiv"));

    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(exists("Archiv/Büro/Daten/Nacht.v4p"));
    EXPECT_EQ(rows(), QStringList({"Archiv=Archiv/", "Archiv/Büro=Archiv/Büro/", "Archiv/Büro/Daten=Archiv/Büro/Daten/",
                                   "Archiv/Büro/Daten/Nacht=Archiv/Büro/Daten/Nacht.v4p",
                                   "Archiv/Büro/Tag=Archiv/Büro/Tag.v4p", "Bürox=Bürox/", "Bürox/Tag=Bürox/Tag.v4p",
                                   "Fremd=Fremd.v4p", "Kette=Kette.v4p"}));
    EXPECT_TRUE(buero->Selected);
    // The moved row sits at another index now, and the list's current index has to follow it.
    EXPECT_EQ(list.ListIndex(), buero->Index());
    // The moved profile's own chain is read at its new place.
    EXPECT_EQ(value(base + "Archiv/Büro/Daten/Nacht.v4p", "ProfileChain", "Profil"), "\\archiv\\büro\\tag");
    EXPECT_EQ(value(base + "Kette.v4p", "ProfileChain", "Profil"), "\\archiv\\büro\\daten\\nacht");
    EXPECT_EQ(value(base + "Fremd.v4p", "ProfileChain", "Profil"), "\\bürox\\tag");
    // An entry that names only the folder is left alone, and the scan goes on behind it: P1, a
    // profile inside the folder, is rewritten.
    EXPECT_EQ(value(tasks + "5.v4t", "Profiles", "P0"), "büro\\");
    EXPECT_EQ(value(tasks + "5.v4t", "Profiles", "P1"), "archiv\\büro\\daten\\nacht");
    EXPECT_EQ(value(tasks + "5.v4t", "Profiles", "P2"), "bürox\\tag");
}

TEST_F(ProfileTreeTest, FolderMovesThatMustNotHappen)
{
    profile("Büro/Tag.v4p");
    profile("Büro/Daten/Nacht.v4p");
    // This folder differs from "Büro" only in case and still blocks the move.
    profile("Archiv/büro/Alt.v4p");
    fill();
    const QStringList before = rows();
    ProfileListNode* buero = row("Büro");

    Profilliste_MoveOrdner(list, buero, row("Archiv")); // nothing selected
    EXPECT_EQ(rows(), before);

    select("Büro");
    Profilliste_MoveOrdner(list, buero, row("Archiv")); // "büro" there already
    EXPECT_EQ(boxes, QStringList({"Ein Ordner mit diesem Namen ist bereits vorhanden!"}));

    // Neither of these two calls opens a box or writes a log line; the single box counted below is
    // the one from the name clash.
    Profilliste_MoveOrdner(list, buero, row("")); // already its parent
    Profilliste_MoveOrdner(list, buero, row("Büro/Tag")); // a profile row
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(programLog().isEmpty());

    // A folder cannot go into itself or into one of its own subfolders. Both attempts are logged,
    // open no box and leave rows and files unchanged.
    Profilliste_MoveOrdner(list, buero, buero);
    Profilliste_MoveOrdner(list, buero, row("Büro/Daten"));
    EXPECT_EQ(programLog().count("FEHLER: Beim Verschieben des Profil-Ordners 'Büro' ist ein Fehler aufgetreten: #87"), 2);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(exists("Büro/Daten/Nacht.v4p"));
    EXPECT_TRUE(exists("Archiv/büro/Alt.v4p"));
}

// Which chain references follow a move: only the place itself and what lies
// inside a moved folder, compared in lower case and written in lower case.
TEST_F(ProfileTreeTest, ReferenceRewriteTable)
{
    // A folder move replaces a leading part, a profile move needs the whole reference to match.
    // "\\Büro\\TAG" is lowered, starts with "\\büro\\" and becomes "\\office\\tag". "\\büro\\tag2"
    // follows the folder in the same way but not the profile, because it is longer than
    // "\\büro\\tag".
    struct Case {
        const char* stored;
        const char* afterFolderMove;  // \büro\ -> \office\ ;
        const char* afterProfileMove; // \büro\tag -> \archiv\tag
    } cases[] = {
        {"\\büro\\tag", "\\office\\tag", "\\archiv\\tag"},
        {"\\Büro\\TAG", "\\office\\tag", "\\archiv\\tag"},
        {"\\büro\\tag2", "\\office\\tag2", "\\büro\\tag2"},
        {"\\büro\\sub\\tag", "\\office\\sub\\tag", "\\büro\\sub\\tag"},
        {"\\bürox\\tag", "\\bürox\\tag", "\\bürox\\tag"},
        {"\\bürotag", "\\bürotag", "\\bürotag"},
        {"\\tag", "\\tag", "\\tag"},
        {"\\büro\\tag\\", "\\office\\tag\\", "\\büro\\tag\\"},
    };
    const int n = int(std::size(cases));
    QMap<QString, QString> taskValues;
    for (int i = 0; i < n; ++i) {
        profile(QString("P%1.v4p").arg(i), {{"ProfileChain|Profil", cases[i].stored}});
        // A task entry is the chain reference without its leading backslash, so mid(1) lets one
        // table serve both. The numbers run without a gap because the task scan ends at the first
        // empty entry.
        taskValues.insert(QString("Profiles|P%1").arg(i), QString(cases[i].stored).mid(1));
    }
    writeSettings(tasks + "1.v4t", taskValues);
    fill();

    // No file is moved here: both functions work from the old and the new path alone, so "Office"
    // need not exist.
    CheckVerkettungForProfilnames(list, base + "Büro/", base + "Office/", true, base);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(value(base + QString("P%1.v4p").arg(i), "ProfileChain", "Profil"), cases[i].afterFolderMove)
            << cases[i].stored;
    CheckTasksForProfilnames(base + "Büro/", base + "Office/", true, base);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(value(tasks + "1.v4t", "Profiles", QString("P%1").arg(i)), QString(cases[i].afterFolderMove).mid(1))
            << cases[i].stored;

    // The first round has rewritten the references, so the stored values are put back before the
    // profile move is tried.
    for (int i = 0; i < n; ++i)
        profile(QString("P%1.v4p").arg(i), {{"ProfileChain|Profil", cases[i].stored}});
    writeSettings(tasks + "1.v4t", taskValues);
    CheckVerkettungForProfilnames(list, base + "Büro/Tag.v4p", base + "Archiv/Tag.v4p", false, base);
    CheckTasksForProfilnames(base + "Büro/Tag.v4p", base + "Archiv/Tag.v4p", false, base);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(value(base + QString("P%1.v4p").arg(i), "ProfileChain", "Profil"), cases[i].afterProfileMove)
            << cases[i].stored;
        EXPECT_EQ(value(tasks + "1.v4t", "Profiles", QString("P%1").arg(i)), QString(cases[i].afterProfileMove).mid(1))
            << cases[i].stored;
    }
}

TEST_F(ProfileTreeTest, TaskScanStopsAtTheFirstEmptyEntry)
{
    // P2 would match as well but lies behind the empty P1 and therefore keeps its old value.
    writeSettings(tasks + "4.v4t", {{"Profiles|P0", "büro\\tag"}, {"Profiles|P1", ""}, {"Profiles|P2", "büro\\tag"}});
    CheckTasksForProfilnames(base + "Büro/Tag.v4p", base + "Neu/Tag.v4p", false, base);
    EXPECT_EQ(value(tasks + "4.v4t", "Profiles", "P0"), "neu\\tag");
    EXPECT_EQ(value(tasks + "4.v4t", "Profiles", "P2"), "büro\\tag");
}

// Needs no fixture, as these functions only turn a path into text. A profile loses its ending, a
// folder keeps a closing backslash, and both are lowered. A path outside the base folder, and the
// base folder itself, give an empty reference.
TEST(ProfileReferences, FormsOfAPlace)
{
    const QString base = "/data/profile/";
    EXPECT_EQ(ProfileChainReference(base + "Büro/Tag.v4p", false, base), "\\büro\\tag");
    EXPECT_EQ(ProfileTaskReference(base + "Büro/Tag.v4p", false, base), "büro\\tag");
    EXPECT_EQ(ProfileChainReference(base + "Büro/", true, base), "\\büro\\");
    EXPECT_EQ(ProfileTaskReference(base + "Büro/", true, base), "büro\\");
    EXPECT_EQ(ProfileChainReference("/elsewhere/Tag.v4p", false, base), "");
    EXPECT_EQ(ProfileChainReference(base, true, base), "");
}
