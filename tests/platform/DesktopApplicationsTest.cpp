// The applications for a type from fake MIME-application lists and desktop
// entries, and the command lines their Exec lines give for some files.
#include "TestSupport.h"
#include "platform/DesktopApplications.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Only the Exec line varies. The fixed values are what the field codes expand to: %c gives "My
// Viewer", %k the entry's path, and %i the two arguments "--icon" and "viewer-icon".
DesktopApplication app(const QString& exec)
{
    return DesktopApplication{"v.desktop", "My Viewer", exec, "viewer-icon", "/apps/v.desktop"};
}

TEST(DesktopCommands, ExecLinesAndFieldCodes)
{
    // A bare program name is expected as the full path found through PATH, which differs between
    // machines, so the test looks it up as well.
    const QString sh = QStandardPaths::findExecutable("sh");
    ASSERT_FALSE(sh.isEmpty());
    // The space and the semicolon would split the name or start a command if a shell read it; each
    // path has to stay one argument.
    const QStringList two{"/t/a b.txt", "/t/c;rm -rf x"};
    using Cmds = QList<DesktopCommand>;
    struct Case { const char* exec; QStringList files; Cmds expected; };
    // With two files, %F gives one command holding both, while %f gives two commands with one file
    // each. Codes with nothing to insert vanish without leaving an empty argument, so "%d ... -x
    // %f" without files leaves just "-x". An empty list means that no command can be run.
    const Case cases[] = {
        {"/bin/prog %F", two, {{"/bin/prog", two}}},
        {"/bin/prog --open %f", two, {{"/bin/prog", {"--open", two[0]}}, {"/bin/prog", {"--open", two[1]}}}},
        {"/bin/prog %U", {"/t/a b.txt"}, {{"/bin/prog", {"file:///t/a%20b.txt"}}}},
        {"/bin/prog --file=%u", {"/t/x"}, {{"/bin/prog", {"--file=file:///t/x"}}}},
        {"\"/opt/my prog\" \"say \\\"hi\\\" \\$HOME\" %i %c %k 100%%", {}, {{"/opt/my prog",
            {"say \"hi\" $HOME", "--icon", "viewer-icon", "My Viewer", "/apps/v.desktop", "100%"}}}},
        {"/bin/prog %d %D %n %N %v %m -x %f", {}, {{"/bin/prog", {"-x"}}}},
        {"\"/opt/100%% sure/prog\" -a", {}, {{"/opt/100% sure/prog", {"-a"}}}},
        {"/bin/prog", two, {{"/bin/prog", {}}}},   // takes no files
        {"sh -c true", {}, {{sh, {"-c", "true"}}}},
        {"no-such-program-here %f", two, {}},
        {"\"/bin/prog %f", two, {}},                // the quote is not closed
        {"", two, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopCommandsFor(app(QString::fromUtf8(c.exec)), c.files), c.expected) << c.exec;
}

// Points the XDG variables at folders inside a temporary one, so the applications and settings
// installed on the machine have no say in the results. The environment belongs to the whole
// process and is put back afterwards.
class DesktopApplicationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This must come before the first qputenv, and in the order of kVariables, since TearDown
        // pairs the two lists by index.
        for (const char* name : kVariables)
            saved << qgetenv(name);
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", dir.filePath("etc").toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath("home").toUtf8());
        qputenv("XDG_DATA_DIRS", (dir.filePath("usr") + ":" + dir.filePath("local")).toUtf8());
        // A list separated by colons; its first name, in lower case, is the prefix of the
        // fake-mimeapps.list used below.
        qputenv("XDG_CURRENT_DESKTOP", "Fake:Other");
        // The MIME types come from the data folders too.
        put("usr/mime/packages/test.xml",
            "<?xml version=\"1.0\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "<mime-type type=\"text/plain\"><glob pattern=\"*.txt\"/></mime-type>\n"
            "<mime-type type=\"text/x-csrc\"><sub-class-of type=\"text/plain\"/><glob pattern=\"*.c\"/></mime-type>\n"
            "<mime-type type=\"image/png\"><glob pattern=\"*.png\"/></mime-type>\n"
            "</mime-info>\n");
    }
    void TearDown() override
    {
        for (int i = 0; i < int(std::size(kVariables)); ++i)
            qputenv(kVariables[i], saved[i]);
    }
    void put(const QString& relative, const QString& text)
    {
        QDir().mkpath(QFileInfo(dir.filePath(relative)).path());
        testing_support::WriteAll(dir.filePath(relative), text.toUtf8());
    }
    // The text in more follows the Exec line and so still belongs to the [Desktop Entry] group; it
    // needs its own line breaks.
    void entry(const QString& relative, const QString& name, const QString& more = {})
    {
        put(relative, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/" + name + " %F\n" + more);
    }
    QStringList ids(const QString& type)
    {
        QStringList out;
        // A new DesktopApplications is made for each query, so files written just before are taken
        // into account.
        for (const DesktopApplication& a : DesktopApplications().ApplicationsFor(type))
            out << a.Id;
        return out;
    }
    static constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME",
                                                 "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"};
    QTemporaryDir dir;
    QList<QByteArray> saved;
};

TEST_F(DesktopApplicationsTest, DefaultThenAddedThenEntriesNoneRemoved)
{
    entry("usr/applications/viewer.desktop", "viewer", "MimeType=text/plain;image/png;\n");
    entry("usr/applications/editor.desktop", "editor", "MimeType=text/plain;\n");
    // Without a MimeType line, this entry can get into the list through an association alone.
    entry("usr/applications/added.desktop", "added");
    entry("usr/applications/gone.desktop", "gone", "MimeType=text/plain;\nHidden=true\n");
    entry("usr/applications/nope.desktop", "nope", "MimeType=text/plain;\nTryExec=no-such-program-here\n");
    entry("usr/applications/dropped.desktop", "dropped", "MimeType=text/plain;\n");
    // An entry in a subfolder gets an id with a dash for the slash: vendor/sub.desktop becomes
    // vendor-sub.desktop.
    entry("usr/applications/vendor/sub.desktop", "sub", "MimeType=text/plain;\n");
    put("usr/applications/link.desktop", "[Desktop Entry]\nType=Link\nURL=x\nMimeType=text/plain;\n");
    // A user's own entry hides the system's of the same id.
    entry("home/applications/editor.desktop", "myeditor", "MimeType=text/plain;\n");
    // The first default has no entry and is passed over, so editor.desktop leads the list. The
    // removal of dropped.desktop also outweighs the system list below, which adds it again.
    put("config/mimeapps.list", "[Default Applications]\ntext/plain=missing.desktop;editor.desktop;\n"
                                "[Removed Associations]\ntext/plain=dropped.desktop;\n");
    put("config/fake-mimeapps.list", "[Added Associations]\ntext/plain=added.desktop;\n");
    put("usr/applications/mimeapps.list", "[Default Applications]\ntext/plain=viewer.desktop\n"
                                          "[Added Associations]\ntext/plain=dropped.desktop;\n");

    // First the default, then the added association, then the entries that name the type
    // themselves. The system's default, viewer.desktop, does not displace the user's but stays
    // among the rest. Hidden, link and removed entries are left out, as is one whose TryExec
    // program is not found.
    EXPECT_EQ(ids("text/plain"), QStringList({"editor.desktop", "added.desktop", "vendor-sub.desktop", "viewer.desktop"}));
    const QList<DesktopApplication> apps = DesktopApplications().ApplicationsFor("text/plain");
    // Stops the test here if the list is empty, since apps[0] below would then be out of range.
    ASSERT_FALSE(apps.isEmpty());
    EXPECT_EQ(apps[0].Name, "myeditor");
    EXPECT_EQ(apps[0].EntryPath, dir.filePath("home/applications/editor.desktop"));
    // A type derived from text/plain gets the same applications.
    EXPECT_EQ(ids("text/x-csrc"), ids("text/plain"));
    EXPECT_EQ(ids("image/png"), QStringList({"viewer.desktop"}));
    EXPECT_TRUE(ids("application/x-nothing-registered").isEmpty());
}

} // namespace
