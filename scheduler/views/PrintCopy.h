#pragma once
// The print copies of the scheduler's HTML views. A print copy is made from
// the page file the view saved at its last build, not from the live page: its
// scripts, event handlers, side panes and hover rules are removed by literal
// and pattern replacements, and print style rules, a character set, a title
// and the mark of the web are added. The replacements depend on every quoted
// piece of the page builders, so each text here is written exactly as the
// pages have it.
#include "scheduler/timelines/TimelineFrame.h"

#include <QMap>
#include <QString>

enum class PrintCopyKind { TimelineMonth, TimelineWeek, TimelineDay, Calendar, TaskRunReport, TaskStatus };

// What a print reads from the view's toolbar at the moment of printing.
struct PrintCopyState {
    bool AutoPrint = false;   // command 41
    bool ShowDays = false;    // command 30 (month only)
    bool ShowNumbers = false; // command 31 (month only)
    QMap<int, QString> Captions; // the heading labels by id (101, 102, 50, 60, 700, 710, 720)
};

// The comment that puts a local page in the local intranet zone.
QString MarkOfTheWebComment();

// The script that opens the print dialog a second after the page has loaded.
QString GetAutoPrintScript();

// A page built in the dark theme with the light theme's colours, for paper:
// each colour of the dark set becomes the light colour of the first role
// that has it; other colours stay.
QString LightPageColors(const QString& page);

// The print copy of the page text.
QString BuildPrintCopy(PrintCopyKind kind, const QString& page, const TimelineColors& colors,
                       const PrintCopyState& state);
