#pragma once
// The profile import of program versions 2 and 3, without its window: the
// candidate folders of the old profiles, the tree of the old profile files
// below a folder named "profile" (in any letter case), and the import run
// that reads, converts and saves every ticked profile and converts its log
// and reference file. The tree is built from the folder as it stands and
// never follows a symbolic link; folders that cannot be listed are passed
// over. The run never deletes a profile: an existing one is replaced by the
// saver's atomic save ("Vorhandene Profile überschreiben") or the import
// takes the next free numbered name up to " (100)", and skips the profile
// with an error line when all of them are taken; a save that fails counts
// an error.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One node of the tree: the root ("Profile:"), a folder (" name", sorted
// ahead of the profiles of its level) or a profile (its name less ".pvd").
struct OldProfileNode {
    enum Kind { Root, Folder, Profile };
    Kind NodeKind = Profile;
    QString Text;
    QString Tag; // the folder's path with a trailing "/", or the profile file's path
    bool Checked = true;
    QList<OldProfileNode> Children; // sorted by their texts
};

// The folders that exist and hold an entry, in their order: the XDG data and
// config folders' "Dorader/Profile/", then the "profile" folder below the
// user folder that the old global settings ("global.ini", "global3.ini" in
// the XDG data folder's "Dorader") name under [Optionen] BenutzerSpeicherort.
QStringList OldProfileCandidateFolders();

// True when the folder exists and its last element is "profile" in any case.
bool IsOldProfileFolder(const QString& folder);
// The tree of the folder (with a trailing "/"); a root without children when
// the folder holds no profile, and a root with an empty tag when the folder
// is not usable.
OldProfileNode BuildOldProfileTree(const QString& folder);
// Gives the node's direct children its tick.
void SetNodeCheck(OldProfileNode& node, bool checked);
// The ticked profile nodes, in tree order.
QList<const OldProfileNode*> SelectedOldProfiles(const OldProfileNode& root);

enum class ProfileImportRule { Rename = 0, Overwrite = 1 };

struct ProfileImportOptions {
    ProfileImportRule Rule = ProfileImportRule::Overwrite;
    bool NewFolder = false;  // import into "Import (yy_mm_dd hh_mm_ss)" below the profile folder
    QString ProfileFolder;   // the current profile folder, with a trailing "/"
};

struct ProfileImportCounts {
    int Selected = 0;
    int Handled = 0;
    int Imported = 0;
    int Logs = 0;
    int References = 0;
    int Errors = 0;
    QString ImportFolderName; // with NewFolder
    QString Message;          // the last summary line, for the message box
};

// The import run. log receives every log line's text; progress the number
// of handled profiles now and then (may be empty).
ProfileImportCounts ImportProfiles(const OldProfileNode& root, const ProfileImportOptions& options,
                                   const std::function<void(const QString&)>& log,
                                   const std::function<void(int)>& progress = {});
