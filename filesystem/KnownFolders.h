#pragma once
// Volumes, known folders and showing a file in the file manager. None of
// these prepares the path for a file call; each hands the text on as given.
//
// A volume is named by its file-system UUID as the link under
// /dev/disk/by-uuid that points to its block device, so a drive keeps its
// name when it is mounted somewhere else. Known folders are named by the
// identifiers of the Windows known folders (a GUID in braces) and answered
// from the XDG user folders and base folders: Desktop, Documents, Downloads,
// Music, Pictures, Videos, Templates and Public from user-dirs.dirs, the
// profile folder from $HOME, the roaming application data from
// $XDG_CONFIG_HOME, the local and the machine-wide application data from
// $XDG_DATA_HOME, the start-up folder from $XDG_CONFIG_HOME/autostart and the
// start menu's programs from $XDG_DATA_HOME/applications. Other identifiers
// have no counterpart here and give an empty text.
#include <QString>
#include <QStringList>

// The path as it is stored when it exists (names here have one form only);
// empty when it does not exist.
QString xGetLongPathName_W(const QString& path);

// The volume of the drive that holds the path ("/dev/disk/by-uuid/<uuid>");
// empty for a relative path and for file systems without a UUID (tmpfs).
QString Get_VolumeID_From_DriveLetter(const QString& drive);
// The first mount point of the volume, or empty when it is not mounted.
QString xGetVolumePathNames(const QString& volume);

// True when the text starts like an allowed kind of path: a drive path is an
// absolute path ("/..." but not "//..."); a network path is two separators,
// a server name and the start of a share name ("\\srv\share", "//srv/share").
bool xIsDriveOrUncPath(const QString& text, bool driveAllowed, bool networkAllowed);

// The folder's current path for a known-folder identifier such as
// "{FDD39AD0-238F-46AF-ADB4-6C85480369C7}" (case does not matter), or empty.
QString xGetKnownFolderPath(const QString& id);

namespace KnownFolderId {
inline const QString Desktop = QStringLiteral("{B4BFCC3A-DB2C-424C-B029-7FE99A87C641}");
inline const QString Documents = QStringLiteral("{FDD39AD0-238F-46AF-ADB4-6C85480369C7}");
inline const QString Downloads = QStringLiteral("{374DE290-123F-4565-9164-39C4925E467B}");
inline const QString Music = QStringLiteral("{4BD8D571-6D19-48D3-BE97-422220080E43}");
inline const QString Pictures = QStringLiteral("{33E28130-4E1E-4676-835A-98395C3BC3BB}");
inline const QString Videos = QStringLiteral("{18989B1D-99B5-455B-841C-AB7C74E4DDFC}");
inline const QString Templates = QStringLiteral("{A63293E8-664E-48DB-A079-DF759E0509F7}");
inline const QString Public = QStringLiteral("{DFDF76A2-C82A-4D63-906A-5644AC457385}");
inline const QString Profile = QStringLiteral("{5E6C858F-0E22-4760-9AFE-EA3317B67173}");
inline const QString RoamingAppData = QStringLiteral("{3EB685DB-65F9-4CF6-A03A-E3EF65729F3D}");
inline const QString LocalAppData = QStringLiteral("{F1B32785-6FBA-4FCF-9D55-7B8E7F157091}");
inline const QString ProgramData = QStringLiteral("{62AB5D82-FDC1-4DC3-A9DD-070D1D495D97}");
inline const QString Startup = QStringLiteral("{B97D20BB-F46A-4C97-BA10-5E3608430854}");
inline const QString Programs = QStringLiteral("{A77F5D77-2E2B-44C3-A6A2-ABA601054A51}");
inline const QString Libraries = QStringLiteral("{1B3EA5DC-B587-4786-B4EF-BD1DC332AEAE}");
} // namespace KnownFolderId

// Shows the file's folder in the file manager with the file selected
// (org.freedesktop.FileManager1.ShowItems); when the file manager does not
// answer, the folder is opened with xdg-open. A file that does not exist is
// not selected: its folder is opened when that exists. An empty path does
// nothing.
void xOpenFolderAndSelectItems(const QString& path);
