// The single operations of preview processing on real trees: what a copy,
// a delete, a folder creation and a folder deletion leave on disk, in the
// report and in the counts, under data protection, with moving, hard links,
// folder dates, the flat copy and the ZIP modes, and what a failure leaves.
#include "ProcessingFixture.h"

#include "copyrun/ReferenceList.h"
#include "platform/Trash.h"

#include <sys/stat.h>

using namespace processing_test;

namespace {

class ProcessingOps : public ProcessingFixture {};

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The counts a test reads: created, overwritten and deleted files, created
// and deleted folders, each source/target, and the errors.
std::string counts(const RunStatistics& s)
{
    return QStringLiteral("files +%1/%2 ~%3/%4 -%5/%6 folders +%7/%8 -%9/%10 errors %11")
        .arg(s.FilesCreated[0])
        .arg(s.FilesCreated[1])
        .arg(s.FilesOverwritten[0])
        .arg(s.FilesOverwritten[1])
        .arg(s.FilesDeleted[0])
        .arg(s.FilesDeleted[1])
        .arg(s.FoldersCreated[0])
        .arg(s.FoldersCreated[1])
        .arg(s.FoldersDeleted[0])
        .arg(s.FoldersDeleted[1])
        .arg(s.ProfileErrorCount)
        .toStdString();
}

using Codes = QMap<QString, QPair<int, int>>;

struct CodeCase {
    const char* name;
    int copyMode;
    std::function<void(ProcessingOps&)> edit; // the report edited by hand
    Tree source;
    Tree target;
    Codes report; // after processing; -1/-1: gone from the report
    const char* counted;
};

// Every action code of the report, carried out on whichever side it stands:
// copies both ways (new and over an existing file), folders created on
// both sides, files and folders deleted, filtered entries, entries without
// action; as the preview planned them and as a user turned them.
TEST_F(ProcessingOps, EachCodeOnEitherSideDoesWhatItSays)
{
    const Tree mirrored{{"chg.txt", "new"}, {"d/", ""}, {"d/in.txt", "i"}, {"new.txt", "n"}, {"same.txt", "s"}};
    const Tree united{{"chg.txt", "new"},    {"d/", ""},       {"d/in.txt", "i"},         {"new.txt", "n"},
                      {"old.txt", "o"},      {"olddir/", ""},  {"olddir/x.txt", "x"},     {"same.txt", "s"},
                      {"tdir/", ""}};
    const CodeCase cases[] = {
        {"one-to-one: copies, creates and deletes in the target", 0, nullptr,
         {{"chg.txt", "new"}, {"d/", ""}, {"d/in.txt", "i"}, {"new.txt", "n"}, {"same.txt", "s"}}, mirrored,
         {{"new.txt", {16, 21}}, {"chg.txt", {16, 7}}, {"same.txt", {-1, -1}}, {"d", {15, 4}}, {"d/in.txt", {16, 21}},
          {"old.txt", {20, 6}}, {"olddir", {19, 3}}, {"olddir/x.txt", {-1, -1}}, {"tdir", {19, 3}}},
         "files +0/2 ~0/1 -0/1 folders +0/1 -0/2 errors 0"},
        {"synchronising: copies and creates on both sides", 3, nullptr, united, united,
         {{"new.txt", {16, 21}}, {"chg.txt", {16, 7}}, {"d", {15, 4}}, {"old.txt", {21, 18}}, {"olddir", {4, 17}},
          {"olddir/x.txt", {21, 18}}, {"tdir", {4, 17}}},
         "files +2/2 ~0/1 -0/0 folders +2/1 -0/0 errors 0"},
        {"a copy turned the other way, a delete turned off, a copy filtered", 0,
         [](ProcessingOps& t) {
             t.setCodes("chg.txt", 7, 18);
             t.setCodes("old.txt", 20, 20);
             t.setCodes("new.txt", 9, 9);
         },
         {{"chg.txt", "old"}, {"d/", ""}, {"d/in.txt", "i"}, {"new.txt", "n"}, {"same.txt", "s"}},
         {{"chg.txt", "old"}, {"d/", ""}, {"d/in.txt", "i"}, {"old.txt", "o"}, {"same.txt", "s"}},
         {{"chg.txt", {7, 18}}, {"old.txt", {-1, -1}}, {"new.txt", {-1, -1}}, {"olddir", {19, 3}}},
         "files +0/1 ~1/0 -0/0 folders +0/1 -0/2 errors 0"},
        {"a folder filtered keeps its sub-tree on disk and leaves the report", 0,
         [](ProcessingOps& t) { t.setCodes("olddir", 10, 10); },
         {{"chg.txt", "new"}, {"d/", ""}, {"d/in.txt", "i"}, {"new.txt", "n"}, {"same.txt", "s"}},
         {{"chg.txt", "new"}, {"d/", ""}, {"d/in.txt", "i"}, {"new.txt", "n"}, {"olddir/", ""}, {"olddir/x.txt", "x"},
          {"same.txt", "s"}},
         {{"olddir", {10, 10}}, {"olddir/x.txt", {-1, -1}}},
         "files +0/2 ~0/1 -0/1 folders +0/1 -0/1 errors 0"},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        RunReport().Clear();
        putFile(src + "/new.txt", "n");
        putFile(src + "/chg.txt", "new", 100);
        putFile(dst + "/chg.txt", "old", 0);
        putFile(src + "/same.txt", "s");
        putFile(dst + "/same.txt", "s");
        putFile(src + "/d/in.txt", "i");
        putFile(dst + "/old.txt", "o");
        putFile(dst + "/olddir/x.txt", "x");
        QDir().mkpath(dst + "/tdir");
        profile(c.copyMode);
        preview();
        if (c.edit)
            c.edit(*this);
        process();
        EXPECT_EQ(treeOf(src), c.source) << show(treeOf(src));
        EXPECT_EQ(treeOf(dst), c.target) << show(treeOf(dst));
        for (auto it = c.report.begin(); it != c.report.end(); ++it)
            EXPECT_EQ(codes(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(counts(stats()), c.counted);
    }
}

} // namespace
