#include "preview/ReportScan.h"

qint64 TreeviewFüllen(bool isSource, const QString& folder, int side, int sourceParent, int targetParent,
                      bool insideShownFilteredFolder, int folderLevel)
{
    (void)isSource;
    (void)folder;
    (void)side;
    (void)sourceParent;
    (void)targetParent;
    (void)insideShownFilteredFolder;
    (void)folderLevel;
    return 0;
}
