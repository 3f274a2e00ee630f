#pragma once
// A modal picker over the profile folder's rows (folders and profiles, as the
// main window's profile list has them). It hands back the chosen profiles in
// the form a task file's [Profiles] keeps them: the path below the profile
// folder with "\" between folders and without ".v4p".
#include <QDialog>
#include <QStringList>

class ProfileList;
class QTreeWidget;

// The [Profiles] form of a profile file's full path; empty when the file does
// not lie below the profile folder.
QString ProfileEntryOfPath(const QString& fullPath, const QString& profileFolder);

class frmProfilePicker : public QDialog {
public:
    explicit frmProfilePicker(QWidget* owner, const QString& profileFolder = {});
    ~frmProfilePicker() override;

    // The ticked profiles in list order, in the [Profiles] form.
    QStringList SelectedProfiles() const;
    QTreeWidget* Tree() const { return m_tree; }

private:
    QString m_folder;
    QTreeWidget* m_tree = nullptr;
};

// Opens the picker modally; the chosen profiles (none when cancelled).
QStringList PickProfiles(QWidget* owner);
