// The start-order dialog answered as a person would: entries moved and
// unchecked, then OK, Cancel, Escape or the window closed; what the caller
// reads back, and which option "do not show again" writes.
#include "TestSupport.h"
#include "DarkModeScope.h"
#include "ModalDriver.h"
#include "Screenshot.h"
#include "core/ProgramPaths.h"
#include "preview/frmProfilStartOrder.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "ui/DarkMode.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using testing_support::WhenModal;

namespace {

// The result starts at -1, which is neither QDialog::Rejected (0) nor QDialog::Accepted (1), so a
// dialog that never ran can't pass for an answered one.
struct Answer {
    int result = -1;
    QString entries; // "a+ b-": the list order with the check marks
    bool noChain = false;
};

// The tests write to the settings file and to the options in memory, both shared with the rest of
// the program. They are put back before and after each test, so the order of tests does not
// matter.
class StartOrder : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        // Deleting the whole sections lets key() read back an empty string for anything a test did
        // not write, and keeps the key count in OnlyOkWritesOnlyItsOwnKey exact.
        for (const char* section : {"Preview", "Options"})
            ProfileDeleteSection(QLatin1String(section), Paths().SettingsFile);
        Options().StartPreviewNoConfirm = false;
        Options().StartCopyNoConfirm = false;
        CurrentLogOptions().ThemeDarkMode = false;
    }
    // The default is an empty string, so a key that was never written and one written empty look
    // the same here.
    static QString key(const char* section, const char* name)
    {
        return ProfileGetItemWide(QLatin1String(section), QLatin1String(name), QString(), Paths().SettingsFile);
    }

    // Shows the dialog for the profiles as the main window does and answers
    // it with act.
    static Answer ask(bool preview, const QStringList& profiles, std::function<void(frmProfilStartOrder*)> act)
    {
        frmProfilStartOrder dialog;
        dialog.Init_Form(preview);
        for (const QString& p : profiles)
            dialog.AddProfile(p);
        // The answer has to be registered before exec(), which blocks until the dialog closes; act
        // then runs while the dialog is open and must close it.
        WhenModal<frmProfilStartOrder>(std::move(act));
        Answer a;
        a.result = dialog.exec();
        QStringList entries;
        // The list can still be read after exec() because the dialog is a local object that has
        // only been closed. Rows are taken from top to bottom, so a moved entry shows up in the
        // string.
        for (int i = 0; i < dialog.lstProfile->count(); ++i) {
            const QListWidgetItem* item = dialog.lstProfile->item(i);
            entries << item->text() + (item->checkState() == Qt::Checked ? u'+' : u'-');
        }
        a.entries = entries.join(u' ');
        a.noChain = dialog.chkNoProfileChain->isChecked();
        return a;
    }
};

TEST_F(StartOrder, EntriesMoveWithTheirCheckMarksAndOkKeepsWhatTheUserLeft)
{
    const Answer a = ask(true, {QStringLiteral("a"), QStringLiteral("sub\\b"), QStringLiteral("c")},
                         [](frmProfilStartOrder* d) {
                             // Checked before the first click, because later clicks may move the
                             // focus.
                             EXPECT_TRUE(d->cmdOK->hasFocus());
                             // From a+ sub\b+ c+ the last entry is unchecked and moved up twice,
                             // which gives c- a+ sub\b+. Row 2 is then sub\b, which can't go
                             // further down, and unchecking row 1 hits a. The result is c- a-
                             // sub\b+.
                             d->lstProfile->item(2)->setCheckState(Qt::Unchecked);
                             d->lstProfile->setCurrentRow(2);
                             d->cmdUpDown[0]->click();
                             // Nothing is selected again between the clicks, so the current row
                             // has to follow the moved entry; otherwise this click would move a
                             // different one.
                             d->cmdUpDown[0]->click();
                             d->cmdUpDown[0]->click(); // the first entry stays first
                             d->lstProfile->setCurrentRow(2);
                             d->cmdUpDown[1]->click(); // the last stays last
                             d->lstProfile->item(1)->setCheckState(Qt::Unchecked);
                             d->chkNoProfileChain->click();
                             d->cmdOK->click();
                         });
    EXPECT_EQ(a.result, QDialog::Accepted);
    EXPECT_EQ(a.entries, QStringLiteral("c- a- sub\\b+"));
    EXPECT_TRUE(a.noChain);
    // OK without "do not show again" must leave the key unwritten.
    EXPECT_EQ(key("Preview", "StartPreviewNoConfirm"), QString());
}

TEST_F(StartOrder, OneEntryOrNoneCurrentDoesNotMove)
{
    // The plus sign also shows that AddProfile adds entries checked, as nothing here sets a check
    // mark.
    const Answer one = ask(false, {QStringLiteral("a")}, [](frmProfilStartOrder* d) {
        d->lstProfile->setCurrentRow(0);
        d->cmdUpDown[1]->click();
        d->cmdOK->click();
    });
    EXPECT_EQ(one.entries, QStringLiteral("a+"));
    const Answer none = ask(false, {QStringLiteral("a"), QStringLiteral("b")}, [](frmProfilStartOrder* d) {
        // Row -1 means no current entry, so the button has nothing to move and must leave the
        // order alone.
        d->lstProfile->setCurrentRow(-1);
        d->cmdUpDown[1]->click();
        d->cmdOK->click();
    });
    EXPECT_EQ(none.entries, QStringLiteral("a+ b+"));
}

// Every way out but OK leaves nothing checked and writes nothing, even with
// "do not show again" checked; OK with it writes only its own kind's key.
TEST_F(StartOrder, OnlyOkWritesOnlyItsOwnKey)
{
    struct Case {
        const char* label;
        bool preview;
        std::function<void(frmProfilStartOrder*)> leave;
        // The expected list in the form of Answer::entries; for the two keys below, an empty
        // string means the key must be missing.
        const char* entries;
        const char* previewKey;
        const char* copyKey;
    };
    const auto ok = [](frmProfilStartOrder* d) { d->cmdOK->click(); };
    const auto cancel = [](frmProfilStartOrder* d) { d->cmdAbbrechen->click(); };
    // The key goes to the dialog itself, where QDialog turns Escape into a rejection without the
    // Cancel button being involved.
    const auto escape = [](frmProfilStartOrder* d) { QTest::keyClick(d, Qt::Key_Escape); };
    const auto close = [](frmProfilStartOrder* d) { d->close(); };
    const Case cases[] = {
        {"cancel", true, cancel, "a- b-", "", ""},
        {"escape", true, escape, "a- b-", "", ""},
        {"closed", false, close, "a- b-", "", ""},
        {"ok before a preview", true, ok, "a+ b+", "1", ""},
        {"ok before a copy run", false, ok, "a+ b+", "", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // SetUp runs once for the whole loop, so without this the "1" written by the fourth case
        // would still be there in the fifth, which expects no preview key.
        reset();
        const Answer a = ask(c.preview, {QStringLiteral("a"), QStringLiteral("b")}, [&](frmProfilStartOrder* d) {
            d->chkDontShowAnymore->setChecked(true);
            c.leave(d);
        });
        EXPECT_EQ(a.entries, QLatin1String(c.entries));
        EXPECT_EQ(key("Preview", "StartPreviewNoConfirm"), QLatin1String(c.previewKey));
        EXPECT_EQ(key("Options", "StartCopyNoConfirm"), QLatin1String(c.copyKey));
        // This looks at the first character; for an empty string that is the terminating zero, so
        // the flag is expected to be false.
        EXPECT_EQ(Options().StartPreviewNoConfirm, *c.previewKey == '1');
        EXPECT_EQ(Options().StartCopyNoConfirm, *c.copyKey == '1');
        // Nothing else of either section was written.
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        int keys = 0;
        for (const QString& k : dic.Keys()) {
            if (k.startsWith(QStringLiteral("Preview|"), Qt::CaseInsensitive)
                || k.startsWith(QStringLiteral("Options|"), Qt::CaseInsensitive))
                ++keys;
        }
        // Each comparison counts as 0 or 1, so the OK cases expect exactly one key in the two
        // sections together and the others none.
        EXPECT_EQ(keys, (*c.previewKey == '1') + (*c.copyKey == '1'));
    }
}

TEST_F(StartOrder, TitleAndPictureByKindInLightAndDarkMode)
{
    for (bool dark : {false, true}) {
        // The named object lives until the end of the outer pass and so covers both kinds of
        // dialog.
        const testing_support::DarkModeScope scope(dark);
        for (bool preview : {true, false}) {
            ask(preview, {QStringLiteral("Sicherung\\Dokumente"), QStringLiteral("Fotos"),
                          QStringLiteral("Projekte\\2026\\Ein recht langer Profilname für die Kundendaten")},
                [&](frmProfilStartOrder* d) {
                    EXPECT_EQ(d->lblTitle->text(), preview ? QStringLiteral("Kopiervorschau starten")
                                                           : QStringLiteral("Kopiervorgang starten"));
                    // isVisible() is true only while the window itself is shown, so this can't be
                    // checked after exec() has returned.
                    EXPECT_EQ(d->imgPreview->isVisible(), preview);
                    EXPECT_EQ(d->imgCopy->isVisible(), !preview);
                    EXPECT_FALSE(d->windowTitle().isEmpty());
                    d->lstProfile->item(1)->setCheckState(Qt::Unchecked);
                    d->lstProfile->setCurrentRow(0);
                    // Taken before OK closes the dialog. The four passes write different names,
                    // such as frmProfilStartOrder_preview_dark.
                    testing_support::SaveScreenshot(
                        d, QStringLiteral("frmProfilStartOrder_%1_%2")
                               .arg(preview ? QStringLiteral("preview") : QStringLiteral("copy"),
                                    dark ? QStringLiteral("dark") : QStringLiteral("light")));
                    d->cmdOK->click();
                });
        }
    }
}

} // namespace
