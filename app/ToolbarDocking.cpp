#include "app/ToolbarDocking.h"

#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

void DockToolbarBeside(QMainWindow* commandBars, QToolBar* leftNeighbour, QToolBar* toDock)
{
    if (!commandBars || !leftNeighbour || !toDock || leftNeighbour == toDock)
        return;
    // Let the layout settle so that the neighbour's place is current.
    commandBars->layout()->activate();
    const Qt::ToolBarArea area = commandBars->toolBarArea(leftNeighbour);
    if (area == Qt::NoToolBarArea)
        return;
    // Inserting before the neighbour puts the toolbar on the neighbour's
    // row; moving the neighbour in front of it again leaves it directly to
    // the neighbour's right.
    commandBars->insertToolBar(leftNeighbour, toDock);
    commandBars->insertToolBar(toDock, leftNeighbour);
    toDock->show();
    commandBars->layout()->activate();
}
