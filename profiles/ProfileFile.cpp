#include "profiles/ProfileFile.h"

#include "core/ProgramPaths.h"
#include "core/LongPath.h"
#include "core/RunMode.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileActions.h"
#include "profiles/ProfileBackup.h"
#include "profiles/ProfileChain.h"
#include "profiles/ProfileConflicts.h"
#include "profiles/ProfileCopyMethod.h"
#include "profiles/ProfileCopyMode.h"
#include "profiles/ProfileDataProtection.h"
#include "profiles/ProfileDisplay.h"
#include "profiles/ProfileFilters.h"
#include "profiles/ProfileFolderPairs.h"
#include "profiles/ProfileLogMail.h"
#include "profiles/ProfileNormalize.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kGeneral = QStringLiteral("General");
constexpr long kFileAccessError = 75; // the classic "path/file access error"

// Statement numbers of the load, reported with a failure: the steps of the
// frame and, from 10 on, one number per section reader.
enum LoadLine {
    LoadLineExists = 1,
    LoadLineReset = 2,
    LoadLineIdentity = 3,
    LoadLineDictionary = 6,
    LoadLineIcon = 10,
    LoadLineCopyMode = 11,
    LoadLineCopyMethod = 12,
    LoadLineConflicts = 13,
    LoadLineBackup = 14,
    LoadLineFolders = 15,
    LoadLineEndOfProfile = 16,
    LoadLineFilter = 17,
    LoadLineActions = 18,
    LoadLineRunDisplay = 19,
    LoadLineChain = 20,
    LoadLineDataProtection = 21,
    LoadLineNotes = 22,
    LoadLineLogAndEmail = 23,
    LoadLineNormalise = 24,
};

void logLoadError(const QString& message)
{
    LogProtokoll(message, true);
    LogFehler(message, false, true);
    // A run from the terminal says there why a profile did not run.
    PrintForTerminal(message);
}

// The step of the load that failed is no line of the file: a line is named
// only where the reader gives one, in the description.
QString loadFailedText(long number, const QString& description, int /*step*/, const QString& profileName)
{
    return TL(8973, QStringLiteral("Fehler '%1' beim Laden des Profils '%2' aufgetreten!"),
              QString::number(number) + QStringLiteral(" - ") + description, profileName);
}

QString saveFailedText(const QString& profileName, const QString& a, const QString& b, const QString& c)
{
    return TL(576, QStringLiteral("Fehler beim Speichern des Profils '%1': %2 - %3 - %4"), profileName, a, b, c);
}

void setIdentity(ProfileRecord& p, const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    // The last four characters are taken for the extension without looking at them.
    p.ProfileName = fileName.left(qMax<qsizetype>(0, fileName.size() - 4));
    p.ProfileFolder = path.left(path.size() - fileName.size());
    p.DisplayPath = ProfileDisplayPathFor(p.ProfileFolder, Paths().ProfileFolder);
}

// The sections in the order the file is read. Each call sets the statement
// number first, so that a failing value reports where it was.
void loadSections(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    ctx.Line = LoadLineIcon;
    p.IconFileName = ProfileReadText(dic, kGeneral, QStringLiteral("IconFileName"));
    ctx.Line = LoadLineCopyMode;
    LoadCopyMode(dic, p, ctx);
    ctx.Line = LoadLineCopyMethod;
    LoadCopyMethod(dic, p, ctx);
    ctx.Line = LoadLineConflicts;
    LoadConflicts(dic, p, ctx);
    ctx.Line = LoadLineBackup;
    LoadBackup(dic, p, ctx);
    ctx.Line = LoadLineFolders;
    LoadFolderPairs(dic, p, ctx);
    ctx.Line = LoadLineEndOfProfile;
    LoadEndOfProfile(dic, p, ctx);
    ctx.Line = LoadLineFilter;
    LoadFilterList(dic, p, ctx);
    ctx.Line = LoadLineActions;
    LoadActions(dic, p, ctx);
    ctx.Line = LoadLineRunDisplay;
    LoadRunDisplay(dic, p, ctx);
    ctx.Line = LoadLineChain;
    LoadProfileChain(dic, p, ctx);
    ctx.Line = LoadLineDataProtection;
    LoadDataProtection(dic, p, ctx);
    ctx.Line = LoadLineNotes;
    p.Notes = ProfileReadNotes(dic, kGeneral, QStringLiteral("Notes"));
    ctx.Line = LoadLineLogAndEmail;
    LoadLogAndEmail(dic, p, ctx);
}

// The sections as the saver writes them. The order only matters for keys set
// twice; the file itself comes out sorted. A list section is removed from
// the dictionary by its own writer before it writes its entries.
void saveSections(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx)
{
    ProfileWriteText(dic, kGeneral, QStringLiteral("IconFileName"), p.IconFileName);
    SaveCopyMode(p, dic, ctx);
    SaveCopyMethod(p, dic, ctx);
    SaveConflicts(p, dic, ctx);
    SaveBackup(p, dic, ctx);
    SaveFolderPairs(p, dic, ctx);
    SaveFilterList(p, dic, ctx);
    SaveActions(p, dic, ctx);
    SaveDisplay(p, dic, ctx);
    SaveProfileChain(p, dic, ctx);
    SaveDataProtection(p, dic, ctx);
    SaveLogAndEmail(p, dic, ctx);
    // The notes are set last of all keys.
    ProfileWriteNotes(dic, kGeneral, QStringLiteral("Notes"), p.Notes);
}

void normalise()
{
    ProfilLadenÜberprüfen();
}

bool load(const QString& path, SettingsDictionary& dic)
{
    if (!QFileInfo::exists(MakeLongPath(path))) {
        logLoadError(TL(1944, QStringLiteral("Die Profil-Datei '%1' konnte nicht gefunden werden!"), path));
        return false;
    }

    ProfileRecord& p = CurrentProfile();
    ProfileLoadContext ctx;
    ctx.Path = path;
    ctx.Line = LoadLineReset;
    try {
        p = ProfileRecord{};
        ctx.Line = LoadLineIdentity;
        setIdentity(p, path);

        ctx.Line = LoadLineDictionary;
        ProfileLoadDIC(path, dic);
        if (dic.State() == SettingsDictionary::LoadState::Unreadable) {
            // A profile that exists but cannot be read must not turn into a
            // profile of defaults, which a later save would write over it.
            const QString why = TL(3770, QStringLiteral("Beim Zugriff auf die Datei '%1' trat ein Fehler auf: %2 (%3)"),
                                   path, dic.LoadError(), QStringLiteral("ProfileLoadDIC"));
            logLoadError(loadFailedText(kFileAccessError, why, ctx.Line, p.ProfileName));
            return false;
        }
        if (dic.State() == SettingsDictionary::LoadState::Missing) {
            // Gone between the check and the read.
            logLoadError(TL(1944, QStringLiteral("Die Profil-Datei '%1' konnte nicht gefunden werden!"), path));
            return false;
        }

        loadSections(dic, p, ctx);
        ctx.Line = LoadLineNormalise;
        normalise();
    } catch (const AppError& e) {
        logLoadError(loadFailedText(e.Number, e.Description, ctx.Line, p.ProfileName));
        return false;
    } catch (const std::exception& e) {
        logLoadError(loadFailedText(AppErr::InvalidCall, QString::fromUtf8(e.what()), ctx.Line, p.ProfileName));
        return false;
    }

    for (const QString& note : std::as_const(ctx.Notes))
        LogProtokoll(note);
    return true;
}

QString& lastSaveError()
{
    static QString text;
    return text;
}

bool save(const QString& path, SettingsDictionary& dic)
{
    lastSaveError().clear();
    ProfileRecord& p = CurrentProfile();
    ProfileSaveContext ctx;
    ctx.Path = path;
    int line = 1;
    try {
        normalise();
        line = 3;
        saveSections(p, dic, ctx);
        line = 6;
        QString errorText;
        if (!ProfileSaveDIC(dic, path, errorText)) {
            lastSaveError() = saveFailedText(p.ProfileName, errorText, QString(), QString());
            LogProtokoll(lastSaveError(), true);
            return false;
        }
        // The reference list goes only once the profile that no longer needs
        // it is on disk; a failed save leaves both as they were.
        line = 7;
        if (ConflictDetectionOff(p)) {
            const QString referenceList = MakeLongPath(ReferenceListPath(path));
            if (!QFile::remove(referenceList) && QFileInfo::exists(referenceList)) {
                QFile::setPermissions(referenceList, QFile::permissions(referenceList) | QFileDevice::WriteOwner);
                QFile::remove(referenceList);
            }
        }
        return true;
    } catch (const AppError& e) {
        lastSaveError() = saveFailedText(p.ProfileName, QString::number(e.Number), e.Description, QString::number(line));
        LogProtokoll(lastSaveError(), true);
    } catch (const std::exception& e) {
        lastSaveError() = saveFailedText(p.ProfileName, QString::number(AppErr::InvalidCall), QString::fromUtf8(e.what()),
                                         QString::number(line));
        LogProtokoll(lastSaveError(), true);
    }
    return false;
}

} // namespace

QString ProfileDisplayPathFor(const QString& profileFolder, const QString& profileRoot)
{
    if (profileFolder.size() <= profileRoot.size())
        return {};
    // The root itself is not compared: the part after its length is the path below it.
    QString below = profileFolder.mid(profileRoot.size());
    if (below.endsWith(u'/'))
        below.chop(1);
    return below + u'/';
}

void ProfileRecordFromDictionary(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    loadSections(dic, p, ctx);
}

bool ProfilLaden(const QString& path)
{
    SettingsDictionary dic;
    return load(path, dic);
}

bool ProfilLaden(const QString& path, SettingsDictionary& dic) { return load(path, dic); }

bool ProfilSpeichern(const QString& path)
{
    // Starting from the file's content keeps the keys the record does not
    // hold, and a file that cannot be read makes the store refuse the save.
    SettingsDictionary dic;
    ProfileLoadDIC(path, dic);
    return save(path, dic);
}

bool ProfilSpeichern(const QString& path, SettingsDictionary& dic) { return save(path, dic); }

QString ProfileLastSaveError() { return lastSaveError(); }
