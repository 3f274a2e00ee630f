#pragma once
// The language-file editor: one language file of the language folder at a
// time in an editing pane, checked against the English file and corrected
// (tools/editors/LangCheck.h), saved atomically with the mark
// (tools/editors/LangFiles.h), and every event in the log pane below and in
// the editor's own log file. The window keeps its options in [Language] of
// the main settings file and its bar layout in "DoraderLang.bin".
//
//   cbrLang       six toolbars ("main", "misc", "text", "file" with the path
//                 field 3, "search" with the search field 11, "english"
//                 holding txtLangEN) and the log's context menu 2000;
//   splMain       the splitter: rtfLang above, lvwLogWindow below;
//   rtfLang       the editing pane; the caret's line is coloured through
//                 extra selections, which never mark the text changed;
//   lvwLogWindow  the log: time stamp, an empty column, message; a row's tag
//                 "|" and four digits leads back to that id on a double click.
//
// The open file is the text of the path field (empty: none). Commands 108
// and 115 ask the opener to restart the program: the window closes and the
// restart request stays set for the opener to read.
#include "tools/editors/LangFiles.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class CommandBar;
class CommandBarControl;
class CommandBars;
class CommandBarsImageManager;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class Splitter2;
class CStringCollection;

class frmLangManager : public QDialog {
    Q_OBJECT
public:
    // images: the opener's icon store (the main window's); null makes one.
    explicit frmLangManager(QWidget* owner = nullptr, CommandBarsImageManager* images = nullptr);
    ~frmLangManager() override;

    // The restart request of the opener: commands 108 and 115 set it, and a
    // set request closes the window after each command.
    void SetRestartFlag(bool* flag) { m_restart = flag ? flag : &m_ownRestart; }
    bool RestartRequested() const { return *m_restart; }
    // The interface languages (key the three-letter code, item the name) the
    // "Öffnen" menu names the language files by; set before the window is
    // built, by the opener.
    static std::function<void(CStringCollection&)> GetAllLanguages;

    void done(int result) override;

    // Files (the open file is the path field's text).
    void Lang_LoadFile(const QString& sFile);
    // 0 nothing to save, Yes saved, No not saved, Cancel cancelled or the
    // write failed (the text stays marked changed).
    int Lang_SaveTextFile(bool bAskToSave);
    void Lang_CloseFile(bool bAskToSave);
    void Lang_CreateNewLangTxt();
    QString Lang_GetLangFileFromTextBox(bool bFileNameOnly, bool bFolderOnly) const;

    // Checks and corrections of the pane's text.
    bool Lang_CheckLangTextRTF();
    void Lang_AutoCorrectText();
    void Lang_Show_English_Text();

    // The pane.
    void SetZoomFactor(double factor);
    double ZoomFactor() const { return m_zoom; }
    void Lang_WordWarpText();
    void HighlightCurrentLine();
    int HighlightedLine() const { return m_highlightedLine; }
    bool Lang_SearchText(bool bForward);

    // The log.
    void LogLang(const QString& text, bool fehlermeldung, long textColor, bool textBold, const QString& tagValue);
    void LogCopyToClipboard();
    void lvwLogWindow_ItemDblClick(int row);

    // Runs one command as the bars do.
    void cbrLang_Execute(int id);
    CommandBarControl* Control(int id) const;

    CommandBars* cbrLang = nullptr;
    Splitter2* splMain = nullptr;
    QPlainTextEdit* rtfLang = nullptr;
    QTreeWidget* lvwLogWindow = nullptr;
    QLineEdit* txtLangEN = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    bool Form_QueryUnload();
    void Init_ToolbarLang();
    void Init_LogWindow();
    void Init_Protokolldatei();
    void cbrLang_ToolBarContextMenu(CommandBar* bar, CommandBar* popup);
    void Lang_ChangeSaveButtonState(bool enable);
    void Lang_ChangeCloseButtonState(bool enable);
    void Lang_LoadCursorPos();
    bool Lang_SaveCursorPosAndZoomFactor(class SettingsDictionary& dic);
    double Lang_LoadZoomFactor() const;
    void Lang_SwitchLangTxt();
    void setPaneText(const QString& text);
    bool checked(int id) const;
    void setChecked(int id, bool on);
    void logEntry(const LangLogEntry& e);
    void applyBarLook();
    void fitEnglishField();

    bool m_activated = false;
    bool m_closing = false;
    bool m_loading = false; // the state word: the pane's changes are not the user's
    bool m_started = false; // the last file was opened at the start
    int m_highlightedLine = -1;
    double m_zoom = 1.0;
    double m_baseFontSize = 11.25;
    int m_iconSize = 32;
    bool m_ownRestart = false;
    bool* m_restart = &m_ownRestart;
    bool m_englishLoaded = false;
    std::unique_ptr<CStringCollection> m_englishTexts;
    QPointer<CommandBarsImageManager> m_images;
};
