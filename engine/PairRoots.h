#pragma once
// The two roots of the folder pair in hand, as drives.
//
// Before the pair: a root stands for a drive that is not there when it is
// empty (or missing) and is a mount point named by the system on which
// nothing is mounted, or, for the source, when it is empty and lies on
// another file system than the one the profile's last completed run of the
// pair found there; an empty target on a new disk is an ordinary first
// backup. Such a pair is left out with the error of a missing folder and the
// reason, before anything is created or deleted. The identity each completed
// pair found under its source is kept in the program's registry store
// (HKEY_CURRENT_USER "Software\Dorader4\SourceDrives", one value per
// profile and source folder).
//
// During the pair: both roots are held open from its start (PairRootsHeld),
// so every path below them is reached from the held folder and nothing is
// written onto the disk below a mount point that went away; each folder the
// walk enters first checks that the roots' paths still lead there.
#include <QString>
#include <memory>

class HeldRoot;

// Empty when the root may be used; else the line to log (the missing
// folder's error with the reason).
QString PairRootNotReady(bool sourceSide, const QString& root);

// Remembers the identity of the file system under the pair's source root
// once the pair has run to its end.
void RememberPairSource(const QString& root);

class PairRootsHeld {
public:
    PairRootsHeld();
    PairRootsHeld(const PairRootsHeld&) = delete;
    PairRootsHeld& operator=(const PairRootsHeld&) = delete;
    ~PairRootsHeld();
    // Holds the root of the profile's source or target side.
    void Hold(bool sourceSide, const QString& root);
    // See PairRootsInPlace.
    bool InPlace() const;

private:
    std::unique_ptr<HeldRoot> m_roots[2];
    PairRootsHeld* m_before;
};

// True while every held root's path still leads to the folder held; else
// the pair is stopped as unreachable (an error line) and false.
bool PairRootsInPlace();
