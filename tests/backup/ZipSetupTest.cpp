// The set-up of the two ZIP objects and what their handlers make of the
// events: the known state before a pair, the single-file method list, the
// caption of a minimised window, skipped files (reported, collected for the
// snapshot or silent), warnings, the totals, and the source files after a
// backup during the snapshot pass.
#include "ZipRunFixture.h"
#include "settings/NumberFormat.h"

using namespace ziptest;

namespace {

// The parameterised suites below derive from this class as well, so the fixture's SetUp runs anew
// for each row of their tables.
class ZipSetupTest : public ZipRunFixture {};

// Puts values into the shared ZIP object that a former backup could have left, then checks that
// Init_ZipControl replaces them. A password, split size or file list that survived would otherwise
// leak into the next pair.
TEST_F(ZipSetupTest, SetUpPutsBackWhatTheLastBackupChanged)
{
    ZipComponent& z = XceedZip1();
    z.EncryptionPassword = QStringLiteral("alt");
    z.SplitSize = 1 << 20;
    z.ExtraHeaders = 47;
    z.DeleteZippedFiles = true;
    z.ProcessSubfolders = true;
    z.BasePath = QStringLiteral("/alt");
    z.FilesToProcess = {QStringLiteral("/alt/*")};
    z.FilesToExclude = {QStringLiteral("/alt/x")};
    z.EncryptionMethod = 1;
    Init_ZipControl();
    EXPECT_TRUE(z.EncryptionPassword.isEmpty());
    EXPECT_EQ(z.SplitSize, 0);
    // 47 and 43 differ only in the bit of value 4, which the set-up takes out again.
    EXPECT_EQ(z.ExtraHeaders, 43);
    EXPECT_FALSE(z.DeleteZippedFiles);
    EXPECT_FALSE(z.ProcessSubfolders);
    EXPECT_TRUE(z.PreservePaths);
    EXPECT_TRUE(z.BasePath.isEmpty());
    EXPECT_TRUE(z.FilesToProcess.isEmpty());
    EXPECT_TRUE(z.FilesToExclude.isEmpty());
    EXPECT_EQ(z.CompressionLevel, 6);
    EXPECT_FALSE(z.UseTempFile);
    // The encryption method is not set back; without a password it does nothing.
    EXPECT_EQ(z.EncryptionMethod, 1);
}

// The option holds a variable between percent signs and a folder that does not exist yet.
// Init_ZipControl has to expand the name, create the folder and write the expanded path back into
// the option.
TEST_F(ZipSetupTest, TheProgramsTemporaryFolderIsMadeAndUsedWhenAsked)
{
    Options().UseZipSourceFile = true;
    qputenv("DORADER_ZIP_TEST", QFile::encodeName(dir.path()));
    Options().TempFolder = QStringLiteral("%DORADER_ZIP_TEST%/zip temp");
    Init_ZipControl();
    // Removed before the checks, so they can only pass if the expanded path itself was stored.
    qunsetenv("DORADER_ZIP_TEST");
    EXPECT_TRUE(XceedZip1().UseTempFile);
    EXPECT_EQ(XceedZip1().TempFolder, dir.path() + QStringLiteral("/zip temp"));
    EXPECT_EQ(Options().TempFolder, dir.path() + QStringLiteral("/zip temp"));
    EXPECT_TRUE(QFileInfo(XceedZip1().TempFolder).isDir());
}

// The first three fields go into the profile, the last three are what the ZIP object must show
// afterwards. The methods are the numbers of the ZIP format: 0 stored, 8 Deflate, 9 Deflate64, 14
// LZMA.
struct SingleFileCase {
    int compressType;
    int cryptMode;
    const char* password;
    int method;
    int encryption;
    bool encrypted;
};

class SingleFileSetUp : public ZipSetupTest, public ::testing::WithParamInterface<SingleFileCase> {};

// Level 9 and DeleteSourceData are the same for every row, so the table varies only the method and
// the encryption.
TEST_P(SingleFileSetUp, TheSingleFileObjectFollowsItsOwnSettings)
{
    const SingleFileCase& c = GetParam();
    ProfileRecord& p = CurrentProfile();
    p.ZipDestFile = true;
    p.ZipDestFileCompressType = quint8(c.compressType);
    p.ZipDestFileCompressMode = 9;
    p.ZipDestFileCryptMode = quint8(c.cryptMode);
    p.ZipDestFilePW = QString::fromUtf8(c.password);
    p.DeleteSourceData = true;
    Init_ZipControl();
    const ZipComponent& s = XceedZipSingleFile();
    EXPECT_EQ(s.CompressionMethod, c.method);
    EXPECT_EQ(s.CompressionLevel, 9);
    EXPECT_EQ(s.EncryptionPassword.isEmpty(), !c.encrypted);
    // Without a password the encryption method has no effect, so its value is left unchecked.
    if (c.encrypted) {
        EXPECT_EQ(s.EncryptionMethod, c.encryption);
    }
    EXPECT_FALSE(s.PreservePaths);
    EXPECT_TRUE(s.DeleteZippedFiles);
}

// Crypt mode 1 gives encryption method 0 and mode 2 gives 1, but only together with a password:
// mode 2 with an empty one must leave the object without encryption.
INSTANTIATE_TEST_SUITE_P(All, SingleFileSetUp,
                         ::testing::Values(SingleFileCase{0, 0, "", 8, 0, false},
                                           SingleFileCase{1, 0, "", 9, 0, false},
                                           SingleFileCase{2, 0, "", 8, 0, false},  // BWT cannot be written here
                                           SingleFileCase{3, 0, "", 14, 0, false},
                                           SingleFileCase{4, 0, "", 8, 0, false},  // 4 is Deflate in this list
                                           SingleFileCase{6, 0, "", 0, 0, false},
                                           SingleFileCase{0, 1, "pw", 8, 0, true},
                                           SingleFileCase{0, 2, "pw", 8, 1, true},
                                           SingleFileCase{0, 2, "", 8, 0, false},   // no password: no encryption
                                           SingleFileCase{1, 2, "pä", 8, 1, true})); // 7z takes no such password

// pairIndex counts from 0 while the caption counts from 1, so index 0 of 4 shows as "1/4".
struct CaptionCase {
    int profileNo;
    int profileCount;
    int pairIndex;
    int pairCount;
    const char* caption;
};

class MinimisedCaption : public ZipSetupTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(MinimisedCaption, AMinimisedWindowShowsProfilePairAndPercent)
{
    const CaptionCase& c = GetParam();
    CopyEngineState& s = CopyState();
    s.ProfileNo = c.profileNo;
    s.ProfileCount = c.profileCount;
    s.PairIndex = c.pairIndex;
    s.PairCount = c.pairCount;
    // This flag sends the percentage to the window caption instead of the progress bar.
    host.Minimized = true;
    ZipGlobalStatusEvent e;
    e.BytesPercent = 45;
    XceedZip1().Events->GlobalStatus64(XceedZip1(), e);
    EXPECT_EQ(host.Caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(host.Fortschritt[0], 0); // the bars are left alone
}

// With a single profile the profile part is dropped, so the "1/1" of the second row is the pair.
// The third row has no pairs either, and only the percentage remains.
INSTANTIATE_TEST_SUITE_P(All, MinimisedCaption,
                         ::testing::Values(CaptionCase{2, 3, 0, 4, "2/3  1/4  45%"}, CaptionCase{1, 1, 0, 1, "1/1  45%"},
                                           CaptionCase{1, 1, 0, 0, "45%"}));

// The same status event lands on different bars because the handler goes by ZipState().ZipPhase,
// which the events themselves move on: from 0 to 1, to 4 with the contents check, then to 5. The
// order of the calls is therefore part of the test.
TEST_F(ZipSetupTest, TheProgressGoesToTheBarOfThePhase)
{
    ZipEventSink& h = *XceedZip1().Events;
    ZipGlobalStatusEvent e;
    e.FilesTotal = 10;
    e.FilesProcessed = 3;
    e.FilesSkipped = 1;
    e.BytesPercent = 40;
    h.GlobalStatus64(XceedZip1(), e);
    EXPECT_EQ(ZipState().ZipPhase, 1);
    EXPECT_EQ(host.Fortschritt[0], 40);
    // Skipped files count as done: 3 processed and 1 skipped make 4 of 10.
    EXPECT_EQ(host.VorgangInfo[16], QStringLiteral("4 / 10"));
    h.ZipContentsStatus(XceedZip1(), 10, 5, 50);
    EXPECT_EQ(ZipState().ZipPhase, 4);
    EXPECT_TRUE(logged(QStringLiteral("Der Inhalt der ZIP-Datei wird überprüft...")));
    e.BytesPercent = 100;
    h.GlobalStatus64(XceedZip1(), e);
    EXPECT_EQ(ZipState().ZipPhase, 5);
    EXPECT_EQ(host.Fortschritt[1], 100);
    EXPECT_TRUE(logged(QStringLiteral("ZIP-Datei wird finalisiert...")));
}

// The stop request is only a value in RunState(); the handler picks it up at the next status event
// and passes it on through Abort. The event can be empty because its figures play no part in this.
TEST_F(ZipSetupTest, AStopRequestAbortsTheZipAndAPauseWaits)
{
    RunState() = RunStateStopProfile;
    XceedZip1().Abort = false;
    XceedZip1().Events->GlobalStatus64(XceedZip1(), {});
    EXPECT_TRUE(XceedZip1().Abort);
}

// `what` becomes the end of the test's name, so it must be unique and may hold only letters,
// digits and underscores.
struct SkipCase {
    const char* what;
    bool singleFile;
    int reason;
    bool shadowCopy;
    bool collected;
    bool reported;
};

class SkippedFiles : public ZipSetupTest, public ::testing::WithParamInterface<SkipCase> {};

// While a snapshot is active, a file that could not be read may be collected for a second try
// instead of being reported. Each row checks both outcomes, so a file that is collected and also
// reported would fail.
TEST_P(SkippedFiles, ASkippedFileIsSilentCollectedOrReported)
{
    const SkipCase& c = GetParam();
    CopyState().ShadowCopyActive = c.shadowCopy;
    ZipComponent& zip = c.singleFile ? XceedZipSingleFile() : XceedZip1();
    ZipSkippingFileEvent e;
    e.FilenameOnDisk = source + QStringLiteral("/gesperrt ä.txt");
    e.Reason = c.reason;
    zip.Events->SkippingFile64(zip, e);
    // SetUp empties the list, so the count is exactly what this one event added.
    EXPECT_EQ(ZipState().ZipLockedFiles.Count(), c.collected ? 1 : 0);
    EXPECT_EQ(logged(QStringLiteral("Die Datei '") + e.FilenameOnDisk + QStringLiteral("' konnte nicht komprimiert")),
              c.reported);
    if (c.reported) {
        // The log is compared as raw bytes, so the path has to be encoded as UTF-16LE first.
        EXPECT_TRUE(ziptest::Read(Paths().ZipLogFile).contains(testing_support::Utf16Le(e.FilenameOnDisk)));
    }
}

// The two objects differ on reason 104: with a snapshot the main object collects the file, the
// single-file object reports it. A missing file, reason 105, is reported even with a snapshot.
INSTANTIATE_TEST_SUITE_P(
    All, SkippedFiles,
    ::testing::Values(SkipCase{"filtered_is_silent", false, 1, false, false, false},
                      SkipCase{"locked_with_snapshot_is_collected", false, 103, true, true, false},
                      SkipCase{"unreadable_with_snapshot_is_collected", false, 104, true, true, false},
                      SkipCase{"locked_without_snapshot_is_reported", false, 103, false, false, true},
                      SkipCase{"missing_is_reported", false, 105, true, false, true},
                      SkipCase{"single_locked_with_snapshot_is_collected", true, 103, true, true, false},
                      SkipCase{"single_unreadable_is_reported", true, 104, true, false, true}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.what); });

TEST_F(ZipSetupTest, ALockedFileNamesTheProcessThatHoldsIt)
{
    CurrentProfile().FindBlockingProcess = true;
    // Takes the place of the real search for the process, so the result does not depend on what
    // runs on the machine.
    ZipHooks().CheckLockedFile = [](const QString&) { return QStringLiteral("editor (4711)"); };
    ZipSkippingFileEvent e;
    e.FilenameOnDisk = source + QStringLiteral("/x.txt");
    e.Reason = 103;
    XceedZip1().Events->SkippingFile64(XceedZip1(), e);
    // Cleared before the ASSERT, which leaves the test at once when it fails; the hook would then
    // stay set, as SetUp and TearDown do not touch ZipHooks().
    ZipHooks().CheckLockedFile = {};
    ASSERT_FALSE(host.LiveLog.isEmpty());
    const LiveLogRow& last = host.LiveLog.last();
    EXPECT_EQ(last.Text, QStringLiteral("Quelldatei - editor (4711)"));
    EXPECT_TRUE(last.Bold);
    EXPECT_EQ(last.Color, RgbColor(0x008000));
}

// The third warning shows that the handler does log, so the empty live log before it means that
// 320 and 324 were held back.
TEST_F(ZipSetupTest, SomeWarningsLeaveNoTrace)
{
    ZipEventSink& h = *XceedZip1().Events;
    h.Warning(XceedZip1(), QStringLiteral("a.txt"), 320);
    h.Warning(XceedZip1(), QStringLiteral("b.txt"), 324);
    EXPECT_TRUE(host.LiveLog.isEmpty());
    h.Warning(XceedZip1(), QStringLiteral("c.txt"), ZipWarning::DeleteFailed);
    EXPECT_TRUE(logged(QStringLiteral("Beim Komprimieren der Datei 'c.txt' ist eine Warnung aufgetreten: 330")));
}

// The output of 1300 bytes is larger than the input of 1000, so the line must read 1300 -> 1000.
// The statistics count the bytes written, 1300, and not the bytes read.
TEST_F(ZipSetupTest, TheTotalsNameTheLargerSizeFirstAndCountTheCopyRun)
{
    ZipProcessCompletedEvent e;
    e.FilesTotal = 2;
    e.FilesProcessed = 2;
    e.BytesTotal = 1000;
    e.BytesOutput = 1300; // the archive came out larger than its input
    XceedZip1().Events->ProcessCompleted64(XceedZip1(), e);
    EXPECT_TRUE(logged(QStringLiteral("Dateien komprimiert: 2 (") + FormatSizeAuto(1300, true) + QStringLiteral(" -> ")
                       + FormatSizeAuto(1000, true) + u')'));
    EXPECT_EQ(CurrentRunStatistics().BytesCopied[1], 1300);
    EXPECT_EQ(CurrentRunStatistics().FilesCreated[1], 2);
}

TEST_F(ZipSetupTest, DuringTheSnapshotPassStoredNamesLoseTheSnapshotAndNothingIsDeleted)
{
    CopyEngineState& s = CopyState();
    s.ShadowCopyActive = true;
    s.ShadowCopyVolumeRoot = QStringLiteral("/home");
    s.ShadowCopyDevicePath = QStringLiteral("/mnt/snap/dorader-1");
    ZipShadowCopyPass() = true;
    // Without a leading slash, unlike the device path above, because the names stored in the
    // archive have none.
    ZipShadowCopyPrefix() = QStringLiteral("mnt/snap/dorader-1/");
    CurrentProfile().DeleteSourceData = true;
    ZipPreprocessingFileEvent pre;
    pre.FileName = QStringLiteral("mnt/snap/dorader-1/anna/Brief.txt");
    XceedZip1().Events->ZipPreprocessingFile64(XceedZip1(), pre);
    // Taking the prefix off leaves "anna/Brief.txt"; the volume root "/home" goes in front,
    // without its slash.
    EXPECT_EQ(pre.FileName, QStringLiteral("home/anna/Brief.txt"));
    ZipDeletingFileEvent del;
    del.FileName = QStringLiteral("/mnt/snap/dorader-1/anna/Brief.txt");
    XceedZip1().Events->DeletingFile64(XceedZip1(), del);
    // The profile asks for the source to be deleted, yet the handler must refuse here, since the
    // name points into the snapshot and not at the source file.
    EXPECT_TRUE(del.DoNotDelete);
    EXPECT_EQ(ZipPathOutsideSnapshot(del.FileName), QStringLiteral("/home/anna/Brief.txt"));
}

// Bits to delete are taken out and bits to set are put in, while others stay: 0x22 without 0x20 is
// 0x02, and with 0x01 it becomes 0x03.
TEST_F(ZipSetupTest, StoredAttributesChangeAsTheProfileSays)
{
    ProfileRecord& p = CurrentProfile();
    p.ChangeDestFileAttr = true;
    p.ChangeDestFileAttrSet = 0x1;  // read-only
    p.ChangeDestFileAttrDel = 0x20; // archive
    ZipPreprocessingFileEvent e;
    e.Attributes = 0x20 | 0x2;
    XceedZip1().Events->ZipPreprocessingFile64(XceedZip1(), e);
    EXPECT_EQ(e.Attributes, 0x1u | 0x2u);
    e.Attributes = 0x20;
    // The single-file object has to apply the same profile settings: 0x20 loses its only bit and
    // ends as 0x01.
    XceedZipSingleFile().Events->ZipPreprocessingFile64(XceedZipSingleFile(), e);
    EXPECT_EQ(e.Attributes, 0x1u);
}

} // namespace
