// The data backup archive end to end: the export's entry list per choice of
// groups (read by unzip and 7z), its name, place and permissions, the
// import's round trip into a second data folder, every hostile or damaged
// archive refused with the data folder unchanged, a swap that fails halfway
// rolled back, a kill during the swap, the probe's locks, and full file
// systems (a tmpfs in a user namespace, where the machine allows one).
#include "TestSupport.h"
#include "backup/ZipReader.h"
#include "core/ProgramPaths.h"
#include "core/SettingsRestored.h"
#include "platform/NamedMutex.h"
#include "platform/Trash.h"
#include "tools/importexport/DataExport.h"
#include "tools/importexport/DataImport.h"
#include "settings/DataFolders.h"
#include "system/MainInit.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// Points the program's paths at another data folder.
void useDataFolder(const QString& folder)
{
    qputenv("DORADER_DATA", folder.toUtf8());
    InitMain();
    const QString err = InitMainAll();
    // A failed ASSERT leaves only this helper. The calling test goes on with the failure recorded,
    // so later messages can be mere consequences of this one.
    ASSERT_TRUE(err.isEmpty()) << err.toStdString();
    // Made here, ahead of the snapshots the tests take: treeHash lists folders as well as files,
    // so a temp folder first created by an import would count as a change to the data folder.
    QDir().mkpath(Paths().TempFolder);
}

void put(const QString& path, const QByteArray& bytes)
{
    // Parent folders are created on the way, so a test can name a nested path directly. It also
    // lets a test turn a name into a folder by putting a file below it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteAll(path, bytes);
}

// Relative path -> content hash of every file below the folder.
QMap<QString, QByteArray> treeHash(const QString& folder)
{
    // A map, so two snapshots compare by path and content, whatever order the file system lists
    // its entries in.
    QMap<QString, QByteArray> files;
    // QDir::Hidden and QDir::System widen the listing, so that hidden files and links without a
    // target do not go unnoticed. A link to a file is hashed by the content of its target, and a
    // link to a folder is not descended into.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path),
                     QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256).toHex());
    }
    // Folders get a key ending in a slash and an empty value. An empty folder that an import
    // leaves behind, or one that a rollback fails to remove, therefore makes two snapshots differ.
    QDirIterator dirs(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (dirs.hasNext())
        files.insert(QDir(folder).relativeFilePath(dirs.next()) + u'/', QByteArray());
    return files;
}

// Returns the standard output as lines without the empty ones. The exit code is handed out only
// when the caller asks for it.
QStringList run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    // -1 waits without a time limit, so a program that never ends would hang the test run.
    p.waitForFinished(-1);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// A data folder with every kind of file, those that must never be stored
// among them.
void fillDataFolder(const QString& d)
{
    // Global.data, ServiceTaskStatus.data and Other.bin appear in none of the expected entry lists
    // below. Each file holds its own name as content, so a file restored under the wrong name
    // shows up in a comparison.
    for (const char* name : {"Dorader.data", "Scheduler.data", "RozodUzar.v4p", "template.v4p", "DoraderMain.bin",
                             "SchedulerLog.bin", "Global.data", "ServiceTaskStatus.data", "Other.bin"})
        put(d + u'/' + QString::fromLatin1(name), QByteArray("content of ") + name);
    // On disk the folder is "Log", while the archive's entries begin with "log/". Of these three
    // files only dorader.txt is expected in an archive: a .txt file lying directly in the folder.
    put(d + QStringLiteral("/Log/dorader.txt"), "log");
    put(d + QStringLiteral("/Log/old.log"), "not a txt");
    put(d + QStringLiteral("/Log/sub/deep.txt"), "sub-folder of the log folder");
    // Tasks are taken from the folder itself, not from sub-folders, so 3.v4t is expected nowhere.
    // The .txt file comes along only when task logs are chosen as well as tasks.
    put(d + QStringLiteral("/Task/1.v4t"), "task 1");
    put(d + QStringLiteral("/Task/2.v4ts"), "task 2 state");
    put(d + QStringLiteral("/Task/1.txt"), "task log");
    put(d + QStringLiteral("/Task/sub/3.v4t"), "nested task");
    // Profiles, unlike tasks, are collected from sub-folders at every depth. The choice of
    // profiles alone takes .v4p, .v4r and .ico files; the .v4d and .txt files below need the
    // profile logs too.
    put(d + QStringLiteral("/profile/P1.v4p"), "profile");
    put(d + QStringLiteral("/profile/P1.v4r"), "references");
    put(d + QStringLiteral("/profile/P1.ico"), "icon");
    put(d + QStringLiteral("/profile/P1.v4d"), "history");
    put(d + QStringLiteral("/profile/P1.txt"), "profile log");
    put(d + QStringLiteral("/profile/P1.last.txt"), "last log");
    put(d + QStringLiteral("/profile/Sub/Deep/P2.v4p"), "nested profile");
    put(d + QStringLiteral("/profile/Sub/Deep/P2.err.txt"), "nested error log");
    // A link is no data of the program's: never stored, so the archive restores.
    QFile::link(d + QStringLiteral("/profile/P1.v4p"), d + QStringLiteral("/profile/Link.v4p"));
    // Only s.vbs is expected in an archive: x.js has another extension and t.vbs lies in a
    // sub-folder.
    put(d + QStringLiteral("/Scripts/s.vbs"), "script");
    put(d + QStringLiteral("/Scripts/x.js"), "not a script of the list");
    put(d + QStringLiteral("/Scripts/sub/t.vbs"), "nested script");
    put(d + QStringLiteral("/Archive/a.txt"), "archived log");
    put(d + QStringLiteral("/Archive/b.zip"), "archived logs");
    put(d + QStringLiteral("/Archive/sub/c.txt"), "nested archived");
    // These two folders belong to no group, so no choice stores them, not even allGroups().
    put(d + QStringLiteral("/Screenshot/s.txt"), "screenshot folder");
    put(d + QStringLiteral("/temp/t.txt"), "temp folder");
}

BackupGroupChoice allGroups()
{
    // A new BackupGroupChoice has each group switched off. The tests that set a single group and
    // expect only its entries depend on that.
    BackupGroupChoice c;
    c.Options = c.Logs = c.Profiles = c.ProfileLogs = c.Tasks = c.TaskLogs = c.Scripts = c.Archive = true;
    return c;
}

// gtest builds a new fixture object for each test, so each starts with two empty temporary
// folders. Backups and handmade archives go below m_root, outside the data folder, and therefore
// never show up in a snapshot of it.
class DataBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flag outlives a single test within the process. Without this reset, a test that
        // restores the options would make a later one that expects the flag unset fail.
        ClearSettingsRestored();
        useDataFolder(m_data.path());
        // Must follow useDataFolder, since Paths() names this test's folder only from then on.
        fillDataFolder(Paths().DataFolder);
        m_backup = m_root.path() + QStringLiteral("/backup");
        QDir().mkpath(m_backup);
    }
    // A test that switched to a second data folder has already deleted it by now, because its
    // QTemporaryDir is a local variable of the test body.
    void TearDown() override { InitProgramFolders(); }

    // Exports the choice at the fixed moment; the log lines in `log`.
    bool exportNow(const BackupGroupChoice& choice, QStringList* log = nullptr)
    {
        DataExport e;
        e.Choice = choice;
        e.BackupFolder = m_backup;
        // The quoted part is taken literally and the rest is filled in from Moment. The first mm
        // is the month and the second the minutes, so the name becomes "Dorader4Backup 26_03_15
        // 14_05_09.zip".
        e.NameTemplate = QStringLiteral("\"Dorader4Backup\" yy_mm_dd hh_mm_ss");
        // With a fixed moment, every export has the same file name. Tests can plant an older
        // archive under exactly that name before they export.
        e.Moment = QDateTime(QDate(2026, 3, 15), QTime(14, 5, 9));
        e.Log = [log](const QString& line) {
            if (log)
                *log << line;
        };
        // The path and the count are read only after Run. They are kept even when it fails, so a
        // test must check the returned value before it relies on m_archive.
        const bool ok = e.Run();
        m_archive = e.ArchivePath();
        m_stored = e.FilesStored();
        return ok;
    }

    // `swapped` is called with the target path of each file once it has been put in place. Tests
    // use it to see how far a swap got, or to stop in the middle of one.
    bool importNow(const QString& archive, const BackupGroupChoice& choice, QStringList* log = nullptr,
                   std::function<void(const QString&)> swapped = {})
    {
        DataImport i;
        i.Choice = choice;
        i.ArchivePath = archive;
        i.Swapped = std::move(swapped);
        i.Log = [log](const QString& line) {
            if (log)
                *log << line;
        };
        // The results go into members as well as the return value, so a test can check the restart
        // flag and the file count after the import object is gone.
        m_lastImport = i.Run();
        m_restart = i.RestartNeeded();
        m_imported = i.FilesImported();
        return m_lastImport;
    }

    QString makeZip(const QString& name, const QJsonArray& entries)
    {
        // The entries travel to the Python helper as a single JSON argument. Each has a name and
        // data, and may carry "raw", "link" or "flip" to ask for an archive that an ordinary ZIP
        // writer would not produce.
        const QString path = m_root.path() + u'/' + name;
        int code = -1;
        run(QStringLiteral("python3"),
            {QStringLiteral(DORADER_TESTS_SOURCE_DIR "/tools_importexport/make_zip.py"), path,
             QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact))},
            &code);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns
        // void.
        EXPECT_EQ(code, 0) << name.toStdString();
        return path;
    }

    // m_root and m_data are removed with the fixture. The plain values further down hold the
    // outcome of the latest exportNow or importNow, and the next call overwrites them.
    QTemporaryDir m_root;
    QTemporaryDir m_data;
    QString m_backup;
    QString m_archive;
    qint64 m_stored = 0;
    bool m_lastImport = false;
    bool m_restart = false;
    qint64 m_imported = 0;
};

QJsonObject entry(const QString& name, const QString& data = QStringLiteral("x"))
{
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("data"), data}};
}

} // namespace

TEST_F(DataBackupTest, EachChoiceStoresExactlyItsEntries)
{
    // Builds a choice inside an expression, so that each row of the table can state its groups on
    // the spot.
    const auto choice = [](auto set) {
        BackupGroupChoice c;
        set(c);
        return c;
    };
    // The row with task logs but no tasks also switches on the program's logs. On its own it would
    // store nothing, and then there would be no archive to list.
    const struct {
        const char* what;
        BackupGroupChoice choice;
        // Kept in the order QString sorting gives, by character code: "Dorader.data" comes before
        // "DoraderMain.bin" because the dot sorts before M, and "template.v4p" comes after every
        // capital. A new entry has to be inserted at its sorted place.
        QStringList entries;
    } cases[] = {
        {"options", choice([](BackupGroupChoice& c) { c.Options = true; }),
         {"Dorader.data", "DoraderMain.bin", "RozodUzar.v4p", "Scheduler.data", "SchedulerLog.bin", "template.v4p"}},
        {"logs", choice([](BackupGroupChoice& c) { c.Logs = true; }), {"log/dorader.txt"}},
        {"tasks alone", choice([](BackupGroupChoice& c) { c.Tasks = true; }), {"Task/1.v4t", "Task/2.v4ts"}},
        {"task logs need the tasks", choice([](BackupGroupChoice& c) { c.TaskLogs = true, c.Logs = true; }),
         {"log/dorader.txt"}},
        {"tasks with logs", choice([](BackupGroupChoice& c) { c.Tasks = c.TaskLogs = true; }),
         {"Task/1.txt", "Task/1.v4t", "Task/2.v4ts"}},
        {"profiles", choice([](BackupGroupChoice& c) { c.Profiles = true; }),
         {"profile/P1.ico", "profile/P1.v4p", "profile/P1.v4r", "profile/Sub/Deep/P2.v4p"}},
        {"profiles with logs", choice([](BackupGroupChoice& c) { c.Profiles = c.ProfileLogs = true; }),
         {"profile/P1.ico", "profile/P1.last.txt", "profile/P1.txt", "profile/P1.v4d", "profile/P1.v4p",
          "profile/P1.v4r", "profile/Sub/Deep/P2.err.txt", "profile/Sub/Deep/P2.v4p"}},
        {"scripts", choice([](BackupGroupChoice& c) { c.Scripts = true; }), {"Scripts/s.vbs"}},
        {"archive", choice([](BackupGroupChoice& c) { c.Archive = true; }), {"Archive/a.txt", "Archive/b.zip"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes the same archive name, so the folder is emptied first. Otherwise the
        // previous case's archive would be lying there and be treated as an older one.
        QDir(m_backup).removeRecursively();
        QDir().mkpath(m_backup);
        QStringList log;
        ASSERT_TRUE(exportNow(c.choice, &log)) << log.join(u'\n').toStdString();
        EXPECT_EQ(m_archive, m_backup + QStringLiteral("/Dorader4Backup 26_03_15 14_05_09.zip"));
        // -Z1 prints the bare entry names, one to a line. They come in archive order, so they are
        // sorted before the comparison.
        QStringList listed = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), m_archive});
        listed.sort();
        EXPECT_EQ(listed, c.entries);
        EXPECT_EQ(m_stored, c.entries.size());
        int code = -1;
        // -t unpacks each entry in memory and checks its CRC; 7z repeats this as a second,
        // independent reader.
        run(QStringLiteral("unzip"), {QStringLiteral("-tq"), m_archive}, &code);
        EXPECT_EQ(code, 0);
        run(QStringLiteral("7z"), {QStringLiteral("t"), m_archive}, &code);
        EXPECT_EQ(code, 0);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(m_archive).constData(), &st), 0);
        // Only the owner may read or write the archive, since it holds the program's settings and
        // logs.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Nothing else lies in the backup folder: no temporary file or folder.
        EXPECT_EQ(QDir(m_backup).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(m_archive).fileName()});
        // "übersprungen" means skipped. Files outside the choice, and the link in the profile
        // folder, are left out without a line in the log.
        for (const QString& line : log)
            EXPECT_FALSE(line.contains(QStringLiteral("übersprungen"))) << line.toStdString();
    }
}

TEST_F(DataBackupTest, AnExportThatStoresNothingKeepsTheOlderArchive)
{
    // With the scripts folder gone, the one chosen group has nothing to store.
    QDir(Paths().ScriptsFolder).removeRecursively();
    const QString older = m_backup + QStringLiteral("/Dorader4Backup 26_03_15 14_05_09.zip");
    put(older, "the older archive");
    BackupGroupChoice c;
    c.Scripts = true;
    // Nothing to store counts as success, so a caller has to look at the number of stored files to
    // tell the two outcomes apart.
    EXPECT_TRUE(exportNow(c));
    EXPECT_EQ(m_stored, 0);
    EXPECT_EQ(ReadAll(older), QByteArray("the older archive"));
    // The single entry is the older archive, which shows that no temporary file stays behind
    // either.
    EXPECT_EQ(QDir(m_backup).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(DataBackupTest, ASameNamedOlderArchiveGoesToTheTrashOnlyWhenTheNewOneIsComplete)
{
    const QString older = m_backup + QStringLiteral("/Dorader4Backup 26_03_15 14_05_09.zip");
    put(older, "the older archive");
    BackupGroupChoice c;
    c.Tasks = true;
    ASSERT_TRUE(exportNow(c));
    ZipReader reader;
    // Open returns 0 on success. The old path now leads to the new archive, whose two entries are
    // 1.v4t and 2.v4ts.
    ASSERT_EQ(reader.Open(older), 0);
    EXPECT_EQ(reader.Entries().size(), 2);
    bool trashed = false;
    // The trash keeps its files below "files" and may rename one when the name is taken, so the
    // older archive is looked for by content and not by name.
    QDirIterator it(HomeTrashFolder() + QStringLiteral("/files"), QDir::Files);
    while (it.hasNext())
        trashed |= ReadAll(it.next()) == "the older archive";
    EXPECT_TRUE(trashed);
}

TEST_F(DataBackupTest, LockedFilesAreStoredAndTheArchiveNeverHoldsItself)
{
    // The lock lives until the end of the test and so covers the whole export. The log file must
    // be stored all the same.
    HeldLock lock(Paths().LogFolder + QStringLiteral("/dorader.txt"));
    // The backup folder is the archive folder, and an older archive of the
    // same name lies there: neither it nor the one being written is stored.
    m_backup = Paths().ArchiveFolder;
    // No slash is added here, because the folder paths from Paths() already end in one.
    put(m_backup + QStringLiteral("Dorader4Backup 26_03_15 14_05_09.zip"), "older");
    BackupGroupChoice c;
    c.Logs = c.Archive = true;
    ASSERT_TRUE(exportNow(c));
    QStringList listed = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), m_archive});
    listed.sort();
    // b.zip is stored although it lies beside the two archives that are left out. Their exclusion
    // thus goes by the archive's own name and not by the extension.
    EXPECT_EQ(listed, (QStringList{"Archive/a.txt", "Archive/b.zip", "log/dorader.txt"}));
}

TEST_F(DataBackupTest, ARoundTripGivesIdenticalFilesInASecondDataFolder)
{
    ASSERT_TRUE(exportNow(allGroups()));
    // Copied before the switch, since Paths() names the second folder afterwards and both are
    // needed for the comparison.
    const QString first = Paths().DataFolder;
    QTemporaryDir second;
    useDataFolder(second.path());
    QStringList log;
    ASSERT_TRUE(importNow(m_archive, allGroups(), &log)) << log.join(u'\n').toStdString();
    EXPECT_TRUE(m_restart);
    // The flag goes with the options. The last test imports tasks and profiles only and expects it
    // unset, although a restart is needed there too.
    EXPECT_TRUE(SettingsRestored());
    EXPECT_EQ(m_imported, m_stored);
    // Goes by the archive's own list, so files that were deliberately not stored are not expected
    // in the second folder.
    for (const QString& name : run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), m_archive})) {
        QString onDisk = name;
        // Only the archive spells this folder in lower case: "log/dorader.txt" becomes
        // "Log/dorader.txt", the name on disk.
        if (onDisk.startsWith(QStringLiteral("log/")))
            onDisk.replace(0, 3, QStringLiteral("Log"));
        EXPECT_EQ(ReadAll(first + u'/' + onDisk), ReadAll(second.path() + u'/' + onDisk)) << onDisk.toStdString();
        EXPECT_TRUE(QFileInfo::exists(second.path() + u'/' + onDisk)) << onDisk.toStdString();
    }
    // On a file system that tells upper from lower case, a careless import would create "log"
    // beside "Log".
    EXPECT_FALSE(QFileInfo::exists(second.path() + QStringLiteral("/log")));
    // Nothing is left in the temp folder.
    EXPECT_TRUE(QDir(Paths().TempFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// Names holding "*" or "?" are names like others: each such profile is
// stored once, beside the one its name would match as a pattern, and comes
// back in a second data folder.
TEST_F(DataBackupTest, NamesHoldingWildcardsAreStoredAndComeBack)
{
    // Read as a pattern, "*x.v4p" matches both itself and "ax.v4p". If the export listed files by
    // pattern, ax.v4p would be stored twice, which the count of exactly one rules out.
    const QStringList names = {QStringLiteral("*x.v4p"), QStringLiteral("?.v4p"), QStringLiteral("ax.v4p")};
    for (const QString& name : names)
        put(Paths().ProfileFolder + u'/' + name, name.toUtf8());
    QStringList log;
    ASSERT_TRUE(exportNow(allGroups(), &log)) << log.join(u'\n').toStdString();
    const QStringList listed = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), m_archive});
    for (const QString& name : names)
        EXPECT_EQ(listed.count(QStringLiteral("profile/") + name), 1) << name.toStdString();
    QTemporaryDir second;
    useDataFolder(second.path());
    ASSERT_TRUE(importNow(m_archive, allGroups(), &log)) << log.join(u'\n').toStdString();
    // Each file holds its own name, so two profiles restored under each other's names would be
    // noticed.
    for (const QString& name : names)
        EXPECT_EQ(ReadAll(Paths().ProfileFolder + u'/' + name), name.toUtf8()) << name.toStdString();
}

// A profile whose file name is not UTF-8 is stored by its bytes and
// imported under those same bytes.
TEST_F(DataBackupTest, ANameThatIsNotUtf8ComesBackByItsBytes)
{
    // The byte 0xFF occurs in no valid UTF-8 text. The escape ends at the dot, which is no hex
    // digit, so it stands for exactly one byte.
    const QByteArray name = "Bad\xff.v4p";
    // Joins folder and name as bytes. The file is then created and looked up with system calls, so
    // no conversion through QString can alter the odd byte.
    auto native = [&](const QString& folder) { return QFile::encodeName(folder) + '/' + name; };
    const int fd = ::open(native(Paths().ProfileFolder).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "odd", 3), 3);
    ::close(fd);
    QStringList log;
    ASSERT_TRUE(exportNow(allGroups(), &log)) << log.join(u'\n').toStdString();
    QTemporaryDir second;
    useDataFolder(second.path());
    ASSERT_TRUE(importNow(m_archive, allGroups(), &log)) << log.join(u'\n').toStdString();
    EXPECT_EQ(m_imported, m_stored);
    struct stat st {};
    ASSERT_EQ(::stat(native(Paths().ProfileFolder).constData(), &st), 0) << log.join(u'\n').toStdString();
    EXPECT_EQ(st.st_size, 3);
}

TEST_F(DataBackupTest, NamesTakeTheSpellingOfExistingEntriesAndMissingGroupsAreNoError)
{
    // Already there with capitals, while the archive spells it PROFILE/work/daily.V4P. The import
    // must overwrite this file and not put a second one beside it.
    put(Paths().ProfileFolder + QStringLiteral("Work/Daily.v4p"), "old daily");
    const QString zip = makeZip(QStringLiteral("case.zip"),
                                {entry(QStringLiteral("PROFILE/work/daily.V4P"), QStringLiteral("new daily")),
                                 entry(QStringLiteral("profile/New/a.v4p"), QStringLiteral("a")),
                                 entry(QStringLiteral("profile/NEW/b.v4p"), QStringLiteral("b"))});
    BackupGroupChoice c;
    // Tasks are chosen although the archive holds none, which must lead to a single log line and
    // not to a failure.
    c.Profiles = c.Tasks = true;
    QStringList log;
    ASSERT_TRUE(importNow(zip, c, &log)) << log.join(u'\n').toStdString();
    EXPECT_EQ(ReadAll(Paths().ProfileFolder + QStringLiteral("Work/Daily.v4p")), "new daily");
    EXPECT_EQ(ReadAll(Paths().ProfileFolder + QStringLiteral("New/a.v4p")), "a");
    // b.v4p was stored below "NEW", but the entry before it had already settled on "New", so both
    // files end up in one folder.
    EXPECT_EQ(ReadAll(Paths().ProfileFolder + QStringLiteral("New/b.v4p")), "b");
    // The text says that the data could not be found in the backup file. Exactly one such line may
    // appear, because the profiles are present.
    EXPECT_TRUE(log.filter(QStringLiteral("konnten in der Sicherungsdatei nicht gefunden werden")).size() == 1);
    EXPECT_TRUE(log.filter(QStringLiteral("'Tasks'")).size() >= 1);
}

TEST_F(DataBackupTest, HostileOrDamagedArchivesAreRefusedBeforeAnythingIsTouched)
{
    // Makes an entry whose stored name is replaced by a raw one. In the cases below both names
    // have the same length, so the exchange moves nothing else in the archive; a new case should
    // keep to that.
    const auto raw = [](const QString& placeholder, const QString& rawName) {
        QJsonObject e = entry(placeholder);
        e.insert(QStringLiteral("raw"), rawName);
        return e;
    };
    // A ZIP archive stores a symbolic link as an entry whose data is the path it points to, so the
    // data here is the link's target.
    QJsonObject link = entry(QStringLiteral("Task/9.v4t"), QStringLiteral("/etc/passwd"));
    link.insert(QStringLiteral("link"), true);
    // Asks the helper to spoil the data, so that it no longer fits its CRC. The name and the rest
    // of the entry stay valid, and the damage shows only once the data is read.
    QJsonObject damaged = entry(QStringLiteral("Task/1.v4t"), QStringLiteral("HELLODATA"));
    damaged.insert(QStringLiteral("flip"), true);
    // Each reason is a piece of the German log text. The duplicate case differs only in upper and
    // lower case, and in the case after it "profile/a" would have to be a file and a folder at
    // once.
    const struct {
        const char* what;
        QJsonArray entries;
        const char* reason;
    } cases[] = {
        {"absolute", {raw(QStringLiteral("XTask/a.v4t"), QStringLiteral("/Task/a.v4t"))}, "absoluter Pfad"},
        {"drive", {raw(QStringLiteral("CXTask/a.v4t"), QStringLiteral("C:Task/a.v4t"))}, "Laufwerk"},
        {"parent", {entry(QStringLiteral("Task/../../x.v4t"))}, ".."},
        {"parent by backslash", {raw(QStringLiteral("Task/XX/x.v4t"), QStringLiteral("Task\\..\\x.v4t"))}, ".."},
        {"empty part", {raw(QStringLiteral("Task/Xa.v4t"), QStringLiteral("Task//a.v4t"))}, "leeren Teil"},
        {"nul", {raw(QStringLiteral("Task/aXb.v4t"), QStringLiteral("Task/a") + QChar(0) + QStringLiteral("b.v4t"))},
         "NUL"},
        {"link", {link}, "symbolische Verknüpfung"},
        {"duplicate", {entry(QStringLiteral("Task/1.v4t")), entry(QStringLiteral("task/1.V4T"))}, "dieselbe Datei"},
        {"file over folder", {entry(QStringLiteral("profile/a")), entry(QStringLiteral("profile/a/b.v4p"))},
         "dieselbe Datei"},
        {"crc", {damaged}, "CRC"},
    };
    BackupGroupChoice c = allGroups();
    // One snapshot serves every case, since each refusal must leave the folder exactly as it was.
    // It takes in the temp folder too, so a staging folder left behind fails the comparison.
    const auto before = treeHash(Paths().DataFolder);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString zip = makeZip(QString::fromLatin1(k.what) + QStringLiteral(".zip"), k.entries);
        QStringList log;
        EXPECT_FALSE(importNow(zip, c, &log));
        EXPECT_TRUE(log.join(u'\n').contains(QString::fromUtf8(k.reason))) << log.join(u'\n').toStdString();
        EXPECT_EQ(treeHash(Paths().DataFolder), before);
    }
    // Not a ZIP archive, a cut-off one, and one with a password.
    put(m_root.path() + QStringLiteral("/noise.zip"), QByteArray(4000, 'z'));
    ASSERT_TRUE(exportNow(allGroups()));
    const QByteArray whole = ReadAll(m_archive);
    // A ZIP reader starts from the record at the very end of the file, and cutting off 30 bytes
    // destroys it.
    put(m_root.path() + QStringLiteral("/cut.zip"), whole.left(whole.size() - 30));
    put(m_root.path() + QStringLiteral("/plain.txt"), "secret");
    int code = -1;
    run(QStringLiteral("zip"),
        {QStringLiteral("-jq"), QStringLiteral("-P"), QStringLiteral("pw"), m_root.path() + QStringLiteral("/enc.zip"),
         m_root.path() + QStringLiteral("/plain.txt")},
        &code);
    ASSERT_EQ(code, 0);
    // missing.zip is never created: a path that leads nowhere has to fail like a damaged archive.
    for (const char* name : {"noise.zip", "cut.zip", "enc.zip", "missing.zip"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(importNow(m_root.path() + u'/' + QString::fromLatin1(name), c));
        EXPECT_EQ(treeHash(Paths().DataFolder), before);
    }
}

TEST_F(DataBackupTest, NothingIsWrittenThroughALinkInTheDataFolder)
{
    // Links planted in the profile folder: one to an outside folder, one as
    // the name of a file the archive restores.
    QTemporaryDir outside;
    put(outside.filePath(QStringLiteral("keep.txt")), "outside");
    const QString profiles = Paths().ProfileFolder;
    // One link stands in for a folder and the next for the file itself, so both a parent on the
    // path and its last part are covered.
    ASSERT_TRUE(QFile::link(outside.path(), profiles + QStringLiteral("sub2")));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("keep.txt")), profiles + QStringLiteral("leaf.v4p")));
    const auto outsideBefore = treeHash(outside.path());
    const QString zip = makeZip(QStringLiteral("links.zip"),
                                {entry(QStringLiteral("profile/sub2/escape11.txt"), QStringLiteral("escaped")),
                                 entry(QStringLiteral("profile/sub2/deeper/escape12.v4p"), QStringLiteral("escaped")),
                                 entry(QStringLiteral("profile/leaf.v4p"), QStringLiteral("replaced")),
                                 entry(QStringLiteral("profile/fine.v4p"), QStringLiteral("fine"))});
    QStringList log;
    // A link in the data folder costs only the files whose path runs over it, and the import as a
    // whole succeeds. This differs from a link inside the archive, which refuses everything.
    ASSERT_TRUE(importNow(zip, allGroups(), &log)) << log.join(u'\n').toStdString();
    EXPECT_EQ(treeHash(outside.path()), outsideBefore);
    // The link is neither followed nor replaced by a regular file.
    EXPECT_TRUE(QFileInfo(profiles + QStringLiteral("leaf.v4p")).isSymLink());
    EXPECT_EQ(ReadAll(profiles + QStringLiteral("fine.v4p")), "fine");
    // Of the four entries only fine.v4p is written. The other three must each be named in the log
    // with the reason.
    EXPECT_EQ(m_imported, 1);
    EXPECT_EQ(log.filter(QStringLiteral("Dateien übersprungen: ")), QStringList{QStringLiteral("Dateien übersprungen: 3")});
    for (const char* skipped : {"sub2/escape11.txt", "sub2/deeper/escape12.v4p", "leaf.v4p"})
        EXPECT_EQ(log.filter(QStringLiteral("Die Datei '%1%2' wurde übersprungen: Der Pfad führt über eine symbolische "
                                            "Verknüpfung.")
                                 .arg(profiles, QString::fromLatin1(skipped)))
                      .size(),
                  1)
            << skipped << "\n" << log.join(u'\n').toStdString();
    // A ".." in a name refuses the whole archive before anything is written.
    const QString parent = makeZip(QStringLiteral("parent.zip"), {entry(QStringLiteral("profile/sub2/../../escape13.txt")),
                                                                 entry(QStringLiteral("profile/fine2.v4p"))});
    // Emptied so that the search below sees only the lines of the second import.
    log.clear();
    EXPECT_FALSE(importNow(parent, allGroups(), &log));
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("escape13.txt"))) << log.join(u'\n').toStdString();
    EXPECT_EQ(treeHash(outside.path()), outsideBefore);
    // fine2.v4p is a valid entry, yet it must not arrive: the names are checked for the whole
    // archive before the first file is written.
    EXPECT_FALSE(QFileInfo::exists(profiles + QStringLiteral("fine2.v4p")));
}

TEST_F(DataBackupTest, ASwapThatFailsHalfwayPutsEveryFileBack)
{
    BackupGroupChoice c;
    c.Options = c.Tasks = c.Profiles = true;
    ASSERT_TRUE(exportNow(c));
    // Change every file, so that the restore would change each of them back,
    // then put a folder where a profile's reference list goes: the swap fails
    // there, after the options, the tasks and a profile in a new sub-folder
    // were swapped in.
    QDirIterator it(Paths().DataFolder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Makes every file differ from its archived copy, so a file that is not rolled back
        // changes the snapshot.
        WriteAll(path, ReadAll(path) + "changed");
    }
    // The file has to go first, since a folder cannot be created under a name that a file still
    // holds.
    QFile::remove(Paths().ProfileFolder + QStringLiteral("P1.v4r"));
    put(Paths().ProfileFolder + QStringLiteral("P1.v4r/blocker"), "a folder in the way");
    // Forces the import to create this folder again. The rollback must then remove the folder and
    // not just the file in it, and the snapshot would show it if it stayed.
    QDir(Paths().ProfileFolder + QStringLiteral("Sub")).removeRecursively();
    // Taken only after all the preparations, since this is the state the rollback has to restore.
    const auto before = treeHash(Paths().DataFolder);
    QStringList swapped;
    QStringList log;
    EXPECT_FALSE(importNow(m_archive, c, &log, [&](const QString& t) { swapped << t; }));
    // Proves that the swap had begun. Without this, an import refused at the start would pass the
    // next check as well.
    EXPECT_FALSE(swapped.isEmpty());
    EXPECT_EQ(treeHash(Paths().DataFolder), before);
    // The options had been swapped in and were put back, so nothing may claim that settings were
    // restored.
    EXPECT_FALSE(SettingsRestored());
}

// The child of KillDuringTheSwap: imports and stops in the middle of the
// swap until it is killed.
TEST_F(DataBackupTest, ChildImportStoppingInTheSwap)
{
    // Set only by the parent test. In an ordinary run the variable is missing and the test skips
    // itself.
    const QString data = qEnvironmentVariable("DORADER_IE_CHILD_DATA");
    if (data.isEmpty())
        GTEST_SKIP() << "runs only as the child of KillDuringTheSwapLeavesEachFileOldOrNew";
    // SetUp has already pointed this process at a folder of its own, so the paths must move to the
    // parent's data folder before the import.
    useDataFolder(data);
    BackupGroupChoice c;
    c.Options = c.Tasks = c.Profiles = true;
    int count = 0;
    importNow(qEnvironmentVariable("DORADER_IE_CHILD_ARCHIVE"), c, nullptr, [&](const QString&) {
        // The callback runs after a file is in place, so at this moment exactly three files have
        // been replaced and the rest are still waiting.
        if (++count == 3) {
            fputs("SWAPPING\n", stdout);
            // Output to a pipe is held back in a buffer. Without the flush the parent would not
            // see the marker while the child stands still.
            fflush(stdout);
            // The parent writes nothing and keeps the pipe open, so this read blocks until the
            // kill.
            char buffer[8];
            (void)!fread(buffer, 1, sizeof buffer, stdin);
        }
    });
}

TEST_F(DataBackupTest, KillDuringTheSwapLeavesEachFileOldOrNew)
{
    BackupGroupChoice c;
    c.Options = c.Tasks = c.Profiles = true;
    ASSERT_TRUE(exportNow(c));
    // The contents as they were exported, which are what a swapped file must hold later. `changed`
    // below is the other permitted state.
    const auto fresh = treeHash(Paths().DataFolder);
    QDirIterator it(Paths().DataFolder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        WriteAll(path, ReadAll(path) + "changed");
    }
    const auto changed = treeHash(Paths().DataFolder);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DORADER_IE_CHILD_DATA"), Paths().DataFolder);
    env.insert(QStringLiteral("DORADER_IE_CHILD_ARCHIVE"), m_archive);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DataBackupTest.ChildImportStoppingInTheSwap")});
    QByteArray out;
    // The marker can arrive in pieces and after gtest's own output, so everything is collected.
    // The loop also ends when the child exits or stays silent for a minute; the ASSERT then tells
    // which it was.
    while (!out.contains("SWAPPING") && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("SWAPPING")) << out.toStdString();
    // On Unix this sends SIGKILL, which the child cannot catch, so no rollback or cleanup of its
    // own runs.
    child.kill();
    // The snapshot must wait until the child is really gone.
    child.waitForFinished(-1);

    const auto after = treeHash(Paths().DataFolder);
    int fromNew = 0;
    for (auto f = changed.begin(); f != changed.end(); ++f) {
        // The staging folder lies below temp and its contents differ in the middle of a swap, so
        // it is checked separately at the end.
        if (f.key().startsWith(QStringLiteral("temp/")))
            continue;
        ASSERT_TRUE(after.contains(f.key())) << f.key().toStdString();
        const bool isOld = after[f.key()] == f.value();
        // Files that were never exported, such as Global.data, are in `fresh` too, but they still
        // carry the changed content and so count as old.
        const bool isNew = fresh.contains(f.key()) && after[f.key()] == fresh[f.key()];
        EXPECT_TRUE(isOld || isNew) << f.key().toStdString();
        // Folders have an empty value in every snapshot and are old and new at once. The second
        // condition keeps them out of the count.
        fromNew += isNew && !isOld;
    }
    // Matches the third call at which the child stopped.
    EXPECT_EQ(fromNew, 3);
    // The other direction: apart from temp, no file or folder may have been added, such as a
    // half-written one beside its target.
    for (auto f = after.begin(); f != after.end(); ++f)
        if (!f.key().startsWith(QStringLiteral("temp/")))
            EXPECT_TRUE(changed.contains(f.key())) << "a file that was not there: " << f.key().toStdString();
    // The three replaced files wait in the staging folder.
    int setAside = 0;
    QDirIterator staged(Paths().TempFolder, QDir::Files, QDirIterator::Subdirectories);
    while (staged.hasNext())
        setAside += staged.next().contains(QStringLiteral("/old/"));
    EXPECT_EQ(setAside, 3);
}

TEST_F(DataBackupTest, TheProbeRefusesAHeldLockAndHoldsItsOwnUntilReleased)
{
    const QString schedulerLock = NamedMutex::LockFilePath(ProgramMutexFolder(), QStringLiteral("Global\\DoraderScheduler4"));
    const QString toolLock = NamedMutex::LockFilePath(ProgramMutexFolder(), QStringLiteral("Global\\DoraderServiceTool4"));
    QDir().mkpath(ProgramMutexFolder());
    {
        QProcess holder;
        // flock holds the lock for as long as its command runs. "echo held" reports that the lock
        // is taken, and cat then waits until its input is closed; -n makes flock fail at once
        // instead of waiting.
        holder.start(QStringLiteral("flock"), {QStringLiteral("-xn"), toolLock, QStringLiteral("-c"),
                                               QStringLiteral("echo held; cat")});
        ASSERT_TRUE(holder.waitForReadyRead(30000));
        // Take returns the names of the programs whose lock is held elsewhere, and an empty list
        // means success. The first argument stands for the tasks and the second for the options.
        ImportLocks locks;
        // Tasks alone do not need the service tool; options do.
        EXPECT_TRUE(locks.Take(true, false).isEmpty());
        locks.Release();
        EXPECT_EQ(locks.Take(false, true), QStringList{QStringLiteral("Dorader Service Tool")});
        // A refused Take must not keep any lock that it did get, or it would block the other
        // program for nothing.
        EXPECT_FALSE(locks.Holding());
        // Ends cat and with it flock, which releases the lock for the second half of the test.
        holder.closeWriteChannel();
        holder.waitForFinished(-1);
    }
    ImportLocks locks;
    ASSERT_TRUE(locks.Take(true, true).isEmpty());
    int code = -1;
    // Tries the lock from another process, as a starting scheduler would. -n turns a held lock
    // into a failing exit code.
    run(QStringLiteral("flock"), {QStringLiteral("-xn"), schedulerLock, QStringLiteral("true")}, &code);
    EXPECT_NE(code, 0) << "a scheduler could start while the import holds its lock";
    locks.Release();
    run(QStringLiteral("flock"), {QStringLiteral("-xn"), schedulerLock, QStringLiteral("true")}, &code);
    EXPECT_EQ(code, 0);
}

// ---- full file systems: a small tmpfs in a user namespace of a child ----

TEST_F(DataBackupTest, ChildOnASmallFileSystem)
{
    const QString mode = qEnvironmentVariable("DORADER_IE_CHILD_MODE");
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only as the child of the full file system tests";
    const QString small = qEnvironmentVariable("DORADER_IE_CHILD_DIR");
    // 300 KiB are 307200 bytes, while the tmpfs holds 200k, that is 204800. The content is random
    // so that compression cannot make it fit.
    QByteArray random(300 * 1024, Qt::Uninitialized);
    for (char& b : random)
        b = char(QRandomGenerator::global()->generate());
    if (mode == u"export") {
        // Only the backup folder lies on the small file system. The data folder stays where SetUp
        // put it and has room for the big profile.
        m_backup = small;
        const QString older = m_backup + QStringLiteral("/Dorader4Backup 26_03_15 14_05_09.zip");
        put(older, "older archive");
        put(Paths().ProfileFolder + QStringLiteral("big.v4p"), random);
        BackupGroupChoice c;
        c.Profiles = true;
        EXPECT_FALSE(exportNow(c));
        // The older archive must survive a failed export of the same name, and the listing after
        // it shows that no partial file is left.
        EXPECT_EQ(ReadAll(older), QByteArray("older archive"));
        EXPECT_EQ(QDir(m_backup).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(older).fileName()});
    } else {
        put(Paths().ProfileFolder + QStringLiteral("big.v4p"), random);
        BackupGroupChoice c;
        c.Profiles = true;
        // This archive goes to the roomy backup folder. The data folder moves to the small file
        // system only afterwards, so it is the import that runs out of space.
        ASSERT_TRUE(exportNow(c));
        useDataFolder(small);
        // A small file under the same name, which must still be there after the import has failed.
        put(Paths().ProfileFolder + QStringLiteral("big.v4p"), "the current one");
        const auto before = treeHash(small);
        QStringList log;
        EXPECT_FALSE(importNow(m_archive, c, &log));
        // "Platz" is German for space: the log has to give the reason and not just report a
        // failure.
        EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("Platz"))) << log.join(u'\n').toStdString();
        EXPECT_EQ(treeHash(small), before);
    }
}

TEST_F(DataBackupTest, FullFileSystemsLeaveEverythingAsItWas)
{
    int code = -1;
    // Tries out what the child needs: -r makes the user root within a new user namespace and -m
    // gives it mounts of its own.
    run(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}, &code);
    if (code != 0)
        GTEST_SKIP() << "this machine allows no user namespace, so no small file system can be mounted without root";
    for (const char* mode : {"export", "import"}) {
        SCOPED_TRACE(mode);
        // Each mode mounts on its own folder. The mount exists only in the child's namespace and
        // disappears with it, so nothing has to be unmounted.
        const QString small = m_root.path() + QStringLiteral("/small-") + QString::fromLatin1(mode);
        QDir().mkpath(small);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DORADER_IE_CHILD_MODE"), QString::fromLatin1(mode));
        env.insert(QStringLiteral("DORADER_IE_CHILD_DIR"), small);
        child.setProcessEnvironment(env);
        // After the script text, "sh" becomes $0, the folder $1 and this test program $2. exec
        // replaces the shell, so the exit code seen here is that of the test program.
        child.start(QStringLiteral("unshare"),
                    {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("mount -t tmpfs -o size=200k tmpfs \"$1\" && exec \"$2\" "
                                    "--gtest_filter=DataBackupTest.ChildOnASmallFileSystem"),
                     QStringLiteral("sh"), small, QCoreApplication::applicationFilePath()});
        child.waitForFinished(-1);
        const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        // A skipped test also ends with exit code 0. Only this line shows that the child really
        // ran its test.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }
}

TEST_F(DataBackupTest, AnImportLogsAndReportsItsStepsInOrder)
{
    // A found group, a group with a file left out for a link, a group the
    // archive does not hold.
    const QString profiles = Paths().ProfileFolder;
    QTemporaryDir outside;
    put(outside.filePath(QStringLiteral("keep.txt")), "outside");
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("keep.txt")), profiles + QStringLiteral("leaf.v4p")));
    const QString zip = makeZip(QStringLiteral("steps.zip"),
                                {entry(QStringLiteral("Task/1.v4t"), QStringLiteral("t")),
                                 entry(QStringLiteral("profile/fine.v4p"), QStringLiteral("fine")),
                                 entry(QStringLiteral("profile/leaf.v4p"), QStringLiteral("leaf"))});
    BackupGroupChoice c;
    c.Tasks = c.Profiles = c.Scripts = true;
    // Set up by hand and not through importNow, because the test also needs the Progress callback
    // and the staging folder.
    DataImport i;
    i.Choice = c;
    i.ArchivePath = zip;
    QStringList log;
    QStringList events;
    i.Log = [&](const QString& line) { log << line; };
    // The percentage is rounded down. The data has 1, 4 and 4 bytes, 9 in all, so the steps are
    // 1/9 = 11, 5/9 = 55 and 9/9 = 100.
    i.Progress = [&](const QString& step, int percent) { events << step + QStringLiteral(" %1").arg(percent); };
    // Shares one list with the progress lines, so the order between extraction and swap can be
    // checked.
    i.Swapped = [&](const QString& target) { events << QStringLiteral("swapped ") + target; };
    ASSERT_TRUE(i.Run()) << log.join(u'\n').toStdString();

    // The same text opens a group in the log and names the step in the progress, so both lists are
    // built from it.
    const auto step = [](const char* group, const QString& folder) {
        return QStringLiteral("Importiere '%1' nach '%2'").arg(QString::fromUtf8(group), folder);
    };
    const QString data = Paths().DataFolder;
    // First comes a line for each chosen group, then one per file, then the counts. The two equal
    // lines are the counts of the tasks and the profiles; the scripts get none, as the archive
    // does not hold them.
    EXPECT_EQ(log, (QStringList{
                       QString(50, u'-'),
                       QStringLiteral("Sicherungsdatei: ") + zip,
                       step("Tasks", data),
                       step("Profile", data),
                       step("VB-Skripte", Paths().MachineDataFolder),
                       QStringLiteral("Die Sicherungsdaten 'VB-Skripte' konnten in der Sicherungsdatei nicht gefunden "
                                      "werden!"),
                       QStringLiteral("Importiert: Task/1.v4t"),
                       QStringLiteral("Importiert: profile/fine.v4p"),
                       QStringLiteral("Die Datei '%1leaf.v4p' wurde übersprungen: Der Pfad führt über eine symbolische "
                                      "Verknüpfung.")
                           .arg(profiles),
                       QStringLiteral("Dateien importiert: 1"),
                       QStringLiteral("Dateien importiert: 1"),
                       QStringLiteral("Dateien übersprungen: 1"),
                       QStringLiteral("Es wurden insgesamt 2 Dateien importiert."),
                   }))
        << log.join(u'\n').toStdString();
    // Progress counts the bytes of every planned file, the skipped one too;
    // the swap follows the extraction.
    EXPECT_EQ(events, (QStringList{
                          step("Tasks", data) + QStringLiteral(" 11"),
                          step("Profile", data) + QStringLiteral(" 55"),
                          step("Profile", data) + QStringLiteral(" 100"),
                          QStringLiteral("swapped ") + Paths().TaskFolder + QStringLiteral("1.v4t"),
                          QStringLiteral("swapped ") + profiles + QStringLiteral("fine.v4p"),
                      }))
        << events.join(u'\n').toStdString();
    EXPECT_EQ(i.FilesImported(), 2);
    EXPECT_TRUE(i.RestartNeeded());
    // The path can still be asked for after the run, while the folder itself must be gone.
    EXPECT_FALSE(i.StagingFolder().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(i.StagingFolder()));
    // Options were not among the chosen groups, so the flag stays unset although files were
    // imported and a restart is needed.
    EXPECT_FALSE(SettingsRestored());
}
