#include "profiles/ProfileValues.h"

#include "settings/Ini.h"
#include "settings/CryptUnicode.h"
#include "settings/Translate.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNotesBreak = QStringLiteral("\u00B0^");

QStringView trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Steps over a leading "+" or "-"; true for "-".
bool takeSign(QStringView t, qsizetype& i)
{
    if (i >= t.size() || (t[i] != u'-' && t[i] != u'+'))
        return false;
    return t[i++] == u'-';
}

// The value of a key that is present, or nothing when it is absent.
std::optional<QString> presentValue(const SettingsDictionary& dic, const QString& section, const QString& key)
{
    QString full;
    full.reserve(section.size() + 1 + key.size());
    full += section;
    full += u'|';
    full += key;
    // One lookup: the default CR LF cannot be a value read from a file (the
    // store splits lines there), so it stands for "absent".
    QString value = dic.Value(std::move(full), kCrLf);
    if (value == kCrLf)
        return std::nullopt;
    return value;
}

qint64 wholeInRange(const std::optional<QString>& value, qint64 def, qint64 low, qint64 high,
                    const QString& section, const QString& key)
{
    if (!value)
        return def;
    return ProfileWholeInRange(*value, low, high, section, key);
}

bool isScrambledForm(const QString& text)
{
    if (text.size() % 4 != 0)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

std::function<QDateTime()>& clockOverride()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

AppError ProfileValueError(long number, const QString& section, const QString& key, const QString& value,
                           const QString& expected)
{
    return AppError(number, QStringLiteral("ProfilLaden"),
                    TL(8641, QStringLiteral("[%1] \"%2\" enthält '%3' statt %4"), section, key, value, expected));
}

AppError ProfileEntryBeyondError(const QString& section, const QString& key, const QString& value, qint64 maxCount)
{
    return AppError(AppErr::Overflow, QStringLiteral("ProfilLaden"),
                    TL(8647, QStringLiteral("[%1] \"%2\" enthält '%3' jenseits der %4 Einträge, die die Liste fassen "
                                            "kann"),
                       section, key, value, QString::number(maxCount)));
}

// ---------------------------------------------------------------------------
// Parsing

std::optional<qint64> ParseProfileWhole(QStringView text)
{
    const QStringView t = trimmedBlanks(text);
    qsizetype i = 0;
    const bool negative = takeSign(t, i);
    if (i >= t.size())
        return std::nullopt;
    // Accumulated as a negative number so that the lowest value fits too.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < t.size(); ++i) {
        if (!isDigit(t[i]))
            return std::nullopt;
        const int d = t[i].unicode() - u'0';
        if (value < (lowest + d) / 10)
            return std::nullopt;
        value = value * 10 - d;
    }
    if (!negative) {
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<double> ParseProfileDecimal(QStringView text)
{
    const QStringView t = trimmedBlanks(text);
    // Shape check first: sign, digits, at most one separator, digits, exponent.
    qsizetype i = 0;
    takeSign(t, i);
    qsizetype digits = 0;
    while (i < t.size() && isDigit(t[i]))
        ++i, ++digits;
    if (i < t.size() && (t[i] == u'.' || t[i] == u',')) {
        ++i;
        while (i < t.size() && isDigit(t[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
            ++i;
        qsizetype expDigits = 0;
        while (i < t.size() && isDigit(t[i]))
            ++i, ++expDigits;
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    QString invariant = t.toString();
    invariant.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(invariant, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Currency> ParseProfileCurrency(QStringView text)
{
    const QStringView t = trimmedBlanks(text);
    qsizetype i = 0;
    const bool negative = takeSign(t, i);
    const qsizetype wholeStart = i;
    while (i < t.size() && isDigit(t[i]))
        ++i;
    const QStringView whole = t.mid(wholeStart, i - wholeStart);
    QStringView fraction;
    if (i < t.size() && (t[i] == u'.' || t[i] == u',')) {
        const qsizetype fracStart = ++i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        fraction = t.mid(fracStart, i - fracStart);
    }
    if (i != t.size() || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;

    // Exact arithmetic: whole part times 10000 plus four decimals, the fifth
    // decimal rounding half away from zero.
    constexpr qint64 maxWhole = std::numeric_limits<qint64>::max() / Currency::Scale - 1;
    qint64 units = 0;
    for (const QChar c : whole) {
        units = units * 10 + (c.unicode() - u'0');
        if (units > maxWhole)
            return std::nullopt;
    }
    units *= Currency::Scale;
    qint64 scale = Currency::Scale / 10;
    for (qsizetype k = 0; k < fraction.size() && k < 4; ++k, scale /= 10)
        units += qint64(fraction[k].unicode() - u'0') * scale;
    if (fraction.size() > 4 && fraction[4] >= u'5')
        ++units;
    return Currency{negative ? -units : units};
}

qint64 ProfileWholeInRange(const QString& text, qint64 low, qint64 high, const QString& section,
                           const QString& key)
{
    const std::optional<qint64> v = ParseProfileWhole(text);
    const QString expected = TL(8642, QStringLiteral("einer ganzen Zahl von %1 bis %2"), QString::number(low),
                                QString::number(high));
    if (!v)
        throw ProfileValueError(AppErr::TypeMismatch, section, key, text, expected);
    if (*v < low || *v > high)
        throw ProfileValueError(AppErr::Overflow, section, key, text, expected);
    return *v;
}

bool IsDigitsOnly(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!isDigit(c))
            return false;
    return true;
}

QString TrimBlanks(const QString& text)
{
    const QStringView t = trimmedBlanks(text);
    return t.size() == text.size() ? text : t.toString();
}

// ---------------------------------------------------------------------------
// Reading

quint8 ProfileReadByte(const SettingsDictionary& dic, const QString& section, const QString& key, quint8 def)
{
    return quint8(wholeInRange(presentValue(dic, section, key), def, 0, 255, section, key));
}

bool ProfileReadFlag(const SettingsDictionary& dic, const QString& section, const QString& key, bool def)
{
    return wholeInRange(presentValue(dic, section, key), def ? 1 : 0, 0, 255, section, key) != 0;
}

bool ProfileReadBoolean(const SettingsDictionary& dic, const QString& section, const QString& key, bool def)
{
    return wholeInRange(presentValue(dic, section, key), def ? -1 : 0, std::numeric_limits<qint64>::min(),
                        std::numeric_limits<qint64>::max(), section, key) != 0;
}

qint16 ProfileReadInteger(const SettingsDictionary& dic, const QString& section, const QString& key, qint16 def)
{
    return qint16(wholeInRange(presentValue(dic, section, key), def, -32768, 32767, section, key));
}

qint32 ProfileReadLong(const SettingsDictionary& dic, const QString& section, const QString& key, qint32 def)
{
    return qint32(wholeInRange(presentValue(dic, section, key), def, std::numeric_limits<qint32>::min(),
                               std::numeric_limits<qint32>::max(), section, key));
}

double ProfileReadDouble(const SettingsDictionary& dic, const QString& section, const QString& key, double def)
{
    const std::optional<QString> value = presentValue(dic, section, key);
    if (!value)
        return def;
    const std::optional<double> v = ParseProfileDecimal(*value);
    if (!v)
        throw ProfileValueError(AppErr::TypeMismatch, section, key, *value,
                                TL(8643, QStringLiteral("einer Dezimalzahl")));
    return *v;
}

Currency ProfileReadCurrency(const SettingsDictionary& dic, const QString& section, const QString& key,
                             Currency def)
{
    const std::optional<QString> value = presentValue(dic, section, key);
    if (!value)
        return def;
    const std::optional<Currency> v = ParseProfileCurrency(*value);
    if (!v)
        throw ProfileValueError(AppErr::TypeMismatch, section, key, *value,
                                TL(8644, QStringLiteral("einer Dezimalzahl mit höchstens 15 Vorkommastellen")));
    return *v;
}

QString ProfileReadText(const SettingsDictionary& dic, const QString& section, const QString& key,
                        const QString& def)
{
    return presentValue(dic, section, key).value_or(def);
}

QString ProfileReadPassword(const SettingsDictionary& dic, const QString& section, const QString& key)
{
    const QString stored = ProfileReadText(dic, section, key);
    if (stored.isEmpty())
        return {};
    if (!isScrambledForm(stored))
        return stored; // kept as stored; the saver writes it back unchanged
    return CryptUnicode(stored, false);
}

QString ProfileReadNotes(const SettingsDictionary& dic, const QString& section, const QString& key)
{
    QString notes = ProfileReadText(dic, section, key);
    notes.replace(kNotesBreak, kCrLf);
    return notes;
}

// ---------------------------------------------------------------------------
// Writing

void ProfileWriteByte(SettingsDictionary& dic, const QString& section, const QString& key, quint8 value)
{
    ProfileSaveItemDIC(section, key, QString::number(value), dic, false);
}

void ProfileWriteFlag(SettingsDictionary& dic, const QString& section, const QString& key, bool value)
{
    ProfileSaveItemDIC(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), dic, false);
}

void ProfileWriteBoolean(SettingsDictionary& dic, const QString& section, const QString& key, bool value)
{
    ProfileSaveItemDIC(section, key, value ? QStringLiteral("-1") : QStringLiteral("0"), dic, false);
}

void ProfileWriteWhole(SettingsDictionary& dic, const QString& section, const QString& key, qint64 value)
{
    ProfileSaveItemDIC(section, key, QString::number(value), dic, false);
}

QString ProfileDoubleText(double value)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    return c.toString(value, 'g', QLocale::FloatingPointShortest);
}

QString ProfileCurrencyText(Currency value)
{
    const bool negative = value.Units < 0;
    const quint64 units = negative ? quint64(0) - quint64(value.Units) : quint64(value.Units);
    QString text = QString::number(units / Currency::Scale);
    if (const quint64 fraction = units % Currency::Scale; fraction != 0) {
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.';
        text += digits;
    }
    return negative ? u'-' + text : text;
}

void ProfileWriteDouble(SettingsDictionary& dic, const QString& section, const QString& key, double value)
{
    ProfileSaveItemDIC(section, key, ProfileDoubleText(value), dic, false);
}

void ProfileWriteCurrency(SettingsDictionary& dic, const QString& section, const QString& key, Currency value)
{
    ProfileSaveItemDIC(section, key, ProfileCurrencyText(value), dic, false);
}

void ProfileWriteText(SettingsDictionary& dic, const QString& section, const QString& key, const QString& value,
                      bool trim)
{
    ProfileSaveItemDIC(section, key, value, dic, trim);
}

void ProfileWritePassword(SettingsDictionary& dic, const QString& section, const QString& key,
                          const QString& clearText)
{
    if (!clearText.isEmpty()) {
        const std::optional<QString> stored = presentValue(dic, section, key);
        if (stored && *stored == clearText && !isScrambledForm(*stored))
            return; // an undecodable stored value the record did not change
    }
    ProfileSaveItemDIC(section, key, CryptUnicode(clearText, true), dic, false);
}

void ProfileWriteNotes(SettingsDictionary& dic, const QString& section, const QString& key, const QString& notes)
{
    QString stored = notes;
    stored.replace(kCrLf, kNotesBreak);
    ProfileSaveItemDIC(section, key, stored, dic, false);
}

// ---------------------------------------------------------------------------
// Clock

QDateTime ProfileClockNow()
{
    const auto& clock = clockOverride();
    return clock ? clock() : QDateTime::currentDateTime();
}

void SetProfileClock(std::function<QDateTime()> clock) { clockOverride() = std::move(clock); }
