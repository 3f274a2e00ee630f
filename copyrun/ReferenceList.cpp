#include "copyrun/ReferenceList.h"
#include "core/ErrorHandler.h"
#include "core/HostWindowState.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/RunProgress.h"
#include "core/RunState.h"
#include "copyrun/StoredNumbers.h"
#include "filesystem/FileOps.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/StoredFileText.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"
#include "profiles/Placeholders.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <QVector>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("modVorgang");
// A list is read in reads of this many bytes, each parsed where it lies.
constexpr qsizetype kReadBytes = qsizetype(1) << 20;
// The longest line a list holds: far beyond any path a walk meets, so a
// longer one (a list zero-filled by a crash, or saved in another encoding)
// is damage as soon as it is seen.
constexpr qsizetype kMaxLineLength = qsizetype(1) << 20;
// Root numbers come from 16-bit pair counts; anything beyond is damage.
constexpr qint64 kMaxRoot = 2 * 32767;

QString lastErrorText(int err)
{
    SetLastSystemErrorFromErrno(err);
    return GetWin32ErrorText(Win32ErrorFromErrno(err));
}

// The progress of a load or save in bar 1 of the host (and in its caption
// while it is minimised), at most once per refresh interval; the pending
// window events run at the same moments.
class ListProgress {
public:
    void Show(qint64 position, qint64 total)
    {
        const quint64 now = MonotonicTicks();
        if (m_shown && now < m_next)
            return;
        m_shown = true;
        m_next = now + quint64(std::llround(Globals().RefreshInterval * 86400000.0));
        if (total > 0)
            display(int(position * 100 / total));
        ProcessPendingEvents();
        Globals().NextRefreshTime = NowDateValue() + Globals().RefreshInterval;
    }

    static void Done() { display(100); }

private:
    static void display(int percent)
    {
        RunHost* host = RunHostForm();
        if (!host)
            return;
        host->SetFortschritt(1, percent, QString());
        if (HostWindowMinimized() == 1)
            host->SetCaption(QString::number(percent) + QStringLiteral(" %"));
    }

    bool m_shown = false;
    quint64 m_next = 0;
};

// The decimal digits of the stored time, as QString::number gives them,
// written without the locale machinery (a list holds one for every file)
// into the caller's buffer; the view is of the buffer.
QStringView storedTimeText(double utcDateValue, char16_t (&digits)[24])
{
    const qint64 value = DateValueToE10(utcDateValue);
    char16_t* end = digits + std::size(digits);
    char16_t* p = end;
    quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--p = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--p = u'-';
    return QStringView(p, end - p);
}

// A name or relative path that holds a CR or an LF cannot stand on a line
// of its own: it is stored as "/" and the four hex digits of each of its
// code units. A name never holds "/" and a relative path never begins with
// one, so no other record takes this form; a reader that does not know it
// takes such a record for an entry no walk ever meets.
bool needsEncoding(QStringView text)
{
    for (const QChar c : text)
        if (c == u'\r' || c == u'\n')
            return true;
    return false;
}

QString encodedField(QStringView text)
{
    QString out;
    out.reserve(1 + text.size() * 4);
    out += u'/';
    for (const QChar c : text)
        out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return out;
}

QString storedField(const QString& text) { return needsEncoding(text) ? encodedField(text) : text; }

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// The text of a stored field: the field itself, or for its "/" form the
// decoded text in scratch; false for a "/" form that is not whole.
bool fieldText(QStringView field, QString& scratch, QStringView& text)
{
    if (!field.startsWith(u'/')) {
        text = field;
        return true;
    }
    const qsizetype digits = field.size() - 1;
    if (digits == 0 || digits % 4 != 0)
        return false;
    scratch.resize(digits / 4);
    for (qsizetype i = 0; i < scratch.size(); ++i) {
        char16_t unit = 0;
        for (qsizetype d = 0; d < 4; ++d) {
            const int value = hexDigit(field[1 + i * 4 + d]);
            if (value < 0)
                return false;
            unit = char16_t(unit * 16 + value);
        }
        scratch[i] = QChar(unit);
    }
    text = scratch;
    return needsEncoding(text);
}

// A key of a folder key and what follows it, built in one allocation.
QString joined(const QString& head, QStringView name, QStringView tail = {})
{
    QString key;
    key.reserve(head.size() + name.size() + tail.size());
    key += head;
    key += name;
    key += tail;
    return key;
}

// Moves a damaged list out of the way of the next save, under the first
// free name "<list>.damaged", "<list>.damaged2", ...; never replaces a file.
void moveDamagedAside(const QString& path)
{
    for (int n = 1; n < 1000; ++n) {
        const QString name = path + QStringLiteral(".damaged") + (n > 1 ? QString::number(n) : QString());
        if (xExistFile_W(name))
            continue;
        const QString error = xMoveFileNoReplace_W(path, name);
        if (error.isEmpty())
            return;
        if (GetLastSystemError() != 183) { // not a name taken meanwhile
            LogFehler(error + QStringLiteral(" [MoveFile]"));
            return;
        }
    }
}

// Where the records of a list file go.
class ListSink {
public:
    virtual ~ListSink() = default;
    virtual void Clear() = 0;
    virtual void Folder(const QString& key, qint32 tag) = 0;
    // nameAt: where the name stands in the file as its own line, in code
    // units from the file's start; -1 for one stored in the "/" form.
    // dateText: the time's line, which stands just before the name's.
    virtual void File(const QString& folderKey, QStringView name, double localDate, qint32 tag, qint64 nameAt,
                      QStringView dateText) = 0;
    // The open file the records come from, before the first of them, with
    // what turns a time's line into the date the records are given, and
    // the end of a load that read them all (asSaved: its root records are
    // those a save writes).
    virtual void Source(int, const std::function<bool(QStringView, double&)>&) {}
    virtual void Done(bool /*asSaved*/) {}
};

class CollectionSink : public ListSink {
public:
    explicit CollectionSink(CStringCollection& list) : m_list(list) {}
    void Clear() override { m_list.Clear(); }
    void Folder(const QString& key, qint32 tag) override
    {
        m_list.Add(QString(), key, tag, std::nullopt, std::nullopt, false);
    }
    void File(const QString& folderKey, QStringView name, double localDate, qint32 tag, qint64, QStringView) override
    {
        m_list.Add(ReferenceDateText(localDate), joined(folderKey, name), tag, std::nullopt, std::nullopt, false);
    }

private:
    CStringCollection& m_list;
};

class TableSink : public ListSink {
public:
    explicit TableSink(ReferenceTable& table) : m_table(table) {}
    void Clear() override { m_table.Clear(); }
    void Folder(const QString& key, qint32 tag) override
    {
        noteLength(key.size());
        m_table.Add(key, std::nullopt, tag);
    }
    void File(const QString& folderKey, QStringView name, double localDate, qint32 tag, qint64 nameAt,
              QStringView dateText) override
    {
        noteLength(folderKey.size() + name.size());
        // A folder's files follow it, each given the folder's same key.
        if (folderKey.constData() != m_folder.Key.constData() || folderKey.size() != m_folder.Key.size())
            m_folder = m_table.FolderOf(folderKey);
        m_table.AddFile(m_folder, name, localDate, tag, nameAt, dateText);
    }
    // The table reads the names and dates it was given from the file again,
    // instead of holding them twice.
    void Source(int fd, const std::function<bool(QStringView, double&)>& dateOf) override
    {
        m_table.ReadNamesFrom(fd, dateOf);
    }
    void Done(bool asSaved) override { m_table.LoadDone(asSaved); }

private:
    // A key too long for a save to write (see saveFrom).
    void noteLength(qsizetype keyLength)
    {
        if (keyLength > (kMaxLineLength - 1) / 4)
            m_table.NoteLeftOut();
    }

    ReferenceTable& m_table;
    ReferenceTable::FolderRef m_folder;
};

// The records of a list file, parsed in the buffer the file was read into:
// the lines are views of it, never copies.
class ListReader {
public:
    ListReader(ListSink& list, bool previewMode, const FolderPairs& pairs)
        : m_list(list), m_preview(previewMode), m_pairs(pairs), m_times(std::make_shared<DateValueUtcConverter>())
    {
    }

    // The date a time's line gives, as the records are given it: with the
    // same converter, so that a date read again later is the same.
    std::function<bool(QStringView, double&)> DateOfText() const
    {
        return [times = m_times](QStringView text, double& localDate) {
            double utc = 0;
            if (!ParseStoredE10Time(text, utc))
                return false;
            localDate = times->UtcToLocal(utc);
            return true;
        };
    }

    // Handles the whole records at the start of text, which begins where
    // the last call stopped; returns how many code units they took, the
    // unfinished record after them left for the next call to see again with
    // more text behind it, or -1 once a record is damaged. What was
    // searched for line ends is not searched again, so a list without line
    // ends costs no more than one with them. base is where the text begins
    // in the file, in code units.
    qsizetype Parse(QStringView text, qint64 base = 0)
    {
        m_text = text.utf16();
        m_base = base;
        qsizetype start = 0;
        for (;;) {
            while (m_lineCount < 4) {
                const qsizetype lineStart = start + (m_lineCount == 0 ? 0 : m_ends[m_lineCount - 1] + 2);
                qsizetype from = start + m_scanned;
                qsizetype end = -1;
                const qsizetype size = text.size();
                while (end < 0) {
                    // Lines are short: a plain scan beats the general search.
                    qsizetype lf = from;
                    while (lf < size && text[lf] != u'\n')
                        ++lf;
                    if (lf >= size)
                        break;
                    if (lf > lineStart && text[lf - 1] == u'\r')
                        end = lf - 1;
                    from = lf + 1;
                }
                if (end < 0) {
                    m_scanned = text.size() - start;
                    // The unfinished line, and a CR whose LF is still to come.
                    return text.size() - lineStart > kMaxLineLength + 1 ? -1 : start;
                }
                if (end - lineStart > kMaxLineLength)
                    return -1;
                m_ends[m_lineCount++] = end - start;
                m_scanned = end + 2 - start;
            }
            qsizetype lineStart = start;
            for (int i = 0; i < 4; ++i) {
                m_lines[i] = text.mid(lineStart, start + m_ends[i] - lineStart);
                lineStart = start + m_ends[i] + 2;
            }
            m_lineCount = 0;
            m_scanned = 0;
            if (!record())
                return -1;
            start = lineStart;
        }
    }

    // Whether the root records read are those a save of the run's pairs
    // writes, in its order.
    bool RootsAsSaved() const
    {
        if (!m_rootsAsSaved)
            return false;
        QStringList saved;
        const QVector<FolderPair>& pairs = m_pairs.Pairs;
        for (const FolderPair& p : pairs)
            saved << xWithBackslash(p.TargetFolderStored);
        for (const FolderPair& p : pairs)
            saved << xWithBackslash(p.SourceFolderStored);
        return saved == m_rootTexts;
    }

private:
    bool record()
    {
        ++m_records;
        // One letter, most often that of a file.
        const QStringView kind = m_lines[0];
        if (kind.size() != 1)
            return false;
        switch (kind[0].unicode()) {
        case u'B': return fileRecord();
        case u'A': return folderRecord();
        case u'R': return rootRecord();
        default: return false;
        }
    }

    bool rootRecord()
    {
        qint64 r = 0;
        if (!ParseStoredInteger(m_lines[2], r) || r < 0 || r > kMaxRoot)
            return false;
        if (r >= m_roots.size()) {
            m_roots.resize(r + 1);
            m_rootKnown.resize(r + 1);
        }
        m_roots[r] = ReplaceSystemvariablen(m_lines[3].toString(), false);
        m_rootKnown[r] = true;
        // A save writes the roots first, in the order of their numbers.
        m_rootsAsSaved =
            m_rootsAsSaved && m_records == m_rootRecords + 1 && r == m_rootRecords && m_lines[1] == QLatin1String("-");
        if (m_rootsAsSaved)
            m_rootTexts << m_lines[3].toString();
        ++m_rootRecords;
        return true;
    }

    bool folderRecord()
    {
        if (!m_rootsFixed) {
            fixUpRoots();
            m_rootsFixed = true;
        }
        qint64 r = 0, f = 0;
        if (!ParseStoredInteger(m_lines[1], r) || r < 0 || r >= m_roots.size() || !m_rootKnown[r])
            return false;
        if (!ParseStoredInteger(m_lines[2], f))
            return false;
        QStringView relative;
        if (!fieldText(m_lines[3], m_scratch, relative))
            return false;
        const QString key = relative.isEmpty() ? m_roots[r] : joined(m_roots[r], relative, u"/");
        const qint32 tag = (relative.isEmpty() || m_preview) ? ReferenceTagConfirmed : ReferenceTagLoaded;
        m_list.Folder(key, tag);
        m_folders.insert(f, key);
        return true;
    }

    bool fileRecord()
    {
        qint64 f = 0;
        double utc = 0;
        if (!ParseStoredInteger(m_lines[1], f))
            return false;
        const auto folder = m_folders.constFind(f);
        if (folder == m_folders.constEnd() || !ParseStoredE10Time(m_lines[2], utc))
            return false;
        QStringView name;
        if (!fieldText(m_lines[3], m_scratch, name))
            return false;
        const qint64 nameAt = name.utf16() == m_lines[3].utf16() ? m_base + (m_lines[3].utf16() - m_text) : -1;
        m_list.File(*folder, name, m_times->UtcToLocal(utc), m_preview ? ReferenceTagConfirmed : ReferenceTagLoaded,
                    nameAt, m_lines[2]);
        return true;
    }

    // A stored root whose placeholder could not be expanded now takes the
    // expanded folder of the run's pair that stores the same text: the
    // first half of the roots are targets, the second half sources.
    void fixUpRoots()
    {
        const QVector<FolderPair>& pairs = m_pairs.Pairs;
        const qint64 half = m_rootRecords / 2;
        for (qint64 r = 0; r < m_rootRecords && r < m_roots.size(); ++r) {
            if (!m_roots[r].startsWith(u'%'))
                continue;
            const bool target = r < half;
            for (const FolderPair& p : pairs) {
                const QString stored = xWithBackslash(target ? p.TargetFolderStored : p.SourceFolderStored);
                if (stored == m_roots[r])
                    m_roots[r] = xWithBackslash(target ? p.TargetFolder : p.SourceFolder);
            }
        }
    }

    ListSink& m_list;
    bool m_preview;
    const FolderPairs& m_pairs;
    qint64 m_records = 0; // records met, the one being handled included
    bool m_rootsAsSaved = true;
    QStringList m_rootTexts; // of the root records, while they are as a save writes them
    // The record being parsed: its lines found so far and where each ends,
    // from the record's start, and how far from there line ends were
    // searched for.
    QStringView m_lines[4];
    const char16_t* m_text = nullptr; // the text of the current Parse, from
    qint64 m_base = 0;                // this place in the file
    qsizetype m_ends[4] = {};
    int m_lineCount = 0;
    qsizetype m_scanned = 0;
    QString m_scratch; // a decoded field
    QVector<QString> m_roots;
    QVector<bool> m_rootKnown;
    qint64 m_rootRecords = 0;
    bool m_rootsFixed = false;
    QHash<qint64, QString> m_folders;
    std::shared_ptr<DateValueUtcConverter> m_times;
};

// A record of four fields, each ending with CR LF, in UTF-16LE, written into
// a buffer that the caller may use again for every record, so that the many
// records of a list cost no allocation.
const QByteArray& encodeRecordInto(QByteArray& bytes, QStringView a, QStringView b, QStringView c, QStringView d)
{
    const qsizetype units = a.size() + b.size() + c.size() + d.size() + 8;
    bytes.resize(units * 2);
    char* out = bytes.data();
    for (const QStringView field : {a, b, c, d}) {
        qToLittleEndian<quint16>(field.utf16(), field.size(), out);
        out += field.size() * 2;
        *out++ = '\r';
        *out++ = 0;
        *out++ = '\n';
        *out++ = 0;
    }
    return bytes;
}

QByteArray encodeRecord(const QString& a, const QString& b, const QString& c, const QString& d)
{
    QByteArray bytes;
    encodeRecordInto(bytes, a, b, c, d);
    return bytes;
}

// Whether the saving rule keeps an entry with this tag.
bool keepEntry(const std::atomic<int>& runState, qint32 tag, bool previewMode, bool previewLoadedEntries,
               bool walkEndedEarly)
{
    const int state = runState;
    if (!previewMode)
        return !(tag == ReferenceTagLoaded && state == RunStateRunning && !walkEndedEarly);
    if (tag == 1 || tag == 3)
        return true;
    if (tag == 0)
        return state != RunStateRunning;
    if (tag == 2)
        return state == RunStateRunning && !previewLoadedEntries;
    return false;
}

} // namespace

QString ReferenceListPath(const ProfileRecord& p) { return p.ProfileFolder + p.ProfileName + QStringLiteral(".v4r"); }

QString ReferenceDateText(double localDateValue)
{
    return QString::number(localDateValue, 'g', 15);
}

bool ReferenceDateValue(const QString& text, double& localDateValue)
{
    return ParseStoredDecimal(text, localDateValue);
}

namespace {

// Fills the emptied list from the profile's list file, for the run's pairs.
void loadInto(const ProfileRecord& profile, const FolderPairs& pairs, ListSink& list, bool previewMode,
              const std::function<void()>& empty)
{
    int step = 10;
    int fd = -1;
    QString path;
    try {
        empty();
        path = ReferenceListPath(profile);
        step = 20;
        StoredFileStatus opened;
        fd = OpenStoredFileForReading(MakeLongPath(path), opened);
        QString errorText;
        bool damaged = false;
        if (fd < 0) {
            if (opened.Missing())
                return;
            errorText = StoredFileFaultText(opened) + QStringLiteral(" [CreateFileWide]");
        } else {
            step = 30;
            struct stat st {};
            if (::fstat(fd, &st) != 0 || st.st_size == 0) {
                ::close(fd);
                return;
            }
            step = 40;
            const QString info = TL(240, QStringLiteral("Die Referenzliste der letzten Synchronisation wird geladen..."));
            LogProtokoll(info);
            Vorgang_ShowAktionInfo(info, QString(), QString(), QString());
            step = 50;
            ListReader reader(list, previewMode, pairs);
            list.Source(fd, reader.DateOfText());
            ListProgress progress;
            // The code units read and not parsed yet (the unfinished record
            // at the front), and an odd byte after them.
            std::vector<char16_t> buffer(std::size_t(kReadBytes / 2));
            qsizetype filled = 0; // bytes
            qint64 total = 0;
            qint64 consumed = 0; // code units of the file before the buffer's first
            bool first = true;
            for (;;) {
                progress.Show(total, st.st_size);
                const qsizetype room = qsizetype(buffer.size()) * 2 - filled;
                if (room == 0) { // one record fills the buffer
                    buffer.resize(buffer.size() * 2);
                    continue;
                }
                char* bytes = reinterpret_cast<char*>(buffer.data());
                const ssize_t n = ::read(fd, bytes + filled, size_t(room));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    errorText = lastErrorText(errno) + QStringLiteral(" [ReadFile1]");
                    break;
                }
                if (n == 0)
                    break;
                const qsizetype before = filled / 2;
                filled += n;
                total += n;
                const qsizetype units = filled / 2;
                qFromLittleEndian<quint16>(buffer.data() + before, units - before, buffer.data() + before);
                // A byte-order mark at the very start is no part of the list.
                qsizetype begin = 0;
                if (first && units > 0) {
                    first = false;
                    if (buffer[0] == 0xFEFF)
                        begin = 1;
                }
                step = 60;
                const qsizetype used =
                    reader.Parse(QStringView(buffer.data() + begin, units - begin), consumed + begin);
                if (used < 0) {
                    errorText = QStringLiteral("data corruption");
                    damaged = true;
                    break;
                }
                filled -= (begin + used) * 2;
                consumed += begin + used;
                std::memmove(bytes, bytes + (begin + used) * 2, size_t(filled));
            }
            // A list that ends inside a record (or with half a code unit)
            // lacks what followed, so it counts as damaged.
            if (errorText.isEmpty() && filled != 0) {
                errorText = QStringLiteral("data corruption");
                damaged = true;
            }
            if (errorText.isEmpty())
                list.Done(reader.RootsAsSaved());
            step = 70;
            ListProgress::Done();
            ::close(fd);
            fd = -1;
        }
        step = 80;
        if (!errorText.isEmpty()) {
            LogFehler(errorText);
            list.Clear();
            if (damaged)
                moveDamagedAside(path);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("ReferenzlisteLaden"), kModule, step, AppErrorFromException(e, kModule),
                         {path, previewMode});
        if (fd >= 0)
            ::close(fd);
    }
}

} // namespace

QString ReferenceFieldText(const QString& text) { return storedField(text); }

bool ReferenceRecordsReadable(const QString& records)
{
    class Discard : public ListSink {
    public:
        void Clear() override {}
        void Folder(const QString&, qint32) override {}
        void File(const QString&, QStringView, double, qint32, qint64, QStringView) override {}
    } discard;
    ListReader reader(discard, true, CurrentFolderPairs());
    // Whole records only: text left over ends inside one.
    return reader.Parse(records) == records.size();
}

void ReferenzlisteLaden(const ProfileRecord& profile, const FolderPairs& pairs, CStringCollection& list,
                        bool previewMode)
{
    CollectionSink sink(list);
    loadInto(profile, pairs, sink, previewMode, [&] {
        list.Clear();
        list.SetCompareMode(0);
    });
}

void ReferenzlisteLaden(const ProfileRecord& profile, const FolderPairs& pairs, ReferenceTable& table, bool previewMode)
{
    TableSink sink(table);
    loadInto(profile, pairs, sink, previewMode, [&] { table.Reset(ReferenceRoots(pairs)); });
}

namespace {

// The list file a save writes. While what is written matches the list
// already on disk byte for byte, nothing is written: only at the first
// difference, or when the old list turns out longer or shorter, is the new
// file begun, with the start both share copied from the old one. So a run
// that changed nothing leaves the file as it was, date and all; a table that
// knows it still holds what the file holds keeps the file without a
// comparison (KeepOld()).
class ListOutput {
public:
    explicit ListOutput(const QString& path) : m_path(MakeLongPath(path))
    {
        StoredFileStatus opened;
        m_old = OpenStoredFileForReading(m_path, opened);
        struct stat st {};
        if (m_old >= 0 && ::fstat(m_old, &st) != 0) {
            ::close(m_old);
            m_old = -1;
        }
        m_oldSize = st.st_size;
        if (m_old >= 0)
            m_oldFile = ReferenceTable::IdentityOf(m_old);
        if (!opened.Ok() && !opened.Missing())
            m_status = opened;
    }
    ~ListOutput()
    {
        if (m_old >= 0)
            ::close(m_old);
    }
    ListOutput(const ListOutput&) = delete;
    ListOutput& operator=(const ListOutput&) = delete;

    // False when the file cannot be created, then OpenFailed(). A list that
    // is no regular file, or a link to anything but one, is refused
    // (Refused()) and nothing is written through it.
    bool Open() { return !Refused() && (m_old >= 0 || begin()); }
    // Once the new file is begun, records gather in a buffer that goes to
    // the file whenever it holds kReadBytes.
    bool Write(const QByteArray& bytes)
    {
        if (!m_writing && matches(bytes))
            return true;
        if (!m_writing && !begin())
            return false;
        m_pending.append(bytes);
        return m_pending.size() < kReadBytes || flush();
    }
    // Writes what the buffer holds; false when that fails.
    bool Flush() { return !m_writing || flush(); }
    // Puts the new file in place, written whole and flushed, unless the old
    // one holds the same.
    bool Commit()
    {
        if (!m_writing && m_same == m_oldSize)
            return true;
        return (m_writing || begin()) && flush() && m_file.Commit() && record();
    }
    void Cancel()
    {
        if (m_writing)
            m_file.Cancel();
    }
    // The list file standing at the path when the save began; keeping it
    // counts as writing it again.
    const std::optional<ReferenceTable::FileIdentity>& OldFile() const { return m_oldFile; }
    void KeepOld()
    {
        if (!m_writing && m_old >= 0)
            m_same = m_oldSize;
    }
    bool OpenFailed() const { return m_openFailed; }
    bool Refused() const { return !m_status.Ok() && m_status.Fault != StoredFileFault::System; }
    QString ErrorString() const { return StoredFileFaultText(m_status); }

private:
    // Whether the old file goes on with these bytes; if so they count as
    // written.
    bool matches(const QByteArray& bytes)
    {
        if (m_old < 0 || m_oldSize - m_same < bytes.size())
            return false;
        qint64 at = m_same;
        qsizetype done = 0;
        while (done < bytes.size()) {
            if (at >= m_bufferAt + m_buffer.size()) {
                m_buffer.resize(kReadBytes);
                const qsizetype got = readAt(m_old, at, m_buffer.data(), m_buffer.size());
                if (got <= 0)
                    return false;
                m_buffer.resize(got);
                m_bufferAt = at;
            }
            const qsizetype offset = qsizetype(at - m_bufferAt);
            const qsizetype part = qMin(bytes.size() - done, m_buffer.size() - offset);
            if (std::memcmp(bytes.constData() + done, m_buffer.constData() + offset, size_t(part)) != 0)
                return false;
            done += part;
            at += part;
        }
        m_same = at;
        return true;
    }

    bool flush()
    {
        if (m_pending.isEmpty())
            return true;
        const bool written = m_file.Write(m_pending) && record();
        m_pending.resize(0);
        return written;
    }

    bool record()
    {
        if (!m_file.Status().Ok())
            m_status = m_file.Status();
        return m_file.Status().Ok();
    }

    // Creates the new file and gives it the start the old one shares.
    bool begin()
    {
        m_writing = true;
        m_pending.reserve(kReadBytes + 1024);
        if (!m_file.Begin(m_path, 0600)) {
            m_openFailed = true;
            record();
            return false;
        }
        QByteArray part;
        for (qint64 at = 0; at < m_same;) {
            part.resize(qsizetype(qMin<qint64>(kReadBytes, m_same - at)));
            if (readAt(m_old, at, part.data(), part.size()) != part.size())
                return false;
            if (!m_file.Write(part))
                return record();
            at += part.size();
        }
        m_buffer = QByteArray();
        if (m_old >= 0)
            ::close(m_old);
        m_old = -1;
        return true;
    }

    // Reads up to size bytes from the offset; fewer only at the end.
    static qsizetype readAt(int fd, qint64 offset, char* data, qsizetype size)
    {
        qsizetype got = 0;
        while (got < size) {
            const ssize_t n = ::pread(fd, data + got, size_t(size - got), off_t(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            got += n;
        }
        return got;
    }

    QString m_path;
    StoredFileWriter m_file;
    StoredFileStatus m_status;
    int m_old = -1;
    qint64 m_oldSize = 0;
    std::optional<ReferenceTable::FileIdentity> m_oldFile;
    qint64 m_same = 0; // bytes the old file shares with what was written
    QByteArray m_buffer; // of the old file, from m_bufferAt
    QByteArray m_pending; // written and not yet in the new file
    qint64 m_bufferAt = 0;
    bool m_writing = false;
    bool m_openFailed = false;
};

// One entry to save: key, tag and, for a file, its date (none when its item
// holds no date).
using EntryVisitor = std::function<bool(const QString& key, qint32 tag, std::optional<double> date)>;

// Writes the entries the visit offers to the current profile's list file;
// count is how many there are, for the progress.
// lost tells, before and after the visit, whether entries could not be read
// back whole; changedInPlace, given the file at the list's path, whether the
// list loaded changed in its place since (its entries are then lost);
// asLoaded whether the entries would give that file nothing it does not
// hold already, so that it is kept as it is without a visit.
void saveFrom(const ProfileRecord& profile, const FolderPairs& runPairs, const std::atomic<int>& state,
              const std::function<void(const EntryVisitor&)>& entries, qint64 count, bool previewMode,
              bool previewLoadedEntries, bool walkEndedEarly, const std::function<void()>& empty,
              const std::function<bool()>& lost = {},
              const std::function<bool(const std::optional<ReferenceTable::FileIdentity>&)>& changedInPlace = {},
              const std::function<bool(const ReferenceTable::FileIdentity&)>& asLoaded = {})
{
    int step = 10;
    QString path;
    try {
        path = ReferenceListPath(profile);
        ListOutput file(path);
        QString errorText;
        // The line of a failed save names the list and the reason.
        auto failure = [&](const char* where) {
            const QString reason = file.ErrorString() + QLatin1String(file.OpenFailed() ? " [CreateFileWide]" : where);
            return TL(5086, QStringLiteral("Beim Schreibzugriff auf die Datei '%1' trat ein Fehler auf: %2"), path,
                      reason);
        };
        auto write = [&](const QByteArray& bytes) { return file.Write(bytes); };

        // Names the table read back from the old list otherwise than it
        // loaded them leave no list that could be trusted.
        auto lostText = [&] {
            return TL(5086, QStringLiteral("Beim Schreibzugriff auf die Datei '%1' trat ein Fehler auf: %2"), path,
                      QStringLiteral("data corruption [ReadFile2]"));
        };
        bool open = file.Open();
        if (!open) {
            errorText = failure(file.Refused() ? "" : " [CreateFileWide]");
        } else {
            step = 20;
            const QString info = TL(270, QStringLiteral("Die Referenzliste der durchgeführten Synchronisation wird gespeichert..."));
            LogProtokoll(info);
            Vorgang_ShowAktionInfo(info, QString(), QString(), QString());
        }
        if (open && changedInPlace)
            changedInPlace(file.OldFile());
        if (open && lost && lost()) {
            errorText = lostText();
        } else if (open && asLoaded && file.OldFile() && asLoaded(*file.OldFile())) {
            // The list file already holds every record the save would write.
            file.KeepOld();
            ListProgress::Done();
        } else if (open) {
            step = 30;
            const QVector<FolderPair>& pairs = runPairs.Pairs;
            const qint64 n = pairs.size();
            QStringList storedTarget, storedSource, targetRoot, sourceRoot;
            for (const FolderPair& p : pairs) {
                storedTarget << xWithBackslash(p.TargetFolderStored);
                storedSource << xWithBackslash(p.SourceFolderStored);
                targetRoot << xWithBackslash(p.TargetFolder);
                sourceRoot << xWithBackslash(p.SourceFolder);
            }

            step = 40;
            for (qint64 j = 0; j < n && errorText.isEmpty(); ++j)
                if (!write(encodeRecord(QStringLiteral("R"), QStringLiteral("-"), QString::number(j), storedTarget[j])))
                    errorText = failure(" [WriteFile3]");
            for (qint64 j = 0; j < n && errorText.isEmpty(); ++j)
                if (!write(encodeRecord(QStringLiteral("R"), QStringLiteral("-"), QString::number(n + j), storedSource[j])))
                    errorText = failure(" [WriteFile4]");

            step = 50;
            QHash<QString, qint64> folderNumbers; // root number, "|" and relative path
            DateValueUtcConverter times;
            qint64 nextFolder = 1;
            ListProgress progress;
            qint64 index = 0;
            // The folder of the entry before, which the next one mostly shares.
            QString lastFolder;
            QByteArray record;
            qint64 lastRoot = -1;
            qsizetype lastRootLength = 0;
            QString lastNumber; // of the folder of lastFolder, once it has one
            char16_t digits[24];
            entries([&](const QString& key, qint32 tag, std::optional<double> date) {
                ++index;
                if (!keepEntry(state, tag, previewMode, previewLoadedEntries, walkEndedEarly))
                    return true;
                // The clock is read for the progress every few hundred entries.
                if ((index & 0xff) == 1)
                    progress.Show(index, count);
                // A line longer than a list may hold would damage it; names
                // holding a CR or an LF take four times their length.
                if (key.size() > (kMaxLineLength - 1) / 4
                    && key.size() > (needsEncoding(key) ? (kMaxLineLength - 1) / 4 : kMaxLineLength))
                    return true;
                const bool isFile = !key.endsWith(u'/');
                const qsizetype cut = key.lastIndexOf(u'/') + 1;
                const QStringView folder = isFile ? QStringView(key).left(cut) : QStringView(key);

                if (folder != lastFolder) {
                    lastFolder = folder.toString();
                    lastNumber.clear();
                    lastRoot = -1;
                    lastRootLength = 0;
                    for (qint64 j = 0; j < n && lastRoot < 0; ++j) {
                        if (!targetRoot[j].isEmpty() && folder.startsWith(targetRoot[j])) {
                            lastRoot = j;
                            lastRootLength = targetRoot[j].size();
                        } else if (!sourceRoot[j].isEmpty() && folder.startsWith(sourceRoot[j])) {
                            lastRoot = n + j;
                            lastRootLength = sourceRoot[j].size();
                        }
                    }
                }
                const qint64 root = lastRoot;
                if (root < 0)
                    return true;

                step = 60;
                if (isFile && !date)
                    return true; // no time to store: the file counts as unknown next time
                if (lastNumber.isEmpty()) {
                    QString relative = folder.mid(lastRootLength).toString();
                    if (relative.endsWith(u'/'))
                        relative.chop(1);
                    const QString folderKey = QString::number(root) + u'|' + relative;
                    auto number = folderNumbers.constFind(folderKey);
                    if (number == folderNumbers.constEnd()) {
                        number = folderNumbers.insert(folderKey, nextFolder++);
                        if (!write(encodeRecord(QStringLiteral("A"), QString::number(root), QString::number(*number),
                                                storedField(relative)))) {
                            errorText = failure(" [WriteFile6]");
                            return false;
                        }
                    }
                    lastNumber = QString::number(*number);
                }
                const QStringView name = QStringView(key).mid(cut);
                const QString encodedName = isFile && needsEncoding(name) ? encodedField(name) : QString();
                if (isFile
                    && !write(encodeRecordInto(record, u"B", lastNumber,
                                               storedTimeText(times.LocalToUtc(*date), digits),
                                               encodedName.isNull() ? name : QStringView(encodedName)))) {
                    errorText = failure(" [WriteFile7]");
                    return false;
                }
                return true;
            });
            step = 70;
            if (errorText.isEmpty() && lost && lost())
                errorText = lostText();
            if (errorText.isEmpty())
                ListProgress::Done();
        }

        step = 80;
        empty();
        if (errorText.isEmpty() && open && !file.Flush())
            errorText = failure(" [WriteFile7]");
        if (errorText.isEmpty() && open) {
            if (!file.Commit())
                errorText = failure(" [CloseHandle]");
        } else {
            file.Cancel();
        }
        if (!errorText.isEmpty()) {
            // A list not saved whole is removed, never left cut short or
            // empty: the next run then treats the pairs as new. An entry that
            // is no list file stays as it is.
            LogProtokoll(errorText, true);
            LogFehler(errorText);
            QString ignored;
            if (!file.Refused())
                xDeleteFile_W(path, true, ignored);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("ReferenzlisteSpeichern"), kModule, step, AppErrorFromException(e, kModule),
                         {path, previewMode});
        // A list cut short would be worse than none.
        empty();
        QString ignored;
        xDeleteFile_W(path, true, ignored);
    }
}

} // namespace

void ReferenzlisteSpeichern(const ProfileRecord& profile, const FolderPairs& pairs, const std::atomic<int>& state,
                            CStringCollection& list, bool previewMode, bool previewLoadedEntries, bool walkEndedEarly)
{
    const qint64 count = list.Count();
    saveFrom(
        profile, pairs, state,
        [&](const EntryVisitor& visit) {
            for (qint32 i = 1; i <= list.Count(); ++i) {
                const QString key = list.Key(i);
                std::optional<double> date;
                double local = 0;
                if (!key.endsWith(u'/') && ReferenceDateValue(list.Item(i), local))
                    date = local;
                if (!visit(key, list.Tag(i), date))
                    return;
            }
        },
        count, previewMode, previewLoadedEntries, walkEndedEarly, [&] { list.Clear(); });
}

void ReferenzlisteSpeichern(const ProfileRecord& profile, const FolderPairs& pairs, const std::atomic<int>& state,
                            ReferenceTable& table, bool previewMode, bool previewLoadedEntries, bool walkEndedEarly)
{
    const bool dropLoaded = !keepEntry(state, ReferenceTagLoaded, false, false, walkEndedEarly);
    saveFrom(
        profile, pairs, state, [&](const EntryVisitor& visit) { table.ForEach(visit); }, table.Count(), previewMode,
        previewLoadedEntries, walkEndedEarly, [&] { table.Clear(); }, [&] { return table.NamesLost(); },
        // A list changed in its place since the load holds nothing the
        // table could trust, wherever the change is.
        [&](const std::optional<ReferenceTable::FileIdentity>& atPath) { return table.LoadedFileChanged(atPath); },
        [&](const ReferenceTable::FileIdentity& atPath) {
            return !previewMode && table.SavesAsLoaded(atPath, dropLoaded);
        });
}

QStringList ReferenceRoots(const FolderPairs& pairs)
{
    QStringList roots;
    for (const FolderPair& p : pairs.Pairs)
        roots << xWithBackslash(p.TargetFolder) << xWithBackslash(p.SourceFolder);
    return roots;
}
