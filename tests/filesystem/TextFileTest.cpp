/*
 * Runs the text-file functions against real files in a temporary tree: reading text in several
 * encodings, probing whether a file can be opened, overwriting with zeros, and seeking past 32
 * bits. Files are built byte by byte, with utf16Be supplying the byte order that Utf16Le does not.
 * Holder opens a file a second time under a flock, so sharing conflicts arise inside one process.
 * The failures checked by text expect German sentences or bare "#number - text" strings with
 * Windows wording, delivered through a string out-parameter.
 */
#include "filesystem/TextFile.h"
#include "TempTree.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sys/file.h>
#include <sys/resource.h>

using testing_support::Utf16Le;

namespace {
// Encodes as little-endian first and then swaps each byte pair, so "A" goes from 41 00 to 00 41.
// No mark is added; the cases that want one prepend FE FF themselves.
QByteArray utf16Be(const QString& text)
{
    QByteArray le = Utf16Le(text);
    for (qsizetype i = 0; i + 1 < le.size(); i += 2)
        std::swap(le[i], le[i + 1]);
    return le;
}

// Another holder of the file, as a second process would be.
struct Holder {
    int fd;
    // A flock belongs to the open file description, so this separate open() conflicts with the
    // code under test although both run in the same process.
    Holder(const QString& path, int flags, int lock) : fd(::open(NativeNameBytes(path).constData(), flags))
    {
        ::flock(fd, lock);
    }
    // Closing the descriptor also drops the lock, so the scope of a Holder decides how long the
    // file stays held.
    ~Holder() { ::close(fd); }
};
} // namespace

TEST(ReadTextFile, EncodingsTable)
{
    const QString text = QStringLiteral("Zeile eins äöü\r\nZeile zwei €");
    struct Case {
        const char* what;
        QByteArray bytes;
        QString expected;
    };
    // Some rows fix less obvious results. Byte 0x80 becomes U+0080, not the euro sign. "AB" as
    // unmarked UTF-16 is only 41 00 42 00 and comes back as four characters, two of them NUL. In
    // the odd-length row 00 41 gives "A" and the single byte left over is dropped; the explicit
    // length 5 is needed because the literal contains NUL bytes.
    const Case cases[] = {
        {"utf16le with mark", QByteArray("\xff\xfe") + Utf16Le(text), text},
        {"utf16le without mark", Utf16Le(text), text},
        {"utf16be with mark", QByteArray("\xfe\xff") + utf16Be(text), text},
        {"utf16be without mark", utf16Be(text), text},
        {"utf8 with mark", QByteArray("\xef\xbb\xbf") + text.toUtf8(), text},
        {"utf8 without mark", text.toUtf8(), text},
        {"ascii", "plain text\r\n", QStringLiteral("plain text\r\n")},
        {"western single-byte", "M\xfcller \xe4 \x80", QStringLiteral("Müller ä ") + QChar(0x80)},
        {"short utf16 without mark is read as bytes", Utf16Le(QStringLiteral("AB")),
         QStringLiteral("A") + QChar(0) + QStringLiteral("B") + QChar(0)},
        {"odd byte count after a BE mark", QByteArray("\xfe\xff\x00\x41\x00", 5), QStringLiteral("A")},
        // After the mark every unit is text, also one that looks like a mark.
        {"utf16le mark, text beginning with U+FEFF", QByteArray("\xff\xfe") + Utf16Le(QChar(0xFEFF) + text),
         QChar(0xFEFF) + text},
        {"utf16le mark, text beginning with U+FFFE", QByteArray("\xff\xfe") + Utf16Le(QChar(0xFFFE) + text),
         QChar(0xFFFE) + text},
        {"utf16be mark, text beginning with U+FEFF", QByteArray("\xfe\xff") + utf16Be(QChar(0xFEFF) + text),
         QChar(0xFEFF) + text},
    };
    TempTree t;
    for (const Case& c : cases) {
        TempTree::write(t.path("f"), c.bytes);
        QString out;
        EXPECT_TRUE(XGetFileContentW(t.path("f"), out)) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(ReadTextFile, EmptyMarkOnlyAndMissing)
{
    TempTree t;
    // The old content shows that reading an empty file succeeds and still clears the output.
    QString out = QStringLiteral("stale");
    TempTree::write(t.path("empty"), {});
    EXPECT_TRUE(XGetFileContentW(t.path("empty"), out));
    EXPECT_EQ(out, QString());

    TempTree::write(t.path("mark"), "\xef\xbb\xbf");
    // A mark with nothing behind it counts as a failure, unlike the empty file above, and leaves
    // no message in out.
    EXPECT_FALSE(XGetFileContentW(t.path("mark"), out));
    EXPECT_EQ(out, QString());

    EXPECT_FALSE(XGetFileContentW(t.path("missing"), out));
    // On failure the same parameter carries the error sentence instead of the content, so callers
    // must check the return value before using the text.
    EXPECT_EQ(out, QStringLiteral("Die Datei '") + t.path("missing")
                       + QStringLiteral("' konnte nicht geöffnet werden: #2 - The system cannot find the file specified."));

    const QString odd = t.path(OddNames().at(3));
    TempTree::write(odd, "bytes");
    EXPECT_TRUE(XGetFileContentW(odd, out));
    EXPECT_EQ(out, QStringLiteral("bytes"));
}

TEST(ReadTextFile, SharingWithOtherHolders)
{
    TempTree t;
    const QString f = t.path("log.txt");
    TempTree::write(f, "appended");
    QString out, err;
    {
        // A shared lock does not stand in the way of reading, even though its holder has the file
        // open for writing.
        Holder writer(f, O_WRONLY | O_APPEND, LOCK_SH); // a log writer
        EXPECT_TRUE(XGetFileContentW(f, out));
        EXPECT_EQ(out, QStringLiteral("appended"));
        EXPECT_EQ(xCanOpenFile_W(f, err), 0);
    }
    {
        // The writer above must be gone by now: flock without LOCK_NB waits, so a shared lock
        // still held in this thread would block here forever.
        Holder exclusive(f, O_RDWR, LOCK_EX);
        EXPECT_FALSE(XGetFileContentW(f, out));
        EXPECT_TRUE(out.endsWith(QStringLiteral(
            "#32 - The process cannot access the file because it is being used by another process.")));
        // The probe answers 0 or -1 and puts just the number and text in err, while
        // XGetFileContentW places a sentence before them.
        EXPECT_EQ(xCanOpenFile_W(f, err), -1);
        EXPECT_EQ(err, QStringLiteral("#32 - The process cannot access the file because it is being used by another process."));
    }
    EXPECT_EQ(xCanOpenFile_W(t.path("missing"), err), -1);
    EXPECT_EQ(err, QStringLiteral("#2 - The system cannot find the file specified."));
}

TEST(ZeroOverwrite, EveryByteBecomesZero)
{
    TempTree t;
    const QString f = t.path("secret");
    // 20000 is 4 * 4096 + 3616, so the length is no whole number of 4 KiB blocks and an unwritten
    // tail would show up.
    TempTree::write(f, QByteArray(20000, 'S'));
    QString err;
    // With false as the last argument the file keeps its length; the call with true below also
    // cuts it to zero bytes.
    EXPECT_TRUE(xReplaceFileContentWithZeros(f, err, false));
    EXPECT_EQ(err, QString());
    EXPECT_EQ(TempTree::read(f), QByteArray(20000, '\0'));

    EXPECT_TRUE(xReplaceFileContentWithZeros(f, err, true));
    EXPECT_EQ(TempTree::info(f).st_size, 0);

    TempTree::write(t.path("empty"), {});
    EXPECT_TRUE(xReplaceFileContentWithZeros(t.path("empty"), err, true));

    EXPECT_FALSE(xReplaceFileContentWithZeros(t.path("missing"), err, true));
    EXPECT_TRUE(err.startsWith(QStringLiteral("Die Datei '")));
}

TEST(ZeroOverwrite, RefusesLinksAndLockedFiles)
{
    TempTree outside;
    outside.write(outside.path("data"), "keep");
    TempTree t;
    t.symlink(outside.path("data"), t.path("link"));
    QString err;
    // The link is refused rather than followed, so the file it points to in the other tree keeps
    // its content.
    EXPECT_FALSE(xReplaceFileContentWithZeros(t.path("link"), err, true));
    EXPECT_EQ(TempTree::read(outside.path("data")), QByteArray("keep"));

    TempTree::write(t.path("busy"), "busy");
    // Even a shared lock stops the overwrite, whereas reading tolerates one.
    Holder reader(t.path("busy"), O_RDONLY, LOCK_SH);
    EXPECT_FALSE(xReplaceFileContentWithZeros(t.path("busy"), err, true));
    EXPECT_TRUE(err.contains(QStringLiteral("#32 - ")));
    EXPECT_EQ(TempTree::read(t.path("busy")), QByteArray("busy"));
}

TEST(ZeroOverwrite, AFailedWriteIsReportedAndNotTruncated)
{
    TempTree t;
    const QString f = t.path("big");
    TempTree::write(f, QByteArray(40000, 'D'));

    // Writes past the file-size limit fail, as on a failing disk.
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // The default action of SIGXFSZ ends the process; ignored, the write simply fails with an
    // error that can be reported.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit low = old;
    // Only the soft limit is lowered, so it can be raised again afterwards. At 16384 of 40000
    // bytes the failure comes partway through the file.
    low.rlim_cur = 16384;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
    QString err;
    // The result is kept and checked later, so that limit and signal handler are restored before
    // any expectation writes output.
    const bool ok = xReplaceFileContentWithZeros(f, err, true);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_TRUE(err.startsWith(QStringLiteral("Beim Schreibzugriff auf die Datei '") + f + QStringLiteral("' trat ein Fehler auf: #223")))
        << err.toStdString();
    // Truncation was asked for, but the full length must remain when the zeros could not all be
    // written.
    EXPECT_EQ(TempTree::info(f).st_size, 40000);
}

TEST(FilePointer, PositionsBeyond32Bits)
{
    TempTree t;
    TempTree::sparse(t.path("f"), 6000000000LL);
    const int fd = ::open(NativeNameBytes(t.path("f")).constData(), O_RDONLY);
    struct Case {
        qint64 position;
        int method;
        qint32 high;
        quint32 result;
    };
    // Methods 0, 1 and 2 count from the start, the current position and the end. 5000000000 is 1 *
    // 4294967296 + 705032704, hence high 1. The last two rows depend on their order: -1 from the
    // end lands on 5999999999, and 1000000000 further is 6999999999, whose low half is 2705032703.
    const Case cases[] = {
        {5000000000LL, 0, 1, 705032704u},
        {3000000000LL, 0, 0, 3000000000u},
        {2147483648LL, 0, 0, 2147483648u},
        {-1, 2, 1, 1705032703u},
        {1000000000LL, 1, 1, 2705032703u},
    };
    for (const Case& c : cases) {
        qint32 low = 0, high = 0;
        EXPECT_EQ(xSetFilePointerPos(fd, c.position, c.method, low, high, QStringLiteral("f")), c.result)
            << c.position;
        EXPECT_EQ(high, c.high) << c.position;
        if (c.method == 0) {
            // The low half is the same 32 bits read as signed, so 3000000000 appears as
            // -1294967296.
            EXPECT_EQ(low, qint32(c.result)) << c.position;
        }
    }
    qint32 low = 0, high = 0;
    // A position before the start of the file is refused with all 32 bits set.
    EXPECT_EQ(xSetFilePointerPos(fd, -5, 0, low, high, QStringLiteral("f")), 0xFFFFFFFFu);
    ::close(fd);
}
