/*
 * Holds the process-wide state in function-local statics, each created when first asked for.
 */
#include "app/ProgramPaths.h"
#include "app/RunMode.h"

ProgramPaths& Paths()
{
    static ProgramPaths p;
    return p;
}

RunMode& Mode()
{
    static RunMode m;
    return m;
}

ProgramGlobals& Globals()
{
    static ProgramGlobals g;
    return g;
}

long& ErrorCount()
{
    static long n = 0;
    return n;
}
