/*
 * Fills a fixed-size dialog with texts from nvProgressBar2 and wires its two buttons. The
 * constructor does all the setup; after that, clicks and keys drive the box. Escape is turned into
 * a click on the Web button, so keyboard and mouse both reach the browser through OpenWebPage,
 * which leaves the box open.
 */
#include "controls/frmAbout.h"
#include "controls/ProgressBar.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    // 5145 x 2340 twips at 15 twips per pixel.
    setFixedSize(343, 156);
    QFont base = font();
    base.setPointSizeF(8.25);
    setFont(base);

    lblTitle = new QLabel(nvProgressBar2::AppTitle(), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = base;
    // f is a copy of base that is resized between uses. setFont stores its own copy, so the title
    // keeps 11.25 points when f later becomes 9.
    f.setPointSizeF(11.25);
    lblTitle->setFont(f);
    lblVersion = new QLabel(VersionText(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    f.setPointSizeF(9);
    lblVersion->setFont(f);
    lblDescription = new QLabel(nvProgressBar2::MakerNotice(), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setFont(f);
    lblDescription->adjustSize();

    cmdWeb = new QPushButton(QStringLiteral("Web"), this);
    cmdWeb->setObjectName(QStringLiteral("cmdWeb"));
    cmdWeb->setDefault(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Push buttons in a dialog are auto-default, so a focused OK would otherwise take Enter away
    // from Web.
    cmdOK->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdWeb);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(lblVersion);
    layout->addWidget(lblDescription);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(cmdWeb, &QPushButton::clicked, this, &frmAbout::OpenWebPage);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

QString frmAbout::VersionText()
{
    return QStringLiteral("Version %1.%2.%3")
        .arg(nvProgressBar2::VersionMajor)
        .arg(nvProgressBar2::VersionMinor)
        .arg(nvProgressBar2::VersionRevision);
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // "Web" is the default and the cancel button alike.
    if (event->key() == Qt::Key_Escape) {
        cmdWeb->click();
        // Returning here keeps Escape from QDialog, which would reject and close the box.
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAbout::OpenWebPage()
{
    QDesktopServices::openUrl(QUrl(nvProgressBar2::MakerWebAddress()));
}
