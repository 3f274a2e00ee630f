// The walk's decisions taken alone, one table per family of rules: what a
// filtered entry makes of its twin, which rule deletes a folder or a file the
// other side lacks in which pass, the copy gates of a missing file (with a
// real full backup beside it), the conflict digits and what each conflict
// action makes of them in each pass, the preview's "new on both sides", the
// copy check, and the delete pass. The reference list is read through the
// same adapter the preview uses, over a list of the general kind whose tags
// are what the preview's scan leaves (1 listed and found, 2 found but not
// listed).
#include "TestSupport.h"
#include "copyrun/FileConflicts.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/RunContext.h"
#include "core/DateValue.h"
#include "engine/SyncDecisions.h"
#include "engine/SyncRules.h"
#include "engine/SyncWalk.h"
#include "filesystem/FileTimes.h"
#include "filesystem/FindData.h"
#include "platform/FileAttributes.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileConflicts.h"
#include "settings/StringCollection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// Dates here are doubles counted in days, so the fraction is the time of day: kDay + 0.5 is noon
// and kDay - 1 is the day before.
constexpr double kDay = 45000.0;            // a date value, midnight
// One second as a fraction of a day, 1/86400 or about 0.0000116. A double near 45000 still
// resolves steps far below a millisecond, so sums such as date + 2 * kOneSecond keep the seconds
// apart that the tolerance rows rely on.
constexpr double kOneSecond = 1.0 / 86400.0;

// The three values are the mode class, whether this is the second pass, and whether a reference
// list is in use. Tests that need a pass without a list build their own with the last value false.
const SyncPass kOneWay{CopyModeClassOneWay, false, true};
const SyncPass kFirstPass{CopyModeClassTwoWay, false, true};
const SyncPass kSecondPass{CopyModeClassTwoWay, true, true};

// Fixture for the whole table set. GoogleTest builds a new object for each test, so the profile
// and the list start fresh per test; within one test they are shared by all the rows, and a field
// set by one row stays set until a later line changes it.
class SyncDecisionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fills the four name templates with the defaults. The conflict tests build their expected
        // names from DefaultFileNameTemplate as well, so the profile has to hold the same
        // templates or those names would not match.
        for (int kind = 0; kind < 4; ++kind)
            m_profile.FileNameTemplate[size_t(kind)] = DefaultFileNameTemplate(kind);
    }
    ProfileRecord& profile() { return m_profile; }

    ProfileRecord m_profile;
    // A key of the list with its date and tag.
    void list(const QString& key, double date, qint32 tag = 1)
    {
        // A key ending in a slash is a folder: it gets one fixed text, and the date argument is
        // ignored. A file key gets its date as text through ReferenceDateText. The tag defaults to
        // 1, an entry that is listed and was found.
        m_list.Add(key.endsWith(u'/') ? QStringLiteral("37722") : ReferenceDateText(date), key, tag, std::nullopt,
                   std::nullopt, false);
    }

    CStringCollection m_list;
    // Holds the address of m_list, not a copy, so keys a test adds through list() after
    // construction are seen by the decisions. Declared after the list, it is also destroyed before
    // it.
    SyncReferences m_refs{&m_list, nullptr};
};

TEST_F(SyncDecisionsTest, SideTypesAndTheMasterSideApplyInTheirPasses)
{
    // type: 0 both passes, 1 the first only, 2 the second only.
    for (quint8 type : {0, 1, 2}) {
        // With type 1 the first pass applies, as 1 != 2, and the second does not; with type 2 it
        // is the reverse, and type 0 passes both comparisons.
        EXPECT_EQ(SideTypeApplies(type, kFirstPass), type != 2) << int(type);
        EXPECT_EQ(SideTypeApplies(type, kSecondPass), type != 1) << int(type);
    }
    // MasterFolder 0: the source is the master, so the target loses what the
    // source lacks: in the second pass. 1 the other way round, 2 both.
    const struct {
        quint8 master;
        bool first, second;
    } rows[] = {{0, false, true}, {1, true, false}, {2, true, true}};
    for (const auto& r : rows) {
        // Neither pass changes here, only the master side: value 0 must answer false for the first
        // pass and true for the second, value 1 the opposite, and value 2 true for both.
        profile().MasterFolder = r.master;
        EXPECT_EQ(MasterApplies(profile(), kFirstPass), r.first) << int(r.master);
        EXPECT_EQ(MasterApplies(profile(), kSecondPass), r.second) << int(r.master);
    }
}

// An empty root looks the same as a root whose contents were all deleted. The pair stops where the
// pass would take it that way: a first two-way pass with a reference list that has entries below
// the root.
TEST_F(SyncDecisionsTest, AnEmptyRootOrAnUnreadableFolderStopsThePairOnlyWhereItWouldLookLikeDeletions)
{
    const SyncPass noList{CopyModeClassTwoWay, false, false};
    const SyncPass oneWay{CopyModeClassOneWay, false, true};
    // The first row meets every condition and stops the pair. Each other row breaks exactly one of
    // them: the root is not empty, nothing is listed below it, it is the second pass, there is no
    // list, the mode is one-way, or the root is not available.
    const struct {
        const SyncPass* pass;
        bool available, empty, listedBelow, stops;
    } rows[] = {{&kFirstPass, true, true, true, true},   {&kFirstPass, true, false, true, false},
                {&kFirstPass, true, true, false, false}, {&kSecondPass, true, true, true, false},
                {&noList, true, true, true, false},      {&oneWay, true, true, true, false},
                {&kFirstPass, false, true, true, false}};
    for (const auto& r : rows)
        EXPECT_EQ(EmptyRootStopsPair(*r.pass, r.available, r.empty, r.listedBelow), r.stops)
            << r.pass->SecondPass << r.pass->CopyModeClass << r.pass->ReferencesUsed << r.available << r.empty
            << r.listedBelow;

    // Both the delete option and the flag are needed. The three checks cover both set, the flag
    // cleared, and the option cleared; a single one of them leaves the pair running.
    profile().DeleteDestData = true;
    EXPECT_TRUE(UnlistedLevelStopsPair(profile(), true));
    EXPECT_FALSE(UnlistedLevelStopsPair(profile(), false));
    profile().DeleteDestData = false;
    EXPECT_FALSE(UnlistedLevelStopsPair(profile(), true));
    EXPECT_FALSE(UnlistedLevelIsError(2));
    EXPECT_FALSE(UnlistedLevelIsError(3));
    EXPECT_TRUE(UnlistedLevelIsError(13));
}

TEST_F(SyncDecisionsTest, AFilteredEntryDeletesItsTwinOnlyWhereTheTypeCoversItsKind)
{
    // Type 0 covers both kinds, 1 files and 2 folders. A twin the type does not cover is reported
    // as Filtered rather than Deleted, for example a folder under type 1. Without a twin the
    // answer is None even with the option on, since there is nothing to delete.
    const struct {
        bool deleteFiltered;
        quint8 type;
        bool folder, twin;
        FilteredTwin fate;
    } rows[] = {
        {true, 0, true, false, FilteredTwin::None},     {false, 0, true, true, FilteredTwin::Filtered},
        {true, 0, true, true, FilteredTwin::Deleted},   {true, 0, false, true, FilteredTwin::Deleted},
        {true, 1, false, true, FilteredTwin::Deleted},  {true, 1, true, true, FilteredTwin::Filtered},
        {true, 2, true, true, FilteredTwin::Deleted},   {true, 2, false, true, FilteredTwin::Filtered},
    };
    for (const auto& r : rows) {
        profile().DeleteFilteredDestData = r.deleteFiltered;
        profile().DeleteFilteredDestDataType = r.type;
        EXPECT_EQ(FilteredTwinFate(profile(), r.folder, r.twin), r.fate)
            << r.deleteFiltered << int(r.type) << r.folder << r.twin;
    }
}

// The structure rule needs DeleteFolders, a pass its type covers, and the folder's key listed with
// tag 1. When one of these fails the master rule gets its turn, so a folder that is new on this
// side can still go, but by the master rule.
TEST_F(SyncDecisionsTest, AFolderTheOtherSideLacksGoesByTheStructureRuleFirstThenTheMasterSide)
{
    list(QStringLiteral("/s/listed/"), 0);
    // Tag 2 is what separates this folder from the one above: it is in the list, yet it did not
    // exist at the last synchronisation, so its absence on the other side is no sign of a deletion
    // there.
    list(QStringLiteral("/s/new/"), 0, 2); // found now, not listed
    const struct {
        const char* folder;
        bool deleteFolders;
        quint8 foldersType;
        bool master;
        quint8 masterType, masterFolder;
        SyncPass pass;
        // True when the other side has an entry of the same name but of the other kind. It
        // overrides both rules: the last row has the structure and the master rule on, each
        // applying in its pass, and still expects None.
        bool otherKind;
        MissingFolderRule rule;
    } rows[] = {
        {"/s/listed/", true, 0, false, 0, 0, kFirstPass, false, MissingFolderRule::Structure},
        {"/s/listed/", true, 2, false, 0, 0, kFirstPass, false, MissingFolderRule::None},
        {"/s/listed/", true, 2, false, 0, 0, kSecondPass, false, MissingFolderRule::Structure},
        {"/s/new/", true, 0, false, 0, 0, kFirstPass, false, MissingFolderRule::None},
        {"/s/gone/", true, 0, false, 0, 0, kFirstPass, false, MissingFolderRule::None},
        // No reference list of a last synchronisation: the structure rule
        // has nothing to go by.
        {"/s/listed/", true, 0, false, 0, 0, SyncPass{CopyModeClassTwoWay, false, false}, false,
         MissingFolderRule::None},
        // Both rules on: the structure rule wins where it applies.
        {"/s/listed/", true, 0, true, 0, 1, kFirstPass, false, MissingFolderRule::Structure},
        {"/s/new/", true, 0, true, 0, 1, kFirstPass, false, MissingFolderRule::Master},
        {"/s/new/", false, 0, true, 0, 0, kFirstPass, false, MissingFolderRule::None},
        {"/s/new/", false, 0, true, 0, 0, kSecondPass, false, MissingFolderRule::Master},
        {"/s/new/", false, 0, true, 1, 2, kSecondPass, false, MissingFolderRule::None}, // files only
        {"/s/new/", false, 0, true, 2, 2, kFirstPass, false, MissingFolderRule::Master},
        // A file of that name on the other side: nothing is deleted.
        {"/s/listed/", true, 0, true, 0, 2, kFirstPass, true, MissingFolderRule::None},
    };
    // Each row sets all five options, because the profile is shared by the rows and an option left
    // on by an earlier one would decide a later one.
    for (const auto& r : rows) {
        ProfileRecord& p = profile();
        p.DeleteFolders = r.deleteFolders;
        p.DeleteFoldersType = r.foldersType;
        p.SyncMasterActivated = r.master;
        p.SyncMasterType = r.masterType;
        p.MasterFolder = r.masterFolder;
        // The callback tells whether something below the folder changed since the last
        // synchronisation. It answers no here, so a listed folder gives Structure and not
        // StructureKept; the yes case has a test of its own.
        EXPECT_EQ(DecideMissingFolder(p, r.pass, m_refs, QString::fromUtf8(r.folder), r.otherKind, [] { return false; }), r.rule)
            << r.folder << " " << r.deleteFolders << int(r.foldersType) << r.master << int(r.masterType)
            << int(r.masterFolder) << r.pass.SecondPass << r.otherKind;
    }
    // The ZIP backup lists the folder instead of making it, and no master
    // rule deletes there.
    profile().SyncMasterActivated = true;
    // Master side 2 applies in both passes and the last row left the master type at 0, which
    // covers folders. The refusal below can therefore come only from ZipData.
    profile().MasterFolder = 2;
    profile().ZipData = true;
    EXPECT_FALSE(MakesMissingFolder(profile()));
    EXPECT_FALSE(FolderMasterRuleApplies(profile(), kFirstPass));
}

// A folder the other side deleted goes only when nothing below it changed
// here since the last synchronisation.
TEST_F(SyncDecisionsTest, AFolderWorkedInSinceTheOtherSideDeletedItStays)
{
    list(QStringLiteral("/s/listed/"), 0);
    profile().DeleteFolders = true;
    // The folder is listed in both rounds and only the callback's answer differs. A change below
    // gives StructureKept, a result of its own instead of None, so the caller can tell a folder
    // that was spared from one that no rule concerned.
    for (const bool changed : {false, true})
        EXPECT_EQ(DecideMissingFolder(profile(), kSecondPass, m_refs, QStringLiteral("/s/listed/"), false,
                                      [&] { return changed; }),
                  changed ? MissingFolderRule::StructureKept : MissingFolderRule::Structure);
    // A file counts as unchanged when its key is listed with tag 1 and its date equals the listed
    // one. The checks below break these one at a time: date 11 against the listed 10, tag 2 with
    // the right date, and a key that is not in the list.
    list(QStringLiteral("/s/listed/f"), 10);
    list(QStringLiteral("/s/listed/new"), 10, 2);
    EXPECT_TRUE(UnchangedSinceLastSync(profile(), m_refs, QStringLiteral("/s/listed/f"), 10));
    EXPECT_FALSE(UnchangedSinceLastSync(profile(), m_refs, QStringLiteral("/s/listed/f"), 11)); // edited
    EXPECT_FALSE(UnchangedSinceLastSync(profile(), m_refs, QStringLiteral("/s/listed/new"), 10)); // found, not listed
    EXPECT_FALSE(UnchangedSinceLastSync(profile(), m_refs, QStringLiteral("/s/listed/other"), 10));
    // The helper stored this folder with its fixed text, not with the date 0 passed here, and the
    // folder still counts as unchanged. A folder is thus not held to a matching date the way a
    // file is.
    EXPECT_TRUE(UnchangedSinceLastSync(profile(), m_refs, QStringLiteral("/s/listed/"), 0));
}

// A folder on one side and a file or a link of its name on the other: the
// side whose entry changed its kind since the last synchronisation wins over
// an unchanged entry; anything else is a conflict.
TEST_F(SyncDecisionsTest, TheSideThatChangedAnEntrysKindWinsOnlyOverAnUnchangedOne)
{
    // "x" was a file on both sides, "y" a folder; "z" is new on both.
    for (const char* file : {"/s/x", "/t/x"})
        list(QString::fromUtf8(file), 10);
    // The slash makes this a different key from the file "/s/x" listed above. With tag 2 it says
    // that the folder is there now but was not at the last synchronisation, which is how the
    // change of kind shows.
    list(QStringLiteral("/s/x/"), 0, 2); // the folder there now, as the preview's scan adds it
    for (const char* folder : {"/s/y/", "/t/y/"})
        list(QString::fromUtf8(folder), 0);
    const SyncPass noList{CopyModeClassTwoWay, false, false};
    // In the first row "/s/x" is a folder now but was listed as a file, while "/t/x" is still the
    // file dated 10, so this side wins. With the twin dated 20 both sides changed and it is a
    // conflict. The rows seen from the other side swap path and twin and expect OtherSideWins.
    const struct {
        const char* path;
        const char* twin;
        // Says what the walked path is now; the twin is of the other kind. The folder's date is
        // given as 0 in the rows, as a folder is judged by what changed below it and not by its
        // own date.
        bool folderHere;
        double modified, twinModified;
        bool changedBelow;
        const SyncPass* pass;
        KindClash clash;
    } rows[] = {
        {"/s/x", "/t/x", true, 0, 10, false, &kFirstPass, KindClash::ThisSideWins},
        {"/t/x", "/s/x", false, 10, 0, false, &kSecondPass, KindClash::OtherSideWins},
        {"/s/x", "/t/x", true, 0, 20, false, &kFirstPass, KindClash::Conflict}, // the file changed too
        {"/s/x", "/t/x", true, 0, 10, false, &noList, KindClash::Conflict},
        {"/s/y", "/t/y", false, 30, 0, false, &kFirstPass, KindClash::ThisSideWins},
        {"/s/y", "/t/y", false, 30, 0, true, &kFirstPass, KindClash::Conflict}, // changed below the folder
        {"/t/y", "/s/y", true, 0, 30, false, &kSecondPass, KindClash::OtherSideWins},
        {"/s/z", "/t/z", true, 0, 10, false, &kFirstPass, KindClash::Conflict},
    };
    // The callback stands for a look below whichever side is the folder. It turns the "y" case
    // around: the file at "/s/y" wins over an untouched folder, but is a conflict once something
    // below "/t/y" changed.
    for (const auto& r : rows)
        EXPECT_EQ(DecideKindClash(profile(), *r.pass, m_refs, QString::fromUtf8(r.path), QString::fromUtf8(r.twin), r.folderHere,
                                  r.modified, r.twinModified, [&] { return r.changedBelow; }),
                  r.clash)
            << r.path << " " << r.twinModified << " " << r.changedBelow;
}

TEST_F(SyncDecisionsTest, AFolderMadeOnTheOtherSideStaysUnlessNothingCameIntoItOrFilesLandFlat)
{
    // By default the folder stays even if nothing was written into it. With dontCreateEmpty it
    // stays only if something was written. In the flat layout it goes although files were written,
    // since those files do not land in it.
    const struct {
        bool dontCreateEmpty, flat, wrote, stays;
    } rows[] = {{false, false, false, true}, {true, false, false, false}, {true, false, true, true},
                {false, true, true, false}};
    for (const auto& r : rows) {
        profile().DontCreateEmptyFolders = r.dontCreateEmpty;
        profile().CopyFileWithoutFolderStructure = r.flat;
        EXPECT_EQ(CreatedFolderStays(profile(), r.wrote), r.stays) << r.dontCreateEmpty << r.flat << r.wrote;
    }
    // The folder is made whatever "CopyNonExistData" says.
    profile().CopyNonExistData = false;
    EXPECT_TRUE(MakesMissingFolder(profile()));
}

TEST_F(SyncDecisionsTest, AnEntryOfTheOtherKindBlocksAFolderUnlessTheDeletePassRemovesItFirst)
{
    using A = AgainstOtherKind;
    // The delete type is compared with the entry that stands in the way, which is of the opposite
    // kind to the walked one. With type 2 a walked file meets a folder, which is deleted first, so
    // the answer is Normal; a walked folder meets a file, which type 2 leaves, so it is blocked.
    const struct {
        bool deleteDest;
        quint8 type;
        // The last flag is about the entry on the other side. The delete pass leaves a filtered
        // entry where it is, so a folder cannot count on that name becoming free.
        bool zip, folder, otherKind, otherFiltered;
        A answer;
    } rows[] = {
        {false, 0, false, true, false, false, A::Normal},
        {false, 0, false, true, true, false, A::FolderBlocked},
        {false, 0, false, false, true, false, A::FileAgainstFolder},
        {true, 0, false, true, true, false, A::Normal},            // the file there is deleted first
        {true, 0, false, true, true, true, A::FolderBlocked},      // ... unless it is filtered
        {true, 2, false, true, true, false, A::FolderBlocked},     // folders only: the file stays
        {true, 2, false, false, true, false, A::Normal},           // the folder there is deleted first
        {true, 1, false, false, true, false, A::FileAgainstFolder},
        {false, 0, true, true, true, false, A::Normal},            // a ZIP backup makes no folders
    };
    for (const auto& r : rows) {
        profile().DeleteDestData = r.deleteDest;
        profile().DeleteDestDataType = r.type;
        profile().ZipData = r.zip;
        EXPECT_EQ(DecideAgainstOtherKind(profile(), r.folder, r.otherKind, r.otherFiltered), r.answer)
            << r.deleteDest << int(r.type) << r.zip << r.folder << r.otherKind << r.otherFiltered;
    }
}

TEST_F(SyncDecisionsTest, TheSecondPassAndAMovingRunLeaveWhatTheFirstPassOrALinkSettled)
{
    ProfileRecord& p = profile();
    p.CopyMode = 3;
    // In the first pass both flags may be set and the folder is still entered. In the second pass
    // either flag alone is enough to keep the walk out, as the next three checks show one by one.
    EXPECT_TRUE(SecondPassEntersFolder(p, kFirstPass, true, true));
    EXPECT_TRUE(SecondPassEntersFolder(p, kSecondPass, false, false));
    EXPECT_FALSE(SecondPassEntersFolder(p, kSecondPass, true, false));
    EXPECT_FALSE(SecondPassEntersFolder(p, kSecondPass, false, true));

    p.DeleteSourceData = true;
    EXPECT_TRUE(MovesSource(p, false));
    EXPECT_FALSE(MovesSource(p, true));
    // A touched folder goes once delFolder is on. An untouched one also needs delAll and has to be
    // empty: {true, false} with an empty folder keeps it, {true, true} removes it, and an
    // untouched folder that still holds something stays. A link stays even with both options on
    // and the folder touched.
    const struct {
        bool delFolder, delAll, link, touched, empty, goes;
    } rows[] = {
        {false, false, false, true, false, false}, {true, false, false, true, false, true},
        {true, false, false, false, true, false},  {true, true, false, false, true, true},
        {true, true, false, false, false, false},  {true, true, true, true, false, false},
    };
    for (const auto& r : rows) {
        p.MoveDataDelFolder = r.delFolder;
        p.MoveDataDelFolderAll = r.delAll;
        EXPECT_EQ(MovedFolderGoes(p, r.link, r.touched, r.empty), r.goes)
            << r.delFolder << r.delAll << r.link << r.touched << r.empty;
    }
    // The last row left both folder options on, so the two refusals below come from
    // DeleteSourceData alone. Without it neither a file nor a folder is taken from the source.
    p.DeleteSourceData = false;
    EXPECT_FALSE(MovesSource(p, false));
    EXPECT_FALSE(MovedFolderGoes(p, false, true, false));
}

// A ZIP backup stores the sources in its archive, which takes them away
// itself: no copy of the walk moves one.
TEST_F(SyncDecisionsTest, AZipBackupMovesNoSourceWithACopy)
{
    // Both checks use the same profile with DeleteSourceData on and change nothing but ZipData, so
    // the second one proves that the refusal in the first is due to the ZIP backup.
    ProfileRecord& p = profile();
    p.DeleteSourceData = true;
    p.ZipData = true;
    EXPECT_FALSE(MovesSource(p, false));
    p.ZipData = false;
    EXPECT_TRUE(MovesSource(p, false));
}

TEST_F(SyncDecisionsTest, LinksOnTheOtherSideStandForAFolderOnlyWhereTheirOwnPassWalksThem)
{
    // Both entries carry the Directory attribute, and only the reparse point tells the link from
    // the folder. Code that tests Directory alone would take the link for a real folder.
    FindData folder;
    folder.Attributes = Win32Attr::Directory;
    FindData link;
    link.Attributes = Win32Attr::Directory | Win32Attr::ReparsePoint;
    // With links not filtered, the mode decides: a one-way pass does not let a link on the other
    // side stand for a folder, a two-way pass does. With the filter on, the link is refused in the
    // two-way pass too.
    profile().FilterNTFSjunctionPoints = false;
    EXPECT_TRUE(StandsForFolder(profile(), kOneWay, folder));
    EXPECT_FALSE(StandsForFolder(profile(), kOneWay, link));
    EXPECT_TRUE(StandsForFolder(profile(), kFirstPass, link));
    profile().FilterNTFSjunctionPoints = true;
    EXPECT_FALSE(StandsForFolder(profile(), kSecondPass, link));
    // This question takes no profile or pass. A link that may stand for a folder in a two-way run
    // is still not entered from the opposite side.
    EXPECT_TRUE(EntersCounterpartFolder(folder));
    EXPECT_FALSE(EntersCounterpartFolder(link));
}

// Which entries of a listing are folders to the walk, on either side.
TEST_F(SyncDecisionsTest, AnEntryIsTakenForAFolderByKindSideModeAndTheWayDown)
{
    const quint32 folder = Win32Attr::Directory;
    const quint32 link = Win32Attr::Directory | Win32Attr::ReparsePoint;
    const quint32 file = Win32Attr::Archive;
    // A real folder is taken even with the link filter on, and a plain file is not. A link needs
    // the filter off and must not be on the way down already; then it is taken on the walked side
    // in a one-way run, while on the other side it is taken only when the run is two-way.
    const struct {
        quint32 attributes;
        bool filterLinks, walkedSide, twoWay, onTheWay, taken;
    } rows[] = {
        {folder, true, false, false, false, true}, {file, false, true, true, false, false},
        {link, true, true, true, false, false},    {link, false, true, false, false, true},
        {link, false, true, false, true, false},   {link, false, false, false, false, false},
        {link, false, false, true, false, true},   {link, false, false, true, true, false},
    };
    for (const auto& r : rows) {
        profile().FilterNTFSjunctionPoints = r.filterLinks;
        EXPECT_EQ(TakenForFolder(profile(), r.attributes, r.walkedSide, r.twoWay, r.onTheWay), r.taken)
            << r.attributes << r.filterLinks << r.walkedSide << r.twoWay << r.onTheWay;
    }
}

// Unlike with folders, the two rules are not tried in turn. Once the master option is on, the
// structure rule no longer counts: the unchanged "/s/same.txt" stays in the first pass when the
// source is the master, although DeleteFiles is on.
TEST_F(SyncDecisionsTest, AFileTheOtherSideLacksIsDeletedByTheMasterSideOrWhenUnchangedSinceTheLastSync)
{
    // Every row asks with this one date, so the listed date and tag make the difference.
    // "/s/changed.txt" is listed a day earlier, which reads as a file edited since the last
    // synchronisation and therefore kept.
    const double date = kDay + 0.5;
    list(QStringLiteral("/s/same.txt"), date);
    list(QStringLiteral("/s/changed.txt"), date - 1);
    list(QStringLiteral("/s/new.txt"), date, 2);
    list(QStringLiteral("/s/copy.txt"), date, 16); // a template copy of the first pass
    // The row for "/s/copy.txt" with conflicts on also has a master side that applies in both
    // passes, and still expects TemplateCopy: tag 16 is judged before the master rule. With
    // conflicts off the same tag gives None.
    const struct {
        const char* path;
        bool conflicts, deleteFiles;
        quint8 filesType;
        bool master;
        quint8 masterType, masterFolder;
        SyncPass pass;
        MissingFileRule rule;
    } rows[] = {
        {"/s/same.txt", false, true, 0, false, 0, 0, kFirstPass, MissingFileRule::Structure},
        {"/s/same.txt", false, true, 1, false, 0, 0, kSecondPass, MissingFileRule::None},
        {"/s/changed.txt", false, true, 0, false, 0, 0, kFirstPass, MissingFileRule::None},
        {"/s/new.txt", false, true, 0, false, 0, 0, kFirstPass, MissingFileRule::None},
        {"/s/gone.txt", false, true, 0, false, 0, 0, kFirstPass, MissingFileRule::None},
        {"/s/same.txt", false, true, 0, false, 0, 0, SyncPass{CopyModeClassTwoWay, false, false},
         MissingFileRule::None},
        // The master option on: only the master rule counts, in its passes.
        {"/s/same.txt", false, true, 0, true, 0, 0, kFirstPass, MissingFileRule::None},
        {"/s/same.txt", false, true, 0, true, 0, 0, kSecondPass, MissingFileRule::Master},
        {"/s/new.txt", false, false, 0, true, 1, 1, kFirstPass, MissingFileRule::Master},
        {"/s/new.txt", false, false, 0, true, 2, 2, kFirstPass, MissingFileRule::None}, // folders only
        {"/s/copy.txt", true, false, 0, true, 0, 2, kSecondPass, MissingFileRule::TemplateCopy},
        {"/s/copy.txt", false, false, 0, false, 0, 0, kSecondPass, MissingFileRule::None},
    };
    for (const auto& r : rows) {
        ProfileRecord& p = profile();
        p.FileConflictActivated = r.conflicts;
        p.DeleteFiles = r.deleteFiles;
        p.DeleteFilesType = r.filesType;
        p.SyncMasterActivated = r.master;
        p.SyncMasterType = r.masterType;
        p.MasterFolder = r.masterFolder;
        EXPECT_EQ(DecideMissingFile(p, r.pass, m_refs, QString::fromUtf8(r.path), date), r.rule)
            << r.path << " " << r.deleteFiles << int(r.filesType) << r.master << int(r.masterType)
            << int(r.masterFolder) << r.pass.SecondPass << r.pass.ReferencesUsed;
    }
    // The time tolerance counts for "unchanged".
    profile() = ProfileRecord{};
    // The fresh profile drops what the table left set, while the list keeps its entries. The name
    // templates from SetUp are gone as well, which does no harm as no conflict name is built from
    // here on.
    profile().DeleteFiles = true;
    profile().IgnoreTimeDiff = true;
    // The limit is in seconds and belongs to the tolerated range: two seconds after the listed
    // date still counts as unchanged and the file is deleted, five seconds counts as an edit and
    // it is kept.
    profile().IgnoreTimeDiffValue = 2;
    EXPECT_EQ(DecideMissingFile(profile(), kFirstPass, m_refs, QStringLiteral("/s/same.txt"), date + 2 * kOneSecond),
              MissingFileRule::Structure);
    EXPECT_EQ(DecideMissingFile(profile(), kFirstPass, m_refs, QStringLiteral("/s/same.txt"), date + 5 * kOneSecond),
              MissingFileRule::None);
}

TEST_F(SyncDecisionsTest, TheCopyGatesOfAMissingFileAskTheFullBackupOrTheArchiveBit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QStringLiteral("/src/");
    const QString full = dir.path() + QStringLiteral("/full");
    QDir().mkpath(full + QStringLiteral("/sub"));
    const QString backup = full + QStringLiteral("/sub/a.txt");
    WriteAll(backup, "1234");
    // The date is read back from the file instead of being made up, so the rows compare with
    // exactly what the file system stored. The assertion after it ends the test if no date could
    // be read, as the table would mean nothing then.
    const double backupDate = xGetModifiedDateByPath_W(backup);
    ASSERT_GT(backupDate, 0);
    const QString path = root + QStringLiteral("sub/a.txt");
    QDir().mkpath(root + QStringLiteral("sub"));
    WriteAll(path, "1234");

    ProfileRecord& p = profile();
    p.CopyNonExistData = true;
    p.CopyFileRule = 2;
    // hardLinks matters only together with differential: for a file equal to the one in the full
    // backup it turns SameAsFullBackup into HardLink. Ten seconds newer than the backup, or
    // missing from it, the file is copied under either setting.
    const struct {
        bool differential, hardLinks, archiveRule;
        const char* file;
        double date;
        quint32 attributes;
        MissingFileCopy verdict;
    } rows[] = {
        {false, false, false, "sub/a.txt", backupDate, 0, MissingFileCopy::Copy},
        {false, false, true, "sub/a.txt", backupDate, 0, MissingFileCopy::NoArchiveBit},
        {false, false, true, "sub/a.txt", backupDate, Win32Attr::Archive, MissingFileCopy::Copy},
        {true, false, false, "sub/a.txt", backupDate, 0, MissingFileCopy::SameAsFullBackup},
        {true, true, false, "sub/a.txt", backupDate, 0, MissingFileCopy::HardLink},
        {true, true, false, "sub/a.txt", backupDate + 10 * kOneSecond, 0, MissingFileCopy::Copy},
        {true, false, false, "sub/b.txt", backupDate, 0, MissingFileCopy::Copy}, // not in the full backup
        // The differential gate goes before the archive bit.
        {true, false, true, "sub/a.txt", backupDate + 10 * kOneSecond, 0, MissingFileCopy::Copy},
    };
    for (const auto& r : rows) {
        p.BackupDifferential = r.differential;
        p.BackupDifferentialFolder = full;
        p.BackupDifferentialHardlinks = r.hardLinks;
        p.CopyFilesWithArchivAttr = r.archiveRule;
        const QString file = root + QString::fromUtf8(r.file);
        // The size 4 matches the "1234" written to the full backup, so size never separates the
        // two files and the date decides. Date and attributes come from the row, not from the file
        // on disk.
        const MissingFileCopyAnswer a = DecideMissingFileCopy(p, root, file, 4, r.date, r.attributes);
        EXPECT_EQ(a.Verdict, r.verdict) << r.differential << r.hardLinks << r.archiveRule << r.file;
        if (r.differential) {
            // The path is the full backup's folder plus the file's path below root, which ends in
            // a slash while the folder does not. It is filled in for every differential row, even
            // where the verdict is Copy or where the backup has no such file, as with "sub/b.txt".
            EXPECT_EQ(a.FullBackupPath, full + QStringLiteral("/") + QString::fromUtf8(r.file));
        }
    }
    // The last row left the differential backup on, and this file equals the one stored there, so
    // that gate would answer SameAsFullBackup. NotCopied shows that this option is asked first.
    p.CopyNonExistData = false;
    EXPECT_EQ(DecideMissingFileCopy(p, root, path, 4, backupDate, 0).Verdict, MissingFileCopy::NotCopied);

    // The method that deletes the source leaves what a link led to.
    p.CopyMethodDtype = 1;
    EXPECT_EQ(NewFileCopyKind(p, false), NewFileCopy::SourceDeleted);
    EXPECT_EQ(NewFileCopyKind(p, true), NewFileCopy::Nothing);
    p.CopyMethodDtype = 0;
    EXPECT_EQ(NewFileCopyKind(p, true), NewFileCopy::Copied);
}

TEST_F(SyncDecisionsTest, TheConflictDigitsTellWhichSideChangedSinceTheLastSync)
{
    // The first digit speaks for this side and the second for the twin, each comparing the file's
    // date with its listed one: 0 unchanged, 7 newer, 2 older. So newer against date gives "70",
    // and older against newer gives "27".
    const double date = kDay + 0.25;
    const double older = date - 1;
    const double newer = date + 1;
    // The listed dates: both files as they were at the last synchronisation.
    list(QStringLiteral("/s/f"), date);
    list(QStringLiteral("/t/f"), date);
    list(QStringLiteral("/s/n"), date, 2); // this side's file is new since then
    list(QStringLiteral("/t/n"), date);
    const QString s = QStringLiteral("/s/f");
    const QString t = QStringLiteral("/t/f");
    const QString sn = QStringLiteral("/s/n");
    const QString tn = QStringLiteral("/t/n");
    const QString name = QStringLiteral("f");
    // One newer side alone is an ordinary change and no conflict, but an older one is, even when
    // the other side is unchanged: "02". "99" and "88" are no such comparison; they stand for a
    // pair without usable listed dates and for sizes that differ, and both are conflicts.
    const struct {
        const QString* path;
        const QString* twin;
        double modified, twinModified;
        qint64 size, twinSize;
        bool checkSize, refsUsed;
        const char* digits;
        bool conflict;
    } rows[] = {
        {&s, &t, newer, date, 1, 1, true, true, "70", false},
        {&s, &t, date, newer, 1, 1, true, true, "07", false},
        {&s, &t, newer, newer + 0.5, 1, 1, true, true, "77", true},
        {&s, &t, date, older, 1, 1, true, true, "02", true},
        {&s, &t, older, newer, 1, 1, true, true, "27", true},
        {&s, &t, newer, date, 1, 1, true, false, "99", true},         // no reference list
        {&sn, &tn, newer, date, 1, 1, true, true, "99", true},        // this file not listed
        {&s, &t, newer, date + 0.5, 1, 2, true, false, "88", true},   // no dates, sizes differ
        {&s, &t, date, date, 1, 2, true, true, "88", true},           // equal dates, sizes differ
        {&s, &t, date, date, 1, 2, false, true, "00", false},         // sizes not compared
        {&s, &t, date, date, 1, 1, true, true, "00", false},
    };
    for (const auto& r : rows) {
        profile().CheckSize = r.checkSize;
        const FilePair f{*r.path, *r.twin, name, name, r.size, r.twinSize, r.modified, r.twinModified, false};
        const SyncPass pass{CopyModeClassTwoWay, false, r.refsUsed};
        // The difference is worked out by the caller and handed in, so the function judges the
        // same value the walk would use. In the rows with equal dates it is zero, and then the
        // size check decides between "88" and "00".
        const QString digits = ConflictDigits(profile(), pass, m_refs, f, DateDifference(r.modified, r.twinModified));
        EXPECT_EQ(digits, QString::fromUtf8(r.digits)) << r.path->toStdString() << " " << r.modified << " "
                                                        << r.twinModified << " " << r.size << r.twinSize;
        EXPECT_EQ(DigitsAreConflict(digits), r.conflict) << r.digits;
    }
}

TEST_F(SyncDecisionsTest, EachConflictActionIsCarriedOutInItsOwnPass)
{
    const QString name = QStringLiteral("a.txt");
    // Built from the default copy template, which SetUp also gave the profile. That is what lets
    // the rule recognise the name as one made by an earlier resolution.
    const QString copyName = ConflictFileName(DefaultFileNameTemplate(TemplateCopy), name);
    // An action that overwrites is carried out in the pass that walks the winning side: action 1
    // in the first and 2 in the second, each answering Nothing in the other pass. For the fixed
    // actions, chosen is DecisionBothPresent; under action 0 a choice handed in is returned as it
    // is.
    const struct {
        quint8 action;
        SyncPass pass;
        int chosen;
        const QString* walkedName;
        // Through a link in the second pass, actions 4 and 5 are left alone because they rename
        // the walked file. Actions 3 and 2 do not rename it and go on as usual.
        bool throughLink;
        int decision;
    } rows[] = {
        {0, kFirstPass, DecisionBothPresent, &name, false, DecisionConflictLeft},
        {1, kFirstPass, DecisionBothPresent, &name, false, DecisionConflictSourceWins},
        {1, kSecondPass, DecisionBothPresent, &name, false, DecisionNothing},
        {2, kFirstPass, DecisionBothPresent, &name, false, DecisionNothing},
        {2, kSecondPass, DecisionBothPresent, &name, false, DecisionConflictWalkedWins},
        {3, kFirstPass, DecisionBothPresent, &name, false, DecisionConflictCopyTemplate},
        {4, kSecondPass, DecisionBothPresent, &name, false, DecisionConflictSideTemplate},
        {5, kFirstPass, DecisionBothPresent, &name, false, DecisionConflictRenameBoth},
        // A pair a resolution named already is left as it is.
        {3, kFirstPass, DecisionBothPresent, &copyName, false, DecisionConflictLeft},
        {1, kFirstPass, DecisionBothPresent, &copyName, false, DecisionConflictSourceWins},
        // Nothing is renamed through a link in the second pass.
        {5, kSecondPass, DecisionBothPresent, &name, true, DecisionConflictLeft},
        {4, kSecondPass, DecisionBothPresent, &name, true, DecisionConflictLeft},
        {3, kSecondPass, DecisionBothPresent, &name, true, DecisionConflictCopyTemplate},
        {2, kSecondPass, DecisionBothPresent, &name, true, DecisionConflictWalkedWins},
        // What the first pass's dialog chose under action 0.
        {0, kFirstPass, DecisionConflictCopyTemplate, &name, false, DecisionConflictCopyTemplate},
        {0, kFirstPass, DecisionConflictRenameBoth, &name, false, DecisionConflictRenameBoth},
        {0, kFirstPass, DecisionNothing, &name, false, DecisionNothing},
        {0, kFirstPass, DecisionConflictSourceWins, &name, false, DecisionConflictSourceWins},
    };
    for (const auto& r : rows) {
        profile().FileConflictAction = r.action;
        EXPECT_EQ(ResolveFileConflict(profile(), r.pass, r.chosen, *r.walkedName, name, r.throughLink), r.decision)
            << int(r.action) << r.pass.SecondPass << r.chosen << r.walkedName->toStdString() << r.throughLink;
    }

    // The second pass reads the first pass's choice from the tag.
    const struct {
        qint32 tag;
        int decision;
        bool removed;
    } tags[] = {{-1, DecisionNothing, false},
                {0, DecisionConflictLeft, false},
                {2, DecisionConflictWalkedWins, false},
                {12, DecisionConflictCopyTemplate, true},
                {13, DecisionConflictSideTemplate, true},
                {14, DecisionConflictCopyTemplate, false},
                {15, DecisionConflictSideTemplate, false},
                {21, DecisionConflictRenameBoth, false},
                {22, DecisionConflictRenameBoth, true}};
    for (const auto& r : tags) {
        // Starts as the opposite of the expected value, so a row fails if the function leaves the
        // flag unwritten instead of setting it for that tag.
        bool removed = !r.removed;
        EXPECT_EQ(ConflictDecisionFromTag(r.tag, removed), r.decision) << r.tag;
        EXPECT_EQ(removed, r.removed) << r.tag;
    }
}

TEST_F(SyncDecisionsTest, AConflictCopyWhoseNameIsTakenLeavesThePairAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString twin = dir.path() + QStringLiteral("/a.txt");
    const QString name = QStringLiteral("a.txt");
    WriteAll(twin, "t");
    ProfileRecord& p = profile();
    // The side template follows the walked side: the source template in the first pass, the
    // target's in the second. The copy template is the same whichever pass asks. The copy is
    // placed in the twin's folder, and only a.txt is there so far, so nothing blocks it.
    const ConflictCopyTarget first = ConflictCopyName(p, kFirstPass, DecisionConflictSideTemplate, twin, name);
    EXPECT_EQ(first.Name, ConflictFileName(DefaultFileNameTemplate(TemplateSource), name));
    EXPECT_EQ(first.Path, dir.path() + u'/' + first.Name);
    EXPECT_FALSE(first.Blocked);
    EXPECT_EQ(ConflictCopyName(p, kSecondPass, DecisionConflictSideTemplate, twin, name).Name,
              ConflictFileName(DefaultFileNameTemplate(TemplateDest), name));
    EXPECT_EQ(ConflictCopyName(p, kSecondPass, DecisionConflictCopyTemplate, twin, name).Name,
              ConflictFileName(DefaultFileNameTemplate(TemplateCopy), name));

    // Occupies exactly the path the first call returned. The same question is now blocked, until
    // OverwriteFileCopy allows the file there to be replaced.
    WriteAll(first.Path, "taken");
    EXPECT_TRUE(ConflictCopyName(p, kFirstPass, DecisionConflictSideTemplate, twin, name).Blocked);
    p.OverwriteFileCopy = true;
    EXPECT_FALSE(ConflictCopyName(p, kFirstPass, DecisionConflictSideTemplate, twin, name).Blocked);

    // The whole answer for the preview says the same.
    p.OverwriteFileCopy = false;
    // The source path below does not exist on disk, so this decision must rest on the dates and
    // sizes given in the pair and not on reading the files.
    p.CheckContent = false;
    p.FileConflictActivated = true;
    p.FileConflictAction = 4;
    const QString source = QStringLiteral("/nowhere/a.txt");
    // The dates differ by a day and the pass has no list, so the digits are "99" and action 4
    // would make a side copy. Its name is still taken by the file written above, which is why the
    // decision comes out as DecisionFiltered.
    const FilePair f{source, twin, name, name, 1, 1, kDay + 1, kDay, false};
    const BothFilesAnswer a = DecideFilesOnBothSides(p, SyncPass{CopyModeClassTwoWay, false, false}, m_refs, f, false);
    EXPECT_EQ(a.What, BothFilesAnswer::Conflict);
    EXPECT_EQ(a.Digits, QStringLiteral("99"));
    EXPECT_EQ(a.Decision, DecisionFiltered);
}

TEST_F(SyncDecisionsTest, AFileOnBothSidesIsCopiedEqualNewOnBothSidesOrAConflict)
{
    const double date = kDay + 0.5;
    list(QStringLiteral("/s/old"), date);
    list(QStringLiteral("/t/old"), date);
    list(QStringLiteral("/s/new"), date, 2);
    list(QStringLiteral("/t/new"), date, 2);
    const QString so = QStringLiteral("/s/old");
    const QString to = QStringLiteral("/t/old");
    const QString sn = QStringLiteral("/s/new");
    const QString tn = QStringLiteral("/t/new");
    const QString name = QStringLiteral("n");
    using K = BothFilesAnswer::Kind;
    // Rule 0 does not overwrite, 1 copies even equal files, 2 copies a newer one, and 4 copies
    // here because the sizes differ. Equal means that there is nothing to copy in this direction,
    // not that the files are alike: under rule 2 a file a day older than its twin gives Equal.
    const struct {
        quint8 rule;
        // NewOnBothSides needs deleteFiles or conflicts to be on; with both off, the same new pair
        // is Equal. They differ without a reference list: deleteFiles then reports an equal pair
        // as new on both sides, while conflicts alone leaves it Equal.
        bool conflicts, deleteFiles, refsUsed;
        const QString* path;
        const QString* twin;
        double modified, twinModified;
        qint64 size, twinSize;
        K what;
    } rows[] = {
        {2, false, false, true, &so, &to, date + 1, date, 1, 1, K::Copy},
        {2, false, false, true, &so, &to, date - 1, date, 1, 1, K::Equal},
        {0, false, false, true, &so, &to, date + 1, date, 1, 1, K::Equal},
        {1, false, false, true, &so, &to, date, date, 1, 1, K::Copy},
        {4, false, false, true, &so, &to, date, date, 1, 2, K::Copy},
        // The same file came on both sides since the last synchronisation.
        {2, false, true, true, &sn, &tn, date, date, 1, 1, K::NewOnBothSides},
        {2, false, true, false, &so, &to, date, date, 1, 1, K::NewOnBothSides},
        {2, false, true, true, &so, &to, date, date, 1, 1, K::Equal},
        {2, false, false, true, &sn, &tn, date, date, 1, 1, K::Equal},
        {2, true, false, true, &sn, &tn, date, date, 1, 1, K::NewOnBothSides},
        {2, true, false, false, &sn, &tn, date, date, 1, 1, K::Equal},
        // Where the run copies, the preview shows the copy.
        {4, false, true, true, &sn, &tn, date, date, 1, 2, K::Copy},
        // Conflicts: changed on both sides; changed on one side is a copy.
        {2, true, false, true, &so, &to, date + 1, date + 2, 1, 1, K::Conflict},
        {2, true, false, true, &so, &to, date + 1, date, 1, 1, K::Copy},
        {2, true, false, true, &so, &to, date, date + 1, 1, 1, K::Equal},
    };
    for (const auto& r : rows) {
        ProfileRecord& p = profile();
        p.CopyFileRule = r.rule;
        p.FileConflictActivated = r.conflicts;
        p.FileConflictAction = 0;
        p.CheckSize = true;
        p.DeleteFiles = r.deleteFiles;
        const FilePair f{*r.path, *r.twin, name, name, r.size, r.twinSize, r.modified, r.twinModified, false};
        const BothFilesAnswer a =
            DecideFilesOnBothSides(p, SyncPass{CopyModeClassTwoWay, false, r.refsUsed}, m_refs, f, false);
        EXPECT_EQ(a.What, r.what) << int(r.rule) << r.conflicts << r.deleteFiles << r.refsUsed << " "
                                  << r.path->toStdString() << " " << r.modified - date << " "
                                  << r.twinModified - date << " " << r.size << r.twinSize;
        // The one conflict row has both files newer than their listed dates, by one and by two
        // days, hence "77". Action 0 with no choice made leaves the pair as it is.
        if (a.What == K::Conflict) {
            EXPECT_EQ(a.Digits, QStringLiteral("77"));
            EXPECT_EQ(a.Decision, DecisionConflictLeft);
        }
    }
}

TEST_F(SyncDecisionsTest, ATimeToleranceMakesEqualDatesForTheConflictTestAndNewOnBothSides)
{
    ProfileRecord& p = profile();
    p.IgnoreTimeDiff = true;
    p.IgnoreTimeDiffValue = 2;
    p.FileConflictActivated = true;
    p.CheckSize = true;
    p.CopyFileRule = 2;
    const QString s = QStringLiteral("/s/x");
    const QString t = QStringLiteral("/t/x");
    const QString name = QStringLiteral("x");
    // Two seconds apart, new on both sides in a list with entries.
    list(s, kDay, 2);
    list(QStringLiteral("/s/other"), kDay);
    const FilePair f{s, t, name, name, 1, 1, kDay + 2 * kOneSecond, kDay, false};
    EXPECT_EQ(DecideFilesOnBothSides(p, kFirstPass, m_refs, f, false).What, BothFilesAnswer::NewOnBothSides);
    // One second beyond the tolerance, so the dates count as different. This file has tag 2 and
    // its twin is not listed at all, so nothing tells which side changed and the pair becomes a
    // conflict.
    const FilePair apart{s, t, name, name, 1, 1, kDay + 3 * kOneSecond, kDay, false};
    EXPECT_EQ(DecideFilesOnBothSides(p, kFirstPass, m_refs, apart, false).What, BothFilesAnswer::Conflict);
}

TEST_F(SyncDecisionsTest, TheDeletePassJudgesTheFilterOnlyWhereItWouldDelete)
{
    // The type is checked before the filter. A filtered folder under type 1, which covers files,
    // is Kept and not Filtered, because it would not have been deleted anyway; the same folder
    // under type 0 is Filtered.
    const struct {
        bool deleteDest;
        quint8 type;
        bool folder, filtered;
        SurplusEntry what;
    } rows[] = {
        {false, 0, false, true, SurplusEntry::Kept},      {false, 0, true, false, SurplusEntry::Kept},
        {true, 0, false, false, SurplusEntry::Deleted},   {true, 0, true, true, SurplusEntry::Filtered},
        {true, 1, true, false, SurplusEntry::Kept},       {true, 1, true, true, SurplusEntry::Kept},
        {true, 1, false, true, SurplusEntry::Filtered},   {true, 2, false, false, SurplusEntry::Kept},
        {true, 2, true, false, SurplusEntry::Deleted},
    };
    for (const auto& r : rows) {
        profile().DeleteDestData = r.deleteDest;
        profile().DeleteDestDataType = r.type;
        EXPECT_EQ(DecideSurplusEntry(profile(), r.folder, r.filtered), r.what)
            << r.deleteDest << int(r.type) << r.folder << r.filtered;
    }
}

// ---- the run's pass, the pair's sub-folders, and the smaller rules ----------

TEST_F(SyncDecisionsTest, ThePassAndThePairsSubfolderRuleComeFromTheRunInHand)
{
    RunStatistics s;
    RunContext run;
    // Reverse needs both a two-way mode and the second pass, so the one-way row with secondPass
    // set is still not reversed. ReferencesUsed is simply the opposite of the run's
    // ReferenceListEmpty, whatever the mode.
    const struct {
        int modeClass;
        bool secondPass, listEmpty;
        bool twoWay, reverse, referencesUsed;
    } passes[] = {
        {CopyModeClassOneWay, false, false, false, false, true},
        {CopyModeClassOneWay, true, true, false, false, false},
        {CopyModeClassTwoWay, false, false, true, false, true},
        {CopyModeClassTwoWay, true, false, true, true, true},
        {CopyModeClassBackup, false, true, false, false, false},
    };
    for (const auto& r : passes) {
        s.CopyModeClass = r.modeClass;
        s.ReferenceListEmpty = r.listEmpty;
        run.SecondPass = r.secondPass;
        const SyncPass pass = SyncPassOf(s, run);
        EXPECT_EQ(pass.SecondPass, r.secondPass) << r.modeClass << r.secondPass << r.listEmpty;
        EXPECT_EQ(pass.TwoWay(), r.twoWay) << r.modeClass << r.secondPass << r.listEmpty;
        EXPECT_EQ(pass.Reverse(), r.reverse) << r.modeClass << r.secondPass << r.listEmpty;
        EXPECT_EQ(pass.ReferencesUsed, r.referencesUsed) << r.modeClass << r.secondPass << r.listEmpty;
    }

    FolderPairs pairs;
    pairs.Pairs.resize(2);
    pairs.Pairs[0].NoSubfolders = 0;
    pairs.Pairs[1].NoSubfolders = 1;
    // An index outside the two pairs, -1 below and 2 just past the end, answers false instead of
    // reading the vector, so sub-folders are then not excluded.
    const struct {
        int pair;
        bool excluded;
    } rows[] = {{0, false}, {1, true}, {-1, false}, {2, false}};
    for (const auto& r : rows)
        EXPECT_EQ(PairSubfoldersExcluded(pairs, r.pair), r.excluded) << r.pair;
}

TEST_F(SyncDecisionsTest, AFileAgainstAFolderTheListsFilesAndTheSourceNameOfATargetFile)
{
    const SyncPass oneWay{CopyModeClassOneWay, false, true};
    // A one-way copy fails on the folder unless its rule never overwrites; a
    // two-way pass goes by its copy rule alone.
    const struct {
        const SyncPass* pass;
        quint8 rule;
        bool ruleCopies, fails;
    } clashes[] = {
        {&oneWay, 2, false, true},      {&oneWay, 0, false, false},     {&oneWay, 0, true, true},
        {&kFirstPass, 2, false, false}, {&kSecondPass, 2, true, true},  {&kFirstPass, 0, false, false},
    };
    for (const auto& r : clashes) {
        profile().CopyFileRule = r.rule;
        EXPECT_EQ(FileAgainstFolderFails(profile(), *r.pass, r.ruleCopies), r.fails)
            << r.pass->CopyModeClass << int(r.rule) << r.ruleCopies;
    }

    // Each of the three options is enough by itself to have files recorded in the list, as each of
    // them later compares a file with its listed state. With all three off, files are not
    // recorded.
    const struct {
        bool files, folders, conflicts, records;
    } lists[] = {{false, false, false, false}, {true, false, false, true}, {false, true, false, true},
                 {false, false, true, true}};
    for (const auto& r : lists) {
        profile().DeleteFiles = r.files;
        profile().DeleteFolders = r.folders;
        profile().FileConflictActivated = r.conflicts;
        EXPECT_EQ(ReferencesRecordFiles(profile()), r.records) << r.files << r.folders << r.conflicts;
    }

    // With one archive per file, the source name is the target name without its ".zip" ending. The
    // match is case-sensitive, and something must remain in front of it: "a.txt.ZIP", ".zip" and
    // "notes.txt" all give an empty result, meaning that no source file could have produced them.
    const struct {
        bool zipEach;
        const char* target;
        const char* source;
    } names[] = {
        {false, "a.txt", "a.txt"},  {false, "a.txt.zip", "a.txt.zip"}, {true, "a.txt.zip", "a.txt"},
        {true, "a.txt.ZIP", ""},    {true, ".zip", ""},                {true, "notes.txt", ""},
    };
    for (const auto& r : names) {
        profile().ZipDestFile = r.zipEach;
        EXPECT_EQ(SourceNameOfTargetFile(profile(), QString::fromUtf8(r.target)), QString::fromUtf8(r.source))
            << r.zipEach << r.target;
    }
}

TEST_F(SyncDecisionsTest, WhichResolutionsRenameTheWalkedFileAndByWhichTemplate)
{
    // Action 0 goes by the decision made for the pair. A fixed action is not overruled into
    // renaming: action 2 stays false even with DecisionConflictRenameBoth. Action 4 renames by
    // default, but not when the decision is the copy template.
    const struct {
        quint8 action;
        int decision;
        bool renames;
    } rows[] = {
        {2, DecisionConflictRenameBoth, false},  {5, DecisionBothPresent, true},
        {0, DecisionConflictRenameBoth, true},   {0, DecisionConflictSideTemplate, true},
        {4, DecisionBothPresent, true},          {4, DecisionConflictCopyTemplate, false},
        {3, DecisionConflictCopyTemplate, false}, {1, DecisionConflictSourceWins, false},
        {0, DecisionConflictLeft, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ResolutionRenamesWalkedFile(r.action, r.decision), r.renames) << int(r.action) << r.decision;

    EXPECT_EQ(ConflictCopyTemplate(kFirstPass, DecisionConflictCopyTemplate), TemplateCopy);
    EXPECT_EQ(ConflictCopyTemplate(kSecondPass, DecisionConflictCopyTemplate), TemplateCopy);
    EXPECT_EQ(ConflictCopyTemplate(kFirstPass, DecisionConflictSideTemplate), TemplateSource);
    EXPECT_EQ(ConflictCopyTemplate(kSecondPass, DecisionConflictSideTemplate), TemplateDest);
}

TEST_F(SyncDecisionsTest, LinksWhoseTimesAgreeAreCopiedWhenTheirTextsDiffer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.path() + QStringLiteral("/a");
    const QString same = dir.path() + QStringLiteral("/same");
    const QString other = dir.path() + QStringLiteral("/other");
    // The link texts name files that do not exist; the test needs only the texts themselves.
    // ASSERT is used because the rows below would mean nothing without all three links in place.
    ASSERT_EQ(::symlink("x", a.toUtf8().constData()), 0);
    ASSERT_EQ(::symlink("x", same.toUtf8().constData()), 0);
    ASSERT_EQ(::symlink("y", other.toUtf8().constData()), 0);
    const QString name = QStringLiteral("a");
    ProfileRecord& p = profile();
    p.IgnoreTimeDiff = true;
    p.IgnoreTimeDiffValue = 2;
    const struct {
        quint8 rule;
        const QString* twin;
        bool link;
        // Positive means the walked link is newer. The pair itself carries equal dates in every
        // row, so the answer depends on this argument: within the tolerance of 2 the texts decide,
        // at 3 the rule copies even an identical text, and at -3 a different text is not copied.
        qint64 difference;
        bool copy;
    } rows[] = {
        {2, &same, true, 0, false},
        {2, &other, true, 0, true},
        {2, &other, true, 2, true},    // the tolerance makes the times agree: the texts decide
        {2, &other, true, -3, false},  // an older link: the rule has judged the times
        {2, &other, false, 0, false},  // not links: the texts are not read
        {2, &same, true, 3, true},     // the rule copies a newer one whatever its text
        {0, &other, true, 0, true},
    };
    for (const auto& r : rows) {
        // The last row uses rule 0, which does not overwrite files whose dates or sizes differ,
        // and still expects a copy: for links with agreeing times the differing text decides,
        // whatever the rule says.
        p.CopyFileRule = r.rule;
        const FilePair f{a, *r.twin, name, name, 1, 1, kDay, kDay, r.link};
        EXPECT_EQ(FileCopyCheck(p, f, r.difference), r.copy)
            << int(r.rule) << r.twin->toStdString() << r.link << r.difference;
    }
}

} // namespace
