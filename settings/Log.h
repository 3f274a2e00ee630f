#pragma once
// The lowest layer of logging: appending a ready text to a file, the error log
// and the debug log. None of these ever shows a message or raises, so the
// error handler and the background service can call them.
#include <QString>
#include <QVariantList>

// Appends the text as UTF-16LE (no byte-order mark) in one write.
bool LogAppendToFile(const QString& path, const QString& text, QString* errorText);

void LogFehler(const QString& text, bool blankLine = false, bool timeStamp = true);
void LogDebug(QString& text, const QVariantList& values = {});
void LogDebug(const QString& text, const QVariantList& values = {});
