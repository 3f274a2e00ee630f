/*
 * Builds one timestamped log line and, when there is a box, appends it at the end and scrolls
 * there; the line is returned either way.
 */
#include "ui/ToolLogBox.h"

#include "settings/DateTimeFormats.h"
#include "settings/ProgramOptions.h"
#include "ui/DarkMode.h"

#include <QDateTime>
#include <QTextEdit>

QString AppendToolLogLine(QTextEdit* box, const QString& text)
{
    const QString format =
        Options().UserDateTimeFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : Options().UserDateTimeFormat;
    const QString line = FormatDate(QDateTime::currentDateTime(), format) + QStringLiteral(" - ") + text;
    if (!box)
        return line;
    box->setUpdatesEnabled(false);
    // Text is inserted at the cursor, so a caret the user left further up would otherwise split
    // the log.
    box->moveCursor(QTextCursor::End);
    box->insertPlainText(line + u'\n');
    if (DarkModeOn())
        ChangeRichTextBoxFontColorDarkMode(box, false);
    box->moveCursor(QTextCursor::End);
    box->ensureCursorVisible();
    box->setUpdatesEnabled(true);
    return line;
}
