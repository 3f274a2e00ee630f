#include "GlobalStateScope.h"
#include "ui/ListViewAutosize.h"
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "ui/Systray.h"
#include "ui/TrayNotice.h"
#include "ui/WindowTexts.h"

#include "TestSupport.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QStringList g_reports;
void capture(const QString& report, const AppError&) { g_reports << report; }

std::unique_ptr<QTreeWidget> list(const QStringList& headers, const QStringList& row)
{
    auto tree = std::make_unique<QTreeWidget>();
    tree->setRootIsDecorated(false);
    tree->setHeaderLabels(headers);
    new QTreeWidgetItem(tree.get(), row);
    tree->resize(600, 200);
    tree->show();
    return tree;
}

int textWidth(const QString& text, const QWidget* list) { return GetTextWidthW(text, list->font()); }

// Throws from the header text of one column while armed.
struct FailingModel : QStandardItemModel {
    int FailAt = -1;
    using QStandardItemModel::QStandardItemModel;
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (section == FailAt)
            throw std::runtime_error("header unreadable");
        return QStandardItemModel::headerData(section, o, role);
    }
};

} // namespace

TEST(ListViewAutosize, ALogListKeepsItsHiddenColumnAndFillsTheRestWithTheText)
{
    auto tree = list({"logtime", "logdiff", "logtext"}, {"12:00:00", "0", "Kopiervorgang beendet"});
    tree->header()->hideSection(1);
    QWidget measuring;
    ListView_AutosizeColumns(tree.get(), &measuring);
    QHeaderView* h = tree->header();
    EXPECT_TRUE(h->isSectionHidden(1));
    EXPECT_EQ(h->sectionSize(2), tree->viewport()->width() - h->sectionSize(0) - 4);
    EXPECT_TRUE(tree->updatesEnabled());
}

TEST(ListViewAutosize, EmptyHeadersAndTheLastColumnFollowTheFlags)
{
    const QString header = QStringLiteral("Eine recht lange Überschrift");
    QWidget measuring;
    const struct {
        bool narrowEmpty, toItems, withHeader;
        bool emptyIs40;
        int last; // 0 items, 1 header text + 15, 2 the rest of the list
    } cases[] = {
        {true, false, true, true, 1},
        {false, false, true, false, 1},
        {true, true, true, true, 0},
        {true, false, false, true, 2},
    };
    for (const auto& c : cases) {
        auto tree = list({"", "Name", header}, {"x", "Datei.txt", "1"});
        ListView_AutosizeColumns(tree.get(), &measuring, true, c.narrowEmpty, c.toItems, c.withHeader);
        QHeaderView* h = tree->header();
        if (c.emptyIs40)
            EXPECT_EQ(h->sectionSize(0), 40);
        else
            EXPECT_NE(h->sectionSize(0), 40);
        const int expected = c.last == 0   ? static_cast<QAbstractItemView*>(tree.get())->sizeHintForColumn(2)
                             : c.last == 1 ? textWidth(header, tree.get()) + 15
                                           : tree->viewport()->width() - h->sectionSize(0) - h->sectionSize(1);
        EXPECT_EQ(h->sectionSize(2), qMax(expected, h->minimumSectionSize())) << c.last;
    }
    EXPECT_EQ(measuring.font().family(), QTreeWidget().font().family()); // took the list's font
}

TEST(ListViewAutosize, AnErrorIsReportedAndTheListDrawsAgain)
{
    g_reports.clear();
    const testing_support::GlobalStateScope state{capture};
    FailingModel model(1, 3);
    model.setHorizontalHeaderLabels({"Eins", "Zwei", "Drei"});
    QTableView table;
    table.setModel(&model);
    table.horizontalHeader()->resizeSection(0, 5);
    model.FailAt = 1;
    ListView_AutosizeColumns(&table, nullptr);
    model.FailAt = -1;
    EXPECT_TRUE(table.updatesEnabled());
    ASSERT_EQ(g_reports.size(), 1);
    EXPECT_TRUE(g_reports[0].contains(QStringLiteral("ListView_AutosizeColumns"))) << g_reports[0].toStdString();
    EXPECT_NE(table.horizontalHeader()->sectionSize(0), 5); // the first column was fitted

    // A list without columns is left as it is, its drawing included.
    QStandardItemModel none;
    QTableView empty;
    empty.setModel(&none);
    empty.setUpdatesEnabled(false);
    ListView_AutosizeColumns(&empty, nullptr);
    EXPECT_FALSE(empty.updatesEnabled());
}

namespace {

struct RecordingTray : TrayShell {
    std::vector<TaskbarIconData>* Calls;
    explicit RecordingTray(std::vector<TaskbarIconData>* c) : Calls(c) {}
    void Notify(Message, const TaskbarIconData& d) override { Calls->push_back(d); }
};

} // namespace

TEST(TrayNotice, TheFirstNoticeShowsWhereTheProgramWentLaterOnesOnlyClear)
{
    std::vector<TaskbarIconData> calls;
    SetTrayShell(std::make_unique<RecordingTray>(&calls));
    const testing_support::GlobalStateScope state;
    Mode().RunModeIndex = 1;
    QWidget owner;
    AddTaskbarIconWide(&owner, QIcon(), QStringLiteral("Dorader"));
    calls.clear();
    ShowTrayNotice();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].InfoTitle, QStringLiteral("Dorader Scheduler"));
    EXPECT_EQ(calls[0].Info, QStringLiteral("Der Scheduler wird jetzt als Symbol im Benachrichtigungsbereich der "
                                            "Taskleiste angezeigt."));
    EXPECT_EQ(calls[0].InfoFlags, 1);
    ShowTrayNotice();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[1].Info.isEmpty());
    EXPECT_TRUE(calls[1].InfoTitle.isEmpty());
    DeleteTaskbarIconWide();
    SetTrayShell(nullptr);

    EXPECT_TRUE(TrayNoticeText(0).startsWith(QStringLiteral("Dorader wird jetzt")));
    EXPECT_TRUE(TrayNoticeText(2).startsWith(QStringLiteral("Das Service Tool")));
    EXPECT_TRUE(TrayNoticeText(3).isEmpty());
}
