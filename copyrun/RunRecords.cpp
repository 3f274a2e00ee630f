/*
 * Keeps one atomic pointer that the accessors follow; a RunRecordsInEffect object redirects it
 * while it lives, so nested ones must end in reverse order.
 */
#include "copyrun/RunRecords.h"

#include <atomic>

namespace {

// The records between runs: before the first run, and what each run left.
RunRecords& recordsBetweenRuns()
{
    static RunRecords records;
    return records;
}

std::atomic<RunRecords*>& recordsInEffect()
{
    static std::atomic<RunRecords*> records{&recordsBetweenRuns()};
    return records;
}

} // namespace

RunRecordsInEffect::RunRecordsInEffect(RunRecords& records) : m_records(records), m_previous(recordsInEffect().load())
{
    if (&m_records != m_previous)
        m_records = *m_previous;
    // Set after the copy, so readers never meet half-copied values.
    recordsInEffect().store(&m_records);
}

RunRecordsInEffect::~RunRecordsInEffect()
{
    // The pointer goes back first, so new accesses no longer reach the records being moved from.
    recordsInEffect().store(m_previous);
    if (&m_records != m_previous)
        *m_previous = std::move(m_records);
}

RunRecords& RunRecordsNow() { return *recordsInEffect().load(); }

RunContext& CurrentRun() { return RunRecordsNow().Run; }

CopyEngineState& CopyState() { return RunRecordsNow().Copy; }

RunStatistics& CurrentRunStatistics() { return RunRecordsNow().Statistics; }
