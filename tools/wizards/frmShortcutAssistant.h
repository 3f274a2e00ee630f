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
    QComboBox* cboShortcut = nullptr;
    QFrame* fraRozodUzar = nullptr;
    QFrame* fraScheduler = nullptr;
    QFrame* fraDorader = nullptr;
    std::array<QComboBox*, 2> cboFolder{};
    std::array<QPushButton*, 2> cmdRozodUzarOrdner{};
    std::array<QPushButton*, 3> cmdOpenFolder{};
    QComboBox* cboKopiermodus = nullptr;
    QCheckBox* chkRozodUzarStarten = nullptr;
    QCheckBox* chkSchedulerAktivieren = nullptr;
    QCheckBox* chkStartfenster = nullptr;
    QCheckBox* chkEndfenster = nullptr;
    QCheckBox* chkKopiervorgangMinimiert = nullptr;
    QCheckBox* chkProfilverkettungNichtVerwenden = nullptr;
    QCheckBox* chkHardwareEntfernen = nullptr;
    QCheckBox* chkDoraderBeenden = nullptr;
    QCheckBox* chkDoraderBeendenOhneFehler = nullptr;
    QCheckBox* chkPCausschaltenErzwingen = nullptr;
    QComboBox* cboComputerBeenden = nullptr;
    QComboBox* cboProfile = nullptr;
    std::array<QTreeWidget*, 2> tvwPL{};
    QLineEdit* txtLinkFolder = nullptr;
    QToolButton* cmdWo = nullptr;
    QLineEdit* txtLinkName = nullptr;
    QPushButton* cmdAddProfileName = nullptr;
    QListWidget* lvwIcons = nullptr;
    QCheckBox* chkAdmin = nullptr;
    QPlainTextEdit* txtLink = nullptr;
    QPushButton* cmdCL_Clipboard = nullptr;
    QPushButton* cmdCL_Start = nullptr;
    QLabel* imgIconCreate = nullptr;
    QLabel* lblLinkName = nullptr;
    QPushButton* cmdShortcut_Start = nullptr;
    QPushButton* cmdShortcut_Delete = nullptr;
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
