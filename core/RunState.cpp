#include "core/RunState.h"

std::atomic<bool>& EndSignalPending()
{
    static std::atomic<bool> pending = false;
    static_assert(std::atomic<bool>::is_always_lock_free);
    return pending;
}

std::atomic<int>& RunState()
{
    static std::atomic<int> s = RunStateRunning;
    return s;
}

int& RunCancelReason()
{
    static int s = 0;
    return s;
}

bool& RunInProgress()
{
    static bool b = false;
    return b;
}

int& RunKind()
{
    static int k = 0;
    return k;
}

bool& PreviewInProgress()
{
    static bool b = false;
    return b;
}

CopyRunCallTable& CopyRunCalls()
{
    static CopyRunCallTable calls;
    return calls;
}
