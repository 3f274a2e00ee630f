// What the program settles before Qt starts: whether a display is named,
// the runtime folder it gives itself where the session has none, and the
// toolkit notes it keeps out of the output.
#include "platform/SessionEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets an environment variable for one scope.
class VariableScope {
public:
    // The name is kept as a pointer and read again by the destructor, so it must outlive the
    // scope. Whether the variable was set is stored apart from its value, because qgetenv gives an
    // empty result for an unset variable as well as for an empty one.
    VariableScope(const char* name, const QByteArray& value, bool set = true)
        : name_(name), saved_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~VariableScope()
    {
        if (wasSet_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray saved_;
    bool wasSet_;
};

mode_t modeOf(const QString& path)
{
    // lstat judges a link itself and not its target. A path that cannot be read gives 0, which no
    // expected mode equals.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(DisplayOrPlatform, EachNameCountsOnlyWhenItIsNotEmpty)
{
    const char* const names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    // All three are cleared first, so that in the loop the one variable under test decides the
    // answer alone.
    const VariableScope display(names[0], {}, false);
    const VariableScope wayland(names[1], {}, false);
    const VariableScope platform(names[2], {}, false);
    EXPECT_FALSE(DisplayOrPlatformNamed());
    for (const char* name : names) {
        SCOPED_TRACE(name);
        {
            const VariableScope empty(name, QByteArray());
            EXPECT_FALSE(DisplayOrPlatformNamed());
        }
        const VariableScope given(name, "x");
        EXPECT_TRUE(DisplayOrPlatformNamed());
    }
}

TEST(RuntimeFolder, AMissingOneIsMadeForTheUserAlone)
{
    QTemporaryDir temp;
    const VariableScope tmp("TMPDIR", QFile::encodeName(temp.path()));
    // The runtime folder's usual place is under TMPDIR, which now points into the test's own
    // folder, so the user's real one is not touched.
    const QString usual = temp.filePath(QStringLiteral("runtime-") + QFile::decodeName(::getpwuid(::geteuid())->pw_name));
    struct Case {
        const char* name;
        QByteArray given; // "-" for unset
        std::function<void()> before;
        bool usualFolder; // the folder Qt would fall back to, else one of its own
    };
    // Each case prepares what stands at the usual path. A file, a link or a folder of another user
    // there must lead to a different folder. Giving a folder away needs root: for other users the
    // chown fails, the folder stays their own, and the usual path is expected.
    const Case cases[] = {
        {"unset", "-", [] {}, true},
        {"empty", "", [] {}, true},
        {"relative", "run/user", [] {}, true},
        {"there, open to others", "-", [&] { QDir().mkdir(usual); ::chmod(QFile::encodeName(usual).constData(), 0755); }, true},
        {"taken by a file", "-", [&] { QFile(usual).open(QIODevice::WriteOnly); }, false},
        {"taken by a link", "-", [&] { QDir().mkdir(usual + "-target"); QFile::link(usual + "-target", usual); }, false},
        {"another user's", "-", [&] { QDir().mkdir(usual); (void)::chown(QFile::encodeName(usual).constData(), 65534, 65534); }, ::geteuid() != 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first call clears a file or link left by the previous case, the second a folder.
        QFile::remove(usual);
        QDir(usual).removeRecursively();
        c.before();
        const VariableScope runtime("XDG_RUNTIME_DIR", c.given, c.given != "-");
        const QString folder = EnsureRuntimeFolder();
        EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), folder);
        // The link's target also begins with the usual path and a dash, so the prefix alone would
        // not show that the link was avoided.
        if (c.usualFolder)
            EXPECT_EQ(folder, usual);
        else
            EXPECT_TRUE(folder.startsWith(usual + "-") && folder != usual + "-target") << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink());
        // The folder prepared with 0755 must have been narrowed to 0700 as well.
        EXPECT_EQ(modeOf(folder), mode_t(0700));
        EXPECT_EQ(QFileInfo(folder).ownerId(), ::geteuid());
    }
}

TEST(RuntimeFolder, OneTheSessionGivesIsKept)
{
    const VariableScope runtime("XDG_RUNTIME_DIR", "/run/user/4711");
    EXPECT_EQ(EnsureRuntimeFolder(), "/run/user/4711");
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), "/run/user/4711");
}

namespace {
QStringList& caught()
{
    static QStringList messages;
    return messages;
}
void catchMessage(QtMsgType, const QMessageLogContext&, const QString& message) { caught() << message; }
} // namespace

TEST(WindowManagerNotes, OnlyThoseNotesAreDropped)
{
    // The catching handler has to be in place first: Qt has a single message handler, and what the
    // filter lets through is expected to arrive at the one installed before it.
    qInstallMessageHandler(catchMessage);
    SilenceWindowManagerNotes();
    qWarning("This plugin does not support propagateSizeHints()");
    qWarning("This plugin does not support raise()");
    qWarning("This plugin does not support lower()");
    // The last three must get through: a longer text, another text, and a known text that is sent
    // as information and not as a warning.
    qWarning("This plugin does not support propagateSizeHints() for this window");
    qWarning("This plugin does not support grabbing the keyboard");
    qInfo("This plugin does not support raise()");
    qInstallMessageHandler(nullptr);
    SilenceWindowManagerNotes();
    EXPECT_EQ(caught(), (QStringList{"This plugin does not support propagateSizeHints() for this window",
                                     "This plugin does not support grabbing the keyboard",
                                     "This plugin does not support raise()"}));
}

namespace {
// The local wall clock of a few moments across a year, as the C library
// gives it under the TZ in force.
QList<QList<long>> wallClocks()
{
    ::tzset();
    // The loop takes 13 moments, each 29 days and 3607 seconds after the last, so both the season
    // and the time of day change. The offset and the daylight-saving flag are kept too, since two
    // zones can show the same hour. localtime_r need not read TZ itself, hence the tzset before
    // it.
    QList<QList<long>> clocks;
    for (time_t t = 1767225600; t < 1767225600 + 366 * 86400; t += 86400 * 29 + 3607) {
        struct tm tm {};
        ::localtime_r(&t, &tm);
        clocks.append({tm.tm_year, tm.tm_yday, tm.tm_hour, tm.tm_min, tm.tm_isdst, tm.tm_gmtoff});
    }
    return clocks;
}
} // namespace

TEST(TimeZoneFile, AnUnsetZoneBecomesTheMachineFileAndAGivenOneStays)
{
    // An empty TZ is a setting of its own and must stay empty; only the unset one is replaced.
    struct Case {
        const char* given; // nullptr: unset
        const char* after;
    } cases[] = {{nullptr, ":/etc/localtime"}, {"", ""}, {"Europe/Berlin", "Europe/Berlin"}, {"UTC", "UTC"}};
    for (const Case& c : cases) {
        const VariableScope tz("TZ", c.given ? QByteArray(c.given) : QByteArray(), c.given != nullptr);
        // Taken under the case's TZ before the call changes it; taken later, the comparison would
        // hold for any zone.
        const QList<QList<long>> before = wallClocks();
        PinTimeZoneFile();
        EXPECT_TRUE(qEnvironmentVariableIsSet("TZ")) << (c.given ? c.given : "unset");
        EXPECT_EQ(qgetenv("TZ"), QByteArray(c.after)) << (c.given ? c.given : "unset");
        // The times shown are those the machine's zone gave before.
        EXPECT_EQ(wallClocks(), before) << (c.given ? c.given : "unset");
    }
    ::tzset();
}
