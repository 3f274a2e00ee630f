#pragma once
// The applications the desktop has for a type of file, as the freedesktop
// MIME-application lists ("mimeapps.list" in XDG_CONFIG_HOME, XDG_CONFIG_DIRS,
// XDG_DATA_HOME/applications and XDG_DATA_DIRS/applications, the current
// desktop's "<desktop>-mimeapps.list" first) and the desktop entries
// ("applications/*.desktop" with their MimeType lists) name them, and the
// command lines that start one of them on some files. A command line is a
// program by its absolute path and an argument list; no shell ever reads it.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct DesktopApplication {
    QString Id;        // desktop-file id, e.g. "org.example.Viewer.desktop"
    QString Name;      // the shown name
    QString Exec;      // the Exec line as the entry writes it (escapes undone)
    QString Icon;
    QString EntryPath; // the desktop entry's file
};

struct DesktopCommand {
    QString Program; // absolute path
    QStringList Arguments;
    bool operator==(const DesktopCommand&) const = default;
};

// The commands that open the files with the application: the Exec line split
// into arguments (double quotes group, a backslash in quotes takes the next
// character literally), its field codes expanded: %f one file and %u one URL
// (one command per file when several are given), %F all files and %U all
// URLs as arguments of their own, %i "--icon" and the icon, %c the name, %k
// the entry's file, %% a "%"; the old codes %d %D %n %N %v %m are dropped.
// A program that is not an absolute path is looked up in PATH. Empty when the
// line is empty, unbalanced or its program is not found.
QList<DesktopCommand> DesktopCommandsFor(const DesktopApplication& app, const QStringList& files);

// Reads the desktop's lists from the environment at construction.
class DesktopApplications {
public:
    DesktopApplications();

    // The applications for a MIME type and the types it derives from: the
    // default one first when there is one, then those the lists add, then
    // the entries that name the type; none twice, none a list removes, none
    // whose entry is hidden, is not an application or cannot be started.
    QList<DesktopApplication> ApplicationsFor(const QString& mimeType) const;
    // The default application of a MIME type, when one is set and installed.
    bool DefaultFor(const QString& mimeType, DesktopApplication& app) const;

private:
    struct ListFile {
        QHash<QString, QStringList> Defaults;
        QHash<QString, QStringList> Added;
        QHash<QString, QStringList> Removed;
    };
    bool entry(const QString& id, DesktopApplication& app) const;
    QList<ListFile> m_lists;                  // in precedence order
    QStringList m_entryIds;                   // every installed entry, precedence order
    QHash<QString, QString> m_entryPaths;     // id -> file
};
