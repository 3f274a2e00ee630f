/*
 * Checks the texts and settings of copy templates 1 to 14 and what applying them does to the
 * settings of a profile. The text tests fill a fresh set of names, descriptions and copy mode
 * texts, then compare the descriptions with the mode texts and with rules that several templates
 * share. The definition test turns the settings of a template into an ordered list of
 * "Section|Key" strings. The last test applies several templates in turn to one dictionary, so its
 * later expectations depend on the earlier steps. The numbers 0 and 15 stand just outside the
 * range and must be refused.
 */
#include "TestSupport.h"
#include "profiles/CopyTemplates.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"

#include <gtest/gtest.h>

namespace {

// Names and descriptions are indexed by template number, modes by copy mode, and the two differ:
// template 1 has copy mode 0, so descriptions[1] equals modes[0], while template 3 has copy mode 3
// and uses modes[3].
struct Texts {
    CopyTemplateTexts names;
    CopyTemplateTexts descriptions;
    CopyModeTexts modes;
    Texts()
    {
        Init_Vorlagen_Name(names);
        // One call fills both arrays, as the descriptions are built from the mode texts.
        Init_Vorlagen_Beschreibung(descriptions, modes);
    }
};

// An empty line comes back as an empty string, and a text that ends with a line break gets an
// extra empty string at the end, so the comparisons also catch missing or surplus breaks.
QStringList linesOf(const QString& text) { return text.split("\r\n"); }

} // namespace

TEST(CopyTemplates, NamesInNumberOrder)
{
    const Texts t;
    // Slot 0 stays empty so that the template number can be used directly as the index.
    EXPECT_EQ(t.names[0], "");
    EXPECT_EQ(t.names[1], "Datenspiegelung");
    EXPECT_EQ(t.names[4], "Auffüllen (Synchronisation)");
    EXPECT_EQ(t.names[7], "Synchronisation mit Strukturkonflikt und Dateikonflikt");
    EXPECT_EQ(t.names[8], "Archivierung");
    EXPECT_EQ(t.names[14], "Differenzielle Teilsicherung in eine ZIP-Datei");
}

TEST(CopyTemplates, DescriptionsAreBuiltFromTheCopyModeTexts)
{
    const Texts t;
    EXPECT_EQ(linesOf(t.modes[3]),
              QStringList({"Mit diesem Kopiermodus werden Quell- und Zielordner abgeglichen, um beide auf denselben Stand "
                           "zu bringen.",
                           "", "##### KOPIERREGELN #####", "",
                           " - Kopiert Dateien mit neuerem Änderungsdatum in beide Richtungen", // no full stop
                           " - Kopiert fehlende Dateien und Ordner in beide Richtungen."}));
    EXPECT_EQ(t.descriptions[1], t.modes[0]);
    EXPECT_EQ(t.descriptions[2], t.modes[1]);
    EXPECT_EQ(t.descriptions[3], t.modes[3]);
    EXPECT_EQ(t.descriptions[4], t.modes[4]);
    // No description in this test is compared with modes 2 and 5, so they are checked here by how
    // they begin and end.
    EXPECT_TRUE(t.modes[2].startsWith("Mit diesem Kopiermodus können Ordner und Dateien"));
    EXPECT_TRUE(t.modes[5].endsWith(" - Die maximale Anzahl von Sicherungen kann festgelegt werden."));

    // Template 5 ends with the structure rule, which carries its own line break. In template 7 the
    // same rule is followed by more text, so the break is not at the end there.
    for (int nr = 1; nr <= kCopyTemplateCount; ++nr)
        EXPECT_EQ(t.descriptions[nr].endsWith("\r\n"), nr == 5) << nr;

    // The trailing line break belongs to this piece and must stay; the expectations for templates
    // 5 and 7 both rely on it.
    const QString structure = "##### STRUKTURKONFLIKT #####\r\n\r\n - Löscht Dateien und Ordner, wenn sie seit der "
                              "letzten Synchronisation im jeweils anderen Ordner entfernt wurden.\r\n";
    const QString file = "##### DATEIKONFLIKT #####\r\n\r\n - Führt definierte Aktionen aus, wenn dieselbe Datei seit "
                         "der letzten Synchronisation in beiden Ordnern geändert wurde.\r\n - Optional kann bei jedem "
                         "Dateikonflikt ein Konfliktdialog angezeigt werden, damit der Anwender die Aktion für jede "
                         "Datei individuell auswählen kann.";
    EXPECT_EQ(t.descriptions[5], t.modes[3] + "\r\n\r\n" + structure);
    EXPECT_EQ(t.descriptions[6], t.modes[3] + "\r\n\r\n##### LÖSCHREGELN #####\r\n\r\n - Es werden keine Ordner und "
                                              "Dateien im Quell- oder Zielordner gelöscht.\r\n\r\n" + file);
    // Two empty lines between the structure rule and the file-conflict heading.
    EXPECT_EQ(t.descriptions[7], t.modes[3] + "\r\n\r\n" + structure + "\r\n\r\n" + file);
    // The structure piece ends with one line break and the joint adds two more, which makes three
    // in a row and so two empty lines.
    EXPECT_TRUE(t.descriptions[7].contains("entfernt wurden.\r\n\r\n\r\n##### DATEIKONFLIKT"));
}

TEST(CopyTemplates, BackupDescriptions)
{
    const Texts t;
    const QString folderRule = " - Der Sicherungsordner wird im Zielordner mit einem Namen wie "
                               "'{Profil-Name}{Datum}{Uhrzeit}' erstellt.";
    const QString zipRule = " - Die ZIP-Datei wird im Zielordner mit einem Namen wie "
                            "'{Profil-Name}{Datum}{Uhrzeit}.zip' erstellt.";
    const QString archiveRule = " - Das Archivattribut der Quelldateien wird nach dem Kopieren entfernt.";
    // Shared by templates 11 and 13, as the next introduction is by 12 and 14. The members of each
    // pair differ only in the archive rule at the end.
    const QString intro2351 = "Mit diesem Kopiermodus werden alle Quelldateien mit Archivattribut in einen neuen "
                              "Sicherungsordner kopiert.";
    const QString intro2352 = "Mit diesem Kopiermodus werden alle Quelldateien mit Archivattribut in eine neue "
                              "ZIP-Datei komprimiert.";
    EXPECT_EQ(linesOf(t.descriptions[8]),
              QStringList({"Mit diesem Kopiermodus wird der Inhalt des Quellordners in einen neuen Sicherungsordner "
                           "verschoben.",
                           "", folderRule}));
    // mid(1) leaves out the introduction and compares the rest: the empty line and the two rules.
    EXPECT_EQ(linesOf(t.descriptions[10]).mid(1), QStringList({"", zipRule, archiveRule}));
    EXPECT_EQ(linesOf(t.descriptions[11]), QStringList({intro2351, "", folderRule, archiveRule}));
    // Without the archive rule, which agrees with the settings: template 13 does not switch on
    // ChangeSourceFileAttr, template 11 does.
    EXPECT_EQ(linesOf(t.descriptions[13]), QStringList({intro2351, "", folderRule}));
    EXPECT_EQ(linesOf(t.descriptions[12]), QStringList({intro2352, "", zipRule, archiveRule}));
    EXPECT_EQ(linesOf(t.descriptions[14]), QStringList({intro2352, "", zipRule}));
}

TEST(CopyTemplates, WhatEachTemplateSwitchesOn)
{
    // The keys are compared as ordered lists, so switching on the same settings in another order
    // fails too. Templates 1 to 4 have an empty list and consist of the copy mode alone.
    const struct {
        int nr;
        int copyMode;
        QStringList keys; // in the order they are switched on
    } cases[] = {
        {1, 0, {}},
        {2, 1, {}},
        {3, 3, {}},
        {4, 4, {}},
        {5, 3, {"StructureConflict|Activated", "StructureConflict|DeleteFiles", "StructureConflict|DeleteFolders"}},
        {8, 5, {"Options|CopyFileRule", "Options|DontCreateEmptyFolders", "Options|DeleteSourceData",
                "Backup|CreateBackupFolder"}},
        {9, 5, {"Options|CopyFileRule", "Backup|CreateBackupFolder", "Options|ChangeSourceFileAttr",
                "Options|ChangeSourceFileAttrDel"}},
        {10, 5, {"Options|CopyFileRule", "Backup|ZipData", "Options|ChangeSourceFileAttr",
                 "Options|ChangeSourceFileAttrDel"}},
        {11, 5, {"Options|CopyFileRule", "Backup|CreateBackupFolder", "Options|CopyFilesWithArchivAttr",
                 "Options|FilterFilesWithoutArchivAttr", "Options|ChangeSourceFileAttr",
                 "Options|ChangeSourceFileAttrDel"}},
        {12, 5, {"Options|CopyFileRule", "Backup|ZipData", "Options|CopyFilesWithArchivAttr",
                 "Options|FilterFilesWithoutArchivAttr", "Options|ChangeSourceFileAttr",
                 "Options|ChangeSourceFileAttrDel"}},
        {13, 5, {"Options|CopyFileRule", "Backup|CreateBackupFolder", "Options|CopyFilesWithArchivAttr",
                 "Options|FilterFilesWithoutArchivAttr"}},
        {14, 5, {"Options|CopyFileRule", "Backup|ZipData", "Options|CopyFilesWithArchivAttr",
                 "Options|FilterFilesWithoutArchivAttr"}},
    };
    for (const auto& c : cases) {
        const CopyTemplate t = CopyTemplateDefinition(c.nr);
        EXPECT_EQ(t.CopyMode, c.copyMode) << c.nr;
        QStringList keys;
        for (const CopyTemplateSetting& s : t.Settings)
            keys << s.Section + "|" + s.Key;
        EXPECT_EQ(keys, c.keys) << c.nr;
    }
    const CopyTemplate seven = CopyTemplateDefinition(7);
    // Template 7 is template 5 followed by template 6; the same settings the other way round would
    // not be equal.
    EXPECT_EQ(seven.Settings, CopyTemplateDefinition(5).Settings + CopyTemplateDefinition(6).Settings);
    // A copy mode of -1 marks a number that has no template. It can't be confused with template 1,
    // whose copy mode is 0.
    EXPECT_EQ(CopyTemplateDefinition(0).CopyMode, -1);
    EXPECT_EQ(CopyTemplateDefinition(15).CopyMode, -1);
}

TEST(CopyTemplates, ApplyingSwitchesOnAndNeverOff)
{
    SettingsDictionary dic;
    // Values a user might already have. Template 6 replaces the first two, while the third is a
    // bit mask that template 9 adds to.
    ProfileSaveItemDIC("FileConflict", "FileNameTemplateSource", "mine.%2", dic);
    ProfileSaveItemDIC("FileConflict", "Action", "3", dic);
    ProfileSaveItemDIC("Options", "ChangeSourceFileAttrDel", "1", dic);

    ASSERT_TRUE(ApplyCopyTemplate(6, dic));
    const QStringList& defaults = GlobalWords().FileNameTemplateDefaults;
    EXPECT_EQ(ProfileGetItemDIC("General", "CopyMode", "", dic), "3");
    EXPECT_EQ(ProfileGetItemDIC("FileConflict", "Action", "", dic), "0");
    // The value is compared with the default list and then with the literal text, so a changed
    // default is noticed as well as a wrong index.
    EXPECT_EQ(ProfileGetItemDIC("FileConflict", "FileNameTemplateSource", "", dic), defaults[1]);
    EXPECT_EQ(ProfileGetItemDIC("FileConflict", "FileNameTemplateSource", "", dic), "%1.{Quelle}.%2");
    EXPECT_EQ(ProfileGetItemDIC("FileConflict", "FileNameTemplateSourceDest", "", dic), "%1.{KONFLIKT}.%2");

    ASSERT_TRUE(ApplyCopyTemplate(5, dic));
    // Template 3 has no settings of its own and changes only the copy mode, so what templates 5
    // and 6 switched on stays.
    ASSERT_TRUE(ApplyCopyTemplate(3, dic)); // does not switch the structure conflict off again
    EXPECT_EQ(ProfileGetItemDIC("StructureConflict", "Activated", "", dic), "1");
    EXPECT_EQ(ProfileGetItemDIC("FileConflict", "Activated", "", dic), "1");

    ASSERT_TRUE(ApplyCopyTemplate(9, dic)); // the archive bit joins the bits already chosen
    // The 1 from the start is combined with the archive bit 32, which gives 33.
    EXPECT_EQ(ProfileGetItemDIC("Options", "ChangeSourceFileAttrDel", "", dic), "33");
    ASSERT_TRUE(ApplyCopyTemplate(11, dic));
    // Template 11 sets the same bit again. Because the bits are combined and not added up, the
    // value stays 33 instead of becoming 65.
    EXPECT_EQ(ProfileGetItemDIC("Options", "ChangeSourceFileAttrDel", "", dic), "33");
    EXPECT_EQ(ProfileGetItemDIC("General", "CopyMode", "", dic), "5");

    // Counted before the refused calls: a number without a template has to leave the dictionary as
    // it was, with copy mode 5 from template 11 still in place.
    const int count = dic.Count();
    EXPECT_FALSE(ApplyCopyTemplate(0, dic));
    EXPECT_FALSE(ApplyCopyTemplate(15, dic));
    EXPECT_EQ(dic.Count(), count);
    EXPECT_EQ(ProfileGetItemDIC("General", "CopyMode", "", dic), "5");
}
