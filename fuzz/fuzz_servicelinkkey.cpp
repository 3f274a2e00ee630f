// The reader of the link's key file: any bytes as the file's content, with
// the mode and the form (a file or a symbolic link to one) the first byte
// names. Properties: a key is taken exactly when the file is a regular file
// of its owner closed to the group and others holding 64 hexadecimal digits,
// and it is then those digits' bytes; a refusal always says why; and the
// reader never changes a file that is there.
#include "FuzzSupport.h"
#include "scheduler/ServiceLinkKey.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const mode_t kModes[] = {0600, 0400, 0200, 0700, 0640, 0604, 0660, 0601};
    const mode_t mode = kModes[data[0] % 8];
    const bool link = data[0] & 8;
    const QByteArray content(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString path = fuzz_support::ScratchFolder() + QStringLiteral("ServiceLink.key");
    const QString file = link ? fuzz_support::ScratchFolder() + QStringLiteral("elsewhere.key") : path;
    fuzz_support::WriteInput(QFileInfo(file).fileName(), data + 1, size - 1);
    FUZZ_CHECK(::chmod(QFile::encodeName(file).constData(), mode) == 0);
    if (link)
        FUZZ_CHECK(QFile::link(file, path));

    const ServiceLinkKey key = LoadOrCreateServiceLinkKey(path);

    const bool readable = (mode & 0400) || ::geteuid() == 0;
    const bool hex = content.size() == 64 && std::all_of(content.begin(), content.end(), [](char c) {
                         return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                     });
    const bool taken = !link && readable && (mode & 077) == 0 && hex;
    FUZZ_CHECK(key.Error.isEmpty() == taken);
    FUZZ_CHECK(key.Secret.isEmpty() == !taken);
    if (taken)
        FUZZ_CHECK(key.Secret == QByteArray::fromHex(content));
    QFile back(file);
    FUZZ_CHECK(back.open(QIODevice::ReadOnly) || !readable);
    if (readable)
        FUZZ_CHECK(back.readAll() == content);
    fuzz_support::EndInput();
    return 0;
}
