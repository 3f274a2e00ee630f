// The chain manager's rows on real profile files: which stored chains the
// list shows, how drops re-link rows (never into a cycle), and that saving
// changes only the [ProfileChain] keys it must, keeping every other setting
// and every stored chain the list could not show.
#include "TestSupport.h"
#include "editor/ProfileChainRows.h"
#include "settings/Ini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class ProfileChainRowsTest : public ::testing::Test {
protected:
    // A profile file with a [General] key and, when chain is set, a
    // [ProfileChain] section: "Profil", "Active" and the hand-run flag.
    void profile(const QString& rel, const QString& chain = {}, const QString& active = "1",
                 const QString& manual = "1")
    {
        const QString path = base() + rel;
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        SettingsDictionary dic;
        ProfileSaveItemDIC("General", "Notes", "Notiz " + rel, dic);
        if (!chain.isEmpty()) {
            ProfileSaveItemDIC("ProfileChain", "Profil", chain, dic);
            ProfileSaveItemDIC("ProfileChain", "Active", active, dic);
            ProfileSaveItemDIC("ProfileChain", "Dorader", manual, dic);
            ProfileSaveItemDIC("ProfileChain", "ProfilNichtStarten", "1", dic);
        }
        QString error;
        ASSERT_TRUE(ProfileSaveDIC(dic, path, error)) << error.toStdString();
    }
    QString base() const { return dir.path() + u'/'; }
    QString key(const QString& rel, const char* k) const
    {
        return ProfileGetItemWide("ProfileChain", QString::fromLatin1(k), "-", base() + rel);
    }
    void build() { rows.Init_Profil_List(base(), "Profile"); }
    void clear()
    {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }
    ProfileChainRow* row(const QString& name)
    {
        for (ProfileChainRow* r : rows.Rows())
            if (!r->IsRoot && r->pname == name)
                return r;
        ADD_FAILURE() << "no row " << name.toStdString();
        return nullptr;
    }
    // The tree: the top-level chains in order, "|" between them, ">" from a
    // leader to its follower; "*" marks a row with chain cells but no
    // follower, "!" a follower without chain cells on its leader.
    QString shape() const
    {
        QStringList chains;
        for (const ProfileChainRow* top : rows.TopLevel()) {
            QStringList names;
            for (const ProfileChainRow* r = top; r; r = r->Follower) {
                QString n = r->pname;
                if (r->ChainCells && !r->Follower)
                    n += '*';
                if (!r->ChainCells && r->Follower)
                    n += '!';
                names << n;
            }
            chains << names.join('>');
        }
        return chains.join(" | ");
    }

    QTemporaryDir dir;
    ProfileChainRows rows;
};

TEST_F(ProfileChainRowsTest, StoredChainsAreShownFromTheirLeaders)
{
    struct Profile {
        const char* file;
        const char* chain; // "Profil"
        const char* active = "1";
    };
    const struct {
        const char* name;
        std::vector<Profile> profiles;
        const char* shape;
    } cases[] = {
        {"empty folder", {}, ""},
        {"no chains", {{"A.v4p", ""}, {"b.V4P", ""}, {"c.txt", ""}}, "A | b"},
        {"A and B naming each other", {{"A.v4p", "\\B"}, {"B.v4p", "\\A"}}, "A>B"},
        {"A and B both naming C", {{"A.v4p", "\\C"}, {"B.v4p", "\\C"}, {"C.v4p", ""}}, "A* | B>C"},
        {"A to B to C, A listed first", {{"A.v4p", "\\B"}, {"B.v4p", "\\C"}, {"C.v4p", ""}}, "A>B>C"},
        // A leader listed after its follower takes the follower's whole chain.
        {"c to b to a, b listed first", {{"a.v4p", ""}, {"b.v4p", "\\a"}, {"c.v4p", "\\b"}}, "c>b>a"},
        {"the leader listed last",
         {{"C1.v4p", ""}, {"D1.v4p", "\\S1"}, {"S1.v4p", "\\C1"}, {"ZX.v4p", "\\D1"}},
         "ZX>D1>S1>C1"},
        {"a follower in a sub-folder",
         {{"C.v4p", ""}, {"D.v4p", "\\Sub\\S"}, {"Sub/S.v4p", "\\C"}, {"X.v4p", "\\D"}}, "X>D>S>C"},
        // Two leaders of a follower that has a follower itself: the one met
        // last shows it, the other keeps its cells.
        {"X and Y both naming B, B to C",
         {{"B.v4p", "\\C"}, {"C.v4p", ""}, {"X.v4p", "\\B"}, {"Y.v4p", "\\B"}}, "X* | Y>B>C"},
        // Cycles: the link into the first row of one is not shown; a leader
        // whose follower another leader took keeps its cells.
        {"A to B to C to A", {{"A.v4p", "\\B"}, {"B.v4p", "\\C"}, {"C.v4p", "\\A"}}, "A>B>C"},
        {"C naming A of A and B naming each other",
         {{"A.v4p", "\\B"}, {"B.v4p", "\\A"}, {"C.v4p", "\\A"}}, "C>A>B*"},
        {"C naming B of A and B naming each other",
         {{"A.v4p", "\\B"}, {"B.v4p", "\\A"}, {"C.v4p", "\\B"}}, "C>B>A*"},
        // A link switched on is shown before one switched off.
        {"A and B both naming C, B's link off",
         {{"A.v4p", "\\C"}, {"B.v4p", "\\C", "0"}, {"C.v4p", ""}}, "A>C | B*"},
        {"a missing follower", {{"A.v4p", "\\Gone"}, {"B.v4p", ""}}, "A | B"},
        {"a self-chain", {{"A.v4p", "\\A"}}, "A"},
        {"letter case and sub-folders", {{"A.v4p", "\\work\\DAILY"}, {"Work/Daily.v4p", ""}}, "A>Daily"},
        {"a .v4p that is a folder", {{"Old.v4p/In.v4p", ""}, {"Z.v4p", "\\old.V4P\\in"}}, "Z>In"},
    };
    for (const auto& c : cases) {
        clear();
        for (const Profile& p : c.profiles)
            profile(QString::fromUtf8(p.file), QString::fromUtf8(p.chain), QString::fromUtf8(p.active));
        build();
        EXPECT_EQ(shape(), QString::fromUtf8(c.shape)) << c.name;
        EXPECT_EQ(rows.Row(0), rows.Root()) << c.name;
        EXPECT_TRUE(rows.ProblemFiles.isEmpty()) << c.name;
    }
    // Rows carry their folder below the profile folder and their name.
    EXPECT_EQ(row("In")->path, "\\Old.v4p\\");
    EXPECT_EQ(row("Z")->path, "\\");
    EXPECT_EQ(row("In")->pfad, base() + "Old.v4p/In.v4p");
}

TEST_F(ProfileChainRowsTest, SavingChangesOnlyTheChainKeysItMust)
{
    profile("A.v4p", "\\B");          // shown: A > B
    profile("B.v4p", "\\A");          // names A back: not shown, kept
    profile("C.v4p", "\\Gone");       // missing follower: kept
    profile("D.v4p", "\\D");          // self-chain: kept
    profile("E.v4p", "", "1");        // no chain stored but "Active" 1
    profile("Sub/F.v4p");             // no chain
    {
        SettingsDictionary dic;
        ProfileLoadDIC(base() + "E.v4p", dic);
        ProfileSaveItemDIC("ProfileChain", "Active", "1", dic);
        QString error;
        ASSERT_TRUE(ProfileSaveDIC(dic, base() + "E.v4p", error));
    }
    build();
    ASSERT_EQ(shape(), "A>B | C | D | E | F");
    const QByteArray bBefore = ReadAll(base() + "B.v4p");
    const QByteArray cBefore = ReadAll(base() + "C.v4p");
    const QByteArray dBefore = ReadAll(base() + "D.v4p");
    const QByteArray fBefore = ReadAll(base() + "Sub/F.v4p");
    // A setting written into a profile after the list was built survives.
    ProfileLoadAndSaveItemDIC("General", "CopyMode", "3", base() + "A.v4p");

    ASSERT_TRUE(rows.Save_Changes());
    EXPECT_EQ(key("A.v4p", "Profil"), "\\B");
    EXPECT_EQ(key("A.v4p", "Active"), "1");
    EXPECT_EQ(key("A.v4p", "CopyPreview"), "0");
    EXPECT_EQ(key("A.v4p", "ProfilNichtStarten"), "1");
    EXPECT_EQ(ProfileGetItemWide("General", "CopyMode", "", base() + "A.v4p"), "3");
    EXPECT_EQ(ReadAll(base() + "B.v4p"), bBefore);
    EXPECT_EQ(ReadAll(base() + "C.v4p"), cBefore);
    EXPECT_EQ(ReadAll(base() + "D.v4p"), dBefore);
    EXPECT_EQ(ReadAll(base() + "Sub/F.v4p"), fBefore);
    EXPECT_EQ(key("E.v4p", "Active"), "0");

    // A chain the user removed: "Active" 0, "Profil" kept; shown again
    // (inactive) at the next opening.
    rows.DeleteProfileChain(row("A"), false);
    ASSERT_EQ(shape(), "A | B | C | D | E | F");
    ASSERT_TRUE(rows.Save_Changes());
    EXPECT_EQ(key("A.v4p", "Active"), "0");
    EXPECT_EQ(key("A.v4p", "Profil"), "\\B");
    build();
    EXPECT_EQ(shape(), "A>B | C | D | E | F");
    EXPECT_EQ(row("A")->Values[0], 0);
}

TEST_F(ProfileChainRowsTest, ASaveNeverGivesAFollowerASecondLeader)
{
    // X > D > Sub\S > C with the leader X listed last; S dropped onto its
    // leader D gives X > S > D > C, and each file names only its follower.
    profile("C.v4p");
    profile("D.v4p", "\\Sub\\S");
    profile("Sub/S.v4p", "\\C");
    profile("X.v4p", "\\D");
    build();
    ASSERT_EQ(shape(), "X>D>S>C");
    ASSERT_TRUE(rows.Drop(row("S"), row("D")));
    ASSERT_EQ(shape(), "X>S>D>C");
    ASSERT_TRUE(rows.Save_Changes());
    EXPECT_EQ(key("X.v4p", "Profil"), "\\Sub\\S");
    EXPECT_EQ(key("Sub/S.v4p", "Profil"), "\\D");
    EXPECT_EQ(key("D.v4p", "Profil"), "\\C");
    EXPECT_EQ(key("C.v4p", "Profil"), "-");

    // K and L both name M on disk: the list shows one of the links, and an
    // untouched save keeps both. M given to another leader, listed before
    // or after them: neither K nor L names M any more, the rest stays.
    for (const QString leader : {"E", "Z"}) {
        clear();
        profile("K.v4p", "\\M");
        profile("L.v4p", "\\M");
        profile("M.v4p");
        profile(leader + ".v4p");
        build();
        const QString others = "K* | L>M";
        ASSERT_EQ(shape(), leader == "E" ? "E | " + others : others + " | Z");
        const QByteArray kBefore = ReadAll(base() + "K.v4p");
        ASSERT_TRUE(rows.Save_Changes());
        EXPECT_EQ(ReadAll(base() + "K.v4p"), kBefore);
        EXPECT_EQ(key("L.v4p", "Profil"), "\\M");

        ASSERT_TRUE(rows.Drop(row("M"), row(leader)));
        ASSERT_TRUE(rows.Save_Changes());
        EXPECT_EQ(key(leader + ".v4p", "Profil"), "\\M") << leader.toStdString();
        for (const QString file : {"K.v4p", "L.v4p"}) {
            EXPECT_EQ(key(file, "Profil"), "") << file.toStdString() << " " << leader.toStdString();
            EXPECT_EQ(key(file, "Active"), "0") << file.toStdString();
            EXPECT_EQ(key(file, "ProfilNichtStarten"), "1") << file.toStdString();
            EXPECT_EQ(ProfileGetItemWide("General", "Notes", "", base() + file), "Notiz " + file);
        }
        const QString after = leader == "E" ? "E>M | K | L" : "K | L | Z>M";
        EXPECT_EQ(shape(), after);
        build();
        EXPECT_EQ(shape(), after);
    }
}

TEST_F(ProfileChainRowsTest, TheReferenceIsWrittenWithTheNamesOnDisk)
{
    profile("Büro/Woche.v4p");
    profile("Büro/Tag.v4p", "\\BÜRO\\woche");
    profile("Start.v4p");
    build();
    ASSERT_EQ(shape(), "Tag>Woche | Start");
    ASSERT_TRUE(rows.Drop(row("Start"), row("Woche")));
    EXPECT_EQ(shape(), "Tag>Woche>Start");
    ASSERT_TRUE(rows.Save_Changes());
    EXPECT_EQ(key("Büro/Tag.v4p", "Profil"), "\\Büro\\Woche");
    EXPECT_EQ(key("Büro/Woche.v4p", "Profil"), "\\Start");
    // A new link starts active on every occasion.
    for (const char* k : kChainFlagKeys)
        EXPECT_EQ(key("Büro/Woche.v4p", k), "1") << k;
}

TEST_F(ProfileChainRowsTest, AFileThatCannotBeReadIsLeftUntouchedAndNamedOnce)
{
    profile("A.v4p");
    profile("B.v4p", "\\A");
    profile("C.v4p");
    WriteAll(base() + "C.v4p", QByteArray("[\0A", 3)); // no UTF-16 text
    build();
    EXPECT_EQ(shape(), "B>A | C");
    EXPECT_EQ(rows.ProblemFiles, QStringList{base() + "C.v4p"});
    EXPECT_TRUE(row("C")->Unreadable);

    // At saving, a chain row whose file became unreadable keeps it as it is.
    ASSERT_TRUE(rows.Drop(row("A"), row("C")));
    ASSERT_EQ(shape(), "B | C>A");
    WriteAll(base() + "B.v4p", QByteArray("[\0B", 3));
    EXPECT_FALSE(rows.Save_Changes());
    EXPECT_EQ(ReadAll(base() + "B.v4p"), QByteArray("[\0B", 3));
    EXPECT_EQ(ReadAll(base() + "C.v4p"), QByteArray("[\0A", 3));
    EXPECT_EQ(rows.ProblemFiles, (QStringList{base() + "B.v4p", base() + "C.v4p"}));
}

TEST_F(ProfileChainRowsTest, DropsRelinkRowsOrAreRefused)
{
    // Start: P > S > C, D > F, X > Y > Z, and the single rows G and H.
    const auto start = [&] {
        clear();
        profile("P.v4p", "\\S");
        profile("S.v4p", "\\C", "1", "0"); // S's link: active, no occasion set
        profile("C.v4p");
        profile("D.v4p", "\\F");
        profile("F.v4p");
        profile("G.v4p");
        profile("H.v4p");
        profile("X.v4p", "\\Y");
        profile("Y.v4p", "\\Z");
        profile("Z.v4p");
        build();
        ASSERT_EQ(shape(), "D>F | G | H | P>S>C | X>Y>Z");
    };
    const struct {
        const char* dragged;
        const char* onto; // "" the profile-folder row
        const char* shape; // nullptr: refused
    } cases[] = {
        {"S", "S", nullptr},
        {"G", "", nullptr},           // a top-level row without follower
        {"S", "", nullptr},           // a row with a follower
        {"C", "", "D>F | G | H | P>S | C | X>Y>Z"},
        {"G", "H", "D>F | H>G | P>S>C | X>Y>Z"},
        {"Y", "X", "D>F | G | H | P>S>C | Y>X>Z"},  // onto its own leader
        {"X", "Y", "D>F | G | H | P>S>C | Y>X>Z"},  // onto its own follower
        {"S", "D", "D>S>F | G | H | P>C | X>Y>Z"},  // between D and its follower
        {"X", "Z", "D>F | G | H | P>S>C | Y>Z>X"},  // further down its own chain
        {"P", "C", "D>F | G | H | S>C>P | X>Y>Z"},
    };
    for (const auto& c : cases) {
        start();
        ProfileChainRow* S = row(QString::fromUtf8(c.dragged));
        ProfileChainRow* D = *c.onto ? row(QString::fromUtf8(c.onto)) : rows.Root();
        const bool taken = rows.Drop(S, D);
        EXPECT_EQ(taken, c.shape != nullptr) << c.dragged << " onto " << c.onto;
        EXPECT_EQ(shape(), c.shape ? QString::fromUtf8(c.shape) : "D>F | G | H | P>S>C | X>Y>Z")
            << c.dragged << " onto " << c.onto;
    }
    EXPECT_FALSE(rows.Drop(rows.Root(), row("G")));

    // The boxes stay with their rows: after Y onto X, Y's link uses what Y
    // had for Z, X's what X had for Y.
    start();
    row("X")->Values[3] = 1;
    row("Y")->Values[4] = 1;
    ASSERT_TRUE(rows.Drop(row("Y"), row("X")));
    EXPECT_EQ(row("X")->Values[3], 1);
    EXPECT_EQ(row("Y")->Values[4], 1);
    EXPECT_EQ(row("Y")->Values[3], 0);

    // A row that becomes a chain row with no occasion set gets all five;
    // one with an occasion set keeps its values, an unticked "active" too.
    start();
    EXPECT_EQ(row("S")->Values[0], 1);
    EXPECT_EQ(row("S")->Values[1], 0);
    ASSERT_TRUE(rows.Drop(row("G"), row("H")));
    for (int v : row("H")->Values)
        EXPECT_EQ(v, 1);
    row("H")->Values[0] = 0;
    row("H")->Values[1] = 0;
    row("H")->Values[2] = 0;
    ASSERT_TRUE(rows.Drop(row("G"), rows.Root()));
    ASSERT_TRUE(rows.Drop(row("C"), row("H")));
    EXPECT_EQ(row("H")->Values[0], 0); // an occasion is still set: values kept
    EXPECT_EQ(row("H")->Values[3], 1);
}

TEST_F(ProfileChainRowsTest, DeletingLinks)
{
    profile("C.v4p");
    profile("K.v4p", "\\L");
    profile("L.v4p", "\\C"); // C ends up below N: L keeps its cells only
    profile("N.v4p", "\\C");
    build();
    ASSERT_EQ(shape(), "K>L* | N>C");
    // The delete picture of a link the list could not show removes that
    // link, not the link of the row's leader.
    EXPECT_TRUE(rows.DeleteProfileChain(row("L"), false));
    EXPECT_EQ(shape(), "K>L | N>C");
    // onlyOwnChain on a row without follower does nothing.
    EXPECT_FALSE(rows.DeleteProfileChain(row("L"), true));
    EXPECT_TRUE(rows.DeleteProfileChain(row("K"), true));
    EXPECT_EQ(shape(), "K | L | N>C");
    EXPECT_TRUE(rows.DeleteAllProfilChains());
    EXPECT_EQ(shape(), "K | L | N | C");
    EXPECT_FALSE(rows.DeleteAllProfilChains());
    EXPECT_EQ(rows.FindByPath(base() + "k.V4P"), row("K"));
    EXPECT_EQ(rows.FindByPath(base()), nullptr);
}

} // namespace
