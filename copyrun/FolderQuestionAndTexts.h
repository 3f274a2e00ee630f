#pragma once
// Small helpers that windows outside the copy run share: the tooltip text of
// an attribute mask, the question whether to create a missing folder, a
// case-blind stable sort of a list of texts, and a command that does nothing.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

class QObject;

// One line per attribute of the global attribute table whose bits are all
// set in the mask ("A: Archiv"), in table order, joined by CR LF; empty for a
// mask of 0 or of bits the table does not know.
QString GetAttributesTTT(quint32 mask);

// True when the folder (placeholders expanded) is there, cannot be tested
// (a placeholder that found no value) or is the root, or when the user agreed
// to create it and it was created. A creation failure is shown to the user.
bool OrdnerSchonVorhanden(const QString& folder, QObject* owner);

// Sorts the texts by their lower-case form, compared code unit by code unit;
// equal texts keep their order.
void SortCollection(QStringList& items);

// The handler of commands that do nothing.
void NoAction(const QVariant& ignored = {});
