#include "tools/importexport/DataImport.h"

#include "backup/ZipReader.h"
#include "core/ProgramPaths.h"
#include "core/SettingsRestored.h"
#include "filesystem/FoldersBelow.h"
#include "platform/NativeName.h"
#include "settings/Translate.h"
#include "system/MainInit.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString codeText(const ZipReader& reader, int kind, int code)
{
    return QString::number(code) + QStringLiteral(" - ") + reader.GetErrorDescription(kind, code);
}

// The spelling of each folder level and file name below a base folder: an
// existing entry that matches case-blind when exactly one does, else the
// name as stored. Names planned by earlier entries count as existing, so
// two entries that differ only in case land in one folder.
class CaseBlindResolver {
public:
    QString Resolve(const QString& base, const QStringList& parts, QStringList* chosenParts)
    {
        QString path = base;
        chosenParts->clear();
        for (const QString& part : parts) {
            QHash<QString, QStringList>& names = listing(path);
            QStringList& same = names[part.toCaseFolded()];
            QString chosen = part;
            if (same.size() == 1)
                chosen = same.first();
            else if (same.isEmpty())
                same << part;
            path += u'/' + chosen;
            *chosenParts << chosen;
        }
        return path;
    }

private:
    QHash<QString, QStringList>& listing(const QString& folder)
    {
        auto it = m_folders.find(folder);
        if (it != m_folders.end())
            return *it;
        QHash<QString, QStringList> names;
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : entries)
            names[name.toCaseFolded()] << name;
        return *m_folders.insert(folder, names);
    }
    QHash<QString, QHash<QString, QStringList>> m_folders;
};

struct PlannedFile {
    qint64 Index = 0;
    QString Entry;
    QString Target;
    QString Root;          // the group's folder
    QStringList Folders;   // the levels below Root that hold Target
    QString Name;          // Target's name in its folder
    bool Skipped = false;  // not written: its path leads through a link
    int Row = 0;
    QString Staged;
    QString Old;
    bool HadOld = false;
    qint64 Size = 0;
};

QByteArray native(const QString& path) { return NativeNameBytes(path); }

bool syncFileSystemOf(const QString& folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// ---------------------------------------------------------------------------

QStringList ImportLocks::Take(bool tasks, bool options)
{
    Release();
    QStringList busy;
    if (!tasks && !options)
        return busy;
    struct Probe {
        const char* Name;
        QString Display;
        bool Wanted;
    };
    const Probe probes[] = {
        {"DoraderScheduler4", QStringLiteral("Dorader Scheduler"), true},
        {"DoraderSchedulerStart4", TL(2919, QStringLiteral("Dorader Scheduler-Dienst")), true},
        {"DoraderServiceTool4", QStringLiteral("Dorader Service Tool"), options},
    };
    for (const Probe& p : probes) {
        if (!p.Wanted)
            continue;
        auto mutex = std::make_unique<NamedMutex>();
        if (mutex->Acquire(ProgramMutexFolder(), QStringLiteral("Global\\") + QString::fromLatin1(p.Name),
                           NamedMutex::Kind::Exclusive))
            m_held.push_back(std::move(mutex));
        else
            busy << p.Display;
    }
    if (!busy.isEmpty())
        Release();
    return busy;
}

void ImportLocks::Release() { m_held.clear(); }

// ---------------------------------------------------------------------------

bool DataImport::refuse(const QString& reason)
{
    log(TL(6182, QStringLiteral("Beim Import ist ein Fehler aufgetreten: %1"), reason));
    return false;
}

bool DataImport::Run()
{
    m_restart = false;
    m_imported = 0;
    m_staging.clear();
    log(QString(50, u'-'));
    log(TL(6183, QStringLiteral("Sicherungsdatei: %1"), ArchivePath));

    // ---- the whole archive checked before anything is touched ----
    ZipReader reader;
    if (const int code = reader.Open(ArchivePath))
        return refuse(codeText(reader, ZipTextResult, code) + QStringLiteral(" (") + reader.LastErrorDetail() + u')');
    QSet<QString> fileKeys;
    QSet<QString> folderKeys;
    for (const ZipEntryInfo& e : reader.Entries()) {
        int reason = ZipReader::UnsafeNameReason(e.RawName);
        if (!reason && e.IsLink)
            reason = ZipReadSkipReason::SymbolicLink;
        if (!reason && e.Encrypted)
            reason = ZipReadSkipReason::EncryptedEntry;
        QStringList parts = ZipReader::NameParts(e.StoredName);
        if (!parts.isEmpty() && parts.last().isEmpty())
            parts.removeLast();
        for (QString& part : parts)
            part = part.toCaseFolded();
        QString prefix;
        for (int k = 0; !reason && k + 1 < parts.size(); ++k) {
            prefix += (k ? QStringLiteral("/") : QString()) + parts[k];
            if (fileKeys.contains(prefix))
                reason = ZipReadSkipReason::DuplicateTarget;
            folderKeys.insert(prefix);
        }
        const QString key = parts.join(u'/');
        if (!reason && e.IsFolder)
            folderKeys.insert(key);
        else if (!reason && (fileKeys.contains(key) || folderKeys.contains(key)))
            reason = ZipReadSkipReason::DuplicateTarget;
        else if (!reason)
            fileKeys.insert(key);
        if (reason)
            return refuse(codeText(reader, ZipTextSkipReason, reason) + QStringLiteral(" (")
                          + QString::fromUtf8(QByteArray(e.RawName).replace('\0', "\\0")) + u')');
    }
    qint64 failedIndex = -1;
    if (const int code = reader.TestAll(&failedIndex))
        return refuse(codeText(reader, ZipTextResult, code) + QStringLiteral(" (") + reader.LastErrorDetail() + u')');

    // ---- what goes where ----
    const QVector<BackupGroupRow> rows = ChosenBackupGroups(Choice);
    QVector<QVector<PlannedFile>> plan(rows.size());
    CaseBlindResolver resolver;
    QSet<QString> targets;
    qint64 bytesNeeded = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const BackupGroupRow& row = rows[r];
        QStringList patterns;
        for (const QString& pattern : row.Patterns)
            patterns << (row.FolderWord.isEmpty() ? pattern : row.FolderWord + u'/' + pattern);
        QVector<qint64> indexes;
        if (reader.FindEntries(patterns, row.Subfolders, indexes) != ZipReadResult::Success)
            continue;
        for (const qint64 index : std::as_const(indexes)) {
            const ZipEntryInfo& e = reader.Entries()[int(index)];
            QStringList parts = ZipReader::NameParts(e.StoredName);
            if (!row.FolderWord.isEmpty())
                parts.removeFirst();
            PlannedFile f;
            f.Index = index;
            f.Entry = e.StoredName;
            f.Row = r;
            f.Size = e.Size;
            f.Root = row.DiskFolder();
            f.Target = resolver.Resolve(f.Root, parts, &f.Folders);
            f.Name = f.Folders.takeLast();
            if (targets.contains(f.Target))
                return refuse(codeText(reader, ZipTextSkipReason, ZipReadSkipReason::DuplicateTarget)
                              + QStringLiteral(" (") + e.StoredName + u')');
            targets.insert(f.Target);
            bytesNeeded += e.Size;
            plan[r] << f;
        }
    }
    QDir().mkpath(Paths().DataFolder);
    const QStorageInfo volume(Paths().DataFolder);
    if (volume.isValid() && bytesNeeded > volume.bytesAvailable())
        return refuse(TL(8006, QStringLiteral("Auf dem Laufwerk des Datenordners ist zu wenig Platz frei: %1 Bytes nötig, "
                                           "%2 Bytes frei"),
                         bytesNeeded, volume.bytesAvailable()));

    // ---- extracted and verified in the staging folder ----
    const QString tempFolder = QDir(Paths().TempFolder).absolutePath();
    QDir().mkpath(tempFolder);
    QByteArray stagingTemplate = native(tempFolder + QStringLiteral("/import-XXXXXX"));
    if (!::mkdtemp(stagingTemplate.data()))
        return refuse(tempFolder + QStringLiteral(": ") + systemText(errno));
    m_staging = NativeNameText(stagingTemplate);
    QDir().mkpath(m_staging + QStringLiteral("/new"));
    QDir().mkpath(m_staging + QStringLiteral("/old"));
    auto dropStaging = [&] { QDir(m_staging).removeRecursively(); };

    qint64 bytesDone = 0;
    int serial = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const BackupGroupRow& row = rows[r];
        const QString step = TL(6181, QStringLiteral("Importiere '%1' nach '%2'"), row.Name,
                                row.Group == BackupGroup::Scripts ? Paths().MachineDataFolder : Paths().DataFolder);
        log(step);
        if (plan[r].isEmpty()) {
            log(TL(3137, QStringLiteral("Die Sicherungsdaten '%1' konnten in der Sicherungsdatei nicht gefunden werden!"),
                   row.Name));
            continue;
        }
        for (PlannedFile& f : plan[r]) {
            ++serial;
            f.Staged = m_staging + QStringLiteral("/new/") + QString::number(serial);
            f.Old = m_staging + QStringLiteral("/old/") + QString::number(serial);
            if (const int code = reader.ExtractEntry(f.Index, f.Staged, true)) {
                const QString detail = reader.LastErrorDetail();
                dropStaging();
                return refuse(codeText(reader, ZipTextResult, code) + QStringLiteral(" (") + detail + u')');
            }
            bytesDone += f.Size;
            if (Progress)
                Progress(step, bytesNeeded > 0 ? int(bytesDone * 100 / bytesNeeded) : 100);
        }
    }
    reader.Close();
    syncFileSystemOf(m_staging);

    // ---- the swap ----
    // Each file goes in through the handle of its folder, reached from the
    // group's folder without passing a symbolic link: a path that would pass
    // one, or end in one, is left out with a line that names it.
    std::vector<const PlannedFile*> done;
    QStringList createdFolders;
    QString failure;
    for (QVector<PlannedFile>& files : plan) {
        for (PlannedFile& f : files) {
            if (!QFileInfo(f.Root).isDir()) {
                // The levels made here, from the top, so a rollback removes them.
                QStringList missing;
                for (QString up = f.Root; !up.isEmpty() && !QFileInfo::exists(up); up = QFileInfo(up).absolutePath())
                    missing.prepend(up);
                for (const QString& level : std::as_const(missing)) {
                    if (::mkdir(native(level).constData(), 0777) != 0 && errno != EEXIST) {
                        failure = level + QStringLiteral(": ") + systemText(errno);
                        break;
                    }
                    createdFolders << level;
                }
                if (!failure.isEmpty())
                    break;
            }
            QList<QByteArray> made;
            const FolderBelow folder = OpenFolderBelow(native(f.Root), f.Folders, true, f.Name, &made);
            for (const QByteArray& level : std::as_const(made))
                createdFolders << NativeNameText(level);
            if (folder.Result == FolderBelow::Outcome::ThroughLink) {
                f.Skipped = true;
                log(TL(6196, QStringLiteral("Die Datei '%1' wurde übersprungen: %2"), f.Target,
                       reader.GetErrorDescription(ZipTextSkipReason, ZipReadSkipReason::ThroughLink)));
                continue;
            }
            if (folder.Result == FolderBelow::Outcome::Failed) {
                failure = NativeNameText(folder.Path) + QStringLiteral(": ") + systemText(folder.Error);
                break;
            }
            const QByteArray name = native(f.Name);
            struct stat st {};
            const bool exists = ::fstatat(folder.Fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (exists && ::linkat(folder.Fd(), name.constData(), AT_FDCWD, native(f.Old).constData(), 0) != 0) {
                failure = f.Target + QStringLiteral(": ") + systemText(errno);
                break;
            }
            f.HadOld = exists;
            if (::renameat(AT_FDCWD, native(f.Staged).constData(), folder.Fd(), name.constData()) != 0) {
                failure = f.Target + QStringLiteral(": ") + systemText(errno);
                if (exists)
                    ::unlink(native(f.Old).constData());
                break;
            }
            done.push_back(&f);
            log(TL(6188, QStringLiteral("Importiert: %1"), f.Entry));
            if (Swapped)
                Swapped(f.Target);
        }
        if (!failure.isEmpty())
            break;
    }
    if (!failure.isEmpty()) {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            const PlannedFile& f = **it;
            const FolderBelow folder = OpenFolderBelow(native(f.Root), f.Folders, false);
            if (folder.Result != FolderBelow::Outcome::Open)
                continue;
            if (f.HadOld)
                ::renameat(AT_FDCWD, native(f.Old).constData(), folder.Fd(), native(f.Name).constData());
            else
                ::unlinkat(folder.Fd(), native(f.Name).constData(), 0);
        }
        for (auto it = createdFolders.crbegin(); it != createdFolders.crend(); ++it)
            ::rmdir(native(*it).constData());
        dropStaging();
        return refuse(failure);
    }
    for (int r = 0; r < rows.size(); ++r) {
        if (plan[r].isEmpty())
            continue;
        const qint64 imported = std::count_if(plan[r].cbegin(), plan[r].cend(), [](const PlannedFile& f) { return !f.Skipped; });
        m_imported += imported;
        log(TL(6189, QStringLiteral("Dateien importiert: %1"), imported));
        if (imported < plan[r].size())
            log(TL(6190, QStringLiteral("Dateien übersprungen: %1"), plan[r].size() - imported));
        if (rows[r].SetsRestart)
            m_restart = true;
        if (rows[r].Group == BackupGroup::Options)
            MarkSettingsRestored();
    }
    dropStaging();
    if (m_imported > 0)
        log(TL(6187, QStringLiteral("Es wurden insgesamt %1 Dateien importiert."), m_imported));
    return true;
}
