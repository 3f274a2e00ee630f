/*
 * Holds the process's one set of hooks, built on first use.
 */
#include "copyrun/RunHooks.h"

CopyRunHooks& RunHooks()
{
    static CopyRunHooks hooks;
    return hooks;
}
