#include "profiles/ProfileChain.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/LongPath.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kChain = QStringLiteral("ProfileChain");
const QString kModule = QStringLiteral("modPROFIL");

// The six flags in the order they are read.
struct ChainFlag {
    const char* key;
    bool ProfileChainSettings::*field;
};
constexpr ChainFlag kChainFlags[] = {
    {"ProfilNichtStarten", &ProfileChainSettings::ChainOnlyIfNotCancelled},
    {"Active", &ProfileChainSettings::ChainActive},
    {"Dorader", &ProfileChainSettings::ChainOnManualRun},
    {"Scheduler", &ProfileChainSettings::ChainOnScheduler},
    {"CL", &ProfileChainSettings::ChainOnCommandLine},
    {"CopyPreview", &ProfileChainSettings::ChainOnCopyPreview},
};

// Reads the seven keys into the record one after the other, so that a value
// that fails leaves the ones before it read; `line` tells which one failed.
void readChain(const SettingsDictionary& dic, ProfileRecord& p, int& line)
{
    line = 1;
    p.ChainProfile = ProfileReadText(dic, kChain, QStringLiteral("Profil"));
    for (const ChainFlag& f : kChainFlags) {
        ++line;
        p.*f.field = ProfileReadFlag(dic, kChain, QString::fromLatin1(f.key), false);
    }
}

QStringList referenceParts(const QString& reference)
{
    QString r = reference;
    r.replace(u'\\', u'/');
    return r.split(u'/', Qt::SkipEmptyParts);
}

// The entry of `folder` named `name`: exactly, else the one entry whose name
// differs only in letter case.
QString findEntry(const QString& folder, const QString& name, bool wantFile)
{
    const QString exact = folder + u'/' + name;
    const QFileInfo info(MakeLongPath(exact));
    if (info.exists() && (wantFile ? info.isFile() : info.isDir()))
        return exact;
    const QDir::Filters filter =
        (wantFile ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QString found;
    for (const QString& entry : QDir(MakeLongPath(folder)).entryList(filter)) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!found.isEmpty())
            return {}; // ambiguous: two names that differ only in case
        found = entry;
    }
    return found.isEmpty() ? QString() : folder + u'/' + found;
}

QString canonical(const QString& path)
{
    const QString c = QFileInfo(MakeLongPath(path)).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

QString profileFolderWithoutSeparator()
{
    QString base = Paths().ProfileFolder;
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    return base;
}

} // namespace

QString ResolveChainReference(const QString& profileFolder, const QString& reference)
{
    const QStringList parts = referenceParts(reference);
    if (parts.isEmpty())
        return {};
    QString current = profileFolder;
    while (current.size() > 1 && current.endsWith(u'/'))
        current.chop(1);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        // A reference names a profile below the profile folder, never one
        // above it.
        if (part == u"." || part == u"..")
            return {};
        const bool last = i == parts.size() - 1;
        current = findEntry(current, last ? ProfileFilePath(part) : part, last);
        if (current.isEmpty())
            return {};
    }
    return current;
}

void LoadProfilVerkettung(const QString& profilePath)
{
    int line = 0;
    try {
        SettingsDictionary dic;
        ProfileLoadDIC(profilePath, dic);
        readChain(dic, CurrentProfile(), line);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("LoadProfilVerkettung"), kModule, line,
                         AppErrorFromException(e, QStringLiteral("LoadProfilVerkettung")), {profilePath});
    }
}

QString GetNextProfilVerkettung(bool isPreview, const QStringList& profilesInRun)
{
    const ProfileRecord& p = CurrentProfile();
    QString result;
    int line = 1;
    try {
        if (p.ChainProfile.isEmpty() || !p.ChainActive)
            return {};
        const StartMode start = Mode().Start;
        const bool follow = (isPreview && p.ChainOnCopyPreview)
            || (!Mode().CmdLineNoProfileChain && p.ChainOnCommandLine && start == StartMode::CommandLineRun)
            || (!isPreview && p.ChainOnManualRun && start == StartMode::MainWindow)
            || (p.ChainOnScheduler && start == StartMode::Scheduler);
        if (!follow)
            return {};

        line = 2;
        const QString base = profileFolderWithoutSeparator();
        result = ResolveChainReference(base, p.ChainProfile);
        if (result.isEmpty()) {
            line = 3;
            const QString named = ProfileFilePath(base + u'/' + referenceParts(p.ChainProfile).join(u'/'));
            LogErrorForTerminal(TL(1425,
                                   QStringLiteral("Das Profil '%1' konnte nicht gefunden werden. Bitte überprüfen Sie "
                                                  "die Einstellungen der Profil-Verkettung von Profil '%2'."),
                                   named, p.ProfileName));
            return {};
        }

        line = 4;
        QStringList inRun = profilesInRun;
        inRun << ProfileFilePath(p.ProfileFolder + p.ProfileName);
        const QString next = canonical(result);
        for (const QString& started : std::as_const(inRun)) {
            if (canonical(started) != next)
                continue;
            // A chain that leads back is a way to run the same profiles
            // whichever of them starts: its end is no error of the run.
            LogProtokoll(TL(8020,
                            QStringLiteral("Die Profil-Verkettung von Profil '%1' führt zurück zum Profil '%2', das "
                                           "in diesem Lauf bereits gestartet wurde. Die Verkettung endet hier."),
                            p.ProfileName, result));
            return {};
        }
        return result;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("GetNextProfilVerkettung"), kModule, line,
                         AppErrorFromException(e, QStringLiteral("GetNextProfilVerkettung")), {isPreview});
        return result;
    }
}

void LoadProfileChain(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext&)
{
    int line = 0;
    readChain(dic, p, line);
}

void SaveProfileChain(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    ProfileWriteText(dic, kChain, QStringLiteral("Profil"), p.ChainProfile);
    ProfileWriteFlag(dic, kChain, QStringLiteral("Active"), p.ChainActive);
    ProfileWriteFlag(dic, kChain, QStringLiteral("ProfilNichtStarten"), p.ChainOnlyIfNotCancelled);
    ProfileWriteFlag(dic, kChain, QStringLiteral("Dorader"), p.ChainOnManualRun);
    ProfileWriteFlag(dic, kChain, QStringLiteral("CopyPreview"), p.ChainOnCopyPreview);
    ProfileWriteFlag(dic, kChain, QStringLiteral("Scheduler"), p.ChainOnScheduler);
    ProfileWriteFlag(dic, kChain, QStringLiteral("CL"), p.ChainOnCommandLine);
}
