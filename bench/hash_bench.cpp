// Hashing throughput of a 1 GB file per algorithm, against the system's own
// tools (md5sum, sha1sum, sha256sum, sha384sum, sha512sum) on the same file
// in the same run. The file is read from the page cache after the first
// pass, so both sides measure hashing and reading, not the disk. Wall-clock
// time throughout: the tools run as child processes.
#include "filesystem/FileHash.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 kFileSize = 1024LL * 1024 * 1024;

struct Algorithm {
    QCryptographicHash::Algorithm id;
    const char* name;
    int length;
    const char* tool;
};
const Algorithm kAlgorithms[] = {
    {QCryptographicHash::Md5, "MD5", 16, "md5sum"},
    {QCryptographicHash::Sha1, "SHA1-160", 20, "sha1sum"},
    {QCryptographicHash::Sha256, "SHA2-256", 32, "sha256sum"},
    {QCryptographicHash::Sha384, "SHA2-384", 48, "sha384sum"},
    {QCryptographicHash::Sha512, "SHA2-512", 64, "sha512sum"},
};

struct BigFile {
    QTemporaryDir dir;
    QString path;
    BigFile()
    {
        path = dir.path() + QStringLiteral("/1gb.bin");
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<quint32> block(1 << 18); // 1 MiB
        QRandomGenerator rng(12345);
        for (qint64 done = 0; done < kFileSize; done += qint64(block.size() * 4)) {
            rng.fillRange(block.data(), block.size());
            if (::write(fd, block.data(), block.size() * 4) != qint64(block.size() * 4))
                qFatal("cannot write the benchmark file");
        }
        ::close(fd);
    }
};

BigFile& bigFile()
{
    static BigFile f;
    return f;
}

void BM_CreateHashFromFile(benchmark::State& state)
{
    const Algorithm& a = kAlgorithms[state.range(0)];
    const qint64 chunk = state.range(1);
    CryptHashState& s = CryptHashSettings();
    s.Algorithm = a.id;
    s.AlgorithmName = QString::fromLatin1(a.name);
    s.DigestLength = a.length;
    QString err;
    AcquireCryptContext(err);
    const QString path = bigFile().path;
    for (auto _ : state) {
        QString result;
        if (!CreateHashFromFile(path, err, result, chunk, 0, true))
            state.SkipWithError(err.toStdString().c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(a.name);
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_SystemTool(benchmark::State& state)
{
    const Algorithm& a = kAlgorithms[state.range(0)];
    const QString path = bigFile().path;
    for (auto _ : state) {
        QProcess p;
        p.start(QString::fromLatin1(a.tool), {path});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("tool failed");
    }
    state.SetLabel(a.tool);
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void hashArgs(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < 5; ++i) {
        b->Args({i, 32768});   // the profiles' default block size
        b->Args({i, 1048576}); // a large block
    }
}

} // namespace

BENCHMARK(BM_CreateHashFromFile)->Apply(hashArgs)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemTool)->DenseRange(0, 4)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bigFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
