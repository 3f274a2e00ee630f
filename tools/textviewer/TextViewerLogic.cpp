/*
 * Does the viewer's work on plain strings and files, without any widget. Searching takes the
 * current selection and replaces it only on a match, so a caller repeats the step to walk through
 * the text. Loading finds the encoding form of the bytes and saving takes that form back. Line
 * ends are separate from it: LineEndOf has to see the text as loaded, and TextWithLineEnds
 * restores the breaks before SaveTextFile encodes them.
 */
#include "tools/textviewer/TextViewerLogic.h"
#include "settings/StoredFileText.h"
#include "core/LongPath.h"
#include "filesystem/NativeFile.h"
#include "platform/LargeBuffers.h"
#include "settings/ProgramOptions.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Both neighbours of the match must be something other than a letter, digit or underscore; the
// ends of the text count as borders. In "log log_1" the word "log" passes at 0 but fails at 4,
// where '_' follows.
bool wholeWordAt(const QString& text, qsizetype at, qsizetype length)
{
    if (at > 0 && isWordChar(text.at(at - 1)))
        return false;
    const qsizetype end = at + length;
    return end >= text.size() || !isWordChar(text.at(end));
}

// The first match starting in [from, text end).
qsizetype findForward(const QString& text, const QString& what, qsizetype from, const TextSearchOptions& o)
{
    const Qt::CaseSensitivity cs = o.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = text.indexOf(what, from, cs); at >= 0; at = text.indexOf(what, at + 1, cs)) {
        if (!o.WholeWord || wholeWordAt(text, at, what.size()))
            return at;
    }
    return -1;
}

// The nearest match that ends at or before `end`.
qsizetype findBackward(const QString& text, const QString& what, qsizetype end, const TextSearchOptions& o)
{
    const Qt::CaseSensitivity cs = o.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // lastIndexOf takes the latest allowed start, hence the end less the length. It reads a
    // negative start as counted from the end of the text, so neither this value nor `at - 1` in
    // the loop may drop below 0.
    qsizetype from = end - what.size();
    if (from < 0)
        return -1;
    for (qsizetype at = text.lastIndexOf(what, from, cs); at >= 0; at = at > 0 ? text.lastIndexOf(what, at - 1, cs) : -1) {
        if (!o.WholeWord || wholeWordAt(text, at, what.size()))
            return at;
    }
    return -1;
}

} // namespace

bool SearchTextStep(const QString& text, const QString& searchText, bool forward, const TextSearchOptions& options,
                    TextSelection& selection)
{
    if (searchText.isEmpty())
        return false;
    qsizetype at = -1;
    if (forward) {
        const qsizetype from = selection.Start + selection.Length;
        at = findForward(text, searchText, from, options);
        // The second pass covers the whole text, so it finds the selected match again when there
        // is no other. A bare caret does not wrap.
        if (at < 0 && selection.Length > 0 && options.WrapAround)
            at = findForward(text, searchText, 0, options);
    } else {
        if (selection.Length > 0 && selection.Start == 0)
            return false;
        const qsizetype start = selection.Length > 0 ? selection.Start - 1 : selection.Start;
        at = findBackward(text, searchText, start, options);
    }
    if (at < 0)
        return false;
    selection = {at, searchText.size()};
    return true;
}

QString StoredNumberText(double value)
{
    // 0.5 is stored as ".5" and -0.5 as "-.5", while "0" and "9.75" stay as they are.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QStringLiteral("-0.")))
        text.remove(1, 1);
    return text;
}

double ZoomFromStoredText(const QString& text)
{
    const double zoom = LeadingNumberOfText(text);
    return zoom > 0 && zoom <= 64 ? zoom : 1.0;
}

double FontSizeFromStoredText(const QString& text, double fallback)
{
    const double size = LeadingNumberOfText(text);
    return size >= 1 && size <= 1638 ? size : fallback;
}

QString SaveAsFilterOf(const QString& path)
{
    // The name is cut off first so that a dot in a folder does not count: "/a.b/notes" gives
    // "(*.)|*.".
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString name = path.mid(slash + 1);
    if (name.isEmpty())
        return QStringLiteral("(*.txt)|*.txt");
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot >= 0 ? name.mid(dot + 1) : QString();
    return QStringLiteral("(*.%1)|*.%1").arg(ext);
}

QString LineEndOf(const QString& text)
{
    // The first LF decides unless it is a bare one: then only a CR LF later
    // in the text turns the answer, and a text whose breaks are all LF holds
    // no CR to look at.
    const qsizetype lf = text.indexOf(u'\n');
    if (lf < 0 || (lf > 0 && text.at(lf - 1) == u'\r'))
        return QStringLiteral("\r\n");
    // In "a\nb\r\nc" the first LF is bare, but the CR at 3 is followed by LF, so the answer is CR
    // LF. A lone CR is passed over.
    for (qsizetype cr = text.indexOf(u'\r', lf); cr >= 0; cr = text.indexOf(u'\r', cr + 1)) {
        if (cr + 1 < text.size() && text.at(cr + 1) == u'\n')
            return QStringLiteral("\r\n");
    }
    return QStringLiteral("\n");
}

QString TextWithLineEnds(const QString& boxText, const QString& lineEnd)
{
    if (lineEnd == QStringLiteral("\n"))
        return boxText;
    QString text = boxText;
    return text.replace(u'\n', lineEnd);
}

bool LoadTextFile(const QString& path, LoadedTextFile& loaded, QString& reason)
{
    loaded = {};
    const int fd = OpenShared(path, O_RDONLY, FileShare::ReadWrite);
    if (fd < 0) {
        reason = LastErrorText();
        return false;
    }
    FdCloser guard(fd);
    // The whole file in one read of the size the open file has, straight
    // into the storage of a string: a file in the program's own form
    // (UTF-16LE, with or without mark) becomes the text without a copy. One
    // unit more than the size needs tells a file that grew meanwhile, which
    // is read on to its end; one that shrank ends early.
    struct stat info {};
    // Without a usable size the buffer starts at one unit and the loop below grows it.
    const qint64 size = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? qint64(info.st_size) : 0;
    // For 10 bytes this gives 6 units, or 12 bytes of room. Reading 10 leaves room over, which is
    // how the loop knows the end of the file.
    QString raw(size / 2 + 1, Qt::Uninitialized);
    AdviseLargeBuffer(raw.data(), size_t(raw.size()) * sizeof(char16_t));
    qint64 have = 0;
    for (;;) {
        // Fetched anew in each round, because resize() may move the storage.
        char* data = reinterpret_cast<char*>(raw.data());
        const qint64 room = qint64(raw.size()) * qint64(sizeof(char16_t));
        const qint64 got = ReadFully(fd, data + have, room - have);
        if (got < 0) {
            reason = LastErrorText();
            return false;
        }
        have += got;
        if (have < room)
            break;
        raw.resize(raw.size() + std::max<qsizetype>(raw.size() / 2, 1 << 15));
    }
    // Borrows the storage of `raw` without a copy, so `bytes` must not be used once `raw` is
    // changed or moved from.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(raw.constData()), have);
    loaded.Form = TextFileFormOf(bytes);
    if (loaded.Form == TextFileForm::Utf16LE || loaded.Form == TextFileForm::Utf16LEMark) {
        // Cuts off the unused room; the halving also drops an odd last byte.
        raw.truncate(have / 2);
        if (loaded.Form == TextFileForm::Utf16LEMark)
            raw.remove(0, 1);
        loaded.Text = std::move(raw);
    } else {
        loaded.Text = DecodeTextFileBytesAs(bytes, loaded.Form);
    }
    return true;
}

QString SaveTextFile(const QString& path, const QString& text, TextFileForm& form)
{
    QByteArray bytes;
    // The work is done on a copy, so a failed write leaves the caller's form as it was.
    TextFileForm target = form;
    if (!EncodeTextFileBytes(text, target, bytes)) {
        target = TextFileForm::Utf8;
        EncodeTextFileBytes(text, target, bytes);
    }
    StoredFileStatus saved;
    if (!ReplaceStoredFile(path, bytes, saved, 0644))
        return StoredFileFaultText(saved);
    form = target;
    return {};
}
