/*
 * Builds a borderless read-only text view that fills the whole dialog, restores the window
 * placement at the end of the constructor and saves it again in done, through which accepting,
 * rejecting and closing the dialog pass.
 */
#include "app/frmKZProfilInfos.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/WindowTranslate.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

frmKZProfilInfos::frmKZProfilInfos(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmKZProfilInfos"));
    setWindowTitle(TL(1475, QStringLiteral("Profil-Informationen")));
    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setFrameShape(QFrame::NoFrame);
    // The scroll bar shows only while the lines do not fit.
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtInfo);
    resize(420, 300);
    const bool dark = Options().ThemeDarkMode;
    TranslateAllObjects(this, dark);
    if (dark)
        SetControlBackColor(this, DarkModeColors().DarkBackColor);
    Load_Form_Position(this, QStringLiteral("WindowPos"));
}

void frmKZProfilInfos::done(int result)
{
    // The placement is saved before QDialog::done hides the window, while its geometry is still
    // the one the user left.
    Save_Form_Position(this, QStringLiteral("WindowPos"));
    QDialog::done(result);
}
