/*
 * Reads the settings file into a map of option values and writes that map back, both by walking
 * the option table. Options_Load passes stored texts through loadRow, which checks and converts
 * them, and collects the ids of refused values. Options_Save turns the values back with StoredText
 * and puts them into a dictionary that starts from the file on disk. The password takes another
 * route: it is kept in members of its own and written only when edited. When writing the main file
 * fails, the document's members stay as they were, so the save can be repeated.
 */
#include "options/OptionsDocument.h"

#include "core/DateValue.h"
#include "settings/CryptUnicode.h"
#include "settings/Log.h"
#include "settings/ProgramPassword.h"
#include "settings/Translate.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace {

constexpr qint32 LightBack = 16777215;
constexpr qint32 LightText = 0;
constexpr qint32 DarkBack = 2368548;
constexpr qint32 DarkText = 16777215;

// A whole decimal number with an optional sign, nothing else.
bool wholeNumber(const QString& text, qint64& value)
{
    // Ten digits at most keep the number well inside qint64, so the conversion cannot overflow; a
    // longer number is refused. When the pattern fails, value is left as the caller set it.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]{1,10}$"));
    const QString t = text.trimmed();
    if (!pattern.match(t).hasMatch())
        return false;
    bool ok = false;
    value = t.toLongLong(&ok);
    return ok;
}

bool fontSize(const QString& text, double& value)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,4}(\\.[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!pattern.match(t).hasMatch())
        return false;
    value = t.toDouble();
    return value > 0 && value <= 1638;
}

bool scrambledForm(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9A-Fa-f]{4})*$"));
    return pattern.match(text).hasMatch();
}

// Removes only the space character, unlike QString::trimmed(), so tabs and line ends stay. In a
// text of blanks alone the first loop runs to the end and the result is empty.
QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

QString templateKey(int n) { return QStringLiteral("F") + QString::number(n); }

} // namespace

QString FontSizeText(double size)
{
    // Four fixed decimals guarantee a point in the text, which stops the loop before it reaches
    // the whole part: 10 goes from "10.0000" to "10." to "10" and not to "1", while 9.75 ends as
    // "9.75".
    QString text = QString::number(std::round(size * 10000.0) / 10000.0, 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Writes "-1" for a colour equal to the default of the mode in force, so that it goes on following
// the mode. Background 2368548 gives "-1" in dark mode but "2368548" in light mode.
QString ColourText(qint32 colour, bool back, bool dark)
{
    const qint32 standard = back ? (dark ? DarkBack : LightBack) : (dark ? DarkText : LightText);
    return colour == standard ? QStringLiteral("-1") : QString::number(colour);
}

qint32 ColourFromText(const QString& text, bool back, bool dark)
{
    qint64 value = -1;
    if (!wholeNumber(text, value) || value < 0 || value > 0xFFFFFF)
        value = -1;
    if (value == -1)
        return back ? (dark ? DarkBack : LightBack) : (dark ? DarkText : LightText);
    return qint32(value);
}

// Leaving the switch by a break means the value was refused: it leads to bad = true and the absent
// value. A return inside the switch means it was accepted. A key that is absent from the file is
// not bad.
QString OptionsDocument::loadRow(const OptionRow& row, bool& bad) const
{
    bad = false;
    if (!m_dicOptions.Contains(row.Id()))
        return row.Absent;
    QString raw = m_dicOptions.Value(row.Id());
    qint64 number = 0;
    double size = 0;
    switch (row.Form) {
    case OptionForm::Check:
    case OptionForm::Index:
    case OptionForm::Number:
        if (!wholeNumber(raw, number))
            break;
        // Must come before the range test, or a stored 0 or 30 would be refused as a bad key
        // instead of being shown as 10.
        if ((row.Conversions & UnusedFontSizeIsTen) && (number == 0 || number > 24))
            number = 10;
        if (number < row.Minimum || number > row.Maximum)
            break;
        return QString::number(number);
    case OptionForm::Flag:
        if (!wholeNumber(raw, number))
            break;
        return number != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case OptionForm::Size:
        if (!fontSize(raw, size))
            break;
        return FontSizeText(size);
    case OptionForm::Scrambled:
        if (!scrambledForm(raw))
            break;
        return CryptUnicode(raw, false);
    case OptionForm::Text:
        if (row.Conversions & FolderIconKeyed) {
            // A text without the leading "k" is replaced without being reported, while a "k" key
            // missing from m_folderIconKeys counts as bad. As long as that list is empty, the
            // second test is skipped.
            if (!raw.startsWith(u'k'))
                return QStringLiteral("k21");
            if (!m_folderIconKeys.isEmpty() && !m_folderIconKeys.contains(raw))
                break;
        }
        return raw;
    case OptionForm::Trimmed:
        if (row.Conversions & BlanksRemoved)
            return raw.remove(u' ');
        if (row.Maximum > 0 && !(row.Conversions & EmptyIsZero && trimBlanks(raw).isEmpty())) {
            if (!wholeNumber(raw, number) || number < row.Minimum || number > row.Maximum)
                break;
        }
        return raw;
    case OptionForm::Colour:
    case OptionForm::Password:
        return raw;
    }
    bad = true;
    return row.Absent;
}

bool OptionsDocument::Options_Load(const QString& mainFile)
{
    m_badKeys.clear();
    m_values.clear();
    FolderTemplates.clear();
    m_loadError.clear();
    m_storedPassword.clear();
    m_typedPassword.clear();
    m_passwordEdited = false;

    ProfileLoadDIC(mainFile, m_dicOptions, m_loadedBytes);
    const bool readable = m_dicOptions.State() != SettingsDictionary::LoadState::Unreadable;
    if (!readable)
        m_loadError = m_dicOptions.LoadError();

    for (const OptionRow& row : OptionSchema()) {
        if (row.File != OptionFileKind::Main)
            continue;
        // The password stays out of m_values. A malformed one is reported as a bad key and
        // m_storedPassword remains empty; the text in the file is not touched by a save unless the
        // password is edited.
        if (row.Form == OptionForm::Password) {
            const QString stored = m_dicOptions.Value(row.Id());
            // A hashed value must have the hash's four parts; an older
            // scrambled one must be whole hex groups.
            const bool wellFormed = stored.isEmpty()
                                    || (IsHashedProgramPassword(stored) ? stored.split(u'$').size() == 4
                                                                        : scrambledForm(stored));
            if (!wellFormed)
                m_badKeys << row.Id();
            else
                m_storedPassword = stored;
            continue;
        }
        // Colours are taken before the LoadStep test because their rows carry step 0 and would
        // otherwise be passed over. The raw text is kept, since its meaning depends on the colour
        // mode.
        if (row.Form == OptionForm::Colour) {
            m_values.insert(row.Id(), m_dicOptions.Value(row.Id(), row.Absent));
            continue;
        }
        if (row.LoadStep == 0) {
            continue;
        }
        bool bad = false;
        m_values.insert(row.Id(), loadRow(row, bad));
        if (bad)
            m_badKeys << row.Id();
    }

    // Reads F0, F1, F2 and so on up to the first missing or empty one: with F0, F1 and F3 stored,
    // the list gets two entries.
    for (int n = 0;; ++n) {
        const QString value = ProfileGetItemDIC(FolderTemplatesSection(), templateKey(n), QString(), m_dicOptions);
        if (value.isEmpty())
            break;
        FolderTemplates << value;
    }

    if (!m_badKeys.isEmpty())
        LogFehler(BadKeysText(), false, true);
    return readable;
}

QString OptionsDocument::BadKeysText() const
{
    if (m_badKeys.isEmpty())
        return {};
    return TL(753, QStringLiteral("Beim Laden der Optionen trat ein Fehler auf: %1"), m_badKeys.join(QStringLiteral(", ")));
}

QString OptionsDocument::StoredText(const OptionRow& row, bool darkModeInForce) const
{
    QString value = m_values.value(row.Id(), row.Absent);
    switch (row.Form) {
    case OptionForm::Trimmed:
        if (row.Conversions & PlaceholdersRemoved)
            value.remove(QStringLiteral("%1")).remove(QStringLiteral("%2"));
        if (row.Conversions & BlanksRemoved)
            value.remove(u' ');
        // The trim follows the removals because they can expose blanks: "diff %1 %2" is first
        // reduced to "diff" with two blanks behind it and then to "diff". The EmptyIsZero test in
        // turn needs the trimmed text.
        value = trimBlanks(value);
        if ((row.Conversions & EmptyIsZero) && value.isEmpty())
            value = QStringLiteral("0");
        if (row.Conversions & TrailingSeparatorRemoved && value.size() > 1 && value.endsWith(u'/'))
            value.chop(1);
        return value;
    case OptionForm::Scrambled:
        value = trimBlanks(value);
        return value.isEmpty() ? QString() : CryptUnicode(value, true);
    case OptionForm::Colour: {
        const bool back = row.Key.endsWith(QLatin1String("Backcolor"));
        return ColourText(ColourFromText(value, back, darkModeInForce), back, darkModeInForce);
    }
    case OptionForm::Size: {
        double size = 0;
        return fontSize(value, size) ? FontSizeText(size) : row.Absent;
    }
    default:
        return value;
    }
}

// True only when the file still holds the very bytes read at load. After a save m_loadedBytes is
// empty, so the next save reads the file again. The size is compared first, which spares reading a
// file of another length.
bool OptionsDocument::unchangedSinceLoad(const QString& mainFile) const
{
    if (m_loadedBytes.isEmpty() || m_dicOptions.State() != SettingsDictionary::LoadState::Loaded
        || m_dicOptions.LoadedPath() != mainFile)
        return false;
    QFile file(mainFile);
    return file.open(QIODevice::ReadOnly) && file.size() == m_loadedBytes.size() && file.readAll() == m_loadedBytes;
}

bool OptionsDocument::Options_Save(const OptionsSaveContext& context, QString& errorText)
{
    errorText.clear();
    // Start from the file as it is now, so that keys written by others
    // while the dialog was open survive.
    // A file still holding exactly the bytes the dialog was opened with
    // gives the dictionary read then, which is not read again.
    SettingsDictionary dic;
    if (unchangedSinceLoad(context.MainFile))
        dic = m_dicOptions;
    else
        ProfileLoadDIC(context.MainFile, dic);
    // Gives up before anything is written, so a file that could not be read is not replaced by one
    // built without its contents.
    if (dic.State() == SettingsDictionary::LoadState::Unreadable) {
        errorText = dic.LoadError();
        return false;
    }

    const double now = context.Now != 0 ? context.Now : NowDateValue();
    qint64 stamp = qint64(std::llround(now * 1e10));
    // Keeps the stamp rising from one save of this object to the next, even if the clock stands
    // still or goes back: after 450005000000000 the same time gives 450005000000001.
    if (!m_lastSaveStamp.isEmpty() && stamp <= m_lastSaveStamp.toLongLong())
        stamp = m_lastSaveStamp.toLongLong() + 1;

    std::vector<const OptionRow*> rows;
    for (const OptionRow& row : OptionSchema())
        rows.push_back(&row);
    // The sort has to be stable: rows of equal SaveStep must keep their table order, on which
    // UpdateLastCheckDate and the FolderTemplates flags depend.
    std::stable_sort(rows.begin(), rows.end(), [](const OptionRow* a, const OptionRow* b) { return a->SaveStep < b->SaveStep; });

    const QString options = QStringLiteral("Options");
    SettingsDictionary global;
    bool globalWanted = false;
    bool globalChanged = false;
    for (const OptionRow* row : rows) {
        if (row->File == OptionFileKind::Global) {
            if (!globalWanted) {
                ProfileLoadDIC(context.GlobalFile, global);
                globalWanted = true;
            }
            const QString value = StoredText(*row, context.DarkModeInForce);
            if (!global.Contains(row->Id()) || global.Value(row->Id()) != value) {
                ProfileSaveItemDIC(row->Section, row->Key, value, global, true);
                globalChanged = true;
            }
            continue;
        }
        if (row->Key == QLatin1String("OptionLastSave")) {
            ProfileSaveItemDIC(options, row->Key, QString::number(stamp), dic);
            continue;
        }
        if (row->Key == QLatin1String("UpdateLastCheckDate")) {
            // The next start checks for a new version at once when the
            // update check was switched on or off.
            const QString stored = ProfileGetItemDIC(options, QStringLiteral("UpdateCheck"), QStringLiteral("1"), dic);
            const bool box = IsSet(QStringLiteral("Options|UpdateCheck"));
            if ((box && stored == QLatin1String("0")) || (!box && stored == QLatin1String("1")))
                ProfileSaveItemDIC(options, row->Key, QStringLiteral("0"), dic);
            continue;
        }
        if (row->Form == OptionForm::Password) {
            // When the password was not edited, the entry already in dic is kept. A typed text of
            // blanks alone removes the key and with it the password.
            if (m_passwordEdited) {
                const QString clear = trimBlanks(m_typedPassword);
                if (clear.isEmpty())
                    dic.Remove(row->Id());
                else
                    ProfileSaveItemDIC(row->Section, row->Key, ProgramPasswordHash(clear), dic);
            }
            continue;
        }
        const QString stored = StoredText(*row, context.DarkModeInForce);
        if ((row->Conversions & PlaceholderNotStored) && stored == row->Absent)
            dic.Remove(row->Id());
        else
            ProfileSaveItemDIC(row->Section, row->Key, stored, dic);
        if (row->Section == FolderTemplatesSection() && row->Key == QLatin1String("Deactivate")) {
            // The template list is rewritten whole, before its two flags.
            const QString deactivate = dic.Value(row->Id());
            ProfileDeleteSectionDIC(FolderTemplatesSection(), dic);
            for (int n = 0; n < FolderTemplates.size(); ++n)
                ProfileSaveItemDIC(FolderTemplatesSection(), templateKey(n), FolderTemplates.at(n), dic);
            ProfileSaveItemDIC(row->Section, row->Key, deactivate, dic);
        }
    }

    if (!ProfileSaveDIC(dic, context.MainFile, errorText))
        return false;
    m_lastSaveStamp = QString::number(stamp);
    m_dicOptions = dic;
    m_loadedBytes.clear(); // the dictionary is now the one written, not one read
    if (m_passwordEdited) {
        m_storedPassword = m_dicOptions.Value(QStringLiteral("Options|Userhandle"));
        m_passwordEdited = false;
        m_typedPassword.clear();
    }
    if (globalChanged) {
        QString globalError;
        // Written only when its values change. The writer logs its own
        // failure; the options themselves are saved.
        ProfileSaveDIC(global, context.GlobalFile, globalError);
    }
    return true;
}
