#pragma once
// Drives after a run: the safe removal of the removable drives a profile or a
// whole run used, the list of drives a run touched, the label form of a path
// that finds a volume by its label wherever it is mounted, and the first free
// local name for a drive connection.
//
// A drive is a mounted volume, named by its mount point. A drive list holds
// each drive once, in the order they were met. Drives on one disk are
// removed together, so a disk is removed once however many of its volumes a
// run used.
//
// The label form of a path is "%X:<label>%" followed by the path below the
// volume's mount point; the placeholder layer turns it into the mount point of
// the first local volume with that label (a volume without a label is written
// "(no label)", which no volume matches). Converting back resolves the label
// in the same way and leaves the text as it is while no such volume is
// mounted.
#include <QString>
#include <QStringList>

// Removes the removable drives of the list (when empty, of the current
// profile's folder pairs, whose drives are put into it); every outcome is
// logged, and a failure does not keep the other drives from being removed.
void HardwareSicherEntfernen(QStringList& drives);

// Appends the drive of the path (its mount point) unless the list holds it.
// Relative paths and names of network shares are left out.
void AddLaufwerksbuchstabe(QStringList& drives, const QString& path);

// A plain path becomes its label form and a label form becomes a plain path;
// anything else is returned unchanged. The path is changed and returned.
QString ConvertPathToLWBandBack(QString& path);

// The first drive letter from C (fromC) or A to Z that no drive connection
// uses as its local name, followed by ":"; empty when every one is used.
QString LaufwerkGetFreeLetter(bool fromC);
