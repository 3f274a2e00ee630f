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
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"
#include "profiles/Placeholders.h"

#include <QHash>
#include <functional>
#include <optional>
#include <QSaveFile>
#include <QVector>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("modVorgang");
const QString kCrLf = QStringLiteral("\r\n");
constexpr qint64 kBlockSize = 8192;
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

QString storedTimeText(double utcDateValue)
{
    return QString::number(DateValueToE10(utcDateValue));
}

// A name or relative path that holds a CR or an LF cannot stand on a line
// of its own: it is stored as "/" and the four hex digits of each of its
// code units. A name never holds "/" and a relative path never begins with
// one, so no other record takes this form; a reader that does not know it
// takes such a record for an entry no walk ever meets.
bool needsEncoding(QStringView text) { return text.contains(u'\r') || text.contains(u'\n'); }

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

// The text of a stored field; false for a "/" form that is not whole.
bool fieldText(const QString& field, QString& text)
{
    if (!field.startsWith(u'/')) {
        text = field;
        return true;
    }
    const qsizetype digits = field.size() - 1;
    if (digits == 0 || digits % 4 != 0)
        return false;
    text.resize(digits / 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t unit = 0;
        for (qsizetype d = 0; d < 4; ++d) {
            const int value = hexDigit(field[1 + i * 4 + d]);
            if (value < 0)
                return false;
            unit = char16_t(unit * 16 + value);
        }
        text[i] = QChar(unit);
    }
    return needsEncoding(text);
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
    virtual void File(const QString& folderKey, const QString& name, double localDate, qint32 tag) = 0;
};

class CollectionSink : public ListSink {
public:
    explicit CollectionSink(CStringCollection& list) : m_list(list) {}
    void Clear() override { m_list.Clear(); }
    void Folder(const QString& key, qint32 tag) override
    {
        m_list.Add(QString(), key, tag, std::nullopt, std::nullopt, false);
    }
    void File(const QString& folderKey, const QString& name, double localDate, qint32 tag) override
    {
        m_list.Add(ReferenceDateText(localDate), folderKey + name, tag, std::nullopt, std::nullopt, false);
    }

private:
    CStringCollection& m_list;
};

class TableSink : public ListSink {
public:
    explicit TableSink(ReferenceTable& table) : m_table(table) {}
    void Clear() override { m_table.Clear(); }
    void Folder(const QString& key, qint32 tag) override { m_table.Add(key, std::nullopt, tag); }
    void File(const QString& folderKey, const QString& name, double localDate, qint32 tag) override
    {
        // A folder's files follow it, each given the folder's same key.
        if (folderKey.constData() != m_folder.Key.constData() || folderKey.size() != m_folder.Key.size())
            m_folder = m_table.FolderOf(folderKey);
        m_table.AddFile(m_folder, name, localDate, tag);
    }

private:
    ReferenceTable& m_table;
    ReferenceTable::FolderRef m_folder;
};

// The records of a list file, fed block by block.
class ListReader {
public:
    ListReader(ListSink& list, bool previewMode) : m_list(list), m_preview(previewMode) {}

    // Takes the next block's code units; false once a record is damaged.
    // Only the new block is searched for line ends (and the CR the text
    // before it may end with), so a list without line ends costs no more
    // than one with them.
    bool Feed(const QString& block)
    {
        qsizetype from = m_pending.isEmpty() ? 0 : m_pending.size() - 1;
        m_pending += block;
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = m_pending.indexOf(kCrLf, from);
            if (end < 0)
                break;
            if (end - start > kMaxLineLength)
                return false;
            m_lines[m_lineCount++] = m_pending.mid(start, end - start);
            start = from = end + 2;
            if (m_lineCount == 4) {
                m_lineCount = 0;
                if (!record())
                    return false;
            }
        }
        m_pending.remove(0, start);
        // The unfinished line, and a CR whose LF is still to come.
        return m_pending.size() <= kMaxLineLength + 1;
    }

    // False when the file ended inside a record: a list cut off there
    // lacks what followed, so it counts as damaged.
    bool Finish() const { return m_lineCount == 0 && m_pending.isEmpty(); }

private:
    bool record()
    {
        const QString& kind = m_lines[0];
        if (kind == QLatin1String("R"))
            return rootRecord();
        if (kind == QLatin1String("A"))
            return folderRecord();
        if (kind == QLatin1String("B"))
            return fileRecord();
        return false;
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
        m_roots[r] = ReplaceSystemvariablen(m_lines[3], false);
        m_rootKnown[r] = true;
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
        QString relative;
        if (!fieldText(m_lines[3], relative))
            return false;
        const QString key = relative.isEmpty() ? m_roots[r] : m_roots[r] + relative + u'/';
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
        QString name;
        if (!fieldText(m_lines[3], name))
            return false;
        m_list.File(*folder, name, m_times.UtcToLocal(utc), m_preview ? ReferenceTagConfirmed : ReferenceTagLoaded);
        return true;
    }

    // A stored root whose placeholder could not be expanded now takes the
    // expanded folder of the current pair that stores the same text: the
    // first half of the roots are targets, the second half sources.
    void fixUpRoots()
    {
        const QVector<FolderPair>& pairs = CurrentFolderPairs().Pairs;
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
    QString m_pending;
    QString m_lines[4];
    int m_lineCount = 0;
    QVector<QString> m_roots;
    QVector<bool> m_rootKnown;
    qint64 m_rootRecords = 0;
    bool m_rootsFixed = false;
    QHash<qint64, QString> m_folders;
    DateValueUtcConverter m_times;
};

// The code units of a UTF-16LE block; an odd byte at the end waits in carry.
QString decodeBlock(const QByteArray& bytes, QByteArray& carry)
{
    QByteArray data = carry + bytes;
    carry.clear();
    if (data.size() % 2) {
        carry = data.right(1);
        data.chop(1);
    }
    QString text(data.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<quint16>(data.constData(), text.size(), text.data());
    return text;
}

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
bool keepEntry(qint32 tag, bool previewMode, bool previewLoadedEntries)
{
    const int state = RunState();
    if (!previewMode)
        return !(tag == ReferenceTagLoaded && state == RunStateRunning);
    if (tag == 1 || tag == 3)
        return true;
    if (tag == 0)
        return state != RunStateRunning;
    if (tag == 2)
        return state == RunStateRunning && !previewLoadedEntries;
    return false;
}

} // namespace

QString ReferenceListPath()
{
    const ProfileRecord& p = CurrentProfile();
    return p.ProfileFolder + p.ProfileName + QStringLiteral(".v4r");
}

QString ReferenceDateText(double localDateValue)
{
    return QString::number(localDateValue, 'g', 15);
}

bool ReferenceDateValue(const QString& text, double& localDateValue)
{
    return ParseStoredDecimal(text, localDateValue);
}

namespace {

// Fills the emptied list from the current profile's list file.
void loadInto(ListSink& list, bool previewMode, const std::function<void()>& empty)
{
    int step = 10;
    int fd = -1;
    QString path;
    try {
        empty();
        path = ReferenceListPath();
        step = 20;
        const QByteArray native = NativeNameBytes(MakeLongPath(path));
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        QString errorText;
        bool damaged = false;
        if (fd < 0) {
            if (errno == ENOENT)
                return;
            errorText = lastErrorText(errno) + QStringLiteral(" [CreateFileWide]");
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
            const qint64 blocks = (st.st_size + kBlockSize - 1) / kBlockSize;
            ListReader reader(list, previewMode);
            ListProgress progress;
            QByteArray carry;
            QByteArray buffer(kBlockSize, Qt::Uninitialized);
            for (qint64 block = 0; block < blocks; ++block) {
                progress.Show(block, blocks);
                qint64 got = 0;
                while (got < kBlockSize) {
                    const ssize_t n = ::read(fd, buffer.data() + got, size_t(kBlockSize - got));
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n < 0) {
                        errorText = lastErrorText(errno) + QStringLiteral(" [ReadFile1]");
                        break;
                    }
                    if (n == 0)
                        break;
                    got += n;
                }
                if (!errorText.isEmpty())
                    break;
                QByteArray bytes = buffer.left(got);
                if (block == 0 && bytes.startsWith("\xFF\xFE"))
                    bytes.remove(0, 2);
                step = 60;
                if (!reader.Feed(decodeBlock(bytes, carry))) {
                    errorText = QStringLiteral("data corruption");
                    damaged = true;
                    break;
                }
                if (got < kBlockSize)
                    break; // the file ended early
            }
            if (errorText.isEmpty() && (!reader.Finish() || !carry.isEmpty())) {
                errorText = QStringLiteral("data corruption");
                damaged = true;
            }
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
        void File(const QString&, const QString&, double, qint32) override {}
    } discard;
    ListReader reader(discard, true);
    return reader.Feed(records) && reader.Finish();
}

void ReferenzlisteLaden(CStringCollection& list, bool previewMode)
{
    CollectionSink sink(list);
    loadInto(sink, previewMode, [&] {
        list.Clear();
        list.SetCompareMode(0);
    });
}

void ReferenzlisteLaden(ReferenceTable& table, bool previewMode)
{
    TableSink sink(table);
    loadInto(sink, previewMode, [&] { table.Reset(ReferenceRoots()); });
}

namespace {

// One entry to save: key, tag and, for a file, its date (none when its item
// holds no date).
using EntryVisitor = std::function<bool(const QString& key, qint32 tag, std::optional<double> date)>;

// Writes the entries the visit offers to the current profile's list file;
// count is how many there are, for the progress.
void saveFrom(const std::function<void(const EntryVisitor&)>& entries, qint64 count, bool previewMode,
              bool previewLoadedEntries, const std::function<void()>& empty)
{
    int step = 10;
    QString path;
    try {
        path = ReferenceListPath();
        QSaveFile file(MakeLongPath(path));
        QString errorText;
        // The system's reason for a failed call of the file, else Qt's.
        auto failure = [&](const char* where) {
            const QString reason = errno != 0 ? lastErrorText(errno) : file.errorString();
            return reason + QLatin1String(where);
        };
        auto write = [&](const QByteArray& bytes) {
            errno = 0;
            return file.write(bytes) == bytes.size();
        };

        errno = 0;
        if (!file.open(QIODevice::WriteOnly)) {
            errorText = failure(" [CreateFileWide]");
        } else {
            step = 20;
            const QString info = TL(270, QStringLiteral("Die Referenzliste der durchgeführten Synchronisation wird gespeichert..."));
            LogProtokoll(info);
            Vorgang_ShowAktionInfo(info, QString(), QString(), QString());

            step = 30;
            const QVector<FolderPair>& pairs = CurrentFolderPairs().Pairs;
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
            entries([&](const QString& key, qint32 tag, std::optional<double> date) {
                ++index;
                if (!keepEntry(tag, previewMode, previewLoadedEntries))
                    return true;
                progress.Show(index, count);
                // A line longer than a list may hold would damage it; names
                // holding a CR or an LF take four times their length.
                if (key.size() > (needsEncoding(key) ? (kMaxLineLength - 1) / 4 : kMaxLineLength))
                    return true;
                const bool isFile = !key.endsWith(u'/');
                const qsizetype cut = key.lastIndexOf(u'/') + 1;
                const QStringView folder = isFile ? QStringView(key).left(cut) : QStringView(key);

                if (folder != lastFolder) {
                    lastFolder = folder.toString();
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
                const QStringView name = QStringView(key).mid(cut);
                const QString encodedName = isFile && needsEncoding(name) ? encodedField(name) : QString();
                if (isFile
                    && !write(encodeRecordInto(record, u"B", QString::number(*number),
                                               storedTimeText(times.LocalToUtc(*date)),
                                               encodedName.isNull() ? name : QStringView(encodedName)))) {
                    errorText = failure(" [WriteFile7]");
                    return false;
                }
                return true;
            });
            step = 70;
            if (errorText.isEmpty())
                ListProgress::Done();
        }

        step = 80;
        empty();
        if (errorText.isEmpty() && file.isOpen()) {
            errno = 0;
            if (!file.commit())
                errorText = failure(" [CloseHandle]");
        } else {
            file.cancelWriting();
        }
        if (!errorText.isEmpty()) {
            LogFehler(errorText);
            QString ignored;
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

void ReferenzlisteSpeichern(CStringCollection& list, bool previewMode, bool previewLoadedEntries)
{
    const qint64 count = list.Count();
    saveFrom(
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
        count, previewMode, previewLoadedEntries, [&] { list.Clear(); });
}

void ReferenzlisteSpeichern(ReferenceTable& table, bool previewMode, bool previewLoadedEntries)
{
    saveFrom([&](const EntryVisitor& visit) { table.ForEach(visit); }, table.Count(), previewMode,
             previewLoadedEntries, [&] { table.Clear(); });
}

QStringList ReferenceRoots()
{
    QStringList roots;
    for (const FolderPair& p : CurrentFolderPairs().Pairs)
        roots << xWithBackslash(p.TargetFolder) << xWithBackslash(p.SourceFolder);
    return roots;
}
