/*
 * Parses and compares version texts without any network or window access. versionParts is the
 * shared number reader: CompareVersions lets it ignore parts after the third, while
 * ChangeListLines demands exactly three. ReadVersionReply supplies the offered text that
 * CompareVersions then judges and may overwrite.
 */
#include "tools/update/UpdateVersion.h"

#include <QStringView>

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Parts 0 to 2 of a version text as numbers; false when there are fewer or
// one is no 32-bit number.
bool versionParts(const QString& text, int out[3], bool exactlyThree)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() < 3 || (exactlyThree && parts.size() != 3))
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        out[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

PreReleaseMarks BuildPreReleaseMarks() { return {}; }

QString InstalledVersionText()
{
    return QStringLiteral("%1.%2.%3").arg(DORADER_VERSION_MAJOR).arg(DORADER_VERSION_MINOR).arg(DORADER_VERSION_REVISION);
}

bool ReadVersionReply(const QString& reply, const QString& installed, QString* offered)
{
    // The first character is tested untrimmed, so a reply that starts with a blank or a line break
    // is refused.
    if (reply.trimmed().isEmpty() || reply.size() < 2 || reply[0] != u'#' || !isDigit(reply[1]))
        return false;
    if (installed.isEmpty() || installed[0] != reply[1]) {
        offered->clear();
        return true;
    }
    QString v = reply.mid(1);
    v.remove(QStringLiteral("\r\n"));
    v = v.trimmed();
    v.remove(u'\n');
    v.remove(u'\r');
    *offered = v;
    return true;
}

VersionComparison CompareVersions(const QString& installed, QString& offered)
{
    if (installed.isEmpty() || installed == u"?" || offered.isEmpty() || offered == u"?") {
        offered = QStringLiteral("-");
        return VersionComparison::NotNewer;
    }
    int i[3];
    int n[3];
    if (!versionParts(installed, i, false) || !versionParts(offered, n, false))
        return VersionComparison::Unreadable;
    // Installed 4.1.3 and offered 4.1.10: the first two parts match and 3 < 10, so it is newer,
    // where a text comparison would put "10" before "3".
    const bool newer = i[0] == n[0] && (i[1] < n[1] || (i[1] == n[1] && i[2] < n[2]));
    return newer ? VersionComparison::Newer : VersionComparison::NotNewer;
}

QStringList ChangeListLines(const QString& history, const QString& installed, PreReleaseMarks marks)
{
    QString text = history;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(u'\n');
    int in[3] = {0, 0, 0};
    const QStringList ip = installed.split(u'.');
    // Missing or unreadable parts stay 0, so "4.1" is taken as 4.1.0.
    for (int k = 0; k < 3 && k < ip.size(); ++k)
        in[k] = ip[k].trimmed().toInt();
    QStringList out;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty())
            continue;
        if (isDigit(t.front()) && isDigit(t.back())) {
            int v[3];
            if (!versionParts(t, v, true))
                break;
            // The installed version's own section is listed only for a pre-release build. Unlike
            // in CompareVersions, a higher major version counts as newer here.
            const bool newer = (v[0] == in[0] && v[1] == in[1] && v[2] == in[2] && marks.PreRelease())
                || (v[0] == in[0] && v[1] == in[1] && in[2] < v[2]) || (v[0] == in[0] && in[1] < v[1])
                || in[0] < v[0];
            if (!newer)
                break;
        }
        out << line;
    }
    return out;
}
