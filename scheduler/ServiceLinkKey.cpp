/*
 * Loads the shared key from disk, or makes it when there is none, and hands back either its bytes
 * or a translated reason. Loading tries readKey first and goes on to createKey only when the file
 * is missing, so a key file that exists but is refused ends the load and is not replaced. Type,
 * owner and mode are checked on the descriptor that is then read. Creation writes a temporary file
 * beside the key and links it into place; losing that race leads back to reading.
 */
#include "scheduler/ServiceLinkKey.h"

#include "core/ProgramPaths.h"
#include "filesystem/SystemError.h"
#include "settings/Translate.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two digits for each byte: 32 bytes make 64 digits.
constexpr int kHexDigits = 2 * kServiceLinkSecretBytes;

QString withPath(const QString& path, const QString& reason) { return path + QStringLiteral(": ") + reason; }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Closes the descriptor when the scope ends.
struct FileDescriptor {
    // -1 stands for no descriptor, so a failed open leaves nothing to close.
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

enum class ReadResult { Missing, Done };

// Reads and checks the key file; Missing only when there is no file at all.
ReadResult readKey(const QString& path, ServiceLinkKey& key)
{
    const QByteArray native = QFile::encodeName(path);
    FileDescriptor file;
    // O_NONBLOCK: a pipe put in the key's place must not hang the reader.
    file.fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file.fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return ReadResult::Missing;
        // With O_NOFOLLOW, open fails with ELOOP when the path ends in a symbolic link, hence the
        // text of its own.
        key.Error = withPath(path, err == ELOOP ? TL(8334, QStringLiteral("die Schlüsseldatei ist eine symbolische Verknüpfung")) : ErrnoText(err));
        return ReadResult::Done;
    }
    struct stat st {};
    // Asks the open descriptor and not the path, so a file swapped in under the same name after
    // the open does not change what is judged.
    if (::fstat(file.fd, &st) != 0) {
        key.Error = withPath(path, ErrnoText(errno));
        return ReadResult::Done;
    }
    if (!S_ISREG(st.st_mode)) {
        key.Error = withPath(path, TL(8335, QStringLiteral("die Schlüsseldatei ist keine normale Datei")));
        return ReadResult::Done;
    }
    if (st.st_uid != ::geteuid()) {
        key.Error = withPath(path, TL(8336, QStringLiteral("die Schlüsseldatei gehört einem anderen Benutzer")));
        return ReadResult::Done;
    }
    // One bit for group or others is enough to refuse: mode 640 leaves 040 here, while 600 and 400
    // leave 0.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        key.Error = withPath(path, TL(8337, QStringLiteral("die Schlüsseldatei ist für die Gruppe oder andere offen (Modus %1, erforderlich 600)"),
                                      QStringLiteral("%1").arg(st.st_mode & 07777, 3, 8, QLatin1Char('0'))));
        return ReadResult::Done;
    }
    QFile in;
    // DontCloseHandle leaves the closing to FileDescriptor, so the descriptor is closed exactly
    // once.
    if (!in.open(file.fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        key.Error = withPath(path, in.errorString());
        return ReadResult::Done;
    }
    // Asks for one byte more than a key has, so that a longer file shows: 64 digits and a line
    // break give 65 bytes and are refused.
    const QByteArray text = in.read(kHexDigits + 1);
    if (in.error() != QFileDevice::NoError) {
        key.Error = withPath(path, in.errorString());
        return ReadResult::Done;
    }
    // Must come before fromHex, which skips characters that are no digits instead of failing.
    if (text.size() != kHexDigits || !std::all_of(text.begin(), text.end(), isHexDigit)) {
        key.Error = withPath(path, TL(8338, QStringLiteral("die Schlüsseldatei enthält keine 64 Hexadezimalziffern")));
        return ReadResult::Done;
    }
    key.Secret = QByteArray::fromHex(text);
    return ReadResult::Done;
}

// Makes a new key and puts it in place only if there is still none; false
// with *taken when another process put its key there first.
bool createKey(const QString& path, ServiceLinkKey& key, bool* taken)
{
    *taken = false;
    const QByteArray secret = ServiceLinkRandomBytes(kServiceLinkSecretBytes);
    if (secret.size() != kServiceLinkSecretBytes) {
        key.Error = withPath(path, TL(8326, QStringLiteral("keine Zufallsbytes vom System")) + QStringLiteral(": ") + ErrnoText(errno));
        return false;
    }
    // mkostemp creates the file exclusively with mode 600.
    QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
    FileDescriptor file;
    // Replaces the X characters in temp itself, so link and unlink below use the real name. The
    // file lies in the key's folder because a hard link cannot cross file systems.
    file.fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (file.fd < 0) {
        key.Error = withPath(path, ErrnoText(errno));
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    QFile out;
    // The order matters: flush hands QFile's buffer to the system, and only then can fsync bring
    // the digits to the disk, all before the key's name exists.
    bool ok = out.open(file.fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)
        && out.write(secret.toHex()) == kHexDigits && out.flush() && ::fsync(file.fd) == 0;
    int err = errno;
    // link fails with EEXIST when the name is in use, where a rename would replace the other
    // process's key.
    if (ok && ::link(temp.constData(), native.constData()) != 0) {
        err = errno;
        ok = false;
        *taken = err == EEXIST;
    }
    ::unlink(temp.constData());
    if (!ok) {
        // A taken name is no error: key.Error stays empty and the caller reads the other key.
        if (!*taken)
            key.Error = withPath(path, ErrnoText(err));
        return false;
    }
    key.Secret = secret;
    return true;
}

} // namespace

QString ServiceLinkKeyFile() { return Paths().MachineDataFolder + QStringLiteral("/ServiceLink.key"); }

QByteArray ServiceLinkRandomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    qsizetype got = 0;
    // getrandom may give fewer bytes than asked for, so each round continues behind those already
    // there; an interrupted call is simply repeated.
    while (got < count) {
        const ssize_t n = ::getrandom(bytes.data() + got, count - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        got += n;
    }
    return bytes;
}

ServiceLinkKey LoadOrCreateServiceLinkKey(const QString& path)
{
    // Two rounds: the second reads the key of a process that created it
    // between this one's look and its own creation.
    for (int round = 0; round < 2; ++round) {
        ServiceLinkKey key;
        if (readKey(path, key) == ReadResult::Done)
            return key;
        bool taken = false;
        // Returns on success and on a real failure; only a taken name starts the next round.
        if (createKey(path, key, &taken) || !taken)
            return key;
    }
    ServiceLinkKey key;
    // Reached when both rounds found no file and then lost the creation. This last look takes the
    // key that is there now or reports it as gone.
    if (readKey(path, key) == ReadResult::Missing)
        key.Error = withPath(path, TL(8339, QStringLiteral("die Schlüsseldatei ist verschwunden, während sie angelegt wurde")));
    return key;
}
