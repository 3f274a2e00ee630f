#pragma once
// Network shares mounted through GIO (gvfs): connecting a share, with or
// without a local name and with optional credentials (the password goes to
// gio on its standard input, never on its command line), disconnecting it,
// reconnecting a remembered one, finding the share behind a path, and the
// texts of networking errors. Shares are written "\\server\share" (or
// "//server/share", or an smb:// address); a local name ("Z:" or any short
// name) is remembered as a key for the share, since volumes here have no
// letters.
#include <QString>

QString ConnectNetworkDriveW(const QString& remoteName, const QString& localName, const QString& userName,
                             const QString& password, bool remember);
QString DisconnectNetworkDriveW(const QString& name);
void ReconnectNetworkDrive(const QString& drive);
// "\\server\share" behind the path (a mounted share, or a local name that
// stands for one); "" for a local path. error is set only for network paths:
// 0, or 1201 for a remembered share that is not connected now.
QString GetUNCFromMappedDrive(const QString& path, long& error);
bool IsNetworkPath(const QString& path);
bool IsUNCPath(const QString& path);
QString WNetGetLastErrorString(long error);
// Texts of the web library's error numbers (12000..12999); none are known
// here, so always "".
QString GetLastNetworkErrorMessage(long error);

// The smb:// address of a share in any of the accepted forms, with the user
// ("DOMAIN\user" or "user") in front of the host; empty when it is no share.
QString SmbUrl(const QString& remoteName, const QString& userName = {});
