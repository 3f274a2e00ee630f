#pragma once
// The folder browser: a file dialog at the start folder (BrowseStartFolder,
// filesystem/ShellOps.h), placed a quarter of the free space into the owner
// window. With includeFiles a file is chosen instead of a folder. The chosen
// path, or empty when the user cancels.
#include <QString>

class QWidget;

QString xBrowseW(QWidget* owner, const QString& title, const QString& startFolder, bool includeFiles);
