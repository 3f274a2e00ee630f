#pragma once
// The frame both wizard windows share: the top band with the step caption,
// the step title and the icon, the seven page panels on a stacked page, the
// colours of the light and dark theme, and the characters the folder and
// name boxes refuse at the key.
#include <QChar>
#include <array>

class QDialog;
class QFrame;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

struct WizardFrame {
    QFrame* Top = nullptr;
    QLabel* Step = nullptr;
    QLabel* StepInfo = nullptr;
    QLabel* TopIcon = nullptr;
    QStackedWidget* Pages = nullptr;
    std::array<QWidget*, 7> Panels{};
    QVBoxLayout* Outer = nullptr;
};

// Lays out the band and the stacked page (panels "picMenuAssi0" .. 6) on the
// window; the button strip goes below it. A window with page classes hands
// them in as the panels (by panel index); the others get plain ones.
WizardFrame BuildWizardFrame(QDialog* window, const std::array<QWidget*, 7>& panels = {});
// The window's white (or dark) background; the band and the strip take the
// panel colour.
void ApplyWizardColors(QDialog* window, QFrame* top, QFrame* buttons);

// Folder boxes refuse what xIsPathValid refuses; "/" is the separator and
// accepted.
bool RefusedInFolderBox(QChar ch);
// A picture button of the wizards, drawn with the style's own icon (the
// desktop's fonts need not hold a symbol for it).
enum class WizardButtonPicture { OpenFolder, Clipboard, Start, Delete };
class QPushButton;
QPushButton* NewPictureButton(WizardButtonPicture picture);
// Name boxes refuse \ / : * ? " < > |.
bool RefusedInNameBox(QChar ch);
// The line of the nine refused characters the name messages show.
inline constexpr const char* kRefusedNameLine = "\\ / : * ? \" < > |";

class QEvent;
class QObject;
class QString;
// True for a key press in a folder box or the name box that the box
// refuses; the event filter then drops it.
bool IsRefusedKey(const QObject* watched, const QEvent* event, const QObject* nameBox);

// Stores the window's two remembered folders under its section of the main
// settings file, then its position under "WindowPos".
void StoreWizardFolders(QWidget* window, const QString& key1, const QString& folder1, const QString& key2,
                        const QString& folder2);
