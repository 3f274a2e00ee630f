/*
 * Finds and starts the system information program, and builds the about box that offers it. The
 * constructor creates the controls, translates and colours them, puts the program's title into
 * Label1[0] and restores the saved position. The first show event then leads to Form_Activate,
 * which reads that title back from the label to pick the logo and grows the box until the legal
 * notice fits. Closing passes through done, which saves the position under the same name the
 * constructor loads it from.
 */
#include "app/frmInfo.h"
#include "system/AppTitle.h"
#include "filesystem/ShellOps.h"
#include "platform/Registry.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/RegistryAccess.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/WindowTranslate.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The four logos, drawn: a coloured tile with the part's initial.
QPixmap Logo(int index)
{
    // The index must lie between 0 and 3 and isn't checked. It picks colour and letter together,
    // so both arrays have to keep the order of the numbers LogoIndexForTitle returns.
    const QColor colors[4] = {QColor(0x27, 0x7D, 0xF3), QColor(0x4C, 0x4B, 0xC4), QColor(0x46, 0x95, 0x4A),
                              QColor(0xC4, 0x7D, 0x27)};
    const char letters[4] = {'D', 'S', 'T', 'M'};
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colors[index]);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 44, 44, 8, 8);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(28);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, QString(QChar::fromLatin1(letters[index])));
    return pm;
}

QString RegText(const QString& key, const QString& name)
{
    return RegGetValue(platform::HKEY_LOCAL_MACHINE, key, name, true).toString();
}

} // namespace

QString GetMSInfoPath()
{
    QString path = RegText(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"));
    if (path.isEmpty()) {
        path = RegText(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"));
        if (!path.isEmpty()) {
            // A folder recorded as C:/Info becomes C:/Info/MSINFO32.EXE; one that already ends in
            // this slash gets no second one.
            if (!path.endsWith(u'/'))
                path += u'/';
            path += QStringLiteral("MSINFO32.EXE");
        } else {
            // The desktop's own system information programs stand in for the
            // one in the system folder.
            for (const char* program : {"hardinfo", "kinfocenter", "gnome-system-monitor"}) {
                // findExecutable returns an empty string for a program it can't find, so the path
                // is still empty after the loop when the last name fails too.
                path = QStandardPaths::findExecutable(QString::fromLatin1(program));
                if (!path.isEmpty())
                    break;
            }
        }
    }
    // This test covers whichever source supplied the path. A recorded path whose file is gone
    // gives an empty result; the next source isn't tried.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return path;
}

void StartSysInfo()
{
    const QString path = GetMSInfoPath();
    if (!path.isEmpty())
        xShellExecute_W(QStringLiteral("open"), path, QString(), QString(), 1, false);
}

int frmInfo::LogoIndexForTitle(const QString& title)
{
    // The order decides for a title that holds two of the words: "Service Manager" gives 2,
    // because "Service" is tested before "Manager".
    if (title.contains(QStringLiteral("Scheduler")))
        return 1;
    if (title.contains(QStringLiteral("Service")))
        return 2;
    if (title.contains(QStringLiteral("Manager")))
        return 3;
    return 0;
}

frmInfo::frmInfo(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(TL(109, QStringLiteral("Info")));
    for (int i = 0; i < 8; ++i) {
        // Label1[1] to Label1[6] stay null, so code that walks the array has to skip them.
        if (i != 0 && i != 7)
            continue;
        Label1[i] = new QLabel(this);
        Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        Label1[i]->setWordWrap(true);
    }
    QFont bold = Label1[0]->font();
    bold.setBold(true);
    Label1[0]->setFont(bold);
    for (int i = 0; i < 4; ++i) {
        Image1[i] = new QLabel(this);
        Image1[i]->setObjectName(QStringLiteral("Image1(%1)").arg(i));
        Image1[i]->setPixmap(Logo(i));
        Image1[i]->setFixedSize(48, 48);
        Image1[i]->setVisible(i == 0);
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("Tag", QStringLiteral("1489T-"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("Info"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setProperty("Tag", QStringLiteral("109T512"));
    cmdSysInfo->setToolTip(QStringLiteral("Systeminformationen anzeigen"));
    // With auto-default left on, this button would become the default while it has the focus, and
    // Enter would start the system information instead of pressing OK.
    cmdSysInfo->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    // The four logos lie on top of each other; one of them is visible.
    for (auto* image : Image1)
        grid->addWidget(image, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(Label1[0], 0, 1);
    grid->addWidget(Label1[7], 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    // White is set first and holds for the light theme; in dark mode SetControlBackColor below
    // follows with the dark colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    const bool dark = Options().ThemeDarkMode;
    TranslateAllObjects(this, dark);
    if (dark)
        SetControlBackColor(this, DarkModeColors().DarkBackColor);
    m_activated = false;
    // The title has to be in place before the first show, since Form_Activate chooses the logo
    // from this label's text.
    Label1[0]->setText(GetAppTitle());
    setFixedWidth(420);
    Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 480, false, true);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, [] { StartSysInfo(); });
}

void frmInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void frmInfo::Form_Activate()
{
    const int logo = LogoIndexForTitle(Label1[0]->text());
    for (int i = 0; i < 4; ++i)
        Image1[i]->setVisible(i == logo);
    Label1[7]->setText(TL(1491, QStringLiteral("Dieses Programm ist urheberrechtlich geschützt.")) + u' ' +
                       TL(1492, QStringLiteral("Unerlaubte Vervielfältigung oder Verbreitung dieses Programms "
                                               "oder eines Teils davon ist verboten.")));
    // The notice wraps in the fixed width: the box grows to show all of it.
    layout()->activate();
    // If the notice needs 210 pixels at this width and the box is 160 high, minimum and height
    // both become 210. A box that is already high enough keeps its size.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) {
        setMinimumHeight(needed);
        resize(width(), needed);
    }
}

void frmInfo::done(int result)
{
    // OK, Escape and the title bar's close button all end in done, so saving here covers them. It
    // happens before QDialog::done hides the window.
    Save_Form_Position(this, QStringLiteral("WindowPos"));
    QDialog::done(result);
}
