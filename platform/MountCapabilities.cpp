/*
 * Collects refusals in one process-wide list that only grows, so an answer can change from true to
 * false but never back. The flag lets queries skip the lock until the first refusal is noted.
 */
#include "platform/MountCapabilities.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace {

struct Lack {
    dev_t Device;
    dev_t Other;
    MountCapability Capability;
};

struct Memory {
    std::mutex Lock;
    std::vector<Lack> Lacks;
    // Read without the lock: nothing refused yet is the common case.
    std::atomic<bool> Any{false};
};

Memory& memory()
{
    static Memory m;
    return m;
}

} // namespace

bool MountMayHave(dev_t device, MountCapability capability, dev_t other)
{
    Memory& m = memory();
    if (!m.Any.load(std::memory_order_acquire))
        return true;
    const std::lock_guard<std::mutex> guard(m.Lock);
    // A lack noted with other 0 covers the device in every pairing; one noted for a pair matches
    // only that pair, in that order.
    for (const Lack& l : m.Lacks)
        if (l.Device == device && l.Capability == capability && (l.Other == 0 || l.Other == other))
            return false;
    return true;
}

void NoteMountLacks(dev_t device, MountCapability capability, dev_t other)
{
    Memory& m = memory();
    const std::lock_guard<std::mutex> guard(m.Lock);
    for (const Lack& l : m.Lacks)
        if (l.Device == device && l.Capability == capability && l.Other == other)
            return;
    m.Lacks.push_back({device, other, capability});
    // Set after the entry is in the list: a reader that sees the flag takes the lock and finds the
    // entry.
    m.Any.store(true, std::memory_order_release);
}

bool IsUnsupportedError(int err) { return err == EOPNOTSUPP || err == ENOTTY || err == ENOSYS; }
