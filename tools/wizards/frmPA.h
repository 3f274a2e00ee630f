#pragma once
// The profile assistant: a modal window of seven steps on a stacked page
// (name, copy task, source folder, source subfolders to leave out, target
// folder, target subfolders, options). It writes no profile: when the user
// presses "Übernehmen" it sets SPEICHERN and hides, and the opener reads the
// controls (Result) and writes the new profile. It stores only the last
// source and target folder, its position and new folders as folder
// templates.
//
// The subfolder trees are read one level at a time: every folder node that
// has subfolders gets an empty placeholder child, replaced by the real level
// when the node is expanded. A ticked folder node is a subfolder to leave
// out; the root cannot be ticked.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <functional>

class CommandBars;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmPA : public QDialog {
    Q_OBJECT
public:
    explicit frmPA(QWidget* owner = nullptr);
    ~frmPA() override;

    // Set by the opener before the window is shown: the folder the new
    // profile's file goes into, ending with "/".
    QString m_ProfilPfad;
    bool SPEICHERN = false;

    // What the opener reads when SPEICHERN is set.
    struct Outcome {
        QString Name;
        int TemplateIndex = 0;   // 0..13
        QString Source;
        QString Target;
        int DataProtection = 0;  // 0 none, 1 trash, 2 backup folder
        int FolderCheck = 0;
        int OpenFiles = 0;
        QList<QPair<QString, int>> Folders; // ticked subfolders with their side
    };
    Outcome Result() const;

    int CurrentStep() const { return m_step; }
    void Show_Page(int step);
    void cmdForward_Click();
    void cmdBack_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    bool IsProfilNameUnique();
    void Init_ProfilAssi();
    void Init_Source_Templates();
    bool Read_SubFolders(int tree, const QString& folder, QTreeWidgetItem* parent);
    void tvwFilter_Expand(int tree, QTreeWidgetItem* node);
    void cboFolder_Change(int index);
    void cbrFolder_Execute(int id);
    void cmdFolder_Click(int index);
    void chkBackupData_Click();
    void cboCopyMode_Click();
    // The full path of a tree node (its folder).
    static QString NodePath(const QTreeWidgetItem* node);
    // Ticked subfolders come in the order their nodes were added.

    // The folder picker; tests put a chooser in its place.
    std::function<QString(const QString& start)> BrowseForFolder;
    // Shows the folder menu; tests choose an entry in its place.
    std::function<void(int index)> ShowFolderMenu;

    QLabel* lblStep = nullptr;
    QLabel* lblStepInfo = nullptr;
    QLabel* imgTopIcon = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdForward = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdHelp = nullptr;
    QStackedWidget* picMenuAssi = nullptr;
    QLineEdit* txtProfilname = nullptr;
    QComboBox* cboCopyMode = nullptr;
    QTextEdit* rtfCopyMode = nullptr;
    std::array<QComboBox*, 2> cboFolder{};
    std::array<QToolButton*, 2> cmdFolder{};
    std::array<QPushButton*, 2> cmdOpenFolder{};
    std::array<QTreeWidget*, 2> tvwFilter{};
    std::array<QLabel*, 2> lblFilter{};
    QCheckBox* chkBackupData = nullptr;
    std::array<QRadioButton*, 2> optDatenLoeschen{};
    QCheckBox* chkCheckFolderExist = nullptr;
    QCheckBox* chkCopyOpenFiles = nullptr;
    // The last step: the profile group the new profile goes into.
    QLabel* lblProfileGroup = nullptr;
    CommandBars* cbrFolder = nullptr;
    // The folder menu's entries: id and folder.
    QList<QPair<int, QString>> FolderMenu;
    int MenuTarget = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void prepareTree(int i);
    void storeSettings();
    void message(const QString& text);
    void setForward(bool enabled) const;

    int m_step = 1;
    std::array<QString, 15> m_descriptions;
    QString profileGroupText() const;
    bool m_activated = false;
    bool m_stored = false;
    qint64 m_nodesAdded = 0;
};
