// Adding report entries to their profile's filter list: the row's exact
// parameter text and text for each target and side, the first free row
// number, profile files that are missing, unreadable or read-only, and the
// filter action a preview's entry takes at once.
#include "TestSupport.h"
#include "PresenterScope.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "report/ReportActionEdit.h"
#include "report/ReportFilterList.h"
#include "settings/Ini.h"
#include "ui/MsgBoxW.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Checks the two pure helpers without a file: one builds the row's parameter string, the other the
// text it filters by.
TEST(ReportFilterList, ParameterAndTextForEachTargetAndSide)
{
    struct Case {
        const char* Full;
        bool Folder, AsPath, Relative, Both;
        int Side;
        const char* Root;
        // The third field is 0 for a name, 1 for a full path and 2 for a path relative to the
        // root, plus 8 for a folder: a relative folder gives 8 + 2 = 10. The tenth field is 2 for
        // both sides, otherwise the side itself, 0 or 1.
        const char* Param;
        // A folder loses its closing slash. A relative path loses the root but keeps its leading
        // slash, even when the root is "/" itself. A backslash is part of the name and stays.
        const char* Text;
    };
    const Case cases[] = {
        {"/src/Sub/a b.txt", false, false, false, true, 0, "/src", "1|0|0|1|0|0|0|0|0|2|0|0", "a b.txt"},
        {"/src/Sub/", true, false, false, true, 0, "/src", "1|0|8|1|0|0|0|0|0|2|0|0", "Sub"},
        {"/dst/Sub/x.txt", false, true, false, false, 1, "/dst", "1|0|1|1|0|0|0|0|0|1|0|0", "/dst/Sub/x.txt"},
        {"/dst/Sub/", true, true, false, false, 1, "/dst", "1|0|9|1|0|0|0|0|0|1|0|0", "/dst/Sub"},
        {"/src/Sub/", true, true, true, true, 0, "/src", "1|0|10|1|0|0|0|0|0|2|0|0", "/Sub"},
        {"/src/Sub/x\\y.txt", false, true, true, true, 0, "/src", "1|0|2|1|0|0|0|0|0|2|0|0", "/Sub/x\\y.txt"},
        {"/x/", true, true, true, true, 0, "/", "1|0|10|1|0|0|0|0|0|2|0|0", "/x"},
        {"/src/f", false, true, false, false, 0, "/src", "1|0|1|1|0|0|0|0|0|0|0|0", "/src/f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Full);
        EXPECT_EQ(ReportFilterParam(c.Folder, c.AsPath, c.Relative, c.Both, c.Side), QString::fromLatin1(c.Param));
        QString text;
        ASSERT_TRUE(ReportFilterText(QString::fromLatin1(c.Full), c.Folder, c.AsPath, c.Relative,
                                     QString::fromLatin1(c.Root), text));
        EXPECT_EQ(text, QString::fromLatin1(c.Text));
    }
    QString text;
    // "/a" does not lie below the root, so there is no relative text to give.
    EXPECT_FALSE(ReportFilterText(QStringLiteral("/a"), false, true, true, QStringLiteral("/longer/root"), text));
}

// Each test gets its own profile file. Messages to the user are collected in told, so a test can
// also check that there were none.
class ReportFilterSave : public ::testing::Test {
protected:
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        presenter.emplace().Answer = [this](const UserBox& r) {
            told << r.Prompt;
            return 1;
        };
        profile = dir.filePath(QStringLiteral("P.v4p"));
        // Rows 1, 2 and 4 are taken, which leaves a gap at 3. The [Options] entry is there to show
        // that other sections survive a save.
        testing_support::WriteAll(profile, testing_support::Utf16Le(QStringLiteral(
                                               "[Filter]\r\nF1Text=a\r\nF2Text=b\r\nF4Text=d\r\n[Options]\r\nX=1\r\n")));
    }
    void TearDown() override { presenter.reset(); }
    QString item(const QString& key) const
    {
        return ProfileGetItemWide(QStringLiteral("Filter"), key, QStringLiteral("<none>"), profile);
    }
    QTemporaryDir dir;
    QString profile;
    QStringList told;
};

TEST_F(ReportFilterSave, AppendsAtTheFirstFreeRow)
{
    ASSERT_TRUE(Filter_Save(profile, 1, QStringLiteral("/dst/f.txt"), false, true, false, false));
    EXPECT_EQ(item(QStringLiteral("F3Text")), QStringLiteral("/dst/f.txt"));
    // Target side, full path, one side only: the third field is 1 and the tenth is 1.
    EXPECT_EQ(item(QStringLiteral("F3Param")), QStringLiteral("1|0|1|1|0|0|0|0|0|1|0|0"));
    EXPECT_EQ(item(QStringLiteral("F3Notes")), QString());
    // Saving the same text again is not refused. Row 3 is now taken and 4 was before, so it lands
    // in row 5.
    ASSERT_TRUE(Filter_Save(profile, 1, QStringLiteral("/dst/f.txt"), false, true, false, false));
    EXPECT_EQ(item(QStringLiteral("F5Text")), QStringLiteral("/dst/f.txt"));
    EXPECT_EQ(item(QStringLiteral("F4Text")), QStringLiteral("d"));
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("X"), QString(), profile),
              QStringLiteral("1"));
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(ReportFilterSave, AProfileFileThatCannotBeUsedGetsNoRow)
{
    const QString missing = dir.filePath(QStringLiteral("missing.v4p"));
    EXPECT_FALSE(Filter_Save(missing, 0, QStringLiteral("x"), false, false, false, true));
    // A failed save must not create the profile as a side effect.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(told.size(), 1);
    // A folder where the profile file should be cannot be read by anyone.
    EXPECT_FALSE(Filter_Save(dir.path(), 0, QStringLiteral("x"), false, false, false, true));
    EXPECT_EQ(told.size(), 2);
    // The skip leaves the test here, so the checks that hold for every user have to come before
    // it.
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the super-user";
    const QByteArray before = testing_support::ReadAll(profile);
    for (QFile::Permissions p : {QFile::Permissions(), QFile::Permissions(QFile::ReadOwner)}) {
        QFile::setPermissions(profile, p);
        EXPECT_FALSE(Filter_Save(profile, 0, QStringLiteral("x"), false, false, false, true));
        // Made readable again before the comparison, or ReadAll() could not see the content.
        QFile::setPermissions(profile, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(testing_support::ReadAll(profile), before);
    }
    // One message each for the missing file, the folder and the two permission settings.
    EXPECT_EQ(told.size(), 4);
}

TEST_F(ReportFilterSave, EntriesOfThePreviewTakeTheFilterActionAtOnce)
{
    ReportModel model;
    const int root = model.AddPair(0);
    const int pair = model.AddPair(root);
    const int sub = model.AddPair(pair);
    const int file = model.AddPair(sub);
    for (int side = 0; side < 2; ++side) {
        ReportGrid& g = model.Grid(side);
        // The profile root carries the path of the file that receives the new row.
        g.SetCell(root, QStringLiteral("profile_path"), profile);
        g.SetAktion(root, AktionProfile);
        g.SetName(pair, side == 0 ? QStringLiteral("/src") : QStringLiteral("/dst"));
        g.SetFo(pair, 1);
        g.SetName(sub, QStringLiteral("Sub"));
        g.SetFo(sub, 1);
        g.SetAktion(sub, AktionFolderNoAction);
        g.SetName(file, QStringLiteral("x.txt"));
        g.SetFo(file, 2);
        g.SetAktion(file, AktionFileNoAction);
    }
    ReportActionEditor editor(model);
    editor.ActiveReportSide = 0;
    // The profile root is selected along with the folder to show that it is passed over.
    editor.SelectedNodes = [&] { return QVector<int>{sub, root}; };
    // Folder paths end with a slash, the form ReportFilterText() gets for folders above.
    const ReportNodePath path = [&](int side, int h) {
        const QString base = model.Grid(side).NameView(pair).toString();
        return h == sub ? base + QStringLiteral("/Sub/") : base + QStringLiteral("/Sub/x.txt");
    };
    FilterHinzufuegen(editor, true, true, true, false, path);
    EXPECT_EQ(item(QStringLiteral("F3Text")), QStringLiteral("/Sub"));
    EXPECT_EQ(item(QStringLiteral("F3Param")), QStringLiteral("1|0|10|1|0|0|0|0|0|2|0|0"));
    EXPECT_EQ(item(QStringLiteral("F5Text")), QStringLiteral("<none>")); // the profile root is no entry
    // The last flag was false, so only the profile changed. With true, as in the next call, the
    // entry takes the filter action in both grids.
    EXPECT_EQ(model.Grid(0).Aktion(sub), AktionFolderNoAction);

    editor.SelectedNodes = [&] { return QVector<int>{file}; };
    FilterHinzufuegen(editor, false, false, true, true, path);
    // Row 3 was used by the folder and row 4 was there from the start, so the file gets row 5.
    EXPECT_EQ(item(QStringLiteral("F5Text")), QStringLiteral("x.txt"));
    EXPECT_EQ(model.Grid(0).Aktion(file), AktionFileFiltered);
    EXPECT_EQ(model.Grid(1).Aktion(file), AktionFileFiltered);
    EXPECT_TRUE(told.isEmpty());
}

} // namespace
