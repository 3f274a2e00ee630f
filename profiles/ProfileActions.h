#pragma once
// What a profile does before its run starts and after it ends: the order and
// enabling of the five kinds of actions per phase ([External]), the dial-up
// connection ([ExtRAS]), the drives to connect ([ConnectDrives]), and the
// services, programs and scripts ([ExtServices], [ExtPrg], [VBScript]).
//
// Drives, services, programs and scripts are entries 1..count of parallel
// lists; every list has count + 1 elements and element 0 holds no entry.
// Passwords are held in clear in memory and stored scrambled. Order strings,
// enabling strings and the per-run flags are stored as they stand.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

// Kinds of actions, as the digits of the order strings name them.
enum ExternalActionKind : int {
    ActionDialUp = 1,
    ActionDrives = 2,
    ActionPrograms = 3,
    ActionScripts = 4,
    ActionServices = 5,
};

// Index 0 before the run, 1 after it. Character i of the enabling string is
// "1" when the kind named by character i of the order string is carried out.
struct ExternalActionOrder {
    std::array<QString, 2> ExternalActivated;
    std::array<QString, 2> ExternalNr;
};

struct ProfileDialUp {
    bool RasActivated = false;     // dial before the run, hang up after it
    QString RasConnection;         // the connection to dial
    qint32 RasWaitSeconds = 0;     // pause once connected
};

// Kinds of drive entries.
enum DriveConnectionKind : quint8 {
    DriveShare = 0,
    DriveBitLocker = 1,
    DriveTrueCrypt = 2,
    DriveVeraCrypt = 3,
    DriveTrueCryptContainer = 4,
    DriveVeraCryptContainer = 5,
};

struct ProfileDriveConnections {
    QList<quint8> DriveType{0};
    // Where the drive is put (a mount point here); "0": chosen when the run
    // connects it and kept here for the rest of the run.
    QStringList DriveLetter{QString()};
    QStringList DriveVolumeID{QString()}; // one identification per line (CR LF), or the container file
    QStringList DriveName{QString()};
    QList<bool> DriveActive{false};
    QList<bool> DriveConnected{false};    // run-time
    QStringList DriveFolder{QString()};   // the share or local folder of a kind 0 entry
    QStringList DriveUser{QString()};
    QStringList DrivePassword{QString()};
    qint16 DriveCount = 0;
    bool CancelProfil = false;            // stop the profile when drives cannot be connected
    quint8 CancelProfilType = 0;          // 0 at the first failure, 1 only when every active drive failed
    qint32 DrivesWaitSeconds = 0;
    qint32 WaitSecondsBeforeDisconnect = 0;
    std::array<QString, 3> CryptAppPath;                // 0 BitLocker, 1 TrueCrypt, 2 VeraCrypt
    std::array<QString, 5> CryptAppParameterConnect;    // the kinds 1..5 in order
    std::array<QString, 3> CryptAppParameterDisconnect; // as CryptAppPath
};

// The start conditions of a service, program or script entry (its "UseWith"
// or "Operation" text): character i is "1" for: 1 a copy run by hand,
// 2 building a copy preview, 3 processing one, 4 a scheduler task, 5 a
// command-line run. Drive and dial-up entries have none.
using VorgangFlags = QString;
inline const VorgangFlags kAllVorgangFlags = QStringLiteral("11111");

struct ProfileServiceActions {
    qint32 ServiceCount = 0;
    QStringList ServiceDisplayName{QString()};
    QStringList ServiceName{QString()};
    QList<bool> ServiceActive{false};
    QList<qint32> ServiceStartType{0};  // 0 before the run, 1 after it
    QList<qint32> ServiceAction{0};     // 0 start, 1 pause, 2 stop
    QStringList ServiceComputer{QString()}; // empty: this computer
    QStringList ServiceUser{QString()};
    QStringList ServicePassword{QString()};
    QList<VorgangFlags> ServiceUseWith{VorgangFlags()};
    bool ServicesCancelProfile = false; // stop the profile when a service action before the run fails
};

struct ProfileProgramActions {
    qint32 ProgramCount = 0;
    QStringList ProgramFile{QString()};
    QStringList ProgramParameter{QString()};
    QList<bool> ProgramActive{false};
    QList<qint32> ProgramStartType{0};
    QList<VorgangFlags> ProgramOperation{VorgangFlags()};
    QList<qint32> ProgramFocus{0};      // 0 hidden, 1 normal, 2 minimised, 3 maximised, 4/5 without focus
    QList<qint32> ProgramWaitTime{0};   // seconds; 0 until the program ends
    QList<bool> ProgramQuit{false};     // end the program when the wait ran out
    bool CancelProfileIfError = false;  // a failing before-run program stops the profile
    bool CancelPrgEndIfError = false;   // no after-run programs after a run with errors
};

struct ProfileScriptActions {
    qint32 ScriptCount = 0;
    QList<bool> ScriptActive{false};
    QStringList ScriptFile{QString()};  // name inside the program's scripts folder
    QList<qint32> ScriptStartType{0};
    QList<VorgangFlags> ScriptOperation{VorgangFlags()};
    QList<qint32> ScriptTimeoutSec{0};  // 0: no limit
    bool ScriptsCancelProfile = false;  // a script ending with an error stops the profile
};

// Entry k (1..count) of the parallel lists as one value.
struct DriveConnectionEntry {
    quint8 Type = 0;
    QString Letter, VolumeID, Name;
    bool Active = false, Connected = false;
    QString Folder, User, Password;
};
struct ExtServiceEntry {
    QString DisplayName, Name;
    bool Active = false;
    qint32 StartType = 0, Action = 0;
    QString Computer, User, Password;
    VorgangFlags UseWith;
};
struct ExtPrgEntry {
    QString File, Parameter;
    bool Active = false;
    qint32 StartType = 0;
    VorgangFlags Operation;
    qint32 Focus = 0, WaitTime = 0;
    bool Quit = false;
};
struct VBScriptEntry {
    bool Active = false;
    QString File;
    qint32 StartType = 0;
    VorgangFlags Operation;
    qint32 TimeoutSec = 0;
};
DriveConnectionEntry DriveConnectionAt(const ProfileRecord& p, int k);
ExtServiceEntry ExtServiceAt(const ProfileRecord& p, int k);
ExtPrgEntry ExtPrgAt(const ProfileRecord& p, int k);
VBScriptEntry VBScriptAt(const ProfileRecord& p, int k);

// [External], [ExtRAS], [ConnectDrives], [ExtServices], [ExtPrg], [VBScript].
void LoadActions(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
void SaveActions(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);
