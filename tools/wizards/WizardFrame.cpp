/*
 * Supplies what the wizard windows have in common: the band and stacked pages, the colours, the
 * check on typed characters, the picture buttons and the saving of two folders. A window calls
 * BuildWizardFrame first, adds its own button strip below the pages and then passes band and strip
 * to ApplyWizardColors. Its event filter asks IsRefusedKey about key presses, and
 * StoreWizardFolders runs when the window closes.
 */
#include "tools/wizards/WizardFrame.h"
#include <QIcon>
#include <QStyle>
#include <QPushButton>

#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "ui/ControlTag.h"
#include "ui/FormPosition.h"
#include "ui/DarkMode.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

// The window must not have a layout yet, as this one becomes its main layout. The returned struct
// holds plain pointers to widgets the window owns, so it can be copied and dropped freely.
WizardFrame BuildWizardFrame(QDialog* window, const std::array<QWidget*, 7>& panels)
{
    WizardFrame f;
    f.Outer = new QVBoxLayout(window);
    f.Outer->setContentsMargins(0, 0, 0, 0);
    f.Outer->setSpacing(0);
    f.Top = NamedControl(new QFrame(window), "picTop");
    // Without this the band would let the window's background show through, and the palette set in
    // ApplyWizardColors would not be seen.
    f.Top->setAutoFillBackground(true);
    auto* top = new QHBoxLayout(f.Top);
    auto* captions = new QVBoxLayout;
    f.Step = NamedControl(new QLabel(f.Top), "lblStep");
    QFont bold = f.Step->font();
    bold.setBold(true);
    f.Step->setFont(bold);
    f.StepInfo = NamedControl(new QLabel(f.Top), "lblStepInfo");
    QFont big = f.StepInfo->font();
    // Scales with the user's font: 10 points become 13.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    f.StepInfo->setFont(big);
    captions->addWidget(f.Step);
    captions->addWidget(f.StepInfo);
    top->addLayout(captions, 1);
    f.TopIcon = NamedControl(new QLabel(f.Top), "imgTopIcon");
    f.TopIcon->setFixedSize(32, 32);
    f.TopIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    top->addWidget(f.TopIcon);
    f.Outer->addWidget(f.Top);
    f.Pages = NamedControl(new QStackedWidget(window), "picMenuAssi");
    f.Outer->addWidget(f.Pages, 1);
    for (int i = 0; i < 7; ++i) {
        // A null entry gets a plain widget, so a call without panels yields seven empty ones.
        f.Panels[size_t(i)] = panels[size_t(i)] ? panels[size_t(i)] : new QWidget(f.Pages);
        f.Panels[size_t(i)]->setObjectName(QStringLiteral("picMenuAssi%1").arg(i));
        // Added in index order, so a panel's number is also its index in the stacked widget.
        f.Pages->addWidget(f.Panels[size_t(i)]);
    }
    return f;
}

void ApplyWizardColors(QDialog* window, QFrame* top, QFrame* buttons)
{
    const bool dark = DarkModeOn();
    QPalette p = window->palette();
    if (dark) {
        const QColor back = ColorFromWin(DarkModeColors().DarkBackColor);
        const QColor text = ColorFromWin(DarkModeColors().DarkTextColor);
        p.setColor(QPalette::Window, back);
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Base, QColor(36, 36, 36));
        p.setColor(QPalette::Text, text);
        p.setColor(QPalette::Button, back);
        p.setColor(QPalette::ButtonText, text);
    } else {
        p.setColor(QPalette::Window, Qt::white);
    }
    window->setPalette(p);
    window->setAutoFillBackground(true);
    QPalette band = p;
    // In light mode p already has a white window colour, so the band takes its colours from the
    // application's palette instead.
    band.setColor(QPalette::Window, dark ? QColor(47, 47, 47) : QApplication::palette().color(QPalette::Window));
    band.setColor(QPalette::WindowText,
                  dark ? QColor(Qt::white) : QApplication::palette().color(QPalette::WindowText));
    top->setPalette(band);
    buttons->setPalette(band);
}

// Backslash and colon pass here, although the name box refuses them.
bool RefusedInFolderBox(QChar ch)
{
    return ch == u'*' || ch == u'?' || ch == u'"' || ch == u'<' || ch == u'>' || ch == u'|' || ch == QChar(0);
}

bool RefusedInNameBox(QChar ch) { return QStringLiteral("\\/:*?\"<>|").contains(ch); }

bool IsRefusedKey(const QObject* watched, const QEvent* event, const QObject* nameBox)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const QString text = static_cast<const QKeyEvent*>(event)->text();
    // Arrow or Shift keys carry no text and pass. Pasted text doesn't arrive as single characters,
    // so the fields' contents still need checking later.
    if (text.size() != 1)
        return false;
    // Whatever isn't nameBox counts as a folder box: "/" is refused in the name and accepted
    // elsewhere.
    return watched == nameBox ? RefusedInNameBox(text[0]) : RefusedInFolderBox(text[0]);
}

void StoreWizardFolders(QWidget* window, const QString& key1, const QString& folder1, const QString& key2,
                        const QString& folder2)
{
    // The settings are read in first, two entries are changed and the whole dictionary is written
    // back. The section is the window's object name, so renaming the window loses its remembered
    // folders.
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    ProfileSaveItemDIC(window->objectName(), key1, folder1.trimmed(), dic, false);
    ProfileSaveItemDIC(window->objectName(), key2, folder2.trimmed(), dic, false);
    QString error;
    ProfileSaveDIC(dic, Paths().SettingsFile, error);
    Save_Form_Position(window, QStringLiteral("WindowPos"));
}

QPushButton* NewPictureButton(WizardButtonPicture picture)
{
    QStyle* style = QApplication::style();
    QIcon icon;
    switch (picture) {
    case WizardButtonPicture::OpenFolder:
        icon = style->standardIcon(QStyle::SP_DirOpenIcon);
        break;
    case WizardButtonPicture::Clipboard:
        // Uses the desktop theme's copy icon and falls back to one from the style if the theme has
        // none.
        icon = QIcon::fromTheme(QStringLiteral("edit-copy"), style->standardIcon(QStyle::SP_FileDialogContentsView));
        break;
    case WizardButtonPicture::Start:
        icon = style->standardIcon(QStyle::SP_MediaPlay);
        break;
    case WizardButtonPicture::Delete:
        icon = style->standardIcon(QStyle::SP_TrashIcon);
        break;
    }
    // The button has no parent yet; the caller must put it in a layout. A new enum value without a
    // case above would give a button with no icon.
    return new QPushButton(icon, QString());
}
