#pragma once
// Small report trees for the tests, built through the store's own API as
// the preview builds them: a node pair with a name, a kind ("fo") and an
// action code (with its picture) on each side.
#include "copyrun/ReportModel.h"

#include <QString>

namespace testing_support {

inline int AddReportPair(ReportModel& store, int parent, const QString& sourceName, const QString& targetName,
                         qint16 fo, qint32 sourceCode, qint32 targetCode)
{
    const int h = store.AddPair(parent);
    for (int side = 0; side < 2; ++side) {
        ReportGrid& grid = store.Grid(side);
        grid.SetName(h, side == 0 ? sourceName : targetName);
        grid.SetFo(h, fo);
        grid.SetAktionWithPicture(h, side == 0 ? sourceCode : targetCode);
    }
    return h;
}

inline int AddReportPair(ReportModel& store, int parent, const QString& name, qint16 fo, qint32 code)
{
    return AddReportPair(store, parent, name, name, fo, code, code);
}

} // namespace testing_support
