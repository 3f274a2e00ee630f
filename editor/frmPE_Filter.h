#pragma once
// The filter dialog: one filter rule of the profile in the editor, new or
// changed. It enables only the fields the chosen type uses, keeps a history
// of filter texts ([Filterhistory] "F0", "F1", ... of the main settings
// file), tests a sample text against a wildcard or regular-expression rule
// while the user types (green for a match, red for none and for a pattern
// that is no pattern -- no message while typing), and on OK refuses an empty
// value, a malformed wildcard pattern (text 5875), a regular expression that
// does not compile (text 5674) and an attribute rule without attributes,
// then hands the rule to the editor's filter list through its host and
// closes. It writes nothing into the profile; closing saves the history when
// it changed and the window position.
//
// FilterItemIndex -1 makes a new rule; a row position (counted from 1)
// fills the fields from that row on the first activation and rewrites it on
// OK.
#include "editor/EditorRows.h"

#include <QDialog>
#include <QString>
#include <functional>

class CommandBars;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class frmPE;

// One rule as the dialog hands it over, in the order of the editor's
// Filter_Add_to_Listview parameters.
struct FilterListEntry {
    int FilterAktion = 0;
    QString Filtertext;
    int CompareWith = 0;
    int FilterTyp = 0;
    int FilterUseWith = 0;
    int TextCase = 0;
    int FilterTyp_SizeUnit = 0;
    int FilterTyp_TimeUnit = 0;
    int FilterTyp_Date1 = 0;
    int FilterTyp_Date2 = 0;
    int FilterTyp_Attributes = 0;
    QString sNotes;
    int MatchPartial = 0;
    friend bool operator==(const FilterListEntry&, const FilterListEntry&) = default;
};

// What the dialog reaches of the editor's filter list.
struct FilterDialogHost {
    // The row at a position counted from 1 (the row being edited).
    std::function<EditorRow(int position)> RowAt;
    // Filter_Add_to_Listview with CheckIt true.
    std::function<void(const FilterListEntry&)> Add;
    // Filter_Edit_at_Listview of the row at the position.
    std::function<void(int position, const FilterListEntry&)> Edit;
};
// The host of an editor window's filter list.
FilterDialogHost FilterDialogHostOf(frmPE& editor);

// The whole day number (days since 30 December 1899) of a date and back.
int FilterDayNumber(const QDate& date);
QDate FilterDayDate(int day);

class frmPE_Filter : public QDialog {
    Q_OBJECT
public:
    explicit frmPE_Filter(FilterDialogHost host, QWidget* owner = nullptr);
    ~frmPE_Filter() override;

    int FilterItemIndex = -1;

    // The first activation: fills the fields from the row when editing and
    // loads the history. Showing the window runs it once.
    void Form_Activate();
    void cmdOK_Click();
    void cmdFilterRemove_Click();
    void cbrFilter_Execute(int id);
    // The sample test and the wildcard check as the dialog runs them.
    void Check_Sample_Text();
    int GetAttributesValue() const;
    void SetAttributesValue(int mask);
    // The history as the list holds it, in list order.
    QStringList FilterHistory() const;
    CommandBars* cbrFilter() const { return m_cbrFilter; }

    // The controls, by their names.
    QComboBox* cboAktion = nullptr;
    QComboBox* cboUseWith = nullptr;
    QComboBox* cboTyp = nullptr;
    QComboBox* cboCompareWith = nullptr;
    QComboBox* cboFilter = nullptr;
    QToolButton* cmdFilterRemove = nullptr;
    QToolButton* cmdFilterRemoveMenu = nullptr;
    QCheckBox* chkIgnoreTextCase = nullptr;
    QCheckBox* chkMatchPartial = nullptr;
    QLineEdit* txtTestmuster = nullptr;
    QLineEdit* txtFileSize = nullptr;
    QComboBox* cboFilesize = nullptr;
    QLineEdit* txtZeit = nullptr;
    QComboBox* cboZeitEinheit = nullptr;
    QLineEdit* txtFolderLevel = nullptr;
    QDateEdit* DTPicker[2] = {};
    QListWidget* lbAttr = nullptr;
    QLineEdit* txtNotes = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;
    QLabel* lblTextName = nullptr;
    QLabel* lblTestMuster = nullptr;
    QLabel* lblFilterSize = nullptr;
    QLabel* lblFilterAlter = nullptr;
    QLabel* lblFolderLevel = nullptr;
    QLabel* lblZeitraum = nullptr;
    QLabel* lblFilterAttribute = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void buildWindow();
    void Init_Controls();
    void Init_CompareWith_Combobox_values(int type);
    void cboTyp_Click();
    void cboCompareWith_Click();
    void DTPicker_Change(int index);
    void setSampleColours(int kind); // 0 neutral, 1 match, 2 no match
    bool wildcardAccepted(const QString& pattern) const;
    void updateTooltips();
    void FilterHistoryLOAD();
    void FilterHistoryAdd();
    void FilterHistorySAVE();
    void addHistoryEntry(const QString& text);
    void blink(QWidget* control);

    FilterDialogHost m_host;
    CommandBars* m_cbrFilter = nullptr;
    bool m_historyChanged = false;
    bool m_activated = false;
    bool m_dateBusy = false;
    bool m_closed = false;
    int m_compareWithBuiltFor = -1;
};
