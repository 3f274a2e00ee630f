/*
 * Converts entries' time stamps to and from local date values, reads and copies their attributes
 * and times, and copies whole folder trees. A date value counts days from 1899-12-30 with the time
 * of day as the fraction. The date getters go through dateOf, which tries FileTimeToDateValue and
 * logs a moment that has no date value, so their callers get a marker value instead of an error.
 * Setting a time runs the other way, through DateValueToFileTime. The tree copy works on open
 * folder descriptors and keeps its state in one CopyWalk per call, skipping entries it cannot
 * copy.
 */
#include "filesystem/FileTimes.h"
#include "filesystem/NativeFile.h"
#include "core/ErrorHandler.h"
#include "core/LongPath.h"
#include "filesystem/SystemError.h"
#include "filesystem/TemporaryNames.h"
#include "filesystem/TreeWalk.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/SymbolicLinks.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "core/DateValue.h"

#include <QDate>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("z_Filesystem");
// Day zero of the date values. 1970-01-01 lies 25569 days after it, so midnight of that day is
// 25569.0.
const qint64 kEpochJulianDay = QDate(1899, 12, 30).toJulianDay();



// False when the moment does not fit the platform's time_t, where the cast would otherwise wrap to
// a different moment, or when localtime_r cannot express the year.
bool localTime(const FileTime& time, struct tm* out)
{
    const time_t t = time_t(time.Seconds);
    if (qint64(t) != time.Seconds)
        return false;
    return ::localtime_r(&t, out) != nullptr;
}

// The conversion the five date forms share; a moment no date value holds is
// logged under the operation's marker.
double dateOf(const FileTime& time, const QString& path, bool dateOnly, const char* marker)
{
    bool valid = true;
    const double value = FileTimeToDateValue(time, dateOnly, &valid);
    if (valid)
        return value;
    try {
        struct tm tm {};
        localTime(time, &tm);
        // The year is widened before 1900 is added, since tm_year may lie close to the limit of
        // int. tm_mon counts from 0, hence the + 1.
        const QString picture = QStringLiteral("Y%1M%2D%3H%4M%5S%6")
                                    .arg(qint64(tm.tm_year) + 1900)
                                    .arg(tm.tm_mon + 1)
                                    .arg(tm.tm_mday)
                                    .arg(tm.tm_hour)
                                    .arg(tm.tm_min)
                                    .arg(tm.tm_sec);
        // Built for its number and description in the log text; it is not thrown.
        const AppError fault(AppErr::InvalidCall, kModule, QStringLiteral("Invalid procedure call or argument"));
        const QString text = TL(1797, QStringLiteral("Die Datei '%1' besitzt ein ungültiges Datum!"), path)
            + QLatin1String(marker) + picture + QStringLiteral(" - ") + QString::number(fault.Number)
            + QStringLiteral(" - ") + fault.Description + QStringLiteral(" - ") + QString::number(30);
        LogFehler(text, false, true);
        LogProtokoll(text, true);
    } catch (const std::exception&) {
        // The date forms never fail towards their caller.
    }
    return InvalidFileDate;
}

// Answers 0 for an empty path or an entry that is not found, and InvalidFileDate for an entry
// whose time has no date value. Callers can thus tell the two apart, but 0 is also the date value
// of 1899-12-30 00:00.
double dateOfPath(const QString& path, bool creation, const char* marker)
{
    FindData data;
    if (path.isEmpty() || !FindEntry(WithoutTrailingSlash(path), data))
        return 0;
    return dateOf(creation ? data.CreationTime : data.LastWriteTime, path, false, marker);
}

struct timespec toTimespec(const FileTime& t)
{
    struct timespec ts {};
    ts.tv_sec = time_t(t.Seconds);
    ts.tv_nsec = long(t.Nanoseconds);
    return ts;
}

// ---- copying a tree ----------------------------------------------------

// Copies the bytes of one open file into another.
bool copyContent(int in, const struct stat& inStat, int out)
{
    // Three ways in order of cost: a clone of the data, a copy inside the kernel, then reading and
    // writing through a buffer.
    if (CloneFileData(in, inStat, out))
        return true;
    for (;;) {
        // With null offsets the call advances the file positions of both descriptors. That lets
        // the loop below take over in mid-file: if 1 GiB went through before the kernel refused,
        // read and write carry on from there. The size is only an upper limit per call; a smaller
        // count just means another round, and 0 is the end of the source.
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (n == 0)
            return true;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        // These errors say that this way is not available for the two files. Others, such as a
        // full disk, would meet the buffer loop as well, so they end the copy.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        break; // the kernel cannot do it here: copy by hand
    }
    std::vector<char> buffer(size_t(1) << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than offered. If it takes 4096 of a full buffer, the next
        // round offers the rest from offset 4096; without this loop the remainder would be
        // dropped.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += w;
        }
    }
}

// One recursive copy, used for a single source and target. It works as far as it can: an entry
// that cannot be read or written is left out and the walk goes on. Only a folder that cannot be
// reopened on the way back up ends it early, through m_lost.
class CopyWalk {
public:
    // Target folders of this copy; a source folder that is one of them (the
    // target lies inside the source) is not copied into itself.
    void addTarget(int fd)
    {
        FolderId id;
        // Device and inode together identify a folder, whatever path leads to it; inode numbers
        // alone repeat between file systems.
        if (FolderIdOf(fd, id))
            m_targets.insert({id.Device, id.Inode});
    }

    // Both descriptors are references because deeper levels may close them and open them again
    // under other numbers. Afterwards either may be -1 when the walk was lost, so the caller
    // closes what is left and must not use a copy of the old number. The folder is listed
    // completely before anything is copied, so the loop needs no directory stream that would have
    // to outlive the closing.
    void copyFolder(int& src, int& tgt, int depth)
    {
        FolderId self;
        std::vector<FolderEntry> entries;
        if (!FolderIdOf(src, self) || !ListFolder(src, entries))
            return;
        // Pushed here and popped after the loop, which is left by break and not by return so that
        // the pair stays matched.
        m_stack.push_back(self);
        for (const FolderEntry& entry : entries) {
            struct stat st {};
            // An entry that vanished since the listing is skipped. Links are not followed, so a
            // link to a folder is copied as a link and never descended into.
            if (::fstatat(src, entry.Name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR(st.st_mode))
                copySubFolder(src, tgt, entry.Name, depth);
            else if (S_ISREG(st.st_mode))
                copyFile(src, tgt, entry.Name, st);
            else if (S_ISLNK(st.st_mode))
                copyLink(src, tgt, entry.Name);
            // Devices, pipes and sockets have no content to copy.
            if (m_lost)
                break;
        }
        m_stack.pop_back();
    }

private:
    QByteArray temporaryName() { return NewTemporaryName(); }

    void copySubFolder(int& src, int& tgt, const QByteArray& name, int depth)
    {
        // Each folder level is a level of recursion. Below the depth the stack can carry, the
        // subtree is left out instead of overflowing the stack.
        if (!StackRoomLeft())
            return;
        // O_NOFOLLOW covers the time since the entry was examined: if a link has taken the
        // folder's place meanwhile, the open fails and the walk stays inside the source.
        int childSrc = ::openat(src, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (childSrc < 0)
            return;
        FolderId id;
        // Two kinds of endless descent are cut off here. Copying /a into /a/b meets b as a
        // registered target and passes it over. A folder that is its own ancestor, as a bind mount
        // can make it, is found on the stack.
        if (!FolderIdOf(childSrc, id) || m_targets.count({id.Device, id.Inode})
            || std::find(m_stack.begin(), m_stack.end(), id) != m_stack.end()) {
            ::close(childSrc);
            return;
        }
        ::mkdirat(tgt, name.constData(), 0777);
        // The result of mkdirat is not needed, since a folder already there is merged into. This
        // open decides: a file or link under the name makes it fail, and the subtree is left out.
        int childTgt = ::openat(tgt, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (childTgt < 0) {
            ::close(childSrc);
            return;
        }
        // Registered before descending, so that a source folder which is also this new target is
        // recognised further down.
        addTarget(childTgt);
        // Limits how many descriptors a deep tree holds open. Were the limit 4, folders at depths
        // 0 to 2 would stay open, while from depth 3 on the parent pair is closed for as long as
        // its subfolder is being copied.
        const bool release = depth + 1 >= kHeldFolderLevels;
        FolderId srcId, tgtId;
        if (release) {
            // The identities must be taken while the descriptors are still open; ReopenParent gets
            // them to find the same two folders again.
            FolderIdOf(src, srcId);
            FolderIdOf(tgt, tgtId);
            ::close(src);
            ::close(tgt);
            src = tgt = -1;
        }
        copyFolder(childSrc, childTgt, depth + 1);
        // The way back up starts from the child descriptors, so they are closed only after this.
        // Once the walk is lost deeper down, the children may be -1 themselves and no reopening is
        // tried. A failure here leaves src or tgt unusable, and m_lost then stops the loops of all
        // levels above.
        if (release && !m_lost
            && (!ReopenParent(childSrc, srcId, src) || !ReopenParent(childTgt, tgtId, tgt)))
            m_lost = true;
        if (childSrc >= 0)
            ::close(childSrc);
        if (childTgt >= 0)
            ::close(childTgt);
    }

    // Builds the copy under a temporary name and renames it into place, so an existing target
    // keeps its old content until the new one is complete. On failure the temporary file is
    // removed and the target stays as it was.
    void copyFile(int src, int tgt, const QByteArray& name, const struct stat& st)
    {
        const int in = OpenForReadingAt(src, name.constData(), O_RDONLY | O_NOFOLLOW);
        if (in < 0)
            return;
        const QByteArray tmp = temporaryName();
        // O_EXCL refuses a name that is already taken instead of writing into that file. Until the
        // copy is complete, only the owner can open it.
        const int out = ::openat(tgt, tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0) {
            ::close(in);
            return;
        }
        struct stat existing {};
        const bool replaces = ::fstatat(tgt, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
        // Taken from the record read before the file was opened, so reading the source does not
        // show in the copied access time.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        // The order matters: writing would move the modification time and may clear set-user-ID
        // bits, so mode and times follow the content. fchmod is not subject to the umask, and the
        // open descriptor stays writable even when the mode is read-only.
        bool ok = copyContent(in, st, out) && ::fchmod(out, st.st_mode & 07777) == 0 && ::futimens(out, times) == 0;
        // A file that replaces another is on the disk before it takes the
        // other's name, so a crash cannot leave an empty file there.
        if (ok && replaces)
            ok = ::fsync(out) == 0;
        // close stands first so that it runs even when ok is already false. Its result counts
        // because some file systems report a failed write only here.
        ok = ::close(out) == 0 && ok;
        ::close(in);
        if (ok && ::renameat(tgt, tmp.constData(), tgt, name.constData()) == 0) {
            // The attributes go on by the final name, after the rename. Their result is not looked
            // at: the copied file stays in place either way.
            const quint32 attributes = Win32AttributesOf(src, name.constData(), st);
            WriteWin32AttributesAt(tgt, name.constData(), attributes);
            return;
        }
        ::unlinkat(tgt, tmp.constData(), 0);
    }

    // A link cannot be created over an existing entry, but a rename can replace one, so the link
    // is made under a temporary name first. If the rename fails, for instance because a folder
    // holds the name, the temporary link is removed.
    void copyLink(int src, int tgt, const QByteArray& name)
    {
        const QByteArray tmp = temporaryName();
        if (CopyLinkAt(src, name.constData(), tgt, tmp.constData())
            && ::renameat(tgt, tmp.constData(), tgt, name.constData()) != 0)
            ::unlinkat(tgt, tmp.constData(), 0);
    }

    // Device and inode of the target folders opened so far. Entries are not taken out again, so a
    // finished target folder is still recognised later in the walk.
    std::set<std::pair<dev_t, ino_t>> m_targets;
    // The source folders from the top down to the one being copied.
    std::vector<FolderId> m_stack;
    // Set when a folder closed to save descriptors could not be reached again. It is not reset, so
    // a CopyWalk in that state copies nothing further.
    bool m_lost = false;
};

} // namespace

// The tolerance of 1e-9 days is under a tenth of a millisecond, while one second is about 1.16e-5
// days, so no neighbouring whole second is taken for the marker.
bool IsInvalidFileDate(double value) { return std::fabs(value - InvalidFileDate) < 1e-9; }

// An invalid date on either side answers false, in both directions. False therefore does not mean
// that the candidate is older or equally old.
bool IsFileDateNewer(double candidate, double than)
{
    if (IsInvalidFileDate(candidate) || IsInvalidFileDate(than))
        return false;
    return candidate > than;
}

namespace {
// The date value of a moment whose offset from UTC is known; false outside
// the years 100 to 9999.
bool dateValueWithOffset(qint64 seconds, int offset, bool dateOnly, double& value)
{
    static const qint64 firstDay = QDate(100, 1, 1).toJulianDay();
    static const qint64 lastDay = QDate(9999, 12, 31).toJulianDay();
    const qint64 local = seconds + offset;
    // Rounds down where the division rounds towards zero. For local = -1 the quotient is 0 and the
    // remainder negative, giving day -1 and second 86399: 23:59:59 on 1969-12-31.
    const qint64 dayOf1970 = local / 86400 - (local % 86400 < 0 ? 1 : 0);
    const qint64 secondOfDay = local - dayOf1970 * 86400;
    const qint64 julian = dayOf1970 + 2440588;
    if (julian < firstDay || julian > lastDay)
        return false;
    const qint64 days = julian - kEpochJulianDay;
    if (dateOnly) {
        value = double(days);
        return true;
    }
    const double fraction = double(secondOfDay) / 86400.0;
    // For days before the epoch the fraction is subtracted: 06:00 on 1899-12-29 has days = -1 and
    // fraction 0.25, which gives -1.25, not -0.75.
    value = days >= 0 ? double(days) + fraction : double(days) - fraction;
    return true;
}
} // namespace

// Fractions of a second are dropped. Outside the years 100 to 9999 the result is InvalidFileDate
// and *valid is false; valid may be null.
double FileTimeToDateValue(const FileTime& time, bool dateOnly, bool* valid)
{
    // In an hour without a change of offset the wall clock is the moment
    // moved by the hour's offset, found once for all the entries of the hour.
    if (int offset = 0; SteadyUtcOffset(time.Seconds, offset)) {
        // A moment outside the range is not settled here but falls through to the general way
        // below, which reports it.
        if (double value = 0; dateValueWithOffset(time.Seconds, offset, dateOnly, value)) {
            if (valid)
                *valid = true;
            return value;
        }
    }
    struct tm tm {};
    // A failed conversion becomes year 0, so the range test below catches it as well.
    const qint64 year = localTime(time, &tm) ? qint64(tm.tm_year) + 1900 : 0;
    if (year < 100 || year > 9999) {
        if (valid)
            *valid = false;
        return InvalidFileDate;
    }
    if (valid)
        *valid = true;
    // Noon on 1970-01-01 local time gives 25569 here and a fraction of 0.5, together 25569.5.
    const qint64 days = QDate(int(year), tm.tm_mon + 1, tm.tm_mday).toJulianDay() - kEpochJulianDay;
    if (dateOnly)
        return double(days);
    const double fraction = double(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
    // Before the epoch the whole days count back while the time still runs
    // forward through the day.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

// The result has whole seconds with zero nanoseconds, so a file time taken to a date value and
// back loses its fraction of a second.
FileTime DateValueToFileTime(double value)
{
    // Away from a change of offset the one moment of that wall clock is
    // found without mktime, which reads the time-zone file each time: the
    // walks and the preview convert the dates of every entry.
    if (qint64 seconds = 0; SteadyLocalDateValueToUnixSeconds(value, seconds))
        return FileTime{seconds, 0};
    const QDateTime local = FromDateValue(value);
    struct tm tm {};
    // struct tm counts years from 1900 and months from 0.
    tm.tm_year = local.date().year() - 1900;
    tm.tm_mon = local.date().month() - 1;
    tm.tm_mday = local.date().day();
    tm.tm_hour = local.time().hour();
    tm.tm_min = local.time().minute();
    tm.tm_sec = local.time().second();
    tm.tm_isdst = -1; // the offset in force on that day
    return FileTime{qint64(::mktime(&tm)), 0};
}

// In this and the following forms the marker goes into the log text, where it tells which form met
// the invalid date.
double xGetCreationDateByWFD(const FindData& data, const QString& path, bool dateOnly)
{
    return dateOf(data.CreationTime, path, dateOnly, " Err2: ");
}

double xGetModifiedDateByWFD(const FindData& data, const QString& path, bool dateOnly)
{
    return dateOf(data.LastWriteTime, path, dateOnly, " Err5: ");
}

double xGetAccessDateByWFD(const FindData& data, const QString& path, bool dateOnly)
{
    return dateOf(data.LastAccessTime, path, dateOnly, " Err7: ");
}

// Fills dates in the order last write, creation, last access; times and markers must keep that
// same order. The three offsets are looked up in one call.
void xGetDatesByWFD(const FindData& data, const QString& path, double dates[3])
{
    const FileTime* times[3] = {&data.LastWriteTime, &data.CreationTime, &data.LastAccessTime};
    static const char* const markers[3] = {" Err5: ", " Err2: ", " Err7: "};
    const qint64 seconds[3] = {times[0]->Seconds, times[1]->Seconds, times[2]->Seconds};
    int offsets[3] = {0, 0, 0};
    bool steady[3] = {false, false, false};
    SteadyUtcOffsets(seconds, offsets, steady, 3);
    // Each date is settled on its own. Without a steady offset, or outside the date range, only
    // that one takes the slower way through dateOf, which also does the logging.
    for (int i = 0; i < 3; ++i)
        if (!steady[i] || !dateValueWithOffset(seconds[i], offsets[i], false, dates[i]))
            dates[i] = dateOf(*times[i], path, false, markers[i]);
}

double xGetCreationDateByPath_W(const QString& path) { return dateOfPath(path, true, " Err3: "); }

double xGetModifiedDateByPath_W(const QString& path) { return dateOfPath(path, false, " Err9: "); }

// Answers 0 on failure and leaves the reason as the last system error. After an exception, 0 is
// returned as well, but the report goes to Fehlerbehandlung.
quint32 xGetFileAttributesWide(const QString& path)
{
    try {
        quint32 word = 0;
        if (path.isEmpty() || !ReadWin32Attributes(MakeLongPath(path), &word)) {
            // For an empty path no system call has run, so errno would be left over from something
            // earlier; ENOENT is given instead.
            SetLastSystemErrorFromErrno(path.isEmpty() ? ENOENT : errno);
            return 0;
        }
        return word;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xGetFileAttributesWide"), kModule, 10, AppErrorFromException(e, kModule), {path});
        return 0;
    }
}

// Reads the source's attributes first, so the target is untouched when they cannot be had. The
// texts name the path that failed: the source when reading, the target when writing.
QString xCopyFileAttributeW(const QString& sourcePath, const QString& targetPath)
{
    try {
        quint32 word = 0;
        if (!ReadWin32Attributes(MakeLongPath(sourcePath), &word))
            return TL(2898, QStringLiteral("Die Attribute des Ordners '%1' konnten nicht ermittelt werden: %2 (%3)"),
                      sourcePath, ErrnoText(errno), QStringLiteral("xCopyFileAttributeW"));
        if (!WriteWin32Attributes(MakeLongPath(targetPath), word))
            return TL(2899, QStringLiteral("Die Attribute des Ordners '%1' konnten nicht geändert werden: %2 (%3)"),
                      targetPath, ErrnoText(errno), QStringLiteral("xCopyFileAttributeW"));
        return QString();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xCopyFileAttributeW"), kModule, 10, AppErrorFromException(e, kModule),
                         {sourcePath, targetPath});
        return QString();
    }
}

namespace {

// The source's times and attributes onto the target, each the entry itself
// in its folder (a link is the link).
QString copyFileDateAt(int sourceDir, const char* sourceName, int targetDir, const char* targetName)
{
    // Read before anything is written: when the source is missing, the target keeps its attributes
    // and times.
    FindData source;
    if (!FindEntryAt(sourceDir, sourceName, source))
        return QStringLiteral("FindFirstFile1: ") + GetWin32ErrorText(GetLastSystemError());
    WriteWin32AttributesAt(targetDir, targetName, Win32Attr::Normal);
    QString result;
    struct stat st {};
    // Only asks whether the target exists, so that a missing target is reported as "CreateFile: "
    // and a refused change of times as "SetFileTime: ".
    if (::fstatat(targetDir, targetName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        result = QStringLiteral("CreateFile: ") + ErrnoText(errno);
    } else {
        // utimensat expects the access time first and the modification time second.
        const struct timespec times[2] = {toTimespec(source.LastAccessTime), toTimespec(source.LastWriteTime)};
        if (::utimensat(targetDir, targetName, times, AT_SYMLINK_NOFOLLOW) != 0)
            result = QStringLiteral("SetFileTime: ") + ErrnoText(errno);
    }
    // The target ends with the source's attributes, whatever it had.
    WriteWin32AttributesAt(targetDir, targetName, source.Attributes);
    return result;
}

} // namespace

QString xCopyFileDate_W(const QString& sourcePath, const QString& targetPath)
{
    try {
        const PathAt source(MakeLongPath(sourcePath));
        if (!source.IsValid()) {
            SetLastSystemErrorFromErrno(source.Error());
            return QStringLiteral("FindFirstFile1: ") + GetWin32ErrorText(GetLastSystemError());
        }
        const PathAt target(MakeLongPath(targetPath));
        // The source is looked up even though the target's folder cannot be reached: when both are
        // missing, the source's error is the one reported, just as in copyFileDateAt.
        if (!target.IsValid()) {
            FindData seen;
            if (!FindEntryAt(source.Dir(), source.Name(), seen))
                return QStringLiteral("FindFirstFile1: ") + GetWin32ErrorText(GetLastSystemError());
            return QStringLiteral("CreateFile: ") + ErrnoText(target.Error());
        }
        return copyFileDateAt(source.Dir(), source.Name(), target.Dir(), target.Name());
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xCopyFileDate_W"), kModule, 10, AppErrorFromException(e, kModule),
                         {sourcePath, targetPath});
        return QString();
    }
}

QString xCopyFileDateAt(int sourceDir, const char* sourceName, int targetDir, const char* targetName)
{
    try {
        return copyFileDateAt(sourceDir, sourceName, targetDir, targetName);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xCopyFileDate_W"), kModule, 10, AppErrorFromException(e, kModule),
                         {QString::fromLocal8Bit(sourceName), QString::fromLocal8Bit(targetName)});
        return QString();
    }
}

// Sets last access and last write to the same moment. A date of 0 stands for now and is replaced
// in the caller's variable, so the caller learns the value used. Consequently 1899-12-30 00:00
// itself cannot be set.
QString xChangeFileDate_W(const QString& path, double& date)
{
    // Tells the error handler how far the call had come: 10 converting the date, 20 opening the
    // entry, 30 setting the times.
    int step = 10;
    try {
        if (date == 0)
            date = NowDateValue();
        const FileTime time = DateValueToFileTime(date);
        step = 20;
        PathAt at(MakeLongPath(path));
        // The entry itself: a link under the name gets its own times, and
        // what it leads to is never touched.
        int fd = -1;
        // Zeroed so that the link test below is false when the entry could not be examined; fd
        // then stays -1 and the error text follows.
        struct stat st {};
        // Leaves fd in one of three states: a descriptor, AT_FDCWD for a link, which O_NOFOLLOW
        // would refuse to open, or -1 for a failure. O_NONBLOCK keeps the open from waiting on a
        // pipe that has no reader.
        if (at.IsValid() && ::fstatat(at.Dir(), at.Name(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(st.st_mode))
            fd = ::openat(at.Dir(), at.Name(),
                          S_ISDIR(st.st_mode) ? O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC
                                              : O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        else if (at.IsValid() && S_ISLNK(st.st_mode))
            fd = AT_FDCWD;
        // Compared with -1 exactly, because AT_FDCWD is a negative number too and means a link
        // here, not a failure.
        if (fd == -1)
            return QStringLiteral("CreateFile: ") + ErrnoText(at.IsValid() ? errno : at.Error())
                + QStringLiteral(" (") + path + u')';
        step = 30;
        const struct timespec times[2] = {toTimespec(time), toTimespec(time)};
        QString result;
        const bool set = fd == AT_FDCWD ? ::utimensat(at.Dir(), at.Name(), times, AT_SYMLINK_NOFOLLOW) == 0
                                        : ::futimens(fd, times) == 0;
        // The text is made before the descriptor is closed, as close could overwrite errno.
        if (!set)
            result = QStringLiteral("SetFileTime: ") + ErrnoText(errno) + QStringLiteral(" (") + path + u')';
        if (fd != AT_FDCWD)
            ::close(fd);
        return result;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xChangeFileDate_W"), kModule, step, AppErrorFromException(e, kModule),
                         {path, date});
        return QString();
    }
}

// The letters follow the order of the table: hidden and read-only with brackets and a leading
// blank give " <HR>". The leading text appears only together with brackets, and without letters
// the result is empty. Bits that have no row are passed over.
QString xFormatFileAttribute(quint32 attributes, bool brackets, const QString& leading)
{
    static const struct {
        char letter;
        quint32 bit;
    } kLetters[] = {
        {'A', Win32Attr::Archive},   {'C', Win32Attr::Compressed},        {'D', Win32Attr::Directory},
        {'E', Win32Attr::Encrypted}, {'H', Win32Attr::Hidden},            {'I', Win32Attr::NotContentIndexed},
        {'L', Win32Attr::ReparsePoint}, {'N', Win32Attr::Normal},         {'O', Win32Attr::Offline},
        {'P', Win32Attr::Sparse},    {'R', Win32Attr::ReadOnly},          {'S', Win32Attr::System},
        {'T', Win32Attr::Temporary}, {'V', Win32Attr::Virtual},
    };
    // Must come before the loop, which would read the marker for unknown attributes as a set of
    // bits.
    if (attributes == Win32Attr::Invalid)
        return QString();
    QString letters;
    for (const auto& row : kLetters)
        if ((attributes & row.bit) == row.bit)
            letters += QLatin1Char(row.letter);
    if (brackets && !letters.isEmpty())
        return leading + u'<' + letters + u'>';
    return letters;
}

// Copies the content of the source folder into the target folder, not the source folder itself.
// There is no result: when either folder cannot be opened, the call ends without copying.
void xCopyFilesRekursivWide(const QString& sourceFolder, const QString& targetFolder)
{
    try {
        int src = OpenFolder(MakeLongPath(sourceFolder));
        if (src < 0)
            return;
        int tgt = OpenFolder(MakeLongPath(targetFolder));
        if (tgt < 0) {
            ::close(src);
            return;
        }
        CopyWalk walk;
        // The top target has to be known before the walk starts, or a target inside the source
        // would be copied into itself.
        walk.addTarget(tgt);
        walk.copyFolder(src, tgt, 0);
        // The walk may have closed either descriptor and left it at -1, so each is tested before
        // it is closed.
        if (src >= 0)
            ::close(src);
        if (tgt >= 0)
            ::close(tgt);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xCopyFilesRekursivWide"), kModule, 10, AppErrorFromException(e, kModule),
                         {sourceFolder, targetFolder});
    }
}
