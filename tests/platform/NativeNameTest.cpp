#include "platform/DeepPath.h"
#include "platform/NativeName.h"
#include "TestSupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(NativeName, DecodesValidUtf8AndEscapesEveryOtherByte)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"plain/ascii", QStringLiteral("plain/ascii")},
        {"\xc3\xa4\xc3\xb6\xc3\xbc", QStringLiteral("äöü")},
        {"\xf0\x9f\x98\x80", QString::fromUcs4(U"\U0001F600")},
        {"a\xe4" "b", QStringLiteral("a") + QChar(0xDCE4) + QStringLiteral("b")},
        // overlong "/", an encoded surrogate, a cut sequence, above U+10FFFF
        {"\xc0\xaf", QString(QChar(0xDCC0)) + QChar(0xDCAF)},
        {"\xed\xa0\x80", QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80)},
        {"x\xe2\x82", QStringLiteral("x") + QChar(0xDCE2) + QChar(0xDC82)},
        {"\xf4\x90\x80\x80", QString(QChar(0xDCF4)) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NativeNameText(c.bytes), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(NativeNameBytes(c.text), c.bytes) << c.bytes.toHex().constData();
    }
}

TEST(NativeName, EveryByteStringSurvivesTheRoundTrip)
{
    QRandomGenerator rng(4711);
    for (int i = 0; i < 2000; ++i) {
        QByteArray bytes(int(rng.bounded(1, 24)), '\0');
        for (char& b : bytes)
            b = char(rng.bounded(1, 256));
        ASSERT_EQ(NativeNameBytes(NativeNameText(bytes)), bytes) << bytes.toHex().constData();
    }
}

TEST(NativeName, AFileWithAnInvalidNameIsFoundUnderItsDecodedName)
{
    QTemporaryDir dir;
    const QByteArray name = "caf\xe9 \xff.txt";
    const QByteArray native = QFile::encodeName(dir.path()) + '/' + name;
    const int fd = ::open(native.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    const QString decoded = dir.path() + QLatin1Char('/') + NativeNameText(name);
    struct stat st {};
    EXPECT_EQ(::lstat(NativeNameBytes(decoded).constData(), &st), 0);
}

TEST(DeepPath, ReachesEntriesBeyondPathMax)
{
    QTemporaryDir dir;
    // Build a chain of folders with relative creates until the path is long.
    const QByteArray part(200, 'd');
    int fd = ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    QByteArray full = QFile::encodeName(dir.path());
    while (full.size() < PATH_MAX + 500) {
        ASSERT_EQ(::mkdirat(fd, part.constData(), 0755), 0);
        const int next = ::openat(fd, part.constData(), O_PATH | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        full += '/' + part;
    }
    const int file = ::openat(fd, "leaf", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    ::close(file);
    ::close(fd);

    const QByteArray leaf = full + "/leaf";
    struct stat st {};
    EXPECT_NE(::lstat(leaf.constData(), &st), 0); // too long for the plain call
    const PathAt at(leaf);
    ASSERT_TRUE(at.IsValid());
    EXPECT_EQ(::fstatat(at.Dir(), at.Name(), &st, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    // rm -r copes with the depth; QTemporaryDir would not
    ASSERT_EQ(std::system(("rm -rf '" + QFile::encodeName(dir.path()) + "'").constData()), 0);
}

