// Display names from a folder's desktop.ini on a real temporary tree, with a
// small program library built here whose string table the references point at.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "platform/StringResource.h"
#include "profiles/LocalizedNames.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testing_support::Utf16Le;
using testing_support::WriteAll;

void put16(QByteArray& b, qsizetype at, quint32 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void put32(QByteArray& b, qsizetype at, quint32 v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// A library file in the PE format holding only a resource section with a
// string table: the strings by number, in blocks of sixteen.
QByteArray buildLibrary(const QMap<quint32, QString>& strings, bool pe64)
{
    constexpr quint32 kRsrcRva = 0x1000, kRsrcRaw = 0x200;
    QMap<quint32, QMap<quint32, QString>> blocks; // block id -> index -> text
    for (auto it = strings.begin(); it != strings.end(); ++it)
        blocks[(it.key() >> 4) + 1][it.key() & 15] = it.value();

    // Resource section: root, type directory, one language directory per
    // block, the data entries, then the string blocks.
    const quint32 n = quint32(blocks.size());
    const quint32 typeDir = 16 + 8;
    const quint32 langDirs = typeDir + 16 + 8 * n;
    const quint32 dataEntries = langDirs + (16 + 8) * n;
    quint32 blockData = dataEntries + 16 * n;
    QByteArray rsrc(int(blockData), '\0');
    put16(rsrc, 14, 1);
    put32(rsrc, 16, 6);
    put32(rsrc, 20, 0x80000000u | typeDir);
    put16(rsrc, typeDir + 14, quint16(n));
    quint32 i = 0;
    for (auto block = blocks.begin(); block != blocks.end(); ++block, ++i) {
        const quint32 lang = langDirs + (16 + 8) * i;
        put32(rsrc, typeDir + 16 + 8 * i, block.key());
        put32(rsrc, typeDir + 16 + 8 * i + 4, 0x80000000u | lang);
        put16(rsrc, lang + 14, 1);
        put32(rsrc, lang + 16, 0x409);
        put32(rsrc, lang + 20, dataEntries + 16 * i);
        QByteArray data;
        for (quint32 k = 0; k < 16; ++k) {
            const QString text = block.value().value(k);
            QByteArray len(2, '\0');
            put16(len, 0, quint32(text.size()));
            data += len + Utf16Le(text);
        }
        put32(rsrc, dataEntries + 16 * i, kRsrcRva + quint32(rsrc.size()));
        put32(rsrc, dataEntries + 16 * i + 4, quint32(data.size()));
        rsrc += data;
    }

    const quint32 optionalSize = pe64 ? 240 : 224;
    QByteArray head(int(kRsrcRaw), '\0');
    head[0] = 'M';
    head[1] = 'Z';
    put32(head, 0x3C, 0x40);
    head.replace(0x40, 4, QByteArray("PE\0\0", 4));
    put16(head, 0x44, pe64 ? 0x8664 : 0x14C);
    put16(head, 0x46, 1);
    put16(head, 0x54, optionalSize);
    const qsizetype optional = 0x58;
    put16(head, optional, pe64 ? 0x20B : 0x10B);
    put32(head, optional + (pe64 ? 108 : 92), 16);
    put32(head, optional + (pe64 ? 112 : 96) + 16, kRsrcRva);
    put32(head, optional + (pe64 ? 112 : 96) + 20, quint32(rsrc.size()));
    const qsizetype section = optional + optionalSize;
    head.replace(section, 5, QByteArray(".rsrc"));
    put32(head, section + 8, quint32(rsrc.size()));
    put32(head, section + 12, kRsrcRva);
    put32(head, section + 16, quint32(rsrc.size()));
    put32(head, section + 20, kRsrcRaw);
    return head + rsrc;
}

QByteArray desktopIni(const QString& lines)
{
    return QByteArray("\xFF\xFE", 2) + Utf16Le(QStringLiteral("\r\n[.ShellClassInfo]\r\nIconResource=x\r\n") + lines);
}

struct Reported {
    QString Procedure;
    int Count = 0;
};
Reported g_reported;

void capture(const QString& report, const AppError&)
{
    ++g_reported.Count;
    g_reported.Procedure = report;
}

class LocalizedNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path() + u'/';
        QDir(root_).mkpath(QStringLiteral("lib"));
        QMap<quint32, QString> strings{{3, QStringLiteral("Bilder")},
                                       {17, QStringLiteral("Musik € Ω")},
                                       {18, QString(1500, u'x')},
                                       {19, QStringLiteral("vorne") + QChar(0) + QStringLiteral("hinten")}};
        WriteAll(root_ + QStringLiteral("lib/strings.dll"), buildLibrary(strings, true));
        WriteAll(root_ + QStringLiteral("lib/strings32.dll"), buildLibrary(strings, false));
        qputenv("DORADER_TEST_LIBS", (root_ + QStringLiteral("lib")).toUtf8());
        g_reported = {};
    }

    testing_support::GlobalStateScope state_{capture};
    QTemporaryDir dir_;
    QString root_;
};

TEST_F(LocalizedNames, FolderWithoutDesktopIniOrEntryHasNoDisplayName)
{
    EXPECT_EQ(GetNameLocal(root_, QStringLiteral("Documents.library-ms")), QString());
    WriteAll(root_ + QStringLiteral("desktop.ini"),
             desktopIni(QStringLiteral("[LocalizedFileNames]\r\nOther.library-ms=Andere\r\n")));
    EXPECT_EQ(GetNameLocal(root_, QStringLiteral("Documents.library-ms")), QString());
    EXPECT_EQ(g_reported.Count, 0);
}

TEST_F(LocalizedNames, ReadsWrittenNamesAndLibraryReferences)
{
    WriteAll(root_ + QStringLiteral("desktop.ini"),
             desktopIni(QStringLiteral("[LocalizedFileNames]\r\n"
                                       "Plain.library-ms=Dokumente\r\n"
                                       "One.library-ms=@%DORADER_TEST_LIBS%\\strings.dll,-3\r\n"
                                       "Many.library-ms=@@@%DORADER_TEST_LIBS%\\strings.dll,-3\r\n"
                                       "Positive.library-ms=@%DORADER_TEST_LIBS%/strings32.dll,17\r\n"
                                       "Long.library-ms=@%DORADER_TEST_LIBS%/strings.dll,-18\r\n"
                                       "Nul.library-ms=@%DORADER_TEST_LIBS%/strings.dll,-19\r\n"
                                       "NoString.library-ms=@%DORADER_TEST_LIBS%/strings.dll,-4\r\n"
                                       "NoBlock.library-ms=@%DORADER_TEST_LIBS%/strings.dll,-500\r\n"
                                       "Huge.library-ms=@%DORADER_TEST_LIBS%/strings.dll,-70000\r\n"
                                       "NoLibrary.library-ms=@%DORADER_TEST_LIBS%/missing.dll,-3\r\n"
                                       "NotALibrary.library-ms=@%DORADER_TEST_LIBS%/../desktop.ini,-3\r\n")));
    const struct {
        const char* entry;
        QString expected;
    } cases[] = {
        {"plain.LIBRARY-MS", QStringLiteral("Dokumente")}, // keys ignore case
        {"One.library-ms", QStringLiteral("Bilder")},
        {"Many.library-ms", QStringLiteral("Bilder")},
        {"Positive.library-ms", QStringLiteral("Musik € Ω")},
        {"Long.library-ms", QString(1023, u'x')},
        {"Nul.library-ms", QStringLiteral("vorne")},
        {"NoString.library-ms", QString()},
        {"NoBlock.library-ms", QString()},
        {"Huge.library-ms", QString()},
        {"NoLibrary.library-ms", QString()},
        {"NotALibrary.library-ms", QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetNameLocal(root_, QString::fromLatin1(c.entry)), c.expected) << c.entry;
        // The folder may also come without its closing separator.
        EXPECT_EQ(GetNameLocal(dir_.path(), QString::fromLatin1(c.entry)), c.expected) << c.entry;
    }
    EXPECT_EQ(g_reported.Count, 0);
}

TEST_F(LocalizedNames, ReferencesWithoutNumberAreReportedAndGiveTheValueWithoutAtSigns)
{
    WriteAll(root_ + QStringLiteral("desktop.ini"),
             desktopIni(QStringLiteral("[LocalizedFileNames]\r\n"
                                       "NoComma.library-ms=@@shell32.dll\r\n"
                                       "NoNumber.library-ms=@shell32.dll,abc\r\n")));
    EXPECT_EQ(GetNameLocal(root_, QStringLiteral("NoComma.library-ms")), QStringLiteral("shell32.dll"));
    EXPECT_EQ(g_reported.Count, 1);
    EXPECT_TRUE(g_reported.Procedure.contains(QStringLiteral("GetNameLocal")));
    EXPECT_EQ(GetNameLocal(root_, QStringLiteral("NoNumber.library-ms")), QStringLiteral("shell32.dll,abc"));
    EXPECT_EQ(g_reported.Count, 2);
}

TEST(StringResource, DamagedLibrariesGiveNoString)
{
    QTemporaryDir dir;
    const QByteArray good = buildLibrary({{3, QStringLiteral("Bilder")}}, true);
    const QString path = dir.path() + QStringLiteral("/x.dll");
    WriteAll(path, good);
    ASSERT_EQ(LoadLibraryString(path, 3), QStringLiteral("Bilder"));
    // Every cut of the file before the end of the string, and a pointer to
    // the headers past the end, is simply no string.
    const qsizetype end = good.indexOf(Utf16Le(QStringLiteral("Bilder"))) + 12;
    ASSERT_GT(end, 12);
    for (qsizetype size = 0; size < end; size += 3) {
        WriteAll(path, good.left(size));
        EXPECT_FALSE(LoadLibraryString(path, 3).has_value()) << size;
    }
    QByteArray wild = good;
    put32(wild, 0x3C, 0x7FFFFFF0u);
    WriteAll(path, wild);
    EXPECT_FALSE(LoadLibraryString(path, 3).has_value());
}

} // namespace
