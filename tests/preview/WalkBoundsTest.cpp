// Walks that must end, through the real program and through the copy
// preview: a target inside its source, a source inside its target, a link
// that leads back to a folder holding the pair, FIFOs and sockets in the
// source, and trees deeper than any walk goes. For each case the program
// runs the profile ("dorader Profile -h") on one copy of the trees, with a
// time limit so that a walk that does not end fails instead of blocking, and
// the preview is built in this process on another copy; the run's tree must
// be the one written down for the case, and the preview must plan exactly
// that.
//
// Trees are read without following links or opening anything but plain
// files: a folder is "rel/", a link "rel" -> its text (the links of a tree
// are listed besides), a FIFO, socket or device "(special)", a file its
// content.
#include "AgreementCases.h"
#include "filesystem/TreeWalk.h"

#include <QDir>

#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace agreement;

namespace {

constexpr int kRunLimitMs = 60000;

Tree layoutOf(const QString& root, QStringList* links = nullptr)
{
    Tree out;
    const std::function<void(const QString&)> walk = [&](const QString& rel) {
        const QString folder = rel.isEmpty() ? root : root + u'/' + rel;
        const QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const QString entry = rel.isEmpty() ? name : rel + u'/' + name;
            const QByteArray native = QFile::encodeName(root + u'/' + entry);
            struct stat st {};
            if (::lstat(native.constData(), &st) != 0)
                continue;
            if (S_ISLNK(st.st_mode)) {
                char text[4096];
                const ssize_t n = ::readlink(native.constData(), text, sizeof text);
                out.insert(entry, QString::fromUtf8(text, n < 0 ? 0 : int(n)));
                if (links)
                    *links << entry;
            } else if (S_ISDIR(st.st_mode)) {
                out.insert(entry + u'/', QString());
                walk(entry);
            } else if (S_ISREG(st.st_mode)) {
                out.insert(entry, QString::fromUtf8(ReadAll(root + u'/' + entry)));
            } else {
                out.insert(entry, QStringLiteral("(special)"));
            }
        }
    };
    walk(QString());
    return out;
}

void putFifo(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
}

void putSocket(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(native.size()), sizeof address.sun_path);
    std::copy(native.begin(), native.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

void putLink(const QString& path, const char* text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(::symlink(text, QFile::encodeName(path).constData()), 0);
}

struct WalkCase {
    const char* name;
    int copyMode;
    const char* source; // relative to the copy
    const char* target;
    const char* more;
    std::function<void(const QString& copy)> lay;
    Tree after;       // the run's copy afterwards
    const char* line; // the one line the run writes for the case ("%1" the copy's folder)
    QStringList links = {}; // the links among them
    const char* unplanned = nullptr; // a folder of the run's copy the preview has no say in
};

const Tree kSource = {{"src/", ""}, {"src/a.txt", "a"}, {"src/sub/", ""}, {"src/sub/b.txt", "b"}};

void laySource(const QString& copy)
{
    putFile(copy + "/src/a.txt", "a");
    putFile(copy + "/src/sub/b.txt", "b");
}

void laySourceWithFifo(const QString& copy)
{
    laySource(copy);
    putFifo(copy + "/src/special");
}

void laySourceWithSocket(const QString& copy)
{
    laySource(copy);
    putSocket(copy + "/src/special");
}

Tree with(Tree tree, const Tree& more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        tree.insert(it.key(), it.value());
    return tree;
}

const Tree kCopyInBackup = {{"src/backup/", ""}, {"src/backup/a.txt", "a"}, {"src/backup/sub/", ""},
                            {"src/backup/sub/b.txt", "b"}};
const Tree kCopyInDst = {{"dst/", ""}, {"dst/a.txt", "a"}, {"dst/sub/", ""}, {"dst/sub/b.txt", "b"}};
const char* const kOwnFolderLine = "Der Ordner '%1/src/backup' ist ein Ordner dieses Ordnerpaares und wird nicht durchsucht.";
const char* const kSpecialLine = "Die Datei '%1/src/special' ist keine gewöhnliche Datei und wird übergangen.";

const WalkCase kCases[] = {
    {"TargetInsideSourceOneToOne", 0, "src", "src/backup", "", laySource, with(kSource, kCopyInBackup),
     kOwnFolderLine},
    {"TargetInsideSourceSynchronise", 3, "src", "src/backup", "", laySource, with(kSource, kCopyInBackup),
     kOwnFolderLine},
    // The data-protection folder is made before the walk; what it keeps
    // is the run's own.
    {"ProtectionFolderInsideSource", 0, "src", "dst",
     "[DataProtection]\nMode=2\nFolder=%COPY%/src/protect\nCreateSubFolder=0\nGenerations=0\nBackupFolderStructure=1\n",
     [](const QString& copy) {
         putFile(copy + "/src/a.txt", "a", 100);
         putFile(copy + "/src/sub/b.txt", "b");
         putFile(copy + "/dst/a.txt", "old");
     },
     with(kSource, with(kCopyInDst, {{"src/protect/", ""}, {"src/protect/dst/", ""}, {"src/protect/dst/a.txt", "old"}})),
     "Diese Ordner des Programms werden in diesem Ordnerpaar ausgelassen: '%1/src/protect' (Sicherungsordner dieses "
     "Laufs)",
     {}, "src/protect/"},
    {"SourceInsideTargetMirror", 0, "dst/S", "dst", "[Options]\nDeleteDestData=1\n",
     [](const QString& copy) {
         putFile(copy + "/dst/S/a.txt", "a");
         putFile(copy + "/dst/S/sub/b.txt", "b");
         putFile(copy + "/dst/old.txt", "surplus");
     },
     with(kCopyInDst, {{"dst/S/", ""}, {"dst/S/a.txt", "a"}, {"dst/S/sub/", ""}, {"dst/S/sub/b.txt", "b"}}),
     "Der Ordner '%1/dst/S' ist der Quellordner oder enthält ihn und wird nicht gelöscht."},
    {"SourceInsideTargetSynchronise", 3, "dst/S", "dst", "",
     [](const QString& copy) {
         putFile(copy + "/dst/S/a.txt", "a");
         putFile(copy + "/dst/t.txt", "t");
     },
     {{"dst/", ""}, {"dst/a.txt", "a"}, {"dst/t.txt", "t"}, {"dst/S/", ""}, {"dst/S/a.txt", "a"}, {"dst/S/t.txt", "t"}},
     "Der Ordner '%1/dst/S' ist ein Ordner dieses Ordnerpaares und wird nicht durchsucht."},
    {"FifoOneToOne", 0, "src", "dst", "",
     laySourceWithFifo,
     with(with(kSource, kCopyInDst), {{"src/special", "(special)"}}), kSpecialLine},
    {"FifoSynchronise", 3, "src", "dst", "",
     laySourceWithFifo,
     with(with(kSource, kCopyInDst), {{"src/special", "(special)"}}), kSpecialLine},
    {"SocketOneToOne", 0, "src", "dst", "",
     laySourceWithSocket,
     with(with(kSource, kCopyInDst), {{"src/special", "(special)"}}), kSpecialLine},
    // A link to the folder that holds both roots: entered, it would lead
    // into the target, which grows with every level copied.
    {"LinkToTheFolderOfThePair", 0, "src", "dst", "[Options]\nFilterNTFSjunctionPoints=0\n",
     [](const QString& copy) {
         putFile(copy + "/src/a.txt", "a");
         putLink(copy + "/src/parent-link", "..");
     },
     {{"src/", ""}, {"src/a.txt", "a"}, {"src/parent-link", ".."}, {"dst/", ""}, {"dst/a.txt", "a"},
      {"dst/parent-link", ".."}},
     "Die Verknüpfung '%1/src/parent-link' führt in einen Ordner, den dieser Lauf schon bearbeitet, und wird als "
     "Verknüpfung kopiert.",
     {"dst/parent-link", "src/parent-link"}},
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class WalkBounds : public AgreementRun {
protected:
    // The case's profile over one copy's trees, in a data folder; the
    // case's lines may bring their own data protection.
    void writeProfileFor(const WalkCase& c, const QString& dataFolder, const QString& copy)
    {
        const QString more = QString::fromUtf8(c.more).replace(QStringLiteral("%COPY%"), copy);
        QString text = QStringLiteral("[General]\nCopyMode=%1\n").arg(c.copyMode);
        if (!more.contains(QStringLiteral("[DataProtection]")))
            text += QStringLiteral("[DataProtection]\nMode=0\n");
        text += QStringLiteral("[SourceFolder]\nQ0=%1/%2\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=%1/%3\nZ0Check=-1\n")
                    .arg(copy, QString::fromUtf8(c.source), QString::fromUtf8(c.target))
                + more;
        WriteAll(dataFolder + QStringLiteral("/profile/Agree.v4p"),
                 Utf16Le(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
    }
    child_process::Result runLimited()
    {
        return child_process::Run(kProgram, arguments({QStringLiteral("Agree")}),
                                  child_process::Environment({{"DORADER_DATA", data}}), kRunLimitMs);
    }
};

class WalksEnd : public WalkBounds, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalksEnd, TheRunEndsAsPlannedAndThePreviewPlansIt)
{
    const WalkCase& c = GetParam();
    for (const QString& copy : {previewCopy, runCopy}) {
        writeProfileFor(c, copy == previewCopy ? previewData : data, copy);
        // The preview makes a missing target as the run does.
        QDir().mkpath(copy + u'/' + QString::fromUtf8(c.target));
        c.lay(copy);
        if (HasFatalFailure())
            return;
    }
    const Tree before = layoutOf(previewCopy);
    ASSERT_EQ(before, layoutOf(runCopy));

    EXPECT_EQ(previewHere(), 0);
    EXPECT_EQ(layoutOf(previewCopy), before) << "the preview changed its trees";
    Derived planned;
    derive(before, conflictAction(), c.copyMode == 3, planned);
    if (HasFatalFailure())
        return;

    const auto r = runLimited();
    ASSERT_TRUE(r.Finished) << "the run did not end";
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    QStringList links;
    const Tree after = layoutOf(runCopy, &links);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(links, c.links);
    const QStringList lines = programLogLines();
    EXPECT_EQ(lines.filter(QString::fromUtf8(c.line).arg(runCopy)).size(), 1) << show(lines);

    QStringList faults = planned.Notes;
    Tree runPlanned = after;
    if (c.unplanned)
        runPlanned.removeIf([&](const auto& entry) { return entry.key().startsWith(QLatin1String(c.unplanned)); });
    if (const QString d = treeDifference(planned.Expected, runPlanned, QStringLiteral("the run")); !d.isEmpty())
        faults << d;
    const QList<RunHistoryRecord> runs = history(QStringLiteral("Agree"));
    const QString runCounts = runs.isEmpty() ? QStringLiteral("no history") : countsOf(runs.last());
    if (runCounts != countsOf(planned))
        faults << QStringLiteral("counts: the preview %1, the run %2").arg(countsOf(planned), runCounts);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString() << "\nthe preview:\n" << show(planned.Plan);
}

INSTANTIATE_TEST_SUITE_P(Cases, WalksEnd, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- trees deeper than the walks go ----------------------------------------

constexpr int kDeepLevels = 4000;

// A chain of folders "d" below the folder, made level by level through open
// handles (the whole path is far longer than a path may be), with a file at
// its bottom.
void layChain(const QString& folder, int levels)
{
    QDir().mkpath(folder);
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < levels; ++i) {
        ASSERT_EQ(::mkdirat(fd, "d", 0755), 0) << i;
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    const int file = ::openat(fd, "bottom.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(file, 0);
    ::close(file);
    ::close(fd);
}

// How many folders "d" the chain below the folder has.
int chainLength(const QString& folder)
{
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int levels = 0;
    while (fd >= 0) {
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        if (fd >= 0)
            ++levels;
    }
    return levels;
}

// Removes the chain below the folder from the bottom up, which a removal by
// path cannot.
void removeChain(const QString& folder)
{
    std::vector<int> fds{::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    while (fds.back() >= 0)
        fds.push_back(::openat(fds.back(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    fds.pop_back();
    for (size_t i = fds.size(); i-- > 0;) {
        ::unlinkat(fds[i], "bottom.txt", 0);
        if (i > 0)
            ::unlinkat(fds[i - 1], "d", AT_REMOVEDIR);
        ::close(fds[i]);
    }
}

struct DeepCase {
    const char* name;
    const char* chain; // the folder below which the chain lies, in the copy
    const char* more;
    int errors;        // of the run and of the preview
    int copied;        // the length of the target's chain afterwards
};

// The walk goes into the source down to the level kMaxFolderDepth (the root
// is level 1) and logs and counts the folder it does not go into; a surplus
// folder of the target is deleted as a whole, however deep.
const DeepCase kDeepCases[] = {
    {"ASourceDeeperThanTheWalkGoes", "src", "", 1, kMaxFolderDepth - 1},
    {"ASurplusTargetFolderDeeperThanTheWalkGoes", "dst", "[Options]\nDeleteDestData=1\n", 0, 0},
};

void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

class DeepTrees : public WalkBounds, public ::testing::WithParamInterface<DeepCase> {
protected:
    void TearDown() override
    {
        for (const QString& copy : {previewCopy, runCopy})
            for (const char* side : {"/src", "/dst"})
                removeChain(copy + QString::fromLatin1(side));
        WalkBounds::TearDown();
    }
};

TEST_P(DeepTrees, TheRunAndThePreviewEnd)
{
    const DeepCase& c = GetParam();
    const WalkCase profileCase{c.name, 0, "src", "dst", c.more, {}, {}, nullptr};
    for (const QString& copy : {previewCopy, runCopy}) {
        writeProfileFor(profileCase, copy == previewCopy ? previewData : data, copy);
        putFile(copy + "/src/top.txt", "top");
        QDir().mkpath(copy + "/dst");
        layChain(copy + u'/' + QString::fromLatin1(c.chain), kDeepLevels);
        if (HasFatalFailure())
            return;
    }

    EXPECT_EQ(previewHere(), c.errors);
    const auto r = runLimited();
    ASSERT_TRUE(r.Finished) << "the run did not end on its own: " << r.Err.toStdString();
    const QStringList lines = programLogLines();
    EXPECT_EQ(ReadAll(runCopy + "/dst/top.txt"), "top");
    const QStringList errors = lines.filter(QStringLiteral("FEHLER: "));
    EXPECT_EQ(errors.size(), c.errors) << show(lines);
    if (c.errors > 0) {
        const QString depthLine = QStringLiteral("wird nicht durchsucht: er liegt tiefer als %1 Ebenen.").arg(kMaxFolderDepth);
        EXPECT_EQ(lines.filter(depthLine).size(), 1) << show(lines);
    }
    EXPECT_EQ(r.ExitCode, c.errors > 0 ? 1 : 0);
    EXPECT_EQ(history(QStringLiteral("Agree")).value(0).ProfileErrorCount, c.errors);
    EXPECT_EQ(chainLength(runCopy + "/dst"), c.copied);
    EXPECT_EQ(chainLength(runCopy + "/src"), QLatin1String(c.chain) == QLatin1String("src") ? kDeepLevels : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeepTrees, ::testing::ValuesIn(kDeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
