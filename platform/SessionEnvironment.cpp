/*
 * Settles process-wide state: environment variables, the C library's time zone and Qt's message
 * handler. The public functions don't depend on each other, and a usable value already given is
 * kept. The message filter hands on what it does not drop through a handler pointer that
 * SilenceWindowManagerNotes fills.
 */
#include "platform/SessionEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString userName()
{
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QFile::decodeName(pw->pw_name);
    // A user id without a passwd entry still gets a name of its own: 1000 gives "1000".
    return QString::number(::geteuid());
}

// A folder of this user's own that nobody else may enter, made when missing.
bool ownPrivateFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat does not follow a link, so a link at this name is refused even where it leads to a
    // folder of this user's.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // An existing folder may have a wider mode, such as 0755, and is narrowed to 0700 here.
    return (st.st_mode & 07777) == 0700 || ::chmod(path.constData(), 0700) == 0;
}

QtMessageHandler& previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void withoutWindowManagerNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    static const QStringList notes = {QStringLiteral("This plugin does not support propagateSizeHints()"),
                                      QStringLiteral("This plugin does not support raise()"),
                                      QStringLiteral("This plugin does not support lower()")};
    if (type == QtWarningMsg && notes.contains(message))
        return;
    previousHandler()(type, context, message);
}

} // namespace

bool DisplayOrPlatformNamed()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    return false;
}

QString EnsureRuntimeFolder()
{
    const QString given = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(given))
        return given;
    const QByteArray fallback = QFile::encodeName(QDir::tempPath() + QStringLiteral("/runtime-") + userName());
    QByteArray folder = fallback;
    if (!ownPrivateFolder(folder)) {
        folder = fallback + "-XXXXXX";
        // mkdtemp writes the ending over the X's in this buffer, so folder then holds the real
        // name.
        if (!::mkdtemp(folder.data()))
            return {};
    }
    qputenv("XDG_RUNTIME_DIR", folder);
    return QFile::decodeName(folder);
}

void SilenceWindowManagerNotes()
{
    const QtMessageHandler current = qInstallMessageHandler(withoutWindowManagerNotes);
    // On a second call the handler returned is the filter itself; keeping it would make the filter
    // call itself without end.
    if (current != withoutWindowManagerNotes)
        previousHandler() = current;
}

void PinTimeZoneFile()
{
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        ::tzset();
    }
}
