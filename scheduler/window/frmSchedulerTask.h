#pragma once
// The task editor: a modal window over one task file. It opens an existing
// task from its file (a file that exists but cannot be read is refused with
// the reason, never opened with defaults) or a new task under a given name,
// shows one page per group of the task's settings and, on OK, writes only the
// keys the user changed through the task files' locked update. A new task's
// file is created only when the editor saves.
#include <QString>

class QWidget;

// Opens the editor modally over owner. fileName is the task's file (its path,
// or "<number>.v4t" in the task folder); empty for a new task named taskName.
// Returns 1 when it saved, 0 otherwise.
int ShowTaskEditor(QWidget* owner, const QString& fileName, const QString& taskName);
