#pragma once
// The program password prompt: a small modal dialog that asks for the
// program password and sets LoginSucceeded only after a correct entry. A
// wrong entry shows a message and keeps the prompt open; after each failed
// try the prompt waits a growing moment before it takes the next one. Cancel,
// Escape and the close button refuse access. An entry that matches a password
// still kept in the older scrambled form replaces it by the hashed form.
#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* owner = nullptr);

    // False when the prompt opens; true only after a correct password.
    bool LoginSucceeded = false;

    QLabel* lblLabels = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdShowPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* ImageLogo = nullptr;

    int FailedTries() const { return m_failedTries; }
    // True while the prompt waits before it takes another try.
    bool Waiting() const { return m_retryTimer.isActive(); }

    void done(int result) override;

private:
    void cmdOK_Click();
    void cmdShowPassword_Click();

    QString m_stored;
    bool m_plainTextLocked = false;
    int m_failedTries = 0;
    QTimer m_retryTimer;
};
