/*
 * Shows an unexpected error's report in a modal dialog and lets the user print, save or mail it
 * before continuing or ending the program. The dialog keeps the report unchanged in one member,
 * which its buttons work on, while the text box shows a copy with converted line breaks. Saving
 * goes through a temporary file that is renamed only once it is written; mailing puts the report
 * on the clipboard and opens a message that holds just a note. A shared flag keeps a second dialog
 * from opening over the first.
 */
#include "app/frmError.h"
#include "core/ErrorHandler.h"
#include "core/ProgramEnd.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "filesystem/DriveInfo.h"
#include "filesystem/FileOps.h"
#include "core/LongPath.h"
#include "filesystem/ShellOps.h"
#include "ui/BrowseDialog.h"
#include "settings/GlobalWords.h"
#include "system/MainInit.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "ui/KeysAndScreen.h"
#include "ui/DarkMode.h"
#include "ui/MsgBoxW.h"
#include "ui/WindowTexts.h"
#include "ui/WindowTranslate.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The one failure after which KeepSavedReport tries another name.
constexpr long kErrorAlreadyExists = 183;

// Converts twips to whole pixels, rounding halves up. At 15 twips per pixel 1590 becomes 106 and
// 720 becomes 48, the size of the logo.
int px(int twips) { return int(double(twips) / double(TwipsPerPixelX()) + 0.5); }

QFont segoe(double points)
{
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF(points);
    return font;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& german, const char* tag)
{
    auto* button = new QPushButton(german, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("Tag", QString::fromLatin1(tag));
    button->setFixedSize(px(1590), px(510));
    return button;
}

} // namespace

QPixmap ProgramLogo(bool dark)
{
    QPixmap logo(48, 48);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(0x4C, 0xC2, 0xFF) : QColor(0x00, 0x78, 0xD7));
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 9, 9);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.setPen(dark ? QColor(0x24, 0x24, 0x24) : Qt::white);
    p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, QStringLiteral("D"));
    return logo;
}

// CR LF has to be replaced before the single CR, or one line break would turn into two: "a\r\nb"
// gives "a%0Ab", not "a%0A%0Ab".
QString EncodeMailtoText(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    return QString::fromLatin1(QUrl::toPercentEncoding(lines));
}

// Only the body is encoded here, so the "?", "=" and "&" that structure the address stay as they
// are. The note "X" gives the body "%2A%2A%2A%20X%20%2A%2A%2A%0A%0A".
QString ErrorReportMailtoAddress(const QString& note)
{
    const QString body = QStringLiteral("*** ") + note + QStringLiteral(" ***\r\n\r\n");
    return QStringLiteral("mailto:") + GlobalWords().ErrorReportAddress + QStringLiteral("?subject=Bugreport_")
           + Globals().ProgramName + u'_' + ProgramVersion().Text + QStringLiteral("&body=") + EncodeMailtoText(body);
}

// The ending is compared without regard to case: "ERR1A.TMP" becomes "ERR1A.txt", and "ERR1A"
// becomes "ERR1A.txt" too.
QString SavedReportName(const QString& tempFile)
{
    if (tempFile.endsWith(QStringLiteral(".tmp"), Qt::CaseInsensitive))
        return tempFile.chopped(4) + QStringLiteral(".txt");
    return tempFile + QStringLiteral(".txt");
}

QString KeepSavedReport(const QString& tempFile)
{
    const QFileInfo temp(tempFile);
    const QString name = temp.fileName();
    bool numbered = false;
    // Drops the three-letter prefix and the four characters of ".tmp": "ERR1A.tmp" leaves "1A",
    // which is 26. "ERR.tmp" leaves nothing, so counting starts from 0.
    quint32 number = name.mid(3, name.size() - 7).toUInt(&numbered, 16);
    if (!numbered)
        number = 0;
    QString target = SavedReportName(tempFile);
    // The limit allows the file's own name and then one full round through the numbers 1 to 65535,
    // so the search ends even when every name is taken.
    for (quint32 tries = 0; tries <= 0xFFFFu; ++tries) {
        // An empty result means that the move succeeded. The move itself refuses an existing
        // target, so no separate check is needed that another process could overtake.
        if (xMoveFileNoReplace_W(tempFile, target).isEmpty())
            return target;
        // Must directly follow the failed move, before another call can change the last error. Any
        // other failure would not go away with a new name, so the file stays where it is.
        if (GetLastSystemError() != kErrorAlreadyExists)
            return {};
        // Stays within 1 to 65535: 26 becomes 27, and 65535 wraps to 1. It never gives 0, the
        // value cmdSpeichern_Click passes when it asks for a new temporary name.
        number = number % 0xFFFFu + 1;
        target = SavedReportName(xGetTempFileNameWIDE(temp.path(), number, name.left(3)));
    }
    return {};
}

frmError::frmError(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmError"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    setFont(segoe(11.25));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    // The palette is kept in a local variable because the dark mode step below changes the same
    // one and sets it again.
    setPalette(pal);

    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setFixedSize(px(720), px(720));
    ImageLogo->setPixmap(ProgramLogo(false));
    ImageLogo->setAlignment(Qt::AlignCenter);

    lblEinleitung = new QLabel(this);
    lblEinleitung->setObjectName(QStringLiteral("lblEinleitung"));
    lblEinleitung->setWordWrap(true);
    lblEinleitung->setFont(segoe(9.75));

    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInfo->setFont(segoe(9.75));

    // The German captions remain in place if the translation step further down fails.
    cmdDrucken = makeButton(this, "cmdDrucken", QStringLiteral("Drucken"), "5687T-");
    cmdSpeichern = makeButton(this, "cmdSpeichern", QStringLiteral("Speichern"), "5580T-");
    cmdEmail = makeButton(this, "cmdEmail", QStringLiteral("E-Mail"), "1384T-");
    cmdWeiter = makeButton(this, "cmdWeiter", QStringLiteral("Weiter"), "443T-");
    cmdBeenden = makeButton(this, "cmdBeenden", QStringLiteral("Beenden"), "71T-");

    txtHelp = new QPlainTextEdit(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setReadOnly(true);
    txtHelp->setFixedHeight(px(600));
    txtHelp->setFrameShape(QFrame::NoFrame);

    auto* top = new QHBoxLayout;
    top->addWidget(ImageLogo, 0, Qt::AlignTop);
    top->addWidget(lblEinleitung, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdDrucken, cmdSpeichern, cmdEmail, cmdWeiter, cmdBeenden}) {
        buttons->addWidget(b);
        // Lets eventFilter see the mouse over the buttons and show their help text.
        b->installEventFilter(this);
        // Buttons in a QDialog are auto-default otherwise, and Enter could trigger one the user
        // did not choose.
        b->setAutoDefault(false);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(txtInfo, 1);
    layout->addLayout(buttons);
    layout->addWidget(txtHelp);

    connect(cmdDrucken, &QPushButton::clicked, this, &frmError::cmdDrucken_Click);
    connect(cmdSpeichern, &QPushButton::clicked, this, &frmError::cmdSpeichern_Click);
    connect(cmdEmail, &QPushButton::clicked, this, &frmError::cmdEmail_Click);
    connect(cmdWeiter, &QPushButton::clicked, this, &frmError::cmdWeiter_Click);
    connect(cmdBeenden, &QPushButton::clicked, this, &frmError::cmdBeenden_Click);

    // Loading: every step on its own, a failing one is skipped.
    const bool dark = DarkModeOn();
    try {
        setWindowTitle(TL(30, QStringLiteral("Fehlerbericht")));
    } catch (...) {
    }
    try {
        TranslateAllObjects(this, dark);
    } catch (...) {
    }
    try {
        if (dark) {
            pal.setColor(QPalette::Window, ColorFromWin(DarkModeColors().DarkBackColor));
            pal.setColor(QPalette::WindowText, ColorFromWin(DarkModeColors().DarkTextColor));
            setPalette(pal);
            ImageLogo->setPixmap(ProgramLogo(true));
        }
    } catch (...) {
    }
    try {
        // The size must be fixed before the move, which uses it for centring. A 578 by 500 window
        // on an available area of 1920 by 1080 at the origin goes to 671, 290.
        setFixedSize(px(8670), px(7500));
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    } catch (...) {
    }
    try {
        lblEinleitung->setText(TL(447,
                                  QStringLiteral("Ein unerwarteter Fehler ist aufgetreten. Bitte senden Sie den "
                                                 "Fehlerbericht an die E-Mail-Adresse '%1', damit wir den Fehler "
                                                 "prüfen und beheben können."),
                                  GlobalWords().ErrorReportAddress));
    } catch (...) {
    }
}

// Keeps the report's own line breaks in m_report for the clipboard and the file; only the display
// gets the converted text.
void frmError::SetReport(const QString& report)
{
    m_report = report;
    txtInfo->setPlainText(LineBreaksToNewlines(report));
}

QString frmError::helpTextOf(const QObject* button) const
{
    if (button == cmdDrucken)
        return TL(448, QStringLiteral("Fehlerbericht ausdrucken"));
    if (button == cmdEmail)
        return TL(449, QStringLiteral("Startet Ihr E-Mail-Programm und öffnet eine neue E-Mail."));
    if (button == cmdWeiter)
        return TL(450, QStringLiteral("Das Fortsetzen der Anwendung kann zu unerwarteten Problemen und weiteren "
                                      "Fehlern führen."));
    if (button == cmdBeenden)
        return TL(451, QStringLiteral("Beendet die Anwendung – es können weitere Fehler auftreten."));
    if (button == cmdSpeichern)
        return TL(3007, QStringLiteral("Speichert den Fehlerbericht in eine Datei."));
    // Empty for other objects, which eventFilter takes as a sign to leave the help box alone.
    return {};
}

bool frmError::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        const QString help = helpTextOf(watched);
        // Mouse moves come in quick succession, so the box is set only when the text differs. The
        // last help text stays after the pointer has left the button.
        if (!help.isEmpty() && txtHelp->toPlainText() != help)
            txtHelp->setPlainText(help);
    }
    // The event is passed on, so the buttons still react as usual.
    return QDialog::eventFilter(watched, event);
}

void frmError::cmdWeiter_Click()
{
    try {
        ClipboardSetText(m_report);
    } catch (...) {
    }
    // Outside the try block, so the dialog closes even when the clipboard step throws.
    accept();
}

void frmError::cmdBeenden_Click()
{
    try {
        ClipboardSetText(m_report);
    } catch (...) {
    }
    // Also outside the try block: a clipboard error must not keep the program from ending.
    ProgrammBeenden();
}

void frmError::cmdDrucken_Click()
{
    try {
        // The printer is a member, so the choices made here are still set when the user prints
        // again from the same dialog.
        QPrintDialog dialog(&m_printer, this);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
        dialog.setFromTo(1, 0);
        if (dialog.exec() != QDialog::Accepted)
            return;
        QTextDocument document;
        document.setDefaultFont(txtInfo->font());
        document.setPlainText(LineBreaksToNewlines(m_report));
        document.print(&m_printer);
    } catch (...) {
    }
}

void frmError::cmdSpeichern_Click()
{
    const QString folder = xBrowseW(this, TL(5580, QStringLiteral("Speichern")), Paths().DataFolder, false);
    if (folder.isEmpty())
        return;
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    QString temp = xGetTempFileNameWIDE(base, 0, QStringLiteral("ERR"));
    // Without a generated name the report is written to "ERR.tmp". KeepSavedReport then tries
    // "ERR.txt" first and numbered names after it.
    if (temp.isEmpty())
        temp = base + QStringLiteral("ERR.tmp");
    QString error;
    // Stops before the rename when writing failed, so no file is reported as saved.
    if (!LogText(temp, m_report, &error)) {
        MsgBoxW(error, MsgBoxStyle::Exclamation, {.Owner = this});
        return;
    }
    const QString target = KeepSavedReport(temp);
    // An empty target means the rename failed; the report is then still complete under its
    // temporary name, and that one is shown.
    MsgBoxW(target.isEmpty() ? temp : target, MsgBoxStyle::Information, {.Owner = this});
}

void frmError::cmdEmail_Click()
{
    // Declared outside the try blocks because the mail body and the closing message both need it.
    // It is filled before the clipboard call, so it survives a failure there.
    QString note;
    try {
        note = TL(3005, QStringLiteral("Bitte fügen Sie die Fehlerinformationen aus der Zwischenablage in die neue "
                                       "E-Mail ein."));
        ClipboardSetText(m_report);
    } catch (...) {
    }
    try {
        xShellExecute_W(QString(), ErrorReportMailtoAddress(note), QString(), QStringLiteral("/"), 1, false);
    } catch (...) {
    }
    try {
        MsgBoxW(note, MsgBoxStyle::Information,
                {.Title = TL(3006, QStringLiteral("WICHTIGER HINWEIS")), .Owner = this});
    } catch (...) {
    }
}

void ShowErrorReportDialog(const QString& report, const AppError&)
{
    // exec() runs its own event loop, in which another error can occur. That error's report gets
    // no dialog, instead of one stacked on the first.
    if (ErrorReportDialogOpen())
        return;
    ErrorReportDialogOpen() = true;
    try {
        frmError dialog;
        dialog.SetReport(report);
        dialog.exec();
    } catch (...) {
    }
    // Reached after an exception as well, since the catch block swallows it; otherwise no later
    // error could open the dialog. The dialog is already destroyed at this point.
    ErrorReportDialogOpen() = false;
}
