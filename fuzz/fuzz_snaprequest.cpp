// The snapshot helper's request parser: any byte string as what a client
// sent, read whole and, the way the helper collects it, in two parts; the
// input's text as the path of a start request the client builds; and the
// bytes as the helper's reply the client reads.
#include "FuzzSupport.h"
#include "snapagent/SnapProtocol.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SnapRequest whole = ParseSnapRequest(bytes);
    FUZZ_CHECK(whole.Complete == (whole.Start || whole.Release));
    if (size > 1) {
        const SnapRequest first = ParseSnapRequest(bytes.left(qsizetype(data[0]) % qsizetype(size)));
        FUZZ_CHECK(first.Complete == (first.Start || first.Release));
    }

    const QString path = QString::fromUtf8(bytes);
    if (!path.contains(QChar(0))) {
        const SnapRequest sent = ParseSnapRequest(SnapStartRequest(path));
        FUZZ_CHECK(sent.Complete && sent.Start && !sent.Release);
        FUZZ_CHECK(sent.Path == path);
    }

    const SnapStartReply reply = ParseSnapStartReply(bytes);
    FUZZ_CHECK(reply.Received == (size >= 4));
    return 0;
}
