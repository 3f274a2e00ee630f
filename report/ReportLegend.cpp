/*
 * Keeps the one table of action codes with their text numbers and German names, and serves it as a
 * row lookup, a name lookup and a filled legend grid. The position of a row is part of its
 * meaning: ReportActionName() treats row 0 as the entry without a name, so the profile row has to
 * stay first. ReportLegendPane supplies a grid and a picture function and leaves the filling to
 * Init_Reportlegende().
 */
#include "report/ReportLegend.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMainWindow>
#include <QTreeWidget>
#include <QVBoxLayout>

const std::vector<ReportLegendRow>& ReportLegendRows()
{
    // Built on the first call and shared by all later ones, so the returned reference stays valid.
    // The codes are not in numeric order: code 11 is in row 1 and code 1 in row 18. Codes 2 and 24
    // share text 1547, so a name does not always lead back to one code.
    static const std::vector<ReportLegendRow> rows = {
        {8, 1531, "Profil"},
        {11, 3057, "Quellordner"},
        {12, 3064, "Zielordner"},
        {22, 1534, "Informationen"},
        {23, 6087, "Fehler"},
        {5, 1536, "Datei ohne Aktion"},
        {16, 1540, "Datei nach rechts kopieren"},
        {18, 1541, "Datei nach links kopieren"},
        {7, 1538, "Datei überschreiben"},
        {21, 1539, "Datei erstellen"},
        {20, 1544, "Datei nicht vorhanden"},
        {9, 1542, "Datei filtern"},
        {6, 1543, "Datei löschen"},
        {13, 1545, "Datei mit Fehlermeldung"},
        {25, 819, "Dateikonflikt"},
        {26, 1537, "Identische Datei in Quelle und Ziel neu vorhanden"},
        {2, 1547, "Dateikonflikt-Aktion durchführen"},
        {24, 1547, "Dateikonflikt-Aktion durchführen"},
        {1, 1549, "Ordner ohne Aktion"},
        {4, 1550, "Nicht vorhandenen Ordner erstellen"},
        {19, 1555, "Ordner nicht vorhanden"},
        {17, 1551, "Ordner in Quelle erstellen"},
        {15, 1552, "Ordner im Ziel erstellen"},
        {10, 1553, "Ordner filtern"},
        {3, 70, "Ordner löschen"},
        {14, 1556, "Ordner mit Fehlermeldung"},
    };
    return rows;
}

int ReportLegendRowOf(int code)
{
    const auto& rows = ReportLegendRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Code == code)
            return int(i);
    return -1;
}

QString ReportActionName(int code)
{
    const int row = ReportLegendRowOf(code);
    // Catches both -1 for an unknown code and row 0: code 8 gives an empty text, code 23 is in row
    // 4 and gives the text for "Fehler".
    if (row <= 0)
        return QString();
    const ReportLegendRow& r = ReportLegendRows()[std::size_t(row)];
    return TL(r.Text, QString::fromUtf8(r.German));
}

void Init_Reportlegende(QTreeWidget* grid, const std::function<QIcon(int code)>& picture)
{
    if (!grid)
        return;
    const ProgramOptions& o = Options();
    grid->setUpdatesEnabled(false);
    // Removes the rows of an earlier fill, so the function can be called again without doubling
    // them.
    grid->clear();
    grid->setColumnCount(2);
    grid->setHeaderHidden(true);
    grid->setRootIsDecorated(false);
    // Column 0 stays unused; picture, text, colours and data all sit in column 1.
    grid->setColumnHidden(0, true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    if (o.ThemeDarkMode) {
        QPalette pal = grid->palette();
        pal.setColor(QPalette::Base, ColorFromWin(0x242424));
        pal.setColor(QPalette::Text, ColorFromWin(0xFFFFFF));
        grid->setPalette(pal);
    }
    const QFontMetrics metrics(grid->font());
    // Collects the widest name in pixels for the column width set at the end: 180 gives 180 + 29 =
    // 209.
    int widest = 0;
    for (const ReportLegendRow& row : ReportLegendRows()) {
        const QString name = TL(row.Text, QString::fromUtf8(row.German));
        // Creating the item with the grid as parent appends it and makes the grid its owner.
        auto* item = new QTreeWidgetItem(grid);
        item->setText(1, name);
        item->setData(1, kLegendNameRole, name);
        item->setData(1, kLegendAktionRole, row.Code);
        if (picture)
            item->setIcon(1, picture(row.Code));
        item->setTextAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
        // The colour lists are indexed by the code, not by the row, so they need an entry at index
        // 26.
        item->setBackground(1, ColorFromWin(o.ReportBackcolor[std::size_t(row.Code)]));
        item->setForeground(1, ColorFromWin(o.ReportFrontcolor[std::size_t(row.Code)]));
        widest = std::max(widest, metrics.horizontalAdvance(name));
    }
    // The name plus its margins (3 + 3), the picture (18) and a little air.
    grid->setColumnWidth(1, widest + 3 + 3 + 18 + 5);
    grid->setUpdatesEnabled(true);
}

// Builds the heading above an empty grid. Fill() has to be called separately, after Picture is set
// if the rows are to have icons.
ReportLegendPane::ReportLegendPane(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bars = new CommandBars(this, QStringLiteral("cbrReportlegende"));
    if (CommandBar* heading = m_bars->ActiveMenuBar()) {
        heading->SetBarId(100);
        heading->SetEnableDocking(64);
        AddControl(heading, 8, 0, TL(83, QStringLiteral("Reportlegende")).toUpper(), 9999, false, QString(), 0,
                   QStringLiteral("Controls"), false, 0, QString(), true, true, false, false, QString(), false, true);
    }
    if (m_bars->Host())
        layout->addWidget(m_bars->Host(), 0);
    m_grid = new QTreeWidget(this);
    m_grid->setObjectName(QStringLiteral("tvwLegende"));
    // Stretch 1 against the heading's 0 gives the grid all the height that is left.
    layout->addWidget(m_grid, 1);
}
