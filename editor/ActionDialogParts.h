#pragma once
// What the program and script dialogs share: the five start-condition boxes
// under their label, the OK, Abbrechen and Hilfe row, the small buttons
// beside a field, and the keys every dialog of the editor answers (Escape
// cancels, F1 opens the help and is consumed).
#include <QString>
#include <functional>

class QBoxLayout;
class QCheckBox;
class QKeyEvent;
class QPushButton;
class QWidget;

// Adds the label and the boxes chkVorgang(0) to (4), each checked.
void AddStartConditionBoxes(QWidget* dialog, QBoxLayout* layout, const QString& label, QCheckBox* (&boxes)[5]);
// Adds the centred row of the three buttons and connects them.
void AddOkCancelHelp(QWidget* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel,
                     QPushButton*& help, std::function<void()> onOk, std::function<void()> onCancel,
                     std::function<void()> onHelp);
// A small button with its face and tooltip (an empty face: an icon follows).
QPushButton* SmallDialogButton(QWidget* parent, const QString& name, const QString& face, const QString& tip);
// True when the key was Escape or F1 and has been answered.
bool DialogKey(QKeyEvent* event, const std::function<void()>& cancel, const std::function<void()>& help);
