#pragma once
// Who is at the other end of a local socket: the kernel records the
// credentials of the process that connected, which it cannot fake.
#include <QtGlobal>

// True when the process connected to the socket descriptor runs as the same
// user as this one; false when it does not or the credentials cannot be read.
bool PeerIsSameUser(qintptr socketDescriptor);
