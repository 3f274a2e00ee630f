#pragma once
// What the tests of preview processing share: real trees under a temporary
// folder, a profile of one folder pair written into the profile folder, its
// copy preview built headless, the report edited by hand where a test asks,
// and a stand-in for the processing frame that carries out the report's
// folder pairs through the node walk, setting up each profile and pair as a
// copy run does.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "TestTrees.h"
#include "SteppingRunHost.h"
#include "backup/BackupFolder.h"
#include "backup/ZipBackup.h"
#include "backup/ZipSetup.h"
#include "copyrun/CopyState.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/Permissions.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "engine/CopyMethods.h"
#include "engine/CopyRun.h"
#include "engine/FolderPairPass.h"
#include "filesystem/PathParts.h"
#include "preview/PreviewDriver.h"
#include "preview/PreviewState.h"
#include "preview/PreviewWalk.h"
#include "preview/ProcessingActions.h"
#include "preview/ProcessingState.h"
#include "profiles/CurrentProfile.h"
#include "profiles/Placeholders.h"
#include "profiles/ProfileFile.h"
#include "settings/ProgramOptions.h"

#include <QDateTime>
#include <functional>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace processing_test {

using namespace testing_support;

inline std::string show(const Tree& t)
{
    QStringList lines;
    for (auto it = t.begin(); it != t.end(); ++it)
        lines << it.key() + u'=' + it.value();
    return lines.join(u' ').toStdString();
}

class ProcessingFixture : public ::testing::Test {
public:
    testing_support::GlobalStateScope state_;

    static void SetUpTestSuite() { SetErrorPresenter([](const QString&, const AppError&) {}); }

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        Mode().Start = StartMode::MainWindow;
        Options().StartPreviewNoConfirm = true;
        SetRunHostForm(&host);
        src = tmp.path() + QStringLiteral("/src");
        dst = tmp.path() + QStringLiteral("/dst");
        QDir().mkpath(src);
        QDir().mkpath(dst);
        QDir().mkpath(Paths().ProfileFolder);
        RunReport().Clear();
        Preview().ClearReferenceLists();
        RunState() = RunStateRunning;
        StopReason() = StopReasonNone;
    }
    void TearDown() override
    {
        SetRunHostForm(nullptr);
        RunReport().Clear();
        Preview().ClearReferenceLists();
        Processing().ResetProfile();
        RunState() = RunStateRunning;
        StopReason() = StopReasonNone;
        QFile::remove(profilePath);
        QFile::remove(profilePath.left(profilePath.size() - 4) + QStringLiteral(".v4r"));
    }

    // Empty roots and an empty report, for the next case of a table.
    void fresh()
    {
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        QDir().mkpath(src);
        QDir().mkpath(dst);
        RunReport().Clear();
        Preview().ClearReferenceLists();
        RunState() = RunStateRunning;
        StopReason() = StopReasonNone;
    }

    // The profile "P" of the pair src -> dst in the copy mode, with further
    // lines ("[Section]" headed).
    void profile(int copyMode, const QString& more = {})
    {
        QString text = QStringLiteral("[General]\nCopyMode=%1\n[DataProtection]\nMode=0\n").arg(copyMode);
        text += QStringLiteral("[SourceFolder]\nQ0=%1\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=%2\nZ0Check=-1\n")
                    .arg(src, dst);
        text += more;
        profilePath = Paths().ProfileFolder + QStringLiteral("P.v4p");
        WriteAll(profilePath, Utf16Le(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
    }

    void preview()
    {
        PreviewRequest request;
        request.CommandLinePending = true;
        request.CommandLineProfiles = {profilePath};
        bool chainOff = true;
        Start_Kopiervorschau(PreviewFromCheckedProfiles, chainOff, false, request);
        RunState() = RunStateRunning;
        StopReason() = StopReasonNone;
    }

    // The folder-pair nodes of the report's profile.
    QVector<int> pairNodes() const
    {
        QVector<int> out;
        const ReportModel& r = RunReport();
        for (int profileNode : r.Children(0))
            for (int child : r.Children(profileNode))
                if (r.Grid(0).Fo(child) == 1)
                    out << child;
        return out;
    }

    // The node pair of a path below the pair's roots ("d/a.txt"); 0 when
    // the report has none.
    int node(const QString& relative) const
    {
        const QVector<int> pairs = pairNodes();
        if (pairs.isEmpty())
            return 0;
        const ReportModel& r = RunReport();
        int at = pairs.first();
        for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts)) {
            int found = 0;
            for (int child : r.Children(at))
                if (r.Grid(0).NameView(child) == part || r.Grid(1).NameView(child) == part)
                    found = child;
            if (!found)
                return 0;
            at = found;
        }
        return at;
    }
    QPair<int, int> codes(const QString& relative) const
    {
        const int n = node(relative);
        if (!n)
            return {-1, -1};
        return {RunReport().Grid(0).Aktion(n), RunReport().Grid(1).Aktion(n)};
    }
    void setCodes(const QString& relative, int source, int target)
    {
        const int n = node(relative);
        ASSERT_NE(n, 0) << relative.toStdString();
        RunReport().Grid(0).SetAktionWithPicture(n, source);
        RunReport().Grid(1).SetAktionWithPicture(n, target);
    }

    // What the processing frame does around the walk, reduced to what the
    // walk relies on: the profile loaded as for a run, the engine's hooks,
    // the data-protection folder, the kept reference list, per pair the
    // roots, permissions, copy method, ZIP control and counters.
    void process()
    {
        ReportModel& r = RunReport();
        CurrentRun().RunKind = RunKindPreviewProcessing;
        CurrentRun().SecondPass = false;
        RunKind() = RunKindPreviewProcessing;
        for (int profileNode : QVector<int>(r.Children(0))) {
            if (r.Children(profileNode).size() < 2)
                continue;
            const QString path = r.Grid(0).Cell(profileNode, QStringLiteral("profile_path")).toString();
            ASSERT_TRUE(ProfilLaden(path));
            ProfileRecord& p = CurrentProfile();
            for (QString& t : p.FileNameTemplate)
                t = ReplaceSystemvariablen(t, true);
            if ((p.ShowDialogAt & 2) == 0)
                p.ShowDialog = false;
            ClearProfileSection(CurrentRunStatistics());
            GetKopiermodusName(CurrentProfile(), CurrentRunStatistics());
            GetAllFoldersFromProfil(CurrentProfile(), CurrentFolderPairs());
            InstallCopyEngineHooks();
            qint32 errors = 0;
            bool ok = true;
            BackupordnerExist(errors, ok);
            ASSERT_TRUE(ok);
            Processing().ResetProfile();
            const int key = Preview().PreviewRefKeys.indexOf(p.ProfileFolder + p.ProfileName);
            if (key >= 0 && key < int(Preview().PreviewRefLists.size()) && Preview().PreviewRefLists[key]
                && Preview().PreviewRefLists[key]->Count() > 0)
                Processing().PairReferenceList = Preview().PreviewRefLists[key].get();
            const QVector<int> pairs = pairNodes();
            CopyState().PairCount = int(pairs.size());
            for (int i = 0; i < pairs.size(); ++i) {
                int pair = pairs[i];
                CopyState().PairIndex = i;
                RunContext& c = CurrentRun();
                c.CurrentSourceRoot = xWithBackslash(r.Grid(0).NameView(pair).toString());
                c.CurrentTargetRoot = xWithBackslash(r.Grid(1).NameView(pair).toString());
                NTFS_Check_Init(CurrentProfile(), c.CurrentSourceRoot, c.CurrentTargetRoot);
                if (p.ZipDestFile || (p.ZipData && p.CopyMode == 5))
                    Init_ZipControl();
                WalkState w = PreviewWalkState();
                AutoKopiermethode(w);
                Processing().ResetPair();
                Abarbeiten_GetTotals(w, pair);
                if (Processing().BytesTotal == 0)
                    Processing().BytesTotal = 1;
                if (beforeWalk)
                    beforeWalk();
                Abarbeiten_Aktionen(w, pair);
                // The pair's end puts every copy in place, as the frame's does.
                SyncPairCopies(w.Statistics);
                if (p.ZipData && p.CopyMode == 5)
                    ZipSicherung();
                if (RunState() > RunStatePaused)
                    break;
            }
        }
    }

    const RunStatistics& stats() const { return CurrentRunStatistics(); }

    QTemporaryDir tmp;
    QString src;
    QString dst;
    QString profilePath;
    SteppingRunHost host;
    // Called right before the walk of each pair.
    std::function<void()> beforeWalk;
};

} // namespace processing_test
