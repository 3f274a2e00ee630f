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

// The five rows: size, attributes, creation date, modification date,
// reference-list date, of the conflict's sizes and dates and the two files'
// attribute bits.
QVector<SyncActionTableRow> SyncActionTable(const ConflictDialogRequest& conflict, quint32 sourceAttributes,
                                            quint32 targetAttributes);

// The action number of a list row (1 to 7); row 7 depends on the dates.
int SyncActionResult(int row, double sourceModified, double targetModified);

class frmSyncAction : public QDialog {
    Q_OBJECT
public:
    explicit frmSyncAction(QWidget* owner = nullptr);
    ~frmSyncAction() override;

    // The conflict shown. A modification date or size of -1 is read from
    // the file as the dialog is first shown.
    ConflictDialogRequest Request = unreadConflict();
    // Its parts by the names the dialog's code uses.
    QString& m_Quelldatei = Request.SourcePath;
    QString& m_Zieldatei = Request.TargetPath;
    double& m_Quelldatum = Request.SourceDate;
    double& m_Zieldatum = Request.TargetDate;
    double& m_QuelldatumErstellung = Request.SourceCreationDate;
    double& m_ZieldatumErstellung = Request.TargetCreationDate;
    qint64& m_Quellsize = Request.SourceSize;
    qint64& m_Zielsize = Request.TargetSize;
    double& m_RefQuelldatum = Request.SourceReferenceDate;
    double& m_RefZieldatum = Request.TargetReferenceDate;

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
    static ConflictDialogRequest unreadConflict()
    {
        ConflictDialogRequest r;
        r.SourceDate = r.TargetDate = -1;
        r.SourceSize = r.TargetSize = -1;
        return r;
    }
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
