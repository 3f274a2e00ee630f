/*
 * Rounds the start up and the end down to 2 MiB, so the advice covers only whole pages inside the
 * buffer: 6 MiB starting at 3 MiB gives 4 to 8 MiB.
 */
#include "platform/LargeBuffers.h"

#include <cstdint>
#include <sys/mman.h>

void AdviseLargeBuffer(void* data, std::size_t bytes)
{
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
    if (last <= first)
        return;
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE); // advice only: a refusal changes nothing
#endif
}
