#pragma once
// The reference list: what a profile's folders held after its last
// synchronisation. In memory it is a CStringCollection, or in a copy run the
// compact ReferenceTable (ReferenceTable.h) holding the same, with one entry
// per file or folder: the key is the full native path (a folder's key ends with
// "/"), the item a file's last-write time as the decimal text of its local
// date value (ReferenceDateText, empty for folders), the tag a state number
// (1 loaded and not met again yet in a copy run, 0 confirmed; the walk and
// the preview set further values). Keys compare exactly, case included.
//
// On disk it is "<profile>.v4r" beside the profile file: UTF-16LE without a
// byte-order mark, CR LF line ends, records of four lines:
//   root:   "R", "-", root number, root folder as stored in the profile + "/"
//   folder: "A", root number, folder number, path below the root ("" for it)
//   file:   "B", folder number, time, file name
// Roots 0..n-1 are the target folders of the n pairs, n..2n-1 the sources.
// A path below the root or a file name that holds a CR or an LF is stored
// as "/" followed by four lower-case hex digits for each of its UTF-16 code
// units; no other record begins its last line with "/".
// The time is the file's moment in UTC as a date value times 10^10, an
// integer; each moment converts with the UTC offset in force at that moment,
// so a change of daylight saving time makes no file look changed. Numbers
// are written in the invariant form and read back exact to the second.
//
// A list that cannot be read is logged in the error log and the run goes on
// without one. A file whose records are damaged is moved aside under a new
// name ("<profile>.v4r.damaged", then ".damaged2", ...), so that the next
// save does not destroy what is left of it. A save that fails leaves no list
// behind: the next run starts without one rather than with a stale one.
#include "copyrun/ReferenceTable.h"
#include "settings/StringCollection.h"

#include <QString>
#include <QStringList>

#include <atomic>

class FolderPairs;
struct ProfileRecord;

// Tags of the loading modes.
enum ReferenceListTag : qint32 {
    ReferenceTagConfirmed = 0,
    ReferenceTagLoaded = 1,
};

// Empties the list (keys then compare exactly) and fills it from the
// profile's ".v4r", for the roots of the run's folder pairs. previewMode true
// loads for a copy preview and its processing: every entry gets tag 0.
void ReferenzlisteLaden(const ProfileRecord& profile, const FolderPairs& pairs, CStringCollection& list,
                        bool previewMode);
// The same into the compact table a copy run keeps (ReferenceTable.h),
// split by ReferenceRoots().
void ReferenzlisteLaden(const ProfileRecord& profile, const FolderPairs& pairs, ReferenceTable& table,
                        bool previewMode);

// Writes the entries the saving rule selects to the profile's ".v4r", with
// the roots of the run's folder pairs, replacing the file, and empties the
// list. In a copy run (previewMode false) an entry still tagged 1 is dropped
// when the run state is 0. In preview mode entries tagged 1 or 3 are
// written, entries tagged 0 when the run state is not 0, and entries tagged
// 2 when the run state is 0 and the preview's loaded
// list was empty (previewLoadedEntries false). A copy run whose walk ended
// early (walkEndedEarly) keeps the entries tagged 1 too: they stand for what
// it did not reach, as the last synchronisation left it.
void ReferenzlisteSpeichern(const ProfileRecord& profile, const FolderPairs& pairs, const std::atomic<int>& state,
                            CStringCollection& list, bool previewMode, bool previewLoadedEntries = false,
                            bool walkEndedEarly = false);
// The same from the table: the same entries give the same records, those of
// one folder together.
void ReferenzlisteSpeichern(const ProfileRecord& profile, const FolderPairs& pairs, const std::atomic<int>& state,
                            ReferenceTable& table, bool previewMode, bool previewLoadedEntries = false,
                            bool walkEndedEarly = false);

// The roots of the folder pairs with "/", in the order the saved list
// numbers them: target and source of each pair.
QStringList ReferenceRoots(const FolderPairs& pairs);

// The path of the profile's reference list.
QString ReferenceListPath(const ProfileRecord& profile);

// A path below a root or a file name as the last line of its record holds
// it (the "/" form for one with a CR or an LF).
QString ReferenceFieldText(const QString& text);
// Whether records in the file's form (as the text of the file without its
// byte-order mark) read without damage, for the roots of the folder pairs
// in effect (CurrentFolderPairs()); it is asked outside any run.
bool ReferenceRecordsReadable(const QString& records);

// The item text of a local date value, and its value again: the decimal
// text with up to 15 significant digits and "." as the decimal sign.
// Reading also takes "," as the decimal sign; false for anything else.
QString ReferenceDateText(double localDateValue);
bool ReferenceDateValue(const QString& text, double& localDateValue);
