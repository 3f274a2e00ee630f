#pragma once
// The e-mail sender's window. Kinds 0, 2 and 4 use it unshown (or use
// MailSender directly); the test mail shows it modally: it asks whether
// attachments go along, sends, and shows the whole SMTP conversation until the
// user closes it. Closing it before the conversation ends aborts the send.
#include "system/MailSender.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QPlainTextEdit;

class frmSendMail : public QDialog {
    Q_OBJECT
public:
    explicit frmSendMail(const MailSettings& settings, QWidget* parent = nullptr);
    ~frmSendMail() override;

    int m_Mailtyp = 0;

    bool Send_Email(const QString& taskName, int errorCount, const QString& body, QString& recipients,
                    bool keepOptionRecipients, const QString& attachments);

    // The test flow; runs once per window, when it is first shown.
    void Form_Activate();

    // The two questions of the test flow: whether attachments go along (a
    // Yes/No box) and which files (a file picker). Replaceable so the flow
    // can be driven without a user.
    std::function<bool(QWidget* owner)> AskForAttachments;
    std::function<QStringList(QWidget* owner)> PickAttachments;

    QPlainTextEdit* rtfLog = nullptr;
    MailSender& Sender() { return m_sender; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setBusy(bool busy);

    MailSender m_sender;
    bool m_testStarted = false;
    bool m_busy = false;
};
