#pragma once
// How a value of a profile file is written and read back. Every section of
// the profile goes through these helpers, so that one set of rules holds for
// the whole file:
//  - numbers are written in the invariant form ("3.5"); a fraction is read in
//    the invariant and in the German form ("3,5");
//  - a key that is absent takes its default, while a key that is present with
//    an empty, non-numeric or out-of-range value raises a ProfileValueError,
//    which fails the whole load (a profile is never half-guessed);
//  - flags are "1"/"0" (any other number of the Byte range reads as true),
//    Boolean values "-1"/"0";
//  - passwords are scrambled with CryptUnicode; a stored value that cannot be
//    unscrambled is kept as stored, in the record and in the file;
//  - notes keep their line breaks as "°^" in the file.
#include "core/AppError.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class SettingsDictionary;

// A 64-bit fixed-point number with four decimals (the classic Currency).
struct Currency {
    static constexpr qint64 Scale = 10000;
    qint64 Units = 0; // the value times 10000

    static constexpr Currency FromWhole(qint64 whole) { return Currency{whole * Scale}; }
    qint64 Whole() const { return Units / Scale; } // the fraction dropped
    double ToDouble() const { return double(Units) / double(Scale); }
    friend bool operator==(Currency, Currency) = default;
};

// What a section reader needs beside the dictionary and the record.
struct ProfileLoadContext {
    QString Path;          // the profile file being loaded
    int Line = 0;          // the statement number a failure reports
    QStringList Notes;     // lines logged once the load has succeeded (skipped entries and the like)
};

struct ProfileSaveContext {
    QString Path;          // the profile file being saved
};

// The failure of a present value: number 13 (type mismatch) for a text that
// is no number, 6 (overflow) for one outside the field's range. The
// description names the section, the key and the value.
// `expected` says what the value should have been, in the interface's
// language.
AppError ProfileValueError(long number, const QString& section, const QString& key, const QString& value,
                           const QString& expected);
// Number 6 for an entry of a numbered list beyond the most it can hold.
AppError ProfileEntryBeyondError(const QString& section, const QString& key, const QString& value, qint64 maxCount);

// ---- parsing without a dictionary (for values taken apart by a section) ----

// A whole decimal number: optional blanks around it, an optional sign, digits.
std::optional<qint64> ParseProfileWhole(QStringView text);
// A decimal number with an optional fraction after "." or "," and an optional
// exponent; blanks around it are allowed.
std::optional<double> ParseProfileDecimal(QStringView text);
// Converts or raises ProfileValueError for [section] key.
qint64 ProfileWholeInRange(const QString& text, qint64 low, qint64 high, const QString& section,
                           const QString& key);
// True for a non-empty run of the digits 0 to 9.
bool IsDigitsOnly(QStringView text);

// ---- reading: absent gives the default, present must convert ----

quint8 ProfileReadByte(const SettingsDictionary& dic, const QString& section, const QString& key, quint8 def);
bool ProfileReadFlag(const SettingsDictionary& dic, const QString& section, const QString& key, bool def);
// The "-1"/"0" form: any whole number, 0 false.
bool ProfileReadBoolean(const SettingsDictionary& dic, const QString& section, const QString& key, bool def);
qint16 ProfileReadInteger(const SettingsDictionary& dic, const QString& section, const QString& key, qint16 def);
qint32 ProfileReadLong(const SettingsDictionary& dic, const QString& section, const QString& key, qint32 def);
double ProfileReadDouble(const SettingsDictionary& dic, const QString& section, const QString& key, double def);
Currency ProfileReadCurrency(const SettingsDictionary& dic, const QString& section, const QString& key,
                             Currency def);
QString ProfileReadText(const SettingsDictionary& dic, const QString& section, const QString& key,
                        const QString& def = {});
// Unscrambled; a stored text that is no scrambled form comes back as stored.
QString ProfileReadPassword(const SettingsDictionary& dic, const QString& section, const QString& key);
// "°^" turned back into CR LF.
QString ProfileReadNotes(const SettingsDictionary& dic, const QString& section, const QString& key);

// ---- writing ----

void ProfileWriteByte(SettingsDictionary& dic, const QString& section, const QString& key, quint8 value);
void ProfileWriteFlag(SettingsDictionary& dic, const QString& section, const QString& key, bool value);
void ProfileWriteBoolean(SettingsDictionary& dic, const QString& section, const QString& key, bool value);
void ProfileWriteWhole(SettingsDictionary& dic, const QString& section, const QString& key, qint64 value);
void ProfileWriteDouble(SettingsDictionary& dic, const QString& section, const QString& key, double value);
void ProfileWriteCurrency(SettingsDictionary& dic, const QString& section, const QString& key, Currency value);
void ProfileWriteText(SettingsDictionary& dic, const QString& section, const QString& key, const QString& value,
                      bool trim = false);
// Scrambled; when the dictionary holds a stored text that could not be
// unscrambled and the record still holds that text, it stays as stored.
void ProfileWritePassword(SettingsDictionary& dic, const QString& section, const QString& key,
                          const QString& clearText);
// CR LF stored as "°^".
void ProfileWriteNotes(SettingsDictionary& dic, const QString& section, const QString& key, const QString& notes);

// One section of the file, for the readers and writers that take many keys
// of it: the same rules as the functions above.
class ProfileSectionReader {
public:
    ProfileSectionReader(const SettingsDictionary& dic, QString section) : m_dic(dic), m_section(std::move(section)) {}
    bool Flag(const char* key, bool def) const { return ProfileReadFlag(m_dic, m_section, name(key), def); }
    quint8 Byte(const char* key, quint8 def) const { return ProfileReadByte(m_dic, m_section, name(key), def); }
    qint16 Integer(const char* key, qint16 def) const { return ProfileReadInteger(m_dic, m_section, name(key), def); }
    qint32 Long(const char* key, qint32 def) const { return ProfileReadLong(m_dic, m_section, name(key), def); }
    QString Text(const char* key, const QString& def = {}) const
    {
        return ProfileReadText(m_dic, m_section, name(key), def);
    }
    QString Password(const char* key) const { return ProfileReadPassword(m_dic, m_section, name(key)); }

private:
    static QString name(const char* key) { return QString::fromLatin1(key); }
    const SettingsDictionary& m_dic;
    QString m_section;
};

class ProfileSectionWriter {
public:
    ProfileSectionWriter(SettingsDictionary& dic, QString section) : m_dic(dic), m_section(std::move(section)) {}
    void Flag(const char* key, bool value) { ProfileWriteFlag(m_dic, m_section, name(key), value); }
    void Whole(const char* key, qint64 value) { ProfileWriteWhole(m_dic, m_section, name(key), value); }
    void Text(const char* key, const QString& value, bool trim = false)
    {
        ProfileWriteText(m_dic, m_section, name(key), value, trim);
    }
    void Password(const char* key, const QString& clearText)
    {
        ProfileWritePassword(m_dic, m_section, name(key), clearText);
    }

private:
    static QString name(const char* key) { return QString::fromLatin1(key); }
    SettingsDictionary& m_dic;
    QString m_section;
};

// The number forms on their own.
QString ProfileDoubleText(double value);
QString ProfileCurrencyText(Currency value);
std::optional<Currency> ParseProfileCurrency(QStringView text);

// Blanks (U+0020) removed from both ends, as the file's trimming does.
QString TrimBlanks(const QString& text);

// The clock the profile store reads (the day of a saved time offset, mail-log
// names); tests replace it, an empty function restores the real one.
QDateTime ProfileClockNow();
void SetProfileClock(std::function<QDateTime()> clock);
