// The pages' layouts against the field table: each control placed once, on
// its own page, containers closed; and the window places what they name.
#include "editor/EditorFields.h"
#include "editor/PageLayouts.h"
#include "editor/frmPE.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QHash<QString, int> fieldPages()
{
    QHash<QString, int> pages;
    for (const EditorField& f : EditorFieldTable())
        for (const QString& c : f.Controls)
            pages.insert(c, f.Page);
    return pages;
}

} // namespace

TEST(PageLayouts, EveryControlIsPlacedOnceOnItsOwnPageAndEveryContainerIsClosed)
{
    const QHash<QString, int> pages = fieldPages();
    QHash<QString, int> placedOn;
    for (int page = 0; page <= 34; ++page) {
        const PageLayout layout = EditorPageLayout(page);
        int depth = 0;
        for (const PageItem& item : layout) {
            if (item.Type == PageItem::Frame || item.Type == PageItem::Row || item.Type == PageItem::Column ||
                item.Type == PageItem::Group || item.Type == PageItem::Splitter)
                ++depth;
            if (item.Type == PageItem::End)
                --depth;
            EXPECT_GE(depth, 0) << "page " << page << ": an End without its container";
            if (item.Type == PageItem::Option)
                EXPECT_GT(depth, 0) << "page " << page << ": an option outside its group";
        }
        EXPECT_EQ(depth, 0) << "page " << page << ": a container left open";
        for (const QString& name : PageLayoutNames(layout)) {
            EXPECT_FALSE(placedOn.contains(name)) << name.toStdString() << " placed on page " << placedOn.value(name)
                                                  << " and on page " << page;
            placedOn.insert(name, page);
            if (pages.contains(name))
                EXPECT_EQ(pages.value(name), page) << name.toStdString() << " belongs to page " << pages.value(name);
        }
    }
}

TEST(PageLayouts, TheWindowPlacesTheNamedWidgetsOnTheirPageWithTheirCaptions)
{
    frmPE w;
    const PageLayout layout = EditorPageLayout(0);
    ASSERT_FALSE(layout.isEmpty());
    for (const QString& name : {QStringLiteral("cboCopyMode"), QStringLiteral("cboStandard(0)")}) {
        QWidget* c = w.Control(name);
        ASSERT_NE(c, nullptr) << name.toStdString();
        EXPECT_TRUE(w.picPE(0)->isAncestorOf(c)) << name.toStdString();
    }
    // The template list holds "-" and the fourteen templates.
    auto* templates = qobject_cast<QComboBox*>(w.Control(QStringLiteral("cboStandard(0)")));
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->count(), 15);
    bool heading = false;
    for (QLabel* l : w.picPE(0)->findChildren<QLabel*>())
        heading = heading || l->text() == QStringLiteral("Kopiervorlage");
    EXPECT_TRUE(heading);
    // A control no layout names still has its widget (as a plain row).
    for (const EditorField& f : EditorFieldTable())
        for (const QString& c : f.Controls)
            EXPECT_NE(w.Control(c), nullptr) << c.toStdString();
}

// A page that has a layout shows no plain row captioned with a key: every
// control the field table puts on it is placed by the layout.
TEST(PageLayouts, APageWithALayoutPlacesEveryControlOfItsPage)
{
    for (int page = 0; page <= 34; ++page) {
        const PageLayout layout = EditorPageLayout(page);
        if (layout.isEmpty())
            continue;
        const QStringList placed = PageLayoutNames(layout);
        for (const EditorField& f : EditorFieldTable())
            for (const QString& c : f.Controls)
                if (f.Page == page)
                    EXPECT_TRUE(placed.contains(c)) << c.toStdString() << " left as a plain row on page " << page;
    }
}

// A long check-box caption wraps in a label of its own: the label follows the
// box's enabled state and a click on it works the box. Option buttons follow
// the states the rules give them by their index.
TEST(PageLayouts, WrappedCaptionsAndOptionButtonsFollowTheRules)
{
    frmPE w;
    w.show();
    auto* box = qobject_cast<QCheckBox*>(w.Control(QStringLiteral("chkOptKopierregeln(15)")));
    ASSERT_NE(box, nullptr);
    QLabel* caption = nullptr;
    for (QLabel* l : w.picPE(4)->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Zugriffsberechtigungen bei der Option")))
            caption = l;
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->wordWrap());
    EXPECT_FALSE(box->isEnabled()); // the permission transfer is off
    EXPECT_FALSE(caption->isEnabled());
    QTest::mouseClick(caption, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());

    w.SetControlValue(QStringLiteral("chkOptKopierregeln(7)"), 1);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(caption->isEnabled());
    QTest::mouseClick(caption, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(w.Values().Int(QStringLiteral("chkOptKopierregeln(15)")), 1);

    // The external program's option buttons exist only for copy method D.
    for (auto [method, enabled] : {std::pair{4, true}, std::pair{3, false}}) {
        w.SetControlValue(QStringLiteral("cboStandard(6)"), method);
        for (int i : {0, 1}) {
            QAbstractButton* b = w.OptionButton(QStringLiteral("optCopyDcommand"), i);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->isEnabled(), enabled) << "method " << method << ", button " << i;
        }
    }
}

// At the window's size a laid-out page is never wider than the page area
// (long lists and captions give way), and a short page does not scroll as
// far as the tallest page.
TEST(PageLayouts, PagesFitTheWidthOfThePageAreaAndAShortPageDoesNotScroll)
{
    frmPE w;
    w.show();
    auto* area = w.findChild<QScrollArea*>(QStringLiteral("scMain"));
    ASSERT_NE(area, nullptr);
    for (int page = 0; page <= 34; ++page) {
        if (EditorPageLayout(page).isEmpty())
            continue;
        w.JumpToPage(page);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.picPE(page)->isVisible()) << "page " << page;
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "page " << page;
        if (page == 22) // seven check boxes
            EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    }
}

// The option pages' widgets are the ones the rules speak of: one option
// button of a group follows its own enabled state, an option button shares
// a line with its spin box inside the group, and the icon and task lists
// the page code fills stand on their pages.
TEST(PageLayouts, TheOptionPagesWidgetsFollowTheRules)
{
    frmPE w;
    w.Rules().Loading = true; // no notes while the values are set
    w.SetControlValue(QStringLiteral("cboDatensicherheit"), 2);
    w.SetControlValue(QStringLiteral("chkDataBackupCreateSubFolder"), 0);
    w.SetControlValue(QStringLiteral("chkDataBackupZipFiles"), 0);
    w.SetControlValue(QStringLiteral("chkDataBackupGenerations"), 1);
    QAbstractButton* count = w.OptionButton(QStringLiteral("optBackupGenerationen"), 0);
    QAbstractButton* days = w.OptionButton(QStringLiteral("optBackupGenerationen"), 1);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(days, nullptr);
    EXPECT_TRUE(w.picPE(9)->isAncestorOf(days));
    EXPECT_TRUE(count->isChecked());
    EXPECT_TRUE(count->isEnabled());
    EXPECT_FALSE(days->isEnabled()); // only a number of backups without a subfolder or ZIP file
    w.SetControlValue(QStringLiteral("chkDataBackupCreateSubFolder"), 1);
    EXPECT_TRUE(days->isEnabled());

    EXPECT_NE(w.picPE(2)->findChild<QComboBox*>(QStringLiteral("icProfileIcon")), nullptr);
    EXPECT_NE(w.picPE(25)->findChild<QTreeWidget*>(QStringLiteral("lvwTask")), nullptr);
}
