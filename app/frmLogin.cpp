/*
 * Checks a typed password against the stored one and lets the dialog end as accepted only on a
 * match. The constructor reads the settings file once and keeps the stored password and the plain
 * text lock in members for the click handlers. cmdOK_Click either accepts or locks the input and
 * starts m_retryTimer, whose timeout unlocks it again. Both outcomes of the dialog end in done,
 * which settles LoginSucceeded and saves the placement.
 */
#include "app/frmLogin.h"
#include "settings/ProgramPassword.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/MsgBoxW.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmLogin::frmLogin(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    // The theme, the stored password and the plain text lock below all come from this one
    // dictionary, so they reflect the same state of the settings file.
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    setWindowTitle(TL(1500, QStringLiteral("Dorader Passwortschutz")));

    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    lblLabels = new QLabel(QStringLiteral("Passwort"), this);
    lblLabels->setObjectName(QStringLiteral("lblLabels"));
    lblLabels->setProperty("Tag", QStringLiteral("1003T-"));
    QFont bold = lblLabels->font();
    bold.setBold(true);
    lblLabels->setFont(bold);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setAttribute(Qt::WA_InputMethodEnabled, false);
    cmdShowPassword = new QPushButton(QStringLiteral("\U0001F441"), this);
    cmdShowPassword->setObjectName(QStringLiteral("cmdShowPassword"));
    cmdShowPassword->setProperty("Tag", QStringLiteral("-T5912"));
    cmdShowPassword->setToolTip(QStringLiteral("Passwort im Klartext anzeigen"));
    cmdShowPassword->setFixedWidth(28);
    // Push buttons in a QDialog are auto default; switched off here, so that Enter on this button
    // does not take over the role of OK.
    cmdShowPassword->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("Tag", QStringLiteral("1489T-"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setProperty("Tag", QStringLiteral("400T-"));
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(ImageLogo, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblLabels, 0, 1, 1, 2);
    grid->addWidget(txtPassword, 1, 1);
    grid->addWidget(cmdShowPassword, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 3);

    const bool dark = ProfileGetItemDIC(QStringLiteral("Options"), QStringLiteral("ThemeDarkMode"), QStringLiteral("0"),
                                        dic) == u"1";
    TranslateAllObjects(this, dark);
    if (dark)
        SetControlBackColor(this, DarkModeColors().DarkBackColor);
    m_stored = ProfileGetItemDIC(QStringLiteral("Options"), QStringLiteral("Userhandle"), QString(), dic);
    // Only the number 1 locks the plain text view: " 1 " counts after trimming, while a missing
    // entry or text that is no number gives 0 and leaves it free.
    m_plainTextLocked = ProfileGetItemDIC(QStringLiteral("Options"), QStringLiteral("SPWD"), QStringLiteral("0"), dic)
                            .trimmed()
                            .toInt() == 1;
    // The size is fixed only after translation, because the translated captions decide how wide
    // the layout has to be.
    setFixedSize(sizeHint());
    Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 480, false, true);

    // Runs once per wrong entry and undoes exactly what cmdOK_Click switched off. The button and
    // the field have to be released together, or the prompt stays unusable.
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        cmdOK->setEnabled(true);
        txtPassword->setReadOnly(false);
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdShowPassword, &QPushButton::clicked, this, &frmLogin::cmdShowPassword_Click);
}

void frmLogin::cmdOK_Click()
{
    // Keeps the waiting time even if this handler is reached while the button is disabled.
    if (m_retryTimer.isActive())
        return;
    if (ProgramPasswordMatches(m_stored, txtPassword->text())) {
        // The entry is known to be right only at this point, so here its hash can be computed and
        // stored in place of the old form.
        if (!IsHashedProgramPassword(m_stored)) {
            ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("Userhandle"),
                                      ProgramPasswordHash(txtPassword->text()), QString());
        }
        LoginSucceeded = true;
        accept();
        return;
    }
    MsgBoxW(TL(623, QStringLiteral("Ungültiges Passwort!")), MsgBoxStyle::Exclamation,
            {.Title = windowTitle(), .Owner = this});
    // Counted after the message box is closed, so the wait starts when the user is back at the
    // prompt. The first wrong entry passes 1 to LoginRetryDelayMs.
    ++m_failedTries;
    // Each wrong try makes the next one wait a little longer, so guessing
    // at the prompt is slow.
    cmdOK->setEnabled(false);
    // Read-only rather than disabled: the field can still take the focus and the selection set
    // below, so the next entry overwrites the wrong one.
    txtPassword->setReadOnly(true);
    m_retryTimer.start(LoginRetryDelayMs(m_failedTries));
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void frmLogin::cmdShowPassword_Click()
{
    if (m_plainTextLocked)
        return;
    txtPassword->setEchoMode(txtPassword->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                            : QLineEdit::Password);
}

void frmLogin::done(int result)
{
    // Cancel, Escape and the close button arrive here with Rejected. After a match the flag is set
    // before accept, and Accepted leaves it untouched.
    if (result != Accepted)
        LoginSucceeded = false;
    Save_Form_Position(this, QStringLiteral("WindowPos"));
    QDialog::done(result);
}
