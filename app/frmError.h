#pragma once
// The error-report dialog the central error handler opens after it has
// logged an unexpected error. It shows the report and offers to print it, to
// save it to a file, to hand it to the user's e-mail program (the report
// itself travels through the clipboard), to continue ("Weiter", the report
// goes to the clipboard) or to end the program ("Beenden", the same, then
// ProgrammBeenden). Closing it by its close box continues without the
// clipboard step. A failing step of a button is skipped; a report that could
// not be saved is said so instead of naming a file that does not hold it. A
// saved report gets a name of its own and never replaces an earlier one.
#include "core/AppError.h"

#include <QDialog>
#include <QPixmap>
#include <QPrinter>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmError : public QDialog {
    Q_OBJECT
public:
    explicit frmError(QWidget* parent = nullptr);

    // The report the dialog shows and every button works on.
    void SetReport(const QString& report);
    QString Report() const { return m_report; }

    QLabel* ImageLogo = nullptr;
    QLabel* lblEinleitung = nullptr;
    QPlainTextEdit* txtInfo = nullptr;
    QPushButton* cmdDrucken = nullptr;
    QPushButton* cmdSpeichern = nullptr;
    QPushButton* cmdEmail = nullptr;
    QPushButton* cmdWeiter = nullptr;
    QPushButton* cmdBeenden = nullptr;
    QPlainTextEdit* txtHelp = nullptr;

    // The printer the print dialog starts from and prints on.
    QPrinter& Printer() { return m_printer; }

    void cmdDrucken_Click();
    void cmdSpeichern_Click();
    void cmdEmail_Click();
    void cmdWeiter_Click();
    void cmdBeenden_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString helpTextOf(const QObject* button) const;

    QString m_report;
    QPrinter m_printer;
};

// Shows the dialog modally with the report, unless one is open already;
// the presenter the program installs for the central error handler.
void ShowErrorReportDialog(const QString& report, const AppError& error);

// The text as it goes into a "mailto:" address: CR LF, CR and LF each become
// "%0A"; every other character but ASCII letters, digits and "-._~" becomes
// the percent-escapes of its UTF-8 bytes.
QString EncodeMailtoText(const QString& text);

// The "mailto:" address of the e-mail button for the note in its body.
QString ErrorReportMailtoAddress(const QString& note);

// Where a saved report ends up: the file's ".tmp" at the end of its name
// becomes ".txt"; a name without it gets ".txt".
QString SavedReportName(const QString& tempFile);

// Gives the written temporary report ("ERR" + hexadecimal number + ".tmp")
// its saved name without replacing an earlier report: when that name is
// taken, the next free number after its own is used. The final path, or
// empty when the file stays under its temporary name.
QString KeepSavedReport(const QString& tempFile);

// The program logo of the dialog, 48 pixels; the dark variant for dark mode.
QPixmap ProgramLogo(bool dark);
