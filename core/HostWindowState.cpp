/*
 * Keeps both flags as process-wide bytes that start at 0.
 */
#include "core/HostWindowState.h"

quint8& HostWindowMinimized()
{
    static quint8 v = 0;
    return v;
}

quint8& TrayAnimationActive()
{
    static quint8 v = 0;
    return v;
}
