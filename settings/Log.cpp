#include "settings/Log.h"
#include "app/ProgramPaths.h"
#include "filesystem/LongPath.h"
#include "system/DateTimeFormats.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool LogAppendToFile(const QString& path, const QString& text, QString* errorText)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(MakeLongPath(path));
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetLastSystemErrorFromErrno(errno);
        if (errorText)
            *errorText = GetWin32ErrorText(GetLastSystemError());
        return false;
    }
    const auto* bytes = reinterpret_cast<const char*>(text.utf16());
    const qsizetype size = text.size() * 2;
    const ssize_t written = ::write(fd, bytes, size_t(size));
    bool ok = written == size;
    if (!ok) {
        SetLastSystemErrorFromErrno(written < 0 ? errno : ENOSPC);
        if (errorText)
            *errorText = GetWin32ErrorText(GetLastSystemError());
    }
    ::close(fd);
    return ok;
}

void LogFehler(const QString& text, bool blankLine, bool timeStamp)
{
    QString line;
    if (timeStamp)
        line = NowTimeStamp() + QLatin1String(" - ");
    line += text + QLatin1String("\r\n");
    if (blankLine)
        line += QLatin1String("\r\n");
    LogAppendToFile(Paths().ErrorLogFile, line, nullptr);
}

void LogDebug(QString& text, const QVariantList& values)
{
    if (!values.isEmpty()) {
        text += QLatin1String(" (");
        for (const auto& v : values)
            text += QLatin1String(", ") + v.toString();
        text += u')';
    }
    LogAppendToFile(Paths().DebugLogFile, NowTimeStamp() + QLatin1String(" - ") + text + QLatin1String("\r\n"), nullptr);
}

void LogDebug(const QString& text, const QVariantList& values)
{
    QString copy = text;
    LogDebug(copy, values);
}
