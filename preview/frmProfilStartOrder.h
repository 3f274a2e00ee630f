#pragma once
// The start-order confirmation shown before the main window starts a copy
// run or builds a copy preview for several profiles: the profiles in the
// order they will be processed, each with a check mark (cleared: left out),
// two arrows that move the current profile up or down, a box that switches
// profile chaining off for this start, and a box that stops the dialog from
// being shown again for this kind of start.
//
// The dialog keeps no profile logic: the caller fills lstProfile, calls
// Init_Form, shows it modally and reads lstProfile (order and check marks)
// and chkNoProfileChain back. Cancel, Escape and any other way of closing
// clear every check mark, so nothing starts. Only OK with the box checked
// writes the one option of its kind ([Preview] "StartPreviewNoConfirm" or
// [Options] "StartCopyNoConfirm") into the main settings file.
#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

class frmProfilStartOrder : public QDialog {
    Q_OBJECT
public:
    explicit frmProfilStartOrder(QWidget* owner = nullptr);

    // The title and picture of a preview (true) or a copy run (false).
    void Init_Form(bool bCopyPreview);

    // Adds an entry at the end with its check mark set.
    void AddProfile(const QString& text);

    QLabel* lblTitle = nullptr;
    QLabel* imgPreview = nullptr;
    QLabel* imgCopy = nullptr;
    QListWidget* lstProfile = nullptr;
    QFrame* fraButtons = nullptr;
    QPushButton* cmdUpDown[2] = {nullptr, nullptr};
    QCheckBox* chkNoProfileChain = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QCheckBox* chkDontShowAnymore = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdUpDown_Click(int index);
    void cmdOK_Click();
    void cmdAbbrechen_Click();
    void clearCheckMarks();

    bool m_isPreview = false;
    bool m_closedByButton = false;
    bool m_activated = false;
    int m_lastTooltipRow = -1;
};
