#include "settings/OrphanedTemporaries.h"
#include "core/LongPath.h"
#include "platform/NativeName.h"
#include "settings/Log.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file just made is locked a moment after it was created; one written
// this recently is never taken for a leftover.
constexpr time_t kYoungSeconds = 10;

// The names the program gives its temporaries: a temporary log ("<first
// three letters of the profile><1 to 4 hex digits>.tmp") and the
// scheduler's task log ("S<digits>.txt").
bool isOwnTemporaryName(const QString& name, bool inTempFolder)
{
    static const QRegularExpression tempLog(QStringLiteral("^.{0,3}[0-9A-F]{1,4}\\.tmp$"));
    static const QRegularExpression taskLog(QStringLiteral("^S[0-9]+\\.txt$"));
    return tempLog.match(name).hasMatch() || (inTempFolder && taskLog.match(name).hasMatch());
}

bool removeIfOrphaned(const QString& path)
{
    const QByteArray native = NativeNameBytes(MakeLongPath(path));
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat st {};
    struct stat named {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime + kYoungSeconds < ::time(nullptr)
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(native.constData(), &named) == 0
        && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
        removed = ::unlink(native.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace

int RemoveOrphanedTemporaries(const QString& tempFolder, const QString& profileFolder)
{
    int removed = 0;
    const auto sweep = [&](const QString& folder, bool inTempFolder, QDirIterator::IteratorFlags flags) {
        if (folder.isEmpty())
            return;
        QDirIterator it(MakeLongPath(folder), {QStringLiteral("*.tmp"), QStringLiteral("S*.txt")},
                        QDir::Files | QDir::Hidden | QDir::System, flags);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!isOwnTemporaryName(it.fileName(), inTempFolder) || !removeIfOrphaned(path))
                continue;
            ++removed;
            LogDebug(QStringLiteral("RemoveOrphanedTemporaries: ") + path);
        }
    };
    sweep(tempFolder, true, QDirIterator::NoIteratorFlags);
    sweep(profileFolder, false, QDirIterator::Subdirectories);
    return removed;
}
