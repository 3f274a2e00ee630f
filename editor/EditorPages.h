#pragma once
// The profile editor's fixed data beside the controls: the entries its
// lists are filled with (their order is part of the profile file format:
// a page stores the position of the chosen entry), the word lists of its
// list pages, the page tree for a copy mode and view, the page titles, the
// help topic of each page and the names and folder of page screenshots.
// Texts are translated at the time of the call.
#include <QList>
#include <QString>
#include <QStringList>

inline constexpr int kEditorPageCount = 35; // pages 0 to 34

// ---- vocabularies ----

// The four name-format presets of the backup-folder, ZIP and protection
// name boxes, in this order.
QStringList Init_Formatausdruck();

// The controls that offer the four presets, in the order they are filled.
QStringList FormatExpressionControls();

// Word lists of the window and of the filter rows.
struct EditorWordLists {
    QString ListView_Yes;                // "Ja"
    QString ListView_No;                 // "-"
    QStringList m_sWindowStyleWords;     // window styles 0 to 5
};
// Fills the window's lists and re-creates the four global filter lists
// (FilterActionWords 2, FilterCompareWithWords 17, FilterTypeWords 16,
// FilterUseWithWords 3 entries).
void Init_Variables(EditorWordLists& words);
QStringList& FilterActionWords();
QStringList& FilterCompareWithWords();
QStringList& FilterTypeWords();
QStringList& FilterUseWithWords();

// One list the editor fills itself.
struct EditorOptionList {
    QString Control;        // "cboStandard(4)"
    QStringList Entries;    // in stored order
    QList<int> ItemData;    // empty unless the entries carry a value
    int Selected = -1;      // the entry selected before a profile is loaded, -1 none
};
// The lists in the order they are filled.
QList<EditorOptionList> Init_Combobox_Values();

// ---- page tree ----

struct EditorPageNode {
    QString Key;     // "c" and the page number
    QString Parent;  // empty for a top-level node
    QString Caption;
    bool Bold = false;
    int Page() const { return Key.mid(1).toInt(); }
};

// The nodes of the page tree in tree order for a copy mode (0 to 5), the
// view and the program option that reduces the editor to the folder page.
QList<EditorPageNode> PageTreeNodes(int copyMode, bool expertView, bool folderOnly);
// "c" followed by the page number.
QString PageNodeKey(int page);
// The page number of a node key, -1 for a key that names no page ("abc", "c35").
int PageOfNodeKey(const QString& key);
// The titles shown above the pages, indexed by page number.
QStringList Init_Menu_Caption();

// ---- help and screenshots ----

// The help topic of a page ("profil-eigenschaften_laufwerke-verbinden.htm#f3"
// for page 19), empty for a number without one.
QString HelpTopicOfPage(int page);

// Screenshot formats of the screenshot mode.
enum ScreenshotFormat { ScreenshotNone = 0, ScreenshotPng = 2, ScreenshotBmp = 3, ScreenshotJpeg = 4 };
// "P_" profile name "_" two-digit number "_" page title and the format's
// extension; a character a file name may not hold becomes "_" (a
// translated title may hold one). Empty for an unknown format.
QString ScreenshotFileName(const QString& profileName, int number, const QString& pageTitle, int format);
// The screenshot folder plus the profile's sub-folder below the profile
// folder, with a trailing "/"; the screenshot folder itself for a profile
// directly in the profile folder or outside it.
QString ScreenshotFolderFor(const QString& profilePath);
