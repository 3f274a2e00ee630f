// The editor's field table: the load fills the controls in the editor's
// order, an untouched control gives back exactly what the load put in (also
// where the controls cannot show it), a changed one is converted, a failed
// collection changes nothing, and a profile file loaded and saved through
// the controls comes back byte for byte.
#include "editor/EditorFields.h"

#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "editor/EditorConversions.h"
#include "profiles/ProfileFile.h"
#include "settings/Ini.h"

#include <QDir>
#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

TEST(EditorFields, TheLoadFillsInTheEditorsOrderCopyModeFirst)
{
    ProfileRecord p;
    ControlValues c;
    FillControlsFromProfile(p, c);
    // The icon is chosen before the pages are filled; the copy mode comes first among them.
    ASSERT_GE(c.Order().size(), 4);
    EXPECT_EQ(c.Order().at(0), QStringLiteral("picIcon"));
    EXPECT_EQ(c.Order().at(1), QStringLiteral("->ChooseProfileIcon"));
    EXPECT_EQ(c.Order().at(2), QStringLiteral("cboCopyMode"));
    EXPECT_EQ(c.Order().at(3), QStringLiteral("->Init_Kopiermodus"));

    // Steps 1 to 35 all occur, in order; every control is named once.
    int last = 0;
    QSet<int> steps;
    QSet<QString> controls;
    for (const EditorField& f : EditorFieldTable()) {
        EXPECT_GE(f.Step, last) << f.Key.toStdString();
        last = f.Step;
        steps.insert(f.Step);
        for (const QString& name : f.Controls) {
            EXPECT_FALSE(controls.contains(name)) << name.toStdString();
            controls.insert(name);
        }
        EXPECT_TRUE(f.Show && f.Collect && f.Keep) << f.Key.toStdString();
    }
    EXPECT_EQ(steps.size(), 36); // the icon and the 35 fill steps

    // Follow-ups come right after their control, in the load's order.
    const QStringList& order = c.Order();
    const auto after = [&](const QString& control, const QString& call) {
        const qsizetype i = order.indexOf(control);
        return i >= 0 && i + 1 < order.size() && order.at(i + 1) == QStringLiteral("->") + call;
    };
    EXPECT_TRUE(after(QStringLiteral("chkOptProtokollEintraegeLoeschen"),
                      QStringLiteral("chkOptProtokollEintraegeLoeschen_Click")));
    EXPECT_TRUE(after(QStringLiteral("cboSicherungNameOrdner"), QStringLiteral("ShowSicherungName")));
    EXPECT_TRUE(after(QStringLiteral("cboProfilChain"), QStringLiteral("Profilverkettung_Laden")));
    // The split unit is set before the size it divides; the unit list shows
    // the ZIP compression page's own controls; the bit boxes of the file
    // conflict page come last on it.
    EXPECT_LT(order.indexOf(QStringLiteral("cboSicherungSplitEinheit")),
              order.indexOf(QStringLiteral("txtSicherungSplitGroesse")));
    EXPECT_LT(order.indexOf(QStringLiteral("txtKopieendung(3)")), order.indexOf(QStringLiteral("chkFileConflictShowWith(0)")));
    EXPECT_LT(order.indexOf(QStringLiteral("txtPW(0)")), order.indexOf(QStringLiteral("chkOptKopierregeln(15)")));
}

// A value the controls cannot hold, what the window shows for it, and what
// a user's edit of the same control gives.
struct LossyCase {
    const char* name;
    std::function<void(ProfileRecord&)> set;
    // The window's widget after the load (clamped, not selectable, ...); empty: as put.
    QString control;
    QVariant shownByWidget;
    QVariant userValue;
    std::function<bool(const ProfileRecord&)> asLoaded;
    std::function<bool(const ProfileRecord&)> asChanged;
};

const QList<LossyCase>& lossyCases()
{
    static const QList<LossyCase> cases = {
        {"split size no whole number of the unit",
         [](ProfileRecord& p) { p.ZipSplitSizeUnit = 1; p.ZipSplitSize = Currency::FromWhole(1500); },
         QStringLiteral("txtSicherungSplitGroesse"), {}, QStringLiteral("2"),
         [](const ProfileRecord& p) { return p.ZipSplitSize == Currency::FromWhole(1500); },
         [](const ProfileRecord& p) { return p.ZipSplitSize == Currency::FromWhole(2048); }},
        {"time tolerance of more than a day",
         [](ProfileRecord& p) { p.IgnoreTimeDiffValue = 90061; },
         QStringLiteral("dtpAlle(1)"), {}, QTime(1, 30, 15),
         [](const ProfileRecord& p) { return p.IgnoreTimeDiffValue == 90061; },
         [](const ProfileRecord& p) { return p.IgnoreTimeDiffValue == 5415; }},
        {"compression level without an entry",
         [](ProfileRecord& p) { p.ZipCompressType = 5; },
         QStringLiteral("cboSicherungKomprimierung(0)"), {}, 3,
         [](const ProfileRecord& p) { return p.ZipCompressType == 5; },
         [](const ProfileRecord& p) { return p.ZipCompressType == 9; }},
        {"user-defined level without an entry",
         [](ProfileRecord& p) { p.ZipDestFileCompressMode = 3; },
         QStringLiteral("cboSicherungKomprimierung(1)"), {}, 0,
         [](const ProfileRecord& p) { return p.ZipDestFileCompressMode == 3; },
         [](const ProfileRecord& p) { return p.ZipDestFileCompressMode == 0; }},
        {"number a spin box clamps",
         [](ProfileRecord& p) { p.CheckSourceDestFolderAttempts = -5; },
         QStringLiteral("txtVersuche"), qint64(0), qint64(7),
         [](const ProfileRecord& p) { return p.CheckSourceDestFolderAttempts == -5; },
         [](const ProfileRecord& p) { return p.CheckSourceDestFolderAttempts == 7; }},
        {"password with blanks",
         [](ProfileRecord& p) { p.DataProtectionPassword = QStringLiteral(" secret "); },
         QStringLiteral("txtPW(0)"), {}, QStringLiteral(" typed "),
         [](const ProfileRecord& p) { return p.DataProtectionPassword == QStringLiteral(" secret "); },
         [](const ProfileRecord& p) { return p.DataProtectionPassword == QStringLiteral("typed"); }},
        {"dial-up entry the phone book lacks",
         [](ProfileRecord& p) { p.RasConnection = QStringLiteral("Gone"); },
         QStringLiteral("cboStandard(3)"), QStringLiteral("Office"), QStringLiteral("Home"),
         [](const ProfileRecord& p) { return p.RasConnection == QStringLiteral("Gone"); },
         [](const ProfileRecord& p) { return p.RasConnection == QStringLiteral("Home"); }},
        {"chained profile not found",
         [](ProfileRecord& p) { p.ChainProfile = QStringLiteral("\\Gone"); },
         QStringLiteral("cboProfilChain"), QString(), QStringLiteral("\\Work\\Daily"),
         [](const ProfileRecord& p) { return p.ChainProfile == QStringLiteral("\\Gone"); },
         [](const ProfileRecord& p) { return p.ChainProfile == QStringLiteral("\\Work\\Daily"); }},
        {"retry rules with blanks the lines would not show",
         [](ProfileRecord& p) { p.CopyAttempsRules = QStringLiteral("112,1,1,1,5,2,10,0"); },
         QStringLiteral("txtKopierversuche"), {}, QStringLiteral("5,2,10,0\r\n112,1,1,1"),
         [](const ProfileRecord& p) { return p.CopyAttempsRules == QStringLiteral("112,1,1,1,5,2,10,0"); },
         [](const ProfileRecord& p) { return p.CopyAttempsRules == QStringLiteral("5,2,10,0,112,1,1,1"); }},
        {"option group nothing selected",
         [](ProfileRecord& p) { p.CreateSourceFolderAtDest = false; p.CreateSourceFolderAtDestType = 0; },
         QStringLiteral("optQuelleInZielErstellen"), {}, 0,
         [](const ProfileRecord& p) { return p.CreateSourceFolderAtDestType == 0; },
         [](const ProfileRecord& p) { return p.CreateSourceFolderAtDestType == 0; }},
        {"bit field with bits no box shows",
         [](ProfileRecord& p) { p.ShowDialogAt = 0xF5; },
         QStringLiteral("chkFileConflictShowWith(1)"), {}, 1,
         [](const ProfileRecord& p) { return p.ShowDialogAt == 0xF5; },
         [](const ProfileRecord& p) { return p.ShowDialogAt == 7; }},
        {"list entry after a gap, no control",
         [](ProfileRecord& p) { p.Drives = {DriveConnectionEntry{4, QStringLiteral("/mnt/v"), QStringLiteral("/data/c.hc\r\n"),
                                                                 QString(), true, false, QString(), QString(),
                                                                 QStringLiteral("pw")}}; },
         QStringLiteral("lvwLW"), {}, {},
         [](const ProfileRecord& p) { return p.Drives.value(0).VolumeID == QStringLiteral("/data/c.hc\r\n"); },
         [](const ProfileRecord& p) { return p.Drives.value(0).VolumeID == QStringLiteral("/data/c.hc"); }},
    };
    return cases;
}

// The window's part: it sets every widget as the load puts the values and
// reads the widgets back as the baseline.
struct LoadedEditor {
    ProfileRecord loaded;
    ControlValues controls;
    LoadedProfileValues memory;

    explicit LoadedEditor(const ProfileRecord& p, const QString& control = {}, const QVariant& shown = {})
        : loaded(p)
    {
        FillControlsFromProfile(p, controls);
        if (!control.isEmpty() && shown.isValid())
            controls.Put(control, shown);
        memory.Remember(loaded, controls);
    }
};

TEST(EditorFields, AnUntouchedControlGivesBackWhatTheLoadPutIn)
{
    for (const LossyCase& c : lossyCases()) {
        SCOPED_TRACE(c.name);
        ProfileRecord p;
        p.CopyMode = CopyModeBackup;
        c.set(p);
        LoadedEditor e(p, c.control, c.shownByWidget);

        ProfileRecord out;
        ASSERT_TRUE(e.memory.Collect(e.controls, out, false));
        EXPECT_TRUE(c.asLoaded(out));

        // Changed by the user, the same control is converted.
        ControlValues changed = e.controls;
        if (c.control == QStringLiteral("lvwLW")) {
            EditorRows rows = changed.Rows(c.control);
            ASSERT_EQ(rows.size(), 1);
            rows[0].Checked = false; // any edit of the list
            changed.PutRows(c.control, rows);
        } else {
            changed.Put(c.control, c.userValue);
        }
        ProfileRecord out2;
        ASSERT_TRUE(e.memory.Collect(changed, out2, false));
        EXPECT_TRUE(c.asChanged(out2));
    }
}

TEST(EditorFields, AFailedCollectionChangesNothing)
{
    ProfileRecord p;
    p.Notes = QStringLiteral("before");
    LoadedEditor e(p);
    e.controls.Put(QStringLiteral("txtBeschreibung"), QStringLiteral("after"));
    e.controls.Put(QStringLiteral("txtSicherungSplitGroesse"), QStringLiteral("12abc"));

    ProfileRecord target = p;
    EditorCollectError error;
    EXPECT_FALSE(e.memory.Collect(e.controls, target, false, &error));
    EXPECT_EQ(error.Control, QStringLiteral("txtSicherungSplitGroesse"));
    EXPECT_EQ(target.Notes, QStringLiteral("before"));

    // Pasted letters in a spin box fail the same way; only the filter list is
    // read when asked for it alone.
    e.controls.Put(QStringLiteral("txtSicherungSplitGroesse"), SplitSizeToText(p.ZipSplitSize, 0));
    e.controls.Put(QStringLiteral("stbAlle(6)"), QStringLiteral("x1"));
    EXPECT_FALSE(e.memory.Collect(e.controls, target, false, &error));
    EXPECT_EQ(error.Control, QStringLiteral("stbAlle(6)"));
    e.controls.Put(QStringLiteral("stbAlle(6)"), QStringLiteral("256"));
    EXPECT_FALSE(e.memory.Collect(e.controls, target, false, &error));
    EXPECT_TRUE(e.memory.Collect(e.controls, target, true));
    EXPECT_EQ(target.Notes, QStringLiteral("before"));
}

TEST(EditorFields, CollectingFollowsTheCopyModeAndRepairsEmptyBoxes)
{
    ProfileRecord p;
    p.CopyMode = CopyModeSynchronise;
    p.FileConflictActivated = true;
    p.GenerationsCount = 4;
    LoadedEditor e(p);

    ProfileRecord out;
    e.controls.Put(QStringLiteral("cboCopyMode"), int(CopyModeUserDefined));
    ASSERT_TRUE(e.memory.Collect(e.controls, out, false));
    EXPECT_FALSE(out.FileConflictActivated);
    EXPECT_EQ(e.controls.Int(QStringLiteral("chkFileConflict")), 1);

    // In the backup mode a generation count below 1 becomes 10, on screen too;
    // an empty byte-rate box becomes 32768.
    e.controls.Put(QStringLiteral("cboCopyMode"), int(CopyModeBackup));
    e.controls.Put(QStringLiteral("txtSicherungGenerationen(0)"), QStringLiteral("0"));
    e.controls.Put(QStringLiteral("stbAlle(4)"), QStringLiteral(" "));
    ASSERT_TRUE(e.memory.Collect(e.controls, out, false));
    EXPECT_EQ(out.GenerationsCount, 10);
    EXPECT_EQ(e.controls.Text(QStringLiteral("txtSicherungGenerationen(0)")), QStringLiteral("10"));
    EXPECT_EQ(out.CopyMethodCbytes, 32768);
}

TEST(EditorFields, ListRowsCarryTheirEntries)
{
    // Drive letters: a drive name or a mount point stands, anything else is automatic.
    struct DriveCase {
        QString letterCell;
        int kind;
        QString expected;
    } drives[] = {
        {QStringLiteral("X:"), 0, QStringLiteral("X:")},
        {QStringLiteral("/media/vault"), 3, QStringLiteral("/media/vault")},
        {AutomaticDriveLetterText(), 1, QStringLiteral("0")},
        {QStringLiteral("weird:"), 0, QStringLiteral("0")},
    };
    for (const DriveCase& d : drives) {
        EditorRow row = DriveRow(true, d.kind, QStringLiteral("0"), {}, {}, {}, {}, {}, {});
        row.SetCell(1, d.letterCell);
        EXPECT_EQ(DriveRowLetter(row), d.expected) << d.letterCell.toStdString();
    }
    // The identifier: the whole volume text for kinds 0 to 3 (cell 2 shows
    // only its first line), the container path for kinds 4 and 5.
    const QString volumes = QStringLiteral("vol-a\r\nvol-b\r\n");
    const EditorRow crypt = DriveRow(true, 3, QStringLiteral("0"), volumes, {}, {}, {}, {}, volumes);
    EXPECT_EQ(crypt.Cell(2).Text, QStringLiteral("vol-a ..."));
    EXPECT_EQ(DriveRowIdentifier(crypt), QStringLiteral("vol-a\r\nvol-b"));
    const EditorRow container = DriveRow(true, 5, QStringLiteral("0"), QStringLiteral("/c.hc"), {}, {}, {}, {},
                                         QStringLiteral("/c.hc"));
    EXPECT_EQ(DriveRowIdentifier(container), QStringLiteral("/c.hc"));

    // Action order: stored "53" with "10" lists services (checked), programs.
    const EditorRows order = ActionOrderRows(QStringLiteral("53x"), QStringLiteral("1"));
    ASSERT_EQ(order.size(), 2);
    EXPECT_EQ(order[0].Data.toInt(), 5);
    EXPECT_TRUE(order[0].Checked);
    EXPECT_FALSE(order[1].Checked); // a missing enabling character counts as "0"
    EditorRows three = ActionOrderRows(QStringLiteral("132"), QStringLiteral("101"));
    QString activated, nr;
    ActionOrderTexts(three, activated, nr);
    EXPECT_EQ(activated, QStringLiteral("101"));
    EXPECT_EQ(nr, QStringLiteral("132"));
    ActionOrderTexts({}, activated, nr);
    EXPECT_TRUE(activated.isEmpty() && nr.isEmpty());

    // Folder rows: flags and passwords travel as hidden values.
    ProfileRecord p;
    p.Sources.resize(2);
    p.Sources[0].Folder = QStringLiteral("/a");
    p.Sources[0].Check = true;
    p.Sources[0].NoSubfolders = true;
    p.Sources[0].Login = QStringLiteral("anna");
    p.Sources[0].Password = QStringLiteral("pw");
    p.Sources[1].Folder = QStringLiteral("/b");
    p.Sources[1].NoRootFiles = true;
    ControlValues c;
    FillControlsFromProfile(p, c);
    const EditorRows rows = c.Rows(QStringLiteral("lvwFolder(0)"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Cell(4).Text, kMaskedPassword);
    LoadedProfileValues none; // without a load every field is collected
    EditorRows edited = rows;
    edited[1].Checked = true;
    c.PutRows(QStringLiteral("lvwFolder(0)"), edited);
    ProfileRecord out;
    ASSERT_TRUE(none.Collect(c, out, false));
    p.Sources[1].Check = true;
    EXPECT_EQ(out.Sources, p.Sources);

    // Filter rows keep the fields a later version stored after the twelfth,
    // also when another row of the list is edited.
    ProfileRecord f;
    for (const char* text : {"*.tmp", "*.bak"}) {
        const int j = f.Filters.AddRow();
        f.Filters.Text[j] = QString::fromLatin1(text);
        f.Filters.Activated[j] = true;
    }
    f.Filters.LaterParamFields[1] = QStringLiteral("|7|x");
    LoadedEditor e(f);
    EditorRows filters = e.controls.Rows(QStringLiteral("lvwFilter"));
    ASSERT_EQ(filters.size(), 2);
    filters[1].Checked = false;
    e.controls.PutRows(QStringLiteral("lvwFilter"), filters);
    ProfileRecord g;
    ASSERT_TRUE(e.memory.Collect(e.controls, g, true));
    EXPECT_EQ(g.Filters.Count, 2);
    EXPECT_EQ(g.Filters.LaterParamFields.value(1), QStringLiteral("|7|x"));
    EXPECT_FALSE(g.Filters.Activated.value(2));
    EXPECT_EQ(g.Filters.Text.value(2), QStringLiteral("*.bak"));
}

TEST(EditorFields, AProfileFileSavedThroughTheControlsComesBackByteForByte)
{
    QDir(Paths().ProfileFolder).removeRecursively();
    QDir().mkpath(Paths().ProfileFolder);
    SetProfileClock([] { return QDateTime(QDate(2026, 3, 14), QTime(12, 0)); });
    const QString path = Paths().ProfileFolder + QStringLiteral("Lossy.v4p");
    WriteAll(path, Utf16Le(QStringLiteral(
                       "[General]\r\nCopyMode=5\r\nNotes=one°^two\r\nLastStart=451234567890000\r\n"
                       "[Backup]\r\nZipSplitSize=1500\r\nZipSplitSizeUnit=1\r\nZipCompressType=5\r\n"
                       "ZipTempFolder=  /tmp/z  \r\n"
                       "[Options]\r\nIgnoreTimeDiffValue=90061\r\nIgnoreTimeDiff=1\r\n"
                       "[ExtRAS]\r\nConnection=Gone\r\n[ProfileChain]\r\nProfil=\\Gone\r\n"
                       "[Unknown]\r\nKey=kept\r\n")));
    // The store's own save normalises once; from then on the editor adds nothing.
    ASSERT_TRUE(ProfilLaden(path));
    ASSERT_TRUE(ProfilSpeichern(path));
    const QByteArray normalised = ReadAll(path);

    SettingsDictionary dic;
    ASSERT_TRUE(ProfilLaden(path, dic));
    LoadedEditor e(CurrentProfile(), QStringLiteral("cboStandard(3)"), QStringLiteral("Office"));
    e.controls.Put(QStringLiteral("cboProfilChain"), QString());
    e.memory.Remember(e.loaded, e.controls);
    ASSERT_TRUE(e.memory.Collect(e.controls, CurrentProfile(), false));
    ASSERT_TRUE(ProfilSpeichern(path, dic));
    EXPECT_EQ(FromUtf16Le(ReadAll(path)), FromUtf16Le(normalised));
    SetProfileClock({});
}

} // namespace
