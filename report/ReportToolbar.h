#pragma once
// The report pane's command bars: the ten bars of cbrReport in their fixed
// order (1 heading, 2 menu bar 'Report', 3 'Report', 4 'Filter',
// 5 'Filteraktionen', 6 'Filtervorlagen', 7 'Suche', 8 'Fortschrittsanzeige'
// with the progress bar pbrReport, 9 'Entfernen', 10 'Aufklappen'), built
// from row tables on the command-bar layer. The bars live on a QMainWindow of
// their own (the pane's bar area), whose layout is kept in
// "DoraderReport.bin". A bad value of a setting the bars read takes its
// key's default with a log line, so the bars are always built whole.
//
// One id may stand on several bars; each bar keeps its own entry with its
// own state (264 is hidden on the toolbar and shown in the menu).
#include <QString>

#include <functional>
#include <vector>

class CommandBar;
class CommandBars;
class ProgressBar;
class QWidgetAction;

// One control of a bar table. A text is a translated text by id with its
// German default; an empty tooltip is the caption.
struct ReportBarRow {
    int Type = 1; // 1 button, 2 drop-down, 6 edit box, 8 label; radio buttons are buttons
    int Id = 0;
    long Text = 0;
    const char* German = "";
    int Icon = 9999;
    bool BeginGroup = false;
    long Tip = 0;
    const char* TipGerman = nullptr;
    int Flags = 0;
    std::vector<ReportBarRow> Children;

    QString CaptionText() const;
    QString TooltipText() const;
};

namespace ReportRowFlag {
constexpr int Hidden = 1;         // created hidden
constexpr int Enabled = 2;        // created enabled where the bar's rule says disabled
constexpr int Disabled = 4;       // created disabled where the bar's rule says enabled
constexpr int CheckInfo = 8;      // checked when [Options] "ReportInfoVisible" is not "0"
constexpr int GridLine = 16;      // checked when [Report] "GridLines" is the row's Arg
constexpr int SearchCase = 32;    // checked by [Search] "ReportRespectTextCase"
constexpr int SearchWhole = 64;   // checked by [Search] "ReportWholeWord"
constexpr int SearchContinue = 128; // checked by [Search] "ReportContinueSearch"
constexpr int GroupIfDark = 256;  // begins a group in dark mode
constexpr int TemplateCaption = 512; // caption "Filtervorlage: %1" around the row's text
} // namespace ReportRowFlag

// The tables, one per bar, in creation order.
const std::vector<ReportBarRow>& ReportMenuBarRows();
const std::vector<ReportBarRow>& ReportToolbarRows();
const std::vector<ReportBarRow>& ReportFilterRows();
const std::vector<ReportBarRow>& ReportFilterActionRows();
const std::vector<ReportBarRow>& ReportFilterTemplateRows();
const std::vector<ReportBarRow>& ReportSearchRows();
const std::vector<ReportBarRow>& ReportRemoveRows();
const std::vector<ReportBarRow>& ReportExpandRows();

// What the bars read from the settings when they are built.
struct ReportToolbarSettings {
    bool ShowCaption = true;   // [Toolbar] "ReportShowCaption"
    int IconSize = 16;         // 32 only when [Toolbar] "ReportIconSize" is 32
    bool InfoVisible = false;  // [Options] "ReportInfoVisible" is not "0"
    int GridLines = 0;         // [Report] "GridLines", 0 to 3
    bool SearchCase = false;   // [Search] "ReportRespectTextCase"
    bool SearchWhole = false;  // [Search] "ReportWholeWord"
    bool SearchContinue = false; // [Search] "ReportContinueSearch"
    bool DarkMode = false;     // [Options] "ThemeDarkMode"
};
// Reads them from the main settings file; a bad value is logged and gives
// the key's default.
ReportToolbarSettings ReadReportToolbarSettings(const QString& settingsFile);

// The numbers a bar setting takes: "0" false, any other whole number true,
// the words "True"/"False" as such; nothing for any other text.
bool ReportSettingBool(const QString& text, bool* ok);

class ReportToolbar {
public:
    // The bars go onto `bars`, whose icons the caller attached before.
    explicit ReportToolbar(CommandBars* bars) : m_bars(bars) {}

    // Called inside the building where the user's filter templates go: the
    // drop-down 'Vorlagen' of bar 4 and the quick buttons of bar 6.
    std::function<void(CommandBar* templates)> InitReportFilter;
    std::function<void(CommandBar* quickBar)> InitQuickButtons;

    void Init_ToolbarReport(const ReportToolbarSettings& settings);

    CommandBars* Bars() const { return m_bars; }
    CommandBar* Bar(int position) const;
    ProgressBar* pbrReport() const { return m_progress; }
    QWidgetAction* ProgressAction() const { return m_progressAction; }

    // "DoraderReport.bin": the layout of the bar area, restored only from a
    // file that holds a layout of these bars.
    bool LoadState();
    void SaveState() const;

    // The captions switch and icon size of bars 3 and 4.
    bool ShowCaption() const { return m_showCaption; }
    int IconSize() const { return m_iconSize; }
    void SetShowCaption(bool show);
    void SetIconSize(int size);

    // Enables or disables the controls of every bar, three levels deep, and
    // shows or hides bar 8.
    void Disable_Report_Toolbar_und_Menu(bool enable);
    void ShowProgressBar(bool show);

private:
    void addRows(CommandBar* bar, const std::vector<ReportBarRow>& rows, int barKind, int depth);
    CommandBar* addBar(long title, const char* german, int barId, bool newRow);

    CommandBars* m_bars;
    ReportToolbarSettings m_settings;
    ProgressBar* m_progress = nullptr;
    QWidgetAction* m_progressAction = nullptr;
    bool m_showCaption = true;
    int m_iconSize = 16;
};
