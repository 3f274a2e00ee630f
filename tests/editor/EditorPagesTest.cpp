// The editor's fixed data: list entries in stored order, the page tree per
// copy mode, view and folder-only option, help topics and screenshot names.
#include "editor/EditorPages.h"

#include "TestSupport.h"
#include "core/ProgramPaths.h"

#include <gtest/gtest.h>

namespace {

// Checks the editor's fixed tables against literal values. Tests look up one combo list by control
// name, flatten a page tree into a line of keys, or ask for the help topic, file name or folder of
// a screenshot. Since profiles and pages refer to entries by position or number, a changed order
// or count shows up here as a failure. A control name that matches nothing yields a default-made
// list, so a renamed control fails at its comparison instead of crashing.
EditorOptionList listOf(const QString& control)
{
    for (const EditorOptionList& l : Init_Combobox_Values())
        if (l.Control == control)
            return l;
    return {};
}

TEST(EditorPages, ListsKeepTheirStoredOrder)
{
    // Position 2 means "Quelle und Ziel" for the master, "Ziel" for a structure conflict.
    EXPECT_EQ(listOf(QStringLiteral("cboSyncMaster")).Entries.value(2), QStringLiteral("Quelle und Ziel"));
    EXPECT_EQ(listOf(QStringLiteral("cboStrukturkonfliktDateien")).Entries.value(2), QStringLiteral("Ziel"));
    // Selected is a position, not a value: 2 is absent from the item data 0, 1, 6, 9, and as an
    // index it points at the third entry, whose value is 6.
    const EditorOptionList level = listOf(QStringLiteral("cboSicherungKomprimierung(1)"));
    EXPECT_EQ(level.ItemData, (QList<int>{0, 1, 6, 9}));
    EXPECT_EQ(level.Selected, 2);
    EXPECT_EQ(listOf(QStringLiteral("cboSicherungKomprimierungsverfahren(0)")).Entries.size(), 5);
    EXPECT_EQ(listOf(QStringLiteral("cboSicherungKomprimierungVerschluesselungsmethode(1)")).Entries,
              (QStringList{QStringLiteral("Keine"), QStringLiteral("ZIP 2.0"), QStringLiteral("AES 256-Bit")}));
    EXPECT_EQ(listOf(QStringLiteral("cboStandard(1)")).Entries, listOf(QStringLiteral("cboSyncMasterDateiOrdner")).Entries);
    EXPECT_EQ(listOf(QStringLiteral("cboSicherungSplitEinheit")).Entries,
              (QStringList{QStringLiteral("Bytes"), QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB")}));
    EXPECT_EQ(listOf(QStringLiteral("cboCopyMode")).Entries.size(), 6);
    EXPECT_EQ(listOf(QStringLiteral("cboCopyMode")).Selected, -1);
    EXPECT_EQ(listOf(QStringLiteral("txtBackupOrdner")).Entries, QStringList{QStringLiteral("%HOME%/DoraderBackup/%P%")});
    EXPECT_EQ(Init_Combobox_Values().size(), 27);

    // The filter word lists are made afresh, never appended to.
    EditorWordLists words;
    // Both calls fill the same object and the same word lists. Were the words appended, the second
    // call would double the counts, for example 4 action words instead of 2.
    Init_Variables(words);
    Init_Variables(words);
    EXPECT_EQ(FilterActionWords().size(), 2);
    EXPECT_EQ(FilterCompareWithWords().size(), 17);
    EXPECT_EQ(FilterTypeWords().size(), 16);
    EXPECT_EQ(FilterTypeWords().at(11), QStringLiteral("Attribute (Exakt)"));
    EXPECT_EQ(FilterUseWithWords().size(), 3);
    EXPECT_EQ(words.m_sWindowStyleWords.size(), 6);
    EXPECT_EQ(Init_Formatausdruck().size(), 4);
}

QString keysOf(const QList<EditorPageNode>& nodes)
{
    QStringList keys;
    // A node with a parent gets ">" before its key, so "c0 >c26" reads as c26 listed below a
    // top-level c0. The mark shows that there is a parent, not which one.
    for (const EditorPageNode& n : nodes)
        keys << (n.Parent.isEmpty() ? n.Key : QStringLiteral(">") + n.Key);
    return keys.join(u' ');
}

TEST(EditorPages, ThePageTreeFollowsModeViewAndFolderOption)
{
    // The rows for modes 3, 0 and 2 differ only in what follows c0: four pages, none, or c26. With
    // folderOnly set, a single c5 remains even though expert is on.
    struct Case {
        int mode;
        bool expert, folderOnly;
        const char* keys;
    } cases[] = {
        {3, false, false, "c2 c0 >c1 >c28 >c29 >c7 c16 >c31 c4 c5 >c10 c24 >c30 c22 >c9"},
        {0, false, false, "c2 c0 c16 >c31 c4 c5 >c10 c24 >c30 c22 >c9"},
        {2, false, false, "c2 c0 >c26 c16 >c31 c4 c5 >c10 c24 >c30 c22 >c9"},
        {5, true, false,
         "c2 >c25 c0 >c3 >c27 c16 >c31 c4 >c33 >c6 >c32 >c34 c5 >c10 c24 >c30 c22 >c9 >c8 >c17 >c11 >c15 "
         "c21 >c13 >c19 >c12 >c14 >c18 >c20 c23"},
        {3, true, true, "c5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keysOf(PageTreeNodes(c.mode, c.expert, c.folderOnly)), QString::fromLatin1(c.keys)) << c.mode;
    // The expert row for mode 5 above has 30 keys, so this tree is two nodes larger.
    EXPECT_EQ(PageTreeNodes(3, true, false).size(), 32); // the largest tree
    EXPECT_EQ(PageTreeNodes(2, false, false).at(2).Caption, QStringLiteral("Benutzerdefiniert"));
    EXPECT_TRUE(PageTreeNodes(0, false, false).at(1).Bold);

    // Valid page numbers run from 0 to 34, so "c35" is just past the end. "c05" is refused
    // although it would parse as 5, which leaves one spelling per page.
    for (const char* bad : {"abc", "c", "c35", "c-1", "c05", "x5", ""})
        EXPECT_EQ(PageOfNodeKey(QString::fromLatin1(bad)), -1) << bad;
    EXPECT_EQ(PageOfNodeKey(QStringLiteral("c34")), 34);

    const QStringList titles = Init_Menu_Caption();
    // An assert, because the titles.at(5) below needs the list to be long enough.
    ASSERT_EQ(titles.size(), 35);
    for (const QString& t : titles)
        EXPECT_FALSE(t.isEmpty());
    EXPECT_EQ(titles.at(5), QStringLiteral("Quell- und Zielordner"));
}

TEST(EditorPages, HelpTopicsAndScreenshotNames)
{
    EXPECT_EQ(HelpTopicOfPage(19), QStringLiteral("profil-eigenschaften_laufwerke-verbinden.htm#f3"));
    EXPECT_EQ(HelpTopicOfPage(2), HelpTopicOfPage(25));
    EXPECT_EQ(HelpTopicOfPage(23), QStringLiteral("referenz_windows-umgebungsvariablen.htm"));
    EXPECT_TRUE(HelpTopicOfPage(35).isEmpty());
    EXPECT_TRUE(HelpTopicOfPage(-1).isEmpty());
    for (int p = 0; p < 35; ++p)
        EXPECT_FALSE(HelpTopicOfPage(p).isEmpty()) << p;

    EXPECT_EQ(ScreenshotFileName(QStringLiteral("Daten"), 1, QStringLiteral("Info"), ScreenshotPng),
              QStringLiteral("P_Daten_01_Info.png"));
    // Colon, slash and question mark each become one underscore, while the hyphen and the blanks
    // stay. The number is padded to two digits, so 1 gives "01" and 12 stays "12".
    EXPECT_EQ(ScreenshotFileName(QStringLiteral("Daten"), 12, QStringLiteral("E-Mail: Versand/Regeln?"), ScreenshotJpeg),
              QStringLiteral("P_Daten_12_E-Mail_ Versand_Regeln_.jpg"));
    EXPECT_EQ(ScreenshotFileName(QStringLiteral("D"), 3, QStringLiteral("a*b<c>d|e\"f\\g"), ScreenshotBmp),
              QStringLiteral("P_D_03_a_b_c_d_e_f_g.bmp"));
    EXPECT_TRUE(ScreenshotFileName(QStringLiteral("D"), 1, QStringLiteral("x"), 1).isEmpty());

    EXPECT_EQ(ScreenshotFolderFor(Paths().ProfileFolder + QStringLiteral("Daten.v4p")), Paths().ScreenshotFolder);
    // The profile's subfolder below the profile folder is carried over, so "Work/A/Daten.v4p"
    // leads to "Work/A/" below the screenshot folder.
    EXPECT_EQ(ScreenshotFolderFor(Paths().ProfileFolder + QStringLiteral("Work/A/Daten.v4p")),
              Paths().ScreenshotFolder + QStringLiteral("Work/A/"));
    EXPECT_EQ(ScreenshotFolderFor(Paths().TemplateProfile), Paths().ScreenshotFolder);
}

} // namespace
