// Content comparison throughput of two equal 1 GB files by every method
// (bytes, CRC-32, MD5, SHA-1, SHA-256, SHA-384, SHA-512) against the
// system's cmp on the same two files, and the SHA-256 of one of them against
// `openssl dgst -sha256`, in the same run. Both files stay in the page cache
// after the first pass, so these measure reading and comparing, not the
// disk; the cold variants (third argument 1) drop the two files from the
// page cache before each pass, so both are read from the same device.
// Throughput counts the bytes of one file per second; wall-clock time
// throughout, since cmp and openssl run as child processes; sys_ms is the
// kernel time of one pass (the tool's own for cmp and openssl).
#include "copyrun/CopyDecision.h"
#include "copyrun/FileCompare.h"
#include "filesystem/FileHash.h"
#include "profiles/CurrentProfile.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr qint64 kFileSize = 1024LL * 1024 * 1024;
const char* const kMethodNames[] = {"", "bytes", "CRC32", "MD5", "SHA1-160", "SHA2-256", "SHA2-384", "SHA2-512"};

struct EqualFiles {
    QTemporaryDir dir;
    QString first;
    QString second;
    EqualFiles()
    {
        first = dir.path() + QStringLiteral("/first.bin");
        second = dir.path() + QStringLiteral("/second.bin");
        const int a = ::open(QFile::encodeName(first).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int b = ::open(QFile::encodeName(second).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The block is mapped here, not allocated: freeing a large heap block
        // raises the allocator's mapping threshold for the rest of the
        // process, which would leave the comparison's buffers in a layout the
        // program itself does not always get.
        constexpr std::size_t kWords = 1 << 18; // 1 MiB
        void* mapped = ::mmap(nullptr, kWords * 4, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            qFatal("cannot write the benchmark files");
        auto* block = static_cast<quint32*>(mapped);
        QRandomGenerator rng(4711);
        for (qint64 done = 0; done < kFileSize; done += qint64(kWords * 4)) {
            rng.fillRange(block, kWords);
            const auto size = ssize_t(kWords * 4);
            if (::write(a, block, size_t(size)) != size || ::write(b, block, size_t(size)) != size)
                qFatal("cannot write the benchmark files");
        }
        ::munmap(mapped, kWords * 4);
        if (::fsync(a) != 0 || ::fsync(b) != 0)
            qFatal("cannot write the benchmark files");
        ::close(a);
        ::close(b);
    }
};

EqualFiles& files()
{
    static EqualFiles f;
    return f;
}

// Drops both files from the page cache (they were made durable, so no page
// is dirty).
void dropFromCache(benchmark::State& state)
{
    state.PauseTiming();
    for (const QString& path : {files().first, files().second}) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
    state.ResumeTiming();
}

// Kernel time of this process (who = RUSAGE_SELF) or of its finished
// children (RUSAGE_CHILDREN) so far, in seconds.
double systemSeconds(int who)
{
    rusage usage {};
    ::getrusage(who, &usage);
    return double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
}

// Kernel time per pass in milliseconds, since the given start.
void countSystemTime(benchmark::State& state, int who, double start)
{
    state.counters["sys_ms"] = benchmark::Counter((systemSeconds(who) - start) * 1000.0 / double(state.iterations()));
}

// Times a system tool on the files, warm or cold by the first argument.
void timeTool(benchmark::State& state, const char* label, const QString& program, const QStringList& arguments)
{
    const bool cold = state.range(0) != 0;
    const double system = systemSeconds(RUSAGE_CHILDREN);
    for (auto _ : state) {
        if (cold)
            dropFromCache(state);
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, arguments);
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            state.SkipWithError("the tool failed");
    }
    countSystemTime(state, RUSAGE_CHILDREN, system);
    state.SetLabel(std::string(label) + (cold ? " cold" : ""));
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_Compare2Files(benchmark::State& state)
{
    const int method = int(state.range(0));
    ProfileRecord& p = CurrentProfile();
    p.FileContentCompareMethod = quint8(method);
    p.CopyMethodCbytes = qint32(state.range(1));
    p.CopyMethodCpause = 0;
    Init_CryptVariables(p);
    QString err;
    AcquireCryptContext(err);
    const bool cold = state.range(2) != 0;
    const double system = systemSeconds(RUSAGE_SELF);
    for (auto _ : state) {
        if (cold)
            dropFromCache(state);
        if (!Compare2Files(CurrentProfile(), files().first, files().second, true, true))
            state.SkipWithError("the files were not found identical");
    }
    countSystemTime(state, RUSAGE_SELF, system);
    state.SetLabel(std::string(kMethodNames[method]) + (cold ? " cold" : ""));
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_cmp(benchmark::State& state)
{
    timeTool(state, "cmp", QStringLiteral("cmp"), {QStringLiteral("-s"), files().first, files().second});
}

// The SHA-256 of one of the two files by the system's openssl.
void BM_openssl_dgst(benchmark::State& state)
{
    timeTool(state, "openssl dgst -sha256", QStringLiteral("openssl"),
             {QStringLiteral("dgst"), QStringLiteral("-sha256"), files().first});
}

void compareArgs(benchmark::internal::Benchmark* b)
{
    for (int method = 1; method <= 7; ++method)
        b->Args({method, 32768, 0}); // the profiles' default block size
    b->Args({1, 32768, 1});
    b->Args({5, 32768, 1});
}

} // namespace

BENCHMARK(BM_cmp)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_openssl_dgst)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare2Files)->Apply(compareArgs)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    files();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
