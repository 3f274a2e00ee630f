#include "settings/Ini.h"
#include "platform/NativeName.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/LongPath.h"
#include "platform/WinIniReader.h"
#include "settings/Log.h"
#include "settings/StoredFileText.h"
#include "settings/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("z_INI");
constexpr QStringView kCrLf = u"\r\n";

void reportError(const char* procedure, int step, const std::exception& e, const QVariantList& values)
{
    const QString proc = QString::fromLatin1(procedure);
    Fehlerbehandlung(proc, kModule, step, AppErrorFromException(e, proc), values);
}

// Blanks are U+0020 only; tabs and other white space belong to the text.
QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.mid(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// SettingsDictionary

QString SettingsDictionary::indexKey(QString key) const
{
    if (!m_caseInsensitive)
        return key;
    // Nearly every key is ASCII: fold that by hand, in place when the caller
    // handed over a temporary, and leave a key without capitals untouched;
    // anything else takes the full Unicode case folding.
    const char16_t* chars = reinterpret_cast<const char16_t*>(key.constData());
    qsizetype firstUpper = -1;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (chars[i] >= 0x80)
            return std::move(key).toCaseFolded();
        if (firstUpper < 0 && chars[i] >= u'A' && chars[i] <= u'Z')
            firstUpper = i;
    }
    if (firstUpper < 0)
        return key;
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    for (qsizetype i = firstUpper; i < key.size(); ++i)
        if (out[i] >= u'A' && out[i] <= u'Z')
            out[i] += u'a' - u'A';
    return key;
}

void SettingsDictionary::SetCaseInsensitive(bool on)
{
    if (on == m_caseInsensitive)
        return;
    m_caseInsensitive = on;
    if (m_entries.isEmpty())
        return;
    QList<Entry> entries = m_entries.values();
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    m_entries.clear();
    for (Entry& e : entries) {
        const QString index = indexKey(e.key);
        if (!m_entries.contains(index))
            m_entries.insert(index, std::move(e));
    }
}

bool SettingsDictionary::Contains(QString key) const { return m_entries.contains(indexKey(std::move(key))); }

QString SettingsDictionary::Value(QString key, const QString& defaultValue) const
{
    const auto it = m_entries.constFind(indexKey(std::move(key)));
    return it == m_entries.cend() ? defaultValue : it->value;
}

void SettingsDictionary::SetValue(const QString& key, const QString& value)
{
    const QString index = indexKey(key);
    const auto it = m_entries.find(index);
    if (it != m_entries.end())
        it->value = value;
    else
        m_entries.insert(index, Entry{key, value});
}

bool SettingsDictionary::Remove(QString key) { return m_entries.remove(indexKey(std::move(key))); }

void SettingsDictionary::Clear() { m_entries.clear(); }

void SettingsDictionary::Reserve(int count) { m_entries.reserve(count); }

QStringList SettingsDictionary::Keys() const
{
    QStringList keys;
    keys.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        keys.append(e.key);
    return keys;
}

void SettingsDictionary::SetLoadResult(LoadState state, const QString& path, const QString& error)
{
    m_state = state;
    m_loadedPath = path;
    m_loadError = error;
}

namespace {

// ---------------------------------------------------------------------------
// Reading a settings file

enum class ReadStatus { Text, Missing, Empty, Unreadable };

struct SettingsText {
    ReadStatus status = ReadStatus::Missing;
    QString text;      // the file's UTF-16 code units, the byte-order mark dropped
    bool hasBom = false;
    QString error;     // why an existing file could not be used
};

QString fromUtf16LeBytes(const char* data, qsizetype bytes)
{
    QString text(bytes / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(data, bytes / 2, text.data());
    return text;
}

// Why the text cannot be a settings file written whole: a U+0000 (a block
// of zeros a crash or a power cut left in it), or a surrogate without its
// partner, other than U+DC80..U+DCFF (those carry the bytes of names that
// are no UTF-8). Empty for a sound text.
QString damageIn(const QString& text)
{
    const char16_t* u = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype line = 1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c == u'\n') {
            ++line;
            continue;
        }
        if (c == 0)
            return TL(8963,
                      QStringLiteral("die Datei ist beschädigt oder kein UTF-16LE-Text: Zeile %1 enthält das Zeichen "
                                     "U+0000"),
                      line);
        if (c < 0xD800 || c > 0xDFFF)
            continue;
        if (c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        if (c >= 0xDC80 && c <= 0xDCFF)
            continue;
        return TL(8964,
                  QStringLiteral("die Datei ist beschädigt oder kein UTF-16LE-Text: Zeile %1 enthält ein einzelnes "
                                 "Ersatzzeichen (U+%2)"),
                  line, QString::number(c, 16).toUpper());
    }
    return {};
}

// The text of a file's bytes: UTF-16LE, a byte-order mark dropped.
SettingsText decodeSettingsBytes(const QByteArray& bytes, const QString& path)
{
    SettingsText out;
    const qsizetype done = bytes.size();
    if (done == 0) {
        out.status = ReadStatus::Empty;
        return out;
    }
    if (done < 2 || done % 2 != 0) {
        out.status = ReadStatus::Unreadable;
        out.error = TL(8349, QStringLiteral("die Datei hat eine ungerade Anzahl Bytes (%1) und ist kein UTF-16-Text"), done);
        if (done >= 2)
            LogDebug(QStringLiteral("Profile_GetItemWide-BytesRead-Mod: %1 {").arg(done % 2) + path + u'}');
        return out;
    }

    out.status = ReadStatus::Text;
    out.hasBom = static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE;
    const qsizetype skip = out.hasBom ? 2 : 0;
    out.text = fromUtf16LeBytes(bytes.constData() + skip, done - skip);
    if (const QString damage = damageIn(out.text); !damage.isEmpty()) {
        out.status = ReadStatus::Unreadable;
        out.error = damage;
        out.text.clear();
    }
    return out;
}

// A file's bytes as last read while a SettingsReadsShared lives, with the
// file's status then.
struct SharedRead {
    struct stat Status {};
    QByteArray Bytes;
};

thread_local SettingsReadsShared* t_sharedReads = nullptr;
thread_local QHash<QString, SharedRead>* t_sharedFiles = nullptr;

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
        && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The bytes of the last read of the path, where it is still that file.
const QByteArray* sharedBytes(const QString& path)
{
    if (!t_sharedFiles)
        return nullptr;
    const auto known = t_sharedFiles->constFind(path);
    if (known == t_sharedFiles->cend())
        return nullptr;
    struct stat now {};
    if (::stat(NativeNameBytes(MakeLongPath(path)).constData(), &now) != 0 || !S_ISREG(now.st_mode)
        || !sameFile(now, known->Status)) {
        t_sharedFiles->remove(path);
        return nullptr;
    }
    return &known->Bytes;
}

// Reads the file in one go. The debug lines name the path as the caller gave
// it; the loader and the direct reader share them. With bytesRead, the bytes
// of a file that was read are handed out too.
SettingsText readSettingsText(const QString& path, QByteArray* bytesRead = nullptr)
{
    if (const QByteArray* shared = sharedBytes(path)) {
        if (bytesRead)
            *bytesRead = *shared;
        return decodeSettingsBytes(*shared, path);
    }
    SettingsText out;
    StoredFileStatus opened;
    const int fd = OpenStoredFileForReading(path, opened);
    if (fd < 0) {
        if (opened.Missing() || (opened.Fault == StoredFileFault::System && opened.Error == ENOTDIR)) {
            SetLastSystemErrorFromErrno(opened.Error);
            return out;
        }
        out.status = ReadStatus::Unreadable;
        out.error = StoredFileFaultText(opened);
        LogDebug(QStringLiteral("Profile_GetItemWide-ReadFile: ") + out.error + QStringLiteral(" {") + path + u'}');
        return out;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        SetLastSystemErrorFromErrno(errno);
        out.status = ReadStatus::Unreadable;
        out.error = GetWin32ErrorText(GetLastSystemError());
        return out;
    }
    if (st.st_size <= 0) {
        out.status = ReadStatus::Empty;
        return out;
    }

    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    bool failed = false;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed = n < 0;
            if (failed)
                SetLastSystemErrorFromErrno(errno);
            break;
        }
        done += n;
    }
    if (failed || done == 0) {
        if (!failed)
            SetLastSystemError(0);
        out.status = ReadStatus::Unreadable;
        out.error = GetWin32ErrorText(GetLastSystemError());
        LogDebug(QStringLiteral("Profile_GetItemWide-ReadFile: ") + out.error + QStringLiteral(" {") + path
                 + u'}');
        return out;
    }
    bytes.truncate(done);
    if (bytesRead)
        *bytesRead = bytes;
    if (t_sharedFiles && done == st.st_size)
        t_sharedFiles->insert(path, SharedRead{st, bytes});
    return decodeSettingsBytes(bytes, path);
}

QStringView stripQuotes(QStringView value, bool hasBom)
{
    if (hasBom && value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        return value.mid(1, value.size() - 2);
    return value;
}

bool isCommentOrEmpty(QStringView line)
{
    return line.isEmpty() || line.front() == u';' || line.front() == u'#';
}

bool isHeader(QStringView line)
{
    return line.size() >= 2 && line.front() == u'[' && line.back() == u']';
}

// Calls f(line) for every CR LF separated line; f returns false to stop.
template <typename F>
void forEachLine(const QString& text, F f)
{
    const QStringView all(text);
    qsizetype pos = 0;
    while (pos <= all.size()) {
        qsizetype end = all.indexOf(kCrLf, pos);
        if (end < 0)
            end = all.size();
        if (!f(all.mid(pos, end - pos)))
            return;
        pos = end + 2;
    }
}

void parseInto(const SettingsText& file, SettingsDictionary& dic)
{
    bool inSection = false;
    QString prefix; // current section + "|"
    dic.Reserve(int(file.text.count(kCrLf)) + 1);
    forEachLine(file.text, [&](QStringView line) {
        if (isCommentOrEmpty(line))
            return true;
        if (isHeader(line)) {
            prefix = line.mid(1, line.size() - 2).toString() + u'|';
            inSection = true;
            return true;
        }
        if (!inSection)
            return true;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            return true;
        QString key = prefix;
        key += line.left(eq);
        dic.SetValue(key, stripQuotes(line.mid(eq + 1), file.hasBom).toString());
        return true;
    });
}

// ---------------------------------------------------------------------------
// Writing a settings file

// Why a key or value cannot be written so that it reads back the same; the
// format has no escaping. Empty when it can.
QString whyUnsavable(const QString& fullKey, const QString& value)
{
    const qsizetype bar = fullKey.indexOf(u'|');
    if (bar < 0)
        return TL(8350, QStringLiteral("er hat kein \"|\" zwischen Abschnitt und Schlüsselname"));
    const QStringView section = QStringView(fullKey).left(bar);
    const QStringView name = QStringView(fullKey).mid(bar + 1);
    if (name.contains(u'|'))
        return TL(8351, QStringLiteral("ein Abschnitts- oder Schlüsselname darf kein \"|\" enthalten"));
    if (section.isEmpty())
        return TL(8352, QStringLiteral("der Abschnittsname ist leer"));
    if (name.isEmpty())
        return TL(8353, QStringLiteral("der Schlüsselname ist leer"));
    if (section.contains(kCrLf) || name.contains(kCrLf))
        return TL(8354, QStringLiteral("ein Abschnitts- oder Schlüsselname darf keinen Zeilenumbruch enthalten"));
    if (section.contains(u']'))
        return TL(8355, QStringLiteral("ein Abschnittsname darf kein \"]\" enthalten"));
    if (name.contains(u'='))
        return TL(8356, QStringLiteral("ein Schlüsselname darf kein \"=\" enthalten"));
    if (name.front() == u'[' || name.front() == u';' || name.front() == u'#')
        return TL(8357, QStringLiteral("ein Schlüsselname darf nicht mit \"[\", \";\" oder \"#\" beginnen"));
    if (value.contains(kCrLf))
        return TL(8358, QStringLiteral("ein Wert darf keinen Zeilenumbruch (CR LF) enthalten"));
    // A reader takes such a file for a damaged one and never writes it again.
    if (!damageIn(fullKey).isEmpty() || !damageIn(value).isEmpty())
        return TL(8965, QStringLiteral("ein Name oder Wert darf kein Zeichen U+0000 und kein Ersatzzeichen ohne "
                                       "Partner enthalten"));
    return {};
}

// The same file for the load-failure guard, however the path was spelled.
QString comparablePath(const QString& path)
{
    const QFileInfo info(MakeLongPath(path));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool fail(QString& errorText, const QString& message)
{
    errorText = message;
    LogFehler(message);
    return false;
}

QString accessError(const QString& path, const QString& reason, const QString& call)
{
    return TL(3770, QStringLiteral("Beim Zugriff auf die Datei '%1' trat ein Fehler auf: %2 (%3)"), path, reason,
              call);
}

QString mainSettingsIfEmpty(const QString& path) { return path.isEmpty() ? Paths().SettingsFile : path; }

} // namespace

// ---------------------------------------------------------------------------
// The store's operations

namespace {

// True when the text holds anything besides line breaks and blanks: a file
// with such text that gives no entry is no settings text the loader can read
// (another encoding, other line ends, other bytes), not an empty one.
bool hasContent(const QString& text)
{
    for (const QChar c : text)
        if (c != u'\r' && c != u'\n' && c != u' ' && c != u'\t')
            return true;
    return false;
}

// The files a load of this process found unreadable, by their comparable
// path: no save goes over them until a load reads them again, whichever
// dictionary the save writes. The first refusal of each goes to the error log.
struct UnreadableFile {
    QString reason;
    bool reported = false;
};

struct UnreadableFiles {
    QMutex lock;
    QHash<QString, UnreadableFile> files;
};

UnreadableFiles& unreadableFiles()
{
    static UnreadableFiles registry;
    return registry;
}

void rememberLoad(const QString& path, SettingsDictionary::LoadState state, const QString& reason)
{
    UnreadableFiles& r = unreadableFiles();
    const QMutexLocker locker(&r.lock);
    if (state == SettingsDictionary::LoadState::Unreadable)
        r.files[comparablePath(path)].reason = reason; // said once until it is read again
    else if (!r.files.isEmpty())
        r.files.remove(comparablePath(path));
}

// Why a save over the file is refused (empty when it is not), and whether
// the refusal still has to go to the error log. A dictionary whose own load
// of the file failed never saves over it; any other is refused while the
// file is one a load found unreadable and still there.
QString refusedSave(const SettingsDictionary& dic, const QString& path, bool& log)
{
    const bool failedLoad = dic.State() == SettingsDictionary::LoadState::Unreadable;
    UnreadableFiles& r = unreadableFiles();
    const QMutexLocker locker(&r.lock);
    if (!failedLoad && r.files.isEmpty())
        return {};
    const QString comparable = comparablePath(path);
    const bool ownLoadFailed = failedLoad && comparablePath(dic.LoadedPath()) == comparable;
    const auto it = r.files.find(comparable);
    if (it == r.files.end()) {
        log = true;
        return ownLoadFailed ? dic.LoadError() : QString();
    }
    if (!ownLoadFailed && !QFileInfo::exists(MakeLongPath(path))) {
        r.files.erase(it);
        return {};
    }
    log = !it->reported;
    it->reported = true;
    return ownLoadFailed ? dic.LoadError() : it->reason;
}

// A direct read that finds the file unreadable says so in the error log,
// once, as a refused save does; no save goes over it meanwhile.
void reportUnreadableRead(const QString& path, const QString& why)
{
    UnreadableFiles& r = unreadableFiles();
    {
        const QMutexLocker locker(&r.lock);
        UnreadableFile& file = r.files[comparablePath(path)];
        file.reason = why;
        if (file.reported)
            return;
        file.reported = true;
    }
    LogFehler(accessError(path, why, QStringLiteral("ProfileGetItemWide")));
}

void loadInto(const QString& path, SettingsDictionary& dic, const QByteArray* given, QByteArray* bytesRead)
{
    int step = 1;
    try {
        dic.Clear();
        dic.SetCaseInsensitive(true);
        step = 2;
        const SettingsText file = given ? decodeSettingsBytes(*given, path) : readSettingsText(path, bytesRead);
        switch (file.status) {
        case ReadStatus::Missing:
            dic.SetLoadResult(SettingsDictionary::LoadState::Missing, path);
            rememberLoad(path, dic.State(), {});
            return;
        case ReadStatus::Unreadable:
            dic.SetLoadResult(SettingsDictionary::LoadState::Unreadable, path, file.error);
            rememberLoad(path, dic.State(), file.error);
            return;
        case ReadStatus::Empty:
        case ReadStatus::Text:
            break;
        }
        // Recorded before parsing: a failure while parsing still leaves a
        // file that was read, just not completely taken in.
        dic.SetLoadResult(SettingsDictionary::LoadState::Loaded, path);
        step = 3;
        parseInto(file, dic);
        if (dic.IsEmpty() && hasContent(file.text)) {
            const QString why = TL(8400, QStringLiteral("die Datei enthält keine lesbaren Einstellungen; sie ist kein "
                                                        "UTF-16LE-Text mit CR-LF-Zeilenenden"));
            dic.SetLoadResult(SettingsDictionary::LoadState::Unreadable, path, why);
        }
        rememberLoad(path, dic.State(), dic.LoadError());
    } catch (const std::exception& e) {
        reportError("ProfileLoadDIC", step, e, {path});
    }
}

} // namespace

void ProfileLoadDIC(const QString& path, SettingsDictionary& dic) { loadInto(path, dic, nullptr, nullptr); }

void ProfileLoadDIC(const QString& path, SettingsDictionary& dic, QByteArray& bytesRead)
{
    bytesRead.clear();
    loadInto(path, dic, nullptr, &bytesRead);
}

void ProfileLoadDICFromBytes(const QByteArray& bytes, const QString& path, SettingsDictionary& dic)
{
    loadInto(path, dic, &bytes, nullptr);
}

bool ProfileSavesRefused(const QString& path)
{
    UnreadableFiles& r = unreadableFiles();
    const QMutexLocker locker(&r.lock);
    return !r.files.isEmpty() && r.files.contains(comparablePath(path));
}

void ProfileUnreadableReported(const QString& path)
{
    UnreadableFiles& r = unreadableFiles();
    const QMutexLocker locker(&r.lock);
    if (const auto it = r.files.find(comparablePath(path)); it != r.files.end())
        it->reported = true;
}

QString ProfileGetItemDIC(const QString& section, const QString& key, const QString& defaultValue,
                          const SettingsDictionary& dic)
{
    try {
        QString fullKey;
        fullKey.reserve(section.size() + 1 + key.size());
        fullKey += section;
        fullKey += u'|';
        fullKey += key;
        return dic.Value(std::move(fullKey), defaultValue);
    } catch (const std::exception& e) {
        reportError("ProfileGetItemDIC", 1, e, {section, key});
        return {};
    }
}

void ProfileSaveItemDIC(const QString& section, const QString& key, const QString& value,
                        SettingsDictionary& dic, bool trim)
{
    try {
        const QStringView v = trim ? trimBlanks(value) : QStringView(value);
        dic.SetValue(section + u'|' + key, v.size() == value.size() ? value : v.toString());
    } catch (const std::exception& e) {
        reportError("ProfileSaveItemDIC", 1, e, {section, key});
    }
}

bool ProfileSaveDIC(SettingsDictionary& dic, const QString& path, QString& errorText)
{
    int step = 1;
    try {
        bool logRefusal = false;
        if (const QString why = refusedSave(dic, path, logRefusal); !why.isEmpty()) {
            errorText = accessError(path, why, QStringLiteral("ProfileLoadDIC"));
            if (logRefusal)
                LogFehler(errorText);
            return false;
        }

        const QString longPath = MakeLongPath(path);
        if (const StoredFileStatus there = CheckStoredFile(longPath); !there.Ok() && !there.Missing())
            return fail(errorText, StoredFileWriteErrorText(path, there));
        if (dic.IsEmpty()) {
            // The outcome is not looked at: a file that is not there is gone.
            ::unlink(NativeNameBytes(longPath).constData());
            return true;
        }

        step = 2;
        // The keys in the order of their UTF-16 code units (QString's "<"),
        // each compared through a view of its characters: one step less to
        // reach them, and no call per comparison.
        struct Sorted {
            const QChar* key;
            qsizetype length;
            const SettingsDictionary::Entry* entry;
        };
        std::vector<Sorted> sorted;
        sorted.reserve(std::size_t(dic.Count()));
        qsizetype size = 0;
        for (const auto& e : dic.Entries()) {
            sorted.push_back({e.key.constData(), e.key.size(), &e});
            size += e.key.size() + e.value.size() + 8;
        }
        std::sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
            const qsizetype n = std::min(a.length, b.length);
            for (qsizetype i = 0; i < n; ++i)
                if (a.key[i] != b.key[i])
                    return a.key[i].unicode() < b.key[i].unicode();
            return a.length < b.length;
        });
        QList<const SettingsDictionary::Entry*> entries;
        entries.reserve(dic.Count());
        for (const Sorted& s : sorted)
            entries.append(s.entry);
        for (const auto* e : entries) {
            const QString why = whyUnsavable(e->key, e->value);
            if (!why.isEmpty())
                return fail(errorText,
                            accessError(path, TL(8359, QStringLiteral("der Schlüssel '%1' kann nicht gespeichert werden: %2"), e->key, why),
                                        QStringLiteral("ProfileSaveDIC")));
        }

        step = 3;
        QString text;
        text.reserve(size);
        QStringView section; // the remembered section starts as the empty text
        for (const auto* e : entries) {
            const qsizetype bar = e->key.indexOf(u'|');
            const QStringView entrySection = QStringView(e->key).left(bar);
            if (entrySection != section) {
                section = entrySection;
                text += u'[';
                text += section;
                text += u']';
                text += kCrLf;
            }
            text += QStringView(e->key).mid(bar + 1);
            text += u'=';
            text += e->value;
            text += kCrLf;
        }

        step = 4;
        // The file is written under a new name beside the target, flushed and
        // renamed over it, so readers see the old file or the new one, never
        // a part, and a failed write (a full disk) leaves the old file as it
        // was. Settings and profiles can hold passwords: a new file is for its
        // owner only; an existing file keeps the permissions it has.
        QByteArray bytes;
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        } else {
            bytes.resize(text.size() * 2);
            qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
        }
        step = 5;
        // A file that cannot be created is tried for about a second.
        StoredFileWriter writer;
        bool begun = false;
        for (int attempt = 0; attempt < 10 && !begun; ++attempt) {
            begun = writer.Begin(longPath, 0600);
            if (!begun)
                QThread::msleep(100);
        }
        if (!begun)
            return fail(errorText, accessError(path, StoredFileFaultText(writer.Status()),
                                               QStringLiteral("CreateFileWide")));
        // A commit put off (PutOffStoredFileCommits) that fails later logs
        // as one that fails now.
        const auto failedLater = [path](const StoredFileStatus& status) {
            LogFehler(StoredFileWriteErrorText(path, status));
        };
        if (!writer.Write(bytes) || !writer.Commit(failedLater))
            return fail(errorText, StoredFileWriteErrorText(path, writer.Status()));
        return true;
    } catch (const std::exception& e) {
        reportError("ProfileSaveDIC", step, e, {path});
        return false;
    }
}

void ProfileDeleteSectionDIC(const QString& section, SettingsDictionary& dic)
{
    try {
        if (dic.IsEmpty())
            return;
        // A key's section ends at its first "|": a section holding one
        // names no key's section.
        if (section.contains(u'|'))
            return;
        const qsizetype length = section.size();
        QStringList doomed;
        for (const auto& e : dic.Entries()) {
            if (e.key.size() > length && e.key.at(length) == u'|'
                && QStringView(e.key).left(length).compare(section, Qt::CaseInsensitive) == 0)
                doomed.append(e.key);
        }
        for (const QString& key : std::as_const(doomed))
            dic.Remove(key);
    } catch (const std::exception& e) {
        reportError("ProfileDeleteSectionDIC", 1, e, {section});
    }
}

void ProfileLoadAndSaveItemDIC(const QString& section, const QString& key, const QString& value,
                               const QString& path, bool trim)
{
    int step = 1;
    try {
        const QString file = mainSettingsIfEmpty(path);
        SettingsDictionary dic;
        ProfileLoadDIC(file, dic);
        step = 2;
        ProfileSaveItemDIC(section, key, value, dic, trim);
        step = 3;
        QString errorText;
        ProfileSaveDIC(dic, file, errorText); // a failure is in the error log already
    } catch (const std::exception& e) {
        reportError("ProfileLoadAndSaveItemDIC", step, e, {section, key, path});
    }
}

void ProfileDeleteSection(const QString& section, const QString& path)
{
    int step = 1;
    try {
        SettingsDictionary dic;
        ProfileLoadDIC(path, dic);
        step = 2;
        ProfileDeleteSectionDIC(section, dic);
        step = 3;
        QString errorText;
        ProfileSaveDIC(dic, path, errorText);
    } catch (const std::exception& e) {
        reportError("ProfileDeleteSection", step, e, {section, path});
    }
}

QString ProfileGetItemWide(const QString& section, const QString& key, const QString& defaultValue,
                           const QString& path)
{
    int step = 1;
    try {
        const QString filePath = mainSettingsIfEmpty(path);
        const SettingsText file = readSettingsText(filePath);
        if (file.status == ReadStatus::Unreadable)
            reportUnreadableRead(filePath, file.error);
        if (file.status != ReadStatus::Text)
            return defaultValue;

        step = 2;
        const QString wantedSection = section.toLower();
        const QString wantedKey = key.toLower();
        bool inSection = false;
        QString result = defaultValue;
        forEachLine(file.text, [&](QStringView line) {
            if (isCommentOrEmpty(line))
                return true;
            if (isHeader(line)) {
                if (line.mid(1, line.size() - 2).toString().toLower() == wantedSection) {
                    inSection = true;
                    return true;
                }
                return !inSection; // only the first occurrence of the section is searched
            }
            if (!inSection)
                return true;
            const qsizetype eq = line.indexOf(u'=');
            const QStringView name = eq < 0 ? line : line.left(eq);
            if (trimBlanks(name).toString().toLower() != wantedKey)
                return true;
            result = eq < 0 ? QString() : stripQuotes(line.mid(eq + 1), file.hasBom).toString();
            return false;
        });
        return result;
    } catch (const std::exception& e) {
        reportError("ProfileGetItemWide", step, e, {section, key, path});
        return defaultValue;
    }
}

QString ProfileGetItemWideOLD(const QString& section, const QString& key, const QString& defaultValue,
                              const QString& path)
{
    // Marks "nothing found" so that it can be told apart from an empty value.
    const QString marker = QStringLiteral("§§LEER§§");
    const QString fallback = defaultValue.isEmpty() ? marker : defaultValue;
    try {
        const QString file = mainSettingsIfEmpty(path);
        QString value;
        int err = 0;
        const WinIniResult found = ReadWinIniValue(MakeLongPath(file), section, key, &value, &err);
        // A missing key answers with the default as if it were the value; a
        // key with an empty value, or a file that cannot be read, answers
        // with nothing, and the default takes its place.
        QString result = found == WinIniResult::NotFound ? fallback : value;
        if (found == WinIniResult::Failed || result.isEmpty()) {
            if (found == WinIniResult::Failed) {
                SetLastSystemErrorFromErrno(err);
                LogDebug(QStringLiteral("READW: ") + section + QStringLiteral(" , ") + key + QStringLiteral(" , ")
                         + fallback + QStringLiteral(" , ") + file);
                LogDebug(QStringLiteral("READW-ERROR: ") + GetWin32ErrorText(GetLastSystemError()));
            }
            result = fallback;
        } else if (result.size() > 1 && result.front() == u'"' && result.back() == u'"') {
            result = result.mid(1, result.size() - 2);
        }
        return result == marker ? QString() : result;
    } catch (const std::exception& e) {
        reportError("ProfileGetItemWideOLD", 1, e, {section, key, path});
        return fallback == marker ? QString() : fallback;
    }
}

SettingsReadsShared::SettingsReadsShared() : m_outer(t_sharedReads)
{
    // An inner one shares what the outer one read.
    if (!t_sharedReads) {
        t_sharedReads = this;
        t_sharedFiles = new QHash<QString, SharedRead>();
    }
}

SettingsReadsShared::~SettingsReadsShared()
{
    if (t_sharedReads != this)
        return;
    delete t_sharedFiles;
    t_sharedFiles = nullptr;
    t_sharedReads = m_outer;
}
