#pragma once
// The scheduler's options dialog: the scheduler's own settings (window,
// closing, log, timer, exclusion period, e-mails), the log-on start, the
// activation at start and the two fonts, saved to Scheduler.data by the
// dialog itself, with "OptionLastSave" set first in the same save so that a
// running service notices the new settings.
#include <QDialog>
#include <QHash>
#include <QString>

class QWidget;

class frmSchedulerOptions : public QDialog {
public:
    // taskListFont / logFont open the dialog on that font's choice.
    explicit frmSchedulerOptions(QWidget* owner, bool taskListFont = false, bool logFont = false);

    // The control of a key ("Section|Key"); a font's name and size are
    // "Font|TaskListFont" and "Font|TaskListFontSize" (and the same for Log).
    QWidget* Control(const QString& id) const { return m_controls.value(id); }

    // Writes Scheduler.data; false (the reason shown) when it could not.
    bool Save(QString* errorText = nullptr);
    bool Saved() const { return m_saved; }
    void accept() override;

    bool bShowSelectTaskListFont = false;
    bool bShowSelectLogFont = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QHash<QString, QWidget*> m_controls;
    bool m_saved = false;
};

// Opens the dialog modally over owner; 1 when it saved, 0 otherwise.
int ShowSchedulerOptions(QWidget* owner, bool taskListFont = false, bool logFont = false);
