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

namespace {

// One import's state as it passes from step to step. Each step returns the
// reason it failed, or an empty text.
class ImportSteps {
public:
    explicit ImportSteps(const DataImport& import) : m_import(import) {}

    QString CheckWholeArchive();
    QString PlanTargets();
    QString CheckFreeSpace() const;
    QString MakeStaging();
    QString ExtractIntoStaging();
    void FinishStaging();
    QString SwapIn();
    void RollBack();
    qint64 ReportGroups(bool* restart);
    void DropStaging() const { QDir(Staging).removeRecursively(); }

    QString Staging;

private:
    void log(const QString& text) const
    {
        if (m_import.Log)
            m_import.Log(text);
    }
    int entryRefusal(const ZipEntryInfo& e);
    QString makeMissingRoot(const QString& root);
    QString swapOne(PlannedFile& f);

    const DataImport& m_import;
    ZipReader m_reader;
    QSet<QString> m_fileKeys;
    QSet<QString> m_folderKeys;
    QVector<BackupGroupRow> m_rows;
    QVector<QVector<PlannedFile>> m_plan;
    qint64 m_bytesNeeded = 0;
    std::vector<const PlannedFile*> m_done;
    QStringList m_createdFolders;
};

// Why an entry may not be restored: an unsafe name, a link, a password, or a
// target that another entry (as file or as folder) already claims, all
// compared case-blind. 0 when it may.
int ImportSteps::entryRefusal(const ZipEntryInfo& e)
{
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
        if (m_fileKeys.contains(prefix))
            reason = ZipReadSkipReason::DuplicateTarget;
        m_folderKeys.insert(prefix);
    }
    const QString key = parts.join(u'/');
    if (!reason && e.IsFolder)
        m_folderKeys.insert(key);
    else if (!reason && (m_fileKeys.contains(key) || m_folderKeys.contains(key)))
        reason = ZipReadSkipReason::DuplicateTarget;
    else if (!reason)
        m_fileKeys.insert(key);
    return reason;
}

// The whole archive, checked before anything is touched: readable, every
// entry safe to restore, every entry's data intact.
QString ImportSteps::CheckWholeArchive()
{
    if (const int code = m_reader.Open(m_import.ArchivePath))
        return codeText(m_reader, ZipTextResult, code) + QStringLiteral(" (") + m_reader.LastErrorDetail() + u')';
    for (const ZipEntryInfo& e : m_reader.Entries()) {
        if (const int reason = entryRefusal(e))
            return codeText(m_reader, ZipTextSkipReason, reason) + QStringLiteral(" (")
                   + QString::fromUtf8(QByteArray(e.RawName).replace('\0', "\\0")) + u')';
    }
    qint64 failedIndex = -1;
    if (const int code = m_reader.TestAll(&failedIndex))
        return codeText(m_reader, ZipTextResult, code) + QStringLiteral(" (") + m_reader.LastErrorDetail() + u')';
    return {};
}

// What goes where: each chosen group's entries and the file each lands on.
// Two entries that land on one file refuse the archive.
QString ImportSteps::PlanTargets()
{
    m_rows = ChosenBackupGroups(m_import.Choice);
    m_plan.resize(m_rows.size());
    CaseBlindResolver resolver;
    QSet<QString> targets;
    for (int r = 0; r < m_rows.size(); ++r) {
        const BackupGroupRow& row = m_rows[r];
        QStringList patterns;
        for (const QString& pattern : row.Patterns)
            patterns << (row.FolderWord.isEmpty() ? pattern : row.FolderWord + u'/' + pattern);
        QVector<qint64> indexes;
        if (m_reader.FindEntries(patterns, row.Subfolders, indexes) != ZipReadResult::Success)
            continue;
        for (const qint64 index : std::as_const(indexes)) {
            const ZipEntryInfo& e = m_reader.Entries()[int(index)];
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
                return codeText(m_reader, ZipTextSkipReason, ZipReadSkipReason::DuplicateTarget) + QStringLiteral(" (")
                       + e.StoredName + u')';
            targets.insert(f.Target);
            m_bytesNeeded += e.Size;
            m_plan[r] << f;
        }
    }
    return {};
}

// Whether the declared sizes fit the free space of the data folder's file
// system.
QString ImportSteps::CheckFreeSpace() const
{
    QDir().mkpath(Paths().DataFolder);
    const QStorageInfo volume(Paths().DataFolder);
    if (volume.isValid() && m_bytesNeeded > volume.bytesAvailable())
        return TL(8006, QStringLiteral("Auf dem Laufwerk des Datenordners ist zu wenig Platz frei: %1 Bytes nötig, "
                                      "%2 Bytes frei"),
                  m_bytesNeeded, volume.bytesAvailable());
    return {};
}

// A fresh staging folder in the temp folder, with "new" for the extracted
// files and "old" for the links to the current ones.
QString ImportSteps::MakeStaging()
{
    const QString tempFolder = QDir(Paths().TempFolder).absolutePath();
    QDir().mkpath(tempFolder);
    QByteArray stagingTemplate = native(tempFolder + QStringLiteral("/import-XXXXXX"));
    if (!::mkdtemp(stagingTemplate.data()))
        return tempFolder + QStringLiteral(": ") + systemText(errno);
    Staging = NativeNameText(stagingTemplate);
    QDir().mkpath(Staging + QStringLiteral("/new"));
    QDir().mkpath(Staging + QStringLiteral("/old"));
    return {};
}

// Every planned file extracted and verified into the staging folder, group
// by group; a group the archive does not hold gets its line. A failed
// extraction removes the staging folder.
QString ImportSteps::ExtractIntoStaging()
{
    qint64 bytesDone = 0;
    int serial = 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const BackupGroupRow& row = m_rows[r];
        const QString step = TL(6181, QStringLiteral("Importiere '%1' nach '%2'"), row.Name,
                                row.Group == BackupGroup::Scripts ? Paths().MachineDataFolder : Paths().DataFolder);
        log(step);
        if (m_plan[r].isEmpty()) {
            log(TL(3137, QStringLiteral("Die Sicherungsdaten '%1' konnten in der Sicherungsdatei nicht gefunden werden!"),
                   row.Name));
            continue;
        }
        for (PlannedFile& f : m_plan[r]) {
            ++serial;
            f.Staged = Staging + QStringLiteral("/new/") + QString::number(serial);
            f.Old = Staging + QStringLiteral("/old/") + QString::number(serial);
            if (const int code = m_reader.ExtractEntry(f.Index, f.Staged, true)) {
                const QString detail = m_reader.LastErrorDetail();
                DropStaging();
                return codeText(m_reader, ZipTextResult, code) + QStringLiteral(" (") + detail + u')';
            }
            bytesDone += f.Size;
            if (m_import.Progress)
                m_import.Progress(step, m_bytesNeeded > 0 ? int(bytesDone * 100 / m_bytesNeeded) : 100);
        }
    }
    return {};
}

// The archive closed and the staged files on disk before the swap begins.
void ImportSteps::FinishStaging()
{
    m_reader.Close();
    syncFileSystemOf(Staging);
}

// A group's folder that does not exist yet, made level by level from the
// top, each level noted so that a rollback removes it.
QString ImportSteps::makeMissingRoot(const QString& root)
{
    QStringList missing;
    for (QString up = root; !up.isEmpty() && !QFileInfo::exists(up); up = QFileInfo(up).absolutePath())
        missing.prepend(up);
    for (const QString& level : std::as_const(missing)) {
        if (::mkdir(native(level).constData(), 0777) != 0 && errno != EEXIST)
            return level + QStringLiteral(": ") + systemText(errno);
        m_createdFolders << level;
    }
    return {};
}

// One file into place through the handle of its folder, reached from the
// group's folder without passing a symbolic link: a path that would pass
// one, or end in one, is left out with a line that names it. The current
// file is first linked into the staging folder, then the new one renamed
// over it.
QString ImportSteps::swapOne(PlannedFile& f)
{
    if (!QFileInfo(f.Root).isDir()) {
        if (QString failure = makeMissingRoot(f.Root); !failure.isEmpty())
            return failure;
    }
    QList<QByteArray> made;
    const FolderBelow folder = OpenFolderBelow(native(f.Root), f.Folders, true, f.Name, &made);
    for (const QByteArray& level : std::as_const(made))
        m_createdFolders << NativeNameText(level);
    if (folder.Result == FolderBelow::Outcome::ThroughLink) {
        f.Skipped = true;
        log(TL(6196, QStringLiteral("Die Datei '%1' wurde übersprungen: %2"), f.Target,
               m_reader.GetErrorDescription(ZipTextSkipReason, ZipReadSkipReason::ThroughLink)));
        return {};
    }
    if (folder.Result == FolderBelow::Outcome::Failed)
        return NativeNameText(folder.Path) + QStringLiteral(": ") + systemText(folder.Error);
    const QByteArray name = native(f.Name);
    struct stat st {};
    const bool exists = ::fstatat(folder.Fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && ::linkat(folder.Fd(), name.constData(), AT_FDCWD, native(f.Old).constData(), 0) != 0)
        return f.Target + QStringLiteral(": ") + systemText(errno);
    f.HadOld = exists;
    if (::renameat(AT_FDCWD, native(f.Staged).constData(), folder.Fd(), name.constData()) != 0) {
        const QString failure = f.Target + QStringLiteral(": ") + systemText(errno);
        if (exists)
            ::unlink(native(f.Old).constData());
        return failure;
    }
    m_done.push_back(&f);
    log(TL(6188, QStringLiteral("Importiert: %1"), f.Entry));
    if (m_import.Swapped)
        m_import.Swapped(f.Target);
    return {};
}

// The planned files swapped in, in plan order; the first failure stops it.
QString ImportSteps::SwapIn()
{
    for (QVector<PlannedFile>& files : m_plan) {
        for (PlannedFile& f : files) {
            if (QString failure = swapOne(f); !failure.isEmpty())
                return failure;
        }
    }
    return {};
}

// After a failed swap: each swapped file back as it was, newest first, then
// the folders made here removed, deepest first, then the staging folder.
void ImportSteps::RollBack()
{
    for (auto it = m_done.rbegin(); it != m_done.rend(); ++it) {
        const PlannedFile& f = **it;
        const FolderBelow folder = OpenFolderBelow(native(f.Root), f.Folders, false);
        if (folder.Result != FolderBelow::Outcome::Open)
            continue;
        if (f.HadOld)
            ::renameat(AT_FDCWD, native(f.Old).constData(), folder.Fd(), native(f.Name).constData());
        else
            ::unlinkat(folder.Fd(), native(f.Name).constData(), 0);
    }
    for (auto it = m_createdFolders.crbegin(); it != m_createdFolders.crend(); ++it)
        ::rmdir(native(*it).constData());
    DropStaging();
}

// Each restored group's counts in the log and its effects (a restart, the
// restored options' mark); the files imported in all.
qint64 ImportSteps::ReportGroups(bool* restart)
{
    qint64 total = 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_plan[r].isEmpty())
            continue;
        const qint64 imported =
            std::count_if(m_plan[r].cbegin(), m_plan[r].cend(), [](const PlannedFile& f) { return !f.Skipped; });
        total += imported;
        log(TL(6189, QStringLiteral("Dateien importiert: %1"), imported));
        if (imported < m_plan[r].size())
            log(TL(6190, QStringLiteral("Dateien übersprungen: %1"), m_plan[r].size() - imported));
        if (m_rows[r].SetsRestart)
            *restart = true;
        if (m_rows[r].Group == BackupGroup::Options)
            MarkSettingsRestored();
    }
    return total;
}

} // namespace

bool DataImport::Run()
{
    m_restart = false;
    m_imported = 0;
    m_staging.clear();
    log(QString(50, u'-'));
    log(TL(6183, QStringLiteral("Sicherungsdatei: %1"), ArchivePath));

    ImportSteps steps(*this);
    if (QString reason = steps.CheckWholeArchive(); !reason.isEmpty())
        return refuse(reason);
    if (QString reason = steps.PlanTargets(); !reason.isEmpty())
        return refuse(reason);
    if (QString reason = steps.CheckFreeSpace(); !reason.isEmpty())
        return refuse(reason);
    if (QString reason = steps.MakeStaging(); !reason.isEmpty())
        return refuse(reason);
    m_staging = steps.Staging;
    if (QString reason = steps.ExtractIntoStaging(); !reason.isEmpty())
        return refuse(reason);
    steps.FinishStaging();
    if (QString failure = steps.SwapIn(); !failure.isEmpty()) {
        steps.RollBack();
        return refuse(failure);
    }
    m_imported = steps.ReportGroups(&m_restart);
    steps.DropStaging();
    if (m_imported > 0)
        log(TL(6187, QStringLiteral("Es wurden insgesamt %1 Dateien importiert."), m_imported));
    return true;
}
