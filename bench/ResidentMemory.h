#pragma once
// What the benchmarks measure of the process's memory: the resident set now
// (its growth across a step is what the step holds) and the peak resident
// set of the whole run.
#include <QtGlobal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

inline qint64 residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

inline qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}
