#pragma once
// The pages of the profile editor, one class each, by page number: each
// stands on its rows of the page layouts (PageLayouts.h), which its base
// turns into widgets, and adds what it builds of its own: buttons beside
// its controls, the events of its lists, its toolbars. The window builds
// the rows of every page after its frame, so the frame's buttons come first
// in the focus chain, and then asks each page for its own parts in the
// order of the load's set-up steps (frmPE::buildPageControls). Only the
// window's own files include this header.
#include "editor/EditorPage.h"
#include "editor/frmPE.h"

#include <QPoint>

// Page 0 "Kopiermodus": the copy mode and the copy templates.
class frmPE::CopyModePage final : public EditorPage {
public:
    static constexpr int Number = 0;
    explicit CopyModePage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 1 "Dateikonflikt": what a synchronisation does with a file changed on both sides.
class frmPE::FileConflictPage final : public EditorPage {
public:
    static constexpr int Number = 1;
    explicit FileConflictPage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 2 "Profil": the profile's name, file, folder and icon.
class frmPE::ProfilePage final : public EditorPage {
public:
    static constexpr int Number = 2;
    explicit ProfilePage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The file fields, the icon's list and buttons, and the load's choice of
    // the icon.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 3 "Sicherungsoptionen": the backup mode's options.
class frmPE::BackupPage final : public EditorPage {
public:
    static constexpr int Number = 3;
    explicit BackupPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The full backup's folder buttons, the password's show button and the
    // name format's key filter.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 4 "Kopieroptionen": integrity checks, file properties and locked files.
class frmPE::CopyOptionsPage final : public EditorPage {
public:
    static constexpr int Number = 4;
    explicit CopyOptionsPage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 5 "Ordner": the source and target folder lists and the folder-assignment preview.
class frmPE::FoldersPage final : public EditorPage {
public:
    static constexpr int Number = 5;
    explicit FoldersPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The lists' events and the two toolbars (Init_Toolbar_Ordner).
    void addOwnParts();

private:
    void bindLists();

    frmPE& m_window;
};

// Page 6 "Kopierversuche": copy attempts and their retry rules.
class frmPE::RetriesPage final : public EditorPage {
public:
    static constexpr int Number = 6;
    explicit RetriesPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The retry rules' key filter.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 7 "Referenzdatei": the reference list of the last synchronisation.
class frmPE::ReferencePage final : public EditorPage {
public:
    static constexpr int Number = 7;
    explicit ReferencePage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 8 "E-Mail": the e-mail after a run.
class frmPE::MailPage final : public EditorPage {
public:
    static constexpr int Number = 8;
    explicit MailPage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 9 "Datensicherheit": the backup folder of replaced and deleted files.
class frmPE::DataProtectionPage final : public EditorPage {
public:
    static constexpr int Number = 9;
    explicit DataProtectionPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The backup folder's buttons and the password's show button.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 10 "Ordner, Optionen": junction points, the 64-bit redirection and the folders' reachability.
class frmPE::FolderChecksPage final : public EditorPage {
public:
    static constexpr int Number = 10;
    explicit FolderChecksPage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 11 "Profil-Verkettung": the profiles chained after this one.
class frmPE::ChainPage final : public EditorPage {
public:
    static constexpr int Number = 11;
    explicit ChainPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The load's procedures of the chain.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 12 "Programme": the programs started before and after the run.
class frmPE::ProgramsPage final : public EditorPage {
public:
    static constexpr int Number = 12;
    explicit ProgramsPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The list's commands and events, and the program dialog.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 13 "Laufwerke": the drives connected for the run.
class frmPE::DrivesPage final : public EditorPage {
public:
    static constexpr int Number = 13;
    explicit DrivesPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The list's buttons under it, its column clicks, double clicks and ticks.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 14 "Remote-Verbindung": the remote connection dialled for the run.
class frmPE::RemotePage final : public EditorPage {
public:
    static constexpr int Number = 14;
    explicit RemotePage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The connection's buttons beside its list.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 15 "Protokoll": the run's log.
class frmPE::LogPage final : public EditorPage {
public:
    static constexpr int Number = 15;
    explicit LogPage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 16 "Kopierregeln": which files are taken and how existing ones are overwritten.
class frmPE::CopyRulesPage final : public EditorPage {
public:
    static constexpr int Number = 16;
    explicit CopyRulesPage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 17 "Kopiervorschau": the copy preview.
class frmPE::PreviewPage final : public EditorPage {
public:
    static constexpr int Number = 17;
    explicit PreviewPage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 18 "VB-Skripte": the scripts run before and after the run.
class frmPE::ScriptsPage final : public EditorPage {
public:
    static constexpr int Number = 18;
    explicit ScriptsPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The list's commands and events, and the script dialog.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 19 "Externe Aktionen, Optionen": the encryption programs and their command templates.
class frmPE::CryptPage final : public EditorPage {
public:
    static constexpr int Number = 19;
    explicit CryptPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The pickers, open and start buttons beside each program, a reset button
    // beside each template.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 20 "Windows-Dienste": the services stopped and started around the run.
class frmPE::ServicesPage final : public EditorPage {
public:
    static constexpr int Number = 20;
    explicit ServicesPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The list's commands and events, and the service dialog.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 21 "Externe Aktionen": the order of the external actions before and after the run.
class frmPE::ActionOrderPage final : public EditorPage {
public:
    static constexpr int Number = 21;
    explicit ActionOrderPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The two order lists and their up and down buttons.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 22 "Optionen": what a run shows and determines besides copying.
class frmPE::GeneralOptionsPage final : public EditorPage {
public:
    static constexpr int Number = 22;
    explicit GeneralOptionsPage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 23 "Umgebungsvariablen": the environment variables.
class frmPE::EnvironmentPage final : public EditorPage {
public:
    static constexpr int Number = 23;
    explicit EnvironmentPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The variable list's double click.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 24 "Filter": the filter rules.
class frmPE::FiltersPage final : public EditorPage {
public:
    static constexpr int Number = 24;
    explicit FiltersPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The list's events, the buttons and the menus behind them.
    void addOwnParts();

private:
    void addButtons();
    void bindList();
    void addMenus();

    frmPE& m_window;
    QPoint m_pressPos; // where the mouse went down on the list
};

// Page 25 "Scheduler": the scheduler's tasks of the profile.
class frmPE::TasksPage final : public EditorPage {
public:
    static constexpr int Number = 25;
    explicit TasksPage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 26 "Benutzerdefiniert": the user-defined mode's own rules.
class frmPE::UserDefinedPage final : public EditorPage {
public:
    static constexpr int Number = 26;
    explicit UserDefinedPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The ZIP password's show button.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 27 "Datenkompression": the data compression.
class frmPE::CompressionPage final : public EditorPage {
public:
    static constexpr int Number = 27;
    explicit CompressionPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The temporary folder's buttons, the password's show button and the
    // key filters.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 28 "Strukturkonflikt": deletions of what the other side removed since the last run.
class frmPE::StructureConflictPage final : public EditorPage {
public:
    static constexpr int Number = 28;
    explicit StructureConflictPage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 29 "Master": one side as the master for deletions.
class frmPE::MasterPage final : public EditorPage {
public:
    static constexpr int Number = 29;
    explicit MasterPage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 30 "Filter, Assistent": the filter preview's source and target trees.
class frmPE::FilterPreviewPage final : public EditorPage {
public:
    static constexpr int Number = 30;
    explicit FilterPreviewPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The two trees over the preview's models (Init_Filter_Folders), and
    // the toolbar with the trees' menu (Init_Toolbar_Filter_Preview).
    void addTrees();
    void addToolbar();

private:
    frmPE& m_window;
};

// Page 31 "Löschen": target data deleted when missing in, or filtered from, the source.
class frmPE::DeletePage final : public EditorPage {
public:
    static constexpr int Number = 31;
    explicit DeletePage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 32 "Ordneroptionen": what is done with folders.
class frmPE::FolderOptionsPage final : public EditorPage {
public:
    static constexpr int Number = 32;
    explicit FolderOptionsPage(frmPE& window) : EditorPage(window, Number) {}
};

// Page 33 "Kopiermethode": the copy method and its parameters.
class frmPE::CopyMethodPage final : public EditorPage {
public:
    static constexpr int Number = 33;
    explicit CopyMethodPage(frmPE& window) : EditorPage(window, Number), m_window(window) {}
    // The benchmark button and what runs it.
    void addOwnParts();

private:
    frmPE& m_window;
};

// Page 34 "Dateiattribute": the file attributes changed after copying.
class frmPE::AttributesPage final : public EditorPage {
public:
    static constexpr int Number = 34;
    explicit AttributesPage(frmPE& window) : EditorPage(window, Number) {}
};

template <class Page> Page& frmPE::page() const { return *static_cast<Page*>(m_panels.at(Page::Number)); }
