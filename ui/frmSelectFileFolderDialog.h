#pragma once
// The program's own modal picker for one drive, one folder, one file,
// several files or folders (by check boxes) or one computer of the network.
// Callers reach it through FileFolderDialog (filesystem/WinLibraries.h),
// which InstallFolderPicker points here; the window shows a tree of our own
// (ui/ShellTree.h) and follows the rules of ui/FolderPickerLogic.h.
//
// The folder templates of the template box come from a lister the program
// installs at its start (the templates belong to a library above this one);
// without one the box holds no templates.
#include "settings/StringCollection.h"
#include "ui/FolderPickerLogic.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class ucShellTree;
struct FolderPickerRequest;

// Appends the folder templates to the box.
using FolderTemplateLister = std::function<void(QComboBox* box)>;
void SetFolderTemplateLister(FolderTemplateLister lister);
// True while one is set.
bool FolderTemplateListerInstalled();

class frmSelectFileFolderDialog : public QDialog, public FileFolderOptions {
    Q_OBJECT
public:
    // Loads the window: translated, in dark mode dark, with the start values
    // of the options and the stored placement.
    explicit frmSelectFileFolderDialog(QWidget* owner = nullptr);

    // The chosen paths after OK, in order; empty after Cancel.
    CStringCollection m_Items;

    ucShellTree* ucTree = nullptr;
    QLineEdit* txtPath = nullptr;
    QComboBox* cboPath = nullptr;
    QListWidget* lbItems = nullptr;
    QWidget* picButtons = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QWidget* picButtonsLeft = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdNeu = nullptr;

    // Applies the options; called once they are set.
    void Init_Form();
    // The path shown for a tree item, or empty; sets OK.
    QString SetTextBoxPath(const QString& path, bool isFolder);
    QString GetSelectedPath(const QString& path) const;

    void cmdNeu_Click();
    void cmdRefresh_Click();
    void cmdOK_Click();
    void cmdAbbrechen_Click();
    // Cancel, Escape and the close box: nothing chosen, the placement saved.
    void reject() override;

protected:
    bool event(QEvent* event) override;
    // Return in the path field takes the typed path.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Activate();
    void Form_Resize();
    void ucTree_ItemClick(const QString& path, bool isFolder);
    void ucTree_CheckChange(const QString& path, bool isFolder, Qt::CheckState& state);
    // A template taken from the list opens in the tree.
    void cboPath_Activated(int row);
    void showState();
    void savePlacement();
    // The path field a path can be typed into (not with check boxes), or null.
    QLineEdit* typedPathField() const;
    // Opens a path typed into the path field in the tree; false when the
    // tree holds no item of exactly that path (the field keeps the text).
    bool openTypedPath();

    FolderPickerState m_state{*this};
    bool m_activated = false;
    bool m_dark = false;
};

// Opens the picker for a request (see FileFolderDialog) and answers its
// choice; in check-box mode the checked paths go to items.
QString ShowFileFolderDialog(const FolderPickerRequest& request, CStringCollection* items);

// Makes FileFolderDialog open this picker.
void InstallFolderPicker();
