#pragma once
// The two roots of the folder pair in hand, as drives.
//
// Before the pair: a root stands for a drive that is not there, whatever
// the bare folder holds (an administrator's marker file, a file manager's
// leftovers), when it is or lies below a mount point named by the system on
// which nothing is mounted, or when the profile's last completed run of the
// pair found it on a file system mounted on another folder than "/" and
// nothing is mounted on that folder now. A disk mounted there again is the
// disk, except that an empty source, or an empty side of a two-way pair, on
// another file system than the last completed run found there still counts
// as missing; an empty one-way target on a new disk is an ordinary first
// backup. Such a pair is left out with the error of a missing folder and the
// reason, before anything is created or deleted. What each completed pair
// found under its roots is kept in the profile file ([RootDrives], one key
// per folder: the file system's identity and the folder it was mounted on).
//
// During the pair: both roots are held open from its start (PairRootsHeld),
// so every path below them is reached from the held folder and nothing is
// written onto the disk below a mount point that went away; each folder the
// walk enters first checks that the roots' paths still lead there.
#include <QString>
#include <memory>

class HeldRoot;
struct ProfileRecord;
struct WalkState;

// Empty when the root may be used; else the line to log (the missing
// folder's error with the reason). The profile is the one being run.
QString PairRootNotReady(const ProfileRecord& profile, bool sourceSide, const QString& root);

// Remembers the file systems under the pair's roots once the pair has run to
// its end, in the file of the profile being run.
void RememberPairRoots(const ProfileRecord& profile, const QString& source, const QString& target);

class PairRootsHeld {
public:
    PairRootsHeld();
    PairRootsHeld(const PairRootsHeld&) = delete;
    PairRootsHeld& operator=(const PairRootsHeld&) = delete;
    ~PairRootsHeld();
    // Holds the root of the profile's source or target side.
    void Hold(bool sourceSide, const QString& root);
    // Whether the root of that side is held.
    bool Holds(bool sourceSide) const { return m_roots[sourceSide ? 0 : 1] != nullptr; }
    // See PairRootsInPlace.
    bool InPlace(WalkState& state) const;

private:
    std::unique_ptr<HeldRoot> m_roots[2];
    PairRootsHeld* m_before;
};

// True while every held root's path still leads to the folder held; else
// the pair is stopped as unreachable (an error line, counted in the state)
// and false.
bool PairRootsInPlace(WalkState& state);
