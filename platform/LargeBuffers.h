#pragma once
// Large text buffers that a build fills once from start to end (a report
// page of tens of megabytes): the system is asked to back them with large
// pages, so filling them costs a fraction of the page faults. Only advice:
// where the system has no such pages, nothing changes.
#include <cstddef>

// Advises the whole large pages that lie inside [data, data + bytes).
void AdviseLargeBuffer(void* data, std::size_t bytes);
