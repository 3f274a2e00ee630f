// The report at a million entries: 1,000,000 node pairs (one profile, one
// folder pair, about 50,000 folders up to 8 levels deep and 950,000 files
// with the names of a source tree, 1% of the files with an action) added
// through the store's pair layer with the cells the preview's scan writes,
// then shown in both grids at 1280 x 800. Measured in one run, each step also
// as a multiple of a plain walk over the same store in tree order that reads
// the name, kind and code of every node of both grids:
//   open      Report_UnlockWindows(true) with the column fit, until both
//             grids have painted;
//   expand    the command that expands every folder (mirrored, with its
//             lock and column fit), until both grids have painted;
//   paging    page by page from the top to the bottom of the expanded grids,
//             the other grid following, each step until both have painted;
//   filter    the fixed template "only changes" (command 5011: loaded, the
//             filter reset and started), then the filter's reset;
//   reduce    the reduction of identical files as the report command runs it;
//   memory    the peak resident set, both grids expanded, store included.
// Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen), Release;
// "--pages=N" stops the paging after N steps, "--paging-only" ends the run
// after the paging (both for profiling).
#include "ResidentMemory.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "core/RunHost.h"
#include "report/ReportExpansion.h"
#include "report/ReportFilter.h"
#include "report/ReportReductions.h"
#include "report/ReportToolbar.h"
#include "report/ReportWalk.h"
#include "report/ReportView.h"
#include "settings/Ini.h"
#include "ui/CommandBars.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kPairs = 1000000;
constexpr int kFolders = 50000;
constexpr int kDepth = 8;
constexpr int kLargeFolders = 5;
constexpr int kLargeFolderFiles = 20000;

const QString kAdatum = QStringLiteral("adatum");
const QString kEdatum = QStringLiteral("edatum");
const QString kZdatum = QStringLiteral("zdatum");
const QString kSize = QStringLiteral("size");
const QString kAttr = QStringLiteral("attr");

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The shape of the tree: folder 0 is the pair root; every folder's
// sub-folders and its number of files.
struct Shape {
    std::vector<std::vector<int>> SubFolders;
    std::vector<int> Files;
    std::vector<int> Level;
};

Shape makeShape()
{
    std::mt19937 random(20261227);
    Shape s;
    s.SubFolders.resize(kFolders + 1);
    s.Level.assign(kFolders + 1, 0);
    // Breadth first: the upper levels fill up, the deepest stays partial.
    int next = 1;
    for (int f = 0; f <= kFolders && next <= kFolders; ++f) {
        if (s.Level[f] >= kDepth)
            continue;
        const int count = f == 0 ? 12 : std::uniform_int_distribution<int>(1, 7)(random);
        for (int i = 0; i < count && next <= kFolders; ++i) {
            s.Level[next] = s.Level[f] + 1;
            s.SubFolders[f].push_back(next++);
        }
    }
    // The files: the rest of the million, spread unevenly; a few folders of
    // generated files hold 20,000 each.
    int files = kPairs - 3 - kFolders; // profile, pair root, the folders
    s.Files.assign(kFolders + 1, 0);
    for (int f = 1; f <= kLargeFolders; ++f) {
        s.Files[std::size_t(f * (kFolders / kLargeFolders))] = kLargeFolderFiles;
        files -= kLargeFolderFiles;
    }
    std::uniform_int_distribution<int> pick(1, kFolders);
    for (int i = 0; i < files; ++i)
        ++s.Files[pick(random)];
    return s;
}

const char* const kFolderWords[] = {"src", "lib", "include", "tests", "docs", "build", "tools", "core", "util",
                                    "net", "ui", "data", "assets", "scripts", "platform", "third_party"};
const char* const kFileStems[] = {"main", "config", "parser", "module", "helper", "reader", "writer", "index",
                                  "buffer", "thread", "stream", "table", "common", "options", "types", "README"};
const char* const kExtensions[] = {".c", ".h", ".cpp", ".o", ".txt", ".md", ".png", ".mk", ".py", ".json"};

class Builder {
public:
    Builder(ReportModel& store, const Shape& shape) : m_store(store), m_shape(shape) {}

    void build()
    {
        const int profile = m_store.AddPair(0);
        for (int side = 0; side < 2; ++side) {
            ReportGrid& g = m_store.Grid(side);
            g.SetName(profile, QStringLiteral("PROFIL: Quelltexte   (Synchronisieren)"));
            g.SetAktion(profile, AktionProfile);
            g.SetImage(profile, AktionProfile);
            g.SetExpanded(profile, true);
            g.SetCell(profile, QStringLiteral("profile_path"), QStringLiteral("/home/anna/.dorader/Quelltexte.v4p"));
            g.SetCell(profile, QStringLiteral("Kopiermodus"), 3);
        }
        const int pair = m_store.AddPair(profile);
        const QString roots[2] = {QStringLiteral("/home/anna/Projekte"), QStringLiteral("/media/sicherung/Projekte")};
        for (int side = 0; side < 2; ++side) {
            ReportGrid& g = m_store.Grid(side);
            g.SetName(pair, roots[side]);
            g.SetFo(pair, 1);
            g.SetAktion(pair, side == 0 ? AktionSourceRoot : AktionTargetRoot);
            g.SetImage(pair, side == 0 ? AktionSourceRoot : AktionTargetRoot);
            g.SetExpanded(pair, true);
        }
        folder(pair, 0);
        // The profile's statistics node after its folder pairs.
        const int info = m_store.AddPair(profile);
        for (int side = 0; side < 2; ++side) {
            m_store.Grid(side).SetName(info, QStringLiteral("INFO"));
            m_store.Grid(side).SetAktion(info, AktionInformation);
            m_store.Grid(side).SetImage(info, AktionInformation);
        }
    }

    int Actions = 0;

private:
    // An entry on both sides, as the scan of each side writes it.
    void entry(int node, const QString& name, qint16 fo, qint32 source, qint32 target, qint64 size)
    {
        const qint32 codes[2] = {source, target};
        for (int side = 0; side < 2; ++side) {
            ReportGrid& g = m_store.Grid(side);
            g.SetName(node, name);
            g.SetFo(node, fo);
            g.SetAktionWithPicture(node, codes[side]);
            if (codes[side] == AktionFileMissing || codes[side] == AktionFolderMissing) {
                g.SetPlaceholder(node, true);
                continue;
            }
            const double day = 46000.0 + double(m_random() % 4000) / 7.0;
            g.SetCell(node, kAdatum, day);
            g.SetCell(node, kEdatum, day - 30.25);
            g.SetCell(node, kZdatum, day + 1.5);
            g.SetCell(node, kAttr, fo == 1 ? 16 : 32);
            if (fo == 2)
                g.SetCell(node, kSize, size);
        }
    }

    // A folder's sub-folders (each with everything below it), then its files.
    void folder(int node, int f)
    {
        int n = 0;
        for (int sub : m_shape.SubFolders[f]) {
            const int child = m_store.AddPair(node);
            const QString name = n < 16 ? QString::fromLatin1(kFolderWords[(sub + n) % 16])
                                        : QStringLiteral("%1_%2").arg(QLatin1String(kFolderWords[sub % 16])).arg(n);
            entry(child, name, 1, AktionFolderNoAction, AktionFolderNoAction, 0);
            folder(child, sub);
            ++n;
        }
        for (int i = 0; i < m_shape.Files[f]; ++i) {
            const int child = m_store.AddPair(node);
            const QString name = QStringLiteral("%1_%2%3")
                                     .arg(QLatin1String(kFileStems[(f + i) % 16]))
                                     .arg(i)
                                     .arg(QLatin1String(kExtensions[(f * 7 + i) % 10]));
            qint32 source = AktionFileNoAction;
            qint32 target = AktionFileNoAction;
            // 1% of the files: new, newer or gone in the source.
            if (m_random() % 100 == 0) {
                ++Actions;
                switch (m_random() % 3) {
                case 0: source = AktionFileCopyRight; target = AktionFileMissing; break;
                case 1: source = AktionFileCopyRight; target = AktionFileOverwritten; break;
                default: source = AktionFileMissing; target = AktionFileDeleted; break;
                }
            }
            entry(child, name, 2, source, target, qint64(m_random() % 5000000));
        }
    }

    ReportModel& m_store;
    const Shape& m_shape;
    std::mt19937 m_random{4711};
};

// The window the walks report to: the grids' lock and unlock go to the view.
class BenchHost : public RecordingRunHost {
public:
    explicit BenchHost(ReportView& view) : m_view(view) {}
    void Report_LockWindows() override { m_view.Report_LockWindows(); }
    void Report_UnlockWindows(bool fit) override { m_view.Report_UnlockWindows(fit); }
    void ProcessEvents() override { QCoreApplication::processEvents(); }

private:
    ReportView& m_view;
};

// Counts the paint events of both grids' viewports.
class PaintCounter : public QObject {
public:
    int Painted[2] = {0, 0};
    QWidget* Viewports[2] = {nullptr, nullptr};
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            for (int i = 0; i < 2; ++i)
                if (watched == Viewports[i])
                    ++Painted[i];
        return false;
    }
    void reset() { Painted[0] = Painted[1] = 0; }
    // Lets events run until both grids have painted since the last reset.
    void waitForBoth()
    {
        QElapsedTimer guard;
        guard.start();
        while ((Painted[0] == 0 || Painted[1] == 0) && guard.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
};

// The plain walk: every node of both grids in tree order, its name, kind
// and code read.
qint64 plainWalk(const ReportModel& store)
{
    const ReportGrid& g0 = store.Grid(0);
    const ReportGrid& g1 = store.Grid(1);
    qint64 sum = 0;
    std::vector<std::pair<int, int>> stack{{0, 0}};
    while (!stack.empty()) {
        auto& [node, row] = stack.back();
        const QVector<int>& children = store.Children(node);
        if (row >= children.size()) {
            stack.pop_back();
            continue;
        }
        const int child = children[row++];
        sum += g0.NameView(child).size() + g0.Fo(child) + g0.Aktion(child);
        sum += g1.NameView(child).size() + g1.Fo(child) + g1.Aktion(child);
        stack.emplace_back(child, 0);
    }
    return sum;
}

struct Figure {
    const char* Name;
    double Seconds;
    double Aim;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    long pageLimit = -1;
    bool pagingOnly = false;
    for (const QString& a : QCoreApplication::arguments()) {
        if (a.startsWith(u"--pages="))
            pageLimit = a.mid(8).toLong();
        pagingOnly = pagingOnly || a == u"--paging-only";
    }
    ReportModel& store = RunReport();
    ReportView view(store);
    BenchHost host(view);
    SetRunHostForm(&host);
    view.resize(1280, 800);
    view.show();
    PaintCounter painted;
    for (int side = 0; side < 2; ++side) {
        painted.Viewports[side] = view.tvwR(side)->viewport();
        painted.Viewports[side]->installEventFilter(&painted);
    }
    QCoreApplication::processEvents();

    // The preview's set-up, then its filling of the locked grids.
    const Shape shape = makeShape();
    const qint64 rssBefore = residentBytes();
    QElapsedTimer t;
    t.start();
    view.Init_Report_Treeviews(true);
    view.Report_LockWindows();
    Builder builder(store, shape);
    builder.build();
    const double buildSeconds = seconds(t);
    const qint64 storeBytes = residentBytes() - rssBefore;
    // What the preview applies by default after building: the folders with
    // actions opened.
    t.restart();
    Report_AlleOrdnerMitAktionenAufklappen(0, false);
    const double expandActionsSeconds = seconds(t);

    std::printf("report_bench: %d node pairs (%d nodes per grid), %d folders, %d files with actions\n", store.Count(),
                store.Grid(0).Count(), kFolders, builder.Actions);
    std::printf("  build through the store's API   %8.3f s, store %.0f MB (%.0f bytes per pair)\n", buildSeconds,
                double(storeBytes) / 1e6, double(storeBytes) / double(store.Count()));
    std::printf("  folders with actions opened     %8.3f s (inside the preview's lock)\n", expandActionsSeconds);

    // The plain walk, best of three.
    double walk = 1e9;
    qint64 sum = 0;
    for (int i = 0; i < 3; ++i) {
        t.restart();
        sum += plainWalk(store);
        walk = std::min(walk, seconds(t));
    }
    std::printf("  plain walk (both grids)         %8.3f s  (checksum %lld)\n", walk, static_cast<long long>(sum % 1000));

    std::vector<Figure> figures;
    const auto step = [&](const char* name, double aim, const std::function<void()>& body) {
        painted.reset();
        QElapsedTimer s;
        s.start();
        body();
        painted.waitForBoth();
        figures.push_back({name, seconds(s), aim});
        std::printf("  %-32s %8.3f s  = %7.1f walks   (aim < %.0f s)\n", name, figures.back().Seconds,
                    figures.back().Seconds / walk, aim);
        std::fflush(stdout);
    };

    step("open: unlock with column fit", 1, [&] { view.Report_UnlockWindows(true); });
    // Command 225: the mirrored walk, as the grids hold a preview.
    ReportWalkCalls().HoldsPreview = [] { return true; };
    step("expand all folders (225)", 5, [&] { Report_AlleOrdnerAufklappen(true, true); });

    // Paging from the top to the bottom of grid 0; grid 1 follows.
    QTreeView* g0 = view.tvwR(0);
    QTreeView* g1 = view.tvwR(1);
    g0->scrollToTop();
    QCoreApplication::processEvents();
    std::vector<double> pages;
    QScrollBar* bar = g0->verticalScrollBar();
    QElapsedTimer all;
    all.start();
    while (bar->value() < bar->maximum() && (pageLimit < 0 || long(pages.size()) < pageLimit)) {
        painted.reset();
        QElapsedTimer s;
        s.start();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        painted.waitForBoth();
        pages.push_back(double(s.nsecsElapsed()) / 1e6);
    }
    const double pagingSeconds = seconds(all);
    const bool following = g1->verticalScrollBar()->value() == bar->value();
    std::vector<double> sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    const double worst = sorted.empty() ? 0 : sorted.back();
    const long over = long(std::count_if(pages.begin(), pages.end(), [](double ms) { return ms > 100; }));
    std::printf("  paging: %zu steps in %.1f s, median %.2f ms (= %.4f walks), p99 %.2f ms, worst %.2f ms, "
                "%ld over 100 ms, other grid %s   (aim median < 20 ms, none > 100 ms)\n",
                pages.size(), pagingSeconds, median, median / 1000 / walk,
                sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100], worst, over,
                following ? "following" : "NOT following");
    const double peak = double(peakResidentBytes()) / 1e6;
    std::printf("  peak resident set, both grids expanded: %.0f MB   (aim < 600 MB)\n", peak);
    std::fflush(stdout);
    if (pagingOnly)
        return 0;

    // The report's bars with the filter over them, as the pane builds them.
    QWidget barsWindow;
    auto* bars = new CommandBars(&barsWindow, QStringLiteral("cbrReport"));
    ReportFilter filter(store, bars);
    filter.SetShowAll = [&view](bool showAll) {
        view.Model(0)->SetShowAll(showAll);
        view.Model(1)->SetShowAll(showAll);
    };
    filter.CountsEqual = [&view] { return view.IsTreeViewNodeCountEqual(); };
    filter.LockWindows = [&view] { view.Report_LockWindows(); };
    filter.UnlockWindows = [&view] { view.Report_UnlockWindows(false); };
    ReportToolbar toolbar(bars);
    toolbar.InitReportFilter = [&filter](CommandBar* templates) {
        filter.Init_Report_Filter(templates, SettingsDictionary(), false);
    };
    toolbar.InitQuickButtons = [&filter](CommandBar*) { filter.Init_Report_FilterTemplates_QuickButtons(false); };
    toolbar.Init_ToolbarReport({});
    // Command 5011: the template loaded, the filter reset and started.
    step("filter 'only changes' (5011)", 3, [&] { filter.Report_FilterLoadFixed(5011); });
    std::printf("  filter in force: %s, %d of %d top rows shown\n", filter.InForce() ? "yes" : "no",
                view.Model(0)->rowCount(), int(store.Children(0).size()));
    const double filterOn = figures.back().Seconds;
    step("filter reset", 3, [&] { filter.Report_FilterReset(true); });
    std::printf("  %-32s %8.3f s  = %7.1f walks   (aim < 3 s)\n", "filter + reset", filterOn + figures.back().Seconds,
                (filterOn + figures.back().Seconds) / walk);
    const int before = store.Count();
    step("reduction 220 (identical files)", 3, [&] { Report_RemoveIdenticalFiles(true); });
    std::printf("  reduction left %d of %d node pairs\n", store.Count(), before);
    std::printf("  peak resident set of the run: %.0f MB\n", double(peakResidentBytes()) / 1e6);
    SetRunHostForm(nullptr);
    return 0;
}
