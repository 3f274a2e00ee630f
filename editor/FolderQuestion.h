#pragma once
// The question whether to create a missing folder that the profile editor and
// the main window ask before they take a folder.
#include <QString>

class QObject;

// True when the folder (placeholders expanded) is there, cannot be tested
// (a placeholder that found no value) or is the root, or when the user agreed
// to create it and it was created. A creation failure is shown to the user.
bool OrdnerSchonVorhanden(const QString& folder, QObject* owner);
