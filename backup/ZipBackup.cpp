/*
 * Packs files into ZIP archives through one shared ZIP component, for two callers: the files
 * gathered for a folder pair in backup mode, and the sub-folders of the data-protection folder.
 * The pair's path sets up the component from the profile, zips, adds files that were locked from a
 * snapshot, then splits the archive and renames its parts where the profile asks for it. The
 * data-protection path zips first and removes the folders afterwards, and only if the archive was
 * made. Settings stay in the component between calls, so each path sets or clears what it depends
 * on before it zips. Results go to the ZIP log, and the return value carries the code left at the
 * end.
 */
#include "backup/ZipBackup.h"

#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "backup/BackupFolder.h"
#include "copyrun/BackupNames.h"
#include "copyrun/CopyState.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunStatistics.h"
#include "backup/ZipComponent.h"
#include "backup/ZipSetup.h"
#include "settings/NumberFormat.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "profiles/CurrentProfile.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "core/DateValue.h"
#include "profiles/Placeholders.h"

namespace {

const QString kForm = QStringLiteral("frmKV");

// The ZIP component as the shared result texts see it.
class ComponentResults : public ZipResultSource {
public:
    explicit ComponentResults(const ZipComponent& zip) : m_zip(zip) {}
    QString ZipFilename() const override { return m_zip.ZipFilename; }
    QString GetErrorDescription(long resultCode, int flags) const override
    {
        (void)flags;
        return m_zip.GetErrorDescription(ZipTextResult, int(resultCode));
    }

private:
    const ZipComponent& m_zip;
};

// Names a numbered part with at least two digits: base "a" with n = 2 gives "a.z02", and n = 100
// gives "a.z100".
QString partName(const QString& base, int n) { return base + QStringLiteral(".z") + QString::asprintf("%02d", n); }

// Writes one field of the progress display; without a host form it does nothing, so callers need
// no check of their own.
void setInfo(int index, const QString& text, bool refresh = false)
{
    if (RunHost* host = RunHostForm()) {
        host->SetVorgangInfo(index, text);
        if (refresh)
            host->RefreshVorgangInfo(index);
    }
}

// The method number of the backup archive's method index.
int backupMethod(int index)
{
    switch (index) {
    case 1: return 9;
    case 2: return 18;
    case 3: return 14;
    case 4: return 12;
    default: return 8;
    }
}

// Words the result as the logs want it: a stop is a plain line and counts
// nothing; any other code is an error line. True when a text was written.
bool reportResult(ZipComponent& zip, int& result)
{
    if (result == 0)
        return false;
    const QString text = GetZipErrorText(ComponentResults(zip), result);
    if (result == ZipResult::Aborted) {
        ZipLogLine(text, false);
        result = 0;
    } else {
        ZipLogLine(text, true);
    }
    return true;
}

// The second zip: the files that were locked, read from the snapshot into
// the same archive.
int zipLockedFilesFromSnapshot(ZipComponent& zip)
{
    const ProfileRecord& p = CurrentProfile();
    const CopyEngineState& s = CopyState();
    CStringCollection& locked = ZipState().ZipLockedFiles;
    ZipLogLine(TL(6386,
                  QStringLiteral("%1 Dateien konnten nicht komprimiert werden, da der Zugriff gesperrt war. Sie werden "
                                 "jetzt aus einem Snapshot (btrfs/LVM) verarbeitet:"),
                  locked.Count()),
               false);
    const QString source = xWithBackslash(CurrentRun().CurrentSourceRoot);
    // With relative paths the base moves to the same source folder inside the snapshot, so the
    // entries keep the names they would have had from the live folder. With full paths there is no
    // base, and each file is listed by its snapshot path instead.
    if (p.ZipStoreFilePathType != 0)
        zip.BasePath = ShadowCopyPathOf(s, source);
    zip.FilesToProcess.clear();
    // The collection counts from 1, hence the loop up to and including Count().
    for (qint32 i = 1; i <= locked.Count(); ++i) {
        const QString entry = locked.Item(i);
        // For a source root "/data/" the entry "/data/a/b.txt" is listed as "a/b.txt", relative to
        // the base path set above. An entry that does not begin with the root is passed on
        // unchanged.
        if (p.ZipStoreFilePathType != 0)
            zip.AddFilesToProcess(entry.startsWith(source) ? entry.mid(source.size()) : entry);
        else
            zip.AddFilesToProcess(ShadowCopyPathOf(s, entry));
    }
    ZipShadowCopyPass() = true;
    // The snapshot's path with its closing separator but without its first character. Both this
    // and the pass flag must be set before Zip() starts.
    ZipShadowCopyPrefix() = xWithBackslash(s.ShadowCopyDevicePath).mid(1);
    int result = zip.Zip();
    reportResult(zip, result);
    return result;
}

} // namespace

// Zips the current pair's files; the component's FilesToProcess must be filled before the call.
// Returns 0 when there is nothing to do, on success, after a stop, and when files were merely
// skipped or warned about; otherwise the component's code. An exception from the zip run itself
// gives InternalError.
int ZipSicherung()
{
    ZipComponent& zip = XceedZip1();
    int result = 0;
    // Tells the error handler at the end how far the function got.
    int step = 0;
    try {
        ProfileRecord& p = CurrentProfile();
        const CopyEngineState& s = CopyState();
        step = 1;
        if (p.CopyMode != CopyModeBackup || !p.ZipData)
            return 0;
        if (zip.FilesToProcess.isEmpty())
            return 0;

        step = 2;
        // Stays true when each pair has its own archive; with a shared archive it is true just for
        // the pair that creates the name.
        bool newArchive = true;
        QString name;
        if (p.ZipAllSourcesInOneZipFile) {
            // The name kept in the profile record is what ties the pairs together: the first pair
            // finds it empty and fills it, later pairs reuse it. If it were still filled when the
            // first pair arrives, that pair would count as a later one and an existing archive
            // would not be deleted.
            newArchive = p.ZipAllSourcesFileName.isEmpty();
            if (newArchive)
                p.ZipAllSourcesFileName = GetZipdateiName(CurrentRun(), p);
            name = p.ZipAllSourcesFileName;
        } else {
            name = GetZipdateiName(CurrentRun(), p);
        }
        const QString target = xWithBackslash(CurrentRun().CurrentTargetRoot);
        zip.ZipFilename = target + name + QStringLiteral(".zip");

        step = 3;
        zip.CompressionLevel = p.ZipCompressType;
        const QString password = p.ZipCryptFile ? p.ZipCryptPW : QString();
        // The password takes part in choosing the method; it is empty when the profile does not
        // encrypt.
        zip.CompressionMethod = WritableZipMethod(backupMethod(p.ZipCompressMode), password);
        step = 4;
        if (p.ZipStoreFilePermission)
            zip.ExtraHeaders = zip.ExtraHeaders + 4;
        step = 5;
        if (p.ZipCryptFile) {
            zip.EncryptionMethod = p.ZipCryptType;
            zip.EncryptionPassword = p.ZipCryptPW;
        }

        step = 6;
        QString tempFolder;
        // The profile's own temp folder wins over the program's. If the profile asks for one but
        // its path is empty, there is no fallback and no temp folder is set up here.
        if (p.ZipUseTempFolder)
            tempFolder = p.ZipTempFolder;
        else if (Options().UseCopyModeBackup)
            tempFolder = Options().TempFolder;
        if (!tempFolder.isEmpty()) {
            // A failure counts as a profile error but does not end the backup.
            if (CreateZipTempFolder(tempFolder, zip) == 1)
                CurrentRunStatistics().ProfileErrorCount += 1;
            ZipLogLine(TL(5978, QStringLiteral("Temp-Ordner")) + QStringLiteral(": ") + tempFolder, false);
        }

        step = 7;
        // An archive shared by all folder pairs is deleted beforehand only by
        // the first pair; the later ones add to it.
        if (p.ZipDeleteExistingZipFile && newArchive) {
            QString error;
            xDeleteFile_W(zip.ZipFilename, true, error);
            if (!error.isEmpty())
                ZipLogLine(TL(2726, QStringLiteral("Beim Löschen der ZIP-Datei '%1' ist ein Fehler aufgetreten: %2"),
                              zip.ZipFilename, error),
                           true);
        }

        step = 8;
        zip.DeleteZippedFiles = p.DeleteSourceData || p.ChangeSourceFileAttr;

        step = 9;
        // With three pairs sharing one archive, PairIndex 0 and 1 give false and 2 gives true.
        // Splitting has to wait for that last pair, since the earlier ones leave an archive that
        // is still added to.
        const bool lastOfShared = !(p.ZipAllSourcesInOneZipFile && s.PairCount > 1 && s.PairIndex + 1 < s.PairCount);
        qint64 deferredSplit = 0;
        if (lastOfShared && p.ZipSplit) {
            zip.SpanningMode = 0;
            zip.SplitSize = p.ZipSplitSize.Whole();
            ZipLogLine(TL(2443, QStringLiteral("Größe einer mehrteiligen Archivdatei: %1"),
                          FormatSizeByUnit(p.ZipSplitSizeUnit, zip.SplitSize, true, false, true)),
                       false);
            // Parts cannot be added to: with a snapshot at hand, the locked
            // files may still come, so the archive is split at the end.
            if (s.ShadowCopyActive) {
                deferredSplit = zip.SplitSize;
                zip.SplitSize = 0;
            }
        }

        step = 10;
        // Type 0 stores full paths, so there must be no base path. Type 1 stores paths relative to
        // the source root; any other value uses the same base but turns path storing off.
        if (p.ZipStoreFilePathType == 0) {
            zip.BasePath.clear();
            zip.PreservePaths = true;
        } else {
            zip.BasePath = MakeLongPath(xWithBackslash(CurrentRun().CurrentSourceRoot));
            zip.PreservePaths = p.ZipStoreFilePathType == 1;
        }

        step = 11;
        if (RunHost* host = RunHostForm())
            host->SetFortschritt(0, 0, QString());
        const QString creating = TL(1435, QStringLiteral("ZIP-Datei '%1' wird erstellt"), zip.ZipFilename);
        setInfo(2, creating);
        ZipLogLine(creating, false);
        setInfo(10, QStringLiteral("-"));
        for (int index : {6, 7, 16})
            setInfo(index, QStringLiteral("-"), true);

        step = 12;
        CurrentRunStatistics().PairStart = NowDateValue();
        ZipHandlerState& z = ZipState();
        z.ZipPhase = 0;
        z.ZipPhaseCount = 0;
        z.ZipFilesTotal = 0;
        // The locked files are collected anew for each pair; leftovers would be zipped again by
        // the snapshot pass of this one.
        z.ZipLockedFiles.Clear();
        // The snapshot pass sets this flag and does not take it back, so it must be cleared before
        // the next normal pass.
        ZipShadowCopyPass() = false;

        step = 13;
        bool raised = false;
        // A separate handler, so that a failing component is logged with the archive's name and
        // the progress fields are still reset below. The steps after the zip run are skipped then,
        // as no result code was returned.
        try {
            result = zip.Zip();
        } catch (const std::exception& e) {
            raised = true;
            const AppError error = AppErrorFromException(e, QStringLiteral("ZipSicherung"));
            ZipLogLine(TL(2138, QStringLiteral("Beim Erstellen der ZIP-Datei '%1' ist ein Fehler aufgetreten: %2"),
                          zip.ZipFilename,
                          QString::number(error.Number) + QStringLiteral(" - ") + error.Description),
                       true);
            result = ZipResult::InternalError;
        }

        if (!raised) {
            step = 14;
            // Warnings and skipped files do not make the pair fail; locked files get their second
            // chance below. A run ended by the exclusion period or by the end of the screen saver
            // is an expected end, so its code is dropped and no text is written.
            if (result == ZipResult::Warnings || result == ZipResult::FilesSkipped)
                result = 0;
            else if (StopReason() == StopReasonExclusionPeriod || StopReason() == StopReasonScreenSaverEnded)
                result = 0;

            step = 15;
            const bool worded = reportResult(zip, result);

            step = 16;
            // A text written above means an error or a stop, and a second pass is then left out.
            // The result code alone would not show this, because a stop has already been turned
            // into 0.
            if (!worded && z.ZipLockedFiles.Count() > 0 && RunState() == 0)
                result = zipLockedFilesFromSnapshot(zip);

            // Comes after the snapshot pass, which may still add files, and is left out if that
            // pass failed or the run was stopped.
            if (deferredSplit > 0 && result == 0 && RunState() == 0) {
                zip.SplitSize = deferredSplit;
                result = zip.SplitArchive();
                reportResult(zip, result);
            }

            step = 17;
            if (p.ZipSplit && RunState() == 0 && result == 0) {
                qint64 entries = 0, packed = 0, unpacked = 0;
                int ratio = 0;
                bool spanned = false;
                zip.GetZipFileInformation(entries, packed, unpacked, ratio, spanned);
                // The archive may have stayed in one piece if it is smaller than the split size,
                // so the component is asked first. The name goes without ".zip", because the
                // function adds the endings itself.
                if (spanned && p.ZipSplitCompatible == 0)
                    ZIP_MakeSplittedZipFilesCompatibleWithWinZip(target + name);
            }
        }

        step = 18;
        setInfo(7, QStringLiteral("-"), true);
        setInfo(16, QStringLiteral("-"), true);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("ZipSicherung"), kForm, step,
                         AppErrorFromException(e, QStringLiteral("ZipSicherung")), {zip.ZipFilename});
    }
    return result;
}

// Renumbers the parts so that the last one carries the ".zip" name. With "a.zip", "a.z02" and
// "a.z03", n stops at 4; "a.zip" becomes "a.z01", then "a.z03" becomes "a.zip". With no "a.z02", n
// stays 2 and the archive simply gets its own name back.
void ZIP_MakeSplittedZipFilesCompatibleWithWinZip(const QString& base)
{
    // Declared outside the try block, like attempt, so that the error handler can report how far
    // the renaming came.
    int n = 2;
    int attempt = 0;
    try {
        // Stops at the first missing number, so n ends one above the last part.
        while (xExistFile_W(partName(base, n)))
            ++n;
        const QString first = partName(base, 1);
        // Neither rename replaces an existing file, so a leftover first part would block the move
        // below.
        if (xExistFile_W(first)) {
            QString error;
            xDeleteFile_W(first, true, error);
        }
        const QString archive = base + QStringLiteral(".zip");
        // The archive's name must be free before the last part can take it. The move is tried up
        // to ten times with a pause between attempts; after the tenth failure the function returns
        // before the second rename, and the parts keep their names.
        for (attempt = 1;; ++attempt) {
            if (xMoveFileNoReplace_W(MakeLongPath(archive), MakeLongPath(first)).isEmpty())
                break;
            if (attempt >= 10)
                return;
            SleepandWait(RunState(), 200);
        }
        const QString error = xMoveFileNoReplace_W(MakeLongPath(partName(base, n - 1)), MakeLongPath(archive));
        // Without its last part under the archive's name the archive cannot
        // be opened; the parts are all still there.
        if (!error.isEmpty())
            ZipLogLine(TL(8015, QStringLiteral("Der letzte Teil '%1' der mehrteiligen ZIP-Datei konnte nicht in '%2' "
                                            "umbenannt werden: %3"),
                          partName(base, n - 1), archive, error),
                       true);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("ZIP_MakeSplittedZipFilesCompatibleWithWinZip"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("ZIP_MakeSplittedZipFilesCompatibleWithWinZip")),
                         {base, partName(base, n), n, attempt});
    }
}

// Zips the sub-folders of this run's data-protection folder into an archive beside them and then
// removes them. Returns 0 on success, after a stop and when there is nothing to do; the
// component's code when zipping failed; and -99 when the archive was made but a folder could not
// be removed.
int ZipBackupOrdner()
{
    ZipComponent& zip = XceedZip1();
    QString errorText;
    QString archiveName;
    QString entryName;
    try {
        const ProfileRecord& p = CurrentProfile();
        const QString folder = p.DataProtectionRunFolder;
        if (p.DataProtectionMode != 2 || !p.DataProtectionZipData || folder.isEmpty() || !xExistFolder_W(folder))
            return 0;

        archiveName = FreeSicherungName(p.DataProtectionZipFileName, p.ProfileName, QString(), folder, true)
            + QStringLiteral(".zip");
        zip.DeleteZippedFiles = true;
        zip.ZipFilename = xWithBackslash(folder) + archiveName;
        zip.ProcessSubfolders = true;
        // The entries are listed relative to this folder, so paths inside the archive begin with
        // the sub-folder's name.
        zip.BasePath = xWithBackslash(MakeLongPath(folder));
        zip.PreservePaths = true;
        zip.CompressionLevel = 6;
        // The component is the one ZipSicherung uses, so its file list, and below its password,
        // may still hold the pair's values and must be emptied.
        zip.FilesToProcess.clear();
        zip.ReplaceExistingEntries = true;
        zip.EncryptionPassword.clear();

        // Only the sub-folders: archives of earlier runs beside them stay out.
        for (const BackupListEntry& entry : ListProtectionFolder(folder)) {
            entryName = entry.Name;
            // The mask takes the folder's content and ProcessSubfolders the levels below it. A
            // folder holding nothing but files leaves the list empty, and the function ends
            // without an archive.
            if (entry.IsFolder)
                zip.AddFilesToProcess(entry.Name + QStringLiteral("/*"));
        }
        if (zip.FilesToProcess.isEmpty())
            return 0;

        if (Options().UseDataProtection)
            CreateZipTempFolder(Options().TempFolder, zip);

        int result = 0;
        // Marks the zip run as one of the protection folder. The flag must drop back to 0 on every
        // way out, which is why both exception handlers clear it too.
        ZipBackupFolderRunning() = 1;
        try {
            result = zip.Zip();
        } catch (const std::exception& e) {
            ZipBackupFolderRunning() = 0;
            const AppError error = AppErrorFromException(e, QStringLiteral("ZipBackupOrdner"));
            ZipLogLine(TL(2138, QStringLiteral("Beim Erstellen der ZIP-Datei '%1' ist ein Fehler aufgetreten: %2"),
                          zip.ZipFilename,
                          QString::number(error.Number) + QStringLiteral(" - ") + error.Description),
                       true);
            return ZipResult::InternalError;
        }
        ZipBackupFolderRunning() = 0;

        // Any code other than 0 or Warnings returns from this block, before the removal below, so
        // the sub-folders are not removed without a finished archive. A stop is logged as a plain
        // line and returns 0.
        if (result != 0 && result != ZipResult::Warnings) {
            const QString text = GetZipErrorText(ComponentResults(zip), result);
            if (result == ZipResult::Aborted) {
                ZipLogLine(text, false);
                return 0;
            }
            ZipLogLine(text, true);
            LogProtokoll(TL(1436, QStringLiteral("Der ZIP-Vorgang des Sicherungsordners wurde mit einem Fehler beendet. "
                                                 "Der Inhalt des Sicherungsordners wurde deshalb nicht gelöscht.")),
                         true);
            return result;
        }
        if (result == ZipResult::Warnings)
            ZipLogLine(GetZipErrorText(ComponentResults(zip), result), false);
        if (BackupordnerLöschen(folder, archiveName, errorText) == 0) {
            ZipLogLine(TL(1437, QStringLiteral("Beim Löschen des Inhalts des Sicherungsordners '%1' ist ein Fehler "
                                               "aufgetreten: %2"),
                          folder, errorText),
                       true);
            return -99;
        }
        return 0;
    } catch (const std::exception& e) {
        ZipBackupFolderRunning() = 0;
        Fehlerbehandlung(QStringLiteral("ZipBackupOrdner"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("ZipBackupOrdner")),
                         {errorText, archiveName, entryName, CurrentProfile().DataProtectionRunFolder});
    }
    return 0;
}

// Removes the folders below the given one, deepest first, and returns 1 on success or 0 on
// failure. For a run folder R holding A, which holds B, B goes first, then A, while R stays. Files
// are passed over, so the new archive beside the folders is left alone. Failure texts are appended
// to errorText, each followed by " / ".
int BackupordnerLöschen(const QString& folder, const QString& archiveName, QString& errorText)
{
    int result = 1;
    QString entryName;
    try {
        Vorgang_ShowAktionInfo(TL(1438, QStringLiteral("Sicherungsordner wird gelöscht")), folder, QString(),
                               QString());
        for (const BackupListEntry& entry : ListProtectionFolder(folder)) {
            entryName = entry.Name;
            if (!entry.IsFolder)
                continue;
            result = BackupordnerLöschen(xWithBackslash(folder) + entry.Name, archiveName, errorText);
            // The first failure ends the walk, and because every level above sees the 0, no parent
            // of the folder that remained is tried.
            if (result == 0)
                break;
        }
        const QString runFolder = CurrentProfile().DataProtectionRunFolder;
        // Both sides get a closing separator so that the run folder is recognised with or without
        // one. Any other starting folder would be removed itself, not just emptied of its
        // sub-folders.
        if (xWithBackslash(folder) != xWithBackslash(runFolder) && result == 1) {
            if (RemoveDirectoryForce_W(folder) == 0) {
                errorText += GetWin32ErrorText(GetLastSystemError()) + QStringLiteral(" / ");
                result = 0;
            }
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("BackupordnerLöschen"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("BackupordnerLöschen")), {folder, entryName});
    }
    return result;
}
