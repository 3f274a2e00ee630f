#pragma once
// The headless rules of the profile assistant: its seven steps, the name
// check of step 1 and the one-level reading of a folder's subfolders that
// its two trees use (each subfolder with whether it has subfolders of its
// own, so the tree can give it a placeholder child and read it on expand).
#include <QList>
#include <QString>
#include <array>

// The panel shown for each step 1 to 7.
constexpr int kAssistantSteps = 7;
constexpr std::array<int, kAssistantSteps> kAssistantPanels = {0, 1, 2, 5, 3, 6, 4};
// The title of a step (1 to 7) in the language in force.
QString AssistantStepTitle(int step);

// True unless the profile file folder + name + ".v4p" exists; folder ends
// with "/".
bool IsProfilNameUnique(const QString& folder, const QString& name);

struct SubFolderEntry {
    QString Name;
    QString Path;          // folder + name, no trailing "/"
    bool HasSubFolders = false;
};

// Read_SubFolders' listing: the subfolders of folder (ending with "/") in
// the order the file system returns them, linked and hidden ones included.
// False when the folder cannot be listed.
bool Read_SubFolders(const QString& folder, QList<SubFolderEntry>& entries);

// The text of a tree's root node: the folder without its trailing "/"
// ("/" itself stays "/").
QString AssistantRootText(const QString& folder);
