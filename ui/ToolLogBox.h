#pragma once
// The log box of a tool window: each event appends one line made of the
// current time in the user's date-time format ([TimeFormat]
// "UserDateTimeFormat"), " - " and the text, at the end of the box, which
// then shows its end. In dark mode the whole text takes the dark text
// colour. The box repaints once per line. Returns the line (without its
// line end), for a window that also writes it to its log file.
#include <QString>

class QTextEdit;

QString AppendToolLogLine(QTextEdit* box, const QString& text);
