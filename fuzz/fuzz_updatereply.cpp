// The update server's text replies: any byte string as the version reply,
// the change history and the checksum file, read the way the update check
// and the download read them. Beyond not crashing: an offered version is one
// line that begins with the reply's digit, only a version of the installed
// major version counts as newer, the change list holds lines of the history
// in their order, and a checksum is 64 lower-case hex digits that begin the
// text.
#include "FuzzSupport.h"
#include "tools/update/UpdateSession.h"
#include "tools/update/UpdateVersion.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

namespace {

bool isLowerHex(const QString& text)
{
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    for (const QString& installed : {InstalledVersionText(), QStringLiteral("4.0.9"), QStringLiteral("?")}) {
        QString offered = QStringLiteral("unchanged");
        if (ReadVersionReply(text, installed, &offered)) {
            FUZZ_CHECK(!offered.contains(u'\r') && !offered.contains(u'\n'));
            FUZZ_CHECK(offered.isEmpty() || offered.front() == text[1]);
            const QString shown = offered;
            const VersionComparison c = CompareVersions(installed, offered);
            if (c == VersionComparison::Newer)
                FUZZ_CHECK(offered == shown && shown.section(u'.', 0, 0).trimmed().toInt() == installed.section(u'.', 0, 0).toInt());
        } else {
            FUZZ_CHECK(offered == QStringLiteral("unchanged"));
        }
        for (const PreReleaseMarks marks : {PreReleaseMarks{}, PreReleaseMarks{true, 2}}) {
            const QStringList lines = ChangeListLines(text, installed, marks);
            QString history = text;
            history.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            const QStringList all = history.split(u'\n');
            qsizetype at = 0;
            for (const QString& line : lines) {
                while (at < all.size() && all[at] != line)
                    ++at;
                FUZZ_CHECK(at < all.size());
                ++at;
            }
        }
    }

    const QString sum = UpdateSession::ChecksumFromText(text);
    if (!sum.isEmpty()) {
        FUZZ_CHECK(sum.size() == 64 && isLowerHex(sum));
        FUZZ_CHECK(text.trimmed().left(64).toLower() == sum);
    }
    fuzz_support::EndInput();
    return 0;
}
