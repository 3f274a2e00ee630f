#include "mainwindow/LegendPane.h"
#include "mainwindow/frmMain.h"
#include "report/ReportLegend.h"
#include "report/ReportPictures.h"


LegendPane::LegendPane() : m_legend(new ReportLegendPane) {}

LegendPane::~LegendPane()
{
    // The window's layout owns the widget once it was taken in.
    if (!m_legend->parent())
        delete m_legend;
}

QWidget* LegendPane::Widget() { return m_legend; }

void LegendPane::InitToolbars(CommandBarsImageManager*)
{
    // The legend shows the pictures the grids show.
    m_legend->Picture = ReportActionPicture;
    m_legend->Fill();
}

void LegendPane::ApplyDarkMode() { m_legend->Fill(); }

void LegendPane::ApplyOptions(bool) { m_legend->Fill(); }

void InstallLegendPane(frmMain& window) { window.InstallPane(PaneSlot::Legend, std::make_unique<LegendPane>()); }

LegendPane* LegendPaneOf(frmMain& window) { return dynamic_cast<LegendPane*>(window.Pane(PaneSlot::Legend)); }
