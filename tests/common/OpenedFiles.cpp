/*
 * Diverts file addresses to the object from construction to destruction.
 */
#include "OpenedFiles.h"

#include <QDesktopServices>

namespace testing_support {

// Qt finds the slot by this name.
OpenedFiles::OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
OpenedFiles::~OpenedFiles() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

} // namespace testing_support
