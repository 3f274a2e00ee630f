#pragma once
// The folder row's buttons and the lower part that the two import windows of old profiles and old tasks
// share: the log box of the runs, the progress bar (hidden until a run),
// and the button row with help on the left and "Importieren" and
// "Abbrechen" on the right. "Abbrechen" closes the window, help opens the
// window's topic, "Importieren" runs the window's import.
#include <QString>
#include <functional>

class QDialog;
class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

struct ImportWindowFooter {
    QTextEdit* rtfLog = nullptr;
    QProgressBar* pbInfo = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
};

ImportWindowFooter AddImportWindowFooter(QDialog* window, QVBoxLayout* root, const QString& helpTopic,
                                         const std::function<void()>& import);

// The buttons behind the folder box of the row: pick a folder ("..."),
// open it in the file manager, and search it again (named reloadName,
// with its tooltip).
struct ImportFolderButtons {
    QPushButton* cmdOrdnerNeu = nullptr;
    QPushButton* cmdOrdnerÖffnen = nullptr;
    QPushButton* cmdReload = nullptr;
};

ImportFolderButtons AddImportFolderButtons(QDialog* window, QHBoxLayout* row, const QString& reloadName,
                                           const QString& reloadTip);

// One line of a run's log in the window's log box: the time, " - " and the
// text, kept in the dark colours when the dark mode is on, scrolled to.
void AppendImportLogLine(QTextEdit* log, const QString& text);
