#pragma once
// The trees of a preview that the command line asks for, read while the
// main window is still being built: the helper threads of a read-ahead
// (engine/TreePrefetch.h) list the first folder pair of the first profile
// from the moment its file is known, and the pair's scans take what they
// read instead of starting their own.
//
// Only what the scans would read is read ahead, and only where nothing the
// profile does before its scans can change it: no actions before the run
// (drives, dial-up, services, programs, scripts), no folder logins, no
// placeholders in the folders, no folder the run adds below the target. The
// pair takes the read-ahead over only where its roots and its depth are
// those read; otherwise the read-ahead is dropped and the pair reads as
// always. A folder that is no longer the one read is read again by the
// scan (the listing checks each one), so what the preview shows never
// depends on how far the helpers got.
#include <QString>
#include <QStringList>
#include <memory>

class TreePrefetch;

// Reads ahead the first pair of the profile file; nothing when the profile
// cannot be read or does not qualify.
void StartPreviewReadAhead(const QString& profilePath);

// The read-ahead started for exactly these roots and depth, handed over to
// the caller; null when there is none. A read-ahead of other roots is
// dropped.
std::unique_ptr<TreePrefetch> TakePreviewReadAhead(const QStringList& roots, bool subfolders);

// Stops and forgets a read-ahead that no pair took.
void DropPreviewReadAhead();
