/*
 * Gives each test an empty working tree, an empty profile folder and cleared global run state,
 * then offers the steps of a run in the order a test takes them. Trees and a profile go to disk,
 * preview() fills the global report from the profile, and process() or a main window works that
 * report off. The outcome is read back from the program log, the history file beside the profile
 * and the report's nodes. Report, run state and host registration are process-wide, so SetUp and
 * TearDown both reset them.
 */
#pragma once
// What the tests of the processing share: real profiles over temporary
// trees, a real copy preview of them built into the report, and the
// processing started headless (through a recording host) or from a stand-in
// main window.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "StandInMainWindow.h"
#include "SteppingRunHost.h"
#include "TestSupport.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunHistory.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "preview/MainWindowRuns.h"
#include "preview/PreviewDriver.h"
#include "preview/PreviewState.h"
#include "preview/Processing.h"
#include "engine/RunControl.h"
#include "settings/ProgramOptions.h"
#include "ui/MsgBoxW.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

// The stand-in main window with the same hook.
class HookedWindow : public StandInMainWindow {
public:
    std::function<void(int index, const QString& text)> OnInfo;
    void SetVorgangInfo(int index, const QString& caption) override
    {
        // The base class handles the caption first, so a hook that inspects the window finds this
        // call already taken in.
        StandInMainWindow::SetVorgangInfo(index, caption);
        if (OnInfo)
            OnInfo(index, caption);
    }
};

class ProcessingRunFixture : public ::testing::Test {
protected:
    // Declared first, so it is constructed before and destroyed after the other members, and its
    // scope encloses SetUp and TearDown.
    testing_support::GlobalStateScope state_;

    static void SetUpTestSuite() { SetErrorPresenter([](const QString&, const AppError&) {}); }

    // Optional so that the scope begins in SetUp and can be ended in TearDown, before the members
    // its answer writes to are destroyed.
    std::optional<PresenterScope> presenter;
    // path() depends on the base set here, so a derived SetUp calls this one before it builds
    // paths.
    void SetUp() override
    {
        Mode().Start = StartMode::MainWindow;
        Options().StartPreviewNoConfirm = true;
        Options().StartCopyNoConfirm = true;
        SetRunHostForm(&host);
        base = testing_support::DataFolder() + QStringLiteral("/proc");
        QDir(base).removeRecursively();
        QDir().mkpath(base);
        // The run history lies beside the profile, so emptying the folder also drops the records
        // of an earlier test that used the same profile name.
        QDir(Paths().ProfileFolder).removeRecursively();
        QDir().mkpath(Paths().ProfileFolder);
        QFile::remove(Paths().ProgramLogFile);
        RunReport().Clear();
        Preview().ClearReferenceLists();
        ReportHoldsPreview() = false;
        RunState() = RunStateRunning;
        // Each box is answered with 6 at once and its prompt kept in boxes, so no run waits for
        // input.
        presenter.emplace().Answer = [this](const UserBox& r) {
            boxes << r.Prompt;
            return 6;
        };
    }
    void TearDown() override
    {
        presenter.reset();
        SetRunHostForm(nullptr);
        RunReport().Clear();
        Preview().ClearReferenceLists();
        ReportHoldsPreview() = false;
        RunState() = RunStateRunning;
    }

    QString path(const QString& relative) const { return base + u'/' + relative; }

    // A profile of pairs from base/<source> to base/<target> (copy mode 0
    // unless given), with more lines of the profile file.
    QString profile(const QString& name, const QList<QPair<QString, QString>>& pairs = {{"src", "dst"}},
                    const QString& more = {}, int copyMode = 0)
    {
        QString text = QStringLiteral("[General]\nCopyMode=%1\n[DataProtection]\nMode=0\n").arg(copyMode);
        QString sources = QStringLiteral("[SourceFolder]\n");
        QString targets = QStringLiteral("[DestFolder]\n");
        for (int i = 0; i < pairs.size(); ++i) {
            // The first arg fills every %1, the second the %2: pair 0 of src and dst gives
            // Q0=<base>/src, Q0Check=-1 and Q0QUK=0.
            sources += QStringLiteral("Q%1=%2\nQ%1Check=-1\nQ%1QUK=0\n").arg(i).arg(path(pairs[i].first));
            targets += QStringLiteral("Z%1=%2\nZ%1Check=-1\n").arg(i).arg(path(pairs[i].second));
        }
        if (pairs.size() > 1)
            text += QStringLiteral("[SourceDestOptions]\n11mode=1\n");
        // The extra text comes last, so it has to open with a section header of its own; otherwise
        // its lines would fall under [DestFolder].
        text += sources + targets + more;
        const QString file = Paths().ProfileFolder + name + QStringLiteral(".v4p");
        // Line ends are converted here for the whole text, so callers pass extra lines with a bare
        // \n.
        testing_support::WriteAll(file, testing_support::Utf16Le(text.replace(QStringLiteral("\n"),
                                                                               QStringLiteral("\r\n"))));
        return file;
    }
    void tree(const QString& folder, const QStringList& files)
    {
        QDir().mkpath(path(folder));
        for (const QString& f : files) {
            QDir().mkpath(QFileInfo(path(folder + u'/' + f)).absolutePath());
            // The content is the file's own relative name, so the same name in two trees yields
            // identical files.
            testing_support::WriteAll(path(folder + u'/' + f), f.toUtf8());
        }
    }

    // A copy preview of the profiles, as the command line asks for it.
    void preview(const QStringList& profiles)
    {
        PreviewRequest request;
        request.CommandLinePending = true;
        request.CommandLineProfiles = profiles;
        bool noChain = true;
        Start_Kopiervorschau(PreviewFromCheckedProfiles, noChain, false, request);
        RunState() = RunStateRunning;
        // The log shows the processing alone.
        QFile::remove(Paths().ProgramLogFile);
        // Host calls of the preview are dropped like its log lines, but prompts already in boxes
        // stay.
        host.Calls.clear();
    }
    // Works on the report that preview() left, so that comes first.
    long process() { return Start_Abarbeiten(); }

    QString programLog() const
    {
        return testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ProgramLogFile));
    }
    QStringList logLines() const
    {
        QStringList out;
        // Cuts through the first " - " only: "x - a - b" becomes "a - b".
        for (const QString& line : programLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
        return out;
    }
    // The run-history lines of a profile file.
    static QList<RunHistoryRecord> history(const QString& profileFile)
    {
        QList<RunHistoryRecord> out;
        // Swaps the four characters of the extension: Big.v4p leads to Big.v4d.
        const QString file = profileFile.left(profileFile.size() - 4) + QStringLiteral(".v4d");
        for (const QString& line : testing_support::FromUtf16Le(testing_support::ReadAll(file))
                                       .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            RunHistoryRecord r;
            // Lines that do not parse are skipped, so the list's size counts records, not lines.
            if (ParseRunHistoryLine(line, r))
                out << r;
        }
        return out;
    }
    // The folder-pair nodes under the report's profile nodes, by source root.
    static QStringList pairNodes()
    {
        QStringList out;
        const ReportModel& report = RunReport();
        for (int profileNode : report.Children(0))
            for (int child : report.Children(profileNode))
                if (report.Grid(0).Fo(child) == 1)
                    out << report.Grid(0).NameView(child).toString();
        return out;
    }

    // Registered by address from SetUp to TearDown; a test that lets a window become the host
    // registers this one again before the window dies.
    SteppingRunHost host;
    QStringList boxes;
    QString base;
};
