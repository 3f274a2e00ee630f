// The launchers of the shortcut tools as the desktop reads them back. The
// first byte chooses: even, the rest gives a name, a program path and its
// arguments (fields split at 0x1F) for a launcher the shortcut wizard
// writes, and the desktop entry reader must give back that name, program and
// argument list unchanged; odd, the rest is a desktop entry and a
// MIME-application list as any program may leave them, read for a type:
// every command found starts an absolute program.
#include "FuzzSupport.h"
#include "platform/DesktopApplications.h"
#include "tools/wizards/ShortcutCommand.h"

#include <QDir>
#include <QFile>

namespace {

const QString kType = QStringLiteral("application/x-dorader-fuzz");

QString folder(const char* name) { return fuzz_support::ScratchFolder() + QLatin1String(name); }

void writeText(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
}

void defaultList()
{
    writeText(folder("config/mimeapps.list"),
              QByteArrayLiteral("[Default Applications]\n") + kType.toUtf8() + QByteArrayLiteral("=fuzz.desktop\n"));
}

// No NUL (no command line holds one) and no lone surrogate (a file holds
// only whole characters).
QString clean(const QString& text)
{
    QString out = QString::fromUtf8(text.toUtf8());
    out.remove(QChar(0));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    // The desktop's folders: only those of the scratch folder.
    qputenv("XDG_CONFIG_HOME", folder("config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", folder("none").toUtf8());
    qputenv("XDG_DATA_HOME", folder("data").toUtf8());
    qputenv("XDG_DATA_DIRS", folder("none").toUtf8());
    qunsetenv("XDG_CURRENT_DESKTOP");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString entry = folder("data/applications/fuzz.desktop");
    if (data[0] % 2 == 0) {
        const QStringList fields = QString::fromUtf8(rest).split(QChar(0x1F));
        DesktopLauncher launcher;
        launcher.Name = clean(fields.value(0)).trimmed();
        launcher.Program = u'/' + clean(fields.value(1));
        for (const QString& a : fields.mid(2))
            launcher.Arguments << clean(a);
        QString error;
        QDir().mkpath(folder("data/applications"));
        FUZZ_CHECK(WriteDesktopLauncher(entry, launcher, error));
        defaultList();
        DesktopApplication app;
        FUZZ_CHECK(DesktopApplications().DefaultFor(kType, app));
        if (!launcher.Name.isEmpty())
            FUZZ_CHECK(app.Name == launcher.Name);
        const QList<DesktopCommand> commands = DesktopCommandsFor(app, {});
        FUZZ_CHECK(commands.size() == 1);
        FUZZ_CHECK(commands[0].Program == launcher.Program);
        FUZZ_CHECK(commands[0].Arguments == launcher.Arguments);
    } else {
        const qsizetype split = rest.indexOf('\x1F');
        writeText(entry, split < 0 ? rest : rest.left(split));
        if (split < 0)
            defaultList();
        else
            writeText(folder("config/mimeapps.list"), rest.mid(split + 1));
        const DesktopApplications apps;
        const QStringList files{QStringLiteral("/tmp/a b.txt"), QStringLiteral("/tmp/c%d.txt")};
        for (const DesktopApplication& app : apps.ApplicationsFor(kType)) {
            for (const DesktopCommand& command : DesktopCommandsFor(app, files))
                FUZZ_CHECK(QDir::isAbsolutePath(command.Program));
        }
    }
    fuzz_support::EndInput();
    return 0;
}
