#pragma once
// The computers of the local network as the desktop's network browsing sees
// them: the file servers that announce themselves over zeroconf (the Avahi
// daemon on the system bus, service type "_smb._tcp"). Without the daemon or
// a system bus the network holds no computers. The names come back sorted,
// each once.
#include <QStringList>

// Browses for at most waitMs milliseconds, less when the daemon reports that
// it has sent all it knows.
QStringList BrowseNetworkComputers(int waitMs = 3000);
