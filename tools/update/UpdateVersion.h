#pragma once
// The version rules of the update check: the installed version as text, the
// reading of the server's version reply ("#" and major.minor.revision), the
// comparison that offers only a newer version of the installed major
// version, and the part of the change history that is newer than the
// installed version.
#include <QString>
#include <QStringList>

// The build's pre-release marks: a beta flag and a release-candidate number,
// both 0 in a release build.
struct PreReleaseMarks {
    bool Beta = false;
    int ReleaseCandidate = 0;
    bool PreRelease() const { return Beta || ReleaseCandidate > 0; }
};
// The marks of this build (a release build: none).
PreReleaseMarks BuildPreReleaseMarks();

// "major.minor.revision" of the running program, each in decimal.
QString InstalledVersionText();

// The reply of the version address, as GetVersionFromInternet reads it. A
// usable reply begins with "#" and a digit. True with the offered version
// (line breaks dropped, blanks trimmed; empty when the reply's first digit is
// not the installed version's first digit, so another major version is not
// offered); false for an unusable reply.
bool ReadVersionReply(const QString& reply, const QString& installed, QString* offered);

enum class VersionComparison {
    NotNewer,
    Newer,
    Unreadable, // the offered version has fewer than three parts or a part that is no number
};
// CompareVersions: newer only within the installed major version, the parts
// compared as numbers. An empty or "?" version on either side makes the
// offered caption "-" (not newer).
VersionComparison CompareVersions(const QString& installed, QString& offered);

// The lines of the change history to list (as they stand, untrimmed): from
// the first line up to the first version header that is not newer than the
// installed version, blank lines left out. A header is a line that begins
// and ends with a digit; one that is not three numbers ends the list too.
QStringList ChangeListLines(const QString& history, const QString& installed, PreReleaseMarks marks);
