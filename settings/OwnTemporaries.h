#pragma once
// The temporary files this process keeps in the data folder (a run's
// temporary logs beside its profile or in the temp folder, the scheduler's
// task log there) are held open with a shared lock for as long as they
// exist. Another instance can so tell them from the leftovers of a process
// that was killed: a leftover is one that nobody holds.
#include <QString>

// Holds the file through its descriptor fd (taken over; a shared lock is
// put on it) until the file is deleted.
void HoldOwnTemporary(const QString& path, int fd);
// Marks a path the process writes later (through AppendBytesToLog): it is
// held from the append that creates it.
void ClaimOwnTemporary(const QString& path);
// Called with the descriptor of a log just appended to: holds a claimed
// path that is not held yet.
void HoldIfClaimed(const QString& path, int fd);
