#pragma once
// Symbolic links as entries of their own. A link's target text is read and
// made exactly as it is stored (relative or absolute, whether it leads
// anywhere or not), and a copy of a link carries the link's own access and
// modification times, set on the link itself; nothing here ever follows a
// link. Every link the program makes goes through one maker, so that a test
// can stand in for a file system that holds no links (vfat, exFAT, where the
// system refuses with EPERM).
#include <QByteArray>

// The target text of the link `name` in the folder dirFd (or AT_FDCWD).
// False with errno set when the entry cannot be read or is no link.
bool ReadLinkTextAt(int dirFd, const char* name, QByteArray& text);

class LinkMaker {
public:
    virtual ~LinkMaker() = default;
    // Makes the link `name` in the folder dirFd with the target text; false
    // with errno set.
    virtual bool Make(const QByteArray& text, int dirFd, const char* name) = 0;
};

// The maker in use: the system's own unless another one was set.
LinkMaker& SystemLinkMaker();
// nullptr puts the system's maker back.
// A seam for test doubles only; the program keeps the system's own.
void SetSystemLinkMaker(LinkMaker* maker);

// Makes `toName` in the folder toDir a link with the target text and the
// access and modification times of the link `fromName` in fromDir. False
// with errno set, EOPNOTSUPP where the file system holds no links; a link
// whose times cannot be set is removed again.
bool CopyLinkAt(int fromDir, const char* fromName, int toDir, const char* toName);
