#pragma once
// The text viewer and editor: one text in the box rtfLog, either a file (a
// log, shown read-only, or open for editing) or a text the opener puts in
// itself (read-only, no file). Search forward and backward, jumps to the
// first and last line, copy, word wrap, font, print, "Speichern",
// "Speichern unter", "Löschen" (into the trash), and opening the file or its
// folder. Zoom, font and placement are kept in the main settings file.
//
// The opener creates the window, sets m_sDatei, m_bOpenLocked and
// m_SearchString (or fills rtfLog and locks it for a text without file) and
// shows it modally; the file is read at the first activation.
//
// A file keeps the encoding it was read in (tools/textviewer/TextViewerLogic.h).
// A save that fails says so (text 5086 with the system's reason), keeps the
// changed flag and, for "Speichern unter", leaves the window as it was.
#include "tools/textviewer/TextViewerBox.h"
#include "tools/textviewer/TextViewerLogic.h"

#include <QDialog>
#include <functional>

class CommandBarControl;
class CommandBars;
class CommandBarsImageManager;
class QLabel;

class frmTextEditor : public QDialog {
    Q_OBJECT
public:
    explicit frmTextEditor(QWidget* owner = nullptr);
    ~frmTextEditor() override;

    // Set by the opener before the window is shown.
    QString m_sDatei;
    bool m_bOpenLocked = false;
    QString m_SearchString;
    bool m_IsFileUnicode = false;

    TextViewerBox* rtfLog = nullptr;
    CommandBars* cbrMain = nullptr;

    // The command ids of the bars, dispatched by cbrMain_Execute.
    enum Command {
        CmdSave = 101,
        CmdSaveAs = 102,
        CmdDelete = 103,
        CmdPrint = 104,
        CmdExit = 105,
        CmdCopy = 201,
        CmdWordWrap = 301,
        CmdFont = 302,
        CmdPathBox = 1000,
        CmdOpenFile = 1001,
        CmdOpenFolder = 1002,
        CmdSearchBox = 1100,
        CmdSearchBackward = 1101,
        CmdSearchForward = 1102,
        CmdMatchCase = 1103,
        CmdWholeWord = 1104,
        CmdWrapAround = 1105,
        CmdFirstLine = 1110,
        CmdLastLine = 1111,
    };
    // Shows a text that is no file, read-only, under the caption: the
    // opener's steps for such a text, before the window is shown.
    void SetTextWithoutFile(const QString& text, const QString& caption);

    void cbrMain_Execute(int id);
    CommandBarControl* Control(int id) const;

    // The text of the search box and of the path box.
    QString SearchBoxText() const;
    void SetSearchBoxText(const QString& text);
    QString PathBoxText() const;

    QString StatusLeft() const;
    QString StatusRight() const;

    // The zoom factor of the box (1: the font's own size).
    double ZoomFactor() const { return m_zoom; }
    void SetZoomFactor(double zoom);
    // The font as stored (its size without the zoom).
    QFont TextFont() const;
    bool WordWrap() const;
    // The form the shown file is written back in.
    TextFileForm FileForm() const { return m_form; }

    void ShowFileAndSize(const QString& path, bool load);
    void SetMenuEnabled();
    void SearchText(bool forward);
    // True when the file was written.
    bool File_Save();
    void File_SaveAs();
    void File_Delete();
    void File_Print();
    void Text_Copy();
    void Text_WordWrap();
    void SelectTextFont();

    // What the window asks of the desktop; tests replace them.
    // Moves a file to the trash: 0 or the shell's result code.
    std::function<int(const QString& path)> MoveToTrash;
    std::function<void(const QString& path)> OpenWithProgram;
    std::function<void(const QString& folder)> OpenFolder;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    // False when closing is cancelled.
    bool Form_QueryUnload();
    void Init_Commandbar();
    void Init_MenuMain();
    void Init_ToolbarLogs();
    void Init_StatusBar();
    void StatusbarSetTextLeft(const QString& text);
    void StatusbarSetTextRight(const QString& text);
    // A message owned by the window, with the program's title.
    int ask(const QString& prompt, int style);
    void applyFont();
    void darkText();
    QString sizeText(const QString& path) const;
    // Writes the text; on failure shows 5086 and returns false.
    bool writeText(const QString& path, TextFileForm& form);

    bool m_bActivated = false;
    bool m_closing = false;
    QLabel* m_statusLeft = nullptr;
    QLabel* m_statusRight = nullptr;
    CommandBarControl* m_FilePathBox = nullptr;
    CommandBarControl* m_SearchBox = nullptr;
    CommandBarsImageManager* m_images = nullptr;
    QFont m_font;
    double m_zoom = 1.0;
    TextFileForm m_form = TextFileForm::Utf16LE;
    QString m_lineEnd = QStringLiteral("\r\n");
};

// Makes the logs open in this viewer (ProgramLogHooks().LogViewer), modal and
// without owner (the owner is the one of the message for a missing log).
void InstallLogViewer();
