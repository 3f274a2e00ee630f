#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::FromUtf16Le;
using testing_support::ReadAll;
using testing_support::Utf16Le;
using testing_support::WriteAll;
using State = SettingsDictionary::LoadState;


namespace {

// Every test works in a folder of its own below the data folder.
class Ini : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString name = QString(info->test_suite_name()) + "_" + info->name();
        m_dir = testing_support::DataFolder() + "/ini/" + QString(name).replace('/', '_');
        QDir(m_dir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_dir));
    }
    QString file(const QString& name) const { return m_dir + "/" + name; }
    QStringList folderEntries() const { return QDir(m_dir).entryList(QDir::Files | QDir::Hidden); }

    QString m_dir;
};

QString logText(const QString& path) { return FromUtf16Le(ReadAll(path)); }
QString debugLog() { return logText(Paths().DebugLogFile); }
QString errorLog() { return logText(Paths().ErrorLogFile); }

QByteArray withBom(const QString& text) { return QByteArray("\xFF\xFE", 2) + Utf16Le(text); }

// A file that exercises every rule of the line grammar.
const QString kGrammar = QStringLiteral(
    "top=before any section\r\n"
    ";comment=1\r\n"
    "#hash=2\r\n"
    "\r\n"
    "[Sec]\r\n"
    " k = v \r\n"
    "q=\"abc\"\r\n"
    "eq=a=b\r\n"
    "dup=first\r\n"
    "DUP=last\r\n"
    "noequals\r\n"
    "lone=a\nb\rc\r\n"
    "[Other]\r\n"
    "o=1\r\n"
    "[sec]\r\n"
    "merged=yes\r\n"
    "[x=y]\r\n"
    "k=1"); // a last line without CR LF counts like the others

} // namespace

TEST_F(Ini, SavesSortedUtf16LeWithHeadersAndReadsBackIgnoringCase)
{
    SettingsDictionary dic; // never loaded: keys compare exactly
    ProfileSaveItemDIC("B", "x", "1", dic);
    ProfileSaveItemDIC("A", "y", "2", dic);
    ProfileSaveItemDIC("A", "b", "  3 ", dic, true);
    ProfileSaveItemDIC("a", "z", "4", dic);
    ProfileSaveItemDIC("A", "B", "5", dic);
    ProfileSaveItemDIC("B", "t", "\tv ", dic, true); // only U+0020 is trimmed
    EXPECT_EQ(dic.Count(), 6);
    EXPECT_EQ(ProfileGetItemDIC("a", "y", "none", dic), "none");

    const QString path = file("s.data");
    QString err;
    ASSERT_TRUE(ProfileSaveDIC(dic, path, err)) << err.toStdString();
    EXPECT_EQ(ReadAll(path), Utf16Le("[A]\r\nB=5\r\nb=3\r\ny=2\r\n[B]\r\nt=\tv\r\nx=1\r\n[a]\r\nz=4\r\n"));

    // After a load, A|B and A|b are one key: the last value, the first spelling.
    SettingsDictionary loaded;
    ProfileLoadDIC(path, loaded);
    EXPECT_EQ(loaded.State(), State::Loaded);
    EXPECT_EQ(loaded.Count(), 5);
    EXPECT_EQ(ProfileGetItemDIC("a", "b", "", loaded), "3");
    EXPECT_EQ(ProfileGetItemDIC("b", "T", "", loaded), "\tv");
    ProfileSaveItemDIC("a", "Y", "7", loaded);
    ASSERT_TRUE(ProfileSaveDIC(loaded, path, err)) << err.toStdString();
    EXPECT_EQ(ReadAll(path), Utf16Le("[A]\r\nB=3\r\ny=7\r\n[B]\r\nt=\tv\r\nx=1\r\n[a]\r\nz=4\r\n"));
}

// The grammar file with and without the byte-order mark.
class IniGrammar : public Ini, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Ini::SetUp();
        m_bom = GetParam();
        m_path = file("g.data");
        WriteAll(m_path, m_bom ? withBom(kGrammar) : Utf16Le(kGrammar));
    }
    QString quoted() const { return m_bom ? "abc" : "\"abc\""; }

    bool m_bom = false;
    QString m_path;
};
INSTANTIATE_TEST_SUITE_P(ByteOrderMark, IniGrammar, ::testing::Bool());

TEST_P(IniGrammar, LoaderFollowsTheLineGrammar)
{
    SettingsDictionary dic;
    ProfileLoadDIC(m_path, dic);
    EXPECT_EQ(dic.State(), State::Loaded);
    QStringList keys = dic.Keys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"Other|o", "Sec| k ", "Sec|dup", "Sec|eq", "Sec|lone", "Sec|q", "sec|merged",
                                 "x=y|k"}));
    EXPECT_EQ(ProfileGetItemDIC("Sec", " k ", "", dic), " v ");
    EXPECT_EQ(ProfileGetItemDIC("Sec", "k", "default", dic), "default");
    EXPECT_EQ(ProfileGetItemDIC("SEC", "q", "", dic), quoted());
    EXPECT_EQ(ProfileGetItemDIC("Sec", "eq", "", dic), "a=b");
    EXPECT_EQ(ProfileGetItemDIC("Sec", "dup", "", dic), "last");
    EXPECT_EQ(ProfileGetItemDIC("Sec", "lone", "", dic), "a\nb\rc");
    EXPECT_EQ(ProfileGetItemDIC("X=Y", "K", "", dic), "1");
}

TEST_P(IniGrammar, DirectReaderTakesTheFirstMatch)
{
    EXPECT_EQ(ProfileGetItemWide("SEC", "K", "d", m_path), " v ");
    EXPECT_EQ(ProfileGetItemWide("Sec", "dup", "d", m_path), "first");
    EXPECT_EQ(ProfileGetItemWide("Sec", "merged", "d", m_path), "d"); // only the first [Sec] is searched
    EXPECT_EQ(ProfileGetItemWide("Sec", "NoEquals", "d", m_path), "");
    EXPECT_EQ(ProfileGetItemWide("sec", "q", "d", m_path), quoted());
    EXPECT_EQ(ProfileGetItemWide("Other", "o", "d", m_path), "1");
    EXPECT_EQ(ProfileGetItemWide("x=y", "k", "d", m_path), "1");
    EXPECT_EQ(ProfileGetItemWide("Sec", "top", "d", m_path), "d");
    EXPECT_EQ(ProfileGetItemWide("Sec", "comment", "d", m_path), "d");
    EXPECT_EQ(ProfileGetItemWide("Sec", "k", "d", file("missing.data")), "d");
}

TEST_F(Ini, FilesThatAreNoSettingsTextLoadEmpty)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        State state;
        const char* debugLine; // the start of the debug line it must leave, or null for none
    };
    const Case cases[] = {
        {"empty", QByteArray(), State::Loaded, nullptr},
        {"one byte", QByteArray("["), State::Unreadable, nullptr},
        {"three bytes", QByteArray("[\0A", 3), State::Unreadable, "Profile_GetItemWide-BytesRead-Mod: 1 {"},
        {"LF line ends", Utf16Le("[S]\nk=v\n"), State::Unreadable, nullptr},
        {"folder", QByteArray(), State::Unreadable, "Profile_GetItemWide-ReadFile: an ihrer Stelle steht keine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.name);
        if (QByteArray(c.name) == "folder")
            ASSERT_TRUE(QDir().mkpath(path));
        else
            WriteAll(path, c.bytes);
        const qsizetype logged = debugLog().size();

        SettingsDictionary dic;
        ProfileSaveItemDIC("S", "old", "x", dic);
        ProfileLoadDIC(path, dic);
        EXPECT_TRUE(dic.IsEmpty());
        EXPECT_EQ(dic.State(), c.state);
        EXPECT_EQ(dic.State() == State::Unreadable, !dic.LoadError().isEmpty());

        const QString added = debugLog().mid(logged);
        if (c.debugLine) {
            EXPECT_TRUE(added.contains(QString(c.debugLine))) << added.toStdString();
            EXPECT_TRUE(added.contains(QStringLiteral("{") + path + QStringLiteral("}\r\n"))) << added.toStdString();
        } else {
            EXPECT_EQ(added, "");
        }
        EXPECT_EQ(ProfileGetItemWide("S", "k", "d", path), "d");
    }
}

TEST_F(Ini, UnreadableFileIsNeverOverwrittenOrDeleted)
{
    const QString odd = file("odd.data");
    const QByteArray oddBytes = Utf16Le("[S]\r\nk=v\r\n") + 'x';
    WriteAll(odd, oddBytes);

    const qsizetype logged = errorLog().size();
    ProfileLoadAndSaveItemDIC("S", "k", "new", odd);
    ProfileDeleteSection("S", odd);
    SettingsDictionary dic;
    ProfileLoadDIC(odd, dic);
    QString err;
    // However the path is spelled; an empty dictionary would delete the file.
    EXPECT_FALSE(ProfileSaveDIC(dic, m_dir + "/./odd.data", err));
    EXPECT_TRUE(err.contains("odd.data' trat ein Fehler auf: die Datei hat eine ungerade Anzahl Bytes (21)"))
        << err.toStdString();
    EXPECT_EQ(ReadAll(odd), oddBytes);
    // Every refusal fills the error text; the error log gets the first.
    EXPECT_EQ(errorLog().mid(logged).count("odd.data'"), 1);

    // Saving what was loaded elsewhere is not affected.
    ProfileSaveItemDIC("S", "k", "v", dic);
    EXPECT_TRUE(ProfileSaveDIC(dic, file("other.data"), err));

    // A missing file is no failure: the save creates it.
    ProfileLoadDIC(file("new.data"), dic);
    EXPECT_EQ(dic.State(), State::Missing);
    ProfileLoadAndSaveItemDIC("S", "k", "v", file("new.data"));
    EXPECT_EQ(ReadAll(file("new.data")), Utf16Le("[S]\r\nk=v\r\n"));
}

// Text that gives no entry although it holds more than line breaks and
// blanks is not the settings text the loader reads: no save of any
// dictionary goes over it until a load reads it again.
TEST_F(Ini, ContentWithoutAnyEntryIsUnreadableAndNoSaveGoesOverIt)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool unreadable;
    };
    QByteArray random(64, Qt::Uninitialized);
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 73 + 41) % 251);
    const Case cases[] = {
        {"UTF-8", QByteArray("[General]\r\nCopyMode=0\r\nName=Caf\xC3\xA9s\r\n"), true},
        {"UTF-16LE with LF", Utf16Le("[General]\nCopyMode=0\n"), true},
        {"UTF-16LE with LF ending in a header", Utf16Le("[General]\nCopyMode=0\n[Empty]"), true},
        {"random bytes", random, true},
        {"only comments", Utf16Le(";a=1\r\n#b=2\r\n"), true},
        {"entries before any header", Utf16Le("a=1\r\n"), true},
        // What loads as it always did.
        {"byte-order mark only", QByteArray("\xFF\xFE", 2), false},
        {"line breaks and blanks", Utf16Le("\r\n \t\r\n"), false},
        {"one entry among garbage", Utf16Le("x\ny\r\n[S]\r\nk=v\r\nnoise"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name).replace(' ', '_'));
        WriteAll(path, c.bytes);
        SettingsDictionary dic;
        ProfileLoadDIC(path, dic);
        EXPECT_EQ(dic.State(), c.unreadable ? State::Unreadable : State::Loaded);
        if (!c.unreadable)
            continue;
        EXPECT_TRUE(dic.IsEmpty());
        EXPECT_TRUE(dic.LoadError().contains("UTF-16LE")) << dic.LoadError().toStdString();

        ProfileLoadAndSaveItemDIC("General", "LastStart", "1", path);
        ProfileDeleteSection("General", path);
        SettingsDictionary fresh; // never loaded: only the store knows the file
        ProfileSaveItemDIC("General", "Lang", "9", fresh);
        QString err;
        EXPECT_FALSE(ProfileSaveDIC(fresh, path, err));
        EXPECT_TRUE(err.contains(dic.LoadError())) << err.toStdString();
        EXPECT_FALSE(ProfileSaveDIC(dic, path, err)); // an empty one would delete it
        EXPECT_EQ(ReadAll(path), c.bytes);

        // Once a load reads the file, saves over it are free again.
        WriteAll(path, Utf16Le("[General]\r\nCopyMode=0\r\n"));
        ProfileLoadAndSaveItemDIC("General", "LastStart", "1", path);
        EXPECT_EQ(ReadAll(path), Utf16Le("[General]\r\nCopyMode=0\r\nLastStart=1\r\n"));
    }

    // A file that is gone has nothing left to protect.
    const QString gone = file("gone.data");
    WriteAll(gone, Utf16Le("a=1\r\n"));
    SettingsDictionary dic;
    ProfileLoadDIC(gone, dic);
    ASSERT_TRUE(QFile::remove(gone));
    SettingsDictionary fresh;
    ProfileSaveItemDIC("S", "k", "v", fresh);
    QString err;
    EXPECT_TRUE(ProfileSaveDIC(fresh, gone, err)) << err.toStdString();
}

TEST_F(Ini, FileWithoutReadPermissionIsNeverOverwritten)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not keep root from reading";
    const QString locked = file("locked.data");
    WriteAll(locked, Utf16Le("[S]\r\nk=v\r\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    SettingsDictionary dic;
    ProfileLoadDIC(locked, dic);
    EXPECT_EQ(dic.State(), State::Unreadable);
    EXPECT_EQ(dic.LoadError(), "#5 - Access is denied.");
    ProfileLoadAndSaveItemDIC("S", "k", "new", locked);
    ::chmod(QFile::encodeName(locked).constData(), 0600);
    EXPECT_EQ(ReadAll(locked), Utf16Le("[S]\r\nk=v\r\n"));
}

TEST_F(Ini, SaveRefusesWhatTheFormatCannotHold)
{
    struct Case {
        QString section, key, value;
        bool savable;
    };
    const Case cases[] = {
        {"S", "k", "a\r\nb", false},
        {"S|x", "k", "v", false},
        {"S", "k|x", "v", false},
        {"S", "k=x", "v", false},
        {"S", "[k", "v", false},
        {"S", ";k", "v", false},
        {"S", "#k", "v", false},
        {"S]", "k", "v", false},
        {"", "k", "v", false},
        {"S", "", "v", false},
        {"S", "k\r\nx", "v", false},
        {"S\r\n[T", "k", "v", false},
        // What a reader takes for a damaged file is never written.
        {"S", "k", QStringLiteral("a") + QChar(0) + "b", false},
        {"S", QString(QChar(0)), "v", false},
        {"S", "k", QString(QChar(0xD800)) + "x", false},
        {"S", "k", QString(QChar(0xDFFF)), false},
        // Look alike, but read back unchanged.
        {"S", "k", QString(QChar(0xDCE9)) + QChar(0xD83D) + QChar(0xDE00), true},
        {"S", "k", "a\nb\r", true},
        {"S", "k", "=[x]", true},
        {"S", "k", ";#", true},
        {"[S=", "k[;#", "v", true},
        {"S", " k ", " v ", true},
    };
    const QString path = file("s.data");
    const QByteArray good = Utf16Le("[G]\r\ng=1\r\n");
    for (const Case& c : cases) {
        const QString fullKey = c.section + "|" + c.key;
        SCOPED_TRACE(fullKey.toStdString());
        WriteAll(path, good);
        SettingsDictionary dic;
        ProfileLoadDIC(path, dic);
        ProfileSaveItemDIC(c.section, c.key, c.value, dic);
        const qsizetype logged = errorLog().size();
        QString err;
        EXPECT_EQ(ProfileSaveDIC(dic, path, err), c.savable);
        if (c.savable) {
            EXPECT_EQ(err, "");
            SettingsDictionary back;
            ProfileLoadDIC(path, back);
            EXPECT_EQ(back.Count(), 2);
            EXPECT_EQ(ProfileGetItemDIC(c.section, c.key, "absent", back), c.value);
        } else {
            EXPECT_TRUE(err.contains("'" + fullKey + "'")) << err.toStdString();
            EXPECT_TRUE(errorLog().mid(logged).contains(err));
            EXPECT_EQ(ReadAll(path), good);
        }
    }
    EXPECT_EQ(folderEntries(), QStringList{"s.data"});
}

TEST_F(Ini, DeleteSectionRemovesExactlyThatSectionInAnyCase)
{
    const QString path = file("s.data");
    WriteAll(path, Utf16Le("[Options]\r\nWidth=1\r\n[options]\r\nHeight=2\r\n[OPTIONS]\r\nL=3\r\n"
                           "[Options2]\r\nx=4\r\n[Options x]\r\ny=5\r\n[Op]\r\nx=6\r\n[Opt]\r\ny=7\r\n"));
    SettingsDictionary dic;
    ProfileLoadDIC(path, dic);
    ProfileDeleteSectionDIC("options", dic);
    ProfileDeleteSectionDIC("op", dic); // short keys go as well
    QStringList keys = dic.Keys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"Options x|y", "Options2|x", "Opt|y"}));

    SettingsDictionary fresh;
    ProfileSaveItemDIC("Options", "Width", "1", fresh);
    ProfileSaveItemDIC("options", "Width", "2", fresh);
    ProfileSaveItemDIC("Options2", "Width", "3", fresh);
    ProfileSaveItemDIC("Options", "A|B", "4", fresh);
    ProfileSaveItemDIC("Other", "A|B", "5", fresh);
    // A section ends at a key's first "|": none is named with one.
    ProfileDeleteSectionDIC("Other|A", fresh);
    EXPECT_EQ(fresh.Count(), 5);
    ProfileDeleteSectionDIC("OPTIONS", fresh);
    QStringList left = fresh.Keys();
    left.sort();
    EXPECT_EQ(left, QStringList({"Options2|Width", "Other|A|B"}));

    ProfileDeleteSection("OPTIONS", path);
    ProfileDeleteSection("Op", path);
    EXPECT_EQ(ReadAll(path), Utf16Le("[Options x]\r\ny=5\r\n[Options2]\r\nx=4\r\n[Opt]\r\ny=7\r\n"));
}

TEST_F(Ini, NewFileIsForItsOwnerOnlyAndAnExistingOneKeepsItsMode)
{
    SettingsDictionary dic;
    ProfileSaveItemDIC("Email", "Password", "secret", dic);
    QString err;
    const QString fresh = file("new.v4p");
    ASSERT_TRUE(ProfileSaveDIC(dic, fresh, err));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const QString existing = file("old.v4p");
    WriteAll(existing, Utf16Le("[A]\r\nb=c\r\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0640), 0);
    ASSERT_TRUE(ProfileSaveDIC(dic, existing, err));
    ASSERT_EQ(::stat(QFile::encodeName(existing).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadAll(existing), Utf16Le("[Email]\r\nPassword=secret\r\n"));
}

TEST_F(Ini, EmptyDictionaryDeletesTheFile)
{
    const QString path = file("s.data");
    WriteAll(path, Utf16Le("[A]\r\nb=c\r\n"));
    SettingsDictionary dic;
    ProfileLoadDIC(path, dic);
    ProfileDeleteSectionDIC("A", dic);
    QString err;
    EXPECT_TRUE(ProfileSaveDIC(dic, path, err));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(ProfileSaveDIC(dic, path, err));
}

TEST_F(Ini, FailedSaveLeavesTheOldFileWhole)
{
    const QString path = file("s.data");
    const QByteArray old = Utf16Le("[A]\r\nb=c\r\n");
    WriteAll(path, old);
    SettingsDictionary dic;
    ProfileSaveItemDIC("A", "big", QString(512 * 1024, 'x'), dic);

    // The file system refuses the write part-way (the process's file size limit).
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 256 * 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString err;
    const bool saved1 = ProfileSaveDIC(dic, path, err);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved1);
    EXPECT_TRUE(err.startsWith("Beim Schreibzugriff auf die Datei '" + path + "' trat ein Fehler auf: #"))
        << err.toStdString();
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(folderEntries(), QStringList{"s.data"});

    // A file that cannot be opened is tried for about a second.
    const QString nowhere = file("no/such/folder/s.data");
    QElapsedTimer timer;
    timer.start();
    const qsizetype logged = errorLog().size();
    EXPECT_FALSE(ProfileSaveDIC(dic, nowhere, err));
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_TRUE(err.startsWith("Beim Zugriff auf die Datei '" + nowhere + "' trat ein Fehler auf: #"))
        << err.toStdString();
    EXPECT_TRUE(err.endsWith(" (CreateFileWide)"));
    EXPECT_TRUE(errorLog().mid(logged).contains(err));
}

TEST_F(Ini, EmptyPathMeansTheMainSettingsFile)
{
    const QString main = Paths().SettingsFile;
    QFile::remove(main);
    ProfileLoadAndSaveItemDIC("General", "UseLangTxt", "1", "");
    EXPECT_EQ(ReadAll(main), Utf16Le("[General]\r\nUseLangTxt=1\r\n"));
    EXPECT_EQ(ProfileGetItemWide("general", "uselangtxt", "0", ""), "1");
    QFile::remove(main);
}

TEST_F(Ini, WindowsIniReaderDecodesEveryEncoding)
{
    const QString text = QStringLiteral(
        "; Caf\u00E9=comment\n"
        "[Other]\n"
        "Name=wrong section\n"
        "  [ General ]  \n"
        "  Name = Caf\u00E9 \u20AC  \n"
        "NAME=second\n"
        "Quoted=\"q v\"\n"
        "Empty=\n"
        "[general]\n"
        "Later=x\n");
    QString ansiText = text;
    ansiText.replace(QChar(0x20AC), QChar(0x80)); // the euro sign's Windows-1252 byte
    QString crlf = text;
    crlf.replace("\n", "\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"ANSI", ansiText.toLatin1()},
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + crlf.toUtf8()},
        {"UTF-16LE with BOM", withBom(crlf)},
    };
    const QString path = file("desktop.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(path, c.bytes);
        EXPECT_EQ(ProfileGetItemWideOLD("GENERAL", "name", "", path), QStringLiteral("Caf\u00E9 \u20AC"));
        EXPECT_EQ(ProfileGetItemWideOLD("General", "Quoted", "", path), "q v");
        EXPECT_EQ(ProfileGetItemWideOLD("General", "Empty", "d", path), "d");
        EXPECT_EQ(ProfileGetItemWideOLD("General", "Empty", "", path), "");
        EXPECT_EQ(ProfileGetItemWideOLD("General", "Later", "", path), ""); // never the marker
        EXPECT_EQ(ProfileGetItemWideOLD("General", "Later", "d", path), "d");
    }
    EXPECT_EQ(ProfileGetItemWideOLD("General", "Name", "d", file("missing.ini")), "d");

    const qsizetype logged = debugLog().size();
    EXPECT_EQ(ProfileGetItemWideOLD("General", "Name", "", m_dir), "");
    const QString added = debugLog().mid(logged);
    EXPECT_TRUE(added.contains("READW: General , Name , \u00A7\u00A7LEER\u00A7\u00A7 , " + m_dir + "\r\n"))
        << added.toStdString();
    EXPECT_TRUE(added.contains("READW-ERROR: #")) << added.toStdString();
}

// While the reads of a file are shared, every change of the file under its
// path is still read: the program's own save (a value of the same length,
// so the same size), another program's rewrite in place, a file renamed
// over it, and its removal.
TEST_F(Ini, SharedReadsSeeEveryChangeOfTheFile)
{
    const QString path = file("shared.ini");
    const auto value = [&] { return ProfileGetItemWide("General", "Key", "<none>", path); };
    const auto outsideWrite = [&](const QString& v) {
        WriteAll(path, QByteArray("\xFF\xFE", 2) + Utf16Le("[General]\r\nKey=" + v + "\r\n"));
    };
    struct Change {
        const char* Name;
        std::function<void()> Make;
        const char* Expected;
    };
    const Change changes[] = {
        {"the program's save", [&] { ProfileLoadAndSaveItemDIC("General", "Key", "2", path); }, "2"},
        {"a rewrite in place", [&] { outsideWrite("longer"); }, "longer"},
        {"a file renamed over it",
         [&] {
             const QString other = file("other.ini");
             ProfileLoadAndSaveItemDIC("General", "Key", "3", other);
             ASSERT_TRUE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
         },
         "3"},
        {"its removal", [&] { ASSERT_TRUE(QFile::remove(path)); }, "<none>"},
    };
    ProfileLoadAndSaveItemDIC("General", "Key", "1", path);
    const SettingsReadsShared shared;
    EXPECT_EQ(value(), "1");
    EXPECT_EQ(value(), "1");
    for (const Change& c : changes) {
        c.Make();
        EXPECT_EQ(value(), QString::fromLatin1(c.Expected)) << c.Name;
        SettingsDictionary dic;
        ProfileLoadDIC(path, dic);
        EXPECT_EQ(ProfileGetItemDIC("General", "Key", "<none>", dic), QString::fromLatin1(c.Expected)) << c.Name;
    }
}
