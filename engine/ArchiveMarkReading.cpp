#include "engine/ArchiveMarkReading.h"

#include <atomic>

namespace {
std::atomic<bool> g_readArchiveMark {true};
} // namespace

bool ListingsReadArchiveMark() { return g_readArchiveMark.load(std::memory_order_relaxed); }

ArchiveMarkReading::ArchiveMarkReading(bool read) : m_before(g_readArchiveMark.exchange(read)) {}

ArchiveMarkReading::~ArchiveMarkReading() { g_readArchiveMark.store(m_before); }
