#pragma once
// The common dialogs behind one object: open and save file, colour, font,
// print and page setup, each a method that builds the dialog from its
// arguments, runs it, writes the results back into the arguments it takes by
// reference and answers whether the user confirmed. Names, multi-selections,
// font and printer names keep every character and any length; page numbers
// go up to 65535.
//
// The dialogs are the toolkit's (QFileDialog, QColorDialog, QFontDialog,
// QPrintDialog, QPageSetupDialog on a QPrinter), always the toolkit's own
// widgets rather than the desktop's, so that they act alike everywhere and
// take the dark look. Every one of them runs
// through RunCommonDialog, which tests replace with scripted answers: the
// script gets the dialog as built, sets what a user would choose and returns
// QDialog::Accepted or QDialog::Rejected.
//
// Flags keep their numeric meaning: the file dialogs' OFN_ values, the font
// dialog's CF_ values; colours are Windows colour values (0x00BBGGRR). A
// multi-selection comes back as the folder, NUL, name, NUL, name ... (one
// file as its full path); a filter is "description|pattern|..." (":" works
// like "|"), and the chosen pair comes back as description, NUL, pattern.
#include <QFont>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QPrinter;
class QWidget;

using CommonDialogRunner = std::function<int(QDialog& dialog)>;
// Replaces how the dialogs run; an empty runner runs them modally (exec).
void SetCommonDialogRunner(CommonDialogRunner runner);
// True while one is set.
bool CommonDialogRunnerInstalled();
int RunCommonDialog(QDialog& dialog);

// TrimNull, the class's text helper, is the one of settings/TextFormat.

// What the last confirmed print dialog chose, kept in the object.
struct PrinterDeviceMode {
    QString DeviceName;
    int Orientation = 1; // 1 portrait, 2 landscape
    int PaperSize = 0;   // the paper's Windows number (9 A4, 1 Letter ...)
    int Copies = 1;
    int PrintQuality = 0; // dots per inch
    bool Collate = false;
};

class cCommonDialog {
public:
    cCommonDialog() = default;

    long APIReturn() const { return apiReturn_; }
    long ExtendedError() const { return extendedError_; }

    // Owner null: no owner. InitDir gains a final "/" when it has none, also
    // when the dialog is cancelled. Cancelled: Filename, FileTitle and filter
    // empty, Flags 0, FilterIndex -1.
    bool VBGetOpenFileName(QString& Filename, QString& FileTitle, bool FileMustExist, bool MultiSelect,
                           bool& ReadOnly, bool HideReadOnly, QString& filter, long& FilterIndex, QString& InitDir,
                           const QString& DlgTitle, const QString& DefaultExt, QWidget* Owner, long& Flags);
    // Filename is the proposed name; InitDir is used as given. Cancelled as
    // open, but FilterIndex 0.
    bool VBGetSaveFileName(QString& Filename, QString& FileTitle, bool OverWritePrompt, QString& filter,
                           long& FilterIndex, const QString& InitDir, const QString& DlgTitle,
                           const QString& DefaultExt, QWidget* Owner, long& Flags);
    // The name part of the path; empty for a path that names no file.
    QString VBGetFileTitle(const QString& sFile) const;

    // color: the start colour in, the chosen one out, -1 after a cancel.
    bool VBChooseColor(long& color, bool AnyColor, bool FullOpen, bool DisableFullOpen, QWidget* Owner,
                       long& Flags);
    // The custom colour 0..15 (-1 for any other index); filled with the
    // system colours on first need.
    long CustomColor(int index);
    void SetCustomColor(int index, long color);

    // CurFont seeds the dialog and receives the choice (size in tenths of a
    // point). PrinterDC -1 becomes 0 (the printer's fonts are the screen's
    // here); any other value adds CF_PRINTERFONTS. MinSize/MaxSize 0: no
    // limit. PrinterDC and Flags change before the dialog opens.
    bool VBChooseFont(QFont& CurFont, long& PrinterDC, QWidget* Owner, long& color, int MinSize, int MaxSize,
                      long& Flags);

    // PrintRange 0 all, 1 pages, 2 selection; ToPage -1 stands for 65535.
    // Confirmed: hDC is the chosen printer, which the caller prints on and
    // owns; xPrinter, when given, takes the chosen printer's name (when it is
    // one of the system's), copies, orientation, paper and quality. Nothing
    // is written after a cancel.
    bool VBPrintDlg(std::unique_ptr<QPrinter>& hDC, int& PrintRange, bool DisablePageNumbers, int& FromPage,
                    int& ToPage, bool DisableSelection, int& Copies, bool ShowPrintToFile, bool DisablePrintToFile,
                    bool& PrintToFile, bool& Collate, bool PreventWarning, QWidget* Owner, QPrinter* xPrinter,
                    long& Flags);
    const PrinterDeviceMode& DeviceMode() const { return deviceMode_; }

    // Margins in whole inches (Units 0) or whole millimetres, in and out.
    bool VBPageSetupDlg(QWidget* Owner, bool DisableMargins, bool DisableOrientation, bool DisablePaper,
                        bool DisablePrinter, int& LeftMargin, int& MinLeftMargin, int& RightMargin,
                        int& MinRightMargin, int& TopMargin, int& MinTopMargin, int& BottomMargin,
                        int& MinBottomMargin, int& PaperSize, int& Orientation, int& PrintQuality, int Units,
                        QPrinter* Printer, long& Flags);

private:
    void Begin();
    void End(int result);
    void FillCustomColors();

    long apiReturn_ = 0;
    long extendedError_ = 0;
    long customColors_[16] = {};
    bool customFilled_ = false;
    PrinterDeviceMode deviceMode_;
};
