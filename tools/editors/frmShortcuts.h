#pragma once
// The keyboard-shortcut editor: lists the commands of the main window's four
// command-bar sets under header rows (tools/editors/ShortcutListModel) and
// lets the user give each command a key combination, pressed on its row.
// The toolbar filters the list to the commands with a shortcut (1), removes
// every shortcut (2), shows the help (3) and saves and closes (4); its box
// (50) searches the command texts; a click on a column title sorts.
//
// Esc and "Beenden" ask whether to save when something changed and close;
// the close box closes without saving. A save that fails is reported and
// keeps the window open, so the changes are not lost unseen. The only
// lasting effect is [KeyShortcuts] of the main settings file; the opener
// binds the keys again after the window has closed.
#include <QDialog>
#include <array>

class CommandBarControl;
class CommandBars;
class QLineEdit;
class QTreeView;
class ShortcutListModel;

class frmShortcuts : public QDialog {
    Q_OBJECT
public:
    // sets: cbrMain, cbrProfil, cbrReport, cbrLogWindow (null: none); the
    // toolbar takes the icons and the visual theme of the first.
    explicit frmShortcuts(const std::array<const CommandBars*, 4>& sets, QWidget* owner = nullptr);
    ~frmShortcuts() override;

    // Asks and saves when something changed; false when a save was wanted
    // and failed.
    bool SaveChanges();
    void cbrHotKey_Execute(int id);

    ShortcutListModel* Model() const { return m_model; }
    QLineEdit* SearchBox() const;
    CommandBarControl* Control(int id) const;

    CommandBars* cbrHotKey = nullptr;
    QTreeView* tvwPV = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void Init_Commandbar(const CommandBars* main);
    void Init_Listview();
    void Init_Menulist(const std::array<const CommandBars*, 4>& sets);
    void tvwPV_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void applyVisibility();
    bool handleWindowKey(QKeyEvent* event);

    ShortcutListModel* m_model = nullptr;
    bool m_bActivated = false;
    bool m_positionSaved = false;
};
