// Deleting files and folders under the profile's data protection: the trash,
// the backup folder, plain deletion, the removal of empty folders only, and
// the clean-up of the folders a moving run emptied.
#include "CopyFixture.h"
#include "TestSupport.h"

#include "engine/DeleteItems.h"
#include "engine/frmKV.h"
#include "copyrun/RunContext.h"
#include "platform/Trash.h"

#include <QDir>

namespace {

// Where an item ended up, as read from the disk after the call. BackedUp also covers a file that
// is still in place while a copy of it lies in the backup folder.
enum class Outcome { Trashed, BackedUp, Deleted, Left };

// Gives the outcome as text, so that a failed EXPECT_STREQ prints words instead of enumerator
// numbers.
const char* outcomeName(Outcome o)
{
    switch (o) {
    case Outcome::Trashed: return "trashed";
    case Outcome::BackedUp: return "backed up";
    case Outcome::Deleted: return "deleted";
    case Outcome::Left: return "left";
    }
    return "";
}

// The arguments of one call of the BackupDaten hook. The tests read from them which reason the
// engine handed on, and from their number whether the backup folder was asked at all.
struct BackupCall {
    QString path;
    int reason;
    int side;
};

// Joins both arguments of each call into one string in call order, so a single list comparison
// checks the folders, their last names and the order of removal.
class RecordingReport : public MovedFoldersReport {
public:
    QStringList Marked;
    void MarkFolderDeleted(const QString& folderWithSlash, const QString& lastName) override
    {
        Marked << folderWithSlash + u'|' + lastName;
    }
};

} // namespace

// Points the home trash and the backup folder into the temporary tree and replaces the backup
// hook, so every place an item can go to can be inspected.
class DeleteItemsTest : public CopyFixture {
protected:
    void SetUp() override
    {
        CopyFixture::SetUp();
        m_xdg = qgetenv("XDG_DATA_HOME");
        // The home trash lies below XDG_DATA_HOME. Without this redirection the tests would fill,
        // and in one place clear, the trash of the user running them.
        qputenv("XDG_DATA_HOME", NativeNameBytes(tmp.path(QStringLiteral("xdg"))));
        backup = tmp.path(QStringLiteral("backup"));
        QDir().mkpath(backup);
        CurrentProfile().DataProtectionRunFolder = backup;
        // Stands in for the backup folder: takes the item by moving it there
        // (or copying it, for a file about to be moved).
        CopyHooks().BackupDaten = [this](const QString& path, int reason, int side, QString&) {
            // Recorded before the success check, so a refused call counts as a call too.
            calls.push_back({path, reason, side});
            if (!backupSucceeds)
                return 0;
            const QString to = backup + u'/' + QFileInfo(path).fileName();
            // Reason 14 keeps the original because the caller still needs the file; any other
            // reason takes the item away by renaming it.
            if (reason == 14)
                return QFile::copy(path, to) ? 1 : 0;
            return QDir().rename(path, to) ? 1 : 0;
        };
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_xdg);
        CopyFixture::TearDown();
    }

    // Mode 0 is no protection, 1 the trash, 2 the backup folder. The kinds act as bits: 7 covers a
    // moved file and 3 does not, so the bit 4 stands for moved files; the bit 8 covers reason 15
    // and generation folders.
    void protection(quint8 mode, quint8 kinds)
    {
        CurrentProfile().DataProtectionMode = mode;
        CurrentProfile().BackupDataType = kinds;
    }

    QStringList trashed() const { return entriesOf(HomeTrashFolder() + QStringLiteral("/files")); }

    // Works by elimination: an item still in place is BackedUp or Left, a missing one is looked
    // for in the trash, then in the backup folder, and counts as Deleted when neither holds it.
    // The name must be unique within a test, since an entry left by an earlier case would be taken
    // for this one.
    Outcome outcomeOf(const QString& path, const QString& name) const
    {
        if (QFileInfo::exists(path))
            return QFileInfo::exists(backup + u'/' + name) ? Outcome::BackedUp : Outcome::Left;
        if (trashed().contains(name))
            return Outcome::Trashed;
        if (QFileInfo::exists(backup + u'/' + name))
            return Outcome::BackedUp;
        return Outcome::Deleted;
    }

    QString backup;
    // Grows over the whole test; a loop over cases has to clear it before each call it wants to
    // count.
    std::vector<BackupCall> calls;
    bool backupSucceeds = true;

private:
    QByteArray m_xdg;
};

TEST_F(DeleteItemsTest, AFileGoesWhereTheDataProtectionSays)
{
    struct Case {
        quint8 mode, kinds;
        int reason;
        bool deleteFile;
        Outcome outcome;
        int reasonAfter; // the reason the caller sees afterwards and the backup folder got
    };
    // With {2, 7, 14, true} the moved file is covered and is to go, so DateiLöschen turns reason
    // 14 into 2 before it calls the hook, which then renames the file instead of copying it. With
    // {2, 3, 14, true} the bit 4 is missing: the hook is not called, the file is deleted and the
    // reason stays 14.
    const Case cases[] = {
        // Backup folder covering deleted, overwritten and moved files.
        {2, 7, 2, true, Outcome::BackedUp, 2},
        {2, 7, 1, false, Outcome::BackedUp, 1},
        {2, 7, 14, true, Outcome::BackedUp, 2},
        {2, 7, 14, false, Outcome::BackedUp, 14}, // a copy is kept, the file stays
        {2, 3, 14, false, Outcome::Left, 14},
        {2, 3, 14, true, Outcome::Deleted, 14},
        {2, 8, 15, true, Outcome::BackedUp, 15},
        // The trash never covers a moved file.
        {1, 7, 2, true, Outcome::Trashed, 2},
        {1, 7, 1, false, Outcome::Trashed, 1},
        {1, 7, 14, false, Outcome::Left, 14},
        {1, 7, 14, true, Outcome::Deleted, 14},
        // No data protection.
        {0, 7, 2, true, Outcome::Deleted, 2},
        {0, 7, 1, false, Outcome::Left, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("file%1.txt").arg(++n);
        SCOPED_TRACE(QStringLiteral("%1: mode %2, kinds %3, reason %4, delete %5")
                         .arg(name)
                         .arg(c.mode)
                         .arg(c.kinds)
                         .arg(c.reason)
                         .arg(c.deleteFile)
                         .toStdString());
        const QString path = tmp.path(name);
        // Read-only, so each way of removal also has to cope with a file that lacks write
        // permission.
        makeFile(path, "content", 0444);
        protection(c.mode, c.kinds);
        calls.clear();
        int side = 1;
        // A copy, because DateiLöschen writes the changed reason back into its argument.
        int reason = c.reason;
        // An empty string means success, also where the file is left in place on purpose.
        EXPECT_EQ(DateiLöschen(path, side, c.deleteFile, reason), QString());
        EXPECT_EQ(reason, c.reasonAfter);
        EXPECT_STREQ(outcomeName(outcomeOf(path, name)), outcomeName(c.outcome));
        if (c.outcome == Outcome::BackedUp) {
            // Has to be an ASSERT: with no recorded call the access to calls[0] below would be out
            // of range.
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].reason, c.reasonAfter);
            EXPECT_EQ(calls[0].side, 1);
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
}

TEST_F(DeleteItemsTest, AnItemTheProtectionCannotTakeStaysWithAnError)
{
    const QString file = tmp.path(QStringLiteral("keep.txt"));
    QString folder = tmp.path(QStringLiteral("keepdir"));
    makeFile(file, "x");
    QDir().mkpath(folder + QStringLiteral("/sub"));
    int side = 0;
    int reason = 2;

    protection(2, 7);
    backupSucceeds = false;
    EXPECT_EQ(DateiLöschen(file, side, true, reason),
              QStringLiteral("Beim Verschieben der Datei '%1' in den Sicherungsordner '%2' ist ein Fehler aufgetreten.")
                  .arg(file, backup));
    EXPECT_EQ(OrdnerLöschen(folder, side, false, false),
              QStringLiteral("Beim Verschieben des Ordners '%1' in den Sicherungsordner '%2' ist ein Fehler "
                             "aufgetreten.")
                  .arg(folder, backup));
    // Without a backup folder at all nothing falls back to deleting.
    CopyHooks().BackupDaten = nullptr;
    // Only some error text is required here; what counts is that the file and the folder are still
    // there.
    EXPECT_FALSE(DateiLöschen(file, side, true, reason).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/sub")));

    // A trash that cannot be written: the item stays.
    protection(1, 7);
    QDir().mkpath(tmp.path(QStringLiteral("xdg")));
    // A plain file where the trash folder belongs makes its creation fail even for root, whom
    // permission bits would not stop.
    TempTree::write(tmp.path(QStringLiteral("xdg/Trash")), "not a folder");
    EXPECT_TRUE(DateiLöschen(file, side, true, reason)
                    .startsWith(QStringLiteral("Beim Verschieben der Datei '%1' in den Papierkorb").arg(file)));
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(DeleteItemsTest, AFolderGoesWhereTheDataProtectionSays)
{
    struct Case {
        quint8 mode, kinds;
        bool generation;
        Outcome outcome;
    };
    // Kind 8 covers a folder only as a generation: {2, 8, true} is backed up, {2, 8, false} is
    // deleted. Kinds 6 lack the bit 1 for ordinary folders, so that folder is deleted although the
    // trash is on.
    const Case cases[] = {
        {2, 1, false, Outcome::BackedUp}, {2, 8, true, Outcome::BackedUp}, {2, 8, false, Outcome::Deleted},
        {1, 1, false, Outcome::Trashed},  {1, 6, false, Outcome::Deleted}, {0, 7, false, Outcome::Deleted},
    };
    int n = 0;
    for (const Case& c : cases) {
        QString folder = tmp.path(QStringLiteral("folder%1").arg(++n));
        const QString name = QFileInfo(folder).fileName();
        SCOPED_TRACE(name.toStdString());
        QDir().mkpath(folder + QStringLiteral("/inner"));
        makeFile(folder + QStringLiteral("/inner/f.txt"), "f", 0444);
        protection(c.mode, c.kinds);
        calls.clear();
        int side = 1;
        EXPECT_EQ(OrdnerLöschen(folder, side, c.generation, false), QString());
        EXPECT_STREQ(outcomeName(outcomeOf(folder, name)), outcomeName(c.outcome));
        if (c.outcome == Outcome::BackedUp) {
            ASSERT_EQ(calls.size(), 1u);
            // The hook gets reason 5 for a generation folder as well as for an ordinary one.
            EXPECT_EQ(calls[0].reason, 5);
        }
    }
}

TEST_F(DeleteItemsTest, RemovingEmptyFoldersOnlyNeverTakesAFolderThatHoldsAnything)
{
    for (const quint8 mode : {quint8(0), quint8(1), quint8(2)}) {
        // Converted to int because a quint8 would be printed as a character.
        SCOPED_TRACE(int(mode));
        protection(mode, 7);
        calls.clear();
        QString full = tmp.path(QStringLiteral("full%1").arg(mode));
        QDir().mkpath(full);
        makeFile(full + QStringLiteral("/filtered.txt"), "still here");
        int side = 0;
        // "1" is the answer for a folder that was not removed because it is not empty; it is not a
        // message text.
        EXPECT_EQ(OrdnerLöschen(full, side, false, true), QStringLiteral("1"));
        EXPECT_TRUE(QFileInfo::exists(full + QStringLiteral("/filtered.txt")));
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(trashed(), QStringList());

        // Nor a link, even one that leads to an empty folder.
        const QString emptyTarget = tmp.path(QStringLiteral("empty-target%1").arg(mode));
        QDir().mkpath(emptyTarget);
        QString link = tmp.path(QStringLiteral("link%1").arg(mode));
        ASSERT_TRUE(QFile::link(emptyTarget, link));
        EXPECT_EQ(OrdnerLöschen(link, side, false, true), QStringLiteral("1"));
        // isSymLink looks at the link itself, so this and the next check show that neither the
        // link nor its target was taken.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(QFileInfo(emptyTarget).isDir());
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(trashed(), QStringList());

        // An empty one is removed (into the trash or backup folder where the
        // protection covers it).
        QString empty = tmp.path(QStringLiteral("empty%1").arg(mode));
        QDir().mkpath(empty);
        EXPECT_EQ(OrdnerLöschen(empty, side, false, true), QString());
        EXPECT_FALSE(QFileInfo::exists(empty));
        // In mode 1 the empty folder has just gone into the trash; left there, it would break the
        // check for an empty trash in the round for mode 2.
        QDir(HomeTrashFolder()).removeRecursively();
    }
}

TEST_F(DeleteItemsTest, FoldersAMoveEmptiedAreRemovedDeepestFirstButNeverTheRoot)
{
    const QString root = tmp.path(QStringLiteral("src"));
    for (const char* sub : {"a/b", "a/c", "d"})
        QDir().mkpath(root + u'/' + QLatin1String(sub));
    makeFile(root + QStringLiteral("/d/filtered.txt"), "left behind");
    protection(0, 7);
    int counted = 0;
    CopyHooks().AddInfoStatistik = [&](int side, int action, qint64, qint64 count) {
        EXPECT_EQ(side, 0);
        EXPECT_EQ(action, 3);
        counted += int(count);
    };
    // The root is given with and without a closing slash, while the list below holds it without
    // one; it has to be recognised and spared in both forms.
    for (const QString& sourceRoot : {root + u'/', root}) {
        SCOPED_TRACE(sourceRoot.toStdString());
        // The first round removes these folders, so each round makes them again.
        QDir().mkpath(root + QStringLiteral("/a/b"));
        QDir().mkpath(root + QStringLiteral("/a/c"));
        counted = 0;
        CopyEngineState& s = CopyState();
        CurrentRun().CurrentSourceRoot = sourceRoot;
        // The list belongs to the shared engine state and would otherwise still hold the entries
        // of the round before.
        s.MovedSourceFolders.Clear();
        // Parents are added before their children. Removal runs through the list backwards, so "a"
        // is already empty when its turn comes: a/c, a/b, a. The folder "d" still holds a file and
        // stays, which gives a count of 3.
        for (const char* f : {"", "/a", "/a/b", "/a/c", "/d"})
            s.MovedSourceFolders.Add(root + QLatin1String(f), root + QLatin1String(f), 0, std::nullopt,
                                     std::nullopt, false, true);
        RecordingReport report;
        WalkState state = WalkStateOf(RunRecordsNow());
        DeleteEmptyFoldersAfterMovingQuelle(state, &report);
        EXPECT_EQ(report.Marked, QStringList({root + QStringLiteral("/a/c/|c"), root + QStringLiteral("/a/b/|b"),
                                              root + QStringLiteral("/a/|a")}));
        EXPECT_EQ(counted, 3);
        EXPECT_EQ(entriesOf(root), QStringList{QStringLiteral("d")});
    }
}
