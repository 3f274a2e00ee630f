#include "preview/ReportSort.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunProgress.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "settings/DateTimeFormats.h"
#include "settings/Translate.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Window events run every few tens of milliseconds; the bar moves at most
// once a second.
constexpr quint64 kEventsMs = 75;
constexpr quint64 kDisplayMs = 1000;

// The node that sorts a pair: the source side's, or the target's where the
// source holds no name (a pair both grids sort by the same keys).
const ReportGrid& keyGrid(const ReportModel& model, int pair)
{
    return model.Grid(0).NameView(pair).isEmpty() ? model.Grid(1) : model.Grid(0);
}

// What a pair sorts by, read once per sort.
struct SortKey {
    qint16 Fo = 0;
    QStringView Name;
};

SortKey keyOf(const ReportModel& model, int pair)
{
    const ReportGrid& grid = keyGrid(model, pair);
    return {grid.Fo(pair), grid.NameView(pair)};
}

// Folders first, then by name without regard to case; names equal that way
// keep a fixed order by their exact text.
bool before(const SortKey& a, const SortKey& b)
{
    if (a.Fo != b.Fo)
        return a.Fo < b.Fo;
    // Names of plain ASCII letters fold as A-Z to a-z; a name with any other
    // character is compared by the full case folding.
    const qsizetype common = std::min(a.Name.size(), b.Name.size());
    const char16_t* const pa = a.Name.utf16();
    const char16_t* const pb = b.Name.utf16();
    qsizetype i = 0;
    int folded = 0;
    for (; i < common; ++i) {
        const char16_t ca = pa[i];
        const char16_t cb = pb[i];
        if (ca >= 0x80 || cb >= 0x80)
            break;
        folded = int(ca >= u'A' && ca <= u'Z' ? ca + 32 : ca) - int(cb >= u'A' && cb <= u'Z' ? cb + 32 : cb);
        if (folded != 0)
            break;
    }
    if (i == common)
        folded = a.Name.size() < b.Name.size() ? -1 : a.Name.size() > b.Name.size() ? 1 : 0;
    else if (folded == 0)
        folded = a.Name.compare(b.Name, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return a.Name.compare(b.Name, Qt::CaseSensitive) < 0;
}

// Whether the pair holds a folder's entries: a folder pair's root or a
// folder below one. The profile roots keep their INFO node and pairs in
// order, the INFO node its rows.
bool sorted(const ReportModel& model, int pair)
{
    if (model.Level(pair) < 1)
        return false;
    return model.Grid(0).Fo(pair) == 1 || model.Grid(1).Fo(pair) == 1
           || model.Grid(0).Aktion(pair) == AktionSourceRoot;
}

void showProgress(qint64 percent)
{
    if (RunHost* host = RunHostForm())
        host->SetFortschritt(1, int(percent), QString());
}

} // namespace

void Report_Sortieren()
{
    try {
        Vorgang_ShowAktionInfo(TL(2466, QStringLiteral("Reporteinträge werden sortiert...")), QString(), QString(),
                               QString());
        if (RunHost* host = RunHostForm()) {
            host->SetFortschrittRange(1, 100, false);
            host->SetFortschritt(1, 0, QString());
        }
        ReportModel& model = RunReport();
        // Every level of every profile: all folders with two entries or more.
        std::vector<int> parents;
        std::vector<int> pending{0};
        while (!pending.empty()) {
            const int node = pending.back();
            pending.pop_back();
            const QVector<int>& children = model.Children(node);
            if (children.size() > 1 && sorted(model, node))
                parents.push_back(node);
            for (int child : children)
                if (!model.Children(child).isEmpty())
                    pending.push_back(child);
        }

        quint64 nextEvents = MonotonicTicks() + kEventsMs;
        quint64 nextDisplay = MonotonicTicks() + kDisplayMs;
        const qint64 total = qint64(parents.size());
        qint64 done = 0;
        std::vector<SortKey> keys;
        for (const int parent : parents) {
            const QVector<int>& children = model.Children(parent);
            keys.clear();
            keys.reserve(std::size_t(children.size()));
            for (const int child : children)
                keys.push_back(keyOf(model, child));
            // Children in order already, as a listing in name order gives
            // them, are left as they are.
            bool inOrder = true;
            for (std::size_t i = 1; i < keys.size() && inOrder; ++i)
                inOrder = !before(keys[i], keys[i - 1]);
            if (!inOrder) {
                QVector<int> order(children.size());
                std::iota(order.begin(), order.end(), 0);
                std::stable_sort(order.begin(), order.end(),
                                 [&](int a, int b) { return before(keys[std::size_t(a)], keys[std::size_t(b)]); });
                model.ReorderChildren(parent, order);
            }
            ++done;
            const quint64 now = MonotonicTicks();
            if (now >= nextDisplay) {
                showProgress(done * 100 / total);
                nextDisplay = now + kDisplayMs;
            }
            if (now >= nextEvents) {
                ProcessPendingEvents();
                nextEvents = MonotonicTicks() + kEventsMs;
            }
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Report_Sortieren"), QStringLiteral("frmMain"), 0,
                         AppErrorFromException(e, QStringLiteral("Report_Sortieren")));
    }
    if (RunHost* host = RunHostForm()) {
        host->SetFortschritt(1, 0, QString());
        host->SetFortschrittRange(1, 100, false);
    }
}
