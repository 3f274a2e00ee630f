#pragma once
// The seven pages of the shortcut wizard, one class each. A page is one
// panel of the wizard's stacked page ("picMenuAssi0" .. 6); the wizard makes
// the pages (empty, as its children), hands them to its frame and then lets
// each build its controls (in the order 0, 3, 1, 2, 4, 5, 6, which is the
// controls' tab order). The wizard filters the keys of the folder and name
// boxes and wires the pages' controls to its procedures; its members name
// the pages' controls.
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

// The id of the storage-folder popup of the wizard's command bars.
inline constexpr int kShortcutFolderMenu = 500;

// Page 1 (panel 0): the kind of shortcut and, by kind, the RozodUzar, the
// scheduler and the run-option frames.
class ShortcutKindPage : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutKindPage(QWidget* wizard);
    void build();

    QComboBox* cboShortcut = nullptr;
    QFrame* fraRozodUzar = nullptr;
    QFrame* fraScheduler = nullptr;
    QFrame* fraDorader = nullptr;
    std::array<QComboBox*, 2> cboFolder{};
    std::array<QPushButton*, 2> cmdRozodUzarOrdner{};
    std::array<QPushButton*, 2> cmdOpenFolder{};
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

private:
    void buildRozodUzar();
    void buildRunOptions();
    QWidget* m_wizard; // filters the keys of the page's text boxes
};

// Page 2 (panel 3): profiles or one profile folder, and their two grids.
class ShortcutProfilesPage : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutProfilesPage(QWidget* wizard);
    void build();

    QComboBox* cboProfile = nullptr;
    std::array<QTreeWidget*, 2> tvwPL{};
};

// Page 3 (panel 1): the storage folder with its picker and folder menu.
class ShortcutFolderPage : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutFolderPage(QWidget* wizard);
    void build();

    QLineEdit* txtLinkFolder = nullptr;
    QToolButton* cmdWo = nullptr;
    QToolButton* cmdWoDrop = nullptr;
    QPushButton* cmdOpenFolder = nullptr;

private:
    QWidget* m_wizard; // filters the keys of the page's text boxes
};

// Page 4 (panel 2): the launcher's name.
class ShortcutNamePage : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutNamePage(QWidget* wizard);
    void build();

    QLineEdit* txtLinkName = nullptr;
    QPushButton* cmdAddProfileName = nullptr;

private:
    QWidget* m_wizard; // filters the keys of the page's text boxes
};

// Page 5 (panel 4): the icons.
class ShortcutIconPage : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutIconPage(QWidget* wizard);
    void build();

    QListWidget* lvwIcons = nullptr;
};

// Page 6 (panel 5): the options. Launchers have no run-as-administrator
// flag; the box stays so the pages keep their numbers.
class ShortcutOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutOptionsPage(QWidget* wizard);
    void build();

    QCheckBox* chkAdmin = nullptr;
};

// Page 7 (panel 6): the command line and the launcher written from it.
class ShortcutLinkPage : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutLinkPage(QWidget* wizard);
    void build();

    QPlainTextEdit* txtLink = nullptr;
    QPushButton* cmdCL_Clipboard = nullptr;
    QPushButton* cmdCL_Start = nullptr;
    QLabel* imgIconCreate = nullptr;
    QLabel* lblLinkName = nullptr;
    QPushButton* cmdShortcut_Start = nullptr;
    QPushButton* cmdShortcut_Delete = nullptr;
};
