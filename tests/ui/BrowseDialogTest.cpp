// The folder browser opens at the start folder and answers the choice.
#include "ui/BrowseDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the browser as soon as it shows.
void answerBrowser(bool accept)
{
    QTimer::singleShot(0, [accept] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QDialog* asDialog = dialog;
        accept ? asDialog->accept() : asDialog->reject();
    });
}

TEST(FolderBrowser, OpensAtTheStartFolderAndAnswersTheChoice)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/Fotos"));
    answerBrowser(true);
    EXPECT_EQ(xBrowseW(nullptr, QStringLiteral("Ordner wählen"), dir.path() + QStringLiteral("/Fotos/gone"), false),
              dir.path() + QStringLiteral("/Fotos"));
    answerBrowser(false);
    EXPECT_EQ(xBrowseW(nullptr, QStringLiteral("Ordner wählen"), dir.path(), false), QString());
}

} // namespace
