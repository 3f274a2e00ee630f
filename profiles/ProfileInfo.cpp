/*
 * Reads display information for one profile row straight from its profile file. Each of the two
 * entry functions loads the file into a dictionary of its own, so the calls share no settings.
 * They do share the row's cells: the tooltip takes copy mode and last start from the cells
 * Profilliste_ShowProfilInfos wrote, and reads just the folders afresh. Bad numbers are thrown as
 * AppError and caught in the entry functions, which pass them on with a step number telling how
 * far the work had come.
 */
#include "profiles/ProfileInfo.h"
#include "core/ErrorHandler.h"
#include "filesystem/FileOps.h"
#include "profiles/ProfileFolderOps.h"
#include "profiles/ProfileList.h"
#include "profiles/ProfileValues.h"
#include "core/AppError.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"
#include "system/IconFile.h"

#include <cmath>

namespace {

const QString kModule = QStringLiteral("modPROFIL");
const QString kGeneral = QStringLiteral("General");
const QString kNotesBreak = QStringLiteral("°^");

// Being noreturn, it lets toNumber read the optional right after the check.
[[noreturn]] void typeMismatch(const QString& value)
{
    throw AppError(AppErr::TypeMismatch, kModule, QStringLiteral("Type mismatch: '%1'").arg(value));
}

// Numbers are read by the rules of the whole profile file (a fraction in
// the invariant or the German form); a text that is no number is a type
// mismatch, as the reading of the profile itself would report it.
double toNumber(const QString& text)
{
    const std::optional<double> number = ParseProfileDecimal(text);
    if (!number)
        typeMismatch(text);
    return *number;
}

// Whole numbers are taken as they are; other text goes through a double and is rounded, halves
// away from zero, so 2.5 becomes 3 and -2.5 becomes -3. Whole numbers beyond 2147483647 either way
// also take the second path and end there as a type mismatch.
int toInteger(const QString& text)
{
    if (const std::optional<qint64> whole = ParseProfileWhole(text); whole && std::abs(*whole) <= 2147483647)
        return int(*whole);
    const double number = toNumber(text);
    if (std::abs(number) > 2147483647.0)
        typeMismatch(text);
    return int(std::lround(number));
}

// Accepts the two words in any letter case and otherwise any number, where all but 0 is true, so
// "-1" counts as true. Other text throws.
bool toBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return toNumber(t) != 0;
}

// The stored number is the date value times 1e10: 450000000000000 stands for 45000. A whole number
// is handed on as an integer; the double is used just for text that does not parse as one. 0 means
// no start yet and shows as "-".
QString lastStartText(const QString& stored)
{
    if (const std::optional<qint64> e10 = ParseProfileWhole(stored))
        return *e10 == 0 ? QStringLiteral("-") : FormatDateValue(DateValueFromE10(*e10), TimeFormats().DateTimeDisplayFormat);
    const double value = toNumber(stored);
    return value == 0 ? QStringLiteral("-") : FormatDateValue(value / 1e10, TimeFormats().DateTimeDisplayFormat);
}

QString copyModeName(int mode)
{
    const QStringList& names = GlobalWords().CopyModeNames;
    // An unknown mode gives an empty text, not an error; value() does the same if the list of
    // names is shorter than six.
    return mode >= 0 && mode <= 5 ? names.value(mode) : QString();
}

// The first checked folder of a folder list ("Q" or "Z" + n), scanning up to
// the first empty entry; empty when none is checked.
QString firstCheckedFolder(const QString& section, const QString& letter, const SettingsDictionary& dic)
{
    // The loop needs no upper limit because a missing key reads as empty and ends it. Entries
    // behind a gap are not reached: with Q0 unchecked, Q1 empty and Q2 checked, the result is
    // empty.
    for (int n = 0;; ++n) {
        const QString key = letter + QString::number(n);
        const QString folder = ProfileGetItemDIC(section, key, QString(), dic);
        if (folder.isEmpty())
            return QString();
        if (toBoolean(ProfileGetItemDIC(section, key + QStringLiteral("Check"), QStringLiteral("0"), dic)))
            return folder;
    }
}

} // namespace

void Profilliste_ShowProfilInfos(ProfileList& list, ProfileListNode* row)
{
    // step, path and value live outside the try block so that the handler can report the phase,
    // the file and the last text read.
    int step = 10;
    QString path;
    QString value;
    try {
        if (!row)
            return;
        path = row->Path();
        SettingsDictionary dic;
        ProfileLoadDIC(path, dic);

        step = 20;
        // The text goes into value before it is converted, so that a failed conversion is reported
        // with the text that caused it. The row is written after the conversion and keeps its old
        // copy mode in that case.
        value = ProfileGetItemDIC(kGeneral, QStringLiteral("CopyMode"), QStringLiteral("0"), dic);
        const QString mode = copyModeName(toInteger(value));
        row->SetColumnText(2, mode);
        row->SetCell(QStringLiteral("copymode"), mode);

        step = 30;
        value = ProfileGetItemDIC(kGeneral, QStringLiteral("LastStart"), QStringLiteral("0"), dic);
        const QString lastStart = lastStartText(value);
        row->SetColumnText(3, lastStart);
        row->SetCell(QStringLiteral("laststart"), lastStart);

        step = 40;
        value = ProfileGetItemDIC(kGeneral, QStringLiteral("IconFileName"), QString(), dic);
        // Without the windows' pictures (a process without windows) the file
        // is not even read.
        if (list.Pictures) {
            // An icon that cannot be drawn leaves the row's present icon in place.
            if (ProfileRowIconData icon = ProfileRowIconOf(path, value); list.Pictures->CanDraw(icon))
                row->Icon = std::move(icon);
        }

        step = 50;
        QString notes = ProfileGetItemDIC(kGeneral, QStringLiteral("Notes"), QString(), dic);
        // The stored notes mark a line break with this pair of characters, so "a°^b" shows as "a".
        // Without a break the whole text is shown.
        const qsizetype lineEnd = notes.indexOf(kNotesBreak);
        if (lineEnd >= 0)
            notes.truncate(lineEnd);
        row->SetColumnText(4, notes);
        row->SetCell(QStringLiteral("notes"), notes);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profilliste_ShowProfilInfos"), kModule, step,
                         AppErrorFromException(e, kModule), {path, value});
    }
}

QString Profillist_GetToolTipText(const ProfileListNode* row)
{
    int step = 10;
    QString path;
    try {
        if (!row)
            return QString();
        QStringList lines;
        // A cell that was never set reads as an empty text, so the line then appears without a
        // value.
        lines << TL(3291, QStringLiteral("Kopiermodus: %1"), row->Cell(QStringLiteral("copymode")).toString());
        lines << TL(3292, QStringLiteral("Letzter Start: %1"), row->Cell(QStringLiteral("laststart")).toString());
        step = 20;
        path = row->Path();
        SettingsDictionary dic;
        ProfileLoadDIC(path, dic);
        step = 30;
        const QString source = firstCheckedFolder(QStringLiteral("SourceFolder"), QStringLiteral("Q"), dic);
        if (!source.isEmpty())
            lines << TL(3646, QStringLiteral("Quelle: %1"), source);
        step = 40;
        const QString target = firstCheckedFolder(QStringLiteral("DestFolder"), QStringLiteral("Z"), dic);
        if (!target.isEmpty())
            lines << TL(3647, QStringLiteral("Ziel: %1"), target);
        return lines.join(QStringLiteral("\r\n"));
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profillist_GetToolTipText"), kModule, step,
                         AppErrorFromException(e, kModule), {path});
        // A failure drops the lines gathered so far as well, for instance when a Check value is no
        // number.
        return QString();
    }
}

ProfileRowIconData ProfileRowIconOf(const QString& profilePath, const QString& iconFileName)
{
    const QString iconPath = ProfileOwnIconPath(profilePath);
    // For /p/Copy.v4p the own name is copy.ico. Just the name for comparing is put in lower case;
    // iconPath keeps its spelling, which a case-sensitive file system needs to find the file.
    const QString ownName = iconPath.mid(iconPath.lastIndexOf(u'/') + 1).toLower();
    if (!iconFileName.isEmpty() && iconFileName != ownName)
        return {ProfileRowIconData::ProfileImage, iconFileName, {}};
    IconFile file;
    if (!ReadOwnProfileIcon(iconPath, file))
        return {};
    return {ProfileRowIconData::OwnIconFile, iconPath, file.Bytes()};
}

QString ProfileOwnIconPath(const QString& profilePath)
{
    // Four characters is the length of ".v4p". The qMin keeps chopped within its allowed range for
    // a shorter path.
    return profilePath.chopped(qMin<qsizetype>(4, profilePath.size())) + QStringLiteral(".ico");
}

bool ReadOwnProfileIcon(const QString& iconPath, IconFile& file)
{
    if (iconPath.isEmpty() || !xExistFile_W(iconPath))
        return false;
    // The image count has to be checked before the test below, which reads entry 0.
    if (!file.LoadIconFile(iconPath) || file.ImageCount() != 1)
        return false;
    // The depth of the image's own data; a truncated image has none.
    return file.Entry(0).Height == 16 && file.GetIconBitCount(0) < 32 && file.Entry(0).BitCount < 32
        && !file.ImageData(0).isEmpty();
}
