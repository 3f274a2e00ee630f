#include "tools/filelock/FileLockCheck.h"

#include "core/LongPath.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "filesystem/NativeFile.h"
#include "platform/NativeName.h"
#include "settings/Ini.h"
#include "settings/Translate.h"
#include "system/LockedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString kSection = QStringLiteral("FileLock");
const QString kMissing = QStringLiteral("!(nix].-.");

constexpr long kSharingViolation = 32;
constexpr long kLockViolation = 33;

bool regularOrFolder(mode_t mode) { return S_ISREG(mode) || S_ISDIR(mode); }

QString freeLine() { return TL(6202, QStringLiteral("Der Zugriff auf die Datei ist von keinem Prozess blockiert.")); }

QString accessErrorLine(long error)
{
    return TL(6214, QStringLiteral("Beim Zugriff auf die Datei trat ein Fehler auf: %1"), GetWin32ErrorText(error));
}

// Opens for reading with read and write sharing; the error number, 0 when
// it opened (it is closed at once).
long tryOpen(const QString& path)
{
    struct stat st {};
    if (::stat(NativeNameBytes(path).constData(), &st) == 0 && !regularOrFolder(st.st_mode))
        return kNotAFileOrFolder;
    // Non-blocking so that an entry that became a FIFO meanwhile cannot hold
    // the window; the type is checked again on what was opened.
    const int fd = OpenShared(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, FileShare::ReadWrite);
    if (fd < 0) {
        const long error = GetLastSystemError();
        return error != 0 ? error : 1117;
    }
    FdCloser closer(fd);
    if (::fstat(fd, &st) == 0 && !regularOrFolder(st.st_mode))
        return kNotAFileOrFolder;
    return 0;
}

void describeHolder(const QString& path, FileLockReport& report)
{
    QStringList info;
    QStringList error;
    bool failed = false;
    report.ProcessCount = GetLockedProcessInfo(path, info, error, failed, false);
    if (failed) {
        report.LookupFailed = true;
        report.ProcessCount = 0;
        report.Lines << TL(6206, QStringLiteral("Der blockierende Prozess konnte nicht identifiziert werden: %1 (%2: %3)"),
                           error.value(0), error.value(1), error.value(2));
        return;
    }
    if (report.ProcessCount == 0 || info.size() < 4) {
        report.Lines << freeLine();
        return;
    }
    QString name = info[1];
    const QString program = info[2];
    if (!name.isEmpty() && program.endsWith(name, Qt::CaseInsensitive))
        name = xGetFileNameWithoutExtension(name);
    report.ProcessName = name;
    QString line = TL(6203, QStringLiteral("Blockierender Prozess: %1"), name);
    if (info[3] == u"3")
        line += QStringLiteral(" (") + TL(6204, QStringLiteral("Systemdienst")) + u')';
    report.Lines << line;
    report.ProcessId = info[0];
    report.Lines << TL(6215, QStringLiteral("Prozess-ID: %1"), info[0]);
    if (!program.isEmpty()) {
        report.ProcessPath = program;
        report.Lines << TL(6216, QStringLiteral("Prozess-Pfad: %1"), program);
    }
}

} // namespace

QString FileLockStartLine(const QString& path)
{
    return TL(6213, QStringLiteral("Überprüfung der Datei '%1' wird gestartet..."), path);
}

FileLockReport ExamineFileLock(const QString& path)
{
    FileLockReport report;
    if (!xExistFile_W(path)) {
        report.Lines << TL(4085, QStringLiteral("Die Datei '%1' konnte nicht gefunden werden!"), path);
        return report;
    }
    report.Found = true;
    report.OpenError = tryOpen(MakeLongPath(path));
    if (report.OpenError == 0)
        report.Lines << freeLine();
    else if (report.OpenError == kSharingViolation || report.OpenError == kLockViolation)
        describeHolder(path, report);
    else
        report.Lines << accessErrorLine(report.OpenError);
    return report;
}

FileLockList LoadFileLockList(const SettingsDictionary& dic)
{
    FileLockList list;
    for (int i = 0;; ++i) {
        const QString value = ProfileGetItemDIC(kSection, u'F' + QString::number(i), kMissing, dic);
        if (value == kMissing)
            break;
        list.Files << value;
    }
    list.Text = ProfileGetItemDIC(kSection, QStringLiteral("FF"), QString(), dic);
    return list;
}

void SaveFileLockList(FileLockList list, SettingsDictionary& dic)
{
    ProfileDeleteSectionDIC(kSection, dic);
    if (!list.Files.contains(list.Text))
        list.Files << list.Text;
    for (int i = 0; i < list.Files.size(); ++i)
        ProfileSaveItemDIC(kSection, u'F' + QString::number(i), list.Files[i], dic);
    ProfileSaveItemDIC(kSection, QStringLiteral("FF"), list.Text, dic);
}

bool AddFileToList(QStringList& files, const QString& path)
{
    if (files.contains(path))
        return false;
    files << path;
    return true;
}

bool RemoveFileFromList(QStringList& files, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    return files.removeOne(trimmed);
}
