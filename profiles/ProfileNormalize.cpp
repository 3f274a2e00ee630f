#include "profiles/ProfileNormalize.h"

#include "core/ErrorHandler.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileConflicts.h"
#include "profiles/ProfileValues.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::nullopt_t keep = std::nullopt;

// Per copy mode: CopyNonExistData, DeleteDestData, DeleteFilteredDestData,
// CopyFileRule, DeleteSourceData, ZipDestFile, CopyFileRule2, CopyFileRule2Type.
const std::array<CopyRuleTableRow, 6> kCopyRuleTable{{
    /* 0 one-to-one copy */ {true, true, keep, 3, false, false, true, 2},
    /* 1 update          */ {keep, false, false, 2, false, false, false, 0},
    /* 2 user-defined    */ {keep, keep, keep, keep, keep, keep, keep, keep},
    /* 3 synchronise     */ {keep, false, false, 2, false, false, false, 0},
    /* 4 fill up         */ {true, false, false, 0, false, false, false, 0},
    /* 5 backup          */ {true, keep, keep, keep, keep, false, keep, keep},
}};

template <typename T>
void apply(const std::optional<T>& forced, T& field)
{
    if (forced)
        field = *forced;
}

void normaliseBackup(ProfileRecord& p)
{
    if (p.CopyMode == CopyModeBackup) {
        if (TrimBlanks(p.BackupFolderName).isEmpty())
            p.BackupFolderName = RepairedBackupNameTemplate();
        if (TrimBlanks(p.ZipFileName).isEmpty())
            p.ZipFileName = RepairedBackupNameTemplate();
        if (p.ZipCryptPW.isEmpty() && p.ZipCryptFile)
            p.ZipCryptFile = false;
        if (p.ZipCompressType > 9)
            p.ZipCompressType = 6;
        return;
    }
    p.ZipData = false;
    p.GenerationsActivated = false;
    p.GenerationsType = 0;
    p.GenerationsCount = 0;
    p.GenerationsDays = 0;
    p.CreateBackupFolder = false;
    p.CreateBackupFolderPerSource = false;
    p.CreateBackupFolderOrder = 0;
}

void normaliseConflicts(ProfileRecord& p)
{
    if (p.CopyMode == CopyModeSynchronise) {
        if (!p.DeleteFolders && !p.DeleteFiles)
            p.StructureConflictActivated = false;
        if (!p.StructureConflictActivated) {
            p.DeleteFiles = false;
            p.DeleteFolders = false;
        }
        for (int kind = 0; kind < int(p.FileNameTemplate.size()); ++kind) {
            QString& t = p.FileNameTemplate[kind];
            if (t.isEmpty() || !t.contains(QLatin1String("%1")) || !t.contains(QLatin1String("%2")))
                t = DefaultFileNameTemplate(kind);
        }
        return;
    }
    p.FileConflictActivated = false;
    p.ReferenceListHasEntries = 0;
    p.FileConflictAction = 0;
    p.OverwriteFileCopy = false;
    p.CheckContent = false;
    p.CheckSize = false;
    p.StructureConflictActivated = false;
    p.DeleteFiles = false;
    p.DeleteFolders = false;
    p.MasterFolder = 0;
    p.SyncMasterActivated = false;
    for (QString& t : p.FileNameTemplate)
        t.clear();
}

} // namespace

const CopyRuleTableRow& CopyRulesOfMode(quint8 copyMode)
{
    return kCopyRuleTable.at(copyMode < kCopyRuleTable.size() ? copyMode : CopyModeOneToOne);
}

QString RepairedBackupNameTemplate() { return QStringLiteral("%P% (yy_mm_dd hh_mm_ss)"); }

void NormaliseProfile(ProfileRecord& p)
{
    // A mode the editor or an import set outside the table is read as the
    // loader reads one from the file.
    if (p.CopyMode > CopyModeBackup)
        p.CopyMode = CopyModeOneToOne;
    const CopyRuleTableRow& rules = CopyRulesOfMode(p.CopyMode);

    normaliseBackup(p);
    normaliseConflicts(p);

    apply(rules.CopyNonExistData, p.CopyNonExistData);
    apply(rules.DeleteDestData, p.DeleteDestData);
    apply(rules.DeleteFilteredDestData, p.DeleteFilteredDestData);
    apply(rules.CopyFileRule, p.CopyFileRule);
    apply(rules.DeleteSourceData, p.DeleteSourceData);
    apply(rules.ZipDestFile, p.ZipDestFile);
    apply(rules.CopyFileRule2, p.CopyFileRule2);
    apply(rules.CopyFileRule2Type, p.CopyFileRule2Type);

    // A lone separator would name the root of the file system.
    if (p.DataProtectionFolder == u"\\" || p.DataProtectionFolder == u"/")
        p.DataProtectionFolder.clear();
    if (p.CopyMethodCbytes < 4096)
        p.CopyMethodCbytes = 4096;
    if (p.CopyMethod != CopyMethodExternal)
        p.CopyMethodDtype = 0;
    if (p.CopyAttemps == 0)
        p.CopyAttemps = 1;
    if (p.CopyMethod != CopyMethodSystemProgress && p.CopyMethod != CopyMethodOwnBlocks)
        p.CopyAttempsContCopy = false;
    p.CheckSourceDestFolderAttemptInterval = std::clamp<qint16>(p.CheckSourceDestFolderAttemptInterval, 500, 9999);

    if (p.DataProtectionMode == 2)
        return;
    p.DataProtectionGenerations = false;
    p.DataProtectionZipData = false;
    p.CreateSubFolder = false;
    p.BackupDataType &= quint8(~ProtectMoved);
}

void ProfilLadenÜberprüfen()
{
    ProfileRecord& p = CurrentProfile();
    try {
        NormaliseProfile(p);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("ProfilLadenÜberprüfen"), QStringLiteral("modPROFIL"), 0,
                         AppErrorFromException(e, QStringLiteral("ProfilLadenÜberprüfen")),
                         {p.ProfileFolder, p.ProfileName});
    }
}
