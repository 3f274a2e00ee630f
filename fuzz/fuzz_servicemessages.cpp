// The service tool's reader of what the scheduler service sends: any bytes,
// cut into pieces at the places the first bytes name, gathered into messages
// and each handed to the tool's message handling. The pieces give the same
// messages, and the same lines, notices and display, as the bytes in one
// read; a stream refused as too long is refused either way.
#include "FuzzSupport.h"
#include "scheduler/ServiceLink.h"
#include "scheduler/servicetool/ServiceToolLink.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

namespace {

struct Outcome {
    bool Accepted = true;
    QStringList Events;
    QString TaskName;
    bool AbortEnabled = false;
    int TrayPicture = -1;
};

Outcome read(const QByteArray& stream, const QList<qsizetype>& cuts)
{
    ServiceToolLink link;
    Outcome out;
    link.LogServiceTool = [&](const QString& m) { out.Events << QStringLiteral("tool ") + m; };
    link.LogServiceMessage = [&](const QString& m) { out.Events << QStringLiteral("service ") + m; };
    link.ShowNotice = [&](const QString& t, const QString& m, int icon) {
        out.Events << QStringLiteral("notice %1 ").arg(icon) + t + u'|' + m;
    };
    ServiceLinkFrames frames;
    qsizetype from = 0;
    for (qsizetype cut : cuts + QList<qsizetype>{stream.size()}) {
        QStringList messages;
        const bool ok = frames.Feed(stream.mid(from, cut - from), messages);
        for (const QString& m : messages)
            link.HandleMessage(m);
        from = cut;
        if (!ok) {
            out.Accepted = false;
            break;
        }
    }
    out.TaskName = link.Display().TaskName;
    out.AbortEnabled = link.Display().AbortEnabled;
    out.TrayPicture = link.Display().TrayPicture;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int cutCount = data[0] % 8;
    if (size < size_t(1 + cutCount))
        return 0;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1 + cutCount), qsizetype(size - 1 - cutCount));
    QList<qsizetype> cuts;
    for (int i = 0; i < cutCount; ++i)
        cuts << (stream.isEmpty() ? 0 : data[1 + i] * stream.size() / 255);
    std::sort(cuts.begin(), cuts.end());

    const Outcome whole = read(stream, {});
    const Outcome pieces = read(stream, cuts);
    // Refusal comes at the same message; only a refused stream may differ
    // in what the pieces had delivered before it.
    if (whole.Accepted != pieces.Accepted)
        std::abort();
    if (whole.Accepted
        && (whole.Events != pieces.Events || whole.TaskName != pieces.TaskName
            || whole.AbortEnabled != pieces.AbortEnabled || whole.TrayPicture != pieces.TrayPicture))
        std::abort();
    if (pieces.TrayPicture != -1 && pieces.TrayPicture != 1 && pieces.TrayPicture != 5)
        std::abort();
    fuzz_support::EndInput();
    return 0;
}
