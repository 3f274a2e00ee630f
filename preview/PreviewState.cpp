#include "preview/PreviewState.h"

#include "core/LongPath.h"
#include "platform/NativeName.h"

#include <sys/stat.h>

PreviewState& Preview()
{
    static PreviewState state;
    return state;
}

bool& ReportHoldsPreview()
{
    static bool holds = false;
    return holds;
}

quint64 FolderInode(const QString& folder)
{
    struct stat st {};
    const QByteArray native = NativeNameBytes(MakeLongPath(folder));
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    return quint64(st.st_ino);
}
