/*
 * Runs a modal file dialog and returns the one path picked. An exception is reported through
 * Fehlerbehandlung and gives the same empty result as a cancel, so callers cannot tell the two
 * apart.
 */
#include "ui/BrowseDialog.h"
#include "core/ErrorHandler.h"
#include "filesystem/ShellOps.h"

#include <QFileDialog>

QString xBrowseW(QWidget* owner, const QString& title, const QString& startFolder, bool includeFiles)
{
    try {
        QFileDialog dialog(owner, title, BrowseStartFolder(startFolder));
        dialog.setFileMode(includeFiles ? QFileDialog::ExistingFile : QFileDialog::Directory);
        if (!includeFiles)
            dialog.setOption(QFileDialog::ShowDirsOnly);
        if (owner) {
            // The position depends on the dialog's size, so that is settled first. Owner left 100
            // and width 1000 with a 600 wide dialog gives 100 + 400 / 4 = 200.
            dialog.adjustSize();
            const QRect o = owner->frameGeometry();
            dialog.move(o.left() + (o.width() - dialog.width()) / 4, o.top() + (o.height() - dialog.height()) / 4);
        }
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles().value(0);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xBrowseW"), QStringLiteral("z_Filesystem"), 0,
                         AppErrorFromException(e, QStringLiteral("xBrowseW")), {title, startFolder, includeFiles});
        return {};
    }
}
