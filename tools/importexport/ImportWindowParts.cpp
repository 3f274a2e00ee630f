/*
 * Builds the shared pieces of an import dialog inside layouts the caller passes in, and hands back
 * plain pointers to them. The footer comes wired: its three buttons already run the import, reject
 * the dialog or show the help topic. The folder buttons come without connections, so the caller
 * attaches its handlers through the returned struct. Log lines go through a helper that takes the
 * text box to write to.
 */
#include "tools/importexport/ImportWindowParts.h"

#include "settings/DateTimeFormats.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"
#include "ui/HelpTopic.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QStyle>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

// The widgets get the window as their parent, so the dialog deletes them and the returned pointers
// are valid no longer than it lives. The window is also the context of the connections, which end
// with it. The import function is copied into its lambda, so whatever it captures by reference
// must live as long as the window.
ImportWindowFooter AddImportWindowFooter(QDialog* window, QVBoxLayout* root, const QString& helpTopic,
                                         const std::function<void()>& import)
{
    ImportWindowFooter f;
    f.rtfLog = new QTextEdit(window);
    f.rtfLog->setObjectName(QStringLiteral("rtfLog"));
    f.rtfLog->setReadOnly(true);
    f.rtfLog->setLineWrapMode(QTextEdit::NoWrap);
    root->addWidget(f.rtfLog, 1);
    f.pbInfo = new QProgressBar(window);
    f.pbInfo->setObjectName(QStringLiteral("pbInfo"));
    f.pbInfo->setVisible(false);
    root->addWidget(f.pbInfo);
    auto* buttons = new QHBoxLayout;
    root->addLayout(buttons);
    f.cmdHelp = new QPushButton(TL(98, QStringLiteral("Hilfe")), window);
    f.cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    f.cmdOK = new QPushButton(TL(604, QStringLiteral("Importieren")), window);
    f.cmdOK->setObjectName(QStringLiteral("cmdOK"));
    f.cmdOK->setDefault(true);
    f.cmdAbbrechen = new QPushButton(TL(400, QStringLiteral("Abbrechen")), window);
    f.cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    buttons->addWidget(f.cmdHelp);
    buttons->addStretch(1);
    buttons->addWidget(f.cmdOK);
    buttons->addWidget(f.cmdAbbrechen);
    QObject::connect(f.cmdOK, &QPushButton::clicked, window, [import] { import(); });
    QObject::connect(f.cmdAbbrechen, &QPushButton::clicked, window, &QDialog::reject);
    QObject::connect(f.cmdHelp, &QPushButton::clicked, window, [helpTopic] { ShowHelpTopic(helpTopic); });
    InstallHelpKey(window, helpTopic);
    return f;
}

ImportFolderButtons AddImportFolderButtons(QDialog* window, QHBoxLayout* row, const QString& reloadName,
                                           const QString& reloadTip)
{
    ImportFolderButtons b;
    b.cmdOrdnerNeu = new QPushButton(QStringLiteral("..."), window);
    b.cmdOrdnerNeu->setObjectName(QStringLiteral("cmdOrdnerNeu"));
    b.cmdOrdnerNeu->setToolTip(TL(5211, QStringLiteral("Ordner auswählen")));
    b.cmdOrdnerÖffnen = new QPushButton(window);
    b.cmdOrdnerÖffnen->setObjectName(QStringLiteral("cmdOrdnerOeffnen"));
    b.cmdOrdnerÖffnen->setIcon(window->style()->standardIcon(QStyle::SP_DirOpenIcon));
    b.cmdOrdnerÖffnen->setToolTip(TL(1602, QStringLiteral("Ordner öffnen")));
    b.cmdReload = new QPushButton(window);
    b.cmdReload->setObjectName(reloadName);
    b.cmdReload->setIcon(window->style()->standardIcon(QStyle::SP_BrowserReload));
    b.cmdReload->setToolTip(reloadTip);
    row->addWidget(b.cmdOrdnerNeu);
    row->addWidget(b.cmdOrdnerÖffnen);
    row->addWidget(b.cmdReload);
    return b;
}

void AppendImportLogLine(QTextEdit* log, const QString& text)
{
    // insertPlainText writes at the cursor and replaces a selection. The user can move or select
    // even in a read-only box, so the cursor goes to the end first.
    log->moveCursor(QTextCursor::End);
    log->insertPlainText(NowTimeStamp() + QStringLiteral(" - ") + text + QStringLiteral("\n"));
    if (Options().ThemeDarkMode)
        ChangeRichTextBoxFontColorDarkMode(log, false);
    // ensureCursorVisible scrolls to the cursor, so the cursor has to stand behind the new line.
    log->moveCursor(QTextCursor::End);
    log->ensureCursorVisible();
}
