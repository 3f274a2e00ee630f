// The copy preview driven headless as the main window and the command line
// start it: where the profiles come from, what is asked, which profiles a
// chain adds, what a stop or a cancel leaves, what the result counts, how
// the window is given back, and what a preview must never change on disk.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "SteppingRunHost.h"
#include "TestSupport.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunStatistics.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "engine/CopyTarget.h"
#include "filesystem/FileHash.h"
#include "engine/TreePrefetch.h"
#include "preview/PreviewDriver.h"
#include "preview/PreviewReadAhead.h"
#include "preview/PreviewState.h"
#include "preview/frmProfilStartOrder.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileList.h"
#include "report/ReportActionEdit.h"
#include "report/ReportFilterList.h"
#include "report/ReportNodePaths.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/MsgBoxW.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace testing_support;

namespace {

// Adds to the stepping host a reading of its recorded calls, so that a test can tell which
// profiles were really worked on. That can be more than the report still holds, since a stopped or
// cancelled profile is shown on the panel but dropped from the report.
class PreviewHost : public SteppingRunHost {
public:
    // The profiles previewed, by the name the panel showed.
    QStringList Profiles() const
    {
        QStringList out;
        // The prefix "lblVorgangInfo(0)=" is 18 characters long, so mid(18) is the text that was
        // set: "lblVorgangInfo(0)=A" gives "A". An empty text and "-" name no profile and are
        // passed over. Repeats are kept, so a profile previewed twice shows up twice.
        for (const QString& call : Calls)
            if (call.startsWith(QStringLiteral("lblVorgangInfo(0)=")) && call.size() > 18 && call.mid(18) != u"-")
                out << call.mid(18);
        return out;
    }
};

// One message box that came up during a test, as the fixture's presenter recorded it before giving
// its answer.
struct Box {
    QString Prompt;
    int Style = 0;
};

// The tests write real profile files and trees below the data folder, start the preview through
// start() or commandLine(), and then look at four things: the returned error count, the report,
// the program log and the calls the host recorded. The message boxes are answered by the fixture,
// so no test waits for a user.
class PreviewDriver : public ::testing::Test {
protected:
    // Declared first, so it is constructed before and destroyed after the other members: the host,
    // the list and the presenter are gone by the time its destructor runs.
    testing_support::GlobalStateScope state_;

    // Errors given to this presenter show nothing. The tests judge errors by the returned count,
    // ErrorCount() and the program log instead.
    static void SetUpTestSuite() { SetErrorPresenter([](const QString&, const AppError&) {}); }

    // Optional, so that its life runs from SetUp to TearDown and not from the construction of the
    // fixture.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        Mode().Start = StartMode::MainWindow;
        // Keeps the start-order dialog out of the way. The tests about the dialog or the offer of
        // the selected profile set this back to false themselves.
        Options().StartPreviewNoConfirm = true;
        SetRunHostForm(&host);
        base = DataFolder() + QStringLiteral("/pv");
        // Clears what an earlier test left. The folder is not made again here; tree() makes it
        // when a test needs it, so a test without tree() starts with no base folder.
        QDir(base).removeRecursively();
        QDir(Paths().ProfileFolder).removeRecursively();
        QDir().mkpath(Paths().ProfileFolder);
        // The log is read as a whole and some tests count its lines, so lines of an earlier test
        // would falsify those counts.
        QFile::remove(Paths().ProgramLogFile);
        RunReport().Clear();
        Preview().ClearReferenceLists();
        RunState() = RunStateRunning;
        // Records each box and answers with the value `answer` has at that moment, so a test can
        // change the reply between two starts. The lambda uses the fixture's members, which is why
        // TearDown ends the scope before they go.
        presenter.emplace().Answer = [this](const UserBox& r) {
            boxes << Box{r.Prompt, r.Style};
            return answer;
        };
        list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
    }
    // Takes back what points into the fixture or into the test body: the presenter's answer uses
    // `boxes` and `answer`, a start-order answer may hold references to locals of the test that
    // has just ended, and the host is a member of the fixture.
    void TearDown() override
    {
        presenter.reset();
        SetStartOrderAnswer({});
        SetRunHostForm(nullptr);
        RunReport().Clear();
        RunState() = RunStateRunning;
    }

    // A profile file in the profile folder (or a sub-folder: "Sub/Name")
    // of one-way pairs from base/<source> to base/<target>, with more lines.
    QString profile(const QString& name, const QList<QPair<QString, QString>>& pairs = {{"src", "dst"}},
                    const QString& more = {}, int copyMode = 0)
    {
        QString text = QStringLiteral("[General]\nCopyMode=%1\n[DataProtection]\nMode=0\n").arg(copyMode);
        QString sources = QStringLiteral("[SourceFolder]\n");
        QString targets = QStringLiteral("[DestFolder]\n");
        for (int i = 0; i < pairs.size(); ++i) {
            // A name that starts with a slash is used as it stands, any other is put below base.
            // With the default pair this gives base/src and base/dst.
            const QString s = pairs[i].first.startsWith(u'/') ? pairs[i].first : base + u'/' + pairs[i].first;
            const QString t = pairs[i].second.startsWith(u'/') ? pairs[i].second : base + u'/' + pairs[i].second;
            // Pairs are numbered from 0, and the source Q<n> belongs to the target Z<n>. An empty
            // list of pairs leaves both sections without entries, which the tests use as a profile
            // with no active pair.
            sources += QStringLiteral("Q%1=%2\nQ%1Check=-1\nQ%1QUK=0\n").arg(i).arg(s);
            targets += QStringLiteral("Z%1=%2\nZ%1Check=-1\n").arg(i).arg(t);
        }
        // Only written for two or more pairs. The tests that pass a [SourceDestOptions] section of
        // their own in `more` use a single pair, so the section stands in the file once; keep it
        // so when adding a test.
        if (pairs.size() > 1)
            text += QStringLiteral("[SourceDestOptions]\n11mode=1\n");
        text += sources + targets + more;
        // The name is appended without a separator, as the profile folder's path already ends in
        // one. A name such as "Work/One" needs its sub-folder made first, hence the mkpath on the
        // file's own folder.
        const QString path = Paths().ProfileFolder + name + QStringLiteral(".v4p");
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The text is put together with bare line feeds and turned into CR LF here in one go, so
        // `more` must be given with "\n" only. The file is written as UTF-16 little endian.
        WriteAll(path, Utf16Le(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
        return path;
    }
    // A chain from the profile to the other one ("\Name").
    static QString chain(const QString& to, bool active = true, bool notIfUndecided = false)
    {
        // The target is written with a leading backslash, and a sub-folder is separated by a
        // backslash too: chain("Work\\One") gives the line "Profil=\Work\One". The last flag asks
        // that the chained profile is not started when this one ended undecided.
        return QStringLiteral("[ProfileChain]\nProfil=\\%1\nActive=%2\nCopyPreview=1\nProfilNichtStarten=%3\n")
            .arg(to)
            .arg(active ? 1 : 0)
            .arg(notIfUndecided ? 1 : 0);
    }
    // Makes the folder and the files below it. Each file holds its own relative path as content,
    // so its size is the length of that path: "a.txt" has 5 bytes and "sub/b.txt" has 9. The size
    // checks of several tests rest on this. An empty list makes the bare folder.
    void tree(const QString& folder, const QStringList& files)
    {
        QDir().mkpath(base + u'/' + folder);
        for (const QString& f : files) {
            QDir().mkpath(QFileInfo(base + u'/' + folder + u'/' + f).absolutePath());
            WriteAll(base + u'/' + folder + u'/' + f, f.toUtf8());
        }
    }
    // A profile row of the list (checked or not).
    ProfileListNode* row(const QString& path, bool checked = true, ProfileListNode* parent = nullptr)
    {
        // Without a parent the row goes directly below the root of the list. The row is not
        // selected; a test that needs a selection calls list.Select itself.
        ProfileListNode* r = list.AddChild(parent ? parent : list.Root());
        r->SetCell(QStringLiteral("fo"), ProfileRowKind::Profile);
        r->SetPath(path);
        r->SetCell(QStringLiteral("name"), QFileInfo(path).completeBaseName());
        r->CheckValue = checked ? 1 : 0;
        return r;
    }
    // A folder row has a path that ends in a slash and gets no check mark. Profile rows are put
    // below it by passing it to row() as the parent.
    ProfileListNode* folderRow(const QString& name)
    {
        ProfileListNode* r = list.AddChild(list.Root());
        r->SetCell(QStringLiteral("fo"), ProfileRowKind::Folder);
        r->SetPath(Paths().ProfileFolder + name + u'/');
        r->SetCell(QStringLiteral("name"), name);
        return r;
    }

    // Starts the preview with the fixture's request and returns the number of errors counted. What
    // a test has set in `request` before, such as the command line fields, takes effect here.
    qint32 start(quint8 from = PreviewFromCheckedProfiles, bool noChain = false, bool noActions = false)
    {
        request.Profiles = &list;
        // The driver takes this flag by reference and can write the dialog's choice into it, so it
        // gets a local copy. A test that wants to see the value coming back has to call
        // Start_Kopiervorschau itself.
        bool chainOff = noChain;
        return Start_Kopiervorschau(from, chainOff, noActions, request);
    }
    // Starts with the profiles named on a command line. The fields are set in the shared request
    // and not taken back here, so a test that afterwards wants the list to decide again first
    // resets it with request = {}.
    qint32 commandLine(const QStringList& profiles)
    {
        request.CommandLinePending = true;
        request.CommandLineProfiles = profiles;
        return start();
    }
    // The paths of the report's top-level nodes in their order, which are the profiles still held
    // after the preview. Compare with host.Profiles(), which also names those that were begun and
    // then dropped or got no nodes.
    QStringList reportProfiles() const
    {
        QStringList out;
        for (int node : RunReport().Children(0))
            out << RunReport().Grid(0).Cell(node, QStringLiteral("profile_path")).toString();
        return out;
    }
    QString programLog() const { return FromUtf16Le(ReadAll(Paths().ProgramLogFile)); }
    // The messages of the log without what stands before the first " - " of the line. Only the
    // first separator is looked for, so a message that contains " - " itself stays whole.
    QStringList logLines() const
    {
        QStringList out;
        for (const QString& line : programLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
        return out;
    }
    // Maps each path below the root, with its leading slash, to the file's content, or to "/" for
    // a folder. Folders and hidden entries are included, so a new empty folder or a removed hidden
    // leftover changes the map as well.
    static QMap<QString, QByteArray> snapshot(const QString& root)
    {
        QMap<QString, QByteArray> out;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            out.insert(p.mid(root.size()), it.fileInfo().isDir() ? QByteArray("/") : ReadAll(p));
        }
        return out;
    }

    PreviewHost host;
    ProfileList list;
    PreviewRequest request;
    QList<Box> boxes;
    // The reply to each box unless a test changes it: 6 is Yes, 7 is No.
    int answer = 6;
    QString base;
};

// One start for each kind of source. The list and the report are emptied before each case, so that
// no row or report node of the case before can supply the profiles.
TEST_F(PreviewDriver, EachSourceGivesItsProfiles)
{
    tree("src", {"a.txt"});
    const QString a = profile("A"), b = profile("B"), c = profile("C");
    // The RozodUzar source reads one fixed path and not the list. The file there is made as a copy
    // of profile A, and its case arranges no rows, so the profile can only come from that path.
    const QString rozod = Paths().RozodUzarProfile;
    {
        const QString text = FromUtf16Le(ReadAll(a));
        WriteAll(rozod, Utf16Le(text));
    }
    struct Case {
        const char* what;
        quint8 from;
        std::function<void()> arrange;
        QStringList expected;
    };
    // The two selection cases use unchecked rows, so it is the selection and not the check marks
    // that counts; a selected folder gives the profiles below it in list order. The report's case
    // first runs a whole preview of B, so that there is a report to read from.
    const QList<Case> cases = {
        {"checked rows", PreviewFromCheckedProfiles, [&] { row(a); row(b, false); row(c); }, {a, c}},
        {"RozodUzar", PreviewFromRozodUzar, [] {}, {rozod}},
        {"the report's profiles", PreviewFromReport, [&] { row(b); start(); }, {b}},
        {"a selected folder", PreviewFromSelection,
         [&] {
             ProfileListNode* f = folderRow(QStringLiteral("Sub"));
             row(a, false, f);
             row(c, false, f);
             list.Select(f);
         },
         {a, c}},
        {"a selected profile", PreviewFromSelection, [&] { list.Select(row(b, false)); }, {b}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        RunReport().Clear();
        k.arrange();
        EXPECT_EQ(start(k.from), 0) << programLog().toStdString();
        EXPECT_EQ(reportProfiles(), k.expected);
    }
    // A pending command line names the profiles whatever the source says.
    list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
    // A is checked and start() asks for the checked profiles, yet the result is C and then B: the
    // named profiles replace the list's, and they keep the order in which they were given.
    row(a);
    EXPECT_EQ(commandLine({c, b}), 0);
    EXPECT_EQ(reportProfiles(), (QStringList{c, b}));
}

// Returning at once is judged by the host: neither the setting up nor the giving back of the
// window was called, as both go through Init_MainWindow. No box comes up either, unlike a start
// from the checked rows when nothing is checked.
TEST_F(PreviewDriver, AnEmptySourceReturnsAtOnce)
{
    // An empty report and a selection without profiles start nothing.
    EXPECT_EQ(start(PreviewFromReport), 0);
    list.Select(folderRow(QStringLiteral("Empty")));
    EXPECT_EQ(start(PreviewFromSelection), 0);
    EXPECT_EQ(start(PreviewFromSelection), 0);
    EXPECT_TRUE(host.Calls.filter(QStringLiteral("Init_MainWindow")).isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

// The limit is tested from both sides. With 1000 names nothing starts: one box that names the
// limit, result 0, the window untouched. With 999 the preview runs, and each missing file gives
// one error and one log line.
TEST_F(PreviewDriver, AtMost999Profiles)
{
    QStringList many;
    // The files are never written. The limit concerns the number of entries, and loading 999
    // missing profiles is quicker than previewing real ones.
    for (int i = 0; i < 1000; ++i)
        many << Paths().ProfileFolder + QStringLiteral("missing%1.v4p").arg(i);
    EXPECT_EQ(commandLine(many), 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].Prompt.contains(QStringLiteral("999"))) << boxes[0].Prompt.toStdString();
    EXPECT_TRUE(host.Calls.filter(QStringLiteral("Init_MainWindow")).isEmpty());

    // 999 are taken; none of them can be loaded, so each counts one error.
    many.removeLast();
    // The box of the refused start is forgotten before the next start.
    boxes.clear();
    EXPECT_EQ(commandLine(many), 999);
    EXPECT_EQ(programLog().count(QStringLiteral("konnte nicht gefunden werden")), 999);
}

// "Dup" and "dup" are two files here, so this needs a file system that tells letter case apart. Of
// the rows Dup, Dup, dup, Dup, the first Dup and the dup remain, each at its first place.
TEST_F(PreviewDriver, ALaterCopyOfAnEntryIsDroppedByExactName)
{
    tree("src", {"a.txt"});
    const QString upper = profile("Dup");
    const QString lower = profile("dup");
    row(upper);
    row(upper);
    row(lower);
    row(upper);
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(reportProfiles(), (QStringList{upper, lower}));
}

TEST_F(PreviewDriver, WithoutACheckedRowTheSelectedProfileIsOffered)
{
    tree("src", {"a.txt"});
    const QString a = profile("A");
    // Confirmation is on, so the start-order dialog could come up. The counter below shows that it
    // does not: the question about the selected profile takes its place.
    Options().StartPreviewNoConfirm = false;
    int dialogs = 0;
    SetStartOrderAnswer([&](frmProfilStartOrder&) { ++dialogs; });

    ProfileListNode* r = row(a, false);
    list.Select(r);
    answer = 7; // No
    // After No, nothing may have changed: the row stays unchecked, the report stays empty and the
    // window is not set up.
    EXPECT_EQ(start(), 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].Prompt.contains(QStringLiteral("'A'"))) << boxes[0].Prompt.toStdString();
    EXPECT_FALSE(r->IsChecked());
    EXPECT_EQ(RunReport().Count(), 0);
    EXPECT_TRUE(host.Calls.filter(QStringLiteral("Init_MainWindow")).isEmpty());

    answer = 6; // Yes: checked and previewed without the start-order dialog
    // After Yes the row keeps its check mark, so the list shows afterwards what was previewed.
    EXPECT_EQ(start(), 0);
    EXPECT_TRUE(r->IsChecked());
    EXPECT_EQ(reportProfiles(), QStringList{a});
    EXPECT_EQ(dialogs, 0);

    // A folder row, or no row at all: the notice that nothing is checked.
    for (bool withFolder : {true, false}) {
        // The list is reset because row A is checked by now and would be previewed without any
        // question. In the second round it stays empty, so there is no selected row either.
        list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        if (withFolder)
            list.Select(folderRow(QStringLiteral("F")));
        boxes.clear();
        EXPECT_EQ(start(), 0);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].Prompt.contains(QStringLiteral("kein Profil"))) << boxes[0].Prompt.toStdString();
    }
}

TEST_F(PreviewDriver, TheStartOrderDialogDecidesOrderChainAndCase)
{
    tree("src", {"a.txt"});
    const QString one = profile("Work/One");
    const QString two = profile("Work/TWO");
    // "Three" is chained to a profile that is also in the list. If the chain were followed, "One"
    // would come back although the dialog leaves it out.
    const QString three = profile("Three", {{"src", "dst"}}, chain(QStringLiteral("Work\\One")));
    Options().StartPreviewNoConfirm = false;
    row(one);
    row(two);
    row(three);
    QStringList shown;
    SetStartOrderAnswer([&](frmProfilStartOrder& d) {
        // The dialog shows the names without their folder, in list order, and each keeps its
        // letter case.
        for (int i = 0; i < d.lstProfile->count(); ++i)
            shown << d.lstProfile->item(i)->text();
        // "Three" first, "One" left out, no chaining.
        d.lstProfile->setCurrentRow(2);
        // Two clicks take "Three" from row 2 to row 0, which works only if the selection moves
        // along with the entry. The order is then Three, One, TWO, so item(1) in the line below
        // the clicks is "One".
        d.cmdUpDown[0]->click();
        d.cmdUpDown[0]->click();
        d.lstProfile->item(1)->setCheckState(Qt::Unchecked);
        d.chkNoProfileChain->setChecked(true);
        d.cmdOK->click();
    });
    request.Profiles = &list;
    // Goes in as false. The check at the end of this part expects true, the value ticked in the
    // dialog, which is why start() with its local copy is not used here.
    bool noChain = false;
    EXPECT_EQ(Start_Kopiervorschau(PreviewFromCheckedProfiles, noChain, false, request), 0);
    EXPECT_EQ(shown, (QStringList{"One", "TWO", "Three"}));
    // The paths keep their letter case, and the chain of "Three" is off.
    EXPECT_EQ(reportProfiles(), (QStringList{three, two}));
    EXPECT_TRUE(noChain);

    // Cancel: nothing starts and the report stays as it was.
    SetStartOrderAnswer([](frmProfilStartOrder& d) { d.cmdAbbrechen->click(); });
    // The calls of the first start are cleared, else its Init_MainWindow would be found by the
    // check after the cancel.
    host.Calls.clear();
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(reportProfiles(), (QStringList{three, two}));
    EXPECT_TRUE(host.Calls.filter(QStringLiteral("Init_MainWindow")).isEmpty());
}

TEST_F(PreviewDriver, ChainsAddEachProfileOnce)
{
    tree("src", {"a.txt"});
    struct Case {
        const char* what;
        std::function<void()> arrange; // writes the profiles; "A" is the one checked
        QStringList previewed;
        bool noChain = false;
    };
    // In the round case A leads to B, B to C and C back to B. B has no nodes in the report, so a
    // guard that looked only at the report would miss that B was already done and go round for
    // ever. In the undecided case A has no pair and forbids the chain after such a result, so B is
    // not begun.
    const QList<Case> cases = {
        {"to itself", [&] { profile("A", {{"src", "dst"}}, chain("A")); }, {"A"}},
        {"a chain", [&] { profile("A", {{"src", "dst"}}, chain("B")); profile("B"); }, {"A", "B"}},
        {"not active", [&] { profile("A", {{"src", "dst"}}, chain("B", false)); profile("B"); }, {"A"}},
        {"switched off for the start", [&] { profile("A", {{"src", "dst"}}, chain("B")); profile("B"); }, {"A"},
         true},
        // B has no active pair and gets no nodes; C leads back to it.
        {"round a profile without nodes",
         [&] {
             profile("A", {{"src", "dst"}}, chain("B"));
             profile("B", {}, chain("C"));
             profile("C", {{"src", "dst"}}, chain("B"));
         },
         {"A", "B", "C"}},
        {"not after an undecided profile",
         [&] {
             profile("A", {}, chain("B", true, true));
             profile("B");
         },
         {"A"}},
        {"after a decided profile",
         [&] {
             profile("A", {{"src", "dst"}}, chain("B", true, true));
             profile("B");
         },
         {"A", "B"}},
        {"a missing chained profile", [&] { profile("A", {{"src", "dst"}}, chain("Gone")); }, {"A"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case writes its own A and B. A B left from the case before would otherwise be found
        // by a chain that should not find one.
        QDir(Paths().ProfileFolder).removeRecursively();
        QDir().mkpath(Paths().ProfileFolder);
        k.arrange();
        list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        row(Paths().ProfileFolder + QStringLiteral("A.v4p"));
        host.Calls.clear();
        // The result is not checked, as some cases count an error of their own, such as a profile
        // without a pair. What matters is which profiles were begun, and that is read from the
        // panel, because B in the round case gets no nodes.
        start(PreviewFromCheckedProfiles, k.noChain);
        EXPECT_EQ(host.Profiles(), k.previewed) << programLog().toStdString();
    }
    // The log is kept through all cases, and only the last one chains to "Gone". The missing
    // profile is reported there, but its name does not reach the panel.
    EXPECT_TRUE(programLog().contains(QStringLiteral("Gone.v4p' konnte nicht gefunden werden")));
}

// A leads to B, which is also in the list, and B leads to C, which is not. Each is previewed once:
// the list's B is not done again after the chain, and C is added at the end.
TEST_F(PreviewDriver, AChainEndsAtAProfileOfTheListAndTheReportDoesNotChain)
{
    tree("src", {"a.txt"});
    const QString a = profile("A", {{"src", "dst"}}, chain("B"));
    const QString b = profile("B", {{"src", "dst"}}, chain("C"));
    profile("C");
    row(a);
    row(b);
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(host.Profiles(), (QStringList{"A", "B", "C"}));
    // Previewed again from the report: the same profiles, no chained ones.
    RunReport().Grid(0).SetCell(RunReport().Children(0).last(), QStringLiteral("profile_path"), b);
    // The report's last profile, C, has just been renamed to B, so the report now names A, B and
    // B. The result A, B shows two things: the repeated entry is dropped, and B's chain to C is
    // not followed when the report is the source.
    host.Calls.clear();
    start(PreviewFromReport);
    EXPECT_EQ(host.Profiles(), (QStringList{"A", "B"}));
}

TEST_F(PreviewDriver, AStopDropsTheProfileACancelEndsThePreview)
{
    tree("src", {"a.txt"});
    struct Case {
        const char* what;
        int state;
        QStringList kept;      // profiles left in the report
        QStringList previewed;
        const char* lastLine;
    };
    // A stop drops only the profile it hits, so B is still previewed and kept. Both cancels end
    // the whole preview, and nothing is kept. They differ in the last log line, which tells the
    // user's cancel from one caused by an error.
    const Case cases[] = {
        {"stop", RunStateStopProfile, {"B"}, {"A", "B"}, "Kopiervorschau beendet."},
        {"cancel", RunStateCancelledByUser, {}, {"A"}, "Die Kopiervorschau wurde vom Anwender abgebrochen."},
        {"a lost root", RunStateCancelledByError, {}, {"A"},
         "Die Kopiervorschau wurde wegen eines Fehlers abgebrochen."},
    };
    const QString a = profile("A");
    const QString b = profile("B");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        row(a);
        row(b);
        // The check below wants the final line exactly once, so the lines of the case before must
        // go.
        QFile::remove(Paths().ProgramLogFile);
        host.Calls.clear();
        QString profileName;
        // The state changes while the preview is running, at the moment the panel says that the
        // source is being read. Index 0 brings the profile's name and index 2 the current step;
        // the name is remembered so that only A is hit and B can run through.
        host.OnInfo = [&](int index, const QString& text) {
            if (index == 0)
                profileName = text;
            if (index == 2 && profileName == "A" && text == QStringLiteral("Quelle wird eingelesen"))
                RunState() = k.state;
        };
        start();
        // The hook refers to locals of this round of the loop and must not outlive it.
        host.OnInfo = nullptr;
        EXPECT_EQ(host.Profiles(), k.previewed);
        QStringList kept;
        for (const QString& p : reportProfiles())
            kept << QFileInfo(p).completeBaseName();
        EXPECT_EQ(kept, k.kept);
        const QStringList lines = logLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.filter(QString::fromUtf8(k.lastLine)).size() == 1) << programLog().toStdString();
        // However the preview ended, the state must be back at running, or the next start would
        // begin with a stop or cancel still set.
        EXPECT_EQ(RunState(), RunStateRunning);
        EXPECT_EQ(ReportHoldsPreview(), !k.kept.isEmpty());
    }
}

TEST_F(PreviewDriver, APreviewOfOneNodeIsDropped)
{
    tree("src", {"a.txt"});
    const QString a = profile("A");
    row(a);
    // Stops the only profile while its source is read. Nothing worth keeping remains, so the whole
    // report is dropped and not kept with a bare node.
    host.OnInfo = [&](int index, const QString& text) {
        if (index == 2 && text == QStringLiteral("Quelle wird eingelesen"))
            RunState() = RunStateStopProfile;
    };
    // A value left over on purpose: after the dropped preview it must be -1, not the 3 of an
    // earlier preview.
    Preview().PreviewRefLast = 3;
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(RunReport().Count(), 0);
    EXPECT_FALSE(ReportHoldsPreview());
    EXPECT_EQ(Preview().PreviewRefLast, -1);
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("Disable_Report_Toolbar_und_Menu(0)")));
}

// The four profiles give 0, 2, 1 and 1 errors: two missing sources in "Two", one in "One", and the
// file of "Missing" that is not there. The sum 4 has to agree in the result, the totals in the
// log, the last log line and the box.
TEST_F(PreviewDriver, TheResultSumsTheProfilesErrors)
{
    tree("src", {"a.txt"});
    row(profile("None"));
    row(profile("Two", {{"gone1", "dst"}, {"gone2", "dst"}}));
    row(profile("One", {{"src", "dst"}, {"gone", "dst"}}));
    row(Paths().ProfileFolder + QStringLiteral("Missing.v4p"));
    Options().ShowMsgBoxErrors = true;
    EXPECT_EQ(start(), 4);
    EXPECT_TRUE(PreviewHadErrors());
    const QStringList lines = logLines();
    EXPECT_EQ(lines.filter(QStringLiteral("GESAMTSTATISTIK:")).size(), 1);
    // The profile that could not be loaded is counted among the four as well.
    EXPECT_EQ(lines.filter(QStringLiteral("Profile: 4")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Fehlermeldungen: 4")).size(), 1);
    EXPECT_TRUE(lines.last().contains(QStringLiteral("4 Fehler"))) << lines.last().toStdString();
    // One box for the whole preview and not one for each error, although message boxes for errors
    // are switched on.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].Prompt.contains(QStringLiteral("4 Fehler")));

    // A command line that processes the preview afterwards shows no box.
    boxes.clear();
    request.CommandLineProcessAfter = true;
    // The result is 1 and not 5: the count starts anew with each preview.
    EXPECT_EQ(commandLine({Paths().ProfileFolder + QStringLiteral("Missing.v4p")}), 1);
    EXPECT_TRUE(boxes.isEmpty());

    // One profile without errors: no totals, no notice, the flag cleared.
    request = {};
    list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
    row(Paths().ProfileFolder + QStringLiteral("None.v4p"));
    QFile::remove(Paths().ProgramLogFile);
    EXPECT_EQ(start(), 0);
    EXPECT_FALSE(PreviewHadErrors());
    EXPECT_TRUE(logLines().filter(QStringLiteral("GESAMTSTATISTIK:")).isEmpty());
    EXPECT_EQ(logLines().last(), QStringLiteral("Kopiervorschau beendet."));
}

// What the host sees: set up for a preview, and given back on every way
// out, an unexpected failure too, which counts as an error.
TEST_F(PreviewDriver, TheWindowIsGivenBackOnEveryWayOut)
{
    tree("src", {"a.txt"});
    row(profile("A"));
    // The steps that give the window back. Each must come exactly once: none left out after a
    // failure, and none repeated by a second clean-up on the same way out.
    const QStringList endSteps = {"Init_MainWindow(2,0)", "EnableControls", "Report_UnlockWindows(1)",
                                  "ReportInfo_ResizeControl2Height(1)", "Systray_Stop_Icon_Animation"};
    EXPECT_EQ(start(), 0);
    EXPECT_TRUE(host.Calls.contains("Init_MainWindow(1,1)"));
    EXPECT_TRUE(host.Calls.contains("DisableControls(0)"));
    EXPECT_TRUE(host.Calls.contains("Report_LockWindows"));
    for (const QString& step : endSteps)
        EXPECT_EQ(host.Calls.count(step), 1) << step.toStdString();

    host.Calls.clear();
    // Throws from within a panel update, so the failure comes from the host in the middle of the
    // work. The text "-" is let through, so only a real text at index 5 sets it off.
    host.OnInfo = [](int index, const QString& text) {
        if (index == 5 && text != u"-")
            throw std::runtime_error("broken panel");
    };
    // The counter runs on for the whole process, so only the difference across this one start
    // means anything.
    const long before = ErrorCount();
    RunState() = RunStateRunning;
    EXPECT_EQ(start(), 1);
    host.OnInfo = nullptr;
    EXPECT_EQ(ErrorCount(), before + 1);
    for (const QString& step : endSteps)
        EXPECT_EQ(host.Calls.count(step), 1) << step.toStdString();
    // Besides the window, the shared state has to be put back as well: no run in progress, the
    // hash settings not ready, the state at running and no current profile. A following start
    // would otherwise meet the remains of the broken one.
    EXPECT_FALSE(RunInProgress());
    EXPECT_FALSE(CryptHashSettings().Ready);
    EXPECT_EQ(RunState(), RunStateRunning);
    EXPECT_TRUE(CurrentProfile().ProfileName.isEmpty());
}

// Starting while paused only sets the state back to running. No source tree is made, since nothing
// is read, and the empty call list shows that the window is not set up a second time over the
// paused preview.
TEST_F(PreviewDriver, APausedPreviewIsOnlyResumed)
{
    row(profile("A"));
    RunState() = RunStatePaused;
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(RunState(), RunStateRunning);
    EXPECT_TRUE(host.Calls.isEmpty());
}

TEST_F(PreviewDriver, TheReductionsFollowTheOptionsOrTheLastProfilesOwn)
{
    tree("src", {"a.txt"});
    // The status bar texts tell which reductions ran and in which order. They are compared as
    // whole strings, so a changed text in the program has to be changed here too.
    const QString filtered = QStringLiteral("Gefilterte Daten werden entfernt...");
    const QString noAction = QStringLiteral("Daten ohne Aktion werden entfernt");
    const QString identical = QStringLiteral("Identische Dateien werden entfernt...");
    const QString profiles = QStringLiteral("Alle Profile ohne Aktionen in Quelle oder Ziel werden entfernt");
    const QString expand = QStringLiteral("Ordner werden aufgeklappt...");
    struct Case {
        const char* what;
        std::function<void(ProgramOptions&)> options;
        QString profileLines;
        QStringList steps;
        bool noActions = false;
    };
    // Where both are set, the removal of entries without action runs and the removal of identical
    // files does not. With cpUseActions=1 the profile's own settings replace the program's, so
    // only its identical step appears. A start without actions runs no step, even with options
    // set.
    const QList<Case> cases = {
        {"none", [](ProgramOptions&) {}, {}, {}},
        {"filtered before no-action",
         [](ProgramOptions& o) {
             o.RemoveFilteredItems = o.RemoveFilteredItemsNoDelete = true;
             o.RemoveItemsNoActions = o.RemoveIdenticalItems = true;
         },
         {}, {filtered, noAction}},
        {"the second choices",
         [](ProgramOptions& o) { o.RemoveFilteredItemsNoDelete = o.RemoveIdenticalItems = true; }, {},
         {filtered, identical}},
        {"three expansions",
         [](ProgramOptions& o) { o.ReportExpandActions = o.ReportExpandActionsNoFilter = o.ReportExpandCopyActions = true; },
         {}, {expand, expand, expand}},
        {"profiles without actions",
         [](ProgramOptions& o) { o.RemoveProfilesNoActions = o.ReportExpandActions = true; }, {}, {profiles, expand}},
        {"the profile's own", [](ProgramOptions& o) { o.RemoveItemsNoActions = true; },
         "[Options]\ncpUseActions=1\ncpRemoveIdenticalItems=1\n", {identical}},
        {"none without actions", [](ProgramOptions& o) { o.RemoveItemsNoActions = o.ReportExpandActions = true; },
         {}, {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Goes back to the defaults so that no option of the case before stays on. This also loses
        // the switch that keeps the dialog away, so it is set again in the next line.
        Options() = ProgramOptions{};
        Options().StartPreviewNoConfirm = true;
        k.options(Options());
        list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        row(profile("R", {{"src", "dst"}}, k.profileLines));
        host.Calls.clear();
        start(PreviewFromCheckedProfiles, false, k.noActions);
        QStringList steps;
        // "StatusbarSetTextLeft(" has 21 characters. mid(21, size - 22) therefore cuts off that
        // beginning and the closing bracket and leaves the bare text. Clearing the status bar and
        // the "please wait" texts are no steps and are left out.
        for (const QString& call : host.Calls)
            if (call.startsWith(QStringLiteral("StatusbarSetTextLeft(")) && call != "StatusbarSetTextLeft()"
                && !call.contains(QStringLiteral("Bitte warten")))
                steps << call.mid(21, call.size() - 22);
        EXPECT_EQ(steps, k.steps);
        EXPECT_EQ(host.Calls.contains(QStringLiteral("Report_InfoTabelle(1)")), false);
    }
}

// Nothing on disk changes but the logs and the folders a pair needs: no
// reference list is written and no leftover of a cut-off copy removed.
TEST_F(PreviewDriver, BothTreesStayAsTheyWere)
{
    tree("src", {"a.txt", "sub/b.txt", "new.txt"});
    tree("dst", {"a.txt", "sub/b.txt", "old.txt"});
    // Puts a leftover of an interrupted copy beside a.txt, under the very name a copy of a.txt
    // would use. It belongs to the target's snapshot, so the comparison fails if the preview
    // tidies it away.
    WriteAll(base + "/dst/" + QString::fromLatin1(PartialCopyName(base + "/dst/a.txt")), "cut off");
    // Mode 0 copies one way, mode 3 synchronises both ways. The second one works with a reference
    // list, so it is the one in which a list could be written by mistake.
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        const QString p = profile("T", {{"src", "dst"}},
                                  "[FileConflict]\nActivated=1\n[StructureConflict]\nActivated=1\n", mode);
        list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        row(p);
        // Taken anew in each round, directly before the start, so a change is charged to the mode
        // that made it.
        const auto src = snapshot(base + "/src"), dst = snapshot(base + "/dst");
        start();
        EXPECT_EQ(snapshot(base + "/src"), src);
        EXPECT_EQ(snapshot(base + "/dst"), dst);
        EXPECT_FALSE(QFile::exists(Paths().ProfileFolder + "T.v4r"));
    }
}

// Neither New nor New/Target exists before. The preview makes both levels, and the names shown in
// the pair's two root nodes must be the paths as they were typed, not a lower-case form.
TEST_F(PreviewDriver, AMissingTargetIsCreatedAndRootsKeepTheirCase)
{
    tree("Src/MixedCase", {"a.txt"});
    row(profile("A", {{"Src/MixedCase", "New/Target"}}));
    EXPECT_EQ(start(), 0) << programLog().toStdString();
    EXPECT_TRUE(QFileInfo(base + "/New/Target").isDir());
    ASSERT_EQ(RunReport().Children(0).size(), 1);
    const QVector<int> pairs = RunReport().Children(RunReport().Children(0)[0]);
    ASSERT_FALSE(pairs.isEmpty());
    // The profile node can have other children before the pair, so the last one is taken. The two
    // root codes checked below confirm that it is the pair.
    const int pair = pairs.last();
    EXPECT_EQ(RunReport().Grid(0).Cell(pair, "name").toString(), base + "/Src/MixedCase");
    EXPECT_EQ(RunReport().Grid(1).Cell(pair, "name").toString(), base + "/New/Target");
    EXPECT_EQ(RunReport().Grid(0).Aktion(pair), AktionSourceRoot);
    EXPECT_EQ(RunReport().Grid(1).Aktion(pair), AktionTargetRoot);
}

// The first start finds the full backup only if its path keeps the capitals. The second names a
// folder that does not exist and must give one error, which shows that the folder is really looked
// for and that the first result of 0 means something.
TEST_F(PreviewDriver, ADifferentialBackupFindsItsFullBackupByItsOwnCase)
{
    tree("src", {"a.txt"});
    tree("Full/Backup", {"a.txt"});
    const QString diff = QStringLiteral("[Options]\nBackupDifferential=1\nBackupDifferentialFolder=%1\n");
    row(profile("D", {{"src", "dst"}}, diff.arg(base + "/Full/Backup"), 2));
    EXPECT_EQ(start(), 0) << programLog().toStdString();
    list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
    row(profile("D", {{"src", "dst"}}, diff.arg(base + "/Full/Gone"), 2));
    EXPECT_EQ(start(), 1);
    EXPECT_TRUE(programLog().contains(QStringLiteral("Vollsicherung")));
}

// Bad input never crashes: each case counts its errors and the preview
// goes on with what it can.
TEST_F(PreviewDriver, BadInputIsCountedAndPassedOver)
{
    tree("src", {"a.txt"});
    // A plain file that serves two cases: as a source it is not a folder, and as part of the
    // target path "afile/sub" it keeps the folder below it from being made.
    WriteAll(base + "/afile", "x");
    struct Case {
        const char* what;
        std::function<QString()> arrange; // gives the profile path
        qint32 errors;
        const char* logged;
    };
    const QList<Case> cases = {
        {"a missing profile", [] { return Paths().ProfileFolder + QStringLiteral("Nope.v4p"); }, 1,
         "konnte nicht gefunden werden"},
        {"a profile that is a folder",
         [] {
             QDir().mkpath(Paths().ProfileFolder + "Dir.v4p");
             return Paths().ProfileFolder + QStringLiteral("Dir.v4p");
         },
         1, ""},
        {"no active pair", [&] { return profile("P", {}); }, 1, ""},
        {"a source that is a file", [&] { return profile("P", {{"afile", "dst"}}); }, 1,
         "Der Quellordner"},
        {"a target that cannot be created", [&] { return profile("P", {{"src", "afile/sub"}}); }, 1,
         "Der Zielordner"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The expected text must come from this case, not from the log of an earlier one.
        QFile::remove(Paths().ProgramLogFile);
        list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        row(k.arrange());
        // A sound profile after the bad one. It has to be begun and to stand last in the report,
        // which shows that the bad one did not end the preview.
        row(profile("Good"));
        EXPECT_EQ(start(), k.errors) << programLog().toStdString();
        EXPECT_TRUE(programLog().contains(QString::fromUtf8(k.logged)));
        EXPECT_EQ(host.Profiles().last(), QStringLiteral("Good"));
        EXPECT_EQ(reportProfiles().last(), Paths().ProfileFolder + "Good.v4p");
    }
}

TEST_F(PreviewDriver, ADamagedReferenceListIsMovedAsideAndThePreviewGoesOn)
{
    tree("src", {"a.txt"});
    tree("dst", {"a.txt"});
    const QString p = profile("R", {{"src", "dst"}}, "[FileConflict]\nActivated=1\n", 3);
    // A list whose entry has no valid number. It must not be used and not be lost either: the
    // preview keeps the file under a new name with ".damaged" added, and goes on without it.
    WriteAll(Paths().ProfileFolder + "R.v4r", Utf16Le("R\r\n-\r\nnot a number\r\n"));
    row(p);
    start();
    EXPECT_TRUE(QFile::exists(Paths().ProfileFolder + "R.v4r.damaged"));
    EXPECT_EQ(reportProfiles(), QStringList{p});
    // The index of the last reference list is 0, so there is exactly one, and its key is the
    // profile's path without the extension. It is entered although the file could not be read, and
    // RefListLoaded stays false.
    EXPECT_EQ(Preview().PreviewRefLast, 0);
    ASSERT_EQ(Preview().PreviewRefKeys.size(), 1);
    EXPECT_EQ(Preview().PreviewRefKeys[0], Paths().ProfileFolder + "R");
    EXPECT_FALSE(Preview().RefListLoaded);
}

// An unmounted drive looks like an empty folder: a two-way root that is
// empty while the reference list remembers entries below it stops the
// profile with the run's message, and nothing of it is left to process.
TEST_F(PreviewDriver, AnEmptyTwoWayRootThatTheListRemembersStopsTheProfile)
{
    tree("src", {"a.txt"});
    // The target exists but is empty. It is the contents of the reference list that make this
    // suspicious; without the list an empty target would be nothing unusual.
    tree("dst", {});
    const QString p = profile("S", {{"src", "dst"}}, "[FileConflict]\nActivated=1\n", 3);
    // Saving a reference list works on the current profile and its pairs, so both are loaded here
    // by hand, as no preview has done it yet.
    ASSERT_TRUE(ProfilLaden(p));
    ASSERT_TRUE(GetAllFoldersFromProfil(CurrentProfile(), CurrentFolderPairs()).isEmpty());
    CStringCollection refs;
    refs.Add(ReferenceDateText(46000.5), base + "/dst/a.txt", 0);
    refs.Add(ReferenceDateText(46000.5), base + "/src/a.txt", 0);
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), refs, false);
    ASSERT_TRUE(QFile::exists(Paths().ProfileFolder + "S.v4r"));
    // Takes the profile away again, so that the preview has to load it for itself.
    CurrentProfile() = ProfileRecord{};

    row(p);
    const QString next = profile("Next");
    row(next);
    EXPECT_EQ(start(), 1) << programLog().toStdString();
    // The root is named with its closing slash and reported once. The error is the profile's only
    // one, so the result above is 1.
    EXPECT_EQ(programLog().count(QStringLiteral("Der Zielordner '%1/dst/' konnte nicht gefunden werden!").arg(base)), 1);
    // The profile is stopped by the check, so the log must not blame the user for it. Only "Next"
    // stays in the report.
    EXPECT_FALSE(programLog().contains(QStringLiteral("vom Anwender gestoppt")));
    EXPECT_EQ(reportProfiles(), QStringList{next});
}

// Without actions the report holds the scanned entries undecided; with
// them each entry has the action the run will take.
TEST_F(PreviewDriver, WithoutActionsNothingIsDecided)
{
    tree("src", {"a.txt", "sub/b.txt"});
    tree("dst", {});
    row(profile("A"));
    for (const bool noActions : {true, false}) {
        SCOPED_TRACE(noActions);
        QFile::remove(Paths().ProgramLogFile);
        EXPECT_EQ(start(PreviewFromCheckedProfiles, false, noActions), 0) << programLog().toStdString();
        const int pair = RunReport().Children(RunReport().Children(0)[0]).last();
        const int file = RunReport().Grid(0).FindChildByName(pair, "a.txt");
        ASSERT_NE(file, 0);
        // Compares two truth values, so one line covers both rounds: without actions the code must
        // differ from copying to the right, with actions it must be that code.
        EXPECT_EQ(RunReport().Grid(0).Aktion(file) == AktionFileCopyRight, !noActions);
        EXPECT_EQ(programLog().contains(QStringLiteral("Vergleiche Quelle und Ziel")), !noActions);
        // The sizes come from the scan and not from the decisions, so they are the same in both
        // rounds: 5 bytes for "a.txt" and 9 for "sub/b.txt" make 14.
        EXPECT_EQ(RunReport().Grid(0).Size(pair), 14); // each file holds its own path
    }
}

// A folder that goes away while the scan reads the tree is no error, and
// the preview ends in order.
TEST_F(PreviewDriver, AFolderRemovedWhileScannedIsPassedOver)
{
    tree("src", {"a.txt", "sub/deep/b.txt", "sub/c.txt"});
    tree("dst", {"sub/deep/b.txt"});
    row(profile("A"));
    // Index 10 brings the path being read. As soon as it lies below src/sub, the deeper folder is
    // removed, while the scan is still on its way. The hook may fire again later; removing a
    // folder that is already gone does nothing.
    host.OnInfo = [&](int index, const QString& text) {
        if (index == 10 && text.startsWith(base + "/src/sub/"))
            QDir(base + "/src/sub/deep").removeRecursively();
    };
    EXPECT_EQ(start(), 0) << programLog().toStdString();
    host.OnInfo = nullptr;
    EXPECT_EQ(reportProfiles().size(), 1);
    EXPECT_TRUE(host.Calls.contains("EnableControls"));
}

// A target that is gone when the pair is checked again before its
// decisions cancels the preview with its own final line.
TEST_F(PreviewDriver, ALostRootCancelsThePreview)
{
    tree("src", {"a.txt"});
    tree("dst", {"a.txt"});
    // Switches on the check of both roots with one attempt and no pause, so that the lost folder
    // is noticed without waiting.
    row(profile("A", {{"src", "dst"}},
                "[FolderOptions]\nCheckSourceDestFolder=1\nCheckSourceDestFolderSource=1\n"
                "CheckSourceDestFolderDest=1\nCheckSourceDestFolderAttempts=1\n"
                "CheckSourceDestFolderAttemptInterval=0\n"));
    row(profile("B"));
    // The target is removed when its reading begins. It was there when the pair was first checked,
    // so only the second check can find it gone.
    host.OnInfo = [&](int index, const QString& text) {
        if (index == 2 && text == QStringLiteral("Ziel wird eingelesen"))
            QDir(base + "/dst").removeRecursively();
    };
    EXPECT_GE(start(), 1) << programLog().toStdString();
    host.OnInfo = nullptr;
    // B is not begun, as the lost root cancels the whole preview and not only A.
    EXPECT_EQ(host.Profiles(), QStringList{"A"});
    EXPECT_TRUE(reportProfiles().isEmpty());
    EXPECT_TRUE(programLog().contains(QStringLiteral("Die Kopiervorschau wurde wegen eines Fehlers abgebrochen.")));
    // A missing target is otherwise created by the preview. One that was lost on the way must stay
    // missing, or the cancel would leave a new empty folder behind.
    EXPECT_FALSE(QFileInfo::exists(base + "/dst"));
}

// The before and after actions run as a preview's: an entry meant for
// previews runs, one meant for copy runs only does not.
TEST_F(PreviewDriver, TheActionsRunAsAPreviewsActions)
{
    tree("src", {"a.txt"});
    // Each entry runs touch on a file of its own, so the file's existence shows whether it ran.
    // The four places are the entry's number, the file, the start type (0 before, 1 after) and the
    // operations; here "01000" runs in a preview and "10000" does not.
    const QString ran = base + "/ran-", entry = QStringLiteral("P%1File=/bin/touch\nP%1Parameter=%2\nP%1Activated=1\n"
                                                             "P%1StartType=%3\nP%1Operation=%4\n");
    QString more = QStringLiteral("[ExtPrg]\n");
    more += entry.arg(1).arg(ran + "before-preview").arg(0).arg("01000");
    more += entry.arg(2).arg(ran + "before-run").arg(0).arg("10000");
    more += entry.arg(3).arg(ran + "after-preview").arg(1).arg("01000");
    row(profile("A", {{"src", "dst"}}, more));
    EXPECT_EQ(start(), 0) << programLog().toStdString();
    EXPECT_TRUE(QFile::exists(ran + "before-preview"));
    EXPECT_FALSE(QFile::exists(ran + "before-run"));
    EXPECT_TRUE(QFile::exists(ran + "after-preview"));
}

// Every node of the report in tree order: its depth, both sides' names
// and codes.
QStringList reportLines()
{
    QStringList out;
    // A std::function, because the lambda calls itself and needs a name it can capture. Node 0 is
    // the root and gets no line, so the profiles have depth 0, their pairs depth 1 and the entries
    // below them depth 2 or more.
    const std::function<void(int, int)> walk = [&](int node, int depth) {
        for (int child : RunReport().Children(node)) {
            out << QStringLiteral("%1 %2 %3 | %4 %5")
                       .arg(depth)
                       .arg(RunReport().Grid(0).NameView(child).toString())
                       .arg(RunReport().Grid(0).Aktion(child))
                       .arg(RunReport().Grid(1).NameView(child).toString())
                       .arg(RunReport().Grid(1).Aktion(child));
            walk(child, depth + 1);
        }
    };
    walk(0, 0);
    return out;
}

// The trees of a preview that the command line asks for are read while the
// window is built: the pair takes what was read, the report is the one the
// pair's own reading gives (also where the target is still missing and the
// preview creates it), and nothing stays reading after the preview.
TEST_F(PreviewDriver, TreesReadAheadGiveTheReportOfTheScansOwnReading)
{
    // The trees hold files on both sides, on one side only and in nested folders, so a folder
    // taken wrongly from the read-ahead would change at least one line of the report.
    tree("src", {"a.txt", "sub/b.txt", "sub/deep/c.txt"});
    tree("dst", {"a.txt", "sub/old.txt"});
    for (const QString target : {"dst", "missing"}) {
        SCOPED_TRACE(target.toStdString());
        const QString p = profile("R", {{"src", target}});
        list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        row(p);
        ASSERT_EQ(start(), 0) << programLog().toStdString();
        const QStringList own = reportLines();
        ASSERT_FALSE(own.isEmpty());
        // The first preview has created this target. It is removed so that the second one starts
        // from the same state; in the round with "dst" there is nothing to remove.
        QDir(base + u'/' + "missing").removeRecursively();

        StartPreviewReadAhead(p);
        // Without these two checks the test would also pass if nothing had been read ahead, since
        // both reports would then come from the scan's own reading.
        ASSERT_TRUE(PeekPrefetchedFolder(base + "/src")) << "nothing was read ahead";
        ASSERT_TRUE(PeekPrefetchedFolder(base + "/src/sub"));
        ASSERT_EQ(start(), 0) << programLog().toStdString();
        EXPECT_EQ(reportLines(), own);
        // Asks for exactly the two roots of the pair after the preview. Nothing may be left to
        // take, else a later preview could be given a tree as it was at an earlier time.
        EXPECT_FALSE(TakePreviewReadAhead({base + "/src/", base + u'/' + target + u'/'}, true));
        QDir(base + u'/' + "missing").removeRecursively();
    }
}

// What the profile does before its scans can change the trees: a program
// started before the preview, a folder below the target that the run adds.
// Such a profile is not read ahead, and the scans see the trees as they are
// when they begin.
TEST_F(PreviewDriver, AProfileThatMayChangeItsTreesBeforeTheScansIsNotReadAhead)
{
    tree("src", {"a.txt"});
    // Made inside the source by the program that runs before the preview. A tree read ahead would
    // not contain this file, and the report would lack it.
    const QString made = base + "/src/made-before-the-scan.txt";
    const QString program = QStringLiteral(
                                "[ExtPrg]\nP1File=/bin/touch\nP1Parameter=%1\nP1Activated=1\n"
                                "P1StartType=0\nP1Operation=01000\n")
                                .arg(made);
    const QString p = profile("B", {{"src", "dst"}}, program);
    row(p);
    StartPreviewReadAhead(p);
    EXPECT_FALSE(PeekPrefetchedFolder(base + "/src"));
    ASSERT_EQ(start(), 0) << programLog().toStdString();
    // The file must be in the report, with the code 16 directly after its name in the line that
    // reportLines() forms.
    EXPECT_TRUE(reportLines().join(u'\n').contains(QStringLiteral("made-before-the-scan.txt 16")))
        << reportLines().join(u'\n').toStdString();

    const QString own =
        profile("C", {{"src", "dst"}}, QStringLiteral("[SourceDestOptions]\nCreateSourceFolderAtDest=1\n"));
    StartPreviewReadAhead(own);
    EXPECT_FALSE(PeekPrefetchedFolder(base + "/src"));
    // This profile is not previewed, so no preview clears up after the call; it is done by hand.
    DropPreviewReadAhead();
}

// The target the pair compares with: the source's own folder and the
// backup folder below the configured target, in the profile's order; a
// ZIP backup compares with nothing.
TEST_F(PreviewDriver, TheEffectiveTargetIsComposedAsTheRunComposesIt)
{
    tree("Fotos", {"a.txt"});
    tree("dst", {"z.txt"});
    const QString own = QStringLiteral("[SourceDestOptions]\nCreateSourceFolderAtDest=1\nCreateSourceFolderAtDestType=0\n");
    const QString backup = QStringLiteral("[Backup]\nCreateBackupFolder=1\nBackupFolderName=bk\nCreateBackupFolderOrder=%1\n");
    struct Case {
        const char* what;
        QString lines;
        int mode;
        const char* target;
        qint64 targetSize;
    };
    // The target's size tells which folder was compared: dst holds "z.txt" with 5 bytes, while the
    // folders composed below it are newly made and empty. The ZIP case shows dst as its name but
    // size 0, because its contents are not compared. Order 0 puts the backup folder below the
    // source's folder, order 1 the other way round.
    const QList<Case> cases = {
        {"as configured", {}, 0, "dst", 5},
        {"the source's folder", own, 0, "dst/Fotos", 0},
        {"the backup folder", backup.arg(0), 5, "dst/bk", 0},
        {"source then backup", own + backup.arg(0), 5, "dst/Fotos/bk", 0},
        {"backup then source", own + backup.arg(1), 5, "dst/bk/Fotos", 0},
        {"a ZIP backup", QStringLiteral("[Backup]\nZipData=1\n"), 5, "dst", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        row(profile("T", {{"Fotos", "dst"}}, k.lines, k.mode));
        EXPECT_EQ(start(), 0) << programLog().toStdString();
        ASSERT_EQ(RunReport().Children(0).size(), 1);
        const int pair = RunReport().Children(RunReport().Children(0)[0]).last();
        EXPECT_EQ(RunReport().Grid(1).Cell(pair, "name").toString(), base + u'/' + QString::fromLatin1(k.target));
        EXPECT_EQ(RunReport().Grid(1).Size(pair), k.targetSize);
        // The source is the same in all cases and holds "a.txt" with its 5 bytes, so only the
        // target side may vary.
        EXPECT_EQ(RunReport().Grid(0).Size(pair), 5);
    }
}

} // namespace

// Entries the user adds from the report to the profile's filter list, by
// each target and for each side, are filtered by the next preview of that
// profile; the entries beside them are not.
TEST_F(PreviewDriver, EntriesAddedToTheFilterListAreFilteredByTheNextPreview)
{
    struct Case {
        const char* what;
        QStringList entry; // names below the pair root
        bool asPath, relative, bothSides;
        int side;
        const char* param;
        const char* text; // with "<dst>" for the target's root folder
    };
    // Two fields of the expected parameter vary. The third is 0, 1 or 2 for a file by name, path
    // or relative path, and 8 more for a folder: 8, 9, 10. The tenth is the side: 0 source, 1
    // target, 2 both.
    const QList<Case> cases = {
        {"a file's name, both sides", {"Sub", "a b.txt"}, false, false, true, 0, "1|0|0|1|0|0|0|0|0|2|0|0", "a b.txt"},
        {"a folder's name, both sides", {"Sub"}, false, false, true, 1, "1|0|8|1|0|0|0|0|0|2|0|0", "Sub"},
        {"a file's path, the source", {"Sub", "a b.txt"}, true, false, false, 0, "1|0|1|1|0|0|0|0|0|0|0|0",
         "<src>/Sub/a b.txt"},
        {"a folder's path, the target", {"Only"}, true, false, false, 1, "1|0|9|1|0|0|0|0|0|1|0|0", "<dst>/Only"},
        {"a file's relative path, the target", {"Sub", "a b.txt"}, true, true, false, 1, "1|0|2|1|0|0|0|0|0|1|0|0",
         "/Sub/a b.txt"},
        {"a folder's relative path, both sides", {"Sub"}, true, true, true, 0, "1|0|10|1|0|0|0|0|0|2|0|0", "/Sub"},
    };
    // The node of the names below the folder pair, found by name in the
    // report the preview built.
    auto nodeOf = [](const QStringList& names) {
        const ReportModel& m = RunReport();
        int node = 0;
        // Takes the source root among the children of the report's first profile. An empty report
        // gives no children, so the node stays 0, which the callers check as not found.
        for (int child : m.Children(0).isEmpty() ? QVector<int>() : m.Children(m.Children(0).first()))
            if (m.Grid(0).Aktion(child) == AktionSourceRoot)
                node = child;
        // Goes down name by name and stops at the first one not found. Names before the last are
        // looked up as folders (1); the last is a file (2) if it contains a dot. So {"Sub", "a
        // b.txt"} is searched as folder, then file, and folders in these cases must have no dot in
        // their name.
        for (int i = 0; i < names.size() && node != 0; ++i)
            node = m.Grid(0).FindChildByName(node, names[i], i + 1 < names.size() || !names[i].contains(u'.') ? 1 : 2);
        return node;
    };
    const QStringList files = {"Sub/a b.txt", "Sub/keep.txt", "a b.txt"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from new trees, so nothing depends on the order of the cases.
        QDir(base).removeRecursively();
        tree("src", files);
        // The target's files are older and shorter: every file is copied,
        // so the reductions keep every entry.
        for (const QString& f : files) {
            QDir().mkpath(QFileInfo(base + QStringLiteral("/dst/") + f).absolutePath());
            WriteAll(base + QStringLiteral("/dst/") + f, "x");
        }
        tree("dst", {"Only/o.txt"});
        // A target's own filter rules decide where the target is walked as
        // a source too: in the synchronising mode.
        const int mode = k.side == 1 && !k.bothSides ? 3 : 0;
        // Filtered folders have to stay in the report, as the second preview looks for the entry
        // again to read its code.
        const QString path =
            profile("F", {{"src", "dst"}}, QStringLiteral("[Filter]\nShowFilteredFoldersAtCopyPreview=1\n"), mode);
        list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        row(path);
        ASSERT_EQ(start(), 0) << programLog().toStdString();
        const int entry = nodeOf(k.entry);
        ASSERT_NE(entry, 0);
        const bool folder = RunReport().Grid(k.side).Fo(entry) == 1;
        const qint32 filtered = folder ? AktionFolderFiltered : AktionFileFiltered;
        // The entry must not be filtered yet, else the check after the second preview would prove
        // nothing about the added rule.
        EXPECT_NE(RunReport().Grid(k.side).Aktion(entry), filtered);
        const QStringList besideNames = k.entry.size() == 1 ? QStringList{"a b.txt"} : QStringList{"Sub", "keep.txt"};
        // The neighbour's code before the filter is added. It must be the same after it, which
        // shows that the new rule does not reach further than the chosen entry.
        const qint32 besideCode = RunReport().Grid(k.side).Aktion(nodeOf(besideNames));

        // The report's own command: the entry of the clicked side, its full
        // path as the report forms it.
        ReportActionEditor editor(RunReport());
        // The command works on the side that was clicked and on the selected nodes. Both are set
        // by hand here, in place of a report window.
        editor.ActiveReportSide = k.side;
        editor.SelectedNodes = [entry] { return QVector<int>{entry}; };
        FilterHinzufuegen(editor, k.asPath, k.relative, k.bothSides, false, [](int side, int handle) {
            return Report_GetFullpathOfNode(RunReport().Grid(side), handle, false, false);
        });
        // Read from the profile file again, so the checks below see what was really written and
        // not a value in memory. It is the file after the rule was added and before the second
        // preview. The profile had no rule yet, so the new one is F1.
        const SettingsDictionary before = [&] {
            SettingsDictionary dic;
            ProfileLoadDIC(path, dic);
            return dic;
        }();
        EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("Filter"), QStringLiteral("F1Param"), QString(), before),
                  QString::fromLatin1(k.param));
        EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("Filter"), QStringLiteral("F1Text"), QString(), before),
                  QString::fromUtf8(k.text)
                      .replace(QStringLiteral("<src>"), base + QStringLiteral("/src"))
                      .replace(QStringLiteral("<dst>"), base + QStringLiteral("/dst")));
        EXPECT_TRUE(boxes.isEmpty());

        list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        // The first report goes before the second preview, so its codes cannot be taken for new
        // ones. Its handles are of no use after this, which is why the entry and its neighbour are
        // looked up again by name.
        RunReport().Clear();
        row(path);
        ASSERT_EQ(start(), 0) << programLog().toStdString();
        const int again = nodeOf(k.entry);
        ASSERT_NE(again, 0);
        EXPECT_EQ(RunReport().Grid(k.side).Aktion(again), filtered);
        const int beside = nodeOf(besideNames);
        ASSERT_NE(beside, 0);
        EXPECT_EQ(RunReport().Grid(k.side).Aktion(beside), besideCode);
    }
}
