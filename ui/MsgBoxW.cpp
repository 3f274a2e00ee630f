/*
 * Shows a modal message box whose buttons, icon, default and escape answer all derive from one
 * integer style, with an optional countdown in the title bar. MsgBoxW composes the style, title
 * and owner, then hands them to an installed answer function if there is one; otherwise it builds
 * a MsgBoxDialog and runs it until a button or the countdown ends it. The dialog and MsgBoxW take
 * their rules from the small functions for codes, captions, ticks and placement, which need no
 * open box. The answer function, the clock and the button translator are process-wide.
 */
#include "ui/MsgBoxW.h"

#include "system/AppTitle.h"
#include "core/ErrorHandler.h"
#include "settings/Ini.h"
#include "settings/Language.h"
#include "settings/Translate.h"
#include "ui/KeysAndScreen.h"
#include "ui/DarkMode.h"
#include "ui/WindowTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

namespace {

const QString kModule = QStringLiteral("unicode");

// A static inside the function exists from its first use, so setting an answer does not depend on
// the order in which the program's globals are built. Empty means real boxes are shown.
MsgBoxAnswer& answerSeam()
{
    static MsgBoxAnswer answer;
    return answer;
}

// Empty means the system clock; see countdownNow.
std::function<QDateTime()>& countdownClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime countdownNow() { return countdownClock() ? countdownClock()() : QDateTime::currentDateTime(); }

// The icon is one field under the mask and is compared as a whole; a value that matches no case
// shows no icon.
QMessageBox::Icon iconForStyle(int style)
{
    switch (style & MsgBoxStyle::IconMask) {
    case MsgBoxStyle::Critical: return QMessageBox::Critical;
    case MsgBoxStyle::Question: return QMessageBox::Question;
    case MsgBoxStyle::Exclamation: return QMessageBox::Warning;
    case MsgBoxStyle::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The rectangle the box centres on: the owner window (its restored place
// while it is minimised), or the primary screen when there is no owner.
QRect ownerRectangle(const QWidget* owner)
{
    if (owner) {
        if (owner->isMinimized() && owner->normalGeometry().isValid())
            return owner->normalGeometry();
        return owner->frameGeometry();
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    return {};
}

QSize fallbackLimits() { return {GetScreenWidth(true), GetScreenHeight(true, true)}; }

// The message box as the program shows it: the style's buttons in their
// classic order, answered by result code; sets that must be answered cannot
// be closed; placed over the owner when it is shown.
// Dark mode as the options have it or, before they are loaded, as the main
// settings file stores it.
bool boxesDark()
{
    // The settings file is read only when DarkModeOn() says no. Blanks around the stored value do
    // not matter.
    return DarkModeOn()
           || ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("ThemeDarkMode"), QStringLiteral("0"),
                                 QString())
                      .trimmed()
                  == u"1";
}

// Keeps its own map from button to result code, because QMessageBox answers with its own button
// values. The style passed in must be the composed one: the close and key handlers derive the
// escape code from it again. The owner's rectangle is taken at construction and used when the box
// is shown.
class MsgBoxDialog : public QMessageBox {
public:
    MsgBoxDialog(int style, const QString& iconName, QWidget* owner)
        : QMessageBox(owner), style_(style), ownerRect_(ownerRectangle(owner))
    {
        const QList<int> codes = MsgBoxButtonCodes(style);
        for (int code : codes)
            codeOf_.insert(static_cast<QAbstractButton*>(addButton(MsgBoxQtButton(code))), code);
        // Works only after the buttons are added, since QMessageBox looks the default up among
        // those it already has.
        setDefaultButton(MsgBoxQtButton(MsgBoxDefaultCode(style)));
        const int escape = MsgBoxEscapeCode(style);
        // Closing the box or pressing Esc then counts as a click on this button, so AnsweredCode
        // finds Cancel, or Ok for a box with Ok alone.
        if (escape)
            setEscapeButton(button(MsgBoxQtButton(escape)));

        if (style & MsgBoxStyle::UserIcon) {
            const QString resource = QStringLiteral(":/") + iconName;
            // If the resource does not exist, the box appears without an icon.
            if (QFile::exists(resource))
                setIconPixmap(QIcon(resource).pixmap(32, 32));
        } else {
            setIcon(iconForStyle(style));
        }

        // CustomizeWindowHint switches off the default title bar hints; without it the close
        // button could not be left out reliably.
        Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        flags.setFlag(Qt::WindowCloseButtonHint, escape != 0);
        flags.setFlag(Qt::WindowStaysOnTopHint, (style & MsgBoxStyle::TopMost) != 0);
        setWindowFlags(flags);

        // The box and its buttons in the dark colours, also a box of the
        // start-up, shown before the options are loaded.
        if (boxesDark())
            SetWindowThemeDarkTheme(this);
    }

    // Ends the box as the countdown does, whatever its buttons.
    void TimeUp()
    {
        // Set before done(), so that closeEvent lets through a close that arrives while the box is
        // ending.
        timedOut_ = true;
        done(0);
    }

    bool TimedOut() const { return timedOut_; }

    // 0 when the box ended without a click.
    int AnsweredCode() const { return codeOf_.value(clickedButton(), 0); }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // fixes the box's size
        move(MsgBoxPosition(ownerRect_, frameGeometry().size(), MsgBoxWorkArea(ownerRect_), fallbackLimits()));
    }

    void closeEvent(QCloseEvent* event) override
    {
        // A Yes/No box has no escape code, so its close request is refused until a button is
        // pressed or the time is up.
        if (!timedOut_ && MsgBoxEscapeCode(style_) == 0) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Cancel) && MsgBoxEscapeCode(style_) == 0) {
            // Accepted so that the swallowed key does not travel on to the parent widget.
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

private:
    int style_;
    QRect ownerRect_;
    QHash<QAbstractButton*, int> codeOf_;
    bool timedOut_ = false;
};

// The window the box belongs to: the given one, else the active window of
// the program, else none (the box then centres on the screen).
QWidget* chooseOwner(QWidget* owner)
{
    // The owner may be a control inside a window; the box belongs to the top-level window around
    // it.
    if (owner)
        return owner->window();
    // The active window can itself be null, for instance while another program has the focus; the
    // box then has no owner.
    if (!QApplication::topLevelWidgets().isEmpty())
        return QApplication::activeWindow();
    return nullptr;
}

} // namespace

// An icon name replaces the icon bits the caller gave: Critical with a name becomes UserIcon
// alone. A default button other than 2 to 4 leaves the style's own default bits as they came.
int MsgBoxComposeStyle(int buttons, bool withIconName, bool topmost, int defaultButton)
{
    int style = buttons;
    if (withIconName)
        style = (style & ~MsgBoxStyle::IconMask) | MsgBoxStyle::UserIcon;
    if (topmost)
        style |= MsgBoxStyle::TopMost;
    switch (defaultButton) {
    case 2: style |= MsgBoxStyle::DefButton2; break;
    case 3: style |= MsgBoxStyle::DefButton3; break;
    case 4: style |= MsgBoxStyle::DefButton4; break;
    default: break;
    }
    return style;
}

// The order matters beyond the display: MsgBoxDefaultCode picks by position in this list. An
// unknown button set gives an empty list, for which MsgBoxW shows nothing.
QList<int> MsgBoxButtonCodes(int style)
{
    using namespace MsgBoxResult;
    switch (style & MsgBoxStyle::ButtonMask) {
    case MsgBoxStyle::OkOnly: return {Ok};
    case MsgBoxStyle::OkCancel: return {Ok, Cancel};
    case MsgBoxStyle::AbortRetryIgnore: return {Abort, Retry, Ignore};
    case MsgBoxStyle::YesNoCancel: return {Yes, No, Cancel};
    case MsgBoxStyle::YesNo: return {Yes, No};
    case MsgBoxStyle::RetryCancel: return {Retry, Cancel};
    default: return {};
    }
}

QMessageBox::StandardButton MsgBoxQtButton(int code)
{
    switch (code) {
    case MsgBoxResult::Ok: return QMessageBox::Ok;
    case MsgBoxResult::Cancel: return QMessageBox::Cancel;
    case MsgBoxResult::Abort: return QMessageBox::Abort;
    case MsgBoxResult::Retry: return QMessageBox::Retry;
    case MsgBoxResult::Ignore: return QMessageBox::Ignore;
    case MsgBoxResult::Yes: return QMessageBox::Yes;
    case MsgBoxResult::No: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

int MsgBoxDefaultCode(int style)
{
    const QList<int> codes = MsgBoxButtonCodes(style);
    if (codes.isEmpty())
        return 0;
    // The field shifted down is a zero-based position: 0x100 becomes 1, which is No in
    // Yes/No/Cancel. 0x200 becomes 2, past the end of Yes/No, so the first button, Yes, is the
    // default.
    const int index = (style & MsgBoxStyle::DefButtonMask) >> 8;
    return index < codes.size() ? codes[index] : codes.first();
}

// The answer for Esc and the close button: Cancel where there is one, or a lone Ok. 0 marks a set
// that must be answered, such as Yes/No or Abort/Retry/Ignore; the dialog then hides its close
// button and ignores Esc.
int MsgBoxEscapeCode(int style)
{
    const QList<int> codes = MsgBoxButtonCodes(style);
    if (codes.contains(MsgBoxResult::Cancel))
        return MsgBoxResult::Cancel;
    if (codes == QList<int>{MsgBoxResult::Ok})
        return MsgBoxResult::Ok;
    return 0;
}

QString MsgBoxCountdownCaption(qint64 secondsLeft)
{
    return QString::number(secondsLeft) + QLatin1Char(' ') + TL(1583, QStringLiteral("Sekunde(n)")) +
           QStringLiteral("...");
}

// A running countdown takes the place of the title altogether; zero or a negative timeout means no
// countdown.
QString MsgBoxCaption(const QString& title, int timeout)
{
    if (timeout > 0)
        return MsgBoxCountdownCaption(timeout);
    return title.isEmpty() ? GetAppTitle() : title;
}

// From 10:00:00.900 to 10:00:01.850 counts as 1 second, though only 0.95 have passed.
qint64 MsgBoxElapsedSeconds(const QDateTime& start, const QDateTime& now)
{
    // Whole clock seconds on both sides, so that a tick a little early or
    // late still counts the second the clock shows.
    return now.toSecsSinceEpoch() - start.toSecsSinceEpoch();
}

// With a length of 10, 3 elapsed seconds caption the box with 7 left. The test is "at least", so a
// tick that comes late, at 12 say, still ends the box.
MsgBoxCountdownStep MsgBoxCountdownTick(int length, const QDateTime& start, const QDateTime& now)
{
    const qint64 elapsed = MsgBoxElapsedSeconds(start, now);
    if (elapsed >= length)
        return {true, {}};
    return {false, MsgBoxCountdownCaption(length - elapsed)};
}

// Centres the box on the owner, then pulls it back from the right and bottom limits. An owner at
// left 100, 800 wide, and a box 300 wide give x = 100 + 250 = 350.
QPoint MsgBoxPosition(const QRect& owner, const QSize& box, const QRect& workArea, const QSize& fallbackLimits)
{
    // Integer division rounds toward zero, as the centring always has.
    int x = owner.left() + (owner.width() - box.width()) / 2;
    int y = owner.top() + (owner.height() - box.height()) / 2;

    int rightLimit = 0;
    int bottomLimit = 0;
    if (!workArea.isNull()) {
        // x plus width is the first column outside the area; QRect::right() would be one less.
        rightLimit = workArea.x() + workArea.width();
        bottomLimit = workArea.y() + workArea.height();
    }
    // A limit of 0 counts as unknown, and both are then replaced together so that they come from
    // the same source.
    if (rightLimit == 0 || bottomLimit == 0) {
        rightLimit = fallbackLimits.width();
        bottomLimit = fallbackLimits.height();
    }
    // With the limit at 1920, a box 300 wide at x = 1800 moves to 1620.
    if (x + box.width() > rightLimit)
        x = rightLimit - box.width();
    if (y + box.height() > bottomLimit)
        y = bottomLimit - box.height();
    return {x, y};
}

// Chooses the screen that shares the largest area with the owner; on a tie the earlier screen
// stays. The overlap is measured on the full screen, but the result leaves out task bars and the
// like. Without any overlap the result is a null rectangle, which sends MsgBoxPosition to its
// fallback limits.
QRect MsgBoxWorkArea(const QRect& ownerRect)
{
    QRect best;
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(ownerRect);
        // Multiplied in 64 bits so that the product of two large sides cannot overflow an int.
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > bestArea) {
            bestArea = area;
            best = screen->availableGeometry();
        }
    }
    return best;
}

// Gives the locale whose Qt translation labels the standard buttons. A number not listed gives an
// empty name, and the buttons then keep the toolkit's own texts, so a newly added language needs
// its line here.
QString SystemButtonLocaleName(long languageId)
{
    switch (languageId) {
    case 1: return QStringLiteral("ar");
    case 2: return QStringLiteral("bg");
    case 4: return QStringLiteral("zh_CN");
    case 5: return QStringLiteral("cs");
    case 6: return QStringLiteral("da");
    case 7: return QStringLiteral("de");
    case 8: return QStringLiteral("el");
    case 9: return QStringLiteral("en");
    case 10: return QStringLiteral("es");
    case 11: return QStringLiteral("fi");
    case 12: return QStringLiteral("fr");
    case 14: return QStringLiteral("hu");
    case 16: return QStringLiteral("it");
    case 17: return QStringLiteral("ja");
    case 18: return QStringLiteral("ko");
    case 19: return QStringLiteral("nl");
    case 20: return QStringLiteral("nb");
    case 21: return QStringLiteral("pl");
    case 22: return QStringLiteral("pt");
    case 24: return QStringLiteral("ro");
    case 25: return QStringLiteral("ru");
    case 26: return QStringLiteral("hr");
    case 27: return QStringLiteral("sk");
    case 28: return QStringLiteral("sq");
    case 29: return QStringLiteral("sv");
    case 30: return QStringLiteral("th");
    case 31: return QStringLiteral("tr");
    case 33: return QStringLiteral("id");
    case 34: return QStringLiteral("uk");
    case 36: return QStringLiteral("sl");
    case 42: return QStringLiteral("vi");
    case 110: return QStringLiteral("lb");
    case 1046: return QStringLiteral("pt_BR");
    case 888888: return QStringLiteral("zh_TW");
    default: return {};
    }
}

// Keeps at most one translator installed and does work only when the language changes, so it can
// be called before every box.
void UseSystemButtonLanguage(long languageId)
{
    static long current = -1;
    static QTranslator* translator = nullptr;
    // Without an application object nothing is remembered, so a later call with the same language
    // still takes effect.
    if (languageId == current || !QCoreApplication::instance())
        return;
    // Remembered before the load, so a language whose translation file cannot be loaded is not
    // tried again for each box.
    current = languageId;
    // The old translator goes first; otherwise a language without a translation would keep showing
    // the previous one's button texts.
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    const QString name = SystemButtonLocaleName(languageId);
    if (name.isEmpty())
        return; // the toolkit's own (English) texts
    auto* next = new QTranslator;
    // For "de" this looks for qtbase_de in Qt's translations folder. Installing does not pass
    // ownership, so the static pointer keeps the object until the next change.
    if (next->load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(next);
        translator = next;
    } else {
        delete next;
    }
}

// The pair must be replaced first; otherwise each "\r\n" would end up as two newlines. "a\r\nb\rc"
// becomes "a\nb\nc".
QString LineBreaksToNewlines(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

// An empty function brings the real boxes back.
void SetMsgBoxAnswer(MsgBoxAnswer answer) { answerSeam() = std::move(answer); }
bool MsgBoxAnswerInstalled() { return bool(answerSeam()); }

void SetMsgBoxClock(std::function<QDateTime()> now) { countdownClock() = std::move(now); }

// The box is taken by value, so the prompt and style set here do not reach the caller's copy.
int MsgBoxW(const QString& prompt, int buttons, UserBox box)
{
    box.Prompt = prompt;
    box.Style = buttons;
    return MsgBoxW(box);
}

int MsgBoxW(const UserBox& options)
{
    const QString& prompt = options.Prompt;
    const int buttons = options.Style;
    const QString& title = options.Title;
    const QString& iconName = options.IconName;
    const int timeout = options.Timeout;
    const bool topmost = options.Topmost;
    // Declared outside the try block so that the error report below can still include them.
    QString titleText;
    int timerId = 0;
    try {
        titleText = MsgBoxCaption(title, timeout);
        const int style = MsgBoxComposeStyle(buttons, !iconName.isEmpty(), topmost, options.DefaultButton);
        // An owner that is not a widget casts to null, and the active window is used instead.
        QWidget* window = chooseOwner(qobject_cast<QWidget*>(options.Owner));

        // Asked before the check for a QApplication, so an installed answer works without a
        // graphical program. It receives the title, style and owner the real box would have had.
        if (answerSeam()) {
            UserBox shown = options;
            shown.Title = titleText;
            shown.Style = style;
            shown.Owner = window;
            return answerSeam()(shown);
        }
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || MsgBoxButtonCodes(style).isEmpty())
            return MsgBoxResult::NotShown;

        // Must come before the box is built, because the standard buttons take their texts when
        // they are added.
        UseSystemButtonLanguage(LanguageId());
        MsgBoxDialog box(style, iconName, window);
        // Plain text, so that a prompt containing something like "<b>" is shown literally and not
        // read as formatting.
        box.setTextFormat(Qt::PlainText);
        box.setText(LineBreaksToNewlines(prompt));
        SetFormCaptionW(&box, titleText, false);

        // The countdown ticks once a second on this thread while the box's
        // own loop runs, showing the seconds left, and ends the box when the
        // time is up. Each box keeps its own countdown, so a box opened from
        // another window's event meanwhile does not disturb it.
        QTimer timer;
        const QDateTime start = countdownNow();
        if (timeout > 0) {
            timer.setInterval(1000);
            // The references captured here stay valid because box.exec() below blocks until the
            // box has ended, and the timer is stopped straight after it.
            QObject::connect(&timer, &QTimer::timeout, &box, [&]() {
                qint64 elapsed = 0;
                // Caught inside the handler, since Qt does not support exceptions passing through
                // its event loop. The timer keeps running, so the next tick tries again.
                try {
                    const QDateTime now = countdownNow();
                    elapsed = MsgBoxElapsedSeconds(start, now);
                    const MsgBoxCountdownStep step = MsgBoxCountdownTick(timeout, start, now);
                    if (step.TimeUp) {
                        timer.stop();
                        // A box already answered and hidden keeps that answer and is not turned
                        // into a timeout.
                        if (box.isVisible())
                            box.TimeUp();
                        return;
                    }
                    titleText = step.Caption;
                    SetFormCaptionW(&box, titleText, false);
                } catch (const std::exception& e) {
                    Fehlerbehandlung(QStringLiteral("TimerProc"), kModule, 0,
                                     AppErrorFromException(e, QStringLiteral("TimerProc")),
                                     {timerId, elapsed, start, timeout});
                }
            });
            timer.start();
            // The id is valid only once the timer runs; it serves the error reports alone.
            timerId = timer.timerId();
        }

        box.exec();
        timer.stop();
        // The timeout is checked first, since without a click AnsweredCode would only give 0. The
        // return value of exec() is not used; the code comes from the dialog's own map.
        return box.TimedOut() ? MsgBoxResult::TimedOut : box.AnsweredCode();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("MsgBoxW"), kModule, 0, AppErrorFromException(e, QStringLiteral("MsgBoxW")),
                         {prompt, buttons, title, iconName, timeout, timerId, topmost, titleText, timeout});
        return MsgBoxResult::NotShown;
    }
}
