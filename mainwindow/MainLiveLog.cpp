/*
 * Puts the live log pane into the main window and passes calls both ways: the pane asks this
 * object about the run lock, the main splitter and the window's dialogs, and the window's call
 * table sends log rows to the pane. The two sides meet in a property of the window that holds the
 * pane. The constructor sets it and the destructor clears it, and calls that come when no pane is
 * registered do nothing. Where the main splitter is missing, setters are ignored and getters
 * return a fixed value.
 */
#include "mainwindow/MainLiveLog.h"
#include "controls/Splitter2.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/frmMain.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/CommandBars.h"

namespace {
// The constructor, the destructor and MainLiveLogPane must use the same key, or log rows no longer
// find the pane.
const char* const kPaneProperty = "LiveLogPane";
} // namespace

MainLiveLog::MainLiveLog(frmMain& window)
    : m_window(window), m_pane(new LiveLogPane(*this, LiveLogPane::Flavour::MainWindow))
{
    m_pane->setObjectName(QStringLiteral("splLog"));
    // Comes before the property is set, so no log row can reach a pane that is not initialised.
    m_pane->LogWindow_Init();
    // Every log line looks the pane up: by the window's property, not by a
    // search of its children.
    window.setProperty(kPaneProperty, QVariant::fromValue<QObject*>(m_pane.data()));
    // Keeps a size chosen in the pane in the options, where InitToolbars reads it again.
    QObject::connect(m_pane, &LiveLogPane::IconSizeChanged, m_pane,
                     [](int size) { Options().LogWindowIconSize = quint8(size); });
}

MainLiveLog::~MainLiveLog()
{
    // The pane calls back into this object; it goes first, and the window
    // forgets it.
    if (m_window.property(kPaneProperty).value<QObject*>() == m_pane.data())
        m_window.setProperty(kPaneProperty, QVariant());
    // Deleting a null pointer does nothing, so a pane that has already gone does no harm here.
    delete m_pane.data();
}

QWidget* MainLiveLog::Widget() { return m_pane; }

CommandBars* MainLiveLog::Host() { return m_pane ? m_pane->cbrLogWindow() : nullptr; }

void MainLiveLog::InitToolbars(CommandBarsImageManager* images)
{
    if (!m_pane)
        return;
    m_pane->SetImages(images);
    m_pane->LogWindow_InitToolbar(Options().LogWindowIconSize);
    // The text column takes the width the main splitter leaves it.
    if (!m_resizeConnected && m_window.splMain) {
        // The flag is set only once a splitter exists, so a call that comes too early leaves the
        // connection to a later one. Without it, repeated calls would resize the columns several
        // times per move.
        m_resizeConnected = true;
        QObject::connect(m_window.splMain, &Splitter2::AfterResize, m_pane,
                         [pane = m_pane.data()] { pane->LogWindow_ResizeColumns(); });
    }
}

void MainLiveLog::ApplyDarkMode()
{
    if (m_pane)
        m_pane->LogWindow_Init();
}

void MainLiveLog::ApplyOptions(bool)
{
    const ProgramOptions& o = Options();
    if (m_pane)
        m_pane->SetWebSearchAddress(ProfileGetItemWide(QStringLiteral("Internet"), QStringLiteral("LogWebSearch"),
                                                       QString::fromLatin1(kDefaultLogWebSearchAddress),
                                                       Paths().SettingsFile));
    // An empty font name means that none is chosen; the pane then keeps the font it has.
    if (m_pane && !o.LogFont.isEmpty())
        m_pane->SetLogFont(o.LogFont, o.LogFontSize);
    // The log is the splitter's second control, so hiding it leaves the pane alive and still
    // taking rows.
    if (m_window.splMain)
        m_window.splMain->SetControl2Visible(!o.HideLog);
}

bool MainLiveLog::LiveLogLocked() const { return m_window.RunInProgress(); }

int MainLiveLog::MainSplitterOrientation() const
{
    return m_window.splMain ? m_window.splMain->SplitterOrientation() : 1;
}

void MainLiveLog::SetMainSplitterOrientation(int orientation)
{
    if (m_window.splMain)
        m_window.splMain->SetSplitterOrientation(orientation);
}

int MainLiveLog::MainSplitterPosition() const { return m_window.splMain ? m_window.splMain->SplitterPosition() : 0; }

void MainLiveLog::SetMainSplitterPosition(int position)
{
    if (m_window.splMain)
        m_window.splMain->SetSplitterPosition(position);
}

int MainLiveLog::MainSplitterControl1MinSize() const
{
    return m_window.splMain ? m_window.splMain->Control1MinSize() : 0;
}

void MainLiveLog::ShowProgramOptions(int page) { m_window.Show_Optionen(page); }

// The file-lock analyzer examines the log line's file or files.
void MainLiveLog::ShowFileLock(const QString& file1, const QString& file2)
{
    m_window.Show_FileLockAnalyzer(file1, file2);
}

void MainLiveLog::ShowErrorLog() { m_window.Show_Logs(true, true); }

LiveLogPane* MainLiveLogPane(frmMain& window)
{
    // An unset property yields a null QObject, and the cast passes null on, as it does for an
    // object of another type. Callers must test the result.
    return qobject_cast<LiveLogPane*>(window.property(kPaneProperty).value<QObject*>());
}

void InstallLiveLogCalls(MainWindowCallTable& table)
{
    // The functions capture nothing and look the pane up from the window they are given, so they
    // hold no pointer that could outlive a pane.
    table.AddLiveLogRow = [](frmMain& window, const LiveLogRow& row) {
        if (LiveLogPane* pane = MainLiveLogPane(window))
            pane->AddRow(row);
    };
    table.LiveLogEnabled = [](frmMain& window, bool enabled) {
        if (LiveLogPane* pane = MainLiveLogPane(window)) {
            if (enabled)
                pane->LogWindow_Enable();
            else
                pane->LogWindow_Disable();
        }
    };
    table.RestoreMaximisedLiveLog = [](frmMain& window) {
        // The Maximise command is sent only to a pane that is maximised now; a pane of normal size
        // is left as it is.
        if (LiveLogPane* pane = MainLiveLogPane(window); pane && pane->Maximised())
            pane->LogWindow_MenuAktionen(LiveLogCommand::Maximise);
    };
}
