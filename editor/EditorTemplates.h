#pragma once
// What choosing a copy template does on the copy-mode page, as data: the
// copy mode first (its list's change resets the pages), then each control
// the template switches on, in order. A template never switches anything
// off. The window applies the steps by putting the values into its widgets,
// so every change handler runs as for a user's choice.
#include "editor/EditorFields.h"

#include <QList>
#include <QString>
#include <QVariant>

struct CopyTemplateStep {
    QString Control;
    QVariant Value;   // check boxes 1, lists the entry, texts the text
};

// The steps of template nr (1 to 14); empty for any other number.
QList<CopyTemplateStep> CopyTemplateSteps(int nr);

// Kopiervorlage_Einstellen: puts the steps into the controls; false,
// changing nothing, for a number outside 1 to 14.
bool Kopiervorlage_Einstellen(int nr, ControlValues& controls);
