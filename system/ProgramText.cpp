#include "system/ProgramText.h"

#include "settings/TextEncoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <unistd.h>

#include <vector>

namespace {

QString programFilePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QStringList programArguments()
{
    if (QCoreApplication::instance())
        return QCoreApplication::arguments();
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList args;
    for (const QByteArray& part : file.readAll().split('\0'))
        args.append(QString::fromLocal8Bit(part));
    if (!args.isEmpty())
        args.removeLast(); // the block ends with a NUL
    return args;
}

// The inverse of the Windows splitter: quotes around an argument that is
// empty or holds blanks or quotes; inside them a quote is written \" and the
// backslashes before a quote (or before the closing quote) are doubled.
QString quoteArgument(const QString& arg)
{
    static const QString needsQuotes = QStringLiteral(" \t\n\v\"");
    bool plain = !arg.isEmpty();
    for (const QChar c : arg)
        plain = plain && !needsQuotes.contains(c);
    if (plain)
        return arg;
    QString out = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : arg) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"'))
            out += QString(backslashes * 2 + 1, QLatin1Char('\\'));
        else
            out += QString(backslashes, QLatin1Char('\\'));
        out += c;
        backslashes = 0;
    }
    out += QString(backslashes * 2, QLatin1Char('\\'));
    out += QLatin1Char('"');
    return out;
}

} // namespace

QString GetAppFullPathUnicode()
{
    return programFilePath();
}

QString GetAppPathUnicode()
{
    const QString full = programFilePath();
    const qsizetype slash = full.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : full.left(slash);
}

QString GetAppExeNameUnicode()
{
    const QString full = programFilePath();
    QString name = full.mid(full.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString JoinWindowsCommandLine(const QStringList& arguments)
{
    QStringList quoted;
    quoted.reserve(arguments.size());
    for (const QString& arg : arguments)
        quoted.append(quoteArgument(arg));
    return quoted.join(QLatin1Char(' ')).trimmed();
}

QString CommandW2()
{
    return JoinWindowsCommandLine(programArguments().mid(1));
}

QString GetRtfUnicodeEscapedString2(const QString& text, bool addHeader)
{
    if (text.isEmpty())
        return {};
    QString out;
    bool thai = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int c = static_cast<int16_t>(text.at(i).unicode());
        if (c < 0 || c >= 256) {
            out += QStringLiteral("\\u%1?").arg(c);
            thai = thai || (c >= 3584 && c <= 3711);
        } else if (c >= 32 && c <= 127) {
            if (c == '\\' || c == '{' || c == '}')
                out += QLatin1Char('\\');
            out += QChar(c);
        } else if (c == 13) {
            out += QStringLiteral("\\line ");
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            out += QStringLiteral("\\'%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    if (!addHeader)
        return out;
    if (thai)
        return QStringLiteral("{\\rtf1 {\\fonttbl{\\f0;}}{\\rtf1 ") + out + QLatin1Char('}');
    return QStringLiteral("{\\rtf1\\uc1 ") + out + QLatin1Char('}');
}

QString URLEncodeUTF8(const QString& text)
{
    QString out;
    out.reserve(text.size() * 3);
    for (const QChar unit : text) {
        for (const char ch : CharToUTF8Bytes(unit.unicode())) {
            const auto b = static_cast<unsigned char>(ch);
            const bool keep = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
            if (keep)
                out += QChar(b);
            else
                out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

bool IsAdministrator()
{
    if (geteuid() == 0)
        return true;
    const int count = getgroups(0, nullptr);
    if (count < 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count) + 1);
    const int got = getgroups(count, groups.data());
    if (got < 0)
        return false;
    groups.resize(static_cast<size_t>(got));
    groups.push_back(getegid());
    for (const gid_t gid : groups) {
        const group* g = getgrgid(gid);
        if (!g || !g->gr_name)
            continue;
        const QByteArray name(g->gr_name);
        if (name == "sudo" || name == "wheel" || name == "admin")
            return true;
    }
    return false;
}
