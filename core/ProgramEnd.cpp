/*
 * Ends the process after one clean-up step stored in advance; open output streams are flushed by
 * hand because _Exit skips static destructors, atexit handlers and stream flushing.
 */
#include "core/ProgramEnd.h"
#include "core/ExitCodes.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::function<void()>& cleanupStep()
{
    static std::function<void()> step;
    return step;
}
} // namespace

void SetProgramEndCleanup(std::function<void()> cleanup) { cleanupStep() = std::move(cleanup); }

void ProgrammBeenden()
{
    try {
        if (cleanupStep())
            cleanupStep()();
    } catch (...) {
        // The process ends regardless.
    }
    std::fflush(nullptr);
    std::_Exit(ExitCode::EndedAfterError);
}
