#pragma once
// The keys, double clicks, pointer moves and mouse menus of the two report
// grids. Every action they start runs through the report pane's one command
// handler (cbrReport_Execute), so the command's own rules decide node by node
// and nothing can be set that the context menu withholds:
//   - the main keyboard's digits 1 to 9 (shifted or not) run the nine action
//     commands 200-203, 216, 204-207 on the active grid's selection, F5 asks
//     to process the preview (122); keypad digits do nothing;
//   - a left double click toggles the planned action of a file or folder in
//     a preview, or expands and collapses the folder; one on an entry of the
//     statistics node narrows the report filter to that entry's action;
//   - moving the pointer shows the row's path in the status bar and the
//     entry's tooltip (its action, reason, dates, size and attributes);
//   - releasing the right button opens the report context menu for one
//     entry or for several entries of one profile, the middle button the
//     small menu of the desktop's actions on the entry at once.
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class CTooltip;
class ReportToolbar;
class ReportView;

class ReportGridInput : public QObject {
    Q_OBJECT
public:
    explicit ReportGridInput(ReportView& view, QObject* parent = nullptr);
    ~ReportGridInput() override;

    // ---- what the pane hands over -----------------------------------------
    // Runs a report command through the pane's command handler.
    std::function<void(int id)> Execute;
    // The grids hold a preview that has not been processed yet.
    std::function<bool()> PreviewReady;
    // The window's status bar text.
    std::function<void(const QString& text)> StatusText;
    // Shows the report context menu of the grid's selection; false when it
    // has no menu.
    std::function<bool(int side, const QPoint& globalPos)> ContextMenu;
    // The desktop's actions on a file or folder (by default the small menu of
    // the file tools).
    std::function<void(int side, const QString& path, bool isFolder, const QPoint& globalPos)> ShellMenu;
    // The report's bars: the filter bars of a statistics double click.
    ReportToolbar* Toolbar = nullptr;

    // ---- the grids' events --------------------------------------------------
    void tvwR_KeyUp(int side, int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode = 0);
    void tvwR_DblClick(int side);
    void tvwR_ItemDblClick(int side, int handle, Qt::MouseButton button);
    void tvwR_MouseMove(int side, const QPoint& viewportPos);
    void tvwR_MouseUp(int side, Qt::MouseButton button, const QPoint& viewportPos);
    // After every executed command: the context menu's entry 257 opens the
    // desktop's menu of the entry the context menu was shown for.
    void CommandExecuted(int id);

    // The command a key runs; 0 for a key that runs none.
    static int KeyCommand(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode = 0);

    // The tooltip of the grids and the row (node handle) it was built for,
    // -1 for none.
    CTooltip& ToolTip() const { return *m_tip; }
    int ToolTipRow() const { return m_tipRow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int sideOf(QObject* watched) const;
    void toggleExpanded(int side, int handle);
    void showTip(int side, int handle, const QString& text, const QString& title);
    void hideTip();

    ReportView& m_view;
    std::unique_ptr<CTooltip> m_tip;
    int m_tipRow = -1;
    struct PendingShell {
        bool Armed = false;
        int Side = 0;
        QString Path;
        bool Folder = false;
        QPoint Global;
    } m_pendingShell;
};
