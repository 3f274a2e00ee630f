// The question whether to create a missing folder.
#include "ModalDriver.h"
#include "TestSupport.h"
#include "editor/FolderQuestion.h"
#include "profiles/Placeholders.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CreateFolder : public ::testing::Test {
protected:
    // Answers the question with the button, records each box's text.
    bool ask(const QString& folder, QMessageBox::StandardButton button, int boxes)
    {
        answerBoxes(button, boxes);
        return OrdnerSchonVorhanden(folder, nullptr);
    }
    void answerBoxes(QMessageBox::StandardButton button, int boxes)
    {
        if (boxes == 0)
            return;
        testing_support::WhenModal<QMessageBox>([this, button, boxes](QMessageBox* box) {
            texts << box->text();
            answerBoxes(QMessageBox::Ok, boxes - 1); // a following box is only acknowledged
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->accept();
        });
    }

    QTemporaryDir dir;
    QStringList texts;
};

TEST_F(CreateFolder, ExistingRootAndUnresolvedFoldersNeedNoQuestion)
{
    EXPECT_TRUE(ask(dir.path(), QMessageBox::No, 0));
    EXPECT_TRUE(ask(QStringLiteral("/"), QMessageBox::No, 0));
    SetPlaceholderVolumeLister([] { return QVector<PlaceholderVolume>{}; });
    EXPECT_TRUE(ask(QStringLiteral("%X:NoSuchVolume%/Backup"), QMessageBox::No, 0));
    SetPlaceholderVolumeLister({});
    EXPECT_TRUE(texts.isEmpty());
}

TEST_F(CreateFolder, YesCreatesEveryLevelAndNoCreatesNothing)
{
    const QString missing = dir.path() + QStringLiteral("/a/b c");
    EXPECT_FALSE(ask(missing, QMessageBox::No, 1));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(ask(missing, QMessageBox::Yes, 1));
    EXPECT_TRUE(QFileInfo(missing).isDir());
    EXPECT_EQ(texts, (QStringList(2, "Der Ordner '" + missing + "' existiert nicht. Soll er jetzt erstellt werden?")));
}

TEST_F(CreateFolder, AFailedCreationIsShown)
{
    testing_support::WriteAll(dir.path() + QStringLiteral("/file"), "x");
    const QString below = dir.path() + QStringLiteral("/file/sub");
    EXPECT_FALSE(ask(below, QMessageBox::Yes, 2));
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].startsWith("Der Ordner '" + below + "' konnte nicht erstellt werden: ")) << texts[1].toStdString();
}

} // namespace
