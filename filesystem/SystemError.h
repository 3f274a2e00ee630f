#pragma once
// Small pieces the file-system modules share: the system error text of an
// errno value (recorded as the thread's last system error too) and a path
// with one trailing "/" taken off (the root stays "/").
#include "core/LongPath.h"
#include <QString>

inline QString ErrnoText(int err)
{
    SetLastSystemErrorFromErrno(err);
    return GetWin32ErrorText(Win32ErrorFromErrno(err));
}

inline QString WithoutTrailingSlash(const QString& path)
{
    if (path.size() > 1 && path.endsWith(u'/'))
        return path.chopped(1);
    return path;
}
