#include "platform/Registry.h"

#include "core/ProgramPaths.h"
#include "platform/NativeName.h"
#include "platform/StoredFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr long kFileNotFound = 2;
constexpr long kAccessDenied = 5;

const char* hiveName(quint32 hive)
{
    switch (hive) {
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case 0x80000000u: return "HKEY_CLASSES_ROOT";
    case 0x80000003u: return "HKEY_USERS";
    default: return nullptr;
    }
}

// Key paths use "\" as the registry does; the store's groups use "/". Names
// are compared without regard to case, as the registry does, by keeping
// every group in lower case and the name as written in a "@name" entry.
QString groupOf(quint32 hive, const QString& subKey)
{
    QStringList parts{QString::fromLatin1(hiveName(hive))};
    for (const QString& p : subKey.split(u'\\', Qt::SkipEmptyParts))
        parts << QString::fromLatin1(QUrl::toPercentEncoding(p.toLower()));
    return parts.join(u'/');
}

QString valueKey(const QString& name)
{
    return QStringLiteral("v_") + QString::fromLatin1(QUrl::toPercentEncoding(name.toLower()));
}

bool isRunKey(quint32 hive, const QString& subKey)
{
    return hive == HKEY_CURRENT_USER
        && subKey.compare(QLatin1String("Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
                          Qt::CaseInsensitive) == 0;
}

QString autostartFile(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe)
        if (c == u'/' || c == u'\\' || c.unicode() < 32)
            c = u'_';
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/") + safe + QStringLiteral(".desktop");
}

QString desktopEscape(const QString& v)
{
    QString out = v;
    out.replace(u'\\', QLatin1String("\\\\")).replace(u'\n', QLatin1String("\\n")).replace(u'\r', QLatin1String("\\r"));
    return out;
}

QString desktopUnescape(const QString& v)
{
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == u'\\' && i + 1 < v.size()) {
            const QChar n = v[++i];
            out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

bool readAutostart(const QString& name, RegValue* value)
{
    QFile f(autostartFile(name));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(f.readAll());
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(QLatin1String("X-Dorader-Command="))) {
            value->Type = REG_SZ;
            value->Data = desktopUnescape(line.mid(18)).toUtf8();
            return true;
        }
    }
    return false;
}

bool writeAutostart(const QString& name, const QString& command)
{
    const QString path = autostartFile(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + desktopEscape(name)
        + QStringLiteral("\nExec=") + desktopEscape(command)
        + QStringLiteral("\nX-GNOME-Autostart-enabled=true\nX-Dorader-Command=") + desktopEscape(command)
        + u'\n';
    f.write(text.toUtf8());
    return f.commit();
}

QString encode(const RegValue& v)
{
    return QString::number(int(v.Type)) + u'|' + QString::fromLatin1(v.Data.toBase64());
}

bool decode(const QString& stored, RegValue* v)
{
    const qsizetype bar = stored.indexOf(u'|');
    if (bar < 1)
        return false;
    v->Type = RegType(stored.left(bar).toInt());
    v->Data = QByteArray::fromBase64(stored.mid(bar + 1).toLatin1());
    return true;
}

// ---- The store's file ----------------------------------------------------
//
// The file is INI text in the form the store has always had: "[hive]"
// sections whose lines name the rest of a key path with "\" between the
// levels and "%XX" ("%UXXXX") for every character but letters, digits, "_",
// "-" and "."; a value is UTF-8 with C escapes, in quotes where it holds
// ";", "," or "=" or begins or ends with a blank, and a leading "@" doubled.
// It is read and written as the program's other stored files are: never
// through an entry that is no regular file, never waiting on one, and
// replaced whole.

bool isHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

int hexValue(char16_t c) { return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10; }

QString escapedKey(const QString& key)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += u'\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
                   || c == u'-' || c == u'.') {
            out += qc;
        } else if (c <= 0xFF) {
            out += u'%';
            out += QLatin1Char(digits[c >> 4]);
            out += QLatin1Char(digits[c & 15]);
        } else {
            out += QStringLiteral("%U");
            for (int shift = 12; shift >= 0; shift -= 4)
                out += QLatin1Char(digits[(c >> shift) & 15]);
        }
    }
    return out;
}

QString unescapedKey(QStringView key)
{
    QString out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key[i];
        if (c == u'\\') {
            out += u'/';
            continue;
        }
        if (c == u'%') {
            const bool wide = i + 1 < key.size() && key[i + 1] == u'U';
            const qsizetype digits = wide ? 4 : 2;
            const qsizetype from = i + (wide ? 2 : 1);
            bool ok = from + digits <= key.size();
            for (qsizetype d = 0; ok && d < digits; ++d)
                ok = isHex(key[from + d].unicode());
            if (ok) {
                char16_t code = 0;
                for (qsizetype d = 0; d < digits; ++d)
                    code = char16_t(code * 16 + hexValue(key[from + d].unicode()));
                out += QChar(code);
                i = from + digits - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString escapedValue(QString value)
{
    if (value.startsWith(u'@'))
        value.prepend(u'@');
    QString out;
    bool quotes = false;
    bool escapeHexDigit = false; // after a numeric escape a hex digit would join it
    for (const QChar qc : std::as_const(value)) {
        const char16_t c = qc.unicode();
        if (c == u';' || c == u',' || c == u'=')
            quotes = true;
        if (escapeHexDigit && isHex(c)) {
            out += QStringLiteral("\\x") + QString::number(c, 16);
            continue;
        }
        escapeHexDigit = false;
        switch (c) {
        case u'\0': out += QStringLiteral("\\0"); escapeHexDigit = true; break;
        case u'\a': out += QStringLiteral("\\a"); break;
        case u'\b': out += QStringLiteral("\\b"); break;
        case u'\f': out += QStringLiteral("\\f"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\v': out += QStringLiteral("\\v"); break;
        case u'"':
        case u'\\': out += u'\\'; out += qc; break;
        default:
            if (c <= 0x1F || c == 0x7F) {
                out += QStringLiteral("\\x") + QString::number(c, 16);
                escapeHexDigit = true;
            } else {
                out += qc;
            }
        }
    }
    if (quotes || out.startsWith(u' ') || out.endsWith(u' '))
        out = u'"' + out + u'"';
    return out;
}

QString unescapedValue(QStringView raw)
{
    QString out;
    qsizetype kept = 0; // what trailing blanks outside quotes do not reach
    bool inQuotes = false;
    qsizetype i = 0;
    while (i < raw.size() && (raw[i] == u' ' || raw[i] == u'\t'))
        ++i;
    while (i < raw.size()) {
        const QChar c = raw[i++];
        if (c == u'"') {
            inQuotes = !inQuotes;
            kept = out.size();
            continue;
        }
        if (!inQuotes && c == u';')
            break; // a comment
        if (c == u'\\' && i < raw.size()) {
            const QChar e = raw[i++];
            switch (e.unicode()) {
            case u'a': out += u'\a'; break;
            case u'b': out += u'\b'; break;
            case u'f': out += u'\f'; break;
            case u'n': out += u'\n'; break;
            case u'r': out += u'\r'; break;
            case u't': out += u'\t'; break;
            case u'v': out += u'\v'; break;
            case u'x': {
                char16_t code = 0;
                while (i < raw.size() && isHex(raw[i].unicode()))
                    code = char16_t(code * 16 + hexValue(raw[i++].unicode()));
                out += QChar(code);
                break;
            }
            default:
                if (e >= u'0' && e <= u'7') {
                    char16_t code = char16_t(e.unicode() - u'0');
                    while (i < raw.size() && raw[i] >= u'0' && raw[i] <= u'7')
                        code = char16_t(code * 8 + (raw[i++].unicode() - u'0'));
                    out += QChar(code);
                } else {
                    out += e;
                }
            }
            kept = out.size();
            continue;
        }
        out += c;
        if (inQuotes || (c != u' ' && c != u'\t'))
            kept = out.size();
    }
    out.truncate(kept);
    if (out.startsWith(QLatin1String("@@")))
        out.remove(0, 1);
    return out;
}

// The store in memory: its sections in the file's order, each with its
// lines in the file's order. A key is the whole path ("HIVE/sub/key/@key").
class Store {
public:
    void Parse(const QByteArray& bytes)
    {
        Section* current = nullptr;
        for (QStringView line : QStringTokenizer(QString::fromUtf8(bytes), u'\n')) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            if (line.startsWith(u'[')) {
                const qsizetype end = line.indexOf(u']');
                const QStringView name = line.mid(1, end < 0 ? -1 : end - 1).trimmed();
                current = &section(name == u"%General" ? QStringLiteral("General")
                                   : name == u"General" ? QString()
                                                        : unescapedKey(name));
                continue;
            }
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0)
                continue;
            if (!current)
                current = &section(QString());
            const QString key = unescapedKey(line.left(eq).trimmed());
            const QString value = unescapedValue(line.mid(eq + 1));
            if (QString* there = find(*current, key))
                *there = value; // the last line of a key wins
            else
                current->Lines.append({key, value});
        }
    }

    QByteArray Text() const
    {
        QString text;
        for (const Section& s : m_sections) {
            if (s.Lines.isEmpty())
                continue;
            if (!text.isEmpty())
                text += u'\n';
            text += u'[';
            text += s.Name.isEmpty() ? QStringLiteral("General")
                    : s.Name == u"General" ? QStringLiteral("%General")
                                           : escapedKey(s.Name);
            text += QStringLiteral("]\n");
            for (const Line& l : s.Lines)
                text += escapedKey(l.Key) + u'=' + escapedValue(l.Value) + u'\n';
        }
        return text.toUtf8();
    }

    const QString* Value(const QString& key) const
    {
        const auto [name, rest] = split(key);
        for (const Section& s : m_sections)
            if (s.Name == name)
                for (const Line& l : s.Lines)
                    if (l.Key == rest)
                        return &l.Value;
        return nullptr;
    }

    void Set(const QString& key, const QString& value)
    {
        const auto [name, rest] = split(key);
        Section& s = section(name);
        if (QString* there = find(s, rest))
            *there = value;
        else
            s.Lines.append({rest, value});
    }

    bool Remove(const QString& key)
    {
        const auto [name, rest] = split(key);
        const QString wanted = rest;
        for (Section& s : m_sections)
            if (s.Name == name)
                return s.Lines.removeIf([&wanted](const Line& l) { return l.Key == wanted; }) > 0;
        return false;
    }

    // The names of the groups directly below the group, in the file's order.
    QStringList ChildGroups(const QString& group) const
    {
        QStringList out;
        const QString prefix = group + u'/';
        for (const Section& s : m_sections) {
            for (const Line& l : s.Lines) {
                const QString key = s.Name + u'/' + l.Key;
                if (!key.startsWith(prefix))
                    continue;
                const qsizetype slash = key.indexOf(u'/', prefix.size());
                if (slash > prefix.size()) {
                    const QString child = key.mid(prefix.size(), slash - prefix.size());
                    if (!out.contains(child))
                        out << child;
                }
            }
        }
        return out;
    }

private:
    struct Line {
        QString Key; // below the section
        QString Value;
    };
    struct Section {
        QString Name;
        QList<Line> Lines;
    };

    static std::pair<QString, QString> split(const QString& key)
    {
        const qsizetype slash = key.indexOf(u'/');
        return {key.left(slash), key.mid(slash + 1)};
    }

    Section& section(const QString& name)
    {
        for (Section& s : m_sections)
            if (s.Name == name)
                return s;
        m_sections.append({name, {}});
        return m_sections.last();
    }

    static QString* find(Section& s, const QString& key)
    {
        for (Line& l : s.Lines)
            if (l.Key == key)
                return &l.Value;
        return nullptr;
    }

    QList<Section> m_sections;
};

thread_local StoredFileStatus t_storeStatus;

// Reads the store; false (with the status kept for RegistryStoreStatus)
// when the file is there but no regular file or cannot be read. A missing
// file is an empty store.
bool loadStore(Store& store)
{
    t_storeStatus = {};
    StoredFileStatus opened;
    const int fd = OpenStoredFileForReading(RegistryFile(), opened);
    if (fd < 0) {
        if (opened.Missing())
            return true;
        t_storeStatus = opened;
        return false;
    }
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            t_storeStatus = {StoredFileFault::System, errno};
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    store.Parse(bytes);
    return true;
}

bool saveStore(const Store& store)
{
    StoredFileStatus saved;
    const bool ok = ReplaceStoredFile(RegistryFile(), store.Text(), saved, 0644);
    t_storeStatus = saved;
    return ok;
}

// Writers of the store in other processes wait for each other: each holds
// the store's folder locked from its read to its save.
class StoreLock {
public:
    StoreLock()
    {
        const QString folder = QFileInfo(RegistryFile()).absolutePath();
        QDir().mkpath(folder);
        m_fd = ::open(NativeNameBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~StoreLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace

QString RegistryFile() { return Paths().MachineDataFolder + QStringLiteral("/Registry.ini"); }

bool RegKeyExists(quint32 hive, const QString& subKey)
{
    if (!hiveName(hive))
        return false;
    if (isRunKey(hive, subKey))
        return true;
    Store store;
    if (!loadStore(store))
        return false;
    // Every level of a key holds its "@key" name: a key is there when
    // anything lies below it.
    const QString group = groupOf(hive, subKey);
    const qsizetype slash = group.lastIndexOf(u'/');
    return slash < 0 || store.ChildGroups(group.left(slash)).contains(group.mid(slash + 1));
}

bool RegReadValue(quint32 hive, const QString& subKey, const QString& name, RegValue* value, long* error)
{
    *error = 0;
    if (!hiveName(hive)) {
        *error = kFileNotFound;
        return false;
    }
    if (isRunKey(hive, subKey)) {
        if (readAutostart(name, value))
            return true;
        *error = kFileNotFound;
        return false;
    }
    Store store;
    if (!loadStore(store)) {
        *error = kAccessDenied;
        return false;
    }
    const QString* stored = store.Value(groupOf(hive, subKey) + u'/' + valueKey(name));
    if (!stored || !decode(*stored, value)) {
        *error = kFileNotFound;
        return false;
    }
    return true;
}

bool RegWriteValue(quint32 hive, const QString& subKey, const QString& name, const RegValue& value, long* error)
{
    *error = 0;
    if (!hiveName(hive)) {
        *error = 6; // invalid handle
        return false;
    }
    if (isRunKey(hive, subKey)) {
        if (writeAutostart(name, QString::fromUtf8(value.Data)))
            return true;
        *error = kAccessDenied;
        return false;
    }
    const StoreLock locked;
    Store store;
    if (!loadStore(store)) {
        *error = kAccessDenied;
        return false;
    }
    // Every level of the path is a key of its own, so listing sub-keys finds
    // keys that hold no values yet.
    const QStringList parts = groupOf(hive, subKey).split(u'/');
    const QStringList names = subKey.split(u'\\', Qt::SkipEmptyParts);
    for (int i = 2; i <= parts.size(); ++i)
        store.Set(parts.mid(0, i).join(u'/') + QStringLiteral("/@key"), names[i - 2]);
    store.Set(groupOf(hive, subKey) + u'/' + valueKey(name), encode(value));
    if (!saveStore(store)) {
        *error = kAccessDenied;
        return false;
    }
    return true;
}

bool RegDeleteValue(quint32 hive, const QString& subKey, const QString& name)
{
    if (!RegKeyExists(hive, subKey))
        return false;
    if (isRunKey(hive, subKey))
        return QFile::remove(autostartFile(name));
    const StoreLock locked;
    Store store;
    if (!loadStore(store) || !store.Remove(groupOf(hive, subKey) + u'/' + valueKey(name)))
        return false;
    saveStore(store);
    return true;
}

QStringList RegSubKeys(quint32 hive, const QString& subKey)
{
    if (!RegKeyExists(hive, subKey))
        return {};
    Store store;
    if (!loadStore(store))
        return {};
    const QString group = groupOf(hive, subKey);
    QStringList out;
    for (const QString& g : store.ChildGroups(group)) {
        const QString* name = store.Value(group + u'/' + g + QStringLiteral("/@key"));
        out << (name ? *name : QUrl::fromPercentEncoding(g.toLatin1()));
    }
    return out;
}

const StoredFileStatus& RegistryStoreStatus() { return t_storeStatus; }

} // namespace platform
