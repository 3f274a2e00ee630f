// Where the data-protection folder lies beside a folder pair, through the
// real program ("dorader Profile -h") and through the copy preview and its
// processing built in this process on a second copy of the same trees. A
// pair is refused only where a folder the run writes is the protection base
// or lies in the folder the profile protects into; the common layouts (the
// versions beside the mirror on one backup disk, a restore out of the
// protection folder, a copy of the protection base itself) run, and each
// pair names in one line what it leaves out, never one of its roots.
#include "AgreementCases.h"
#include "preview/Processing.h"

#include <QRegularExpression>

using namespace agreement;

namespace {

struct LayoutCase {
    const char* name;
    int copyMode;
    const char* source; // relative to the copy
    const char* target;
    const char* more; // profile lines; "%C%" is the copy's folder
    Tree before; // the copy's trees; a file whose content begins with "new" is the newer one
    const char* refusedBy; // the folder the refusal names, relative to the copy; null: the pair runs
    const char* leftOut; // the run's line of what it leaves out ("%C%" the copy, "<stamp>" this run's folder)
    bool previewLeftOut; // the preview names the same (the folder is there before the run)
};

const char* const kMirror = "[Options]\nDeleteDestData=1\n";

const LayoutCase kCases[] = {
    {"TheVersionsBesideTheMirrorOnOneDisk",
     0,
     "src",
     "mnt/backup/mirror",
     "[DataProtection]\nFolder=%C%/mnt/backup/%P%\n",
     {{"src/a.txt", "new a"}, {"mnt/backup/mirror/a.txt", "old a"}, {"mnt/backup/mirror/extra.txt", "extra"}},
     nullptr,
     nullptr,
     false},
    {"VersionsBesideThePairsFolders",
     0,
     "D/src",
     "D/dst",
     "[DataProtection]\nFolder=%C%/D/%P%_versions\n",
     {{"D/src/a.txt", "new a"}, {"D/dst/a.txt", "old a"}, {"D/dst/extra.txt", "extra"}},
     nullptr,
     nullptr,
     false},
    {"AProtectionFolderBesideThePairsFolders",
     0,
     "D/src",
     "D/dst",
     "[DataProtection]\nFolder=%C%/D/prot_%P%\n",
     {{"D/src/a.txt", "new a"}, {"D/dst/a.txt", "old a"}, {"D/dst/extra.txt", "extra"}},
     nullptr,
     nullptr,
     false},
    {"AFolderOfItsOwnInTheTarget",
     0,
     "src",
     "dst",
     "[DataProtection]\nFolder=%C%/dst/_prot/%P%\n",
     {{"src/a.txt", "new a"}, {"dst/a.txt", "old a"}, {"dst/_prot/Agree/earlier/kept.txt", "kept"}},
     nullptr,
     "'%C%/dst/_prot' (Sicherungsordner)",
     true},
    {"TheBaseIsTheTarget",
     0,
     "src",
     "dst",
     "[DataProtection]\nFolder=%C%/dst/%P%\n",
     {{"src/a.txt", "new a"}, {"dst/a.txt", "old a"}},
     "dst",
     nullptr,
     false},
    {"TheTargetInsideTheProtectionFolder",
     0,
     "src",
     "mnt/backup/Agree/x",
     "[DataProtection]\nFolder=%C%/mnt/backup/%P%\n",
     {{"src/a.txt", "new a"}, {"mnt/backup/Agree/x/a.txt", "old a"}},
     "mnt/backup/Agree",
     nullptr,
     false},
    // A date in the folder names another folder at the next run: the
    // profile's own folder ends before it.
    {"ADatedProtectionFolder",
     0,
     "src",
     "prot/Agree/mirror",
     "[DataProtection]\nFolder=%C%/prot/%P%/%yyyy%\n",
     {{"src/a.txt", "new a"}, {"prot/Agree/mirror/a.txt", "old a"}},
     "prot/Agree",
     nullptr,
     false},
    // A restore out of the protection folder into the original folder.
    {"ARestoreOfAnotherProfilesVersions",
     0,
     "home/V4Backup/Other/200101_000000/docs",
     "home/docs",
     "[DataProtection]\nFolder=%C%/home/V4Backup/%P%\n",
     {{"home/V4Backup/Other/200101_000000/docs/a.txt", "new a"}, {"home/docs/a.txt", "old a"}},
     nullptr,
     nullptr,
     false},
    {"ARestoreOfItsOwnVersions",
     0,
     "home/V4Backup/Agree/200101_000000/docs",
     "home/docs",
     "[DataProtection]\nFolder=%C%/home/V4Backup/%P%\n",
     {{"home/V4Backup/Agree/200101_000000/docs/a.txt", "new a"}, {"home/docs/a.txt", "old a"}},
     nullptr,
     nullptr,
     false},
    // The protection base read as a whole: only what this run keeps stays
    // out of the copy (with the folders the run made for it, where it made
    // them).
    {"AMirrorOfTheBaseToAnotherDisk",
     0,
     "home/V4Backup",
     "disk/V4Backup",
     "[Options]\nDeleteDestData=1\n[DataProtection]\nFolder=%C%/home/V4Backup/%P%\n",
     {{"home/V4Backup/Other/earlier.txt", "new earlier"},
      {"home/V4Backup/Agree/200101_000000/kept.txt", "kept"},
      {"disk/V4Backup/Other/earlier.txt", "old earlier"}},
     nullptr,
     "'%C%/home/V4Backup/Agree/<stamp>' (Sicherungsordner dieses Laufs)",
     false},
    {"ABackupOfTheHomeFolder",
     1,
     "home",
     "disk/home",
     "[DataProtection]\nFolder=%C%/home/V4Backup/%P%\n",
     {{"home/docs/a.txt", "new a"}, {"home/V4Backup/Other/earlier.txt", "earlier"}, {"disk/home/docs/a.txt", "old a"}},
     nullptr,
     "'%C%/home/V4Backup/Agree' (Sicherungsordner dieses Laufs)",
     false},
    {"ARestoreOfTheHomeFolder",
     0,
     "disk/home",
     "home",
     "[Options]\nDeleteDestData=1\n[DataProtection]\nFolder=%C%/home/V4Backup/%P%\n",
     {{"disk/home/docs/a.txt", "new a"}, {"home/docs/a.txt", "old a"}, {"home/V4Backup/Other/earlier.txt", "earlier"}},
     nullptr,
     "'%C%/home/V4Backup' (Sicherungsordner)",
     true},
    {"TwoWayWithTheBaseInsideOneSide",
     3,
     "src",
     "dst",
     "[DataProtection]\nFolder=%C%/dst/_prot/%P%\n",
     {{"src/a.txt", "a"}, {"dst/b.txt", "b"}, {"dst/_prot/Agree/earlier/kept.txt", "kept"}},
     nullptr,
     "'%C%/dst/_prot' (Sicherungsordner)",
     true},
    {"TwoWayWithASideInsideTheProtectionFolder",
     3,
     "prot/Agree/side",
     "dst",
     "[DataProtection]\nFolder=%C%/prot/%P%\n",
     {{"prot/Agree/side/a.txt", "a"}, {"dst/b.txt", "b"}},
     "prot/Agree",
     nullptr,
     false},
    {"AMoveOutOfTheProtectionFolder",
     2,
     "prot/Agree/side",
     "dst",
     "[Options]\nCopyNonExistData=1\nDeleteSourceData=1\n[DataProtection]\nFolder=%C%/prot/%P%\n",
     {{"prot/Agree/side/a.txt", "a"}, {"dst/b.txt", "b"}},
     "prot/Agree",
     nullptr,
     false},
    {"AZipBackupBesideTheProtectionFolder",
     5,
     "src",
     "mnt/backup/zips",
     "[Backup]\nZipData=1\n[DataProtection]\nFolder=%C%/mnt/backup/%P%\n",
     {{"src/a.txt", "a"}, {"mnt/backup/zips/", ""}, {"mnt/backup/Agree/earlier/kept.txt", "kept"}},
     nullptr,
     nullptr,
     false},
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// The copy's tree with each dated name of a run ("yymmdd_hhnnss", a ZIP
// backup's "yy_mm_dd hh_mm_ss") as "<stamp>" and an archive's bytes left out.
Tree stamped(const QString& copy)
{
    static const QRegularExpression stamp(QStringLiteral("\\d{6}_\\d{6}|\\d\\d_\\d\\d_\\d\\d \\d\\d_\\d\\d_\\d\\d"));
    Tree out;
    const Tree tree = treeOf(copy);
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        QString key = it.key();
        if (!key.contains(QLatin1String("200101_000000")))
            key.replace(stamp, QStringLiteral("<stamp>"));
        out.insert(key, key.endsWith(QLatin1String(".zip")) ? QStringLiteral("(archive)") : it.value());
    }
    return out;
}

QStringList linesOf(const QString& dataFolder)
{
    QStringList out;
    const QString text = FromUtf16Le(ReadAll(dataFolder + QStringLiteral("/Log/dorader.txt")));
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
    return out;
}

QStringList leftOutLines(const QStringList& lines, const QString& copy)
{
    static const QRegularExpression stamp(QStringLiteral("\\d{6}_\\d{6}"));
    QStringList out;
    for (QString line : lines.filter(QStringLiteral("in diesem Ordnerpaar ausgelassen: ")))
        out << line.mid(line.indexOf(QStringLiteral("ausgelassen: ")) + 13)
                   .replace(copy, QStringLiteral("%C%"))
                   .replace(stamp, QStringLiteral("<stamp>"));
    return out;
}

class ProtectionLayout : public AgreementRun, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void writeProfileFor(const LayoutCase& c, const QString& dataFolder, const QString& copy)
    {
        QString text = QStringLiteral(
                           "[General]\nCopyMode=%1\n[SourceFolder]\nQ0=%2/%3\nQ0Check=-1\nQ0QUK=0\n"
                           "[DestFolder]\nZ0=%2/%4\nZ0Check=-1\n")
                           .arg(c.copyMode)
                           .arg(copy, QString::fromUtf8(c.source), QString::fromUtf8(c.target))
            + QString::fromUtf8(c.more).replace(QStringLiteral("%C%"), copy);
        text.replace(QStringLiteral("[DataProtection]\n"),
                     QStringLiteral("[DataProtection]\nMode=2\nBackupFolderStructure=1\n"));
        WriteAll(dataFolder + QStringLiteral("/profile/Agree.v4p"),
                 Utf16Le(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
    }
    static void lay(const LayoutCase& c, const QString& copy)
    {
        for (auto it = c.before.begin(); it != c.before.end(); ++it) {
            const QString path = copy + u'/' + it.key();
            if (it.key().endsWith(u'/'))
                QDir().mkpath(path);
            else
                putFile(path, it.value().toUtf8(), it.value().startsWith(QLatin1String("new")) ? 100 : 0);
        }
    }
    // The error line of a refused pair in the copy.
    static QString refusal(const LayoutCase& c, const QString& copy)
    {
        const QString written = QStringLiteral("%1/%2").arg(
            copy,
            QString::fromUtf8(c.copyMode == 3 || QByteArray(c.more).contains("DeleteSourceData") ? c.source
                                                                                                 : c.target));
        return QStringLiteral(
                   "FEHLER: Das Ordnerpaar wird nicht bearbeitet: der Ordner '%1', in den es schreibt, ist "
                   "der Sicherungsordner '%2/%3' oder liegt darin. Geben Sie dem Sicherungsordner einen "
                   "eigenen Ordner, etwa '%2/%4/_prot/%P%'.")
            .arg(written, copy, QString::fromUtf8(c.refusedBy), QString::fromUtf8(c.target));
    }
};

TEST_P(ProtectionLayout, TheRunThePreviewAndItsProcessingAgree)
{
    const LayoutCase& c = GetParam();
    for (const QString& copy : {previewCopy, runCopy}) {
        writeProfileFor(c, copy == previewCopy ? previewData : data, copy);
        lay(c, copy);
        QDir().mkpath(copy + u'/' + QString::fromUtf8(c.target));
    }
    const Tree before = stamped(runCopy);
    ASSERT_EQ(stamped(previewCopy), before);
    const bool refused = c.refusedBy != nullptr;

    const auto r = runIn(data);
    ASSERT_TRUE(r.Finished) << "the run did not end";
    const QStringList lines = linesOf(data);
    EXPECT_EQ(r.ExitCode, refused ? 1 : 0) << show(lines);
    if (refused) {
        EXPECT_EQ(lines.filter(QStringLiteral("FEHLER: ")), QStringList{refusal(c, runCopy)}) << show(lines);
        EXPECT_EQ(stamped(runCopy), before) << "a refused pair changed the trees";
    } else {
        EXPECT_TRUE(lines.filter(QStringLiteral("FEHLER: ")).isEmpty()) << show(lines);
        EXPECT_NE(stamped(runCopy), before) << "the run did nothing";
    }
    EXPECT_EQ(leftOutLines(lines, runCopy), c.leftOut ? QStringList{QString::fromUtf8(c.leftOut)} : QStringList())
        << show(lines);

    // The preview's data folder serves every test of the process.
    const qsizetype earlier = linesOf(previewData).size();
    const qint32 previewErrors = previewHere();
    EXPECT_EQ(previewErrors, refused ? 1 : 0);
    const QStringList previewLines = linesOf(previewData).mid(earlier);
    if (refused)
        EXPECT_EQ(previewLines.filter(QStringLiteral("FEHLER: ")), QStringList{refusal(c, previewCopy)})
            << show(previewLines);
    EXPECT_EQ(leftOutLines(previewLines, previewCopy),
              c.previewLeftOut ? QStringList{QString::fromUtf8(c.leftOut)} : QStringList())
        << show(previewLines);
    EXPECT_EQ(Start_Abarbeiten(), 0);
    EXPECT_EQ(stamped(previewCopy), stamped(runCopy)) << "the processing did not do what the run did";
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProtectionLayout, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
