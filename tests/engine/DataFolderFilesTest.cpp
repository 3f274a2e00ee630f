// The program's own files in its data folder, through the real program:
// settings, logs, profiles, run histories, reference lists and language
// files that are no regular file are neither written nor waited on; a
// damaged profile is neither run nor rewritten; a full data disk leaves
// every whole file as it was; the leftovers of a killed run go at the next
// start unless a running process holds them; a run opens each of its logs
// and the mount table once.
#include "EngineRunSupport.h"

#include <QDirIterator>
#include <QMap>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <utime.h>

namespace {

using namespace engine_run;

// What stands in place of a stored file.
enum class Entry { DeviceLink, DanglingLink, Fifo, Folder, RegularLink };

const char* entryName(Entry e)
{
    switch (e) {
    case Entry::DeviceLink: return "a link to a device";
    case Entry::DanglingLink: return "a link to nothing";
    case Entry::Fifo: return "a FIFO";
    case Entry::Folder: return "a folder";
    case Entry::RegularLink: return "a link to a regular file";
    }
    return "";
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

mode_t typeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

class DataFolderFiles : public EngineRun {
protected:
    // A data folder of its own for one case of a table.
    void freshDataFolder(const QString& name)
    {
        data = dir.path() + u'/' + name + QStringLiteral("/data");
        QDir().mkpath(data + QStringLiteral("/profile"));
    }

    // A one-way profile "K" (mode 0) or a two-way one (mode 3) of one pair
    // with one file to copy.
    void oneProfile(int mode, const QString& more = {})
    {
        const QString root = QFileInfo(data).path();
        putFile(root + QStringLiteral("/src/a.txt"), "a");
        QDir().mkpath(root + QStringLiteral("/dst"));
        profile(QStringLiteral("K"), mode, {{root + QStringLiteral("/src"), root + QStringLiteral("/dst")}}, more);
    }

    // Puts the entry at the path; a link's destination lies outside the
    // data folder. The destination a link leads to is returned.
    QString place(Entry e, const QString& at)
    {
        QDir().mkpath(QFileInfo(at).path());
        QFile::remove(at);
        const QString aside = QFileInfo(data).path() + QStringLiteral("/aside-") + QFileInfo(at).fileName();
        switch (e) {
        case Entry::DeviceLink:
            // A device of the test's own where the test may make one (the
            // null device's numbers), a FIFO elsewhere.
            if (::geteuid() != 0 || ::mknod(native(aside).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                EXPECT_EQ(::mkfifo(native(aside).constData(), 0644), 0);
            break;
        case Entry::DanglingLink: break;
        case Entry::Fifo: EXPECT_EQ(::mkfifo(native(at).constData(), 0644), 0); return {};
        case Entry::Folder: EXPECT_TRUE(QDir().mkpath(at)); return {};
        case Entry::RegularLink:
            if (!QFileInfo::exists(at + QStringLiteral(".keep")))
                WriteAll(aside, {});
            else
                EXPECT_TRUE(QFile::rename(at + QStringLiteral(".keep"), aside));
            break;
        }
        EXPECT_EQ(::symlink(native(aside).constData(), native(at).constData()), 0);
        return aside;
    }

    QString errorLog() const { return fileText(data + QStringLiteral("/Log/error.txt")); }

    // Every log of the data folder with the process's own error output.
    QString allLogs(const child_process::Result& r) const
    {
        QString all = r.Err + r.Out;
        QDirIterator it(data, {QStringLiteral("*.txt")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!file.contains(QStringLiteral("/lang/")))
                all += u'\n' + fileText(file);
        }
        return all;
    }
};

// Each stored file the program writes, with what it takes to make the
// program write it; "K" is a profile of one pair.
struct Writer {
    const char* Relative;
    int Mode;           // of the profile K
    bool KeepsProfile;  // the profile itself is the entry: K is written there
    const char* More = "";
    bool English = false; // the interface in English (the tests' own is German)
};

// A run writes its logs line by line and looks at its roots' drives again
// and again: each log it appends to (the program log, the run's own log
// beside the profile) is opened for appending once, and the mount table is
// opened once, however many lines and looks the run makes.
TEST_F(DataFolderFiles, EachLogAndTheMountTableAreOpenedOncePerRun)
{
    oneProfile(0);
    withoutDisplay = true; // as a scheduled or scripted run starts
    QProcess program;
    syscall_gate::Gate gate({SYS_open, SYS_openat, SYS_openat2});
    if (!startHeld(program, {QStringLiteral("K")}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    QMap<QString, int> appends;
    int mountTables = 0;
    syscall_gate::Call call;
    while (gate.Next(call)) {
        const bool at = call.Number != SYS_open;
        const QString name = QFile::decodeName(syscall_gate::TextIn(call.Thread, call.Args[at ? 1 : 0]));
        // openat2 keeps its flags in a structure; the log opens are openat.
        const quint64 flags = call.Number == SYS_openat2 ? 0 : call.Args[at ? 2 : 1];
        if (flags & O_APPEND)
            ++appends[name];
        mountTables += name == QStringLiteral("/proc/self/mountinfo");
        gate.Continue(call);
    }
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_EQ(program.exitCode(), 0) << show(programLogLines());
    EXPECT_EQ(ReadAll(QFileInfo(data).path() + QStringLiteral("/dst/a.txt")), "a");
    EXPECT_GE(programLogLines().size(), 5) << "a run of several lines";
    EXPECT_TRUE(appends.contains(data + QStringLiteral("/Log/dorader.txt"))) << appends.keys().join(u' ').toStdString();
    EXPECT_GE(appends.size(), 2) << "the program log and the run's own";
    for (auto it = appends.cbegin(); it != appends.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_EQ(mountTables, 1);
}

TEST_F(DataFolderFiles, EntriesThatAreNoRegularFileAreNeitherWrittenNorWaitedOn)
{
    const Writer writers[] = {
        {"Dorader.data", 0, false}, // the start-up's settings
        {"Log/dorader.txt", 0, false}, // the program log
        {"profile/K.v4p", 0, true}, // the profile's last start
        {"profile/K.v4d", 0, false}, // the run history
        {"profile/K.last.txt", 0, false}, // the profile's log of its last run
        {"profile/K.v4r", 3, false, "[FileConflict]\nActivated=1\n"}, // the reference list of a two-way run
        {"lang/lang_eng.txt", 0, false, "", true}, // the language file the start lays out
    };
    const Entry entries[] = {Entry::DeviceLink, Entry::DanglingLink, Entry::Fifo, Entry::Folder, Entry::RegularLink};
    int n = 0;
    for (const Writer& w : writers) {
        for (const Entry e : entries) {
            SCOPED_TRACE(std::string(w.Relative) + " as " + entryName(e));
            freshDataFolder(QStringLiteral("case%1").arg(++n));
            oneProfile(w.Mode, QString::fromLatin1(w.More));
            const QString at = data + u'/' + QString::fromLatin1(w.Relative);
            if (w.KeepsProfile && e == Entry::RegularLink)
                ASSERT_TRUE(QFile::rename(at, at + QStringLiteral(".keep")));
            const QString destination = place(e, at);
            const mode_t destinationType = destination.isEmpty() ? 0 : typeOf(destination);

            QProcessEnvironment env = child_process::Environment({{"DORADER_DATA", data}});
            if (w.English)
                env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
            const child_process::Result r =
                child_process::Run(kProgram, {QStringLiteral("K"), QStringLiteral("-h")}, env, 20000);
            EXPECT_TRUE(r.Finished) << "the program still ran after 20 s";
            if (!r.Finished)
                continue;

            if (e == Entry::RegularLink) {
                EXPECT_EQ(typeOf(at), mode_t(S_IFLNK)) << "the link was replaced";
                EXPECT_EQ(typeOf(destination), mode_t(S_IFREG));
                // A linked profile is not listed, so not run; the file it
                // leads to stays whole.
                if (w.KeepsProfile)
                    EXPECT_TRUE(FromUtf16Le(ReadAll(destination)).contains(QStringLiteral("Z0=")));
                else
                    EXPECT_GT(QFileInfo(destination).size(), 0) << "nothing was written through the link";
                continue;
            }
            switch (e) {
            case Entry::DeviceLink:
            case Entry::DanglingLink:
                EXPECT_EQ(typeOf(at), mode_t(S_IFLNK)) << "the link was replaced";
                if (e == Entry::DeviceLink)
                    EXPECT_EQ(typeOf(destination), destinationType) << "the device was replaced";
                else
                    EXPECT_FALSE(exists(destination)) << "a file was created at the link's destination";
                break;
            case Entry::Fifo: EXPECT_EQ(typeOf(at), mode_t(S_IFIFO)); break;
            case Entry::Folder:
                EXPECT_EQ(typeOf(at), mode_t(S_IFDIR));
                EXPECT_EQ(QDir(at).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
                break;
            case Entry::RegularLink: break;
            }
            // The refusal names the file, in a log or on the terminal.
            EXPECT_TRUE(allLogs(r).contains(at)) << r.Err.toStdString() << errorLog().toStdString();
            EXPECT_FALSE(QDir(QFileInfo(at).path())
                             .entryList({QStringLiteral(".*.new")}, QDir::Files | QDir::Hidden)
                             .size())
                << "a new file was left beside it";
        }
    }
}

// The registry file beside them is no different: a run never waits on what
// stands in its place and never writes through it.
TEST_F(DataFolderFiles, ARegistryFileThatIsNoRegularFileNeverHoldsARunUp)
{
    int n = 0;
    for (const Entry e : {Entry::Fifo, Entry::DeviceLink, Entry::DanglingLink}) {
        SCOPED_TRACE(entryName(e));
        freshDataFolder(QStringLiteral("registry%1").arg(++n));
        oneProfile(0);
        const QString at = data + QStringLiteral("/Registry.ini");
        const QString destination = place(e, at);
        const mode_t destinationType = destination.isEmpty() ? 0 : typeOf(destination);

        const child_process::Result r = child_process::Run(kProgram, {QStringLiteral("K"), QStringLiteral("-h")},
                                                           child_process::Environment({{"DORADER_DATA", data}}), 20000);
        ASSERT_TRUE(r.Finished) << "the program still ran after 20 s";
        EXPECT_EQ(r.ExitCode, 0) << allLogs(r).toStdString();
        EXPECT_EQ(ReadAll(QFileInfo(data).path() + QStringLiteral("/dst/a.txt")), "a");
        EXPECT_EQ(typeOf(at), e == Entry::Fifo ? mode_t(S_IFIFO) : mode_t(S_IFLNK)) << "the entry was replaced";
        if (!destination.isEmpty())
            EXPECT_EQ(typeOf(destination), destinationType) << "something was written at the link's destination";
    }
}

// Bytes of a profile K whose pair is src -> dst below the folder.
QByteArray profileBytes(const QString& root)
{
    QString text = QStringLiteral("[General]\nCopyMode=0\n[DataProtection]\nMode=0\n[DestFolder]\nZ0=%1/dst\n"
                                  "Z0Check=-1\n[SourceFolder]\nQ0=%1/src\nQ0Check=-1\nQ0QUK=0\n")
                       .arg(root);
    return Utf16Le(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

TEST_F(DataFolderFiles, ADamagedProfileIsNeitherRunNorRewritten)
{
    const QString root = dir.path();
    putFile(root + QStringLiteral("/src/a.txt"), "a");
    const QByteArray sound = profileBytes(root);
    const qsizetype dest = sound.indexOf(Utf16Le(QStringLiteral("[DestFolder]")));
    const qsizetype source = sound.indexOf(Utf16Le(QStringLiteral("[SourceFolder]")));
    QByteArray zeroed = sound;
    zeroed.replace(dest, 64, QByteArray(64, '\0'));
    QByteArray nulAndSurrogate = sound;
    nulAndSurrogate.insert(source, QByteArray("\0\0\x00\xD8\r\0\n\0", 8)); // U+0000, a lone U+D800, CR LF
    const struct {
        const char* What;
        QByteArray Bytes;
        const char* Reason;
    } cases[] = {
        {"a zeroed block over a section", zeroed, "U+0000"},
        {"U+0000 and a lone surrogate before a section", nulAndSurrogate, "U+0000"},
        {"a lone surrogate alone", QByteArray(sound).insert(source, QByteArray("\x00\xDB\r\0\n\0", 6)), "U+DB00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WriteAll(profilePath(QStringLiteral("K")), c.Bytes);
        const child_process::Result r = run({QStringLiteral("K")});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(ReadAll(profilePath(QStringLiteral("K"))), c.Bytes) << "the profile was rewritten";
        EXPECT_TRUE(r.Err.contains(profilePath(QStringLiteral("K")))) << r.Err.toStdString();
        EXPECT_TRUE(r.Err.contains(QString::fromLatin1(c.Reason))) << r.Err.toStdString();
        EXPECT_TRUE(programLog().contains(QString::fromLatin1(c.Reason))) << programLog().toStdString();
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/dst/a.txt")));
    }

    // A sound profile that cannot start (no pair ticked) is not rewritten
    // with its start either.
    QByteArray unticked = sound;
    unticked.replace(Utf16Le(QStringLiteral("Q0Check=-1")), Utf16Le(QStringLiteral("Q0Check=0")));
    WriteAll(profilePath(QStringLiteral("K")), unticked);
    {
        const child_process::Result r = run({QStringLiteral("K")});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(ReadAll(profilePath(QStringLiteral("K"))), unticked) << "the profile was rewritten";
    }

    // Lone surrogates of U+DC80..U+DCFF carry the bytes of names that are no
    // UTF-8: such a profile runs and keeps them.
    const QByteArray oddSource = native(root) + "/src\xE9";
    ASSERT_EQ(::mkdir(oddSource.constData(), 0755), 0);
    {
        const int fd = ::open((oddSource + "/b.txt").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "b", 1), 1);
        ::close(fd);
    }
    QByteArray withOddName = sound;
    const QByteArray plain = Utf16Le(root + QStringLiteral("/src\r\n"));
    withOddName.replace(plain, Utf16Le(root + QStringLiteral("/src")) + QByteArray("\xE9\xDC\r\0\n\0", 6));
    ASSERT_NE(withOddName, sound);
    WriteAll(profilePath(QStringLiteral("K")), withOddName);
    const child_process::Result r = run({QStringLiteral("K")});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString() << programLog().toStdString();
    EXPECT_EQ(ReadAll(root + QStringLiteral("/dst/b.txt")), "b");
    // Qt cannot remove a name that is no UTF-8.
    ::unlink((oddSource + "/b.txt").constData());
    ::rmdir(oddSource.constData());
}

TEST_F(DataFolderFiles, AFullDataDiskLeavesEveryWholeFileAsItWas)
{
    if (!mountSmallTmpfs(data, QStringLiteral("400k")))
        GTEST_SKIP() << "a small file system for the data folder needs root";
    const QString root = dir.path();
    QDir().mkpath(data + QStringLiteral("/profile"));
    putFile(root + QStringLiteral("/src/a.txt"), "a");
    // A two-way run that gives a list, then a change for the next run.
    profile(QStringLiteral("FD"), 3, {{root + QStringLiteral("/src"), root + QStringLiteral("/dst")}},
            QStringLiteral("[FileConflict]\nActivated=1\n"));
    ASSERT_EQ(run({QStringLiteral("FD")}).ExitCode, 0) << programLog().toStdString();
    const QString list = data + QStringLiteral("/profile/FD.v4r");
    ASSERT_GT(QFileInfo(list).size(), 0);
    putFile(root + QStringLiteral("/src/b.txt"), "b");
    const QByteArray profileBefore = ReadAll(profilePath(QStringLiteral("FD")));
    const QByteArray settingsBefore = ReadAll(data + QStringLiteral("/Dorader.data"));

    // The disk is filled to its last byte.
    {
        QFile fill(data + QStringLiteral("/fill"));
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (fill.write(block) == block.size() && fill.flush()) {
        }
        const QByteArray byte(1, 'x');
        while (fill.write(byte) == 1 && fill.flush()) {
        }
    }
    const child_process::Result r = run({QStringLiteral("FD")});
    ASSERT_TRUE(r.Finished);

    EXPECT_EQ(ReadAll(profilePath(QStringLiteral("FD"))), profileBefore);
    EXPECT_EQ(ReadAll(data + QStringLiteral("/Dorader.data")), settingsBefore);
    // The list is the old one or none; never a cut or an empty one.
    EXPECT_TRUE(!exists(list) || QFileInfo(list).size() > 0) << "the reference list was left empty";
    if (!exists(list)) {
        QFile::remove(data + QStringLiteral("/fill"));
        EXPECT_TRUE(allLogs(r).contains(list)) << allLogs(r).toStdString();
    }
    EXPECT_EQ(QDir(data + QStringLiteral("/profile")).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(DataFolderFiles, LeftoversOfAKilledRunGoAtTheNextStartUnlessAProcessHoldsThem)
{
    oneProfile(0);
    const QString temp = data + QStringLiteral("/temp/");
    const QString profiles = data + QStringLiteral("/profile/");
    const QStringList orphans = {temp + QStringLiteral("S461234567.txt"), profiles + QStringLiteral("K1A2B.tmp"),
                                 profiles + QStringLiteral("sub/Mon9.tmp")};
    const QStringList held = {temp + QStringLiteral("S461234568.txt"), profiles + QStringLiteral("KC3D4.tmp")};
    const QStringList users = {profiles + QStringLiteral("notes.tmp"), temp + QStringLiteral("Sent.txt")};
    std::vector<int> locks;
    for (const QString& f : orphans + held + users) {
        putFile(f, "x");
        // Written an hour ago.
        const struct utimbuf hourAgo{::time(nullptr) - 3600, ::time(nullptr) - 3600};
        ASSERT_EQ(::utime(native(f).constData(), &hourAgo), 0);
    }
    // A running process holds these as the program holds its own.
    for (const QString& f : held) {
        const int fd = ::open(native(f).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_SH), 0);
        locks.push_back(fd);
    }

    const child_process::Result r = run({QStringLiteral("K")});
    for (const int fd : locks)
        ::close(fd);
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << programLog().toStdString();
    for (const QString& f : orphans)
        EXPECT_FALSE(exists(f)) << f.toStdString();
    for (const QString& f : held + users)
        EXPECT_TRUE(exists(f)) << f.toStdString();
    // The run's own temporary logs went at its end.
    EXPECT_EQ(QDir(profiles).entryList({QStringLiteral("*.tmp")}, QDir::Files), (QStringList{"KC3D4.tmp", "notes.tmp"}));
}

} // namespace
