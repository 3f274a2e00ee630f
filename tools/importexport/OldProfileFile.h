#pragma once
// Profiles of program versions 2 and 3 (".pvd" files): the record one such
// file is read into and its reader. The file is read key by key the way the
// Windows profile-string service reads it (settings/Ini ProfileGetItemWideOLD:
// Windows-1252 or UTF-16LE with a byte-order mark, names without regard to
// case, blanks around values dropped, a missing or empty value takes the
// default, surrounding double quotes removed, at most 4,095 characters). A
// value that does not convert to its field's type fails the read with text
// 1392; a file that does not exist reads as all defaults. The reader ends
// with the fix-ups that tie the options to the copy mode.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>

struct OldFolderEntry {
    QString Path;
    bool Activated = false;
    bool FlagA = false; // bit 0 of "QUK" (source folders only)
    bool FlagB = false; // bit 1 of "QUK"
    QString Login;
    QString Password;   // plain text
};

struct OldFilterRow {
    QString Text;
    bool Activated = false;
};

struct OldDriveEntry {
    QString Drive;
    bool Activated = false;
    QString Folder;
    QString User;
    QString Password;
};

struct OldServiceEntry {
    QString Name;
    bool Activated = false;
    qint64 Action = 0;
    QString DisplayName;
    QString Conditions; // five characters "+" or "-"
    QString Computer;
    QString User;
    QString Password;
};

// One old profile. The single keys are held by their key name (the names are
// unique across the file's sections): numbers as qint64, double and
// currency as double, dates as date values (days since 30 December 1899),
// flags as bool, texts (passwords in plain text) as QString. A key the read
// did not reach reads as 0 or empty.
struct OldProfileRecord {
    QHash<QString, QVariant> Values;
    QSet<QString> Defaulted; // keys that took their default (missing or empty in the file)
    QList<OldFolderEntry> Sources;
    int SourcesActivated = 0;
    QList<OldFolderEntry> Targets;
    int TargetsActivated = 0;
    QList<OldFilterRow> FolderFilters;
    QList<OldFilterRow> FileFilters;
    QList<OldDriveEntry> Drives;
    QList<OldServiceEntry> Services[2]; // 0 before the run, 1 after it

    void Clear();
    qint64 Number(const QString& key) const;
    double Real(const QString& key) const;
    QString Text(const QString& key) const;
    bool Flag(const QString& key) const { return Number(key) != 0; }
    void Set(const QString& key, const QVariant& value) { Values.insert(key, value); }
};

// Reads the file into the record (cleared first) and runs the fix-ups. False
// with errorText set to text 1392 when a value does not convert; the record
// then keeps what was read before. The error text is left alone on success.
bool Profil3Laden(const QString& path, OldProfileRecord& record, QString& errorText);
// The fix-ups of the read, in their order (also run by Profil3Laden).
void Profil3LadenÜberprüfen(OldProfileRecord& record);

// The old versions' password scrambler, installed by the program (Crypt3);
// without one a stored password is carried over as stored.
void SetOldPasswordDecoder(std::function<QString(const QString&)> decoder);
// True while one is set.
bool OldPasswordDecoderInstalled();

// The stored whole number of an old date (the date value times 1e10) as a
// date value; false for text that is no number.
bool OldDateFromStored(const QString& stored, double* value);
