#pragma once
// Encrypted volumes and containers (BitLocker, TrueCrypt, VeraCrypt) opened
// with cryptsetup and mounted on a folder, and taken away again. This is the
// work of the small helper program "doradercrypt": a profile names one
// program and one parameter template to unlock a drive and one to lock it,
// while cryptsetup needs two steps each way (open a mapping, then mount it;
// unmount, then close the mapping), so the helper does both steps behind one
// command line:
//
//   doradercrypt open --type bitlk|tcrypt [--veracrypt] --volume <device-or-file> --mount <folder>
//   doradercrypt close --mount <folder>
//
// The password comes on standard input and goes to cryptsetup on its
// standard input; it is never an argument and never in a message. A
// container file gets its loop device from cryptsetup itself. Every step is
// a program started with an argument list through the command runner, never
// a shell. The mapping's name is made from the mount point alone (a fixed
// prefix and a hash), so no text of a profile becomes a device-mapper name
// or an option; the volume and the mount point must be absolute paths, so
// neither can be read as an option either.
//
// The helper never unmounts or closes what it did not make: a mount point
// that holds some other file system is reported busy on open and on close.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// The helper's exit codes. The caller judges an unlock by whether the drive
// is mounted afterwards; the code is what its messages show. 255 is how an
// exit status of -1 reads here, the answer for a drive that was unlocked
// before.
enum CryptHelperExit {
    CryptExitOk = 0,
    CryptExitUsage = 1,          // wrong or missing arguments
    CryptExitOpenFailed = 2,     // cryptsetup refused: wrong password, not such a volume, no device mapper
    CryptExitMountPointBusy = 3, // another file system or mapping holds the mount point
    CryptExitMountFailed = 4,    // the mapping opened but could not be mounted, or not unmounted
    CryptExitCloseFailed = 5,    // the mapping could not be closed
    CryptExitAlreadyOpen = 255,  // this volume is mounted there already
};

struct CryptOpenRequest {
    QString Type;           // "bitlk" or "tcrypt" ("luks" too, which the tests use)
    bool VeraCrypt = false; // tcrypt: look for VeraCrypt headers as well as TrueCrypt ones
    QString Volume;         // the device or the container file
    QString MountPoint;
    QByteArray Password;
};

// "dorader-" and 32 hex digits of a hash of the cleaned mount point.
QString CryptMappingName(const QString& mountPoint);

int OpenCryptVolume(const CryptOpenRequest& request, QString& message);
int CloseCryptVolume(const QString& mountPoint, QString& message);

// The helper's whole command line (without the program name); the password
// of "open" is read from input up to its end, less one trailing line break.
int RunCryptHelper(const QStringList& arguments, QIODevice& input, QString& message);
