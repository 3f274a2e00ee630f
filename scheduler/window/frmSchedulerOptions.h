#pragma once
// The scheduler's options dialog: the scheduler's window settings, the log-on
// start and the two fonts, saved to Scheduler.data by the dialog itself with
// "OptionLastSave" written first so that a running service notices.
class QWidget;

// Opens the dialog modally over owner; 1 when it saved, 0 otherwise.
int ShowSchedulerOptions(QWidget* owner);
