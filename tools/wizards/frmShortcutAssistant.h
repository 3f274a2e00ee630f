#pragma once
// The shortcut wizard: a modal window of seven pages that writes a
// freedesktop launcher starting the program, its scheduler or its service
// tool, or running chosen profiles or one profile folder with command-line
// options. Kinds 0 to 2 skip the profile page; pages keep their numbers.
// The two profile grids are snapshot copies of the main profile list's rows
// taken at load. The launcher is written atomically and made executable; it
// is started through "gio launch", the command line itself through the
// command runner with its argument list, and deleting moves it to the trash.
#include "profiles/ProfileList.h"
#include "tools/wizards/ShortcutCommand.h"
#include "tools/wizards/ShortcutPages.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class CommandBars;
class CommandRunner;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmShortcutAssistant : public QDialog {
    Q_OBJECT
public:
    // The grids copy the rows of profiles (the main list) at once.
    explicit frmShortcutAssistant(const ProfileList& profiles, QWidget* owner = nullptr);
    ~frmShortcutAssistant() override;

    // Set by the opener before showing: the profile the shortcut is meant
    // for (its "name" and "pfad" cells); both empty without a profile.
    QString ProfilName;
    QString Profilpfad;

    int CurrentPage() const { return m_page; }
    void Show_Page(int page);
    void cmdForward_Click();
    void cmdBack_Click();
    void Set_Shortcut_Options();
    void chkDoraderBeenden_Click();
    void chkRozodUzarStarten_Click();
    void cmdAddProfileName_Click();
    void tvwPL_AfterEditing(int grid, int row);
    void cboProfile_Click();
    void cbrFolder_Execute(int id);
    // The choices of pages 1 and 2 as one record.
    ShortcutChoices Choices() const;
    ShortcutCommand GetParameter() const;
    void ShowLink();
    void Create_Link2();
    void cmdCL_Start_Click();
    void cmdShortcut_Start_Click();
    void cmdShortcut_Delete_Click();
    // The first activation (also run by showing the window).
    void Form_Activate();

    // The program the launcher starts and the icon folder; tests point them
    // at stand-ins.
    QString ProgramPath;
    QString IconFolder;
    // The runner gio and the command line are started through.
    CommandRunner* Runner = nullptr;
    // The folder picker; tests put a chooser in its place.
    std::function<QString(const QString& start, bool allowNew)> BrowseForFolder;

    QString m_LinkFile, m_LinkTarget, m_LinkParameter;

    ProfileList Grid[2];
    QLabel* lblStep = nullptr;
    QLabel* lblStepInfo = nullptr;
    QLabel* imgTopIcon = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdForward = nullptr;
    QPushButton* cmdCreateLink = nullptr;
    QStackedWidget* picMenuAssi = nullptr;

private:
    // The pages, made empty with the window (as its children) and built by
    // build().
    ShortcutKindPage* m_kindPage = new ShortcutKindPage(this);
    ShortcutProfilesPage* m_profilesPage = new ShortcutProfilesPage(this);
    ShortcutFolderPage* m_folderPage = new ShortcutFolderPage(this);
    ShortcutNamePage* m_namePage = new ShortcutNamePage(this);
    ShortcutIconPage* m_iconPage = new ShortcutIconPage(this);
    ShortcutOptionsPage* m_optionsPage = new ShortcutOptionsPage(this);
    ShortcutLinkPage* m_linkPage = new ShortcutLinkPage(this);

public:
    // The pages' controls under the window's names.
    QComboBox*& cboShortcut = m_kindPage->cboShortcut;
    QFrame*& fraRozodUzar = m_kindPage->fraRozodUzar;
    QFrame*& fraScheduler = m_kindPage->fraScheduler;
    QFrame*& fraDorader = m_kindPage->fraDorader;
    std::array<QComboBox*, 2>& cboFolder = m_kindPage->cboFolder;
    std::array<QPushButton*, 2>& cmdRozodUzarOrdner = m_kindPage->cmdRozodUzarOrdner;
    // 0 and 1 beside the RozodUzar folders, 2 beside the storage folder.
    std::array<QPushButton*, 3> cmdOpenFolder{};
    QComboBox*& cboKopiermodus = m_kindPage->cboKopiermodus;
    QCheckBox*& chkRozodUzarStarten = m_kindPage->chkRozodUzarStarten;
    QCheckBox*& chkSchedulerAktivieren = m_kindPage->chkSchedulerAktivieren;
    QCheckBox*& chkStartfenster = m_kindPage->chkStartfenster;
    QCheckBox*& chkEndfenster = m_kindPage->chkEndfenster;
    QCheckBox*& chkKopiervorgangMinimiert = m_kindPage->chkKopiervorgangMinimiert;
    QCheckBox*& chkProfilverkettungNichtVerwenden = m_kindPage->chkProfilverkettungNichtVerwenden;
    QCheckBox*& chkHardwareEntfernen = m_kindPage->chkHardwareEntfernen;
    QCheckBox*& chkDoraderBeenden = m_kindPage->chkDoraderBeenden;
    QCheckBox*& chkDoraderBeendenOhneFehler = m_kindPage->chkDoraderBeendenOhneFehler;
    QCheckBox*& chkPCausschaltenErzwingen = m_kindPage->chkPCausschaltenErzwingen;
    QComboBox*& cboComputerBeenden = m_kindPage->cboComputerBeenden;
    QComboBox*& cboProfile = m_profilesPage->cboProfile;
    std::array<QTreeWidget*, 2>& tvwPL = m_profilesPage->tvwPL;
    QLineEdit*& txtLinkFolder = m_folderPage->txtLinkFolder;
    QToolButton*& cmdWo = m_folderPage->cmdWo;
    QLineEdit*& txtLinkName = m_namePage->txtLinkName;
    QPushButton*& cmdAddProfileName = m_namePage->cmdAddProfileName;
    QListWidget*& lvwIcons = m_iconPage->lvwIcons;
    QCheckBox*& chkAdmin = m_optionsPage->chkAdmin;
    QPlainTextEdit*& txtLink = m_linkPage->txtLink;
    QPushButton*& cmdCL_Clipboard = m_linkPage->cmdCL_Clipboard;
    QPushButton*& cmdCL_Start = m_linkPage->cmdCL_Start;
    QLabel*& imgIconCreate = m_linkPage->imgIconCreate;
    QLabel*& lblLinkName = m_linkPage->lblLinkName;
    QPushButton*& cmdShortcut_Start = m_linkPage->cmdShortcut_Start;
    QPushButton*& cmdShortcut_Delete = m_linkPage->cmdShortcut_Delete;
    CommandBars* cbrFolder = nullptr;
    // The storage-folder menu: id and folder.
    QList<QPair<int, QString>> FolderMenu;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void wirePages();
    void Init_Controls();
    void Init_Profilliste(const ProfileList& profiles);
    void Init_Icons();
    void fillGridView(int grid);
    void fillDriveLists();
    void syncTicks(int grid);
    void storeSettings();
    int message(const QString& text, int style);
    bool bothFoldersValid() const;
    QString program() const;

    int m_page = 1;
    bool m_activated = false;
    bool m_stored = false;
    bool m_drivesListed = false;
    std::array<QVector<QTreeWidgetItem*>, 2> m_items;
};
