#pragma once
// Target paths of a copy run: creating a missing folder path level by level
// after the counterpart of each level on the other side of the folder pair,
// the name that stands for a source folder inside the target, and the
// file-system redirection switch of a profile run.
#include <QString>
#include <QtGlobal>

struct ProfileRecord;
struct RunContext;

// Which tree a path to create lies in, and so where its templates are.
enum CreatePathTemplateMode : quint8 {
    CreatePathInSourceTree = 0, // templates from the target root
    CreatePathInTargetTree = 1, // templates from the source root
    CreatePathNoTemplate = 255,
};

// Creates every missing folder of the absolute path from the top down. A new
// level below the roots of the run's current pair takes the attributes of its
// counterpart on the other side, and, once the whole path stands, its
// permissions (when the pair copies them) and its date (with the profile's
// "CopyFolderDate"), from the deepest level up, so that neither a read-only
// counterpart nor the creation of a deeper level spoils them. The level that
// is the target root takes the source root as its counterpart, except for
// the backup folder of the backup mode.
//
// 1 when the path exists at the end; 0 for a path that is not absolute
// (text 1120), for the root itself, or when a level cannot be created (the
// system error text). createdLevels counts the new folders. A failed date
// copy sets errorText (text 2258) and the result stays 1.
// The run's context gives the pair's roots, the profile its copy mode, its
// backup folder and "CopyFolderDate".
int xCreatePathDorader(const RunContext& run, const ProfileRecord& profile, const QString& path, QString& errorText,
                       quint8 templateMode, bool backup, int& createdLevels);

// The name of the folder that represents the source folder inside the
// target: with "CreateSourceFolderAtDest" and a full-path type the whole
// path below the root (the root written as a folder name first when the
// profile asks for it), else the path's last folder name. The root has no
// name of its own and gives an empty text.
QString GetSourceFolderNameAtDest(const ProfileRecord& profile, const QString& path);
// The same name from options given here instead of a profile's
// ("CreateSourceFolderAtDest", "CreateSourceFolderAtDestType",
// "CreateSourceFolderAtDestWithDrive"), for a profile not yet saved.
QString GetSourceFolderNameAtDest(const QString& path, bool createSourceFolder, int type, bool withDrive);

// Switching the file-system redirection of 32-bit programs on 64-bit
// systems off and on: there is no such redirection here, so it does nothing.
void DisableWOW64Redirection(bool switchOff);
