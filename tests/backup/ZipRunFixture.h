/*
 * Tests derived from this fixture run against process-wide state that functions such as
 * CopyState(), CurrentProfile() and RunState() hand out by reference. SetUp puts that state to
 * known values before each test body, and pair() points the run at one source and one target
 * folder. The program reports back through host, and both clocks call lambdas that read members of
 * the fixture, so TearDown detaches them before those members are destroyed. A test changes single
 * fields after SetUp and reads the outcome from host, the shared state or the log files.
 */
#pragma once
// What the tests of the backup ZIP, the backup folder and the generations
// share: a temporary folder, a backup profile in the current-profile record,
// a folder pair in the copy state, a run host that records what it is told,
// the live-log lines of the run, and a clock the test moves.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "ZipTestTools.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "backup/BackupFolder.h"
#include "copyrun/CopyState.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/RunContext.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "backup/ZipSetup.h"
#include "profiles/CurrentProfile.h"
#include "settings/ProgramOptions.h"
#include "settings/DateTimeFormats.h"
#include "profiles/Placeholders.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ZipRunFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::InitProgramFolders();
        Mode().Start = StartMode::MainWindow;
        SetRunHostForm(&host);
        SetPlaceholderClock([this] { return now; });
        // Each reading moves the clock on by 1500 ms: the first gives 1500, the second 3000, so
        // two readings never show the same time.
        SetProgressClock([this] { return progressMs += 1500; });
        SharedProgressTimes() = ProgressTimes{};
        // The ZIP objects outlive a test, and a stop request leaves Abort set on them.
        XceedZip1().Abort = false;
        XceedZipSingleFile().Abort = false;
        TimeFormatWeekRules() = WeekRules{2, 2};

        CurrentProfile() = ProfileRecord{};
        ProfileRecord& p = CurrentProfile();
        p.ProfileName = QStringLiteral("Daten");
        p.CopyMode = CopyModeBackup;
        p.ZipData = true;
        p.ZipFileName = QStringLiteral("%p% (yy_mm_dd hh_mm_ss)");
        p.BackupFolderName = QStringLiteral("%p% (yy_mm_dd hh_mm_ss)");
        p.ZipCompressType = 6;
        p.ZipSplitSizeUnit = 1;
        p.BackupDataType = 7;
        p.CopyMethod = 2;
        p.CopyMethodCbytes = 32768;
        p.SubFolderName = QStringLiteral("yymmdd_hhnnss");
        p.DataProtectionZipFileName = QStringLiteral("yymmdd hhnnss");

        Options().UseZipSourceFile = false;
        Options().UseCopyModeBackup = false;
        Options().UseDataProtection = false;

        CopyState() = CopyEngineState{};
        CopyHooks() = CopyEngineHooks{};
        // Set after the hooks are emptied, since that assignment would wipe it.
        CopyHooks().BackupDaten = [](const QString& path, int reason, int side, QString& errorText) {
            return int(BackupDaten(path, reason, side, errorText));
        };
        CurrentRun() = RunContext{};
        RunState() = RunStateRunning;
        StopReason() = StopReasonNone;
        ClearProfileSection(CurrentRunStatistics());
        ZipState().ZipPhase = 0;
        ZipState().ZipPreprocessedCount = 0;
        ZipState().ZipLockedFiles.Clear();
        ZipShadowCopyPass() = false;
        ZipShadowCopyPrefix().clear();
        ZipBackupFolderRunning() = 0;

        source = dir.path() + QStringLiteral("/Quelle ä");
        target = dir.path() + QStringLiteral("/Ziel ö");
        QDir().mkpath(source);
        QDir().mkpath(target);
        // Has to follow the resets of CopyState() and CurrentRun(), which would clear the index,
        // count and roots written here.
        pair(source, target, 0, 1);
    }

    void TearDown() override
    {
        SetRunHostForm(nullptr);
        SetPlaceholderClock({});
        SetProgressClock({});
        TimeFormatWeekRules() = WeekRules{};
        RunState() = RunStateRunning;
        StopReason() = StopReasonNone;
        CopyHooks() = CopyEngineHooks{};
        // SetUp does not set the two program names, so a test that swaps one relies on TearDown to
        // put it back.
        ZipComponent::InfoZipProgram() = QStringLiteral("zip");
        ZipComponent::SevenZipProgram() = QStringLiteral("7z");
    }

    // The index counts from 0, so index 0 with count 1 is the only pair of a run. Both roots are
    // stored with a closing slash.
    void pair(const QString& from, const QString& to, int index, int count)
    {
        CopyEngineState& s = CopyState();
        s.PairIndex = index;
        s.PairCount = count;
        CurrentRun().CurrentSourceRoot = from + u'/';
        CurrentRun().CurrentTargetRoot = to + u'/';
    }

    // The live-log texts since the test began.
    QStringList logLines() const
    {
        QStringList lines;
        for (const LiveLogRow& row : host.LiveLog)
            lines << row.Text;
        return lines;
    }
    // The match is case-sensitive and within one row; a text spread over two rows is not found.
    bool logged(const QString& part) const
    {
        for (const QString& line : logLines())
            if (line.contains(part))
                return true;
        return false;
    }

    // Everything the program wrote into its logs so far.
    static QByteArray allLogs()
    {
        QByteArray all;
        for (const QString& path : {Paths().ProgramLogFile, Paths().ErrorLogFile, Paths().ZipLogFile})
            all += ziptest::Read(path);
        return all;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    testing_support::GlobalStateScope state_;
    // The placeholder clock reads this at each call, so a test moves the time by assigning to it.
    QDateTime now{QDate(2024, 3, 15), QTime(14, 30, 5)};
    qint64 progressMs = 0;
    QTemporaryDir dir;
    QString source;
    QString target;
    RecordingRunHost host;
};
