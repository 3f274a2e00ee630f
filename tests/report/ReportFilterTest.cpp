// The report filter over a small report of one profile, on the real report
// bars: which entries each choice of action buttons leaves shown in both
// grids, the walk's frame (lock, STOP, progress, errors), the reset and a new
// report, and the user's templates from [ReportFilter] through save, delete,
// load and the rows written back at exit.
#include "ReportTestTree.h"
#include "TestSupport.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "report/ReportFilter.h"
#include "report/ReportToolbar.h"
#include "report/ReportWalk.h"
#include "settings/Ini.h"
#include "ui/CommandBars.h"

#include <QMap>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// The entries below the folder pair, with their codes on both sides.
const testing_support::ReportTestEntry kReport[] = {
    {"d/", 1, 1},   {"d/copy", 16, 21}, {"d/same", 5, 5}, {"d/del", 6, 20}, {"e/", 15, 4},
    {"f/", 1, 1},   {"f/g/", 1, 1},     {"f/g/x", 9, 20}, {"h/", 1, 1},     {"m/", 1, 1},
    {"m/t", 5, 18}, {"o/", 19, 3},      {"o/y", 20, 6},
};

QString selectionOf(std::initializer_list<int> ids)
{
    QString s(kReportFilterButtonCount, u'0');
    for (int k = 0; k < kReportFilterButtonCount; ++k)
        for (int id : ids)
            if (ReportFilterButtonId(k) == id)
                s[k] = u'1';
    return s;
}

class ReportFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRunHostForm(&host);
        buildReport();
        window = std::make_unique<QWidget>();
        bars = new CommandBars(window.get(), QStringLiteral("cbrReport"));
        filter = std::make_unique<ReportFilter>(RunReport(), bars);
        filter->SetShowAll = [this](bool on) { showAll.push_back(on); };
        filter->Inform = [this](const QString& text) { messages << text; };
        toolbar = std::make_unique<ReportToolbar>(bars);
        toolbar->InitReportFilter = [this](CommandBar* templates) {
            filter->Init_Report_Filter(templates, stored, false);
        };
        toolbar->InitQuickButtons = [this](CommandBar*) { filter->Init_Report_FilterTemplates_QuickButtons(false); };
    }
    void TearDown() override
    {
        ReportWalkCalls() = {};
        filter.reset();
        RunReport().Clear();
        SetReportFilterInForce(false);
        SetRunHostForm(nullptr);
    }
    void build() { toolbar->Init_ToolbarReport({}); }

    void buildReport()
    {
        ReportModel& r = RunReport();
        r.Clear();
        profile = r.AddPair(0);
        for (int side = 0; side < 2; ++side)
            r.Grid(side).SetAktion(profile, AktionProfile);
        info = r.AddPair(profile);
        r.Grid(0).SetAktion(info, AktionInformation);
        statistics = r.AddPair(info);
        r.Grid(0).SetFo(statistics, 4);
        r.Grid(0).SetAktion(statistics, 16);
        pair = r.AddPair(profile);
        for (int side = 0; side < 2; ++side)
            r.Grid(side).SetFo(pair, 1);
        r.Grid(0).SetAktion(pair, AktionSourceRoot);
        r.Grid(1).SetAktion(pair, AktionTargetRoot);
        nodes = testing_support::AddReportTestEntries(r, pair, kReport);
    }

    // The entries left shown; both grids must carry the same marks.
    QSet<QString> shown() const
    {
        QSet<QString> out;
        for (auto it = nodes.begin(); it != nodes.end(); ++it) {
            const bool hidden = RunReport().Grid(0).IsHidden(it.value());
            EXPECT_EQ(hidden, RunReport().Grid(1).IsHidden(it.value())) << it.key().toStdString();
            if (!hidden)
                out.insert(it.key());
        }
        return out;
    }
    QSet<QString> expanded() const
    {
        QSet<QString> out;
        for (auto it = nodes.begin(); it != nodes.end(); ++it) {
            const bool open = RunReport().Grid(0).IsExpanded(it.value());
            EXPECT_EQ(open, RunReport().Grid(1).IsExpanded(it.value())) << it.key().toStdString();
            if (open)
                out.insert(it.key());
        }
        return out;
    }
    int startIcon() const { return bars->FindControl(5000)->IconId(); }
    CommandBar* templates() const { return bars->Bar(4)->FindControl(5005)->CommandBarPopup(); }
    QList<int> templateIds() const
    {
        QList<int> ids;
        for (CommandBarControl* c : templates()->Controls())
            if (c->Id() >= 5100)
                ids << c->Id();
        return ids;
    }
    QList<int> quickIds() const
    {
        QList<int> ids;
        for (CommandBarControl* c : bars->Bar(6)->Controls())
            if (c->Id() >= 5100)
                ids << c->Id();
        return ids;
    }
    void storePair(int n, const QString& name, const QString& selection)
    {
        ProfileSaveItemDIC(QStringLiteral("ReportFilter"), QStringLiteral("FN%1").arg(n), name, stored);
        ProfileSaveItemDIC(QStringLiteral("ReportFilter"), QStringLiteral("F%1").arg(n), selection, stored);
    }

    RecordingRunHost host;
    std::unique_ptr<QWidget> window;
    CommandBars* bars = nullptr;
    std::unique_ptr<ReportFilter> filter;
    std::unique_ptr<ReportToolbar> toolbar;
    SettingsDictionary stored;
    QVector<bool> showAll;
    QStringList messages;
    int profile = 0, info = 0, statistics = 0, pair = 0;
    QMap<QString, int> nodes;
};

} // namespace

TEST_F(ReportFilterTest, EachChoiceShowsTheEntriesOfItsCodesOnEitherSideAndOpensTheWayToThem)
{
    build();
    struct Case {
        const char* Name;
        std::initializer_list<int> Buttons;
        QSet<QString> Shown;
        QSet<QString> Expanded;
        bool PairExpanded;
    };
    const Case cases[] = {
        // 16: a file copy; the file code 6 and the folder codes stay out
        // (codes match whole).
        {"file-only", {5031}, {"d/", "d/copy"}, {"d/"}, true},
        // 15 only: every file goes, and folders without the code too.
        {"folder-only", {5051}, {"e/"}, {"e/"}, true},
        // The twin's code counts: the target of m/t is to be copied back.
        {"twin's code", {5032}, {"m/", "m/t"}, {"m/"}, true},
        // Folders without action (1, not 15 or 19) and filtered files (9).
        {"mixed",
         {5036, 5050},
         {"d/", "f/", "f/g/", "f/g/x", "h/", "m/"},
         {"d/", "f/", "f/g/", "h/", "m/"},
         true},
        // Nothing of these codes is there: the pair root stays as it was.
        {"nothing matches", {5040}, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        buildReport();
        filter->ApplySelection(selectionOf(c.Buttons));
        host.Calls.clear();
        filter->Report_FilterStart(true);
        EXPECT_EQ(shown(), c.Shown);
        EXPECT_EQ(expanded(), c.Expanded);
        EXPECT_EQ(RunReport().Grid(0).IsExpanded(pair), c.PairExpanded);
        // Profile roots, the INFO node, its statistics rows and the pair
        // root are never hidden.
        for (int h : {profile, info, statistics, pair})
            EXPECT_FALSE(RunReport().Grid(0).IsHidden(h) || RunReport().Grid(1).IsHidden(h));
        EXPECT_FALSE(RunReport().Grid(0).IsExpanded(profile));
        EXPECT_TRUE(filter->InForce());
        EXPECT_TRUE(ReportFilterInForce());
        EXPECT_EQ(startIcon(), 33);
        EXPECT_EQ(host.Calls,
                  QStringList({"StatusbarSetTextLeft(Filterung läuft...)", "DisableControls(1)",
                               "Report_LockWindows", "EnableControls", "Report_UnlockWindows(0)",
                               "StatusbarSetTextLeft()"}));
    }
    // A second start with the same buttons gives the same marks.
    const QSet<QString> first = shown();
    filter->Report_FilterStart(true);
    EXPECT_EQ(shown(), first);
}

TEST_F(ReportFilterTest, NothingCheckedOrAnEmptyReportOnlyUnlocks)
{
    build();
    filter->Report_FilterStart(true);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("Filter")));
    EXPECT_EQ(host.Calls, QStringList({"Report_UnlockWindows(0)", "StatusbarSetTextLeft()"}));
    EXPECT_EQ(shown().size(), int(std::size(kReport)));
    EXPECT_EQ(startIcon(), 34);

    RunReport().Clear();
    filter->ApplySelection(selectionOf({5031}));
    host.Calls.clear();
    filter->Report_FilterStart(true);
    EXPECT_EQ(host.Calls, QStringList({"Report_UnlockWindows(0)", "StatusbarSetTextLeft()"}));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(ReportFilterTest, StopEndsTheWalkWithThePartDoneAndTheWindowUnlocked)
{
    build();
    filter->ApplySelection(selectionOf({5031}));
    // The clock moves on by more than half a second at every reading.
    double now = 46000;
    ReportWalkCalls().Now = [&now] { return now += 1e-5; };
    Globals().NextRefreshTime = 0;
    QVector<int> progress;
    ReportWalkCalls().ShowReportProgress = [&progress](int p) { progress << p; };
    // A call waiting in the event queue runs while the walk lets events in.
    int events = 0;
    QMetaObject::invokeMethod(window.get(), [&events] { ++events; }, Qt::QueuedConnection);
    int steps = 0;
    ReportWalkCalls().StopRequested = [&steps] { return ++steps == 4; };
    filter->Report_FilterStart(true);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(startIcon(), 33);
    EXPECT_TRUE(filter->InForce());
    // The last four positions were decided; the rest keep no mark.
    const int count = RunReport().Count();
    for (int p = 0; p < count; ++p) {
        const int h = RunReport().HandleAt(p);
        const bool decided = p >= count - 4;
        const bool fileOrFolder = RunReport().Level(h) >= 2 && RunReport().Grid(0).Fo(h) <= 2;
        if (!decided || !fileOrFolder)
            continue;
        EXPECT_EQ(RunReport().Grid(0).IsHidden(h), RunReport().Grid(0).Aktion(h) != 16) << p;
    }
    EXPECT_FALSE(RunReport().Grid(0).IsHidden(nodes.value("d/copy")));
    EXPECT_FALSE(RunReport().Grid(0).IsHidden(nodes.value("d/same")));
    // Progress at every node here, since the clock jumps.
    ASSERT_EQ(progress.size(), 4);
    EXPECT_EQ(progress.first(), 100 / count);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(host.Calls.mid(host.Calls.size() - 3),
              QStringList({"EnableControls", "Report_UnlockWindows(0)", "StatusbarSetTextLeft()"}));

    // A new start decides every entry again.
    ReportWalkCalls().StopRequested = {};
    filter->Report_FilterStart(true);
    EXPECT_EQ(shown(), QSet<QString>({"d/", "d/copy"}));
}

TEST_F(ReportFilterTest, AnErrorInTheWalkLeavesTheWindowEnabledAndTheGridsDrawing)
{
    build();
    filter->ApplySelection(selectionOf({5031}));
    ReportWalkCalls().StopRequested = []() -> bool { throw std::runtime_error("device gone"); };
    const long errors = ErrorCount();
    filter->Report_FilterStart(true);
    EXPECT_EQ(ErrorCount(), errors + 1);
    EXPECT_EQ(host.Calls.mid(host.Calls.size() - 3),
              QStringList({"EnableControls", "Report_UnlockWindows(0)", "StatusbarSetTextLeft()"}));
}

TEST_F(ReportFilterTest, AResetShowsAllAgainAndANewReportStartsWithTheFilterOff)
{
    build();
    filter->ApplySelection(selectionOf({5031}));
    filter->Report_FilterStart(true);
    ASSERT_EQ(showAll, QVector<bool>({false}));
    const QSet<QString> marked = shown();

    host.Calls.clear();
    filter->Report_FilterReset(true);
    EXPECT_EQ(host.Calls, QStringList({"Report_LockWindows", "Report_UnlockWindows(0)"}));
    EXPECT_EQ(showAll, QVector<bool>({false, true}));
    EXPECT_FALSE(filter->InForce());
    EXPECT_FALSE(ReportFilterInForce());
    EXPECT_EQ(startIcon(), 34);
    // Marks and buttons are left as they were.
    EXPECT_EQ(shown(), marked);
    EXPECT_EQ(filter->Selection(), selectionOf({5031}));

    // On again, then a new report: the store is cleared.
    filter->Report_FilterStart(true);
    ASSERT_TRUE(ReportFilterInForce());
    RunReport().Clear();
    EXPECT_FALSE(ReportFilterInForce());
    EXPECT_EQ(showAll.last(), true);
    EXPECT_EQ(startIcon(), 34);
    EXPECT_EQ(filter->Selection(), selectionOf({5031}));
}

TEST_F(ReportFilterTest, AFixedTemplateIsAResetAndAStartWithItsButtons)
{
    build();
    filter->ApplySelection(selectionOf({5030}));
    filter->Report_FilterLoadFixed(5009);
    EXPECT_EQ(filter->Selection(), QStringLiteral("000000000101100000000"));
    EXPECT_EQ(filter->Selection(), selectionOf({5039, 5041, 5042}));
    EXPECT_EQ(startIcon(), 33);
    // No conflict in this report: nothing but the pair root's own rows.
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(filter->Report_FilterLoad(5011));
    EXPECT_EQ(filter->Selection(), selectionOf({5031, 5032, 5037, 5051, 5052, 5056}));
}

TEST(ReportFilterTemplates, OnlyWholeStoredPairsLoadAndTheListEndsWhereBothKeysAreMissing)
{
    const QString good = QStringLiteral("011000010000001100010");
    struct Pair {
        const char* Name; // nullptr: the key is missing
        const char* Selection;
    };
    const Pair pairs[] = {
        {"A", "011000010000001100010"},
        {"20 characters", "01100001000000110001"},
        {"22 characters", "0110000100000011000100"},
        {"sign", "+11000010000001100010"},
        {"letters", "0a1000010000001100010"},
        {"decimal point", "0.1000010000001100010"},
        {"", "011000010000001100010"},
        {"no value", nullptr},
        {nullptr, "011000010000001100010"},
        {"empty value", ""},
        {"B", "000000000000000000001"},
    };
    SettingsDictionary dic;
    int n = 0;
    for (const Pair& p : pairs) {
        if (p.Name)
            ProfileSaveItemDIC(QStringLiteral("ReportFilter"), QStringLiteral("FN%1").arg(n),
                               QString::fromUtf8(p.Name), dic);
        if (p.Selection)
            ProfileSaveItemDIC(QStringLiteral("ReportFilter"), QStringLiteral("F%1").arg(n),
                               QString::fromUtf8(p.Selection), dic);
        ++n;
    }
    // A gap: what stands behind it is not read.
    ProfileSaveItemDIC(QStringLiteral("ReportFilter"), QStringLiteral("FN%1").arg(n + 1), QStringLiteral("C"), dic);
    ProfileSaveItemDIC(QStringLiteral("ReportFilter"), QStringLiteral("F%1").arg(n + 1), good, dic);
    const QVector<ReportFilterTemplate> loaded = ReadReportFilterTemplates(dic);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].Name, QStringLiteral("A"));
    EXPECT_EQ(loaded[1].Name, QStringLiteral("B"));
    EXPECT_EQ(loaded[1].Selection, QStringLiteral("000000000000000000001"));
}

TEST_F(ReportFilterTest, OneHundredAndFiftyStoredPairsGiveOneHundredTemplatesWithinTheirIds)
{
    for (int n = 0; n < 150; ++n)
        storePair(n, QStringLiteral("T%1").arg(n), QStringLiteral("100000000000000000000"));
    build();
    const QList<int> ids = templateIds();
    // Each template with its delete entry, none of them taking an id of 5200
    // or above.
    ASSERT_EQ(ids.size(), 100);
    EXPECT_EQ(ids.first(), 5100);
    EXPECT_EQ(ids.last(), 5199);
    EXPECT_EQ(templates()->Controls().last()->CommandBarPopup()->FindControl(5299)->Caption(),
              QStringLiteral("Löschen"));
    // Ten quick buttons, disabled until the first unlock.
    EXPECT_EQ(quickIds().size(), 10);
    EXPECT_FALSE(bars->Bar(6)->FindControl(5100)->Enabled());
    // No id left for another one.
    filter->ApplySelection(selectionOf({5030}));
    filter->AskTemplateName = [] { return QStringLiteral("more"); };
    filter->Report_FilterSave();
    EXPECT_EQ(messages, QStringList({QStringLiteral("Es können keine weiteren Filtervorlagen gespeichert werden.")}));
    EXPECT_EQ(templateIds().size(), 100);
    EXPECT_EQ(filter->ExitRows().size(), 200);
}

TEST_F(ReportFilterTest, ATemplateIsSavedDeletedReloadedAndWrittenBackInIdOrder)
{
    storePair(0, QStringLiteral("Kopien"), selectionOf({5031, 5032}));
    storePair(1, QStringLiteral("Löschungen"), selectionOf({5037, 5056}));
    build();
    ASSERT_EQ(templateIds(), QList<int>({5100, 5101}));
    EXPECT_EQ(quickIds(), QList<int>({5100, 5101}));
    EXPECT_EQ(bars->Bar(6)->FindControl(5101)->Caption(), QStringLiteral("Filtervorlage: Löschungen"));
    EXPECT_EQ(templates()->FindControl(5101)->IconId(), 201);

    // Saving: nothing checked is refused, a cancelled name adds nothing.
    filter->AskTemplateName = [] { return QString(); };
    filter->Report_FilterSave();
    EXPECT_EQ(messages, QStringList({QStringLiteral("Es sind keine Filteraktionen ausgewählt!")}));
    filter->ApplySelection(selectionOf({5036, 5055}));
    filter->Report_FilterSave();
    EXPECT_EQ(templateIds().size(), 2);
    // A name taken already is taken again; blanks around it go.
    filter->AskTemplateName = [] { return QStringLiteral("  Kopien  "); };
    filter->Report_FilterSave();
    ASSERT_EQ(templateIds(), QList<int>({5100, 5101, 5102}));
    CommandBarControl* saved = templates()->FindControl(5102);
    EXPECT_EQ(saved->Caption(), QStringLiteral("Kopien"));
    EXPECT_EQ(saved->Parameter(), selectionOf({5036, 5055}));
    EXPECT_EQ(saved->CommandBarPopup()->FindControl(5202)->Caption(), QStringLiteral("Filtervorlage löschen"));
    EXPECT_EQ(quickIds(), QList<int>({5100, 5101, 5102}));
    EXPECT_TRUE(bars->Bar(6)->FindControl(5102)->Enabled());

    // Loading a user template sets its buttons; an unknown id changes none.
    filter->Report_FilterAuswahlReset();
    EXPECT_TRUE(filter->Report_FilterLoad(5101));
    EXPECT_EQ(filter->Selection(), selectionOf({5037, 5056}));
    EXPECT_FALSE(filter->Report_FilterLoad(5150));
    EXPECT_EQ(filter->Selection(), selectionOf({5037, 5056}));
    filter->Report_FilterAuswahlAlle();
    EXPECT_EQ(filter->Selection(), QString(21, u'1'));

    // Deleting the first passes its group start on; its id is free again
    // and the next template takes it, at the end of the drop-down.
    filter->Report_FilterDelete(5200);
    EXPECT_EQ(templateIds(), QList<int>({5101, 5102}));
    EXPECT_EQ(quickIds(), QList<int>({5101, 5102}));
    EXPECT_EQ(templates()->FindControl(5101)->IconId(), 200);
    filter->AskTemplateName = [] { return QStringLiteral("Neu"); };
    filter->Report_FilterSave();
    EXPECT_EQ(templateIds(), QList<int>({5101, 5102, 5100}));

    // At exit the templates are written in id order, numbered from 0.
    const QVector<QPair<QString, QString>> rows = filter->ExitRows();
    const QVector<QPair<QString, QString>> expected = {
        {"FN0", "Neu"},   {"F0", QString(21, u'1')},          {"FN1", "Löschungen"},
        {"F1", selectionOf({5037, 5056})}, {"FN2", "Kopien"}, {"F2", selectionOf({5036, 5055})},
    };
    EXPECT_EQ(rows, expected);

    // Read back at the next start, they come in that order.
    SettingsDictionary next;
    for (const auto& [key, value] : rows)
        ProfileSaveItemDIC(QStringLiteral("ReportFilter"), key, value, next);
    const QVector<ReportFilterTemplate> again = ReadReportFilterTemplates(next);
    ASSERT_EQ(again.size(), 3);
    EXPECT_EQ(again[0].Name, QStringLiteral("Neu"));
    EXPECT_EQ(again[2].Selection, selectionOf({5036, 5055}));
}

TEST_F(ReportFilterTest, ADoubleClickOnAStatisticsRowFiltersByItsCode)
{
    build();
    filter->ApplySelection(selectionOf({5030, 5050}));
    filter->Report_FilterByStatisticsRow(16);
    EXPECT_EQ(filter->Selection(), selectionOf({5031}));
    EXPECT_EQ(shown(), QSet<QString>({"d/", "d/copy"}));
    // A code no button carries unchecks all and filters nothing.
    filter->Report_FilterReset(true);
    host.Calls.clear();
    filter->Report_FilterByStatisticsRow(12);
    EXPECT_EQ(filter->Selection(), QString(21, u'0'));
    EXPECT_TRUE(host.Calls.isEmpty());
}

TEST_F(ReportFilterTest, DeletingTheEntryThatBeginsAGroupPassesTheGroupStartOn)
{
    storePair(0, QStringLiteral("Eins"), selectionOf({5031}));
    storePair(1, QStringLiteral("Zwei"), selectionOf({5032}));
    storePair(2, QStringLiteral("Drei"), selectionOf({5033}));
    // In dark mode the first stored template begins a group.
    toolbar->InitReportFilter = [this](CommandBar* t) { filter->Init_Report_Filter(t, stored, true); };
    build();
    ASSERT_TRUE(templates()->FindControl(5100)->BeginGroup());
    ASSERT_FALSE(templates()->FindControl(5101)->BeginGroup());
    filter->Report_FilterDelete(5201);
    EXPECT_TRUE(templates()->FindControl(5100)->BeginGroup());
    EXPECT_FALSE(templates()->FindControl(5102)->BeginGroup());
    filter->Report_FilterDelete(5200);
    EXPECT_TRUE(templates()->FindControl(5102)->BeginGroup());
    EXPECT_EQ(quickIds(), QList<int>({5102}));
    // A delete id without its template changes nothing.
    filter->Report_FilterDelete(5250);
    EXPECT_EQ(templateIds(), QList<int>({5102}));
}
