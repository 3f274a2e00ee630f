// The ZIP file manager's operations on archives made by zip, zip -e, 7z and
// zip -s and on small hostile ones: the table, the log lines of listing,
// information, test and extraction, nothing written outside the
// destination, and existing files kept.
#include "ZipTestTools.h"
#include "TestSupport.h"
#include "backup/ZipReader.h"
#include "settings/Language.h"
#include "tools/ziptool/ZipEntryModel.h"
#include "tools/ziptool/ZipToolOperations.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "core/DateValue.h"
#include <sys/statvfs.h>
#include <gtest/gtest.h>
#include <zip.h>

using namespace testing_support;
using ziptest::RunTool;

namespace {

// Runs the archive operations against real files in a temporary folder. SetUp lays out a source
// tree and an empty destination and points the callbacks of ops at lists in the fixture. A test
// makes an archive with make() or handMade(), sets ZipFile and calls an operation, which fills the
// model or the destination. Afterwards it reads the log lines, messages and busy calls, and looks
// at what lies on disk. The lists keep growing through a test, so they are cleared wherever a
// second run is judged by itself.
class ZipToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path();
        src = root + QStringLiteral("/src");
        QDir().mkpath(src + QStringLiteral("/sub"));
        // The sizes matter later: 3000 bytes here and 11 in b.txt make the total of 3011 that the
        // listing tests expect.
        WriteAll(src + QStringLiteral("/a.txt"), QByteArray(3000, 'a'));
        WriteAll(src + QStringLiteral("/sub/b.txt"), "bee bee bee");
        dest = root + QStringLiteral("/dest");
        QDir().mkpath(dest);
        ops.Log = [this](const QString& t) { lines << t; };
        ops.LogHasText = [this] { return !lines.isEmpty(); };
        ops.Message = [this](const QString& t) { messages << t; };
        ops.Busy = [this](bool b, bool) { busyCalls << b; };
        ops.DestFolder = dest;
    }
    // An archive of src made by a command in src.
    QString make(const QString& name, const QString& program, QStringList args, const QByteArray& input = {})
    {
        const QString path = root + u'/' + name;
        // "%A" stands for the archive's full path in the arguments. The command itself runs in
        // src, so the entries get names relative to that folder. A failing tool is recorded as a
        // test failure, but the path is returned all the same.
        for (QString& a : args)
            a.replace(QStringLiteral("%A"), path);
        const auto r = RunTool(program, args, input, src);
        EXPECT_EQ(r.ExitCode, 0) << r.Output.toStdString();
        return path;
    }
    // Gives three entries, since the recursive run also stores one for the folder sub/ itself.
    QString zipped() { return make(QStringLiteral("plain.zip"), QStringLiteral("zip"), {"-qr", "%A", "a.txt", "sub"}); }
    // Searches for a part of a line in all lines collected so far. A line from an earlier run
    // matches just as well, so clear the list first when the run matters.
    bool logged(const QString& part) const
    {
        for (const QString& l : lines)
            if (l.contains(part))
                return true;
        return false;
    }
    // Returns the files as sorted paths relative to the folder, such as "sub/b.txt". An empty
    // folder leaves no trace in the result. A symbolic link appears by its own name and is not
    // followed, while hidden files are included so that leftovers show up.
    QStringList filesBelow(const QString& folder) const
    {
        QStringList out;
        QDir d(folder);
        for (const QFileInfo& i : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            out << (i.isDir() && !i.isSymLink() ? filesBelow(i.filePath()).replaceInStrings(QRegularExpression("^"), i.fileName() + u'/')
                                                : QStringList{i.fileName()});
        out.sort();
        return out;
    }

    QTemporaryDir dir;
    QString root, src, dest;
    ZipEntryModel model;
    // Holds a pointer to model, which is declared before it and so is built first and destroyed
    // last.
    ZipToolOperations ops{&model};
    QStringList lines, messages;
    QList<bool> busyCalls;
};

// A hand-made archive of the given entries (name, data, Unix mode), written
// with libzip so that names zip would refuse can be stored.
QString handMade(const QString& path, const QList<std::tuple<QByteArray, QByteArray, quint32>>& entries)
{
    int error = 0;
    zip_t* za = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, data, mode] : entries) {
        // The last argument of zip_source_buffer hands the buffer to libzip, which releases it
        // with free(); hence malloc and not new. At least one byte is requested because malloc(0)
        // may return null.
        auto* buffer = static_cast<char*>(malloc(size_t(std::max<qsizetype>(data.size(), 1))));
        memcpy(buffer, data.constData(), size_t(data.size()));
        zip_source_t* s = zip_source_buffer(za, buffer, zip_uint64_t(data.size()), 1);
        const zip_int64_t i = zip_file_add(za, name.constData(), s, ZIP_FL_ENC_RAW);
        zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
        // The Unix mode belongs in the upper 16 bits of the external attributes. Mode 0 leaves
        // them unset, which gives an entry without any Unix information.
        if (mode)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    // libzip writes the archive on closing; before this call the added entries exist in memory
    // only.
    zip_close(za);
    return path;
}

} // namespace

TEST_F(ZipToolTest, ListingFillsTheTableAndSortsBySizeNotByText)
{
    // The blanks around the path must not matter to the operation, as they easily come along from
    // an input field.
    ops.ZipFile = QStringLiteral("  ") + zipped() + QStringLiteral(" ");
    ops.ZIP_Show_Content();
    ASSERT_EQ(model.rowCount(), 3) << lines.join(u'\n').toStdString(); // a.txt, sub/, sub/b.txt
    EXPECT_TRUE(logged(QStringLiteral("Dateianzahl: 3")));
    // The digit grouping follows the locale of the machine, so the three usual forms of 3011 are
    // accepted.
    EXPECT_TRUE(logged(QStringLiteral("Unkomprimierte Gesamtgröße: 3.011 Bytes"))
                || logged(QStringLiteral("Unkomprimierte Gesamtgröße: 3,011 Bytes"))
                || logged(QStringLiteral("Unkomprimierte Gesamtgröße: 3011 Bytes")))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(ops.ListedSizeTotal, 3011);
    EXPECT_EQ(busyCalls, (QList<bool>{true, false}));
    EXPECT_FALSE(ops.OperationRunning);
    // The folder entry: empty name, its folder as path; the file in it.
    QStringList names, paths;
    // The comma joins both appends into the loop's single statement, so names and paths stay in
    // step.
    for (const ZipEntryRow& r : model.Rows())
        names << r.Name, paths << r.Path;
    EXPECT_TRUE(names.contains(QString())) << names.join(u',').toStdString();
    EXPECT_TRUE(paths.contains(QStringLiteral("sub")));
    EXPECT_EQ(model.CellText(0, ZipEntryModel::colSize1).toLongLong() + model.CellText(1, ZipEntryModel::colSize1).toLongLong()
                  + model.CellText(2, ZipEntryModel::colSize1).toLongLong(),
              3011);
    // Same column twice: ascending, then descending; sizes by bytes.
    ops.SortByColumn(ZipEntryModel::colSize);
    // The sizes are 0 for the folder entry, 11 and 3000. Ascending order puts the folder first,
    // and the second call for the same column turns the order round.
    EXPECT_EQ(model.Rows().first().Size, 0);
    EXPECT_EQ(model.Rows().last().Size, 3000);
    ops.SortByColumn(ZipEntryModel::colSize);
    EXPECT_EQ(model.Rows().first().Size, 3000);
    // Changing to another column begins with ascending order again, although the size column was
    // last sorted descending.
    ops.SortByColumn(ZipEntryModel::colFile);
    EXPECT_EQ(ops.LastSortOrder(), Qt::AscendingOrder);
    // A second listing gives the same total.
    lines.clear();
    // The total has to start from zero with each listing; adding to the old value would give 6022.
    ops.ZIP_Show_Content();
    EXPECT_EQ(ops.ListedSizeTotal, 3011);
}

// The list's dates under the C locale speak the interface's language: German
// numbers for German, the C locale's own words for English.
TEST(ZipEntryDates, TheListsDatesSpeakTheInterfaceLanguageUnderTheCLocale)
{
    // A default-constructed QLocale is a copy of the current default. The guard puts it back
    // however the test ends, since the default applies to the whole process.
    const QLocale desktop;
    QLocale::setDefault(QLocale::c()); // the desktop's locale names no language
    const auto back = qScopeGuard([&] { QLocale::setDefault(desktop); });
    const long saved = LanguageId();
    const double value = ToDateValue(QDateTime(QDate(2026, 12, 30), QTime(14, 5, 6)));
    const struct {
        // 1031 is 1024 + 7, the German language number with a country part. Both forms must give
        // the same text, so the country part may not keep German from being recognised.
        long Language;
        const char* Expected;
    } cases[] = {{7, "30.12.26 14:05:06"}, {1031, "30.12.26 14:05:06"}, {9, "30 Dec 2026 14:05:06"}};
    for (const auto& c : cases) {
        LanguageId() = c.Language;
        EXPECT_EQ(ZipEntryModel::DateText(value), QLatin1String(c.Expected)) << c.Language;
    }
    LanguageId() = saved;
}

TEST_F(ZipToolTest, MethodNamesAndCreationTimes)
{
    // Method 0 means stored and is shown as a dash; a number without a known name is shown with
    // the number itself.
    EXPECT_EQ(ZipEntryModel::MethodName(0), QStringLiteral("-"));
    EXPECT_EQ(ZipEntryModel::MethodName(9), QStringLiteral("Deflated64"));
    EXPECT_EQ(ZipEntryModel::MethodName(18), QStringLiteral("BurrowsWheeler"));
    EXPECT_EQ(ZipEntryModel::MethodName(6), QStringLiteral("? (6)"));
    // An NTFS extra field gives the creation time; without one it stays empty.
    const QString path = handMade(root + QStringLiteral("/ntfs.zip"), {{"x.txt", "x", 0}, {"y.txt", "y", 0}});
    int error = 0;
    zip_t* za = zip_open(path.toUtf8().constData(), 0, &error);
    // 2020-01-02 03:04:05 UTC as 100 ns since 1601.
    const quint64 created = (quint64(1577934245) + 11644473600ULL) * 10000000ULL;
    // Four reserved bytes are followed by tag 1 and the length 0x18, that is 24 bytes, in
    // little-endian order. The loop then adds three times of 8 bytes, lowest byte first, all with
    // the same value.
    QByteArray field(4, '\0');
    field += QByteArray::fromHex("01001800");
    for (int k = 0; k < 3; ++k)
        for (int b = 0; b < 8; ++b)
            field += char((created >> (8 * b)) & 0xFF);
    ASSERT_EQ(zip_file_extra_field_set(za, 0, 0x000a, ZIP_EXTRA_FIELD_NEW, reinterpret_cast<const zip_uint8_t*>(field.constData()),
                                       zip_uint16_t(field.size()), ZIP_FL_CENTRAL),
              0);
    zip_close(za);
    ZipReader r;
    ASSERT_EQ(r.Open(path), ZipReadResult::Success);
    EXPECT_EQ(FromDateValue(r.Entries()[0].Created).toUTC(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // 0 is the value for a missing creation time.
    EXPECT_EQ(r.Entries()[1].Created, 0);
}

TEST_F(ZipToolTest, InformationAndMissingArchive)
{
    ops.ZipFile = zipped();
    ops.ZIP_Show_Info();
    EXPECT_TRUE(logged(QStringLiteral("Informationen zur ZIP-Datei")));
    EXPECT_TRUE(logged(QStringLiteral("Dateianzahl: 3")));
    EXPECT_TRUE(logged(QStringLiteral("Kompressionsrate: ")));
    EXPECT_FALSE(logged(QStringLiteral("Mehrteilig")));
    lines.clear();
    // Each operation has to stop at the missing file with one message, before it logs anything.
    // The busy calls were not cleared, so the empty list also shows that the earlier information
    // run reported none.
    for (auto op : {&ZipToolOperations::ZIP_Show_Info, &ZipToolOperations::ZIP_Show_Content,
                    &ZipToolOperations::ZIP_Check_File, &ZipToolOperations::ZIP_Unzip}) {
        ops.ZipFile = root + QStringLiteral("/missing.zip");
        (ops.*op)();
    }
    EXPECT_EQ(messages.size(), 4);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(busyCalls.isEmpty());
}

TEST_F(ZipToolTest, TestOfSoundDamagedAndEncryptedArchives)
{
    ops.ZipFile = zipped();
    ops.ZIP_Check_File();
    // The lines before this heading are not compared; the result counts from the line after it.
    const int start = int(lines.indexOf(QRegularExpression(QStringLiteral("^Überprüfe Integrität.*"))));
    ASSERT_GE(start, 0);
    EXPECT_EQ(lines.mid(start + 1), (QStringList{QStringLiteral("Dateianzahl: 3"), QStringLiteral("Dateien überprüft: 3"),
                                                 QStringLiteral("Es wurden keine Fehler gefunden.")}));
    // A damaged CRC.
    QByteArray bytes = ReadAll(make(QStringLiteral("stored.zip"), QStringLiteral("zip"), {"-qr0", "%A", "a.txt", "sub"}));
    bytes.replace("bee bee bee", "bee BEE bee");
    const QString damaged = root + QStringLiteral("/damaged.zip");
    WriteAll(damaged, bytes);
    ops.ZipFile = damaged;
    lines.clear();
    ops.ZIP_Check_File();
    EXPECT_TRUE(logged(QStringLiteral("Die Überprüfung wurde mit Fehler beendet: 546 - "))) << lines.join(u'\n').toStdString();
    // zip -e (ZIP 2.0), 7z with AES: no password, a wrong one, the right one.
    const QString zipE = make(QStringLiteral("e.zip"), QStringLiteral("zip"), {"-qr", "-P", "pw1", "%A", "a.txt", "sub"});
    // 7z reads the password from its standard input when -p has no value, whereas zip takes it as
    // an argument.
    const QString aes = make(QStringLiteral("aes.zip"), QStringLiteral("7z"), {"a", "-tzip", "-mem=AES256", "-p", "-bd", "%A", "a.txt", "sub"},
                             "pw1\n");
    for (const QString& archive : {zipE, aes}) {
        ops.ZipFile = archive;
        struct Case {
            const char* Password;
            QStringList Tail;
        };
        // A password is trimmed before use: blanks alone count as none, and " pw1 " opens the
        // archive. The tail is compared with the last lines of the log.
        for (const Case& c : {Case{"   ", {"INFO: Passwort erforderlich!", "Der Vorgang wurde gestoppt."}},
                              Case{"wrong", {"INFO: Falsches Passwort!", "Der Vorgang wurde gestoppt."}},
                              Case{" pw1 ", {"Dateianzahl: 3", "Dateien überprüft: 3", "Es wurden keine Fehler gefunden."}}}) {
            // The old encryption checks a password against one byte of the
            // entry's header, so one wrong password in 256 passes that check
            // and only the data then tells: such an archive is made again,
            // with a header drawn anew.
            for (int attempt = 0;; ++attempt) {
                lines.clear();
                ops.Password = QString::fromLatin1(c.Password);
                ops.ZIP_Check_File();
                // The retry is for the wrong password on the old encryption, and only while error
                // 548 was logged. The bound of 8 ends it after nine checks at the latest, and the
                // last result is then judged as it is.
                if (archive != zipE || qstrcmp(c.Password, "wrong") != 0 || attempt == 8 || !logged(QStringLiteral("548 - ")))
                    break;
                // Removed first because zip would otherwise update the existing archive. The new
                // one takes the same path, so the loop variable stays valid.
                QFile::remove(zipE);
                make(QStringLiteral("e.zip"), QStringLiteral("zip"), {"-qr", "-P", "pw1", "%A", "a.txt", "sub"});
            }
            EXPECT_EQ(lines.mid(lines.size() - c.Tail.size()), c.Tail)
                << archive.toStdString() << " / " << c.Password << "\n" << lines.join(u'\n').toStdString();
            EXPECT_FALSE(logged(QStringLiteral("übersprungen")));
        }
    }
}

TEST_F(ZipToolTest, MethodsThatLibzipCannotDecodeComeThrough7z)
{
    // This archive is encrypted and the LZMA one is not, so the password set below has to serve
    // the first without disturbing the second.
    const QString d64 = make(QStringLiteral("d64.zip"), QStringLiteral("7z"), {"a", "-tzip", "-mm=Deflate64", "-p", "-bd", "%A", "a.txt", "sub"},
                             "pw1\n");
    const QString lzma = make(QStringLiteral("lzma.zip"), QStringLiteral("7z"), {"a", "-tzip", "-mm=LZMA", "-bd", "%A", "a.txt", "sub"});
    ops.Password = QStringLiteral("pw1");
    for (const QString& archive : {d64, lzma}) {
        ops.ZipFile = archive;
        ops.ZIP_Show_Content();
        bool methodSeen = false;
        // 9 is Deflate64 and 14 is LZMA in the ZIP format. One matching row is enough, as the
        // folder entry has no packed data.
        for (const ZipEntryRow& r : model.Rows())
            methodSeen |= r.Method == (archive == d64 ? 9 : 14);
        EXPECT_TRUE(methodSeen);
        // Each archive gets its own folder, so files from the first run cannot pass for results of
        // the second.
        const QString out = dest + u'/' + QFileInfo(archive).baseName();
        QDir().mkpath(out);
        ops.DestFolder = out;
        lines.clear();
        ops.ZIP_Unzip();
        EXPECT_TRUE(logged(QStringLiteral("Dateien entpackt: 2"))) << lines.join(u'\n').toStdString();
        EXPECT_EQ(ReadAll(out + QStringLiteral("/a.txt")), QByteArray(3000, 'a'));
        EXPECT_EQ(ReadAll(out + QStringLiteral("/sub/b.txt")), QByteArray("bee bee bee"));
        EXPECT_EQ(filesBelow(out), (QStringList{"a.txt", "sub/b.txt"}));
    }
    // Without 7z such an entry is skipped with a line naming why.
    const QString saved = ZipReader::SevenZipProgram();
    ZipReader::SevenZipProgram() = root + QStringLiteral("/no-such-7z");
    ZipReader r;
    ASSERT_EQ(r.Open(lzma), ZipReadResult::Success);
    QByteArray data;
    // The folder entry may come first in the archive. With a single folder in it, index 0 or 1 is
    // sure to be a file.
    const int firstFile = r.Entries()[0].IsFolder ? 1 : 0;
    EXPECT_EQ(r.ReadEntry(firstFile, data), ZipReadResult::MethodUnsupported);
    ZipReader::SevenZipProgram() = saved;
}

TEST_F(ZipToolTest, SplitArchivesAreRefused)
{
    // 200 KiB of random bytes in parts of 64 KiB fill three numbered parts and leave the rest to
    // split.zip, so there is a first, a middle and a last part to try.
    QByteArray noise(200 * 1024, Qt::Uninitialized);
    for (char& c : noise)
        c = char(QRandomGenerator::global()->generate());
    WriteAll(src + QStringLiteral("/big.bin"), noise);
    const QString split = make(QStringLiteral("split.zip"), QStringLiteral("zip"), {"-q", "-0", "-s", "64k", "%A", "big.bin"});
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/split.z01")));
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/split.z02")));
    // The last part, the first one (it begins with the split mark) and one
    // in between: each is named as a part of a split archive.
    for (const QString& part : {split, root + QStringLiteral("/split.z01"), root + QStringLiteral("/split.Z02")}) {
        // The extension in capitals has to be recognised too. The renamed part stands last in the
        // list, so the runs before it still find split.z02 under its own name.
        if (part.endsWith(QStringLiteral(".Z02")))
            QFile::rename(root + QStringLiteral("/split.z02"), part);
        ops.ZipFile = part;
        for (auto op : {&ZipToolOperations::ZIP_Show_Content, &ZipToolOperations::ZIP_Check_File,
                        &ZipToolOperations::ZIP_Unzip}) {
            lines.clear();
            (ops.*op)();
            EXPECT_TRUE(logged(QStringLiteral("INFO: Die mehrteilige ZIP-Datei"))) << lines.join(u'\n').toStdString();
        }
        EXPECT_TRUE(filesBelow(dest).isEmpty());
        lines.clear();
        ops.ZIP_Show_Info();
        // Either the facts of all parts or the refusal, never the zeros of a
        // directory that was not read.
        EXPECT_TRUE(logged(QStringLiteral("Archivtyp: Mehrteilig")) || logged(QStringLiteral("INFO: Die mehrteilige")))
            << lines.join(u'\n').toStdString();
        EXPECT_FALSE(logged(QStringLiteral("Dateianzahl: 0"))) << lines.join(u'\n').toStdString();
    }
    // A damaged archive that is no part of one keeps its error.
    const QString damaged = root + QStringLiteral("/damaged.zip");
    // 5000 equal letters contain no ZIP signature, so this must end in the general error and not
    // in the refusal of split archives.
    WriteAll(damaged, QByteArray(5000, 'x'));
    ops.ZipFile = damaged;
    lines.clear();
    ops.ZIP_Show_Content();
    EXPECT_TRUE(logged(QStringLiteral("Bei der Auflistung des Inhalts der ZIP-Datei ist ein Fehler aufgetreten")))
        << lines.join(u'\n').toStdString();
}

TEST_F(ZipToolTest, EntriesShowTheAttributesOfWhatTheyAre)
{
    // The octal modes mark a regular file, a symbolic link and a folder. The fourth entry has no
    // Unix attributes and must still appear as a normal file.
    ops.ZipFile = handMade(root + QStringLiteral("/kinds.zip"), {{"file.txt", "x", 0100644},
                                                                 {"link", "file.txt", 0120777},
                                                                 {"folder/", "", 040755},
                                                                 {"dos.txt", "x", 0}});
    ops.ZIP_Show_Content();
    QHash<QString, QString> attributes;
    // Rows are keyed as name, bar, path. A folder entry has an empty name and carries its folder
    // as path, hence "|folder" below.
    for (int row = 0; row < model.rowCount(); ++row)
        attributes.insert(model.CellText(row, ZipEntryModel::colFile) + u'|' + model.CellText(row, ZipEntryModel::colPath),
                          model.CellText(row, ZipEntryModel::colAttributes));
    EXPECT_EQ(attributes.value(QStringLiteral("link|")), QStringLiteral("L"));
    EXPECT_EQ(attributes.value(QStringLiteral("file.txt|")), QStringLiteral("N"));
    EXPECT_EQ(attributes.value(QStringLiteral("dos.txt|")), QStringLiteral("N"));
    EXPECT_EQ(attributes.value(QStringLiteral("|folder")), QStringLiteral("D"));
}

TEST_F(ZipToolTest, HostileEntriesAreSkippedAndNothingLandsOutside)
{
    // A link inside the destination pointing outside it.
    const QString outside = root + QStringLiteral("/outside");
    QDir().mkpath(outside);
    // The target exists, so writing lnk/through.txt by simply following the path would succeed and
    // put the file outside the destination.
    ASSERT_TRUE(QFile::link(outside, dest + QStringLiteral("/lnk")));
    // Six entries are to be refused: a step to the parent, an absolute path, a drive letter,
    // parent steps with backslashes, a symbolic link, and a path through the link already there.
    // The seventh shows that extraction carries on after them.
    const QString hostile = handMade(root + QStringLiteral("/hostile.zip"),
                                     {{"../escape.txt", "x", 0},
                                      {"/abs.txt", "x", 0},
                                      {"C:\\drive.txt", "x", 0},
                                      {"a\\..\\..\\back.txt", "x", 0},
                                      {"link", "/etc/passwd", 0120777},
                                      {"lnk/through.txt", "x", 0},
                                      {"good/ok.txt", "fine", 0}});
    ops.ZipFile = hostile;
    ops.ZIP_Unzip();
    int skipLines = 0;
    for (const QString& l : lines)
        skipLines += l.contains(QStringLiteral("wurde übersprungen"));
    EXPECT_EQ(skipLines, 6) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(logged(QStringLiteral("'lnk/through.txt' wurde übersprungen: Der Pfad führt über eine symbolische Verknüpfung.")));
    EXPECT_TRUE(logged(QStringLiteral("Dateien entpackt: 1")));
    EXPECT_EQ(filesBelow(dest), (QStringList{"good/ok.txt", "lnk"}));
    EXPECT_TRUE(filesBelow(outside).isEmpty());
    // Followed literally, "../escape.txt" leads from dest to root, and "a\..\..\back.txt" goes
    // into a, back to dest and up to root. These are the places where the files would turn up.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/escape.txt")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/back.txt")));
    // A patched method number and a truncated file end in a clear line.
    const QString patched = handMade(root + QStringLiteral("/patched.zip"), {{"p.txt", "patched data", 0}});
    QByteArray bytes = ReadAll(patched);
    // The method number is at byte 8 of a local header and at byte 10 of a central one. Both are
    // changed, so the two records agree on the unknown method. The loop runs at most once, for the
    // first local header.
    for (qsizetype at = bytes.indexOf("PK\x03\x04"); at >= 0; at = -1)
        bytes[at + 8] = char(77);
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    bytes[central + 10] = char(77);
    WriteAll(patched, bytes);
    const QString truncated = root + QStringLiteral("/truncated.zip");
    // The directory of a ZIP file is at its end, so keeping the first 200 bytes loses it.
    WriteAll(truncated, ReadAll(zipped()).left(200));
    for (const QString& archive : {patched, truncated}) {
        lines.clear();
        ops.ZipFile = archive;
        ops.ZIP_Check_File();
        EXPECT_TRUE(logged(QStringLiteral("Die Überprüfung wurde mit Fehler beendet: ")) || logged(QStringLiteral("übersprungen")))
            << lines.join(u'\n').toStdString();
        // An operation that fails must also reset this flag, not just one that ends normally.
        EXPECT_FALSE(ops.OperationRunning);
    }
}

TEST_F(ZipToolTest, SkipExistingKeepsFilesAndOverwriteReplacesThemWhole)
{
    ops.ZipFile = zipped();
    QDir().mkpath(dest + QStringLiteral("/sub"));
    WriteAll(dest + QStringLiteral("/a.txt"), "mine");
    WriteAll(dest + QStringLiteral("/sub/b.txt"), "mine too");
    ops.SkipExisting = true;
    ops.ZIP_Unzip();
    EXPECT_EQ(ReadAll(dest + QStringLiteral("/a.txt")), QByteArray("mine"));
    EXPECT_TRUE(logged(QStringLiteral("Dateien übersprungen: 2")));
    EXPECT_TRUE(logged(QStringLiteral("Dateien: 2")));
    EXPECT_TRUE(logged(QStringLiteral("Es wurden keine Dateien entpackt.")));
    EXPECT_EQ(ops.SkipReason2Count, 2);
    lines.clear();
    ops.SkipExisting = false;
    // Without paths, sub/b.txt is written as b.txt directly in the destination. The copy in sub is
    // therefore not touched, while a.txt grows from 4 to 3000 bytes.
    ops.UsePaths = false;
    ops.ZIP_Unzip();
    EXPECT_EQ(ReadAll(dest + QStringLiteral("/a.txt")), QByteArray(3000, 'a'));
    EXPECT_EQ(ReadAll(dest + QStringLiteral("/b.txt")), QByteArray("bee bee bee"));
    EXPECT_EQ(ReadAll(dest + QStringLiteral("/sub/b.txt")), QByteArray("mine too"));
    EXPECT_EQ(filesBelow(dest), (QStringList{"a.txt", "b.txt", "sub/b.txt"})); // no temporary files left
    // A missing or empty destination: a message, nothing started.
    messages.clear();
    // The message quotes the folder, so the empty name leaves '' in the first one.
    for (const QString& folder : {QString(), root + QStringLiteral("/nope")}) {
        ops.DestFolder = folder;
        ops.ZIP_Unzip();
    }
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("''")));
}

TEST_F(ZipToolTest, StopEndsTheRunAtTheNextProgressStep)
{
    for (int i = 0; i < 20; ++i)
        WriteAll(src + QStringLiteral("/f%1.txt").arg(i), "data");
    ops.ZipFile = make(QStringLiteral("many.zip"), QStringLiteral("zip"), {"-qr", "%A", "."});
    // The callback runs at a progress step and asks for the stop there. The entry in hand is still
    // finished, which is why one file is counted as extracted.
    ops.ProcessEvents = [this] { ops.StopRequested = true; };
    ops.ZIP_Unzip();
    EXPECT_TRUE(logged(QStringLiteral("Dateien entpackt: 1"))) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("Der Vorgang wurde vom Anwender gestoppt."));
    lines.clear();
    // The callback is still in place, so this run is stopped as well and ends without its count of
    // checked files.
    ops.ZIP_Check_File();
    EXPECT_EQ(lines.last(), QStringLiteral("Der Vorgang wurde vom Anwender gestoppt."));
    EXPECT_FALSE(logged(QStringLiteral("Dateien überprüft")));
    EXPECT_FALSE(ops.StopRequested); // the test clears it at its end
}

TEST_F(ZipToolTest, AnEntryLargerThanTheFreeSpaceLeavesNoPartialFile)
{
    // One stored entry whose Zip64 field declares 32 TiB, more than any
    // temporary folder holds.
    auto le = [](quint64 v, int n) {
        // Writes the n lowest bytes of v, lowest first, as ZIP records need them: le(0x21, 2)
        // gives the bytes 21 00.
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b += char((v >> (8 * i)) & 0xFF);
        return b;
    };
    const QByteArray name = "huge.bin", data = "small";
    const quint64 declared = quint64(1) << 45;
    // Tag 1 and a length of 16 bytes, then the unpacked size followed by the packed one. The first
    // claims 2 to the power of 45 bytes, the second is the true 5.
    const QByteArray zip64 = le(1, 2) + le(16, 2) + le(declared, 8) + le(quint64(data.size()), 8);
    // The run of fields that local and central headers share, from the needed version to the
    // length of the extra field. The date 0x21 is 1 January 1980. Sizes of 0xFFFFFFFF tell a
    // reader to take the real ones from the Zip64 field.
    const QByteArray common = le(45, 2) + le(0, 2) + le(0, 2) + le(0, 2) + le(0x21, 2) + le(0x12345678, 4)
                              + le(0xFFFFFFFF, 4) + le(0xFFFFFFFF, 4) + le(quint64(name.size()), 2) + le(quint64(zip64.size()), 2);
    const QByteArray local = "PK\x03\x04" + common + name + zip64 + data;
    // The central record puts the creating version before the shared fields. After them come
    // comment length, disk number, attributes and the offset of the local header, which is 0
    // because the entry opens the file.
    const QByteArray central = "PK\x01\x02" + le(45, 2) + common + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) + le(0, 4)
                               + name + zip64;
    // States one entry on this disk and in total, then the size of the directory and its start,
    // which is the length of the local part before it.
    const QByteArray end = "PK\x05\x06" + le(0, 4) + le(1, 2) + le(1, 2) + le(quint64(central.size()), 4)
                           + le(quint64(local.size()), 4) + le(0, 2);
    const QString path = root + QStringLiteral("/huge.zip");
    WriteAll(path, local + central + end);
    ZipReader r;
    ASSERT_EQ(r.Open(path), ZipReadResult::Success) << r.LastErrorDetail().toStdString();
    ASSERT_EQ(r.Entries()[0].Size, qint64(declared));
    // The reader is asked directly first. The wizardless run below then has to turn the same
    // result into error 557 and also leave nothing behind.
    EXPECT_EQ(r.ExtractEntry(0, dest + QStringLiteral("/huge.bin")), ZipReadResult::NoSpace);
    ops.ZipFile = path;
    ops.ZIP_Unzip();
    EXPECT_TRUE(logged(QStringLiteral("Das Entpacken der ZIP-Datei wurde mit einem Fehler abgebrochen: 557 - "))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(filesBelow(dest).isEmpty());
}

TEST_F(ZipToolTest, TheQuickListingAgreesWithTheOpenedArchive)
{
    // The set covers plain, both kinds of encrypted, Deflate64 and hand-made archives. The last
    // has a link, a folder and a UTF-8 name, where the two ways of reading could most easily
    // differ.
    const QStringList archives{
        zipped(),
        make(QStringLiteral("e.zip"), QStringLiteral("zip"), {"-qr", "-P", "pw1", "%A", "a.txt", "sub"}),
        make(QStringLiteral("aes.zip"), QStringLiteral("7z"), {"a", "-tzip", "-mem=AES256", "-p", "-bd", "%A", "a.txt", "sub"}, "pw1\n"),
        make(QStringLiteral("d64.zip"), QStringLiteral("7z"), {"a", "-tzip", "-mm=Deflate64", "-bd", "%A", "a.txt", "sub"}),
        handMade(root + QStringLiteral("/links.zip"), {{"link", "target", 0120777}, {"dir/", "", 040755}, {"f\xc3\xa4.txt", "x", 0}}),
    };
    for (const QString& archive : archives) {
        ZipReader opened;
        ASSERT_EQ(opened.Open(archive), ZipReadResult::Success) << archive.toStdString();
        QVector<ZipEntryInfo> listed;
        ASSERT_EQ(ZipReader::ListEntries(archive, listed), ZipReadResult::Success);
        ASSERT_EQ(listed.size(), opened.Entries().size());
        // Entries are compared by index, so both ways must also deliver them in the same order.
        // The size check above keeps the index valid for both lists.
        for (int i = 0; i < listed.size(); ++i) {
            const ZipEntryInfo& a = listed[i];
            const ZipEntryInfo& b = opened.Entries()[i];
            const std::string where = archive.toStdString() + " / " + b.StoredName.toStdString();
            EXPECT_EQ(a.StoredName, b.StoredName) << where;
            EXPECT_EQ(a.RawName, b.RawName) << where;
            EXPECT_EQ(a.Size, b.Size) << where;
            EXPECT_EQ(a.CompressedSize, b.CompressedSize) << where;
            EXPECT_EQ(a.Crc, b.Crc) << where;
            EXPECT_EQ(a.Method, b.Method) << where;
            EXPECT_EQ(a.Encrypted, b.Encrypted) << where;
            EXPECT_EQ(a.EncryptionMethod, b.EncryptionMethod) << where;
            EXPECT_EQ(a.Attributes, b.Attributes) << where;
            EXPECT_EQ(a.IsFolder, b.IsFolder) << where;
            EXPECT_EQ(a.IsLink, b.IsLink) << where;
            EXPECT_EQ(a.LastModified, b.LastModified) << where;
        }
    }
    // A truncated archive cannot be listed and says so.
    const QString truncated = root + QStringLiteral("/truncated.zip");
    // 100 bytes do not reach the directory at the end, so listing has to report the error and
    // leave the table without rows.
    WriteAll(truncated, ReadAll(zipped()).left(100));
    ops.ZipFile = truncated;
    ops.ZIP_Show_Content();
    EXPECT_TRUE(logged(QStringLiteral("Bei der Auflistung des Inhalts der ZIP-Datei ist ein Fehler aufgetreten: 541 - ")))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(model.rowCount(), 0);
}
