#pragma once
// The scheduler page's list of the tasks that start the edited profile:
// three columns (task, start mode, last start), one row per task with a
// picture for an activated or a switched-off task, sorted by the task's
// name, the columns fitted to what they show. The list only shows; nothing
// on it changes a task or the profile.
#include "editor/EditorTasks.h"

class QTreeWidget;

// Gives the list its headings and clears it (nothing for no list).
void Init_Tasklist(QTreeWidget* list);
// Replaces the list's rows by these.
void ShowTaskRows(QTreeWidget* list, const QList<EditorTaskRow>& rows);
