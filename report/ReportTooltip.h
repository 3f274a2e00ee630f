#pragma once
// The tooltip of a report entry: its planned action by the legend's name and
// the reason the preview gave, the dates, the size and the attributes exactly
// as its row shows them. The size line gives the size in the report's size
// unit and, whenever that unit is not bytes, the byte count in brackets.
// Lines end with CRLF; the text never ends with one.
#include "copyrun/ReportModel.h"

#include <QString>
#include <QStringList>

// What the tooltip of one node reads.
struct ReportTooltipNode {
    qint32 Aktion = 0;
    ReportInfo Info;
    qint64 Size = 0;
    // The row's texts of columns 2 to 6: modification, creation and access
    // date, size, attributes.
    QStringList Cells;
};

// The tooltip text; empty when nothing comes out.
QString ReportTooltipText(const ReportTooltipNode& node, int sizeUnit);

// The size line: the size in the unit with its name and, unless the size is
// shown in bytes, the byte count with its unit name in brackets.
QString ReportTooltipSizeLine(qint64 size, int sizeUnit);
