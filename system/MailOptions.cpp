/*
 * Fills a new MailSettings from the program options, with a guard where a default is worth
 * keeping.
 */
#include "system/MailSender.h"
#include "settings/ProgramOptions.h"

MailSettings MailSettingsFromOptions()
{
    const ProgramOptions& o = Options();
    MailSettings s;
    s.SMTPserver = o.SMTPserver;
    if (o.SMTPserverPort > 0)
        s.SMTPserverPort = o.SMTPserverPort;
    // SmtpSecurityFor compares with exactly 1, hence the explicit number.
    s.UseSSL = o.UseSSL ? 1 : 0;
    s.POP3Username = o.POP3Username;
    s.POP3PW = o.POP3PW;
    s.MailSender = o.MailSender;
    if (!o.MailSenderName.isEmpty())
        s.MailSenderName = o.MailSenderName;
    if (!o.MailSubject.isEmpty())
        s.MailSubject = o.MailSubject;
    s.ThemeDarkMode = o.ThemeDarkMode;
    return s;
}
