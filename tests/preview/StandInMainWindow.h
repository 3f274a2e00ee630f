/*
 * Gives tests a main window that can be locked and unlocked without showing one. Its constructor
 * fills two command sets on unshown Qt windows, and one object then serves as both the run host
 * and the link that the lock works through. DisableControls and EnableControls first record
 * themselves and then enter the lock, which finds the command sets, the after-run values and the
 * report's share through the link's getters. The share writes its steps into the same Calls list
 * as the host, so a test can check the order across both as well as the state left behind.
 */
#pragma once
// A main window without its window: the command sets hold the main and
// report commands at the places the lock reads them, the report's share of
// the lock works over them with a comparison pane and a progress value of its
// own, the after-run controls are plain values, and every run-host call is
// recorded. DisableControls and EnableControls go to the window's lock, as
// the main window's do.
#include "core/RunHost.h"
#include "preview/MainWindowLink.h"
#include "preview/MainWindowLock.h"
#include "profiles/ProfileList.h"
#include "ui/CommandBars.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <stdexcept>

// The setters store their value and touch nothing else: SetAction leaves Checked as it was, and no
// choice is checked against a list. A test may therefore set up any combination through the public
// fields.
class StandInAfterRun : public AfterRunControls {
public:
    bool Checked = false;
    int Code = 6; // the list's first choice: close the program
    bool Force = false;
    bool SkipOnErrors = false;
    bool Preview = false;
    // Kept apart from Preview: showing or hiding the preview box does not change whether it is
    // checked.
    bool PreviewShown = false;

    bool ActionChecked() const override { return Checked; }
    void SetActionChecked(bool checked) override { Checked = checked; }
    int Action() const override { return Code; }
    void SetAction(int code) override { Code = code; }
    bool ForceChecked() const override { return Force; }
    void SetForceChecked(bool checked) override { Force = checked; }
    bool SkipOnErrorsChecked() const override { return SkipOnErrors; }
    void SetSkipOnErrorsChecked(bool checked) override { SkipOnErrors = checked; }
    bool PreviewChecked() const override { return Preview; }
    void SetPreviewVisible(bool visible) override { PreviewShown = visible; }
};

// The report's share as the report would carry it out, over the report set.
class StandInReportShare : public MainWindowLockShare {
public:
    // The steps go into the window's record of calls, "share:..." each.
    StandInReportShare(CommandBars*& report, QStringList& steps) : Steps(steps), m_report(report) {}
    bool ComparisonPaneShown = true;
    // Both stop bar steps set 0, so -1 means that neither has run yet.
    int ReportProgress = -1; // pbrReport
    // Refers to the window's Calls, which sits in a base class and so outlives the share.
    QStringList& Steps;

    void LockReportCommands() override
    {
        Steps << QStringLiteral("share:lock");
        Disable_Report_Toolbar_und_Menu(m_report, false);
    }
    void ShowStopBar() override
    {
        Steps << QStringLiteral("share:stop shown");
        // Set back before the bar is shown, so a value left from an earlier run does not appear
        // with it.
        ReportProgress = 0;
        ShowReportStopBar(m_report, true);
    }
    void UnlockReportCommands() override
    {
        Steps << QStringLiteral("share:unlock");
        // Switches the commands on without asking about a preview; ApplyPreviewState is the step
        // that takes that into account.
        Disable_Report_Toolbar_und_Menu(m_report, true);
    }
    void ApplyPreviewState(bool holdsPreview) override
    {
        // A bool passed to arg is written as a number, so true is recorded as "share:preview(1)"
        // and false as "share:preview(0)".
        Steps << QStringLiteral("share:preview(%1)").arg(holdsPreview);
        ApplyPreviewCommands(m_report, holdsPreview);
        // Worked out after the preview commands have been applied, so it reads the report set as
        // they left it.
        ComparisonPaneShown = ComparisonPaneAfterLock(m_report, holdsPreview);
    }
    void HideStopBar() override
    {
        Steps << QStringLiteral("share:stop hidden");
        ShowReportStopBar(m_report, false);
        ReportProgress = 0;
    }

private:
    // A reference to the window's pointer, not a copy of it: if the window's reportSet is pointed
    // at another set, the share works on that one from then on.
    CommandBars*& m_report;
};

class StandInMainWindow : public RecordingRunHost, public MainWindowLink {
public:
    // Ids of the main set beside 1003: a menu command, a toolbar command and
    // one four pop-ups deep below the menu bar.
    static constexpr int MainMenuCommand = 100;
    static constexpr int MainToolCommand = 120;
    static constexpr int DeepCommand = 9001;
    static constexpr int InnerCommand = 9002; // two pop-ups deep

    // The order matters: each set needs its window, and the build functions need the sets. The
    // share is created last, so LockShare returns null until then.
    StandInMainWindow()
    {
        mainHost.reset(new QMainWindow);
        reportHost.reset(new QMainWindow);
        mainSet = new CommandBars(mainHost.get(), QStringLiteral("cbrMain"));
        reportSet = new CommandBars(reportHost.get(), QStringLiteral("cbrReport"));
        buildMain();
        buildReport();
        share = std::make_unique<StandInReportShare>(reportSet, Calls);
        Profiles().Reset(QStringLiteral("/profiles/"), QStringLiteral("Profile"));
    }

    // ---- the main window's members ----
    RunHost& Host() override { return *this; }
    // Host and MainHost are the same object, so calls made through either end up in one record, in
    // the order they came.
    MainWindowRunHost& MainHost() override { return *this; }
    QWidget* Window() override { return mainHost.get(); }
    QString Caption() const override { return QStringLiteral("Dorader"); }
    MainWindowLock& Lock() override { return lock; }
    void SetBusyCursor(bool busy) override
    {
        Calls << QStringLiteral("SetBusyCursor(%1)").arg(busy);
        SetOverrideBusyCursor(busy);
    }
    QString TopSplitterTag() const override { return topTag; }
    void SetTopSplitterTag(const QString& tag) override { topTag = tag; }
    void SetTopFirstPaneVisible(bool visible) override { topPaneVisible = visible; }
    ProfileList& Profiles() override { return rows; }
    void SetProfileListEnabled(bool enabled) override { profileListEnabled = enabled; }
    void Init_Menu_Toolbar_Profilliste() override { Calls << QStringLiteral("Init_Menu_Toolbar_Profilliste"); }
    void RequestClose() override
    {
        // Counted at the request itself, so a test can check it without waiting for the queued
        // close.
        ++closeRequests;
        QueueWindowClose(mainHost.get());
    }
    QWidget* ProgressPanelPlace() override { return nullptr; }
    AfterRunControls& AfterRun() override { return afterRun; }
    CommandLineRequest& PendingCommandLine() override { return commandLine; }
    CommandBars* cbrMain() override { return mainSet; }
    CommandBars* cbrReport() override { return reportSet; }
    MainWindowLockShare* LockShare() override { return share.get(); }

    void ProcessEvents() override
    {
        // Recorded before the base class runs, so the entry stands ahead of anything that handling
        // the events adds.
        Calls << QStringLiteral("ProcessEvents");
        RecordingRunHost::ProcessEvents();
    }

    // The preview's switch of the report commands goes to the report set.
    void Disable_Report_Toolbar_und_Menu(bool enable) override
    {
        // The leading :: on the call below is needed: inside the class the plain name finds only
        // this one-argument member, which hides the free function.
        RecordingRunHost::Disable_Report_Toolbar_und_Menu(enable);
        ::Disable_Report_Toolbar_und_Menu(reportSet, enable);
    }

    // Makes the report's lock fail, as an unexpected failure inside a run.
    bool FailReportLock = false;
    void Report_LockWindows() override
    {
        // Recorded before the throw, so Calls shows the attempt even when it fails. The flag is
        // not reset here; later locks fail too until the test clears it.
        RecordingRunHost::Report_LockWindows();
        if (FailReportLock)
            throw std::runtime_error("the report cannot be locked");
    }

    // ---- the run host's lock goes to the window's lock ----
    void DisableControls(bool showStop) override
    {
        // The record comes first, so "DisableControls" precedes the steps the lock then adds to
        // Calls; swapped, the list would show them the wrong way round.
        RecordingRunHost::DisableControls(showStop);
        lock.DisableControls(showStop);
    }
    void EnableControls() override
    {
        RecordingRunHost::EnableControls();
        lock.EnableControls();
    }

    CommandBarControl* MainControl(int id) const { return mainSet->FindControl(id, true); }
    // Takes a bar as well as an id because several report commands, 121 among them, lie on both
    // the menu and the tools bar. The main set uses each id once, so MainControl needs only the
    // id.
    CommandBarControl* ReportControl(int bar, int id) const { return FindControlBelowBar(reportSet, bar, id); }

    // The windows are declared before the sets, the share and the lock, so they are destroyed
    // after them.
    std::unique_ptr<QMainWindow> mainHost;
    std::unique_ptr<QMainWindow> reportHost;
    CommandBars* mainSet = nullptr;
    CommandBars* reportSet = nullptr;
    std::unique_ptr<StandInReportShare> share;
    // Constructed before rows, afterRun and commandLine, and before the constructor body has made
    // the sets. The lock's constructor may keep the reference, but must not read the window
    // through it.
    MainWindowLock lock{*this};
    ProfileList rows;
    StandInAfterRun afterRun;
    CommandLineRequest commandLine;
    QString topTag = QStringLiteral("0");
    bool topPaneVisible = true;
    bool profileListEnabled = true;
    int closeRequests = 0;

private:
    // Adds a pop-up control to the bar and returns the bar that opens from it, so calls can be
    // chained to build deeper levels.
    static CommandBar* popupOf(CommandBar* bar, int id, const QString& caption)
    {
        return bar->Add(xtpControlPopup, id, caption)->CommandBarPopup();
    }

    // One command lies at each depth: MainMenuCommand one pop-up deep, InnerCommand two, Quit
    // three and DeepCommand four, which shows how far down a change reached. The pop-ups
    // themselves use ids 1 to 4, so a new command needs an id outside these.
    void buildMain()
    {
        CommandBar* menu = mainSet->Bar(1);
        CommandBar* file = popupOf(menu, 1, QStringLiteral("Datei"));
        file->Add(xtpControlButton, MainMenuCommand, QStringLiteral("Neu"));
        CommandBar* more = popupOf(file, 2, QStringLiteral("Mehr"));
        more->Add(xtpControlButton, InnerCommand, QStringLiteral("Innen"));
        CommandBar* third = popupOf(more, 3, QStringLiteral("Dritte"));
        // Below the sweep's depth: only the explicit step reaches it.
        third->Add(xtpControlButton, MainCommand::Quit, QStringLiteral("Dorader beenden"));
        CommandBar* fourth = popupOf(third, 4, QStringLiteral("Vierte"));
        fourth->Add(xtpControlButton, DeepCommand, QStringLiteral("Tief"));
        CommandBar* tools = mainSet->Add(QStringLiteral("Symbolleiste"));
        tools->Add(xtpControlButton, MainToolCommand, QStringLiteral("Kopiervorgang starten"));
    }

    // Bars are addressed by their position, so the loop must add them all before any is filled; an
    // extra Add ahead of it would shift every later number.
    void buildReport()
    {
        using namespace ReportCommand;
        // Bars 2 to 10 after the menu bar.
        for (int i = 2; i <= 10; ++i)
            reportSet->Add(QStringLiteral("Bar %1").arg(i));
        CommandBar* menu = reportSet->Bar(ReportBar::Menu);
        menu->Add(xtpControlButton, ProcessPreview, QStringLiteral("Kopiervorschau abarbeiten"));
        menu->Add(xtpControlButton, 121, QStringLiteral("Kopiervorschau erstellen"));
        CommandBar* folder = popupOf(menu, FolderPopup, QStringLiteral("Ordner"));
        folder->Add(xtpControlButton, ExpandAll, QStringLiteral("Alle Profile aufklappen"));
        folder->Add(xtpControlButton, ExpandWithActions, QStringLiteral("Alle Ordner mit Aktionen aufklappen"));
        folder->Add(xtpControlButton, ExpandWithActionsUnfiltered, QStringLiteral("(ohne Filter)"));
        folder->Add(xtpControlButton, ExpandWithCopies, QStringLiteral("Kopieraktionen"));
        CommandBar* remove = popupOf(menu, RemovePopup, QStringLiteral("Entfernen"));
        remove->Add(xtpControlButton, RemoveIdentical, QStringLiteral("Identische entfernen"));
        menu->Add(xtpControlButton, ComparisonTable, QStringLiteral("Vergleichstabelle anzeigen"));

        CommandBar* tools = reportSet->Bar(ReportBar::Tools);
        tools->Add(xtpControlButton, ProcessPreview, QStringLiteral("Abarbeiten"));
        tools->Add(xtpControlButton, 121, QStringLiteral("Vorschau"));
        CommandBar* expand = popupOf(tools, FolderPopup, QStringLiteral("Aufklappen"));
        expand->Add(xtpControlButton, ExpandAll, QStringLiteral("Alle Profile aufklappen"));
        expand->Add(xtpControlButton, 229, QStringLiteral("Alle Ordner aufklappen"));
        CommandBar* removeTools = popupOf(tools, RemovePopup, QStringLiteral("Entfernen"));
        removeTools->Add(xtpControlButton, 257, QStringLiteral("Leere Ordner entfernen"));
        // Here this command and the three expand commands after it lie directly on the bar, while
        // the menu holds them inside its pop-ups. The same id is thus found at two depths,
        // depending on the bar.
        tools->Add(xtpControlButton, RemoveIdentical, QStringLiteral("Identische entfernen"));
        tools->Add(xtpControlButton, ExpandWithActions, QStringLiteral("Aktionen aufklappen"));
        tools->Add(xtpControlButton, ExpandWithActionsUnfiltered, QStringLiteral("(ohne Filter)"));
        tools->Add(xtpControlButton, ExpandWithCopies, QStringLiteral("Kopieraktionen"));
        tools->Add(xtpControlButton, ComparisonTable, QStringLiteral("Info"));

        // Bars 4, 5, 6, 9 and 10: two commands and a pop-up with one inside.
        for (int bar : {ReportBar::Filter, ReportBar::FilterActions, ReportBar::FilterTemplates, ReportBar::Remove,
                        ReportBar::Expand}) {
            CommandBar* b = reportSet->Bar(bar);
            // Each bar gets its own block of ten ids: bar 4 has 440 and 441, the pop-up 442 and
            // 443 inside it; bar 10 has 500 to 503. Bar 7 below follows suit with 470.
            b->Add(xtpControlButton, 400 + bar * 10, QStringLiteral("Eins"));
            b->Add(xtpControlButton, 401 + bar * 10, QStringLiteral("Zwei"));
            popupOf(b, 402 + bar * 10, QStringLiteral("Mehr"))->Add(xtpControlButton, 403 + bar * 10,
                                                                     QStringLiteral("Innen"));
        }
        reportSet->Bar(7)->Add(xtpControlButton, 470, QStringLiteral("Drucken"));
        CommandBar* progress = reportSet->Bar(ReportBar::Progress);
        progress->Add(xtpControlButton, ProgressBar, QStringLiteral("Fortschritt"));
        progress->Add(xtpControlButton, Stop, QStringLiteral("STOP"));
        // Starts hidden, so a test that finds the bar visible knows that a later step showed it.
        progress->SetVisible(false);
    }
};
