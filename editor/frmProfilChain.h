#pragma once
// The profile-chain manager: every profile of the profile folder in a tree
// grid (tvwPV) whose tree shows the chains; dragging one profile row onto
// another makes the dragged profile the follower of the one it was dropped
// on. A chain row carries five check boxes for its link (active, a copy run
// started by hand, a copy preview, a scheduler task, the command line) and a
// delete picture. The toolbar moves to the previous or next link, deletes all
// links, saves, shows the help and closes.
//
// What the window promises:
//   - the rows and their storage are ProfileChainRows; nothing is written
//     before Save_Changes (the save command, or Yes to the question asked on
//     closing when there are unsaved changes; closing cannot be cancelled);
//   - a drag starts only after the pointer moved more than 5 pixels from the
//     press with the left button, at most one per press, and not after a
//     column was resized in between; a refused drop changes nothing;
//   - after a save, also one that ended in an error, the window's input, the
//     grid's drawing, the pointer and the progress bar are back as before;
//   - files that could not be read or written are named in one message.
#include "editor/ProfileChainRows.h"
#include "controls/ProfileListImages.h"
#include "profiles/ProfileList.h"

#include <QDialog>
#include <QPoint>
#include <functional>
#include <memory>

class CommandBars;
class CommandBarsImageManager;
class ProgressBar;
class ProfileChainModel;
class QTreeView;

class frmProfilChain : public QDialog {
    Q_OBJECT
public:
    // images: the main window's folder pictures (the profile-folder row's,
    // by [ProfileList] "FolderIcon") and the built-in profile icons a profile
    // may name; null: the default pictures. The list is built here.
    explicit frmProfilChain(QWidget* owner = nullptr, const ProfileListImages* images = nullptr);
    ~frmProfilChain() override;

    // Selects the row of the profile file (path compared without regard to
    // case) and makes it the top row; an empty VerkettetesProfil also removes
    // that profile's link to its follower. Nothing for a path of no row.
    void Show_Profil(const QString& sProfil, const QString& VerkettetesProfil);

    bool bChangeMade = false;

    QTreeView* tvwPV = nullptr;
    CommandBars* cbrMain = nullptr;
    ProgressBar* pbrReport = nullptr;

    ProfileChainRows& Rows() { return m_rows; }
    ProfileChainModel* Model() const { return m_model.get(); }
    ProfileChainRow* CurrentRow() const;
    void SetCurrentRow(ProfileChainRow* row);
    // The row at a point of the grid's viewport, null for none.
    ProfileChainRow* RowAt(const QPoint& pos) const;

    void cbrMain_Execute(int id);
    void ShowNextProfileChain(bool bBackwards);
    void Save_Changes();
    void DeleteProfileChain(bool bOnlyOwnChain);
    void DeleteAllProfilChains();
    void Profil_Liste_Autosize_Columns(bool bLeaveRedraw);

    // Drag feedback and drop; source is the control the drag came from.
    bool tvwPV_DragOver(const QPoint& pos, const QObject* source);
    void tvwPV_DragDrop(const QPoint& pos, const QObject* source);
    // A click into a cell (column 8 deletes the row's link).
    void tvwPV_GridCellClick(ProfileChainRow* row, int column);

    // Starts the drag of a row; tests replace it, the window runs a QDrag.
    std::function<void(ProfileChainRow* row)> StartDrag;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Init_Toolbar();
    void Init_Listview();
    void Init_Profil_List();
    void Form_QueryUnload();
    void tvwPV_MouseMove(const QPoint& pos, Qt::MouseButtons buttons);
    void runDrag(ProfileChainRow* row);
    void rowsChanged();
    void nameProblemFiles(const QStringList& files);

    ProfileChainRows m_rows;
    std::unique_ptr<ProfileChainModel> m_model;
    CommandBarsImageManager* m_images = nullptr;
    ProfileListImages m_listImages;
    QAction* m_progressAction = nullptr;
    QPoint m_downPoint;
    QStringList m_loadProblems;
    bool m_activated = false;
    bool m_closing = false;
};
