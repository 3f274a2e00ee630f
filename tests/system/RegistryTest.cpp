/*
 * Checks the registry calls against a file on disk: values saved under a hive and key go to the
 * store that RegistryFile() names and are read back through the same calls, or looked at as raw
 * text to pin down the stored form. The fixture deletes that file before each test, so no test
 * sees another's values. The later tests lay a store by hand, put something else in its place or
 * fill the disk under it, and check that a refused change is reported and the old content stays.
 */
#include "system/RegistryAccess.h"
#include "TestSupport.h"

#include "core/ProgramPaths.h"
#include "platform/StoredFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace platform;

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::InitProgramFolders();
        QFile::remove(RegistryFile());
        config = testing_support::DataFolder() + QStringLiteral("/config");
        QDir(config).removeRecursively();
        // The Run key test looks for its desktop file below this folder, so the user's own
        // configuration stays out of it. setenv copies the text, so the temporary buffer need not
        // outlive the call.
        setenv("XDG_CONFIG_HOME", config.toUtf8().constData(), 1);
    }
    QString config;
};

// The store holds this path in lower case, as software\dorader\test, and keeps the spelling of
// each part in an entry of its own.
const QString kKey = QStringLiteral("Software\\Dorader\\Test");

TEST_F(Registry, NumbersAndDefaults)
{
    EXPECT_EQ(GetRegValueLong(HKEY_CURRENT_USER, kKey, "n", 7), 7);
    ASSERT_TRUE(WriteRegKey(HKEY_CURRENT_USER, kKey, "n", -5));
    EXPECT_EQ(GetRegValueLong(HKEY_CURRENT_USER, kKey, "N", 7), -5); // names ignore case
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, kKey, "n", false).toInt(), -5);
    // A stored text does not count as a number: the next line gets its own default, 9, back.
    ASSERT_EQ(RegSave(HKEY_CURRENT_USER, kKey, "long", "more than four", false), QString());
    EXPECT_EQ(GetRegValueLong(HKEY_CURRENT_USER, kKey, "long", 9), 9);
    EXPECT_EQ(GetRegValueLong(HKEY_LOCAL_MACHINE, kKey, "n", 3), 3); // other hive
}

TEST_F(Registry, TextsSubKeysAndDeletes)
{
    // Text ends at its first NUL when read, so "ab", NUL, "cd" comes back as "ab".
    ASSERT_EQ(RegSave(HKEY_CURRENT_USER, kKey + "\\A", "x", QString("ab") + QChar(0) + "cd", true), QString());
    ASSERT_EQ(RegSave(HKEY_CURRENT_USER, kKey + "\\B", "x", "1", false), QString());
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, kKey + "\\A", "x", false).toString(), QStringLiteral("ab"));
    // Replaces the value saved above. Read with false as the last argument, the text keeps %TEMP%
    // as written and not the folder it stands for.
    ASSERT_EQ(RegSave(HKEY_CURRENT_USER, kKey + "\\A", "x", "%TEMP%\\y", true), QString());
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, kKey + "\\A", "x", false).toString(), QStringLiteral("%TEMP%\\y"));
    // Sub-key names come as one text, separated by NUL with none after the last. A key that does
    // not exist gives an empty text.
    EXPECT_EQ(RegEnumAllKeys(HKEY_CURRENT_USER, kKey), QString("A") + QChar(0) + "B");
    EXPECT_EQ(RegEnumAllKeys(HKEY_CURRENT_USER, kKey + "\\none"), QString());
    DeleteRegValue(HKEY_CURRENT_USER, kKey + "\\A", "x");
    EXPECT_FALSE(RegGetValue(HKEY_CURRENT_USER, kKey + "\\A", "x", false).isValid());
    DeleteRegValue(HKEY_CURRENT_USER, "Software\\Missing", "x"); // nothing to do, nothing reported
}

TEST_F(Registry, BinaryValuesNeedTwoBytes)
{
    long error = 0;
    // Writing a single byte succeeds; it is the read that treats such a value as not there. Two
    // bytes come back unchanged.
    ASSERT_TRUE(RegWriteValue(HKEY_CURRENT_USER, kKey, "b1", {REG_BINARY, QByteArray(1, 'x')}, &error));
    ASSERT_TRUE(RegWriteValue(HKEY_CURRENT_USER, kKey, "b2", {REG_BINARY, QByteArray("\x01\x02", 2)}, &error));
    EXPECT_FALSE(RegGetValue(HKEY_CURRENT_USER, kKey, "b1", false).isValid());
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, kKey, "b2", false).toByteArray(), QByteArray("\x01\x02", 2));
}

TEST_F(Registry, RunKeyIsTheAutostartFolder)
{
    // A value saved under this key becomes a desktop file named after the value. Reading must give
    // back the same command, quotes included, and deleting the value must remove the file.
    const QString run = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    const QString command = QStringLiteral("\"/opt/dorader/dorader\" -scheduler");
    ASSERT_EQ(RegSave(HKEY_CURRENT_USER, run, "Dorader Scheduler", command, false), QString());
    const QString desktop = config + QStringLiteral("/autostart/Dorader Scheduler.desktop");
    ASSERT_TRUE(QFile::exists(desktop));
    EXPECT_TRUE(testing_support::ReadAll(desktop).contains("Type=Application"));
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, run, "Dorader Scheduler", false).toString(), command);
    DeleteRegValue(HKEY_CURRENT_USER, run, "Dorader Scheduler");
    EXPECT_FALSE(QFile::exists(desktop));
}


// A store as earlier versions of the program left it.
const char kEarlierStore[] =
    "[HKEY_CURRENT_USER]\n"
    "software\\%40key=Software\n"
    "software\\dorader\\%40key=Dorader\n"
    "software\\dorader\\test\\%40key=Test\n"
    "software\\dorader\\test\\v_n=\"4|BQAAAA==\"\n"
    "software\\dorader\\test\\v_name%2520with%2520blank=\"1|R3LDvMOfZSwgV2VsdDsgPSAieCI=\"\n"
    "software\\dorader4\\%40key=Dorader4\n"
    "software\\dorader4\\sourcedrives\\%40key=SourceDrives\n"
    "software\\dorader4\\sourcedrives\\v_0123456789abcdef=\"1|dXVpZDowMDExMjIzMw==\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE]\n"
    "software\\%40key=Software\n"
    "software\\key%2520100%2525\\%40key=Key 100%\n"
    "software\\key%2520100%2525\\sub\\%40key=Sub\n"
    "software\\key%2520100%2525\\sub\\v_%2540odd=\"1|eA==\"\n";

TEST_F(Registry, AnEarlierStoreLoadsAsItWasAndKeepsItsForm)
{
    testing_support::WriteAll(RegistryFile(), kEarlierStore);
    // The value name passes two layers: lower case with a blank as %20, then the INI layer turns
    // each % into %25. "Name With Blank" is thus v_name%2520with%2520blank. The data is the type
    // number, a bar and the bytes in Base64, so umlauts, quotes and semicolons never meet the INI
    // syntax.
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, kKey, "Name With Blank", false).toString(),
              QStringLiteral("Grüße, Welt; = \"x\""));
    EXPECT_EQ(GetRegValueLong(HKEY_CURRENT_USER, kKey, "n", 0), 5);
    // The section holds only the lower-case "key 100%"; the capital K comes from the @key entry
    // beside it.
    EXPECT_EQ(RegEnumAllKeys(HKEY_LOCAL_MACHINE, "Software"), QStringLiteral("Key 100%"));
    // A leading @ in a name is escaped as %40 (here %2540 after the INI layer), which keeps names
    // apart from the @key entries.
    EXPECT_EQ(RegGetValue(HKEY_LOCAL_MACHINE, "Software\\Key 100%\\Sub", "@odd", false).toString(), "x");

    // A change keeps every line and adds its own in the same form, which
    // the earlier versions' reader takes as they wrote it.
    const QString oddName = QStringLiteral("@Grüße; a,b = \"q\" ");
    // The name gathers what an INI file treats specially: a leading @, a semicolon, comma, equals
    // sign, quotes, non-ASCII letters and a trailing blank.
    const QString oddKey = QStringLiteral("Software\\") + oddName;
    ASSERT_TRUE(WriteRegKey(HKEY_CURRENT_USER, kKey, "m", 7));
    ASSERT_EQ(RegSave(HKEY_CURRENT_USER, oddKey, "x", " @lead; ", false), QString());
    const QByteArray text = testing_support::ReadAll(RegistryFile());
    // Only the presence of each line is checked, not its place, so new entries may stand between
    // the old ones.
    for (const QByteArray& line : QByteArray(kEarlierStore).split('\n'))
        EXPECT_TRUE(text.contains(line + '\n')) << line.toStdString() << "\n" << text.toStdString();
    // QSettings plays the earlier reader. It undoes one layer of escaping, so the keys asked for
    // below still carry the inner one, such as %40 and %C3%BC.
    QSettings earlier(RegistryFile(), QSettings::IniFormat);
    EXPECT_EQ(earlier.value("HKEY_CURRENT_USER/software/dorader/test/v_m").toString(), "4|BwAAAA==");
    EXPECT_EQ(earlier.value("HKEY_CURRENT_USER/software/dorader/test/v_n").toString(), "4|BQAAAA==");
    EXPECT_EQ(earlier.value("HKEY_CURRENT_USER/software/%40gr%C3%BC%C3%9Fe%3B%20a%2Cb%20%3D%20%22q%22%20/@key").toString(),
              oddName);
    // And what the earlier reader wrote, this one reads.
    earlier.setValue("HKEY_CURRENT_USER/software/dorader/test/v_later", QStringLiteral("1|") + QString::fromLatin1(
                                                                                             QByteArray("  ;,=").toBase64()));
    // The value must be on disk before the next read, which goes through the file and not through
    // this object.
    earlier.sync();
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, kKey, "later", false).toString(), "  ;,=");
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, oddKey, "x", false).toString(), " @lead; ");
    EXPECT_TRUE(RegEnumAllKeys(HKEY_CURRENT_USER, "Software").split(QChar(0)).contains(oddName));
}

// The store's file is a stored file of the program: what stands in its
// place that is no regular file is neither read, nor waited on, nor written
// through; a link to a regular file is followed and stays a link.
TEST_F(Registry, AnEntryThatIsNoRegularFileIsNeitherReadNorWrittenThrough)
{
    const QString file = RegistryFile();
    const QString aside = testing_support::DataFolder() + QStringLiteral("/aside");
    const QByteArray nativeFile = QFile::encodeName(file);
    const QByteArray nativeAside = QFile::encodeName(aside);
    const struct {
        const char* What;
        StoredFileFault Fault;
        // The ASSERT macros inside these functions need a void return type.
        std::function<void()> Lay;
    } cases[] = {
        {"a FIFO", StoredFileFault::NotRegular, [&] { ASSERT_EQ(::mkfifo(nativeFile.constData(), 0644), 0); }},
        {"a folder", StoredFileFault::NotRegular, [&] { ASSERT_TRUE(QDir().mkpath(file)); }},
        {"a link to a FIFO or a device", StoredFileFault::LinkNotRegular,
         [&] {
             // A device node needs root, and mknod can be refused even then; in both cases a FIFO
             // serves as the link's destination.
             if (::geteuid() != 0 || ::mknod(nativeAside.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 ASSERT_EQ(::mkfifo(nativeAside.constData(), 0644), 0);
             ASSERT_EQ(::symlink(nativeAside.constData(), nativeFile.constData()), 0);
         }},
        {"a link to nothing", StoredFileFault::DanglingLink,
         [&] { ASSERT_EQ(::symlink(nativeAside.constData(), nativeFile.constData()), 0); }},
    };
    const auto clear = [&] {
        // unlink cannot remove a folder, so the folder case needs this call; the other kinds fall
        // to the unlinks. Failures are ignored because most cases leave one of the two paths
        // absent.
        QDir(file).removeRecursively();
        ::unlink(nativeFile.constData());
        ::unlink(nativeAside.constData());
    };
    // lstat looks at the entry itself, so a link shows as a link. A missing path gives 0, which
    // lets "nothing there" be compared like any other kind.
    const auto kind = [](const QByteArray& path) {
        struct stat st {};
        return ::lstat(path.constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        clear();
        c.Lay();
        const mode_t before = kind(nativeFile), asideBefore = kind(nativeAside);
        // Opening a FIFO for reading without a writer normally blocks, so a read that did not
        // check the kind first could hang here.
        EXPECT_FALSE(RegGetValue(HKEY_CURRENT_USER, kKey, "n", false).isValid());
        EXPECT_EQ(RegistryStoreStatus().Fault, c.Fault);
        EXPECT_NE(RegSave(HKEY_CURRENT_USER, kKey, "n", "1", false), QString());
        EXPECT_EQ(RegistryStoreStatus().Fault, c.Fault);
        EXPECT_EQ(kind(nativeFile), before) << "the entry was replaced";
        // For the dangling link the kind is 0 before and must still be 0: a write through the link
        // would have created the file.
        EXPECT_EQ(kind(nativeAside), asideBefore) << "something was made at the link's destination";
    }

    clear();
    testing_support::WriteAll(aside, kEarlierStore);
    ASSERT_EQ(::symlink(nativeAside.constData(), nativeFile.constData()), 0);
    EXPECT_EQ(GetRegValueLong(HKEY_CURRENT_USER, kKey, "n", 0), 5);
    // Replacing the file by renaming a new one over the link's path would turn the link into a
    // plain file. The link has to stay and the new value, 6, has to arrive in the file it points
    // to.
    ASSERT_TRUE(WriteRegKey(HKEY_CURRENT_USER, kKey, "n", 6));
    EXPECT_EQ(kind(nativeFile), mode_t(S_IFLNK));
    EXPECT_EQ(GetRegValueLong(HKEY_CURRENT_USER, kKey, "n", 0), 6);
    EXPECT_TRUE(testing_support::ReadAll(aside).contains("v_n=\"4|BgAAAA==\""));
    clear();
}


// A change that cannot be saved whole (a full disk) leaves the store as it
// was.
TEST_F(Registry, AChangeThatCannotBeSavedLeavesTheOldStore)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small file system for the store needs root";
    const QString folder = testing_support::DataFolder() + QStringLiteral("/small");
    QDir().mkpath(folder);
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}) != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    // Puts the folder back and unmounts on every way out, including a failed ASSERT. The member
    // "before" takes its value when the object is built, so that must happen before
    // MachineDataFolder is changed. The lazy unmount (-l) works even if something still holds the
    // folder.
    struct Undo {
        QString folder, before = Paths().MachineDataFolder;
        ~Undo()
        {
            Paths().MachineDataFolder = before;
            QProcess::execute("umount", {"-l", folder});
        }
    } undo{folder};
    Paths().MachineDataFolder = folder;
    testing_support::WriteAll(RegistryFile(), kEarlierStore);
    {
        // The disk is filled to its last byte.
        QFile fill(folder + QStringLiteral("/fill"));
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'x');
        // QFile buffers, so a write can succeed with the disk already full; flush brings the
        // failure to light. Blocks of 1024 bytes go first, then single bytes for room smaller than
        // a block.
        while (fill.write(block) == block.size() && fill.flush()) {
        }
        while (fill.write("x", 1) == 1 && fill.flush()) {
        }
    }
    EXPECT_NE(RegSave(HKEY_CURRENT_USER, kKey, "long", QString(8192, u'x'), false), QString());
    EXPECT_EQ(testing_support::ReadAll(RegistryFile()), QByteArray(kEarlierStore));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show.
    // Ignoring case puts "fill" before "Registry.ini"; by character code the capital R would come
    // first.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase),
              (QStringList{"fill", "Registry.ini"}))
        << "a new file was left beside the store";
}

} // namespace
