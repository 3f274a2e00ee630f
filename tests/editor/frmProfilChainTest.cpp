// The chain manager window over real profile files: drops through the grid
// (refused ones change nothing), the press-and-move that starts a drag,
// the delete picture, Show_Profil, the keys and the question on closing.
#include "Screenshot.h"
#include "PresenterScope.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "editor/frmProfilChain.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "controls/ProgressBar.h"
#include "ui/CommandBars.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class frmProfilChainTest : public ::testing::Test {
protected:
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        base = Paths().ProfileFolder;
        QDir(base).removeRecursively();
        QDir().mkpath(base);
        QFile::remove(Paths().SettingsFile);
        presenter.emplace().Answer = [this](const UserBox& r) {
            asked << r.Prompt;
            return answer;
        };
        SetHelpTopicViewer([this](const QString& topic) { topics << topic; });
        // P > S > C and the single rows G and H.
        profile("C.v4p");
        profile("G.v4p");
        profile("H.v4p");
        profile("P.v4p", "\\S");
        profile("S.v4p", "\\C");
    }
    void TearDown() override
    {
        presenter.reset();
        SetHelpTopicViewer({});
        Options().ThemeDarkMode = false;
    }
    void profile(const QString& rel, const QString& chain = {})
    {
        QDir().mkpath(QFileInfo(base + rel).path());
        SettingsDictionary dic;
        ProfileSaveItemDIC("General", "CopyMode", "1", dic);
        if (!chain.isEmpty()) {
            ProfileSaveItemDIC("ProfileChain", "Profil", chain, dic);
            ProfileSaveItemDIC("ProfileChain", "Active", "1", dic);
            ProfileSaveItemDIC("ProfileChain", "Dorader", "1", dic);
        }
        QString error;
        ASSERT_TRUE(ProfileSaveDIC(dic, base + rel, error)) << error.toStdString();
    }
    void open()
    {
        window = std::make_unique<frmProfilChain>();
        window->resize(700, 420);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    ProfileChainRow* row(const QString& name)
    {
        for (ProfileChainRow* r : window->Rows().Rows())
            if (!r->IsRoot && r->pname == name)
                return r;
        ADD_FAILURE() << "no row " << name.toStdString();
        return nullptr;
    }
    QPoint centre(const ProfileChainRow* r, int column)
    {
        QTreeView* v = window->tvwPV;
        return v->visualRect(indexOf(r).siblingAtColumn(column)).center();
    }
    QModelIndex indexOf(const ProfileChainRow* r)
    {
        QAbstractItemModel* m = window->tvwPV->model();
        std::function<QModelIndex(const QModelIndex&)> find = [&](const QModelIndex& parent) -> QModelIndex {
            for (int i = 0; i < m->rowCount(parent); ++i) {
                const QModelIndex c = m->index(i, 0, parent);
                if (c.internalPointer() == r)
                    return c.siblingAtColumn(1);
                if (QModelIndex d = find(c); d.isValid())
                    return d;
            }
            return {};
        };
        return find({});
    }
    QString shape()
    {
        QStringList chains;
        for (const ProfileChainRow* top : window->Rows().TopLevel()) {
            QStringList names;
            for (const ProfileChainRow* r = top; r; r = r->Follower)
                names << r->pname;
            chains << names.join('>');
        }
        return chains.join(" | ");
    }
    // Drags the row (as the current row) and drops it on another; the
    // source is the control the drag came from.
    void drop(const QString& dragged, const ProfileChainRow* onto, const QObject* source)
    {
        window->SetCurrentRow(row(dragged));
        const QPoint p = onto->IsRoot ? window->tvwPV->visualRect(indexOf(onto)).center() : centre(onto, 2);
        window->tvwPV_DragOver(p, source);
        window->tvwPV_DragDrop(p, source);
    }
    void mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(pos), window->tvwPV->viewport()->mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(window->tvwPV->viewport(), &e);
    }
    QString key(const QString& rel, const char* k)
    {
        return ProfileGetItemWide("ProfileChain", QString::fromLatin1(k), "-", base + rel);
    }

    QString base;
    std::unique_ptr<frmProfilChain> window;
    QStringList asked;
    QStringList topics;
    int answer = MsgBoxResult::No;
};

TEST_F(frmProfilChainTest, DropsRelinkOrAreRefusedAsTheyShould)
{
    open();
    ASSERT_EQ(shape(), "G | H | P>S>C");
    QTreeView* grid = window->tvwPV;
    const struct {
        const char* dragged;
        const char* onto; // "" the profile-folder row
        bool fromGrid;
        const char* shape;
    } refused[] = {
        {"G", "G", true, "onto itself"},
        {"G", "", true, "a top-level row without follower onto the folder row"},
        {"S", "", true, "a row with a follower onto the folder row"},
        {"G", "H", false, "from another control"},
    };
    for (const auto& c : refused) {
        ProfileChainRow* onto = *c.onto ? row(QString::fromUtf8(c.onto)) : window->Rows().Root();
        drop(QString::fromUtf8(c.dragged), onto, c.fromGrid ? grid : nullptr);
        EXPECT_EQ(shape(), "G | H | P>S>C") << c.shape;
        EXPECT_FALSE(window->bChangeMade) << c.shape;
        EXPECT_EQ(window->CurrentRow(), row(QString::fromUtf8(c.dragged))) << c.shape;
    }
    // The feedback refuses what the drop refuses.
    window->SetCurrentRow(row("G"));
    EXPECT_FALSE(window->tvwPV_DragOver(centre(row("G"), 2), grid));
    EXPECT_TRUE(window->tvwPV_DragOver(centre(row("H"), 2), grid));
    EXPECT_FALSE(window->tvwPV_DragOver(centre(row("H"), 2), nullptr));

    // Onto its own leader: the two change places.
    drop("S", row("P"), grid);
    EXPECT_EQ(shape(), "G | H | S>P>C");
    EXPECT_TRUE(window->bChangeMade);
    EXPECT_EQ(window->CurrentRow(), row("S"));
    // Onto a row further down its own chain: the rows between move up.
    drop("S", row("C"), grid);
    EXPECT_EQ(shape(), "G | H | P>C>S");
    // A follower without follower onto the folder row: a top-level row; its
    // old leader loses its boxes and delete picture.
    drop("S", window->Rows().Root(), grid);
    EXPECT_EQ(shape(), "G | H | P>C | S");
    EXPECT_FALSE(row("C")->ChainCells);
    const QModelIndex cCell = indexOf(row("C")).siblingAtColumn(3);
    EXPECT_FALSE(cCell.data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(indexOf(row("C")).siblingAtColumn(8).data(Qt::DecorationRole).isValid());
    EXPECT_TRUE(indexOf(row("P")).siblingAtColumn(3).data(Qt::CheckStateRole).isValid());

    // The delete picture removes the row's link at once, without a question.
    asked.clear();
    window->tvwPV_GridCellClick(row("P"), 8);
    EXPECT_EQ(shape(), "G | H | P | C | S");
    EXPECT_TRUE(asked.isEmpty());
    // A box of the grid is the row's and counts as a change.
    drop("G", row("H"), grid);
    window->bChangeMade = false;
    QAbstractItemModel* m = grid->model();
    ASSERT_TRUE(m->setData(indexOf(row("H")).siblingAtColumn(5), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(row("H")->Values[2], 0);
    EXPECT_TRUE(window->bChangeMade);
}

TEST_F(frmProfilChainTest, ADragStartsAfterMoreThanFivePixels)
{
    open();
    QList<ProfileChainRow*> started;
    window->StartDrag = [&](ProfileChainRow* r) { started << r; };
    window->SetCurrentRow(row("G"));
    const QPoint p = centre(row("G"), 2);
    mouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
    mouse(QEvent::MouseMove, p + QPoint(5, -5), Qt::LeftButton);
    EXPECT_TRUE(started.isEmpty());
    mouse(QEvent::MouseMove, p + QPoint(0, 6), Qt::RightButton | Qt::LeftButton);
    EXPECT_TRUE(started.isEmpty()); // not with another button held too
    mouse(QEvent::MouseMove, p + QPoint(6, 0), Qt::LeftButton);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0], row("G"));
    mouse(QEvent::MouseMove, p + QPoint(20, 0), Qt::LeftButton);
    EXPECT_EQ(started.size(), 1); // one press, one drag

    // A column resized between press and move starts none.
    mouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
    window->tvwPV->header()->resizeSection(2, window->tvwPV->columnWidth(2) + 30);
    mouse(QEvent::MouseMove, p + QPoint(40, 0), Qt::LeftButton);
    EXPECT_EQ(started.size(), 1);
}

TEST_F(frmProfilChainTest, ShowProfilSelectsTheRowAndMayRemoveItsOwnLink)
{
    window = std::make_unique<frmProfilChain>();
    window->Show_Profil(base + "g.V4P", "111");
    EXPECT_EQ(window->CurrentRow(), row("G"));
    // A path of no row changes nothing.
    window->Show_Profil(base, "");
    window->Show_Profil(base + "Gone.v4p", "");
    EXPECT_EQ(window->CurrentRow(), row("G"));
    EXPECT_EQ(shape(), "G | H | P>S>C");
    EXPECT_FALSE(window->bChangeMade);
    // A profile that is itself a follower, without follower: nothing removed.
    window->Show_Profil(base + "C.v4p", "");
    EXPECT_EQ(shape(), "G | H | P>S>C");
    EXPECT_FALSE(window->bChangeMade);
    // Its link to its follower goes; the link from its leader stays.
    window->Show_Profil(base + "S.v4p", "");
    EXPECT_EQ(window->CurrentRow(), row("S"));
    EXPECT_EQ(shape(), "G | H | P>S | C");
    EXPECT_TRUE(window->bChangeMade);
}

TEST_F(frmProfilChainTest, ClosingAsksOnlyAfterChangesAndSavesOnYes)
{
    const QByteArray pBefore = ReadAll(base + "P.v4p");
    const QByteArray sBefore = ReadAll(base + "S.v4p");
    // Without changes: no question, Esc closes.
    open();
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(topics, QStringList{"profil-verkettungsmanager.htm"});
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(asked.isEmpty());

    // No: nothing is written.
    open();
    window->tvwPV_GridCellClick(row("S"), 8);
    ASSERT_TRUE(window->bChangeMade);
    answer = MsgBoxResult::No;
    window->close();
    EXPECT_EQ(asked, QStringList{"Möchten Sie die Änderungen speichern?"});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ReadAll(base + "P.v4p"), pBefore);
    EXPECT_EQ(ReadAll(base + "S.v4p"), sBefore);

    // Yes: written first, through "Beenden".
    asked.clear();
    open();
    window->tvwPV_GridCellClick(row("S"), 8);
    answer = MsgBoxResult::Yes;
    window->cbrMain_Execute(3);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(key("S.v4p", "Active"), "0");
    EXPECT_EQ(key("S.v4p", "Profil"), "\\C");
    EXPECT_EQ(key("P.v4p", "Profil"), "\\S");
    EXPECT_EQ(ProfileGetItemWide("General", "CopyMode", "", base + "P.v4p"), "1");
    EXPECT_FALSE(window->bChangeMade);
    // After a save the window takes input again and hides its progress.
    open();
    drop("G", row("H"), window->tvwPV);
    window->cbrMain_Execute(1);
    EXPECT_FALSE(window->bChangeMade);
    EXPECT_TRUE(window->isEnabled());
    QCoreApplication::sendPostedEvents(); // the toolbar lays itself out again
    EXPECT_FALSE(window->pbrReport->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(key("H.v4p", "Profil"), "\\G");
    asked.clear();
    window->close();
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(frmProfilChainTest, NavigationAndDeletingAllLinks)
{
    profile("A.v4p", "\\H");
    open();
    ASSERT_EQ(shape(), "A>H | G | P>S>C");
    window->SetCurrentRow(nullptr);
    // With no current row "Nächste" finds the first chain row; the last one
    // and the first one stay where they are.
    for (const char* expected : {"A", "P", "S", "S"}) {
        window->cbrMain_Execute(5);
        ASSERT_TRUE(window->CurrentRow());
        EXPECT_EQ(window->CurrentRow()->pname, expected);
    }
    for (const char* expected : {"P", "A", "A"}) {
        window->cbrMain_Execute(4);
        EXPECT_EQ(window->CurrentRow()->pname, expected);
    }

    // Deleting all links asks first; No keeps them.
    answer = MsgBoxResult::No;
    window->cbrMain_Execute(6);
    EXPECT_EQ(asked, QStringList{"Sollen alle Profil-Verkettungen gelöscht werden?"});
    EXPECT_EQ(shape(), "A>H | G | P>S>C");
    EXPECT_FALSE(window->bChangeMade);
    answer = MsgBoxResult::Yes;
    window->cbrMain_Execute(6);
    EXPECT_EQ(shape(), "A | H | G | P | S | C");
    EXPECT_TRUE(window->bChangeMade);
    window->bChangeMade = false;
}

TEST_F(frmProfilChainTest, Screenshots)
{
    profile("Büro/Tägliche Sicherung.v4p", "\\Büro\\Wöchentlich");
    profile("Büro/Wöchentlich.v4p");
    for (bool dark : {false, true}) {
        Options().ThemeDarkMode = dark;
        open();
        window->SetCurrentRow(row("S"));
        window->tvwPV->setFocus();
        SaveScreenshot(window.get(), dark ? "frmProfilChain_dark" : "frmProfilChain_light");
        window->bChangeMade = false;
        window->close();
    }
}

} // namespace
