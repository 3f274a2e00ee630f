#pragma once
// The modal "Dateikonflikt" dialog a synchronisation shows for a file changed
// on both sides: the file, the two folders, a table that sets source and
// target side by side (size, attributes, creation and modification date,
// reference-list date) with their differences, the explanation of the
// conflict and seven actions. OK gives the selected action's number in Tag;
// Cancel, Escape and the close box give "0". A countdown can confirm the
// selected action by itself, and a ticked box makes the chosen action the
// answer to every further conflict of the profile run (in memory only).
//
// The row "copy the newer file" copies the source when it is newer and the
// target when that is newer; with equal modification dates it copies
// nothing.
//
// What the dialog shows and answers is computed by the headless functions
// below; the window only puts it on screen.
#include "copyrun/FileConflicts.h"

#include <QDialog>
#include <QString>
#include <QTimer>
#include <QVector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class CTooltip;

// One row of the comparison table. The attribute row keeps the attribute
// bits of each cell for its tooltip.
struct SyncActionTableRow {
    QString Label;
    QString Source;
    QString Difference;
    QString Target;
    quint32 SourceBits = 0;
    quint32 DifferenceBits = 0;
    quint32 TargetBits = 0;
};

// What the table compares; dates are date values, -1 where there is none.
struct SyncActionFacts {
    qint64 SourceSize = 0;
    qint64 TargetSize = 0;
    quint32 SourceAttributes = 0;
    quint32 TargetAttributes = 0;
    double SourceCreated = 0;
    double TargetCreated = 0;
    double SourceModified = 0;
    double TargetModified = 0;
    double SourceReference = -1;
    double TargetReference = -1;
};

// The five rows: size, attributes, creation date, modification date,
// reference-list date.
QVector<SyncActionTableRow> SyncActionTable(const SyncActionFacts& facts);

// The action number of a list row (1 to 7); row 7 depends on the dates.
int SyncActionResult(int row, double sourceModified, double targetModified);

class frmSyncAction : public QDialog {
    Q_OBJECT
public:
    explicit frmSyncAction(QWidget* owner = nullptr);
    ~frmSyncAction() override;

    QString m_Quelldatei;
    QString m_Zieldatei;
    double m_Quelldatum = -1;
    double m_Zieldatum = -1;
    double m_QuelldatumErstellung = 0;
    double m_ZieldatumErstellung = 0;
    qint64 m_Quellsize = -1;
    qint64 m_Zielsize = -1;
    double m_RefQuelldatum = -1;
    double m_RefZieldatum = -1;

    // The result: the action number as decimal text.
    QString Tag = QStringLiteral("0");

    QLabel* lblLabels[3] = {};
    QLabel* Label[2] = {};
    QLineEdit* txtDatei[3] = {};
    QPlainTextEdit* txtInfo = nullptr; // the explanation (txtDatei 3)
    QPushButton* cmdOrdner[6] = {};
    QPushButton* cmdVergleichen = nullptr;
    QTreeWidget* lvwReportInfo = nullptr;
    QListWidget* lvwAktion = nullptr;
    QCheckBox* chkNachfragen = nullptr;
    QLabel* lblCounter = nullptr;
    QPushButton* cmdTimeoutAbbrechen = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer Timer1;

    // Fills the dialog from the members; only the first call does anything
    // (the dialog runs it when it is first shown).
    void Form_Activate();
    // What unloading does: the ticked box's answer for further conflicts,
    // the saved placement.
    void Form_QueryUnload();

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdTimeoutAbbrechen_Click();
    void Timer1_Timer();
    int TimeoutCounter() const { return m_counter; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOrdner_Click(int index);
    void showCountdown(int secondsLeft);
    void attributeTooltip(const QPoint& position);

    bool m_activated = false;
    int m_counter = 0;
    int m_tooltipColumn = -1;
    CTooltip* m_tooltip = nullptr;
    quint32 m_attributeBits[3] = {};
    bool m_unloaded = false;
};

// Shows the dialog modally for one conflict and answers its action number.
quint8 ShowSyncActionDialog(const ConflictDialogRequest& request);
// Makes the conflict requests of the copy runs open this dialog.
void InstallSyncActionDialog();
