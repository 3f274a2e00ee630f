#pragma once
// The drives a profile connects before it runs and removes after it: network
// shares (mounted through gio), local folders substituted as drives (a
// mapping of this process), and encrypted volumes and containers, unlocked
// or mounted by the program and the parameter templates the profile names
// (%D% the drive, a mount point here, %V% the volume or container, %P% the
// password). The templates are split into arguments before the placeholders
// are put in, so a value never becomes more than one argument; the password
// goes to the program on its standard input only ("%P%" stands for nothing
// in the arguments), and it appears in no log line or message. The volumes
// of a TrueCrypt or VeraCrypt drive (one per line) are tried one after
// another until one is mounted.
//
// An encrypted entry whose drive is "0" (automatic) is mounted on an empty
// folder that the program makes for it in the data folder's temp folder; the
// folder is its drive for the rest of the run (%D%, %MDL:n%) and is removed
// once the volume is closed. A share or folder entry set to "0" gets the
// first free drive name instead.
//
// A drive that was present before the run (a share already mapped, a volume
// already mounted under the entry's label, a drive already unlocked) is left
// as it was after the run. A volume of another label under the wanted mount
// point never counts as the one the entry mounted.
#include "profiles/ProfileActions.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

class QObject;

// The encryption programs and templates an entry is connected with: the
// profile's stored ones for the run, the ones the editor shows for its test.
// An empty field stands for this system's default program or template
// (DefaultCryptAppPath and the templates below), resolved when a drive is
// connected or removed and never stored in the profile.
struct DriveCryptSettings {
    std::array<QString, 3> AppPath;    // 0 BitLocker, 1 TrueCrypt, 2 VeraCrypt
    std::array<QString, 5> Connect;    // the kinds 1..5 in order
    std::array<QString, 3> Disconnect; // as AppPath
};
// The profile's fields, the empty ones resolved to their defaults.
DriveCryptSettings CryptSettingsOf(const ProfileDriveConnections& p);
// The same for fields as they stand (the editor's test buttons).
DriveCryptSettings WithCryptDefaults(DriveCryptSettings s);

// What connecting or removing one entry came to.
struct DriveStepResult {
    QStringList Failures;        // the messages of a failure, empty when it worked
    bool KeepAfterRun = false;   // present before: not the run's to remove
    bool ShareConnected = false; // a share or folder was connected
    bool Skipped = false;        // nothing to do for the entry
};
// One entry, whose drive is set (no "0"): the run's own steps, also those
// of the editor's test buttons. progress writes the run's progress lines.
// The password goes to a program on its standard input only and appears in
// no failure text.
DriveStepResult ConnectDriveEntry(const DriveConnectionEntry& entry, const DriveCryptSettings& crypt, bool progress);
DriveStepResult DisconnectDriveEntry(const DriveConnectionEntry& entry, const DriveCryptSettings& crypt, bool progress);
// The drive an automatic entry gets: an empty folder of the program's own
// for an encrypted kind, else the first free drive name.
QString AutomaticDriveFor(quint8 kind, int entry);
// Removes an own folder that AutomaticDriveFor made once nothing is mounted
// on it.
void RemoveOwnMountPoint(const QString& drive);

// Works through the active entries. testMode: the editor's trial, whose
// failures go to a message box owned by owner instead of the logs.
void LaufwerkVerbinden(bool& continueProfile, bool testMode, qint64& errorCount, QObject* owner);
// True when the drive is in use and was left as it was.
bool LaufwerkSchonVorhanden(const QString& drive, const QString& folder);
// The wait before each removal.
void Laufwerk_WaitSeconds();
// Removes what LaufwerkVerbinden connected; a failure adds one to errorCount.
void LaufwerkEntfernen(qint64& errorCount, bool testMode, QObject* owner);

// Whether a drive is there now: a substituted name, a connected share name,
// or a path that is a mount point.
bool DriveIsPresent(const QString& drive);

// The helper program beside this one that opens encrypted volumes with
// cryptsetup and mounts them ("doradercrypt", see platform/CryptVolumes.h).
QString CryptHelperProgram();

// The templates the profile editor proposes for empty fields on this
// system: index 0 BitLocker, 1 TrueCrypt, 2 VeraCrypt for the programs and
// disconnect templates, 0..4 as the connect templates are numbered.
// TrueCrypt and VeraCrypt volumes go to veracrypt's own command line where
// it is installed, else, like BitLocker drives, to the helper; a BitLocker
// drive's device is the entry's volume (%V%). A program is proposed only
// when its file exists.
QString DefaultCryptAppPath(int index);
QString DefaultCryptConnectTemplate(int index);
QString DefaultCryptDisconnectTemplate(int index);
// The same for veracrypt's command line (true) or the helper (false).
QString DefaultCryptConnectTemplate(int index, bool veraCrypt);
QString DefaultCryptDisconnectTemplate(int index, bool veraCrypt);
