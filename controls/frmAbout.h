#pragma once
// The About box of the control library: its title, version and maker's
// notice, a button that opens the maker's web page and one that closes the
// box. Enter and Escape both press "Web", as the box has always done.
#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QPushButton* cmdWeb = nullptr;
    QPushButton* cmdOK = nullptr;

    // The version line: "Version " and major.minor.revision.
    static QString VersionText();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OpenWebPage();
};
