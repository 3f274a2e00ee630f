// The changes a run makes below a pair's root (folders made, modes and
// owners, dates) land on the entry the run names, never on what a link
// leads to: neither a link that stands where a folder on the way was, nor a
// link that stands under the name itself.
#include "CopyFixture.h"
#include "TestSupport.h"

#include "copyrun/CopyState.h"
#include "copyrun/Permissions.h"
#include "engine/FolderStats.h"
#include "engine/frmKV.h"
#include "filesystem/FileTimes.h"
#include "filesystem/Folders.h"
#include "filesystem/ShellOps.h"
#include "platform/DeepPath.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>

namespace {

struct OutsideState {
    QStringList entries;
    mode_t mode = 0;
    qint64 modified = 0;
    friend bool operator==(const OutsideState&, const OutsideState&) = default;
};

} // namespace

class ChangesThroughLinks : public CopyFixture {
protected:
    // root/way -> outside (a folder), root/name -> outside/file (a file).
    void SetUp() override
    {
        CopyFixture::SetUp();
        m_xdg = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", NativeNameBytes(tmp.path(QStringLiteral("xdg"))));
        root = tmp.path(QStringLiteral("root"));
        outside = tmp.path(QStringLiteral("outside"));
        QDir().mkpath(root);
        QDir().mkpath(outside);
        makeFile(outside + QStringLiteral("/file"), "outside", 0644);
        makeFile(tmp.path(QStringLiteral("source")), "source", 0600);
        ASSERT_EQ(::symlink(NativeNameBytes(outside).constData(), NativeNameBytes(root + QStringLiteral("/way")).constData()), 0);
        ASSERT_EQ(::symlink(NativeNameBytes(outside + QStringLiteral("/file")).constData(),
                            NativeNameBytes(root + QStringLiteral("/name")).constData()),
                  0);
    }

    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_xdg);
        CopyFixture::TearDown();
    }

    OutsideState outsideNow() const
    {
        OutsideState s;
        s.entries = QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        s.mode = statOf(outside + QStringLiteral("/file")).st_mode & 07777;
        s.modified = statOf(outside + QStringLiteral("/file")).st_mtim.tv_sec;
        return s;
    }

    QString root;
    QString outside;
    QByteArray m_xdg;
};

TEST_F(ChangesThroughLinks, LeaveWhatTheLinksLeadToAsItWas)
{
    const HeldRoot held(root);
    ASSERT_TRUE(held.IsHeld());
    const QString source = tmp.path(QStringLiteral("source"));
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a folder made through a link on the way",
         [&] {
             QString error;
             xCreatePath_W(root + QStringLiteral("/way/new/deeper"), error);
         }},
        {"modes copied through a link on the way",
         [&] { CopyNTFS_ACL(source, root + QStringLiteral("/way/file"), true); }},
        {"a date set on a link",
         [&] {
             double date = 45000.0;
             xChangeFileDate_W(root + QStringLiteral("/name"), date);
         }},
        {"a date set through a link on the way",
         [&] {
             double date = 45000.0;
             xChangeFileDate_W(root + QStringLiteral("/way/file"), date);
         }},
        {"a move into the trash through a link on the way",
         [&] { MoveToTrash(root + QStringLiteral("/way/file")); }},
        {"a delete for good through a link on the way",
         [&] { xDeleteFileSHwide(root + QStringLiteral("/way/file"), false); }},
    };
    const OutsideState before = outsideNow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(outsideNow(), before);
    }
    // Made where no link is in the way.
    QString error;
    EXPECT_EQ(xCreatePath_W(root + QStringLiteral("/real/new"), error), 1) << error.toStdString();
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/real/new")).isDir());
}

// The progress count reads no folder through a link that stands where the
// folder it listed was: the swap happens just as the count is about to go
// into it.
TEST_F(ChangesThroughLinks, TheCountReadsNothingThroughAFolderSwappedForALink)
{
    makeFile(root + QStringLiteral("/top.txt"), "1234");
    QDir().mkpath(root + QStringLiteral("/sub"));
    makeFile(root + QStringLiteral("/sub/a.txt"), "12");
    for (int i = 0; i < 5; ++i)
        makeFile(outside + QStringLiteral("/many%1").arg(i), "1234567890");
    ASSERT_EQ(::unlink(NativeNameBytes(root + QStringLiteral("/way")).constData()), 0);
    ASSERT_EQ(::unlink(NativeNameBytes(root + QStringLiteral("/name")).constData()), 0);
    const HeldRoot held(root);
    ASSERT_TRUE(held.IsHeld());
    bool swapped = false;
    CopyHooks().FolderExcluded = [&](bool, const QString& name, const QString&, quint32, int) {
        if (name == QStringLiteral("sub") && !swapped) {
            swapped = ::rename(NativeNameBytes(root + QStringLiteral("/sub")).constData(),
                               NativeNameBytes(tmp.path(QStringLiteral("away"))).constData())
                          == 0
                      && ::symlink(NativeNameBytes(outside).constData(),
                                   NativeNameBytes(root + QStringLiteral("/sub")).constData())
                             == 0;
        }
        return false;
    };
    const FolderCounts counted = GetOrdnerStats(WalkStateOf(RunRecordsNow()), true, root);
    CopyHooks().FolderExcluded = nullptr;
    ASSERT_TRUE(swapped);
    // The file beside the folder, and the folder itself; nothing of outside.
    EXPECT_EQ(counted.Files, 1);
    EXPECT_EQ(counted.Folders, 1);
    EXPECT_EQ(counted.Bytes, 4);
}
