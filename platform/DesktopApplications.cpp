/*
 * Finds which installed applications can open a MIME type and builds the command lines that start
 * them. The constructor scans the environment's folders once, keeping the parsed association lists
 * and a map from entry id to file, both in precedence order. Queries walk those lists from front
 * to back and pass each candidate id through entry(), which reads the desktop file anew and
 * accepts it only if a command can be built from it. DesktopCommandsFor therefore serves both as
 * the launcher's source of commands and as the test for a usable entry.
 */
#include "platform/DesktopApplications.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

namespace {

// A variable set to nothing counts as unset, so both cases give the fallback.
QString envOr(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// Relative parts are dropped: "/a/:b:/c" gives "/a" and "/c". The fallback replaces an empty
// variable only, so a value with nothing but relative parts gives an empty list.
QStringList envList(const char* name, const QString& fallback)
{
    QStringList out;
    for (const QString& part : envOr(name, fallback).split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(part))
            out << QDir::cleanPath(part);
    return out;
}

// The value of a desktop-file key with its escapes undone.
QString unescapeValue(const QString& raw)
{
    // One pass, so a backslash that an escape produced is not read again: the five characters
    // a\\sb become a\sb, not a backslash and a space. An unknown escape gives its second
    // character, and a backslash at the very end stays.
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        const QChar c = raw[++i];
        out += c == u's' ? QChar(u' ') : c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c == u'r' ? QChar(u'\r') : c;
    }
    return out;
}

// The groups of a desktop file or MIME-application list: group -> key -> raw value.
QHash<QString, QHash<QString, QString>> readKeyFile(const QString& path)
{
    // A file that can't be opened gives an empty map, the same as one without any key, since a
    // group is created only when its first key is stored.
    QHash<QString, QHash<QString, QString>> groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    QString group;
    for (const QByteArray& rawLine : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Drops lines without "=", with an empty key, or standing before the first group header.
        if (eq <= 0 || group.isEmpty())
            continue;
        const QString key = line.left(eq).trimmed();
        // The first value of a repeated key stays, also when its group header appears twice. Only
        // the first "=" separates, so a value may contain more of them.
        if (!groups[group].contains(key))
            groups[group].insert(key, line.mid(eq + 1).trimmed());
    }
    return groups;
}

QStringList splitList(const QString& raw)
{
    // Blank items vanish, so the closing semicolon in "a.desktop;b.desktop;" adds no third item.
    QStringList out;
    for (const QString& item : raw.split(u';', Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            out << item.trimmed();
    return out;
}

// The Exec line split into arguments; false when a quote is not closed.
bool splitExec(const QString& exec, QStringList& out)
{
    QString current;
    bool inQuotes = false;
    // Remembers that the current argument had quotes, so that "" yields an empty argument instead
    // of nothing. Quotes may also begin inside a word: a"b c"d is the single argument ab cd.
    bool have = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == u'\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
            have = true;
        } else if (c == u' ' || c == u'\t') {
            // Runs of blanks add nothing, because after the first one both the text and the flag
            // are reset.
            if (have || !current.isEmpty())
                out << current;
            current.clear();
            have = false;
        } else {
            current += c;
        }
    }
    if (inQuotes)
        return false;
    if (have || !current.isEmpty())
        out << current;
    return true;
}

QString fileUrl(const QString& file) { return QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded()); }

// One argument with its embedded codes expanded (a lone %F or %U is handled
// by the caller); file is the file of this command for %f and %u.
QString expandCodes(const QString& arg, const DesktopApplication& app, const QString& file)
{
    // Expanded text goes straight to the output and is not scanned again, so a file named "50%f"
    // keeps its name. A lone percent sign at the end is kept.
    QString out;
    for (qsizetype i = 0; i < arg.size(); ++i) {
        if (arg[i] != u'%' || i + 1 == arg.size()) {
            out += arg[i];
            continue;
        }
        const QChar code = arg[++i];
        switch (code.unicode()) {
        case u'%': out += u'%'; break;
        case u'f': out += file; break;
        case u'u': out += file.isEmpty() ? QString() : fileUrl(file); break;
        case u'c': out += app.Name; break;
        case u'k': out += app.EntryPath; break;
        default: break; // %d %D %n %N %v %m and unknown codes give nothing
        }
    }
    return out;
}

} // namespace

QList<DesktopCommand> DesktopCommandsFor(const DesktopApplication& app, const QStringList& files)
{
    // Splitting comes before expansion, so blanks or quotes in a file name cannot break an
    // argument in two.
    QStringList words;
    if (!splitExec(app.Exec, words) || words.isEmpty())
        return {};
    // The program word takes no field codes; only "%%" stands for a percent sign.
    QString program = words.takeFirst().replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (!QDir::isAbsolutePath(program))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return {};
    // One command per file is needed only when %f or %u occurs and no argument is exactly %F or
    // %U; those already pass the whole list, and repeating the command would open each file
    // several times.
    const bool perFile = std::any_of(words.begin(), words.end(), [](const QString& w) {
        return w.contains(QStringLiteral("%f")) || w.contains(QStringLiteral("%u"));
    }) && !std::any_of(words.begin(), words.end(), [](const QString& w) { return w == QStringLiteral("%F") || w == QStringLiteral("%U"); });
    // Without files the list holds one empty name, so a single command still results and entry()
    // can test an application with no files at hand. With three files, "viewer %f" gives three
    // commands and "viewer %F" one.
    const QStringList perCommandFiles = perFile && !files.isEmpty() ? files : QStringList{files.value(0)};
    QList<DesktopCommand> commands;
    for (const QString& file : perCommandFiles) {
        DesktopCommand command{program, {}};
        for (const QString& word : words) {
            if (word == QStringLiteral("%F")) {
                command.Arguments << files;
            } else if (word == QStringLiteral("%U")) {
                for (const QString& f : files)
                    command.Arguments << fileUrl(f);
            } else if (word == QStringLiteral("%i")) {
                if (!app.Icon.isEmpty())
                    command.Arguments << QStringLiteral("--icon") << app.Icon;
            } else {
                const QString expanded = expandCodes(word, app, file);
                // A code standing alone that expands to nothing gives no argument.
                const bool loneCode = word.size() == 2 && word[0] == u'%' && word[1] != u'%';
                if (!(loneCode && expanded.isEmpty()))
                    command.Arguments << expanded;
            }
        }
        commands << command;
    }
    return commands;
}

// Everything found here is a snapshot: lists or entries added to the folders later are not seen by
// this object, though the known entry files are read again at each query.
DesktopApplications::DesktopApplications()
{
    const QString home = QDir::homePath();
    const QString configHome = envOr("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    const QStringList configDirs = envList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    const QString dataHome = envOr("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    const QStringList dataDirs = envList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    QStringList desktops;
    for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops << d.toLower();

    // The order built here is the precedence that every later lookup relies on: the user's
    // configuration, the system's configuration, then the applications folders with the user's
    // first.
    QStringList listFolders{configHome};
    listFolders << configDirs;
    QStringList applicationFolders{dataHome + QStringLiteral("/applications")};
    for (const QString& d : dataDirs)
        applicationFolders << d + QStringLiteral("/applications");
    listFolders << applicationFolders;

    for (const QString& folder : listFolders) {
        QStringList names;
        // Within a folder the desktop-specific lists go before the general one, in the order the
        // desktops are named and with their names in lower case.
        for (const QString& d : desktops)
            names << d + QStringLiteral("-mimeapps.list");
        names << QStringLiteral("mimeapps.list");
        for (const QString& name : names) {
            const auto groups = readKeyFile(folder + u'/' + name);
            if (groups.isEmpty())
                continue;
            ListFile list;
            const auto take = [&](const QString& group, QHash<QString, QStringList>& into) {
                const auto keys = groups.value(group);
                for (auto it = keys.begin(); it != keys.end(); ++it)
                    into.insert(it.key(), splitList(it.value()));
            };
            take(QStringLiteral("Default Applications"), list.Defaults);
            take(QStringLiteral("Added Associations"), list.Added);
            take(QStringLiteral("Removed Associations"), list.Removed);
            m_lists << list;
        }
    }

    for (const QString& folder : applicationFolders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList found;
        while (it.hasNext())
            found << it.next();
        // Directory iteration has no fixed order; sorting makes the result repeatable, also when
        // two files of one folder give the same id.
        std::sort(found.begin(), found.end());
        for (const QString& path : found) {
            // Subfolders become part of the id: "kde/viewer.desktop" below the applications folder
            // is "kde-viewer.desktop", the form the association lists use.
            const QString id = QDir(folder).relativeFilePath(path).replace(u'/', u'-');
            if (m_entryPaths.contains(id))
                continue; // an entry of a folder before this one hides it
            m_entryPaths.insert(id, path);
            m_entryIds << id;
        }
    }
}

// Fills app from the entry and tells whether it can be started. Use app only after true: the last
// check runs after it has been overwritten.
bool DesktopApplications::entry(const QString& id, DesktopApplication& app) const
{
    const QString path = m_entryPaths.value(id);
    if (path.isEmpty())
        return false;
    const auto keys = readKeyFile(path).value(QStringLiteral("Desktop Entry"));
    if (keys.value(QStringLiteral("Type")) != QStringLiteral("Application")
        || keys.value(QStringLiteral("Hidden")) == QStringLiteral("true"))
        return false;
    // TryExec names a program whose absence means the application is not installed; an absolute
    // path must be executable, any other name must be found in PATH.
    const QString tryExec = unescapeValue(keys.value(QStringLiteral("TryExec")));
    if (!tryExec.isEmpty() && (QDir::isAbsolutePath(tryExec) ? !QFileInfo(tryExec).isExecutable()
                                                              : QStandardPaths::findExecutable(tryExec).isEmpty()))
        return false;
    // Exec loses its value escapes here and its quoting later in splitExec; the two layers must be
    // undone in this order.
    app = DesktopApplication{id, unescapeValue(keys.value(QStringLiteral("Name"))),
                             unescapeValue(keys.value(QStringLiteral("Exec"))),
                             unescapeValue(keys.value(QStringLiteral("Icon"))), path};
    // The scan admits only names ending in ".desktop", so cutting eight characters leaves the bare
    // id.
    if (app.Name.isEmpty())
        app.Name = id.chopped(8);
    return !DesktopCommandsFor(app, {}).isEmpty();
}

bool DesktopApplications::DefaultFor(const QString& mimeType, DesktopApplication& app) const
{
    // A list may name several defaults, and ids that are not installed or not startable are passed
    // over, so a lower list can still supply the answer.
    for (const ListFile& list : m_lists)
        for (const QString& id : list.Defaults.value(mimeType))
            if (entry(id, app))
                return true;
    return false;
}

QList<DesktopApplication> DesktopApplications::ApplicationsFor(const QString& mimeType) const
{
    // The type itself stays in front of its ancestors, so applications for the exact type come
    // before those for a more general one, such as text/plain.
    QStringList types{mimeType};
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    if (type.isValid()) {
        types.first() = type.name(); // an alias answers as its type
        types << type.allAncestors();
    }
    QList<DesktopApplication> out;
    QSet<QString> taken;
    const auto add = [&](const QString& id) {
        DesktopApplication app;
        if (!taken.contains(id) && entry(id, app)) {
            taken.insert(id);
            out << app;
        }
    };
    // The nearest type that has a usable default decides, and the ancestors' defaults are then not
    // asked for. Going through add() records the id, so the later passes don't repeat it.
    for (const QString& t : types) {
        DesktopApplication app;
        if (DefaultFor(t, app)) {
            add(app.Id);
            break;
        }
    }
    for (const QString& t : types) {
        // Removals count for one type only. Each list's additions are taken before its removals
        // are noted, so a removal acts on the lists after it and on the installed entries: if the
        // user's list removes an id that a system list adds, it stays out.
        QSet<QString> removed;
        for (const ListFile& list : m_lists) {
            for (const QString& id : list.Added.value(t))
                if (!removed.contains(id))
                    add(id);
            for (const QString& id : list.Removed.value(t))
                removed.insert(id);
        }
        for (const QString& id : m_entryIds) {
            // Tested before the entry is read, to spare opening files whose answer is already
            // settled.
            if (removed.contains(id) || taken.contains(id))
                continue;
            const auto keys = readKeyFile(m_entryPaths.value(id)).value(QStringLiteral("Desktop Entry"));
            if (splitList(keys.value(QStringLiteral("MimeType"))).contains(t))
                add(id);
        }
    }
    return out;
}
