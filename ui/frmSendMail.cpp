/*
 * Wraps a MailSender in a dialog: the sender's callbacks write its log text, caption and busy
 * state into the window, and Send_Email passes the call on. For the test kind, showing the window
 * queues Form_Activate, which gathers attachments and sends. Closing and destruction both unload
 * the sender and then release the wait cursor.
 */
#include "ui/frmSendMail.h"

#include "settings/Translate.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The dark theme's window background.
const QColor kDarkBackground(0x20, 0x20, 0x20);
} // namespace

frmSendMail::frmSendMail(const MailSettings& settings, QWidget* parent) : QDialog(parent), m_sender(settings)
{
    setObjectName(QStringLiteral("frmSendMail"));
    SetFormCaptionW(this, TL(1484, QStringLiteral("Test-E-Mail versenden")), false);
    resize(640, 480);
    rtfLog = new QPlainTextEdit(this);
    rtfLog->setObjectName(QStringLiteral("rtfLog"));
    rtfLog->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rtfLog);
    if (settings.ThemeDarkMode) {
        QPalette p = palette();
        p.setColor(QPalette::Window, kDarkBackground);
        setPalette(p);
        setAutoFillBackground(true);
    }

    // Text goes in at the cursor, which a click in the log can move, so it is put back to the end
    // first. insertPlainText adds no line break of its own, so partial lines join up.
    m_sender.AppendLogText = [this](const QString& text) {
        rtfLog->moveCursor(QTextCursor::End);
        rtfLog->insertPlainText(text);
        rtfLog->moveCursor(QTextCursor::End);
        rtfLog->verticalScrollBar()->setValue(rtfLog->verticalScrollBar()->maximum());
    };
    m_sender.SetCaption = [this](const QString& caption) { setWindowTitle(caption); };
    m_sender.SetBusy = [this](bool busy) { setBusy(busy); };

    AskForAttachments = [](QWidget* owner) {
        return QMessageBox::question(owner, owner->windowTitle(),
                                     TL(3794, QStringLiteral("Sollen Dateianhänge zusammen mit der Test-E-Mail "
                                                             "versendet werden?")),
                                     QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    PickAttachments = [](QWidget* owner) {
        return QFileDialog::getOpenFileNames(owner, owner->windowTitle(), QDir::rootPath());
    };
}

frmSendMail::~frmSendMail()
{
    m_sender.Unload();
    setBusy(false);
}

bool frmSendMail::Send_Email(const QString& taskName, int errorCount, const QString& body, QString& recipients,
                             bool keepOptionRecipients, const QString& attachments)
{
    m_sender.m_Mailtyp = m_Mailtyp;
    return m_sender.Send_Email(taskName, errorCount, body, recipients, keepOptionRecipients, attachments);
}

void frmSendMail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero timer lets the show event finish before the modal questions open.
    if (m_Mailtyp == MailKindTest && !m_testStarted)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmSendMail::Form_Activate()
{
    if (m_Mailtyp != MailKindTest || m_testStarted)
        return;
    // Set before the questions, whose nested event loops could otherwise start a second run.
    m_testStarted = true;
    QStringList files;
    if (AskForAttachments && AskForAttachments(this) && PickAttachments)
        files = PickAttachments(this);
    QString recipients;
    // Two picked files arrive as "a|b"; answering No or cancelling the picker gives an empty
    // string, and the mail is still sent.
    Send_Email(QStringLiteral("Test"), 0, QString(), recipients, false, files.join(QLatin1Char('|')));
}

void frmSendMail::done(int result)
{
    m_sender.Unload();
    setBusy(false);
    QDialog::done(result);
}

void frmSendMail::setBusy(bool busy)
{
    // Override cursors stack, so a repeated state is ignored to keep one restore per set. Without
    // a QApplication there is no cursor to change.
    if (busy == m_busy || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
