#pragma once
// The checks and derived texts of the editor's option pages that need no
// window: the retry-rule check of the copy-attempts page, the backup folder's
// overlap with the profile's folders, the example names and the name-format
// check of the backup pages, and the entries of the profile-chain page.
// Messages are returned as text; the window shows them.
#include "editor/EditorRows.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class ProfileList;

// ---- retry rules ----

struct RetryRulesCheck {
    QString Cleaned;   // the text as the box keeps it: blanks removed, leading and trailing line breaks removed
    bool Valid = false;
};
// txtKopierversuche_Validate: an empty text is valid (no rules); otherwise
// every rule is four fields of digits only (error 1 to 15999, tries 1 to 99,
// seconds 1 to 99, action 0 to 2). Pasted letters, signs or points make the
// text invalid, so that no stored rule text can fail the profile's load.
RetryRulesCheck txtKopierversuche_Validate(const QString& text);
// The warning for an invalid rule text (text 2411).
QString RetryRulesInvalidMessage();

// ---- backup folder overlap ----

// CheckForDoublePath: the folder text of the first checked row that
// overlaps the path, as the row holds it; empty when none does. Both sides
// are compared as the run will use them: placeholders expanded ("%P%" the
// profile name), blanks around and trailing "/" dropped, letter case kept.
// A row overlaps when it is the path or lies inside it, or (without the flag
// that each source gets its own folder inside the target) when the path
// lies inside it; "/" overlaps every folder.
QString CheckForDoublePath(const EditorRows& folders, const QString& path, bool sourceFolderInTarget,
                           const QString& profileName);
// The overlap message (text 1706).
QString BackupOverlapMessage(const QString& backupFolder, const QString& rowFolder);

// ---- names of backups ----

// The sub-folder and the ZIP file name a data-protection format gives at the
// moment: environment variables expanded, "%P%" the profile name taken
// literally, the rest a date format; the ZIP name ends with ".zip".
QString BuildSubFoldername(const QString& format, const QString& profileName, const QDateTime& moment);
QString BuildZipFilename(const QString& format, const QString& profileName, const QDateTime& moment);
// CheckSicherungsname: empty when the example name can be a folder or file
// name (it holds none of xFileNameOK's nine characters), else the warning
// (texts 2377 and 2378) naming the format.
std::optional<QString> CheckSicherungsname(const QString& example, const QString& format);

// ---- profile chain ----

struct ChainEntry {
    QString DisplayPath; // "\Work\Daily"; empty for the "no chain" entry
    QString ProfilePath; // the profile file
};
// ProfilChain_GetAllProfils: the empty entry, then every profile of the list
// in list order except the edited one (compared exactly).
QList<ChainEntry> ProfilChain_GetAllProfils(const ProfileList& list, const QString& editedProfilePath);
// The entry that names the stored chain: the profile the reference resolves
// to below the profile folder (exactly, else name by name ignoring case);
// 0 for an empty reference, -1 when it names none of the entries (the
// window then keeps the stored text).
int ChainEntryIndex(const QList<ChainEntry>& entries, const QString& profileFolder, const QString& stored);
