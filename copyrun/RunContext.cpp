/*
 * Builds the one run record on first use, then shares it.
 */
#include "copyrun/RunContext.h"

RunContext& CurrentRun()
{
    static RunContext context;
    return context;
}
