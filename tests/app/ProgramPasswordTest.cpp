/*
 * Tests the stored forms of the program password and the prompt that guards the protected areas.
 * The first group calls the hash, match and delay functions directly. The fixture tests go through
 * the settings: they write options, call PasswortÜberprüfen and look at its answer, the messages
 * and what is stored afterwards. That call shows a modal prompt, so Ask sets up the answer
 * beforehand. The "Options" section is shared by the fixture's tests and is cleared before and
 * after each one.
 */
#include "settings/ProgramPassword.h"
#include "PresenterScope.h"
#include "app/PasswordPrompt.h"
#include "core/ProgramPaths.h"
#include "app/frmLogin.h"
#include "settings/Ini.h"
#include "settings/CryptUnicode.h"
#include "ui/MsgBoxW.h"

#include "ModalDriver.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::WhenModal;

namespace {

void SetOption(const QString& key, const QString& value)
{
    ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), key, value, QString());
}

QString StoredPassword()
{
    return ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("Userhandle"), QString(), Paths().SettingsFile);
}

class Password : public ::testing::Test {
protected:
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        ProfileDeleteSection(QStringLiteral("Options"), Paths().SettingsFile);
        // Answers each message box with Ok and records its text, so that a refused password leaves
        // a trace the test can compare.
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages << r.Prompt;
            return MsgBoxResult::Ok;
        };
    }
    void TearDown() override
    {
        // The handler writes to messages, which is declared after presenter and so destroyed
        // before it; resetting here keeps the handler from outliving its list.
        presenter.reset();
        ProfileDeleteSection(QStringLiteral("Options"), Paths().SettingsFile);
    }

    // Asks for the area while the prompt, if one comes, is answered by act.
    bool Ask(int area, std::function<void(frmLogin*)> act)
    {
        promptShown = false;
        // Must be set up before the call below, which returns only when the prompt has closed.
        WhenModal<frmLogin>(
            [this, act](frmLogin* prompt) {
                promptShown = true;
                act(prompt);
            },
            1500);
        const bool granted = PasswortÜberprüfen(area);
        return granted;
    }

    // A wrong password leaves the prompt open, so the caller must then close it or Ask would not
    // return.
    static void Enter(frmLogin* prompt, const QString& text)
    {
        prompt->txtPassword->setText(text);
        prompt->cmdOK->click();
    }

    QStringList messages;
    bool promptShown = false;
};

} // namespace

TEST(ProgramPasswordForms, HashedFormMatchesOnlyTheExactPassword)
{
    const QString stored = ProgramPasswordHash(QStringLiteral("Geheim ü"));
    EXPECT_TRUE(IsHashedProgramPassword(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Geheim")));
    EXPECT_NE(stored, ProgramPasswordHash(QStringLiteral("Geheim ü"))); // salted
    EXPECT_TRUE(ProgramPasswordMatches(stored, QStringLiteral("Geheim ü")));
    // Neither letter case nor a trailing space is forgiven, and a mere beginning does not match.
    for (const char* wrong : {"geheim ü", "Geheim", "", "Geheim ü "})
        EXPECT_FALSE(ProgramPasswordMatches(stored, QString::fromUtf8(wrong))) << wrong;
    // A damaged value that still carries the hash prefix must refuse even the empty entry, unlike
    // the unreadable scrambled value in the next test.
    for (const char* broken : {"pbkdf2-sha256$", "pbkdf2-sha256$x$00$00", "pbkdf2-sha256$10$$00",
                               "pbkdf2-sha256$0$0011$0011"})
        EXPECT_FALSE(ProgramPasswordMatches(QString::fromLatin1(broken), QString())) << broken;
}

TEST(ProgramPasswordForms, ScrambledFormIsStillUnderstood)
{
    const QString scrambled = CryptUnicode(QStringLiteral("Geheim"), true);
    ASSERT_FALSE(IsHashedProgramPassword(scrambled));
    EXPECT_TRUE(ProgramPasswordMatches(scrambled, QStringLiteral("Geheim")));
    EXPECT_FALSE(ProgramPasswordMatches(scrambled, QStringLiteral("GEHEIM")));
    // A stored value that unscrambles to nothing takes only the empty entry.
    EXPECT_TRUE(ProgramPasswordMatches(QStringLiteral("ABC"), QString()));
    // The entry is not compared with the stored text itself: typing exactly what the settings hold
    // does not match.
    EXPECT_FALSE(ProgramPasswordMatches(QStringLiteral("ABC"), QStringLiteral("ABC")));
}

TEST(ProgramPasswordForms, FailedTriesWaitLongerEachTime)
{
    // The delay doubles from 1000 ms after the first failure: five failures give 16000, and the
    // sixth would give 32000 but is capped at 30000.
    const int expected[] = {0, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (int tries = 0; tries < 8; ++tries)
        EXPECT_EQ(LoginRetryDelayMs(tries), expected[tries]) << tries;
    // Plain doubling would long have overflowed an int here; the cap must still hold.
    EXPECT_EQ(LoginRetryDelayMs(1000), 30000);
}

TEST_F(Password, UnprotectedAreasAndMissingPasswordsAskNothing)
{
    const struct {
        const char* key;
        const char* value;
        bool password;
        // Area 0 uses the key without a number, area 7 uses "Userpos7"; the fourth row therefore
        // protects area 1 and asks for area 2.
        int area;
    } cases[] = {
        {"Userpos", "1", false, 0},  // protected, but no password
        {"Userpos", "0", true, 0},
        {"Userpos", "abc", true, 0},
        {"Userpos1", "1", true, 2},  // another area is protected
        {"Userpos7", "2", true, 7},  // only 1 protects
    };
    for (const auto& c : cases) {
        // Each row writes only its own keys, so a password or protection left by the row before
        // would change the outcome.
        ProfileDeleteSection(QStringLiteral("Options"), Paths().SettingsFile);
        SetOption(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        if (c.password)
            SetOption(QStringLiteral("Userhandle"), ProgramPasswordHash(QStringLiteral("pw")));
        promptShown = false;
        EXPECT_TRUE(PasswortÜberprüfen(c.area)) << c.key << "=" << c.value;
        EXPECT_FALSE(promptShown);
    }
}

TEST_F(Password, TheRightPasswordOpensTheAreaAndEveryOtherWayRefuses)
{
    SetOption(QStringLiteral("Userpos3"), QStringLiteral("1"));
    SetOption(QStringLiteral("Userhandle"), ProgramPasswordHash(QStringLiteral("Sommer")));

    EXPECT_TRUE(Ask(3, [](frmLogin* p) {
        testing_support::SaveScreenshot(p, QStringLiteral("frmLogin"));
        Enter(p, QStringLiteral("Sommer"));
    }));
    // Shows that access came through the prompt and not from an unprotected area.
    EXPECT_TRUE(promptShown);
    EXPECT_TRUE(messages.isEmpty());

    EXPECT_FALSE(Ask(3, [](frmLogin* p) { p->cmdCancel->click(); }));
    EXPECT_FALSE(Ask(3, [](frmLogin* p) { QTest::keyClick(p, Qt::Key_Escape); }));
    EXPECT_FALSE(Ask(3, [](frmLogin* p) { p->close(); }));

    // A wrong letter case is refused with the message, the prompt stays and
    // waits before the next try.
    bool stayedOpen = false, waited = false;
    EXPECT_FALSE(Ask(3, [&](frmLogin* p) {
        Enter(p, QStringLiteral("sommer"));
        // Read between the wrong entry and the cancel, while the prompt is still open and its
        // delay runs.
        stayedOpen = p->isVisible() && !p->LoginSucceeded;
        waited = p->Waiting() && !p->cmdOK->isEnabled();
        p->cmdCancel->click();
    }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(waited);
    // The list covers the whole test, so one entry also proves that the three dismissed prompts
    // above reported nothing.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Ungültiges Passwort!")});
}

TEST_F(Password, AScrambledPasswordIsReplacedByItsHashAfterOneCorrectEntry)
{
    SetOption(QStringLiteral("Userpos"), QStringLiteral("1"));
    SetOption(QStringLiteral("Userhandle"), CryptUnicode(QStringLiteral("Winter"), true));

    EXPECT_FALSE(Ask(0, [](frmLogin* p) { Enter(p, QStringLiteral("falsch")); p->cmdCancel->click(); }));
    // A failed try must leave the scrambled form in place.
    EXPECT_FALSE(IsHashedProgramPassword(StoredPassword()));

    EXPECT_TRUE(Ask(0, [](frmLogin* p) { Enter(p, QStringLiteral("Winter")); }));
    const QString now = StoredPassword();
    EXPECT_TRUE(IsHashedProgramPassword(now));
    EXPECT_TRUE(ProgramPasswordMatches(now, QStringLiteral("Winter")));
    // Asks once more, now against the stored hash, to show that the replacement did not lock the
    // user out.
    EXPECT_TRUE(Ask(0, [](frmLogin* p) { Enter(p, QStringLiteral("Winter")); }));
}

TEST_F(Password, ShowingThePasswordCanBeSwitchedOff)
{
    SetOption(QStringLiteral("Userhandle"), ProgramPasswordHash(QStringLiteral("x")));
    for (const char* spwd : {"0", "1"}) {
        // Set before the prompt is built, with a new prompt for each value: "0" lets the button
        // reveal the text, "1" keeps it hidden.
        SetOption(QStringLiteral("SPWD"), QString::fromLatin1(spwd));
        frmLogin prompt;
        EXPECT_FALSE(prompt.LoginSucceeded);
        prompt.cmdShowPassword->click();
        const bool plain = prompt.txtPassword->echoMode() == QLineEdit::Normal;
        EXPECT_EQ(plain, QString::fromLatin1(spwd) == u"0") << spwd;
    }
}
