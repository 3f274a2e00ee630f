#include "mainwindow/ReportPane.h"

#include "copyrun/ReportModel.h"
#include "mainwindow/frmMain.h"
#include "preview/PreviewState.h"
#include "report/ReportView.h"
#include "settings/ProgramOptions.h"
#include "ui/DarkMode.h"

#include <QVBoxLayout>

ReportPane::ReportPane(QWidget* parent) : QWidget(parent), m_view(new ReportView(RunReport(), this))
{
    setObjectName(QStringLiteral("splReport"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->PreviewReady = [] { return ReportHoldsPreview(); };
    ApplyOptions(false);
}

ReportPane::~ReportPane() = default;

void ReportPane::ApplyDarkMode() { ApplyOptions(false); }

void ReportPane::ApplyOptions(bool)
{
    const ProgramOptions& o = Options();
    ReportViewLook look = m_view->Look();
    look.DarkMode = DarkModeOn();
    look.GridLines = o.ReportGridLines ? 1 : 0;
    look.UseNodeColors = o.ReportUseFontColors;
    look.SizeUnit = o.ShowColumnSize ? o.ShowColumnSizeFormat : 1;
    look.ShowDateModified = o.ShowColumnDateModified;
    look.ShowDateCreated = o.ShowColumnDateCreated;
    look.ShowDateAccess = o.ShowColumnDateAccess;
    look.ShowSize = o.ShowColumnSize;
    look.ShowAttributes = o.ShowColumnAttributes;
    // The indentation is kept in twips, 15 to the pixel.
    if (o.NodesShiftStep > 0)
        look.IndentPixels = qMax(1, int(o.NodesShiftStep) / 15);
    QFont font = m_view->font();
    if (!o.ReportFont.isEmpty())
        font.setFamily(o.ReportFont);
    if (o.ReportFontsize > 0 && o.ReportFontsize <= 24)
        font.setPointSizeF(o.ReportFontsize);
    look.Font = font;
    look.Orientation = o.SplitHorizontal ? 1 : 2;
    m_view->ApplyLook(look);
}

void InstallReportPane(frmMain& window) { window.InstallPane(PaneSlot::Report, std::make_unique<ReportPane>()); }

ReportPane* ReportPaneOf(frmMain& window) { return dynamic_cast<ReportPane*>(window.Pane(PaneSlot::Report)); }
