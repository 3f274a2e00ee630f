#pragma once
// The secret the scheduler service and the service tool share, so that each
// end of their local link can prove it is the user's own program: 32 random
// bytes from the system's source, kept as 64 lower-case hexadecimal digits in
// "ServiceLink.key" in the machine's data folder beside Global.data, readable
// and writable by its owner only. Whichever side needs the key first creates
// it in one step (written in full under a name of its own, then linked to the
// key's name only if that name is still free), so nobody ever reads a
// half-written key and two sides creating it at once end with the same key.
// A key file that is a symbolic link, belongs to another user, is open to the
// group or others, or holds anything but 64 hexadecimal digits is refused
// with the reason.
#include <QByteArray>
#include <QString>

// The key file of the machine's data folder (Paths().MachineDataFolder).
QString ServiceLinkKeyFile();

struct ServiceLinkKey {
    QByteArray Secret; // the 32 bytes; empty when the key was refused
    QString Error;     // why the key was refused or could not be made; empty on success
};

constexpr int kServiceLinkSecretBytes = 32;

// Reads the key at path, creating it first when there is none.
ServiceLinkKey LoadOrCreateServiceLinkKey(const QString& path);

// count bytes from the system's random source (getrandom); empty when the
// source fails.
QByteArray ServiceLinkRandomBytes(int count);
