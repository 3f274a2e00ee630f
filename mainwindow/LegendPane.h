#pragma once
// The main window's legend pane (picLegende, below the profile list): the
// report legend's heading strip and rows, filled when the window builds its
// bars and again whenever the options are applied, with the action pictures
// of the window's image store.
#include "mainwindow/MainWindowPane.h"

class frmMain;
class ReportLegendPane;

class LegendPane : public MainWindowPane {
public:
    LegendPane();
    ~LegendPane() override;
    QWidget* Widget() override;
    void InitToolbars(CommandBarsImageManager* images) override;
    void ApplyDarkMode() override;
    void ApplyOptions(bool fromOptionsDialog) override;
    ReportLegendPane* Legend() const { return m_legend; }

private:
    ReportLegendPane* m_legend;
};

// Places a legend pane in the window's legend slot.
void InstallLegendPane(frmMain& window);
LegendPane* LegendPaneOf(frmMain& window);
