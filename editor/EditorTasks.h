#pragma once
// The scheduler tasks that start the edited profile, read straight from the
// task files (read only): a task is listed when one of its activated profile
// entries names the profile. Entries hold the path below the profile folder
// without ".v4p", with "\" or "/" between the names; an entry names the
// profile file it resolves to on disk (exactly, else name by name ignoring
// letter case). A file that cannot be read gives no row and no failure.
#include <QList>
#include <QString>

struct EditorTaskRow {
    QString Name;        // [Task] "Name", "-" when missing
    bool Activated = false;
    QString StartMode;   // the start mode's name, empty for modes without one here
    QString LastStart;   // "-" for never
    QString TaskFile;
};

// TaskLaden: the row of one task file when it starts the profile.
bool TaskLaden(const QString& taskFile, const QString& profilePath, const QString& profileFolder, EditorTaskRow& row);
// Get_Tasklist: every numbered ".v4t" file of the task folder (extension in
// any case), sorted by name; nothing for the RozodUzar profile and the
// template of new profiles.
QList<EditorTaskRow> Get_Tasklist(const QString& taskFolder, const QString& profilePath, const QString& profileFolder,
                                  bool rozodUzarOrTemplate);
// The name of a task start mode 0 to 6; empty for any other.
QString TaskStartModeName(const QString& mode);
