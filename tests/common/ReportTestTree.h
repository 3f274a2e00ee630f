#pragma once
// Small reports for the report tests: the entries below a folder pair from
// a table of paths ("d/x"; a folder's ending in "/") with the action codes
// of their source and target node, added through the store's pair API with
// the same name and kind on both sides.
#include "copyrun/ReportModel.h"

#include <QMap>
#include <QString>

#include <cstddef>

namespace testing_support {

struct ReportTestEntry {
    const char* Path;
    qint32 S;
    qint32 T;
};

// Adds the entries in table order (a folder before what lies in it) and
// gives each one's handle by its path as the table writes it.
inline QMap<QString, int> AddReportTestEntries(ReportModel& model, int pair, const ReportTestEntry* entries,
                                               std::size_t count)
{
    QMap<QString, int> folders{{QString(), pair}};
    QMap<QString, int> nodes;
    for (std::size_t i = 0; i < count; ++i) {
        const ReportTestEntry& e = entries[i];
        QString path = QString::fromLatin1(e.Path);
        const bool folder = path.endsWith(u'/');
        if (folder)
            path.chop(1);
        const int slash = path.lastIndexOf(u'/');
        const int node = model.AddPair(folders.value(slash < 0 ? QString() : path.left(slash)));
        for (int side = 0; side < 2; ++side) {
            model.Grid(side).SetName(node, path.mid(slash + 1));
            model.Grid(side).SetFo(node, folder ? 1 : 2);
        }
        model.Grid(0).SetAktion(node, e.S);
        model.Grid(1).SetAktion(node, e.T);
        if (folder)
            folders.insert(path, node);
        nodes.insert(QString::fromLatin1(e.Path), node);
    }
    return nodes;
}

template <std::size_t N>
QMap<QString, int> AddReportTestEntries(ReportModel& model, int pair, const ReportTestEntry (&entries)[N])
{
    return AddReportTestEntries(model, pair, entries, N);
}

} // namespace testing_support
