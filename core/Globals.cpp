/*
 * Holds the program's shared objects as function-local statics, each built on its first call, so
 * callers do not depend on initialisation order between source files.
 */
#include "core/CommandLineOptions.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"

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

SharedConstants& Constants()
{
    static SharedConstants c;
    return c;
}

CommandLineOptions& CommandLine()
{
    static CommandLineOptions options;
    return options;
}
