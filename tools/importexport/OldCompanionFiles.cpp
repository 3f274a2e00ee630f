/*
 * Converts the files beside an old profile or task, and finds them when their names differ in
 * case. Both conversions read the whole old file, decode it from the ANSI code page, build the new
 * text in memory and write it as UTF-16LE in one go at the end. A failure while reading, parsing
 * or checking therefore returns before the new path is touched. The converters set errorText on
 * failure and do not clear it on success, so the caller must pass it in empty.
 */
#include "tools/importexport/OldCompanionFiles.h"
#include "settings/StoredFileText.h"

#include "copyrun/ReferenceList.h"
#include "core/AppError.h"
#include "core/DateValue.h"
#include "core/LongPath.h"
#include "filesystem/SystemError.h"
#include "settings/TextEncoding.h"
#include "settings/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Two bytes per code unit, low byte first whatever the machine's own order, and no byte order
// mark: "A" gives 41 00.
QByteArray utf16(const QString& text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

struct ParseFailure {
    QString Text;
};

// The items of the old file one after the other, as sequential input reads
// them: separated by commas and line ends; a text item may be quoted, and
// then holds commas and blanks as they stand.
class ItemReader {
public:
    explicit ItemReader(QString text) : m_text(std::move(text)) {}

    bool AtEnd()
    {
        // Moves the position as well as testing it: blank lines between records are skipped here,
        // while Text() would read them as empty items.
        skipLineEnds();
        return m_pos >= m_text.size();
    }

    QString Text()
    {
        skipBlanks();
        QString item;
        if (m_pos < m_text.size() && m_text[m_pos] == u'"') {
            const qsizetype close = m_text.indexOf(u'"', m_pos + 1);
            // Without a closing quote the item takes the rest of the file. A quote inside a quoted
            // item ends it, since doubled quotes are not joined.
            const qsizetype end = close < 0 ? m_text.size() : close;
            item = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = close < 0 ? m_text.size() : close + 1;
            skipBlanks();
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] != u',' && m_text[m_pos] != u'\r' && m_text[m_pos] != u'\n')
                ++m_pos;
            item = m_text.mid(start, m_pos - start).trimmed();
        }
        endItem();
        return item;
    }

    qint64 Number()
    {
        const QString item = Text();
        bool ok = false;
        const qint64 v = item.toLongLong(&ok);
        if (ok)
            return v;
        // Covers numbers written with a fraction or exponent: "1.5E3" gives 1500. The bound lies
        // just under the largest qint64, about 9.22e18, so llround cannot overflow. An empty item
        // fails both readings and throws.
        const double d = item.toDouble(&ok);
        if (ok && std::isfinite(d) && std::fabs(d) < 9.2e18)
            return std::llround(d);
        throw ParseFailure{QString::number(AppErr::TypeMismatch) + QStringLiteral(" - Type mismatch ('") +
                           item.left(60) + QStringLiteral("')")};
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t'))
            ++m_pos;
    }
    void skipLineEnds()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == u'\r' || m_text[m_pos] == u'\n' || m_text[m_pos] == u' '))
            ++m_pos;
    }
    // After an item: one comma, or the line end.
    void endItem()
    {
        if (m_pos < m_text.size() && m_text[m_pos] == u',')
            ++m_pos;
        else if (m_pos < m_text.size() && m_text[m_pos] == u'\r') {
            ++m_pos;
            if (m_pos < m_text.size() && m_text[m_pos] == u'\n')
                ++m_pos;
        } else if (m_pos < m_text.size() && m_text[m_pos] == u'\n')
            ++m_pos;
    }

    QString m_text;
    qsizetype m_pos = 0;
};

// A Windows folder of the old list in the form of the current one: "/"
// between folders.
QString slashed(QString path)
{
    path.replace(u'\\', u'/');
    return path;
}

QString rootText(const QString& old)
{
    // "C:\Data" becomes "C:/Data/"; a slash already at the end is not doubled.
    QString root = slashed(old);
    if (!root.endsWith(u'/'))
        root += u'/';
    return root;
}

QString folderText(const QString& old)
{
    // Folders are kept relative to their root: "\Sub\Deep\" becomes "Sub/Deep", and a lone "\"
    // becomes empty.
    QString folder = slashed(old);
    while (folder.startsWith(u'/'))
        folder.remove(0, 1);
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

// The old lists hold the local moment; the current one the moment in UTC.
QString timeText(const QString& old)
{
    bool ok = false;
    const double stored = old.trimmed().toDouble(&ok);
    // Text that is no number is handed back unchanged, so that the check of the finished list can
    // refuse it.
    if (!ok || !std::isfinite(stored))
        return old;
    // The file holds the date value times 1e10: 450000000000000 is read as 45000.0, shifted to UTC
    // and scaled back to a whole number.
    const double utc = LocalDateValueToUtc(stored / 1e10);
    return QString::number(qint64(std::llround(utc * 1e10)));
}

QString record(const QString& a, const QString& b, const QString& c, const QString& d)
{
    // A record is exactly four lines, so a line end inside a field would shift all that follows.
    // Folder and file names therefore go through ReferenceFieldText first.
    return a + kCrLf + b + kCrLf + c + kCrLf + d + kCrLf;
}

bool readOld(const QString& path, QByteArray& bytes, QString& errorText, bool logStyle)
{
    QFile in(MakeLongPath(path));
    if (!in.open(QIODevice::ReadOnly)) {
        // Saved at once, because later calls may overwrite errno before the text is built.
        const int err = errno;
        errorText = QString::number(75) + QStringLiteral(" - ") + ErrnoText(err);
        if (logStyle)
            errorText += QStringLiteral(" (Open File ") + path + u')';
        return false;
    }
    bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        errorText = QString::number(57) + QStringLiteral(" - ") + in.errorString();
        return false;
    }
    return true;
}

bool writeNew(const QString& path, const QByteArray& bytes, QString& errorText)
{
    StoredFileWriter out;
    if (!out.Begin(MakeLongPath(path), 0644)) {
        errorText = QStringLiteral("CreateFile: ") + StoredFileFaultText(out.Status());
        return false;
    }
    if (!out.Write(bytes) || !out.Commit()) {
        errorText = QStringLiteral("WriteFile: ") + StoredFileFaultText(out.Status());
        return false;
    }
    return true;
}

} // namespace

void ConvertSyncRefFile(const QString& oldPath, const QString& newPath, QString& errorText)
{
    QByteArray bytes;
    if (!readOld(oldPath, bytes, errorText, false))
        return;
    ItemReader in(FromAnsiCodePage(bytes));
    if (in.AtEnd())
        return; // an empty old list gives no new one
    QString out;
    try {
        const qint64 n = in.Number();
        const QString root = in.Text();
        if (n == 0 && root == u"Root") {
            while (!in.AtEnd()) {
                const qint64 r = in.Number();
                const QString s = in.Text();
                if (r == 0 && s == u"Folders")
                    break;
                out += record(QStringLiteral("R"), QStringLiteral("-"), QString::number(r), rootText(s));
            }
            while (!in.AtEnd()) {
                // Folder records have three items, and so does their end marker. All three must be
                // read before the test, or the file block would start in the middle of a record.
                const qint64 a = in.Number();
                const qint64 f = in.Number();
                const QString s = in.Text();
                if (f == 0 && s == u"Files")
                    break;
                out += record(QStringLiteral("A"), QString::number(a), QString::number(f),
                              ReferenceFieldText(folderText(s)));
            }
            while (!in.AtEnd()) {
                const qint64 f = in.Number();
                // The time is read as text, not with Number(), so a bad one does not throw here
                // but reaches the check below.
                const QString t = in.Text();
                const QString u = in.Text();
                out += record(QStringLiteral("B"), QString::number(f), timeText(t), ReferenceFieldText(u));
            }
        }
    } catch (const ParseFailure& e) {
        errorText = e.Text;
        return;
    }
    // A list the copy run would find damaged is not written: a root with a
    // line end, a folder or file of a number never declared, a time that is
    // no moment.
    if (!ReferenceRecordsReadable(out)) {
        errorText = TL(8830, QStringLiteral("Die alte Referenzdatei ist beschädigt und wird nicht übernommen."));
        return;
    }
    writeNew(newPath, utf16(out), errorText);
}

void ConvertLogFile(const QString& oldPath, const QString& newPath, QString& errorText)
{
    // A missing old log is no error: nothing is written and errorText stays as it was.
    if (!QFileInfo::exists(MakeLongPath(oldPath)))
        return;
    QByteArray bytes;
    if (!readOld(oldPath, bytes, errorText, true))
        return;
    const QString text = FromAnsiCodePage(bytes);
    QString out;
    out.reserve(text.size() + text.size() / 16);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        out += QStringView(text).mid(start, end - start);
        out += kCrLf;
        // Steps onto the LF of a CR LF pair so that the pair counts as one line end. "a\rb\r\nc"
        // gives three lines, and the last gets a CR LF although the old text had none.
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    writeNew(newPath, utf16(out), errorText);
}

QString FindCompanionFile(const QString& path)
{
    if (QFileInfo(MakeLongPath(path)).isFile())
        return path;
    const QFileInfo info(path);
    QDir dir(MakeLongPath(info.path()));
    QString found;
    // Hidden and system files are listed too, so a companion with such an attribute is still
    // found.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : entries) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) != 0)
            continue;
        if (!found.isEmpty())
            return {}; // two that differ only in case: none is the one
        // Built from the caller's folder, not from the long-path form used for the listing.
        found = info.path() + u'/' + name;
    }
    return found;
}
