#pragma once
// The log box of a tool window: each event appends one line made of the
// current time in the user's date-time format ([TimeFormat]
// "UserDateTimeFormat"), " - " and the text, at the end of the box, which
// then shows its end. In dark mode the whole text takes the dark text
// colour. The box repaints once per line.
#include <QString>

class QTextEdit;

void AppendToolLogLine(QTextEdit* box, const QString& text);
