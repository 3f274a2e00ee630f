// Window icons on a window and its top owner, and the icon folder read in
// group order up to the first file that does not load.
#include "IconTestFiles.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "ui/AppIcon.h"

#include <QApplication>
#include <QStyle>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace icon_test;

namespace {

bool hasProgramIcon(QWidget* w) { return w->testAttribute(Qt::WA_SetWindowIcon); }

// Windows each owned by the one before; the first one holds them all.
struct OwnerChain {
    explicit OwnerChain(int length)
    {
        root = std::make_unique<QWidget>();
        windows.push_back(root.get());
        for (int i = 1; i < length; ++i)
            windows.push_back(new QWidget(windows.back(), Qt::Window));
    }
    QWidget* operator[](int i) const { return windows[std::size_t(i)]; }
    QWidget* back() const { return windows.back(); }
    std::unique_ptr<QWidget> root;
    std::vector<QWidget*> windows;
};

TEST(AppIcon, SetOnTheWindowAndItsTopOwnerAtBothSizes)
{
    struct Case { int length; int top; };
    // A chain of n windows: the last one's top owner is the first, except
    // beyond 40 steps, where the 40th owner counts as the top.
    for (const Case c : {Case{1, 0}, Case{3, 0}, Case{41, 0}, Case{45, 4}}) {
        OwnerChain chain(c.length);
        QWidget* window = chain.back();
        ASSERT_EQ(TopOwner(window), chain[c.top]) << c.length;
        SetIcon2(window, QStringLiteral("BBB"), true);
        for (int i = 0; i < c.length; ++i)
            EXPECT_EQ(hasProgramIcon(chain[i]), i == c.top || i == c.length - 1) << c.length << " " << i;
        const int small = window->style()->pixelMetric(QStyle::PM_SmallIconSize);
        const int large = window->style()->pixelMetric(QStyle::PM_LargeIconSize);
        const QList<QSize> sizes = window->windowIcon().availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(small, small)) && sizes.contains(QSize(large, large)));
        EXPECT_EQ(chain[c.top]->windowIcon().cacheKey(), window->windowIcon().cacheKey());

        DestroyIcons2(window);
        EXPECT_FALSE(hasProgramIcon(window));
        EXPECT_FALSE(hasProgramIcon(chain[c.top]));
    }
}

TEST(AppIcon, GroupsAndTheOwnerFlag)
{
    for (const char* group : {"AAA", "BBB", "CCC"}) {
        const QImage small = ProgramIconPixmap(QString::fromLatin1(group), 16).toImage();
        ASSERT_EQ(small.size(), QSize(16, 16)) << group;
        EXPECT_LT(qAlpha(small.pixel(0, 0)), 64) << group; // the rounded corner is (nearly) transparent
        EXPECT_EQ(qAlpha(small.pixel(8, 1)), 255) << group;
        EXPECT_EQ(ProgramIconPixmap(QString::fromLatin1(group), 20).size(), QSize(20, 20));
    }
    OwnerChain chain(2);
    SetIcon2(chain[1], QStringLiteral("AAA"), false);
    EXPECT_TRUE(hasProgramIcon(chain[1]));
    EXPECT_FALSE(hasProgramIcon(chain[0]));
    const qint64 before = chain[1]->windowIcon().cacheKey();
    SetIcon2(chain[1], QStringLiteral("ZZZ"), true); // no such group: nothing changes
    EXPECT_EQ(chain[1]->windowIcon().cacheKey(), before);
    EXPECT_FALSE(hasProgramIcon(chain[0]));
    SetIcon2(nullptr, QStringLiteral("AAA"), true);
    DestroyIcons2(nullptr);
}

class IconFolderTest : public ::testing::Test {
protected:
    // An icon of one colour at the size.
    void icon(const QString& name, QRgb colour, int size = 32)
    {
        Image image;
        image.Width = size;
        image.Height = size;
        image.Data = Bitmap32(size, size, QList<quint32>(size * size, colour | 0xFF000000));
        testing_support::WriteAll(dir.filePath(name), File({image}));
    }
    QRgb colourOf(const QHash<QString, QIcon>& list, const QString& key)
    {
        const QImage image = list.value(key).pixmap(32).toImage();
        return image.size() == QSize(32, 32) ? image.pixel(16, 16) & 0xFFFFFF : 0xDEAD;
    }
    QTemporaryDir dir;
};

TEST_F(IconFolderTest, NumberedGroupsByNumberThenNamedOnes)
{
    icon("10.ico", 0x00000A);
    icon("2.ico", 0x000002, 64); // scaled down to 32
    icon("1.ico", 0x000001, 16); // scaled up
    icon("5.ico", 0x000005);
    icon("Beta.ico", 0x0000BB);
    icon("alpha.ico", 0x0000AA);
    testing_support::WriteAll(dir.filePath("notes.txt"), "not an icon");
    EXPECT_EQ(IconGroupFiles(dir.path()),
              QStringList({"1.ico", "2.ico", "5.ico", "10.ico", "alpha.ico", "Beta.ico"}));
    QHash<QString, QIcon> list;
    list.insert("stale", QIcon());
    GetIcons(dir.path(), list);
    ASSERT_EQ(list.size(), 6);
    const QRgb expected[] = {0x000001, 0x000002, 0x000005, 0x00000A, 0x0000AA, 0x0000BB};
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(colourOf(list, QStringLiteral("k%1").arg(k)), expected[k - 1]) << k;
}

TEST_F(IconFolderTest, StopsAtTheFirstFileThatDoesNotLoad)
{
    icon("1.ico", 0x000001);
    icon("2.ico", 0x000002);
    testing_support::WriteAll(dir.filePath("5.ico"), QByteArray("\0\0\1\0\1\0garbage", 13));
    icon("7.ico", 0x000007);
    QHash<QString, QIcon> list;
    GetIcons(dir.path(), list);
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(colourOf(list, "k2"), 0x000002u);

    GetIcons(dir.filePath("missing"), list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(ProgramIconFolder(), Paths().AppFolder + "/icons");
}

} // namespace
