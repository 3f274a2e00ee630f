#pragma once
// Whether a file that exists on both sides of a folder pair is to be copied,
// under the given profile's copy rule, its second rule and its time
// tolerances; how a file's date compares with its date in the reference list;
// and which hash the run's content comparisons use.
//
// Date differences are signed whole seconds. The tolerance excuses
// differences up to its number of seconds; the exact offset excuses a
// difference of exactly that many seconds in either direction (a clock
// shift), widened by the tolerance when both are on. The profile loader
// derives the offset. Each decision reads the settings of the profile it is
// given and nothing else of the run; the content comparison it may ask for
// goes by the comparison method and block size of the current profile.
//
// Every decision that rests on a content comparison copies when the contents
// differ or could not be read, and does not copy when the comparison was
// stopped by the user: a stopped comparison is no evidence either way, and
// the run is ending.
#include <QString>
#include <QtGlobal>

struct ProfileRecord;

// Reference comparison codes.
enum ReferenceDateCode : quint8 {
    ReferenceUnchanged = 0, // equal, or excused by the tolerances
    ReferenceOlder = 2,     // replaced by an older file since the last synchronisation
    ReferenceNewer = 7,     // changed since the last synchronisation
};

// The exact-offset excuse of a difference: true when the profile's exact
// offset is on and the difference is the offset (or within the tolerance of
// it while the tolerance is on).
bool ExactTimeOffsetExcuses(const ProfileRecord& p, qint64 difference);

// Compares a file's current modification date with its reference-list date;
// both are date values as decimal text (either decimal sign; the callers cut
// them to 12 characters). A text that is not a number is an error for the
// central handler and gives ReferenceNewer.
quint8 CheckDateiReferenzliste(const ProfileRecord& p, const QString& currentDate, const QString& referenceDate);

// Sets the difference to 0 when the profile's tolerances excuse it.
void ApplyIgnoreTimeDiff(const ProfileRecord& p, qint64& difference);

// The copy decision: difference is source date minus target date in seconds.
// True when the source is to be copied over the target.
bool CheckDateiKopieren(const ProfileRecord& p, qint64 difference, const QString& sourcePath,
                        const QString& targetPath, qint64 sourceSize, qint64 targetSize);

// True when the profile's comparison method is a hash and the profile compares
// contents somewhere (conflict check, verification, copy rule or second rule).
bool UseCryptProvider(const ProfileRecord& p);

// Sets the algorithm, digest length and display name of the run's hash state
// (CryptHashSettings) from the profile's comparison method (3 MD5 .. 7
// SHA-512; other methods leave them) and sizes the digest buffer to the
// length.
void Init_CryptVariables(const ProfileRecord& p);
