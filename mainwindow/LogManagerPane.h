#pragma once
// The log manager of the main window (`picLogs`, view 6): one log file at a
// time, read-only, in the text box `rtfLog` under the command bars `cbrLogs`
// (a title strip, the log-kind toolbar, the file toolbar and the search
// toolbar, and the text's context menu 17). The user picks one of the
// program's logs by kind, jumps to the first or last line, switches word
// wrap, searches, copies, and opens, inspects or deletes the shown file;
// other parts of the window hand it any file by path (ShowLogFiles).
//
// What the pane promises:
//   - a file is decoded by the text layer's encoding detection, whatever its
//     encoding; a file that cannot be read, holds no text (binary data) or is
//     larger than the pane takes is named in the pane with the reason, never
//     shown half and never a crash; the wait cursor and the drawing lock come
//     off on every path;
//   - every file command acts on the file box's text, which the user may
//     also type; the shown file's size stands in the file box's tooltip;
//   - the zoom is a scale of the text's font (Ctrl+wheel changes it too) and
//     survives loading a file and switching word wrap;
//   - commands are ignored while a run holds the window (RunInProgress) and
//     when the first control carrying the id is disabled;
//   - the pane writes its rows of the window's exit save through the rows
//     it is handed and never saves a file of settings itself.
// The bars' layout ("DoraderLogs") is the window's to restore and save.
#include "mainwindow/MainWindowPane.h"

#include <QString>
#include <QWidget>

class CommandBar;
class CommandBarControl;
class CommandBars;
class CommandBarsImageManager;
class QPlainTextEdit;
class SettingsDictionary;
class frmMain;
class LogManagerPane;

// Command ids of the pane's bars.
namespace LogsCommand {
constexpr int ProgramLog = 1;
constexpr int SchedulerLog = 2;
constexpr int ServiceLog = 3;
constexpr int ServiceToolLog = 4;
constexpr int ErrorLog = 6;
constexpr int ZipLog = 7;
constexpr int LastLine = 9;
constexpr int WordWrap = 10;
constexpr int SearchBox = 11;
constexpr int SearchForward = 12;
constexpr int SearchBackward = 13;
constexpr int MatchCase = 14;
constexpr int WholeWord = 15;
constexpr int ContinueAtStart = 16;
constexpr int ContextMenu = 17;
constexpr int Copy = 18;
constexpr int WordWrapMenu = 19;
constexpr int SearchSelection = 20;
constexpr int FirstLineMenu = 21;
constexpr int LastLineMenu = 22;
constexpr int FirstLine = 23;
constexpr int OpenFile = 24;
constexpr int OpenFolder = 25;
constexpr int FileBox = 26;
constexpr int DeleteFile = 27;
constexpr int Properties = 28;
constexpr int Help = 29;
constexpr int CloseFile = 30;
constexpr int BenchmarkLog = 31;
constexpr int UpdateLog = 32;
constexpr int LanguageEditorLog = 33;
constexpr int LargeIcons = 50000;
constexpr int ShowCaptions = 50001;
} // namespace LogsCommand

// The file of a log kind in the log folder; empty for a kind without one.
QString LogFileOfKind(int kind);

// The zoom factor a [LogManager] "ZoomFactor" text stands for (percent, "."
// or "," as decimal sign): 1.0 for a text that is no number or no zoom the
// box can show (at most 64 times larger or smaller).
double ZoomFactorFromSetting(const QString& percentText);
// The text the exit save writes for a zoom factor.
QString ZoomFactorSettingText(double zoom);

// Puts a log manager into the window's slot, with the window's calls that
// reach it (Show_Logs); before the window loads.
void InstallLogManagerPane(frmMain& window);
// The window's log manager; null when its slot holds none.
LogManagerPane* LogManagerOf(frmMain& window);

// Files larger than this are not loaded into the pane.
constexpr qint64 kLogManagerMaxFileBytes = qint64(256) << 20;

class LogManagerPane : public QWidget, public MainWindowPane {
    Q_OBJECT
public:
    explicit LogManagerPane(QWidget* parent = nullptr);
    ~LogManagerPane() override;

    // ---- the pane's places in the main window ----
    QWidget* Widget() override { return this; }
    void InitToolbars(CommandBarsImageManager* images) override { Init_ToolbarLogs(images); }
    CommandBars* Host() override { return m_bars; }
    // Loading in dark mode: the dark look before the window is translated.
    void ApplyDarkMode() override { ApplyDarkMode(true); }
    QString LayoutStateName() const override { return QStringLiteral("DoraderLogs"); }
    // The zoom of [LogManager] "ZoomFactor".
    void RestoreState(const SettingsDictionary& dic) override;
    // [Toolbar] "LogsShowCaption", the three [Search] "Log…" check marks
    // and [LogManager] "ZoomFactor" (the icon size is the window's row).
    void SaveExitBlockB(ExitRows& rows) override;

    // Builds the bars and the context menu once. Reads the search check
    // marks and the caption state from the dictionary, or from the main
    // settings file when none is given; the icons come from the shared
    // store (may be null).
    void Init_ToolbarLogs(CommandBarsImageManager* icons = nullptr, const SettingsDictionary* settings = nullptr);

    CommandBars* cbrLogs() const { return m_bars; }
    QPlainTextEdit* rtfLog() const { return m_text; }
    // The file box (control 26) and its text.
    CommandBarControl* FileBox() const;
    QString ShownFile() const;
    // The size text of the shown file ("1,50 MB (1.572.864 Bytes)").
    QString ShownFileSizeText() const;

    // Shows the file, or the file of the log kind when none is given; with
    // neither the pane is emptied.
    void ShowLogFiles(int kind, const QString& file = QString());
    void SearchLogs(bool forward);
    void Log_Delete_File();
    // The caret at the end of the text, scrolled there (Show_Logs).
    void GoToLastLine();

    // The handlers of the bars' events.
    void cbrLogs_Execute(int id, CommandBarControl* control = nullptr);
    void cbrLogs_CommandBarKeyDown(CommandBar* bar, int keyCode, int shift);
    void cbrLogs_ToolBarContextMenu(CommandBar* bar, CommandBar* popup);
    // The right-button release over the text: context menu 17 at the
    // pointer, "Kopieren" and "Suchen" enabled only with a selection.
    void rtfLog_MouseUp(Qt::MouseButton button, const QPoint& globalPos);

    bool WordWrap() const;
    double ZoomFactor() const;
    void SetZoomFactor(double zoom);

    // Dark mode on or off for the text box (colours and theme).
    void ApplyDarkMode(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CommandBar* LogKindBar() const;
    CommandBar* ContextMenu17() const;
    bool Checked(int id) const;
    void SetChecked(int id, bool checked);
    void ToggleWordWrap();
    void ShowMessage(const QString& message);
    void SetFileBox(const QString& path, const QString& sizeText);

    CommandBars* m_bars = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QString m_sizeText;
    bool m_built = false;
};
