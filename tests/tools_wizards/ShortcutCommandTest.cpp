// The shortcut wizard's command line: the switch table against the argument
// list, the entries of ticked profile rows, the length limit, and launchers
// that desktop-file-validate accepts and that hand exactly the chosen
// arguments to the program when started through gio.
#include "tools/wizards/ShortcutCommand.h"

#include "profiles/ProfileList.h"
#include "system/CommandLine.h"
#include "TestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Choices as the wizard collects them go through GetParameter, whose result is checked in two
// forms: the argument list handed to a process and the quoted text shown to the user. Further
// tests cover how ticked rows become entries, the length limit and the escaping for a launcher's
// Exec line. The last test joins the whole path: it writes launchers, has them validated and
// started, and feeds the recorded arguments to ParseCommandLine to see whether the choices come
// back. That one needs desktop-file-validate, while a missing gio only leaves out the start.
struct Case {
    const char* what;
    ShortcutChoices choices;
    QStringList arguments;
    QString shown; // switch part + profile part, as the wizard shows it
};

// Everything but the kind keeps its default. The cases below tie the numbers to their switches: 0
// is the bare program, 1 gives -S, 2 -ST, 3 -k, 4 -r, 5 -ra and 6 -h.
ShortcutChoices kind(int k)
{
    ShortcutChoices c;
    c.Kind = k;
    return c;
}

} // namespace

TEST(ShortcutCommand, TheSwitchTableGivesTheArgumentsInItsOrder)
{
    std::vector<Case> cases;
    cases.push_back({"the program alone", kind(0), {}, ""});
    {
        ShortcutChoices c = kind(0);
        c.RozodUzar = true;
        // The index counts from 0 and the digit of the switch from 1, so index 2 gives -Q3.
        c.CopyModeIndex = 2;
        c.RozodUzarSource = "/daten";
        c.RozodUzarTarget = "/mnt/sicherung mit blank";
        cases.push_back({"RozodUzar", c, {"-Q3", "/daten", "/mnt/sicherung mit blank"},
                         "-Q3 \"/daten\" \"/mnt/sicherung mit blank\""});
    }
    {
        ShortcutChoices c = kind(1);
        c.SchedulerActivate = true;
        c.StartWindow = true; // counts only for the profile kinds
        cases.push_back({"scheduler", c, {"-S", "-a"}, " -S -a"});
    }
    {
        ShortcutChoices c = kind(2);
        c.RozodUzar = true; // counts only for the program itself
        cases.push_back({"service tool", c, {"-ST"}, " -ST"});
    }
    {
        ShortcutChoices c = kind(6);
        c.StartWindow = c.EndWindow = c.Minimized = c.EndAction = c.EndActionWithoutErrors = true;
        // Unlike the copy mode, this index goes into the switch unchanged: 6 gives -XE6, or -X6
        // without the error condition.
        c.EndActionIndex = 6;
        c.Entries = {"Arbeit\\Täglich"};
        cases.push_back({"all options of -h", c, {"-h", "-s", "-e", "-m", "-XE6", "Arbeit\\Täglich"},
                         "-h -s -e -m -XE6 \"Arbeit\\Täglich\""});
        // The vector holds a copy of the choices, so changing c here leaves the case above as it
        // was.
        c.EndActionWithoutErrors = false;
        cases.push_back({"-X without -XE", c, {"-h", "-s", "-e", "-m", "-X6", "Arbeit\\Täglich"},
                         "-h -s -e -m -X6 \"Arbeit\\Täglich\""});
    }
    {
        ShortcutChoices c = kind(3);
        c.NoChaining = c.ForceEndAction = c.RemoveDevices = true;
        c.StartWindow = true; // ticked under -h, still ticked under -k: it counts
        // The shown text puts entries in quotes but leaves "%" and a final backslash as they are;
        // doubling them is left to the launcher's Exec line.
        c.Entries = {"a b%c", "Ordner\\"};
        cases.push_back({"-k with entries", c, {"-k", "-s", "-np", "-Xf", "-rh", "a b%c", "Ordner\\"},
                         "-k -s -np -Xf -rh \"a b%c\" \"Ordner\\\""});
    }
    cases.push_back({"-r", [] { auto c = kind(4); c.Entries = {"p"}; return c; }(), {"-r", "p"}, "-r \"p\""});
    cases.push_back({"-ra", [] { auto c = kind(5); c.Entries = {"p"}; return c; }(), {"-ra", "p"}, "-ra \"p\""});
    for (const Case& t : cases) {
        const ShortcutCommand cmd = GetParameter(t.choices);
        EXPECT_EQ(cmd.Arguments(), t.arguments) << t.what;
        EXPECT_EQ(cmd.SwitchPart + cmd.ProfilePart, t.shown) << t.what;
    }
    // The shown line: the program in quotes when it holds a blank, two blanks
    // before the scheduler's switch, none left over for the bare program.
    EXPECT_EQ(ShortcutCommandLine("/opt/my app/dorader", GetParameter(kind(0))), "\"/opt/my app/dorader\"");
    ShortcutChoices s = kind(1);
    s.SchedulerActivate = true;
    // The switch part of this kind already begins with a blank, and the line puts another between
    // program and switches.
    EXPECT_EQ(ShortcutCommandLine("/opt/dorader", GetParameter(s)), "/opt/dorader  -S -a");
}

TEST(ShortcutCommand, TickedRowsGiveEntriesRelativeToTheProfileFolder)
{
    QTemporaryDir dir;
    // The final "/" matters: rows are looked up as base plus relative path.
    const QString base = dir.path() + "/profile/";
    for (const char* f : {"Arbeit/Täglich.v4p", "Arbeit/Tief/x.v4p", "a b%c.v4p", "Zweite/y.v4p"}) {
        QDir().mkpath(QFileInfo(base + QString::fromUtf8(f)).path());
        testing_support::WriteAll(base + QString::fromUtf8(f), QByteArray());
    }
    ProfileList list;
    Profilliste_FillFromFolder(list, base, "Profile");
    // Finds a row by its exact path, in which folders end in "/". A miss is reported and gives the
    // root, so the caller never writes through a null pointer.
    auto row = [&](const QString& rel) {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Row(i)->Path() == base + rel)
                return list.Row(i);
        ADD_FAILURE() << rel.toStdString();
        return list.Root();
    };
    list.Root()->CheckValue = 1; // the root never counts
    row("Arbeit/Täglich.v4p")->CheckValue = 1;
    row("a b%c.v4p")->CheckValue = 1;
    row("Arbeit/Tief/")->CheckValue = 1;
    row("Zweite/")->CheckValue = 2; // only exactly 1 is a tick
    // The flag chooses between profiles (false) and folders (true). Arbeit/Täglich.v4p loses the
    // base and its extension and gets a backslash as separator. Tief/x.v4p is not listed, because
    // the tick on its folder does not pass down to it.
    EXPECT_EQ(ShortcutEntries(list, false, base), (QStringList{"Arbeit\\Täglich", "a b%c"}));
    // A folder entry keeps its final backslash, which sets it apart from a profile of the same
    // name.
    EXPECT_EQ(ShortcutEntries(list, true, base), (QStringList{"Arbeit\\Tief\\"}));
}

TEST(ShortcutCommand, TheLengthLimitIs256Characters)
{
    const QString program = "/opt/dorader";
    ShortcutChoices c = kind(3);
    // program + blank + "-k" + blank-quote-entry-quote
    const int fixed = program.size() + 1 + 2 + 3;
    // The fixed part is 12 + 1 + 2 + 3 = 18 characters, so 238 more make exactly 256, which is
    // still allowed; the 239 below make 257.
    c.Entries = {QString(256 - fixed, u'x')};
    EXPECT_TRUE(ShortcutLengthOK(program, GetParameter(c)));
    c.Entries = {QString(257 - fixed, u'x')};
    EXPECT_FALSE(ShortcutLengthOK(program, GetParameter(c)));
}

TEST(ShortcutCommand, ExecArgumentsAreQuotedAndEscaped)
{
    // Two layers of escaping add up. Inside the quotes a backslash goes before ", `, $ and the
    // backslash itself; then every backslash is doubled again, because the desktop file treats it
    // as an escape in its values. So $ becomes \\$ in the file. A "%" is doubled because a single
    // one starts a field code, and an empty argument keeps its quotes so that it is not lost.
    const struct {
        QString in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a b", "\"a b\""},
        {"50%", "\"50%%\""},
        {"end\\", "\"end\\\\\\\\\""},        // one backslash: four in the file
        {"say \"hi\"", "\"say \\\\\"hi\\\\\"\""}, // \" inside quotes, its \ escaped again
        {"$HOME`x`", "\"\\\\$HOME\\\\`x\\\\`\""},
        {"", "\"\""},
    };
    for (const auto& t : cases)
        EXPECT_EQ(DesktopExecArgument(t.in), t.out) << t.in.toStdString();
}

// The launchers of a table of choices, each validated and started through
// gio with a stand-in program that records its arguments.
TEST(ShortcutCommand, WrittenLaunchersValidateAndHandOverTheArguments)
{
    QTemporaryDir dir;
    const QString out = dir.path() + "/out/";
    const QString profiles = dir.path() + "/profile/";
    QDir().mkpath(out);
    QDir().mkpath(profiles + "Ordner mit Blank");
    // The record lies directly in the folder watched below, since the watcher does not report
    // changes in subfolders.
    const QString record = dir.path() + "/record";
    // Writes its arguments NUL-separated and renames the file into place, so
    // the test sees a complete record or none.
    const QString standIn = dir.path() + "/prog dir/dorader";
    // The blank in the folder name makes the program's own path need quoting too.
    QDir().mkpath(QFileInfo(standIn).path());
    // A NUL cannot occur inside an argument, so it separates them without doubt, whatever blanks
    // or quotes they hold.
    testing_support::WriteAll(standIn, QByteArray("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"") + record.toUtf8()
                                           + ".tmp\"\nmv \"" + record.toUtf8() + ".tmp\" \"" + record.toUtf8()
                                           + "\"\n");
    QFile::setPermissions(standIn, QFile::permissions(standIn) | QFileDevice::ExeOwner);

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    const QString gio = QStandardPaths::findExecutable("gio");
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is needed";

    std::vector<ShortcutChoices> table;
    table.push_back(kind(0));
    {
        ShortcutChoices c = kind(0);
        c.RozodUzar = true;
        c.CopyModeIndex = 5;
        // The two paths bring together what the Exec line has to protect: a blank, a non-ASCII
        // letter, "$", "%" and a backslash right before the closing quote.
        c.RozodUzarSource = "/home/ü ser/$daten";
        c.RozodUzarTarget = "/mnt/100% voll\\";
        table.push_back(c);
    }
    {
        ShortcutChoices c = kind(1);
        c.SchedulerActivate = true;
        table.push_back(c);
    }
    table.push_back(kind(2));
    {
        ShortcutChoices c = kind(6);
        c.EndAction = c.EndActionWithoutErrors = c.StartWindow = true;
        c.EndActionIndex = 3;
        c.Entries = {"Arbeit\\Täglich", "a b%c", "Ordner mit Blank\\"};
        table.push_back(c);
    }
    int n = 0;
    for (const ShortcutChoices& c : table) {
        const ShortcutCommand cmd = GetParameter(c);
        DesktopLauncher l;
        l.Name = QString("Verknüpfung %1").arg(n);
        l.Comment = ShortcutDescription(c.Kind);
        l.Program = standIn;
        l.Arguments = cmd.Arguments();
        l.WorkingFolder = QFileInfo(standIn).path();
        // The number goes up only here, after the name has used it, so name and file of a launcher
        // carry the same one.
        const QString file = ShortcutFile(out, QString("Link %1").arg(n++));
        QString error;
        ASSERT_TRUE(WriteDesktopLauncher(file, l, error)) << error.toStdString();
        EXPECT_TRUE(QFile::permissions(file) & QFileDevice::ExeOwner);

        QProcess validate;
        validate.start(validator, {file});
        ASSERT_TRUE(validate.waitForFinished(-1));
        const QByteArray said = validate.readAllStandardOutput() + validate.readAllStandardError();
        EXPECT_EQ(validate.exitCode(), 0) << said.toStdString();
        EXPECT_FALSE(said.contains("error")) << said.toStdString();

        if (gio.isEmpty()) {
            GTEST_LOG_(INFO) << "gio is missing: the launch is not tried";
            continue;
        }
        // A record left by the previous launcher would otherwise end the wait at once and be taken
        // for this one's.
        QFile::remove(record);
        QFileSystemWatcher watch({dir.path()});
        QEventLoop loop;
        // The signal also comes for the temporary file the script writes first, so only the
        // presence of the finished record ends the loop.
        QObject::connect(&watch, &QFileSystemWatcher::directoryChanged, &loop, [&] {
            if (QFile::exists(record))
                loop.quit();
        });
        QProcess launch;
        launch.start(gio, {"launch", file});
        ASSERT_TRUE(launch.waitForFinished(-1));
        // The skip leaves the whole test, so the remaining rows of the table are not validated
        // either.
        if (launch.exitCode() != 0) {
            GTEST_SKIP() << "gio launch cannot start launchers here: "
                         << launch.readAllStandardError().toStdString();
        }
        // A give-up deadline only; the wait ends with the record's arrival.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
        giveUp.start(60000);
        // gio may return before the program has run, or the record may already be there; only in
        // the first case is there something to wait for.
        if (!QFile::exists(record))
            loop.exec();
        ASSERT_TRUE(QFile::exists(record)) << "the stand-in was not started";
        QByteArray bytes = testing_support::ReadAll(record);
        QStringList got;
        // The bare program writes an empty record, which must stay an empty list, as splitting it
        // would give one empty argument. Otherwise the last NUL is cut off first for the same
        // reason: "a", NUL, "b", NUL becomes two parts and not three.
        if (!bytes.isEmpty()) {
            bytes.chop(1);
            for (const QByteArray& part : bytes.split('\0'))
                got << QString::fromUtf8(part);
        }
        EXPECT_EQ(got, cmd.Arguments());
        // The program's own reader makes of them what was chosen.
        const CommandLineParse parse = ParseCommandLine(CommandLineFromArguments(got), profiles, false);
        // The expected values belong to the one profile row in the table; another row of such a
        // kind would need the same entries and end action, or expectations of its own.
        if (c.Kind >= ShortcutKind::Copy) {
            EXPECT_TRUE(parse.Valid) << parse.ErrorText.toStdString();
            EXPECT_EQ(parse.Options.ProfileArgs,
                      (QStringList{profiles + "Arbeit/Täglich.v4p", profiles + "a b%c.v4p",
                                   profiles + "Ordner mit Blank/"}));
            EXPECT_EQ(parse.Options.CommandLineEndAction, 3);
            EXPECT_TRUE(parse.Options.EndActionOnlyWithoutErrors);
        } else if (c.Kind == ShortcutKind::Scheduler) {
            EXPECT_TRUE(parse.IsScheduler);
            EXPECT_TRUE(parse.Options.ActivateScheduling);
        } else if (c.Kind == ShortcutKind::ServiceTool) {
            EXPECT_TRUE(parse.IsServiceTool);
        } else if (c.RozodUzar) {
            // Index 5 was chosen above, and the reader returns the digit of the switch, 6.
            EXPECT_EQ(parse.Options.RozodUzarDigit, 6);
            EXPECT_EQ(parse.Options.ProfileArgs.value(0), "/home/ü ser/$daten");
        }
    }
}
