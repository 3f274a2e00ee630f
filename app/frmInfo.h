#pragma once
// The program's about box: the title of the running program part with its
// logo, the legal notice, and a button that starts the system information
// program. The texts are filled at the first activation, so a box opened
// again fills them again. It keeps its position in [WindowPos] of the main
// settings file.
#include <QDialog>

class QLabel;
class QPushButton;

// The system information program: the path recorded under
// HKEY_LOCAL_MACHINE "SOFTWARE\Microsoft\Shared Tools\MSINFO" "PATH", else
// the folder under "SOFTWARE\Microsoft\Shared Tools Location" "MSINFO" with
// "MSINFO32.EXE", else the desktop's system information program found on
// the search path; empty when none exists.
QString GetMSInfoPath();
// Starts it when there is one; otherwise nothing happens.
void StartSysInfo();

class frmInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmInfo(QWidget* owner = nullptr);

    QLabel* Label1[8] = {};      // 0 the title, 7 the legal notice
    QLabel* Image1[4] = {};      // logos: main window, scheduler, service tool, profile manager
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

    // The logo shown for a title: 1 with "Scheduler", else 2 with "Service",
    // else 3 with "Manager", else 0 (letter case counts).
    static int LogoIndexForTitle(const QString& title);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Activate();
    bool m_activated = false;
};
