// The tooltip of a report entry: its parts in their order, what a pair root,
// an unknown code and an empty cell leave out, and the size line in every
// size unit, whatever the unit names are translated to.
#include "report/ReportTooltip.h"
#include "report/ReportLegend.h"
#include "settings/GlobalWords.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class ReportTooltip : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_words = GlobalWords().SizeUnitNames;
        Init_GlobalWords();
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        GlobalWords().SizeUnitNames = m_words;
    }
    static ReportTooltipNode fileNode()
    {
        ReportTooltipNode n;
        n.Aktion = 16;
        n.Info = ReportInfo::FromVariant(2);
        n.Size = 3 * 1048576 + 524288;
        n.Cells = {QStringLiteral("01/02/2026 10:00:00"), QStringLiteral("01/01/2026 09:00:00"),
                   QStringLiteral("03/02/2026 11:00:00"), QStringLiteral("3.5 MB"), QStringLiteral("RHA")};
        return n;
    }
    QLocale m_locale;
    QStringList m_words;
};

} // namespace

TEST_F(ReportTooltip, AFileWithEverythingReadsInTheFixedOrder)
{
    const QString text = ReportTooltipText(fileNode(), 2);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 14) << text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("AKTION: ") + ReportActionName(16));
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_FALSE(lines[2].isEmpty()); // the reason of info 2
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_EQ(lines[4], QStringLiteral("GEÄNDERT: 01/02/2026 10:00:00"));
    EXPECT_EQ(lines[5], QStringLiteral("ERSTELLT: 01/01/2026 09:00:00"));
    EXPECT_EQ(lines[6], QStringLiteral("LETZTER ZUGRIFF: 03/02/2026 11:00:00"));
    EXPECT_TRUE(lines[7].isEmpty());
    EXPECT_EQ(lines[8], QStringLiteral("GRÖßE: 3.50 MB (3,670,016 Bytes)"));
    EXPECT_TRUE(lines[9].isEmpty());
    EXPECT_EQ(lines[10], QStringLiteral("ATTRIBUTE:"));
    // The letters in the order the cell gives them; R then H then A.
    EXPECT_EQ(lines[11], QStringLiteral(" R - Schreibschutz"));
    EXPECT_EQ(lines[12], QStringLiteral(" H - Versteckt"));
    EXPECT_EQ(lines[13], QStringLiteral(" A - Archiv"));
    EXPECT_FALSE(text.endsWith(QStringLiteral("\r\n")));
}

TEST_F(ReportTooltip, WhatTheNodeLacksStaysOut)
{
    // A pair root: no action line, the rest as its row shows it.
    ReportTooltipNode pair = fileNode();
    pair.Aktion = 11;
    EXPECT_TRUE(ReportTooltipText(pair, 2).startsWith(QStringLiteral("GEÄNDERT: ")));

    // A code without a legend row, a reason that is no number.
    ReportTooltipNode unknown = fileNode();
    unknown.Aktion = 40;
    EXPECT_TRUE(ReportTooltipText(unknown, 2).startsWith(QStringLiteral("GEÄNDERT: ")));
    ReportTooltipNode textInfo = fileNode();
    textInfo.Info = ReportInfo::FromVariant(QStringLiteral("d3"));
    EXPECT_TRUE(ReportTooltipText(textInfo, 2).split(QStringLiteral("\r\n")).value(2).startsWith(u"GEÄNDERT"));

    // Empty cells: only the action; lower-case letters are no attributes.
    ReportTooltipNode bare = fileNode();
    bare.Info = ReportInfo();
    bare.Cells = {QString(), QString(), QString(), QString(), QStringLiteral("rx")};
    EXPECT_TRUE(ReportTooltipText(bare, 2).startsWith(QStringLiteral("AKTION: ")));
    EXPECT_FALSE(ReportTooltipText(bare, 2).contains(u'\n'));
    bare.Aktion = 12;
    EXPECT_TRUE(ReportTooltipText(bare, 2).isEmpty());

    // Only the size: the text is the size line.
    ReportTooltipNode sizeOnly = bare;
    sizeOnly.Cells[3] = QStringLiteral("3.5 MB");
    EXPECT_EQ(ReportTooltipText(sizeOnly, 0), QStringLiteral("GRÖßE: 3,670,016 Bytes"));
}

TEST_F(ReportTooltip, TheSizeLineFollowsItsUnit)
{
    const struct {
        int Unit;
        qint64 Size;
        const char* Expected;
    } cases[] = {
        {0, 3670016, "GRÖßE: 3,670,016 Bytes"},
        {1, 3670016, "GRÖßE: 3,584.00 KB (3,670,016 Bytes)"},
        {2, 3670016, "GRÖßE: 3.50 MB (3,670,016 Bytes)"},
        {3, 3670016, "GRÖßE: 0.00 GB (3,670,016 Bytes)"},
        {4, 3670016, "GRÖßE: 3.50 MB (3,670,016 Bytes)"},
        {4, 1000, "GRÖßE: 1,000 Bytes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportTooltipSizeLine(c.Size, c.Unit), QString::fromUtf8(c.Expected)) << c.Unit << " " << c.Size;

    // The unit decides, not the word: a byte unit not called "bytes" has no
    // bracket, a kilobyte unit called so has one.
    GlobalWords().SizeUnitNames = {QStringLiteral("octets"), QStringLiteral("Kilobytes"), QStringLiteral("MB"),
                                   QStringLiteral("GB"), QStringLiteral("TB"), QStringLiteral("Auto")};
    EXPECT_EQ(ReportTooltipSizeLine(2048, 0), QStringLiteral("GRÖßE: 2,048 octets"));
    EXPECT_EQ(ReportTooltipSizeLine(2048, 1), QStringLiteral("GRÖßE: 2.00 Kilobytes (2,048 octets)"));
}
