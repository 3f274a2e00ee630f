/*
 * Shows log files in a read-only text box with command bars for choosing a log, handling the shown
 * file and searching its text. The constructor makes only the text box and the signal connections;
 * Init_ToolbarLogs adds the bars once, from the row tables below. A click on a bar reaches
 * cbrLogs_Execute, which passes log commands to ShowLogFiles and search commands to SearchLogs.
 * The widgets hold the state: the path is the text of the file box, the search options are check
 * marks and the zoom is the font size. RestoreState and SaveExitBlockB carry zoom, captions and
 * search options between settings and widgets.
 */
#include "mainwindow/LogManagerPane.h"

#include "core/ProgramPaths.h"
#include "settings/NumberFormat.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "filesystem/ShellOps.h"
#include "filesystem/TextFile.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/PaneBars.h"
#include "mainwindow/frmMain.h"
#include "platform/DesktopBus.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kModule = QStringLiteral("frmMain");
const QString kCategory = QStringLiteral("Controls");
constexpr int kNoIcon = 9999;
// The font size at 100 percent. Zoom is stored nowhere else: it is the ratio of the current font
// size to this one, so 14.625 points means a factor of 1.5.
constexpr double kBasePointSize = 9.75;
// The limits in percent are 1.5625 and 6400; a factor outside them is replaced by 1.0, not moved
// to the nearer limit.
constexpr double kMinZoom = 1.0 / 64.0;
constexpr double kMaxZoom = 64.0;

// Bar positions in cbrLogs.
constexpr int kKindBar = 2;
// These positions follow from the order in which Init_ToolbarLogs adds the bars. A bar added
// between them shifts the later ones, and the lookups of the file box and the search box would
// then go to the wrong bar.
constexpr int kFileBar = 3;
constexpr int kSearchBar = 4;

// One entry of a bar. A text id of -1 marks a fixed caption; a tooltip id
// of 0 takes the caption as tooltip.
struct EntryRow {
    // 0 for the entries that only open a popup.
    int Id;
    int Type;
    long TextId;
    // The German text in UTF-8. It is shown as it stands for a fixed caption and is otherwise
    // handed to TL together with the text id.
    const char* Caption;
    long TipId;
    const char* Tip;
    int Icon;
    bool Separator;
};

// The order of the rows is the order on the bar. The popup row in the middle has no entries here;
// Init_ToolbarLogs fills it from kOtherLogsRows.
constexpr EntryRow kKindBarRows[] = {
    {LogsCommand::ProgramLog, xtpControlButton, -1, "Dorader", 5513, "Dorader-Protokoll anzeigen", 43, false},
    {LogsCommand::SchedulerLog, xtpControlButton, -1, "Scheduler", 5514, "Scheduler-Protokoll anzeigen", 106, false},
    {LogsCommand::ServiceLog, xtpControlButton, 90, "Dienst", 5515, "Scheduler-Dienst-Protokoll anzeigen", 107, false},
    {LogsCommand::ErrorLog, xtpControlButton, 6087, "Fehler", 3704, "Fehlerprotokoll anzeigen", 108, false},
    {0, xtpControlSplitButtonPopup, 746, "Protokolle", 6612, "Sonstige Protokolldateien", 32, true},
    {LogsCommand::CloseFile, xtpControlButton, 6422, "Schließen", 6523, "Protokolldatei schließen", 136, true},
    {LogsCommand::FirstLine, xtpControlButton, 5703, "Anfang", 5520, "Zur ersten Zeile springen", 149, true},
    {LogsCommand::LastLine, xtpControlButton, 5704, "Ende", 5522, "Zur letzten Zeile springen", 150, false},
    {LogsCommand::WordWrap, xtpControlButton, 5523, "Zeilenumbruch", 0, nullptr, 113, false},
    {LogsCommand::Help, xtpControlButton, 98, "Hilfe", 0, nullptr, 58, true},
};

// The ids double as the log kinds. A further log needs a row here, a case in LogFileOfKind for its
// path and a case in cbrLogs_Execute, or its entry does nothing.
constexpr EntryRow kOtherLogsRows[] = {
    {LogsCommand::ServiceToolLog, xtpControlButton, -1, "Dorader Service Tool", 0, nullptr, 107, false},
    {LogsCommand::UpdateLog, xtpControlButton, 6520, "Dorader Update-Tool", 0, nullptr, 62, false},
    {LogsCommand::BenchmarkLog, xtpControlButton, 6519, "Kopiermethoden-Benchmark", 0, nullptr, 132, false},
    {LogsCommand::LanguageEditorLog, xtpControlButton, 6414, "Spracheditor", 0, nullptr, 276, false},
    {LogsCommand::ZipLog, xtpControlButton, -1, "ZIP", 0, nullptr, 37, false},
};

constexpr EntryRow kFileBarRows[] = {
    {LogsCommand::OpenFile, xtpControlButton, 5526, "Datei öffnen", 0, nullptr, 156, false},
    {LogsCommand::Properties, xtpControlButton, 3515, "Dateieigenschaften anzeigen", 0, nullptr, 182, false},
    {LogsCommand::DeleteFile, xtpControlButton, 1543, "Datei löschen", 0, nullptr, 41, true},
    {LogsCommand::OpenFolder, xtpControlButton, 5527, "Dateipfad öffnen", 0, nullptr, 165, true},
};

constexpr EntryRow kSearchBarRows[] = {
    {LogsCommand::SearchBackward, xtpControlButton, 5530, "Rückwärtssuche", 0, nullptr, 154, false},
    {LogsCommand::SearchForward, xtpControlButton, 5531, "Vorwärtssuche", 0, nullptr, 155, false},
};

// The search options with the [Search] key that keeps each check mark.
struct OptionRow {
    // Also the id under which SearchLogs asks for the check mark.
    int Id;
    long TextId;
    const char* Caption;
    // Read when the bars are built and written by SaveExitBlockB, both from this table, so the two
    // can't drift apart. Changing a key loses the setting users have saved under the old one.
    const char* Key;
};
constexpr OptionRow kSearchOptionRows[] = {
    {LogsCommand::MatchCase, 5532, "Groß- und Kleinschreibung beachten", "LogRespectTextCase"},
    {LogsCommand::WholeWord, 5533, "Ganze Zeichenfolge vergleichen", "LogWholeWord"},
    {LogsCommand::ContinueAtStart, 5534, "Suche am Anfang fortsetzen, wenn das Ende erreicht wurde",
     "LogContinueSearch"},
};

// Word wrap and the two jumps have ids of their own here, apart from those of the toolbar.
// cbrLogs_Execute handles both ids of a pair in the same case, and ToggleWordWrap has to set the
// mark of both.
constexpr EntryRow kContextMenuRows[] = {
    {LogsCommand::Copy, xtpControlButton, 139, "Kopieren", 0, nullptr, kNoIcon, false},
    {LogsCommand::SearchSelection, xtpControlButton, 5536, "Suchen", 0, nullptr, kNoIcon, true},
    {LogsCommand::WordWrapMenu, xtpControlButton, 5523, "Zeilenumbruch", 0, nullptr, kNoIcon, true},
    {LogsCommand::FirstLineMenu, xtpControlButton, 5520, "Zur ersten Zeile springen", 0, nullptr, kNoIcon, true},
    {LogsCommand::LastLineMenu, xtpControlButton, 5522, "Zur letzten Zeile springen", 0, nullptr, kNoIcon, false},
};

// A row with text id -1, such as "Scheduler", keeps its caption in every language; "Dienst" with
// id 90 goes through TL.
QString captionOf(const EntryRow& row)
{
    const QString german = QString::fromUtf8(row.Caption);
    return row.TextId < 0 ? german : TL(row.TextId, german);
}

// Adds one entry; buttons of a toolbar carry their tooltip as description.
CommandBarControl* addEntry(CommandBar* bar, const EntryRow& row, bool describe, bool checked = false)
{
    const QString caption = captionOf(row);
    // Without a tooltip id the tip stays empty here, which is how the fixed or translated caption
    // comes to serve as tooltip.
    const QString tip = row.TipId ? TL(row.TipId, QString::fromUtf8(row.Tip)) : QString();
    return AddControl(bar, row.Type, row.Id, caption, row.Icon, row.Separator, tip, 0, kCategory, true, 0, QString(),
                      true, true, checked, false, QString(), describe, false);
}

CommandBarControl* addPlain(CommandBar* bar, int type, int id, const QString& caption, int icon, bool separator,
                            bool checked = false)
{
    return AddControl(bar, type, id, caption, icon, separator, QString(), 0, kCategory, true, 0, QString(), true,
                      true, checked, false, QString(), false, false);
}

// No drawing of a widget for one scope.
class DrawingLock {
public:
    // Keeps the state found, so that a lock inside another one doesn't switch drawing on again too
    // early: the inner one finds false and puts back false. The widget must outlive the lock.
    explicit DrawingLock(QWidget* widget) : m_widget(widget), m_was(widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~DrawingLock() { m_widget->setUpdatesEnabled(m_was); }
    // A copy would put the drawing state back a second time, at the end of its own scope.
    DrawingLock(const DrawingLock&) = delete;
    DrawingLock& operator=(const DrawingLock&) = delete;

private:
    QWidget* m_widget;
    bool m_was;
};

// A message in the text box: two empty lines, a tab and the text.
QString paneMessage(const QString& text) { return QStringLiteral("\n\n\t") + text; }

// Formats the same byte count twice, the second form in parentheses behind the first.
QString sizeText(qint64 bytes)
{
    return FormatSizeByUnit(2, bytes, true, false, true) + QStringLiteral(" (") +
           FormatSizeByUnit(0, bytes, true, false, false) + u')';
}

// Qt's key codes for the two Enter keys are large numbers (Key_Return is 0x01000004), so the plain
// carriage return code 13 needs a test of its own.
bool isEnter(int keyCode) { return keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == 13; }

// The selection as plain text with the document's paragraph marks as line
// breaks.
QString plainSelection(const QTextCursor& cursor)
{
    QString text = cursor.selectedText();
    // QTextCursor::selectedText() puts U+2029 between paragraphs instead of a line feed; two
    // selected lines "a" and "b" come back as one string and leave here as "a\nb".
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

} // namespace

// Maps a log command id to its path. An unknown kind gives an empty string, which ShowLogFiles
// takes as the order to empty the pane.
QString LogFileOfKind(int kind)
{
    const ProgramPaths& p = Paths();
    switch (kind) {
    case LogsCommand::ProgramLog:
        return p.ProgramLogFile;
    case LogsCommand::SchedulerLog:
        return p.SchedulerLogFile;
    case LogsCommand::ServiceLog:
        return p.ServiceLogFile;
    case LogsCommand::ServiceToolLog:
        return p.ServiceToolLogFile;
    case LogsCommand::ErrorLog:
        return p.ErrorLogFile;
    case LogsCommand::ZipLog:
        return p.ZipLogFile;
    case LogsCommand::BenchmarkLog:
        return p.BenchmarkLogFile;
    case LogsCommand::UpdateLog:
        return p.UpdateLogFile;
    case LogsCommand::LanguageEditorLog:
        return p.LangEditorLogFile;
    default:
        return {};
    }
}

// Turns the saved percent text into a factor and falls back to 1.0 for what it can't use. "150,5"
// gives 1.505; "abc" and an empty text fail to parse; "1" gives 0.01, which is below kMinZoom, and
// so becomes 1.0.
double ZoomFactorFromSetting(const QString& percentText)
{
    QString text = percentText.trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double percent = text.toDouble(&ok);
    if (!ok)
        return 1.0;
    const double zoom = percent / 100.0;
    // A parsed "nan" fails both comparisons and ends at 1.0 too.
    return zoom >= kMinZoom && zoom <= kMaxZoom ? zoom : 1.0;
}

// The reverse of ZoomFactorFromSetting, with six significant digits: 1.5 gives "150", a third
// gives "33.3333". The decimal sign is a point whatever the locale.
QString ZoomFactorSettingText(double zoom) { return QString::number(zoom * 100.0, 'g', 6); }

// Leaves a hidden pane with a text box but no bars. The bars need the icons and the settings,
// which come with Init_ToolbarLogs.
LogManagerPane::LogManagerPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picLogs"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_bars = new CommandBars(this, QStringLiteral("cbrLogs"));
    layout->addWidget(m_bars->Host());

    m_text = new QPlainTextEdit(m_bars->Host());
    m_text->setObjectName(QStringLiteral("rtfLog"));
    m_text->setReadOnly(true);
    m_text->setUndoRedoEnabled(false);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With this policy Qt opens no menu of its own and delivers right button events to the widget,
    // so the release reaches eventFilter and the pane's own menu can open there.
    m_text->setContextMenuPolicy(Qt::PreventContextMenu);
    // Must come after setReadOnly(), which sets the interaction flags itself and would replace
    // these.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF(kBasePointSize);
    m_text->setFont(font);
    // The selection stays visible while the box has no focus.
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    m_text->setPalette(palette);
    // The mouse events of a scrolling text box go to its viewport, not to the box, so the filter
    // has to sit there.
    m_text->viewport()->installEventFilter(this);
    m_bars->Host()->setCentralWidget(m_text);

    connect(m_bars, &CommandBars::Execute, this, [this](int id, CommandBarControl* c) { cbrLogs_Execute(id, c); });
    connect(m_bars, &CommandBars::CommandBarKeyDown, this,
            [this](CommandBar* bar, int key, int shift) { cbrLogs_CommandBarKeyDown(bar, key, shift); });
    connect(m_bars, &CommandBars::ToolBarContextMenu, this,
            [this](CommandBar* bar, CommandBar* popup) { cbrLogs_ToolBarContextMenu(bar, popup); });

    ApplyDarkMode(DarkModeOn());
    hide();
}

LogManagerPane::~LogManagerPane() = default;

// Builds the bars on the first call and does nothing on later ones. A null settings pointer makes
// it load the settings file itself.
void LogManagerPane::Init_ToolbarLogs(CommandBarsImageManager* icons, const SettingsDictionary* settings)
{
    if (m_built)
        return;
    TrapErrors(
        QStringLiteral("Init_ToolbarLogs"), kModule,
        [&] {
            SettingsDictionary loaded;
            // The pointer is turned to the local dictionary, which lives as long as this function
            // body runs; nothing may keep it beyond that.
            if (!settings) {
                ProfileLoadDIC(Paths().SettingsFile, loaded);
                settings = &loaded;
            }
            // Only the exact text "1" counts as on; any other value is off.
            const auto flag = [&](const QString& section, const char* key, const char* def) {
                return ProfileGetItemDIC(section, QString::fromLatin1(key), QString::fromLatin1(def), *settings) ==
                       QStringLiteral("1");
            };
            m_bars->SetIcons(icons);
            // Set before the first bar is added, so a later call adds no second set of bars even
            // if this one stopped partway.
            m_built = true;
            // The options are loaded by now; the pane may have been made before.
            ApplyDarkMode(DarkModeOn());

            BuildPaneTitleStrip(m_bars, TL(6342, QStringLiteral("Protokoll-Manager")).toUpper());

            CommandBar* kinds = m_bars->Add(QString(), 0);
            kinds->SetBarId(110);
            // Any option value other than 32 gives the small size.
            const int size = Options().LogsIconSize == 32 ? 32 : 16;
            kinds->SetIconSize(size, size);
            kinds->SetShowTextBelowIcons(flag(QStringLiteral("Toolbar"), "LogsShowCaption", "1"));
            kinds->ModifyStyle(0x400000, 0x400000);
            kinds->SetEnableDocking(96);
            for (const EntryRow& row : kKindBarRows) {
                // The help button is the only one of this bar added without a description. Where
                // the new control has a popup, the rows of the other logs go into it.
                CommandBarControl* c = addEntry(kinds, row, row.Id != LogsCommand::Help);
                if (c && c->CommandBarPopup())
                    for (const EntryRow& inner : kOtherLogsRows)
                        addEntry(c->CommandBarPopup(), inner, false);
            }

            CommandBar* file = m_bars->Add(TL(5524, QStringLiteral("Symbolleiste 'Datei'")), 0);
            file->SetBarId(120);
            file->SetEnableDocking(1048609);
            file->SetVisible(true);
            // Starts a new row of bars in front of the file bar; the search bar below gets no such
            // break.
            m_bars->Host()->insertToolBarBreak(file->ToolBar());
            addPlain(file, xtpControlLabel, 0, TL(5525, QStringLiteral("Datei:")), kNoIcon, false);
            if (CommandBarControl* box = addPlain(file, xtpControlEdit, LogsCommand::FileBox, QString(), kNoIcon, false))
                box->SetEditWidth(500);
            for (const EntryRow& row : kFileBarRows)
                addEntry(file, row, true);

            CommandBar* search = m_bars->Add(TL(3796, QStringLiteral("Symbolleiste 'Suche'")), 0);
            search->SetBarId(130);
            search->SetEnableDocking(1048609);
            search->SetVisible(true);
            if (CommandBarControl* box =
                    addPlain(search, xtpControlEdit, LogsCommand::SearchBox, QString(), kNoIcon, false))
                box->SetEditWidth(200);
            for (const EntryRow& row : kSearchBarRows)
                addEntry(search, row, true);
            // The check marks of this popup are the search options themselves: SearchLogs reads
            // them from the controls at each search, and no member mirrors them. They start as
            // saved, or off when nothing is saved.
            const EntryRow options{0, xtpControlSplitButtonPopup, 92, "Optionen", 0, nullptr, 54, false};
            if (CommandBarControl* c = addEntry(search, options, true); c && c->CommandBarPopup())
                for (const OptionRow& row : kSearchOptionRows)
                    addPlain(c->CommandBarPopup(), xtpControlButton, row.Id,
                             TL(row.TextId, QString::fromUtf8(row.Caption)), kNoIcon, false,
                             flag(QStringLiteral("Search"), row.Key, "0"));

            CommandBar* menu = m_bars->AddContextMenu(LogsCommand::ContextMenu, QStringLiteral("Menu"));
            for (const EntryRow& row : kContextMenuRows)
                addEntry(menu, row, false);
            m_bars->RecalcLayout();
        },
        {});
}

// Callers that read from the bar test the result for null, as the bars may not have been built
// yet.
CommandBar* LogManagerPane::LogKindBar() const { return m_bars->Bar(kKindBar); }
CommandBar* LogManagerPane::ContextMenu17() const { return m_bars->FindContextMenu(LogsCommand::ContextMenu); }

CommandBarControl* LogManagerPane::FileBox() const { return FindControlInBar(m_bars->Bar(kFileBar), LogsCommand::FileBox); }

// The path has no member of its own, so open, delete, properties and close act on whatever the
// file box holds. Without the box the result is empty, which those commands take as no file.
QString LogManagerPane::ShownFile() const
{
    const CommandBarControl* box = FileBox();
    return box ? box->EditText() : QString();
}

QString LogManagerPane::ShownFileSizeText() const { return m_sizeText; }

// An id without a control counts as not checked.
bool LogManagerPane::Checked(int id) const
{
    const CommandBarControl* c = m_bars->FindControl(id);
    return c && c->Checked();
}

// Goes through the whole registry, so that each control carrying the id gets the mark, not just
// the first one found.
void LogManagerPane::SetChecked(int id, bool checked)
{
    for (CommandBarControl* c : m_bars->Registry())
        if (c->Id() == id)
            c->SetChecked(checked);
}

bool LogManagerPane::WordWrap() const { return m_text->lineWrapMode() != QPlainTextEdit::NoWrap; }

double LogManagerPane::ZoomFactor() const { return m_text->font().pointSizeF() / kBasePointSize; }

void LogManagerPane::SetZoomFactor(double zoom)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, also ends
    // at 1.0.
    if (!(zoom >= kMinZoom && zoom <= kMaxZoom))
        zoom = 1.0;
    QFont font = m_text->font();
    // Scales the base size and not the current one, so repeated calls don't add up: 2.0 set twice
    // stays at 19.5 points.
    font.setPointSizeF(kBasePointSize * zoom);
    m_text->setFont(font);
}

// Without a saved zoom the text "100" is parsed, which gives the factor 1.0.
void LogManagerPane::RestoreState(const SettingsDictionary& dic)
{
    SetZoomFactor(ZoomFactorFromSetting(
        ProfileGetItemDIC(QStringLiteral("LogManager"), QStringLiteral("ZoomFactor"), QStringLiteral("100"), dic)));
}

void LogManagerPane::SaveExitBlockB(ExitRows& rows)
{
    const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const CommandBar* kinds = LogKindBar();
    // With no bar to ask, "1" is written, the same value Init_ToolbarLogs assumes when the key is
    // missing.
    rows.Set(QStringLiteral("Toolbar"), QStringLiteral("LogsShowCaption"), bit(!kinds || kinds->ShowTextBelowIcons()));
    for (const OptionRow& row : kSearchOptionRows)
        rows.Set(QStringLiteral("Search"), QString::fromLatin1(row.Key), bit(Checked(row.Id)));
    rows.Set(QStringLiteral("LogManager"), QStringLiteral("ZoomFactor"), ZoomFactorSettingText(ZoomFactor()));
}

void LogManagerPane::ApplyDarkMode(bool dark)
{
    QPalette palette = m_text->palette();
    // The light colours come from the application's palette, because the box's own may still hold
    // the dark ones from an earlier call.
    const QPalette standard = QApplication::palette(m_text);
    // Both groups are set, or the box would change its colours when the window loses the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base,
                         dark ? ColorFromWin(DarkModeColors().DarkBackColor) : standard.color(QPalette::Base));
        palette.setColor(group, QPalette::Text,
                         dark ? ColorFromWin(DarkModeColors().DarkTextColor) : standard.color(QPalette::Text));
    }
    m_text->setPalette(palette);
    if (dark)
        SetWindowThemeDarkExplorer(m_text);
}

void LogManagerPane::SetFileBox(const QString& path, const QString& size)
{
    // Kept before the test for the box, so that ShownFileSizeText answers even while there is no
    // file bar.
    m_sizeText = size;
    CommandBarControl* box = FileBox();
    if (!box)
        return;
    box->SetEditText(path);
    box->SetDescriptionText(size);
    box->SetTooltipText(size);
    // The bar needs no null test here, since FileBox() has just found the box in it. The tooltip
    // is also set on the widget that shows the box in the toolbar.
    if (QToolBar* bar = m_bars->Bar(kFileBar)->ToolBar())
        if (QWidget* w = bar->widgetForAction(box))
            w->setToolTip(size);
}

// Replaces the text but leaves the file box alone; the caller decides which path stays there.
void LogManagerPane::ShowMessage(const QString& message) { m_text->setPlainText(paneMessage(message)); }

// Shows the given file, or the log of the kind when no file is given; a given file makes the kind
// irrelevant. Problems with the file appear as a message in the text box, not in a dialog.
void LogManagerPane::ShowLogFiles(int kind, const QString& file)
{
    TrapErrors(
        QStringLiteral("ShowLogFiles"), kModule,
        [&] {
            // Showing nothing is a valid outcome: an unknown kind without a file empties both the
            // box and the text.
            const QString path = file.isEmpty() ? LogFileOfKind(kind) : file;
            if (path.isEmpty()) {
                SetFileBox(QString(), QString());
                m_text->clear();
                return;
            }
            // Both come off on every way out of this scope.
            const WaitCursor wait;
            // Waiting events are handled before the lock below switches drawing off and before the
            // old text goes.
            QCoreApplication::processEvents();
            const DrawingLock lock(m_text);
            // Cleared up front because several ways below set no text, such as a file of at most
            // two bytes.
            m_text->clear();
            if (!xExistFile_W(path)) {
                // A missing file leaves the file box empty, so the file commands have nothing to
                // act on.
                SetFileBox(QString(), QString());
                ShowMessage(TL(299, QStringLiteral("Die Datei '%1' ist nicht vorhanden."), xGetFileName(path)));
                return;
            }
            const qint64 size = xGetFileSizeByPath_W(path);
            // Tested by size before reading, so that a file over the limit is never loaded into
            // memory.
            if (size > kLogManagerMaxFileBytes) {
                ShowMessage(TL(8017, QStringLiteral("Die Datei '%1' ist mit %2 zu groß, um hier angezeigt zu werden "
                                                 "(höchstens %3)."),
                               xGetFileName(path), FormatSizeByUnit(2, size, true, false, true),
                               FormatSizeByUnit(2, kLogManagerMaxFileBytes, true, false, false)));
            } else if (size > 2) {
                // Files of up to two bytes don't get here and show as empty; one holding nothing
                // but a UTF-16 byte order mark is such a file.
                QString text;
                // After a failed read the text variable holds the message to show, not content.
                if (!XGetFileContentW(path, text)) {
                    // A UTF-8 mark with nothing behind it reads as no text at all.
                    if (!text.isEmpty())
                        ShowMessage(text);
                } else if (text.contains(QChar(u'\0'))) {
                    // A single NUL character is enough for the file to count as not being text.
                    ShowMessage(TL(8016, QStringLiteral("Die Datei '%1' enthält keinen Text und wird nicht angezeigt."),
                                   xGetFileName(path)));
                } else {
                    m_text->setPlainText(text);
                }
            }
            // Also reached when the file was too large, held no text or couldn't be read, so it
            // can still be opened elsewhere, deleted or looked up in its folder.
            SetFileBox(path, sizeText(size));
        },
        {kind, file, Paths().LogFolder});
}

// Searches from the cursor or, with a selection, from its edge in the direction of the search, and
// selects the hit. The selected hit is thus the starting point of the next search.
void LogManagerPane::SearchLogs(bool forward)
{
    QString needle;
    TrapErrors(
        QStringLiteral("SearchLogs"), kModule,
        [&] {
            const CommandBarControl* box = FindControlInBar(m_bars->Bar(kSearchBar), LogsCommand::SearchBox);
            needle = box ? box->EditText() : QString();
            if (needle.isEmpty())
                return;
            QTextDocument::FindFlags flags;
            if (Checked(LogsCommand::MatchCase))
                flags |= QTextDocument::FindCaseSensitively;
            if (Checked(LogsCommand::WholeWord))
                flags |= QTextDocument::FindWholeWords;
            const QTextDocument* doc = m_text->document();
            const QTextCursor current = m_text->textCursor();
            QTextCursor hit;
            if (forward) {
                if (!current.hasSelection()) {
                    hit = doc->find(needle, current.position(), flags);
                } else {
                    // Starting at the end of the selection steps past the last hit: with one at 10
                    // to 14, the next forward search begins at 14 and a backward one at 10.
                    hit = doc->find(needle, current.selectionEnd(), flags);
                    if (hit.isNull() && Checked(LogsCommand::ContinueAtStart))
                        hit = doc->find(needle, 0, flags);
                }
            } else {
                flags |= QTextDocument::FindBackward;
                // A backward search never starts again at the end.
                if (!current.hasSelection())
                    hit = doc->find(needle, current.position(), flags);
                else if (current.selectionStart() > 0)
                    hit = doc->find(needle, current.selectionStart(), flags);
            }
            // Without a hit the cursor, the selection and the view stay as they are, and no
            // message appears.
            if (!hit.isNull()) {
                m_text->setTextCursor(hit);
                m_text->ensureCursorVisible();
            }
        },
        {needle, m_text->textCursor().position()});
}

// Asks first and deletes only on Yes. The path is read once at the start, so the file deleted is
// the one named in the question.
void LogManagerPane::Log_Delete_File()
{
    const QString path = ShownFile();
    TrapErrors(
        QStringLiteral("Log_Delete_File"), kModule,
        [&] {
            if (path.isEmpty() || !xExistFile_W(path))
                return;
            const int answer = MsgBoxW(TL(5486, QStringLiteral("Soll die Protokolldatei '%1' gelöscht werden?"), path),
                                       MsgBoxStyle::YesNo | MsgBoxStyle::Question,
                                       {.Title = path, .Topmost = true, .Owner = window()});
            if (answer != MsgBoxResult::Yes)
                return;
            QString error;
            // A result other than 0 means the file was deleted; 0 comes with the reason in the
            // error text.
            if (xDeleteFile_W(path, true, error) != 0)
                m_text->clear();
            else
                MsgBoxW(error, MsgBoxStyle::Exclamation, {.Topmost = true, .Owner = window()});
        },
        {path});
}

void LogManagerPane::GoToLastLine()
{
    QTextCursor cursor = m_text->textCursor();
    // Moves the anchor along, which drops the selection; a backward search afterwards starts from
    // the end of the text.
    cursor.movePosition(QTextCursor::End);
    m_text->setTextCursor(cursor);
    m_text->ensureCursorVisible();
}

void LogManagerPane::ToggleWordWrap()
{
    const DrawingLock lock(m_text);
    // The current mode of the text box decides, not a check mark, so the marks set below follow
    // from the real state.
    const bool wrap = !WordWrap();
    m_text->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    if (DarkModeOn())
        SetWindowThemeDarkExplorer(m_text);
    // The toolbar's entry and the context menu's always show the same state.
    SetChecked(LogsCommand::WordWrap, wrap);
    SetChecked(LogsCommand::WordWrapMenu, wrap);
}

// The one place where commands from the toolbars and the context menu arrive. Ids without a case
// are ignored.
void LogManagerPane::cbrLogs_Execute(int id, CommandBarControl* control)
{
    if (!PaneCommandAllowed(m_bars, id, control))
        return;
    TrapErrors(
        QStringLiteral("cbrLogs_Execute"), kModule,
        [&] {
            // Read once before the branches; an empty text means that no file is shown.
            const QString shown = ShownFile();
            switch (id) {
            case LogsCommand::ProgramLog:
            case LogsCommand::SchedulerLog:
            case LogsCommand::ServiceLog:
            case LogsCommand::ServiceToolLog:
            case LogsCommand::ErrorLog:
            case LogsCommand::ZipLog:
            case LogsCommand::BenchmarkLog:
            case LogsCommand::UpdateLog:
            case LogsCommand::LanguageEditorLog:
                // The command id is passed on as the log kind.
                ShowLogFiles(id);
                break;
            case LogsCommand::LastLine:
            case LogsCommand::LastLineMenu:
                GoToLastLine();
                break;
            case LogsCommand::FirstLine:
            case LogsCommand::FirstLineMenu: {
                QTextCursor cursor = m_text->textCursor();
                cursor.setPosition(0);
                m_text->setTextCursor(cursor);
                m_text->ensureCursorVisible();
                break;
            }
            case LogsCommand::WordWrap:
            case LogsCommand::WordWrapMenu:
                ToggleWordWrap();
                break;
            case LogsCommand::SearchForward:
                SearchLogs(true);
                break;
            case LogsCommand::SearchBackward:
                SearchLogs(false);
                break;
            case LogsCommand::MatchCase:
            case LogsCommand::WholeWord:
            case LogsCommand::ContinueAtStart:
                // The control may be null, in which case it is looked up by its id. Flipping the
                // mark is all there is to do, as the next search reads it.
                if (CommandBarControl* c = control ? control : m_bars->FindControl(id))
                    c->SetChecked(!c->Checked());
                break;
            case LogsCommand::Copy:
                ClipboardSetText(plainSelection(m_text->textCursor()));
                break;
            case LogsCommand::SearchSelection: {
                const QTextCursor cursor = m_text->textCursor();
                if (!cursor.hasSelection())
                    break;
                if (CommandBarControl* box = FindControlInBar(m_bars->Bar(kSearchBar), LogsCommand::SearchBox))
                    box->SetEditText(plainSelection(cursor));
                // The selection is still in place, so the search starts behind it and goes to the
                // next occurrence, not to the selected text itself.
                SearchLogs(true);
                break;
            }
            case LogsCommand::OpenFile:
                if (!shown.isEmpty() && xExistFile_W(shown))
                    xShellOpen(shown, QString(), false);
                break;
            case LogsCommand::OpenFolder:
                if (!shown.isEmpty() && xExistFile_W(shown))
                    xOpenFolderInExplorer(QFileInfo(shown).absolutePath(), true);
                break;
            case LogsCommand::DeleteFile:
                Log_Delete_File();
                break;
            case LogsCommand::Properties:
                // Unlike opening, this doesn't test for the file first; a false answer from the
                // desktop bus leads to the message.
                if (!shown.isEmpty() && !SessionDesktopBus().ShowItemProperties({shown}))
                    MsgBoxW(TL(8011, QStringLiteral("Der Dateimanager bietet kein Eigenschaftenfenster für '%1' an."),
                               shown),
                            MsgBoxStyle::Information, {.Owner = window()});
                break;
            case LogsCommand::Help:
                ShowHelpTopic(QStringLiteral("tools_protokoll-manager.htm"));
                break;
            case LogsCommand::CloseFile:
                if (!shown.isEmpty()) {
                    // Empties the stored size text too. The log file itself is not touched.
                    SetFileBox(QString(), QString());
                    m_text->clear();
                }
                break;
            case LogsCommand::LargeIcons:
                SwitchPaneIconSize(Options().LogsIconSize, LogKindBar());
                break;
            case LogsCommand::ShowCaptions:
                SwitchPaneCaptions(LogKindBar());
                break;
            default:
                break;
            }
        },
        {id, Paths().LogFolder});
}

// Called for keys in any of the pane's bars. Only the bar that holds the search box goes on, so
// Enter in the file box starts no search. Enter always searches forward.
void LogManagerPane::cbrLogs_CommandBarKeyDown(CommandBar* bar, int keyCode, int shift)
{
    Q_UNUSED(shift);
    TrapErrors(QStringLiteral("cbrLogs_CommandBarKeyDown"), kModule, [&] {
        if (!isEnter(keyCode) || !bar)
            return;
        CommandBarControl* box = FindControlInBar(bar, LogsCommand::SearchBox);
        if (!box)
            return;
        SearchLogs(true);
        // The box keeps the keyboard for the next search.
        if (QToolBar* toolBar = bar->ToolBar())
            if (QWidget* w = toolBar->widgetForAction(box))
                w->setFocus();
    });
}

void LogManagerPane::cbrLogs_ToolBarContextMenu(CommandBar* bar, CommandBar* popup)
{
    TrapErrors(QStringLiteral("cbrLogs_ToolBarContextMenu"), kModule, [&] {
        if (!bar || !popup)
            return;
        const CommandBar* kinds = LogKindBar();
        // Both states are passed on at each opening, so the entries match the present icon size
        // and captions.
        OfferIconAndCaptionEntries(popup, Options().LogsIconSize == 32, kinds && kinds->ShowTextBelowIcons());
    });
}

void LogManagerPane::rtfLog_MouseUp(Qt::MouseButton button, const QPoint& globalPos)
{
    if (button != Qt::RightButton)
        return;
    TrapErrors(QStringLiteral("rtfLog_MouseUp"), kModule, [&] {
        CommandBar* menu = ContextMenu17();
        if (!menu)
            return;
        // The two entries that work on a selection are switched anew each time before the menu
        // opens, since the selection may have changed since.
        const bool selected = m_text->textCursor().hasSelection();
        for (const int id : {LogsCommand::Copy, LogsCommand::SearchSelection})
            if (CommandBarControl* c = FindControlInBar(menu, id))
                c->SetEnabled(selected);
        menu->ShowPopup(globalPos);
    });
}

bool LogManagerPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton)
            rtfLog_MouseUp(mouse->button(), mouse->globalPosition().toPoint());
    }
    // The release is passed on even after the menu was shown, so the text box still handles it in
    // its usual way.
    return QWidget::eventFilter(watched, event);
}

// Null when the slot is empty or holds a pane of another type, so callers have to test the result.
LogManagerPane* LogManagerOf(frmMain& window)
{
    return dynamic_cast<LogManagerPane*>(window.Pane(PaneSlot::LogManager));
}

void InstallLogManagerPane(frmMain& window)
{
    window.InstallPane(PaneSlot::LogManager, std::make_unique<LogManagerPane>());
    // The hook looks the pane up at each call and keeps no pointer to it, so it does nothing once
    // the pane is gone.
    MainWindowCallsTable().ShowLogs = [](frmMain& w, bool showErrorLog, bool goToTheEnd) {
        LogManagerPane* pane = LogManagerOf(w);
        if (!pane)
            return;
        if (showErrorLog)
            pane->ShowLogFiles(LogsCommand::ErrorLog);
        // Must follow the loading: new text puts the cursor back at the start, which would undo
        // the jump. Without the error log flag it jumps within the text already shown.
        if (goToTheEnd)
            pane->GoToLastLine();
    };
}
