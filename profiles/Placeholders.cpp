/*
 * Replaces "%...%" placeholders in texts and answers the lookups behind them.
 * ReplaceSystemvariablen first pairs the "%" signs and asks valueOf for each value, then builds
 * the output in a second walk. valueOf tries the volume label, drive connection, profile name and
 * date forms in turn and falls back to the environment. An empty value means "not expandable"
 * throughout, which leaves the placeholder as typed. The volume list and the clock come from
 * replaceable functions that the whole process shares.
 */
#include "profiles/Placeholders.h"

#include "profiles/CurrentProfile.h"
#include "settings/DateTimeFormats.h"
#include "system/LikePattern.h"

#include <QStorageInfo>
#include <cmath>

// The process environment, an array of "name=value" strings that ends with a null pointer.
extern char** environ;

namespace {

VolumeLister& volumeLister()
{
    static VolumeLister lister;
    return lister;
}

std::function<QDateTime()>& placeholderClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// Compares the whole type name, so a type missing from this list counts as local and takes part in
// the label search.
bool isNetworkFileSystem(const QByteArray& type)
{
    static const char* const kinds[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs",
                                        "fuse.sshfs", "9p", "afs", "ceph", "glusterfs",
                                        "fuse.gvfsd-fuse", "davfs", "fuse.rclone"};
    for (const char* k : kinds)
        if (type == k)
            return true;
    return false;
}

// The date and time tokens and their format codes. "%Ddd%" is the one written
// with a capital; the formatter reads it as "ddd".
const char* dateCode(const QString& p)
{
    static const char* const tokens[] = {"yyyy", "yy", "y", "q", "mmmm", "mmm", "mm", "m",
                                         "ww", "w", "dddddd", "ddddd", "dddd", "Ddd", "dd", "d",
                                         "hh", "h", "nn", "n", "ss", "s"};
    // Drops the two "%" signs. The comparison is exact and minds case, so "%YYYY%" is no date
    // token and goes on to the environment lookup.
    const QStringView inner = QStringView(p).mid(1, p.size() - 2);
    for (const char* t : tokens)
        if (inner == QLatin1String(t))
            return t;
    return nullptr;
}

QString driveConnectionValue(const QString& p)
{
    // Cuts the number out between "%MDL:" and the closing "%"; for "%MDL:2%" that is 7 - 6 = 1
    // character from position 5.
    const QString n = p.mid(5, p.size() - 6);
    bool ok = false;
    const double number = n.trimmed().toDouble(&ok);
    // "inf" and "nan" parse as numbers but cannot be rounded to an integer.
    if (!ok || !std::isfinite(number))
        return {};
    // Connections are counted from 1, so "2" reads index 1. A fraction is rounded, "2.5" giving 3.
    const long long wanted = std::llround(number);
    const ProfileRecord& profile = CurrentProfile();
    if (wanted < 1 || wanted > profile.Drives.size())
        return {};
    const QString& letter = profile.Drives.at(qsizetype(wanted) - 1).Letter;
    // "0" stands for a drive not chosen yet, so the placeholder stays unexpanded.
    return letter == u"0" ? QString() : letter;
}

QString labelValue(const QString& p)
{
    // Volumes carry no letters here, so the letter expresses no preference:
    // the first local volume in mount order whose label matches wins.
    const QString pattern = p.mid(3, p.size() - 4).toLower();
    if (pattern.isEmpty())
        return {};
    for (const PlaceholderVolume& v : MountedPlaceholderVolumes()) {
        if (v.Network || v.Label.isEmpty())
            continue;
        if (LikeMatch(v.Label.toLower(), pattern))
            return v.MountPoint;
    }
    return {};
}

QString valueOf(const QString& p, bool environmentOnly, const QDateTime& now)
{
    const QString inner = p.mid(1, p.size() - 2);
    if (environmentOnly)
        return xGetEnvironmentVariableWide(inner);
    // A colon as the third character marks the label form, whatever the letter before it.
    if (p.size() >= 3 && p[2] == u':')
        return labelValue(p);
    if (p.startsWith(QLatin1String("%MDL:")))
        return driveConnectionValue(p);
    if (p == u"%p%")
        return CurrentProfile().ProfileName;
    if (const char* code = dateCode(p)) {
        const QString c = QString::fromLatin1(code);
        // Only the week codes depend on the configured week rules; the others are formatted with
        // fixed arguments.
        if (c == u"ww" || c == u"w") {
            const WeekRules& rules = TimeFormatWeekRules();
            return FormatDate(now, c, rules.FirstDayOfWeek, rules.FirstWeekOfYear);
        }
        return FormatDate(now, c, 1, 1);
    }
    // Reached last, so a variable named like a date token or "p" is found only with
    // environmentOnly.
    return xGetEnvironmentVariableWide(inner);
}

} // namespace

void SetPlaceholderVolumeLister(VolumeLister lister) { volumeLister() = std::move(lister); }
void SetPlaceholderClock(std::function<QDateTime()> clock) { placeholderClock() = std::move(clock); }
QDateTime PlaceholderNow() { return placeholderClock() ? placeholderClock()() : QDateTime::currentDateTime(); }

QVector<PlaceholderVolume> MountedPlaceholderVolumes()
{
    if (volumeLister())
        return volumeLister()();
    QVector<PlaceholderVolume> out;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid())
            continue;
        out.push_back({s.rootPath(), s.name(), isNetworkFileSystem(s.fileSystemType())});
    }
    return out;
}

QString xGetEnvironmentVariableWide(const QString& name)
{
    if (name.isEmpty())
        return {};
    QString caseless;
    bool haveCaseless = false;
    for (char** e = environ; e && *e; ++e) {
        const QString entry = QString::fromLocal8Bit(*e);
        // The search starts at the second character, so a leading "=" belongs to the name.
        const qsizetype eq = entry.indexOf(u'=', 1);
        if (eq < 0)
            continue;
        const QStringView key = QStringView(entry).left(eq);
        if (key == name)
            return entry.mid(eq + 1);
        // Remembers only the first match that differs in case and goes on, since an exact one may
        // still follow.
        if (!haveCaseless && key.compare(name, Qt::CaseInsensitive) == 0) {
            caseless = entry.mid(eq + 1);
            haveCaseless = true;
        }
    }
    return caseless;
}

qsizetype FirstMomentPlaceholder(const QString& text)
{
    for (qsizetype s = 0;;) {
        const qsizetype p1 = text.indexOf(u'%', s);
        const qsizetype p2 = p1 < 0 ? -1 : text.indexOf(u'%', p1 + 1);
        if (p2 < 0)
            return -1;
        if (dateCode(text.mid(p1, p2 - p1 + 1)))
            return p1;
        // Both signs of a pair are used up. In "100% %yyyy%" the first pair is "% %", which leaves
        // "yyyy%" without a partner, and the result is -1.
        s = p2 + 1;
    }
}

QString ReplaceSystemvariablen(const QString& text, bool environmentOnly)
{
    // Read once, so all date parts of a text belong to the same moment, even around midnight.
    const QDateTime now = PlaceholderNow();

    // Pair the "%" signs strictly from left to right and work out each
    // placeholder's value once.
    QVector<QPair<QString, QString>> values;
    qsizetype s = 0;
    for (;;) {
        const qsizetype p1 = text.indexOf(u'%', s);
        if (p1 < 0)
            break;
        const qsizetype p2 = text.indexOf(u'%', p1 + 1);
        if (p2 < 0)
            break;
        s = p2 + 1;
        const QString p = text.mid(p1, p2 - p1 + 1);
        bool seen = false;
        for (const auto& v : values)
            seen = seen || v.first == p;
        if (seen)
            continue;
        const QString v = valueOf(p, environmentOnly, now);
        // Placeholders without a value are not recorded, and the second walk copies them
        // unchanged.
        if (!v.isEmpty())
            values.push_back({p, v});
    }
    if (values.isEmpty())
        return text;

    // Every occurrence of a placeholder with a value is replaced, the earlier
    // placeholder first where two overlap, and the output is never rescanned.
    QString out;
    out.reserve(text.size() + 64);
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == u'%') {
            for (const auto& v : values) {
                // Matches at any "%" regardless of the pairing above. With x unset and the year
                // 2031, "%yyyy%%x%yyyy%" pairs only the first "%yyyy%", yet the result is
                // "2031%x2031".
                if (QStringView(text).mid(i).startsWith(v.first)) {
                    out += v.second;
                    i += v.first.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}
