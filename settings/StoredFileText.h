#pragma once
// The user's words for a stored file the program refused or failed to read
// or write (platform/StoredFiles.h).
#include "platform/StoredFiles.h"

#include <QString>

// Why: the reason alone, for a line that names the file itself.
QString StoredFileFaultText(const StoredFileStatus& status);
// The error line of a failed save or append: it names the file and the reason.
QString StoredFileWriteErrorText(const QString& path, const StoredFileStatus& status);
