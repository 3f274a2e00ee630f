#pragma once
// The action groups of the profile record: the external actions' order,
// dial-up, drive connections, services, programs and scripts, read and
// written by profiles/ProfileActions.h.
#include <QList>
#include <QString>
#include <array>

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

// The start conditions of a service, program or script entry (its "UseWith"
// or "Operation" text): character i is "1" for: 1 a copy run by hand,
// 2 building a copy preview, 3 processing one, 4 a scheduler task, 5 a
// command-line run. Drive and dial-up entries have none.
using VorgangFlags = QString;
inline const VorgangFlags kAllVorgangFlags = QStringLiteral("11111");

// One drive to connect (a [ConnectDrives] entry "D<k>").
struct DriveConnectionEntry {
    quint8 Type = 0;          // a DriveConnectionKind
    // Where the drive is put (a mount point here); "0": chosen when the run
    // connects it and kept here for the rest of the run.
    QString Letter;
    QString VolumeID;         // one identification per line (CR LF), or the container file
    QString Name;
    bool Active = false;
    bool Connected = false;   // run-time
    QString Folder;           // the share or local folder of a kind 0 entry
    QString User, Password;
    bool operator==(const DriveConnectionEntry&) const = default;
};

struct ProfileDriveConnections {
    QList<DriveConnectionEntry> Drives;
    bool CancelProfil = false;            // stop the profile when drives cannot be connected
    quint8 CancelProfilType = 0;          // 0 at the first failure, 1 only when every active drive failed
    qint32 DrivesWaitSeconds = 0;
    qint32 WaitSecondsBeforeDisconnect = 0;
    std::array<QString, 3> CryptAppPath;                // 0 BitLocker, 1 TrueCrypt, 2 VeraCrypt
    std::array<QString, 5> CryptAppParameterConnect;    // the kinds 1..5 in order
    std::array<QString, 3> CryptAppParameterDisconnect; // as CryptAppPath
};

// One service action (an [ExtServices] entry "D<k>").
struct ExtServiceEntry {
    QString DisplayName, Name;
    bool Active = false;
    qint32 StartType = 0;     // 0 before the run, 1 after it
    qint32 Action = 0;        // 0 start, 1 pause, 2 stop
    QString Computer;         // empty: this computer
    QString User, Password;
    VorgangFlags UseWith;
    bool operator==(const ExtServiceEntry&) const = default;
};

struct ProfileServiceActions {
    QList<ExtServiceEntry> Services;
    bool ServicesCancelProfile = false; // stop the profile when a service action before the run fails
};

// One program to start (an [ExtPrg] entry "P<k>").
struct ExtPrgEntry {
    QString File, Parameter;
    bool Active = false;
    qint32 StartType = 0;
    VorgangFlags Operation;
    qint32 Focus = 0;         // 0 hidden, 1 normal, 2 minimised, 3 maximised, 4/5 without focus
    qint32 WaitTime = 0;      // seconds; 0 until the program ends
    bool Quit = false;        // end the program when the wait ran out
    bool operator==(const ExtPrgEntry&) const = default;
};

struct ProfileProgramActions {
    QList<ExtPrgEntry> Programs;
    bool CancelProfileIfError = false;  // a failing before-run program stops the profile
    bool CancelPrgEndIfError = false;   // no after-run programs after a run with errors
};

// One script to run (a [VBScript] entry "V<k>").
struct VBScriptEntry {
    bool Active = false;
    QString File;             // name inside the program's scripts folder
    qint32 StartType = 0;
    VorgangFlags Operation;
    qint32 TimeoutSec = 0;    // 0: no limit
    bool operator==(const VBScriptEntry&) const = default;
};

struct ProfileScriptActions {
    QList<VBScriptEntry> Scripts;
    bool ScriptsCancelProfile = false;  // a script ending with an error stops the profile
};
