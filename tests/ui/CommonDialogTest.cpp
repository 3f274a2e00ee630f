// The common dialogs: every by-reference rule through scripted answers to
// the dialogs as built, then each real dialog once, answered the way a person
// would, the print dialog printing into a PDF whose text is read back.
#include "ModalDriver.h"
#include "Screenshot.h"
#include "settings/TextFormat.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "ui/CommonDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::WhenModal;

namespace {

// A QChar and not a char, so that + puts a real U+0000 into a QString. The string keeps its own
// length and does not stop there, so results with several parts can be built and split with it.
const QChar kNul(u'\0');

// Answers every dialog with the script, which returns the dialog's result.
class Scripted {
public:
    // D is deduced from the argument's type, which works only if that argument already is a
    // std::function. That is why each test wraps its lambda in std::function<int(SomeDialog&)>; a
    // bare lambda would not compile here.
    template <typename D>
    explicit Scripted(std::function<int(D&)> script)
    {
        // The script is captured by copy, because the runner is called after this constructor has
        // returned. Whatever the script itself captures by reference must live as long as the
        // Scripted object.
        SetCommonDialogRunner([script](QDialog& d) {
            // A dialog of another class fails the expectation and is answered with Rejected, so
            // the call under test still returns and the test goes on to its own checks.
            auto* typed = dynamic_cast<D*>(&d);
            EXPECT_NE(typed, nullptr);
            return typed ? script(*typed) : int(QDialog::Rejected);
        });
    }
    // Takes the script away again, so it holds just for the enclosing scope. Two of these must not
    // overlap: the end of the older one would also remove the younger one's script, hence the
    // inner blocks in the tests.
    ~Scripted() { SetCommonDialogRunner({}); }
};

// Creates an empty file; the QFile destructor closes it. The function returns void because
// ASSERT_TRUE needs that, and a failure leaves only this function, not the calling test.
void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The values VBGetOpenFileName takes and changes, kept together so that a test can set them before
// the call and compare them after it. The defaults stand for a caller with no wishes: first
// filter, no folder, no flags.
struct OpenArgs {
    QString Filename, FileTitle, filter;
    bool ReadOnly = false;
    long FilterIndex = 1;
    QString InitDir;
    long Flags = 0;
};

// Passes the members themselves, so the call's changes land in the caller's OpenArgs. The title is
// fixed here, and the scripted open test looks for it in the window.
bool Open(cCommonDialog& cd, OpenArgs& a, bool multi = false, bool mustExist = true)
{
    return cd.VBGetOpenFileName(a.Filename, a.FileTitle, mustExist, multi, a.ReadOnly, true, a.filter, a.FilterIndex,
                                a.InitDir, QStringLiteral("Symbol wählen"), QString(), nullptr, a.Flags);
}

} // namespace

TEST(CommonDialog, OpenBuildsTheDialogAndGivesBackTheChoice)
{
    QTemporaryDir dir;
    const QString ico = dir.path() + QStringLiteral("/a.ico");
    Touch(ico);
    cCommonDialog cd;
    OpenArgs a;
    // Descriptions and patterns alternate between the bars, and the index counts pairs from 1.
    // Index 2 therefore means the pair "(manage-bde.exe)" with its own name as the pattern.
    a.filter = QStringLiteral("ICO (*.ico)|*.ico|(manage-bde.exe)|manage-bde.exe");
    a.FilterIndex = 2;
    a.InitDir = dir.path();
    a.ReadOnly = true;
    a.Flags = 0x20 | 0x40 | 0x8; // hooks go, the rest stays
    {
        Scripted s(std::function<int(QFileDialog&)>([&](QFileDialog& d) {
            EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Symbol wählen"));
            // Both sides go through absolutePath(), so a trailing "/" in one spelling of the
            // folder makes no difference.
            EXPECT_EQ(QDir(d.directory()).absolutePath(), QDir(dir.path()).absolutePath());
            EXPECT_EQ(d.nameFilters(),
                      (QStringList{QStringLiteral("ICO (*.ico) (*.ico)"),
                                   QStringLiteral("(manage-bde.exe) (manage-bde.exe)")}));
            EXPECT_EQ(d.selectedNameFilter(), QStringLiteral("(manage-bde.exe)")); // shown as written
            EXPECT_TRUE(d.filter() & QDir::Hidden);
            // The script moves from the second filter to the first, so the 1 expected in
            // FilterIndex afterwards can only come from the dialog and not from the 2 passed in.
            d.selectNameFilter(d.nameFilters().at(0));
            d.selectFile(ico);
            return int(QDialog::Accepted);
        }));
        ASSERT_TRUE(Open(cd, a));
    }
    EXPECT_EQ(cd.APIReturn(), 1);
    EXPECT_EQ(a.Filename, ico);
    EXPECT_EQ(a.FileTitle, QStringLiteral("a.ico"));
    EXPECT_EQ(a.FilterIndex, 1);
    // Only the chosen pair comes back, with a NUL between description and pattern. The full list
    // with its bars is gone, so a caller that shows the dialog again has to set the filter anew.
    EXPECT_EQ(a.filter, QStringLiteral("ICO (*.ico)") + kNul + QStringLiteral("*.ico"));
    EXPECT_EQ(a.InitDir, dir.path() + u'/'); // the caller keeps the added "/"
    // Of the flags passed in, 0x20 and 0x40 are gone and 0x8 is still there. The other bits were
    // not in the input, so the call added them.
    EXPECT_EQ(a.Flags, 0x8 | 0x1 | 0x4 | 0x1000 | 0x80000 | 0x10000000 | 0x10000);
    EXPECT_TRUE(a.ReadOnly);

    // Cancelled: names and filter empty, index -1, flags 0; InitDir stays
    // changed.
    OpenArgs c;
    // Each field starts with a value of its own, so one that the cancelled call failed to reset
    // would show up in the comparison below.
    c.Filename = QStringLiteral("x");
    c.FileTitle = QStringLiteral("y");
    c.filter = QStringLiteral("A|*.a");
    c.InitDir = QStringLiteral("/tmp");
    c.Flags = 5;
    {
        Scripted s(std::function<int(QFileDialog&)>([](QFileDialog&) { return int(QDialog::Rejected); }));
        EXPECT_FALSE(Open(cd, c));
    }
    EXPECT_EQ(cd.APIReturn(), 0);
    EXPECT_EQ(cd.ExtendedError(), 0);
    // InitDir went in as "/tmp" and is "/tmp/" even after a cancel, so the slash is added whatever
    // the answer is.
    EXPECT_EQ((std::vector<QString>{c.Filename, c.FileTitle, c.filter, c.InitDir}),
              (std::vector<QString>{QString(), QString(), QString(), QStringLiteral("/tmp/")}));
    EXPECT_EQ(c.FilterIndex, -1);
    EXPECT_EQ(c.Flags, 0);
}

TEST(CommonDialog, ManyLongNamesComeBackAsTheFolderAndTheNamesBetweenNuls)
{
    QTemporaryDir dir;
    QStringList names;
    for (int i = 0; i < 24; ++i) {
        // Each name has 3 + 100 + 4 = 107 characters. The number is padded to two digits, so
        // sorting by text gives the order of creation, which the comparison with the sorted result
        // relies on.
        names << QStringLiteral("%1-").arg(i, 2, 10, QLatin1Char('0')) + QString(100, u'ä') + QStringLiteral(".txt");
        Touch(dir.path() + u'/' + names.last());
    }
    cCommonDialog cd;
    OpenArgs a;
    a.InitDir = dir.path() + u'/';
    {
        Scripted s(std::function<int(QFileDialog&)>([&](QFileDialog& d) {
            EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFiles);
            QStringList quoted;
            // All names go into the dialog as one string, each in quotes with blanks between, the
            // form a person types to name several files at once.
            for (const QString& n : names)
                quoted << u'"' + n + u'"';
            d.selectFile(quoted.join(u' '));
            return int(QDialog::Accepted);
        }));
        ASSERT_TRUE(Open(cd, a, true));
    }
    const QStringList parts = a.Filename.split(kNul);
    // 25 parts are the folder and the 24 names. The folder comes once at the front, and the names
    // carry no path of their own.
    ASSERT_EQ(parts.size(), 25);
    EXPECT_EQ(QDir(parts.at(0)).absolutePath(), QDir(dir.path()).absolutePath());
    // The order in which the dialog returns the names is not part of the rule, so they are sorted
    // before they are compared.
    QStringList got = parts.mid(1);
    got.sort();
    EXPECT_EQ(got, names);
    // 24 names with a NUL before each make 24 * 108 = 2592 characters, and the folder comes on
    // top. The result must not be cut at 2048.
    EXPECT_GT(a.Filename.size(), 2048);
    EXPECT_FALSE(a.Filename.endsWith(kNul));

    // One file of a multi-selection comes as its full path.
    {
        // The same OpenArgs is used again, so Filename still holds the 25 parts when this call
        // starts and must be replaced completely. The script gives a bare name, and the absolute
        // path has to come from the call.
        Scripted s(std::function<int(QFileDialog&)>([&](QFileDialog& d) {
            d.selectFile(names.at(3));
            return int(QDialog::Accepted);
        }));
        ASSERT_TRUE(Open(cd, a, true));
    }
    EXPECT_EQ(QFileInfo(a.Filename).fileName(), names.at(3));
    EXPECT_TRUE(QFileInfo(a.Filename).isAbsolute());
}

TEST(CommonDialog, FiltersSplitAtBarsAndColonsAndSaveKeepsItsOwnRules)
{
    QTemporaryDir dir;
    // "shown" is the filter list expected in the dialog, "chosen" the pair handed back for the
    // index. In the first row index 2 picks the second pair, so "Alle" and "*.*" return with a NUL
    // between them. In the second row the split leaves three parts, and "*.x", which has no
    // partner, does not appear in the list.
    const struct {
        const char* filter;
        long index;
        QStringList shown;
        QString chosen;
    } cases[] = {
        {"Text:*.txt|Alle:*.*", 2, {QStringLiteral("Text (*.txt)"), QStringLiteral("Alle (*.*)")},
         QStringLiteral("Alle") + kNul + QStringLiteral("*.*")},
        // A colon inside the description splits it there.
        {"C: Laufwerk|*.x", 1, {QStringLiteral("C ( Laufwerk)")}, QStringLiteral("C") + kNul + QStringLiteral(" Laufwerk")},
        {"(*.txt)|*.txt", 1, {QStringLiteral("(*.txt) (*.txt)")}, QStringLiteral("(*.txt)") + kNul + QStringLiteral("*.txt")},
    };
    cCommonDialog cd;
    for (const auto& c : cases) {
        // A folder name of 300 characters and a file name of 250, neither of them created. The
        // proposal only has to pass through the dialog and back as text without being shortened,
        // and the title must be the 250 characters after the last "/".
        QString name = dir.path() + QStringLiteral("/") + QString(300, u'n') + QStringLiteral("/") + QString(250, u'ü');
        QString title, filter = QString::fromUtf8(c.filter);
        // The table is const and the call changes the index by reference, so each round works on a
        // copy.
        long index = c.index;
        long flags = 0x40;
        // Declared const, since saving must leave the folder alone. Opening, by contrast, adds a
        // "/" to the caller's own string.
        const QString initDir = dir.path();
        Scripted s(std::function<int(QFileDialog&)>([&](QFileDialog& d) {
            EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_FALSE(d.testOption(QFileDialog::DontConfirmOverwrite));
            EXPECT_EQ(d.nameFilters(), c.shown);
            // The dialog may report the selected filter in a shorter form than its list entry, as
            // the open test shows with "(manage-bde.exe)" for "(manage-bde.exe) (manage-bde.exe)".
            // Hence the comparison by beginning and not by equality.
            EXPECT_TRUE(c.shown.at(c.index - 1).startsWith(d.selectedNameFilter()));
            EXPECT_EQ(d.selectedFiles().value(0), name); // the proposed name, however long
            return int(QDialog::Accepted);
        }));
        ASSERT_TRUE(cd.VBGetSaveFileName(name, title, true, filter, index, initDir, QString(), QString(), nullptr, flags))
            << c.filter;
        EXPECT_EQ(filter, c.chosen) << c.filter;
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(title, QString(250, u'ü'));
        EXPECT_EQ(flags, 0x2 | 0x4 | 0x80000);
        EXPECT_EQ(initDir, dir.path());
    }
    QString name = QStringLiteral("a.txt"), title, filter = QStringLiteral("T|*.txt");
    long index = 1, flags = 0;
    Scripted s(std::function<int(QFileDialog&)>([](QFileDialog& d) {
        // The third argument is false in this call and was true in the loop above. It alone
        // decides whether the dialog asks before overwriting.
        EXPECT_TRUE(d.testOption(QFileDialog::DontConfirmOverwrite));
        return int(QDialog::Rejected);
    }));
    EXPECT_FALSE(cd.VBGetSaveFileName(name, title, false, filter, index, QString(), QString(), QString(), nullptr, flags));
    EXPECT_EQ(index, 0); // not -1 as for open
    EXPECT_TRUE(name.isEmpty() && title.isEmpty() && filter.isEmpty());
}

TEST(CommonDialog, FileTitleAndTrimNull)
{
    cCommonDialog cd;
    EXPECT_EQ(cd.VBGetFileTitle(QStringLiteral("/home/anna/Bericht über 2026.txt")),
              QStringLiteral("Bericht über 2026.txt"));
    // The title is what follows the last "/", so a path that ends in one has an empty title, just
    // like an empty path.
    EXPECT_EQ(cd.VBGetFileTitle(QStringLiteral("/home/anna/")), QString());
    EXPECT_EQ(cd.VBGetFileTitle(QString()), QString());
    EXPECT_EQ(TrimNull(QStringLiteral("abc")), QStringLiteral("abc"));
    // Everything from the first NUL on is dropped, the NUL included: "ab", NUL, "cd" becomes "ab".
    // Text without a NUL comes back whole.
    EXPECT_EQ(TrimNull(QStringLiteral("ab") + kNul + QStringLiteral("cd")), QStringLiteral("ab"));
}

TEST(CommonDialog, ColoursAndTheCustomColours)
{
    cCommonDialog cd;
    // One index below the range and one above it. Reading such an index gives -1, which no colour
    // can be, and writing to it must do no harm.
    for (int bad : {16, -1}) {
        EXPECT_EQ(cd.CustomColor(bad), -1);
        cd.SetCustomColor(bad, 0x123456); // ignored
    }
    cd.SetCustomColor(3, 0x00FF00);
    // Colours are numbers with red in the lowest byte and blue in the third, so 0x0000FF has to
    // reach the dialog as QColor(255, 0, 0).
    long color = 0x0000FF; // red
    long flags = 0;
    {
        Scripted s(std::function<int(QColorDialog&)>([](QColorDialog& d) {
            EXPECT_EQ(d.currentColor(), QColor(255, 0, 0));
            // Qt keeps the custom colours in static storage shared by all colour dialogs. The
            // object's colours must therefore be put there before the dialog runs and fetched
            // afterwards, which slots 3 and 5 check in the two directions.
            EXPECT_EQ(QColorDialog::customColor(3), QColor(0, 255, 0));
            QColorDialog::setCustomColor(5, QColor(1, 2, 3));
            d.setCurrentColor(QColor(0x10, 0x20, 0x30));
            return int(QDialog::Accepted);
        }));
        ASSERT_TRUE(cd.VBChooseColor(color, true, false, false, nullptr, flags));
    }
    // Red 0x10, green 0x20 and blue 0x30 give 0x302010, the reverse of the order in which QColor
    // takes them.
    EXPECT_EQ(color, 0x302010);
    EXPECT_EQ(cd.CustomColor(5), 0x030201); // the dialog's change stays in the object
    EXPECT_EQ(cd.APIReturn(), 1);
    Scripted s(std::function<int(QColorDialog&)>([](QColorDialog&) { return int(QDialog::Rejected); }));
    EXPECT_FALSE(cd.VBChooseColor(color, true, false, false, nullptr, flags));
    // A cancel overwrites the caller's colour with -1. A caller that wants to keep the old colour
    // must save it before the call.
    EXPECT_EQ(color, -1);
}

TEST(CommonDialog, FontsTakeTheDevicesFlagsAndKeepTheWholeName)
{
    cCommonDialog cd;
    // The longest installed family that has a bold italic face.
    QString family;
    // The family is looked up among the installed ones, so the test does not depend on a
    // particular font. It needs a bold italic face because the script asks for both, and the
    // longest name is the hardest to keep whole.
    for (const QString& f : QFontDatabase::families())
        for (const QString& style : QFontDatabase::styles(f))
            if (QFontDatabase::bold(f, style) && QFontDatabase::italic(f, style) && f.size() > family.size())
                family = f;
    ASSERT_FALSE(family.isEmpty());
    // The name has 55 characters and need not be installed; it only has to survive as text. The
    // underline is set here because the font chosen in the script has none.
    QFont font(QStringLiteral("Ein sehr langer Schriftname über zweiunddreißig Zeichen"), 9);
    font.setUnderline(true);
    long dc = -1, color = 0, flags = 0x8 | 0x10;
    {
        Scripted s(std::function<int(QFontDialog&)>([&](QFontDialog& d) {
            // Screen fonts without the effects box.
            for (QGroupBox* g : d.findChildren<QGroupBox*>())
                if (!g->findChildren<QCheckBox*>().isEmpty())
                    EXPECT_TRUE(g->isHidden());
            QFont chosen(family, 13);
            chosen.setBold(true);
            chosen.setItalic(true);
            d.setCurrentFont(chosen);
            return int(QDialog::Accepted);
        }));
        ASSERT_TRUE(cd.VBChooseFont(font, dc, nullptr, color, 0, 0, flags));
    }
    // A device of -1 comes back as 0. The flags passed in, 0x8 and 0x10, are replaced and not
    // added to, so neither is left in the result.
    EXPECT_EQ(dc, 0);
    EXPECT_EQ(flags, 0x1 | 0x40);
    EXPECT_EQ(font.family(), family);
    EXPECT_EQ(font.pointSizeF(), 13.0);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline()); // no effects box: the font's own stays
    EXPECT_EQ(font.weight(), QFont::Bold);

    // A device, a colour and limits: printer fonts, effects, the size held in.
    const QString longName = QStringLiteral("Ein sehr langer Schriftname über zweiunddreißig Zeichen");
    QFont seeded(longName, 9);
    // A device that is not -1 keeps its value, and the result then carries 0x2 where the call
    // without a device gave 0x1.
    dc = 77;
    color = 0xFF;
    flags = 0;
    {
        Scripted s(std::function<int(QFontDialog&)>([&](QFontDialog& d) {
            d.setCurrentFont(QFont(family, 40));
            return int(QDialog::Accepted);
        }));
        // The limits are 6 and 12 points. The script picks 40, so the size that comes back is held
        // at 12.
        ASSERT_TRUE(cd.VBChooseFont(seeded, dc, nullptr, color, 6, 12, flags));
    }
    EXPECT_EQ(flags, 0x2 | 0x100 | 0x2000 | 0x40);
    EXPECT_EQ(seeded.pointSizeF(), 12.0);
    EXPECT_EQ(dc, 77);

    // Cancelled: the device and flags changed before stay changed.
    QFont untouched(longName, 9);
    dc = -1;
    flags = 0x10;
    Scripted s(std::function<int(QFontDialog&)>([](QFontDialog&) { return int(QDialog::Rejected); }));
    // The assignment color = 0 is itself an lvalue, so it resets the variable and passes it by
    // reference in one step.
    EXPECT_FALSE(cd.VBChooseFont(untouched, dc, nullptr, color = 0, 0, 0, flags));
    EXPECT_EQ(dc, 0);
    EXPECT_EQ(flags, 0x1 | 0x40);
    EXPECT_EQ(untouched.family(), longName);
}

TEST(CommonDialog, PrintTakesPagesUpTo65535AndWritesNothingWhenCancelled)
{
    QTemporaryDir dir;
    cCommonDialog cd;
    std::unique_ptr<QPrinter> dc;
    // Range 1 reaches the dialog as a page range, and an end page of -1 means no limit, which the
    // dialog shows as 65535.
    int range = 1, from = 1, to = -1, copies = 0;
    bool toFile = false, collate = false;
    long flags = 0;
    QPrinter target(QPrinter::HighResolution);
    const QString pdf = dir.path() + QStringLiteral("/auftrag.pdf");
    {
        Scripted s(std::function<int(QPrintDialog&)>([&](QPrintDialog& d) {
            EXPECT_EQ(d.fromPage(), 1);
            EXPECT_EQ(d.toPage(), 65535);
            EXPECT_EQ(d.maxPage(), 65535);
            EXPECT_EQ(d.printRange(), QAbstractPrintDialog::PageRange);
            EXPECT_FALSE(d.testOption(QAbstractPrintDialog::PrintToFile)); // hidden
            EXPECT_FALSE(d.testOption(QAbstractPrintDialog::PrintSelection));
            EXPECT_TRUE(d.testOption(QAbstractPrintDialog::PrintPageRange));
            // The answers are set on the dialog's own printer, so the results checked below must
            // have been read from there. The end page of 40000 would not fit into a signed 16-bit
            // number.
            QPrinter* p = d.printer();
            p->setFromTo(3, 40000);
            p->setCopyCount(2);
            p->setCollateCopies(true);
            p->setPageOrientation(QPageLayout::Landscape);
            p->setPageSize(QPageSize(QPageSize::A5));
            // The PDF format with a file name lets the test run without a real printer. It also
            // counts as printing to a file, so toFile comes back true although it went in as
            // false.
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        }));
        ASSERT_TRUE(cd.VBPrintDlg(dc, range, false, from, to, true, copies, false, false, toFile, collate, false,
                                  nullptr, &target, flags));
    }
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ((std::vector<int>{range, from, to, copies}), (std::vector<int>{1, 3, 40000, 2}));
    EXPECT_TRUE(toFile);
    EXPECT_TRUE(collate);
    EXPECT_EQ(cd.DeviceMode().PaperSize, 11); // A5
    EXPECT_EQ(cd.DeviceMode().Orientation, 2);
    // The printer passed in as target takes over the confirmed settings too, besides the new one
    // returned in dc.
    EXPECT_EQ(target.copyCount(), 2);
    EXPECT_EQ(target.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(target.pageLayout().pageSize().id(), QPageSize::A5);

    std::unique_ptr<QPrinter> none;
    // Values that differ from each other and from the first part, so any write after the cancel
    // would show. Unlike the file dialogs, this one leaves its arguments as they were.
    range = 0, from = 7, to = 8, copies = 5;
    toFile = collate = false;
    Scripted s(std::function<int(QPrintDialog&)>([](QPrintDialog&) { return int(QDialog::Rejected); }));
    EXPECT_FALSE(cd.VBPrintDlg(none, range, false, from, to, false, copies, true, false, toFile, collate, false,
                               nullptr, nullptr, flags));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ((std::vector<int>{range, from, to, copies}), (std::vector<int>{0, 7, 8, 5}));
    EXPECT_EQ(cd.APIReturn(), 0);
}

TEST(CommonDialog, PageSetupMarginsInWholeInchesOrMillimetres)
{
    cCommonDialog cd;
    for (int units : {0, 1}) {
        // The four margins start equal, at 20 for millimetres or 1 for inches; r, t and b copy l,
        // which is already initialised at that point. The remaining values start at 0, so a result
        // above 0 must have been filled in.
        int l = units ? 20 : 1, r = l, t = l, b = l, ml = 0, mr = 0, mt = 0, mb = 0, paper = 0, orient = 0, quality = 0;
        long flags = 0;
        QPrinter target;
        Scripted s(std::function<int(QPageSetupDialog&)>([&](QPageSetupDialog& d) {
            const QPageLayout::Unit u = units ? QPageLayout::Millimeter : QPageLayout::Inch;
            // Margins and paper switched off, orientation left free.
            EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("topMargin"))->isEnabledTo(&d));
            EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("pageSizeCombo"))->isEnabledTo(&d));
            EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("landscape"))->isEnabledTo(&d));
            // The tolerance allows for the conversion between the printer's units and inches or
            // millimetres; the values returned to the caller are whole numbers again.
            EXPECT_NEAR(d.printer()->pageLayout().margins(u).left(), l, 0.01);
            d.printer()->setPageOrientation(QPageLayout::Landscape);
            // Only the left margin is doubled, so 1 must come back as 2 inches and 20 as 40
            // millimetres.
            d.printer()->setPageMargins(QMarginsF(2 * l, t, r, b), u);
            return int(QDialog::Accepted);
        }));
        ASSERT_TRUE(cd.VBPageSetupDlg(nullptr, true, false, true, false, l, ml, r, mr, t, mt, b, mb, paper, orient,
                                      quality, units, &target, flags));
        EXPECT_EQ(l, units ? 40 : 2);
        EXPECT_EQ(orient, 2);
        // The paper and resolution depend on the machine's printer setup, so the test asks only
        // that something was filled in.
        EXPECT_GT(paper, 0);
        EXPECT_GT(quality, 0);
        EXPECT_EQ(target.pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_GE(ml, 0);
    }
}

// Each real dialog, answered as a person would, light and dark.
TEST(CommonDialog, TheRealDialogsRunAndTheConfirmedPrinterPrintsAPdf)
{
    QTemporaryDir dir;
    const QString ico = dir.path() + QStringLiteral("/symbol.ico");
    Touch(ico);
    for (bool dark : {false, true}) {
        ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = dark;
        const QString look = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        cCommonDialog cd;

        OpenArgs a;
        a.filter = QStringLiteral("ICO (*.ico)|*.ico");
        a.InitDir = dir.path();
        // The answer has to be arranged before the call, because Open returns only once the dialog
        // is closed. No Scripted object exists in this test, so the dialogs really run.
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            testing_support::SaveScreenshot(d, QStringLiteral("cCommonDialog_Open") + look);
            // Typed into the name field, as a person does.
            QLineEdit* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            QTest::keyClicks(name, QStringLiteral("symbol.ico"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        ASSERT_TRUE(Open(cd, a));
        EXPECT_EQ(a.Filename, ico);

        long color = 0x0000FF, flags = 0;
        WhenModal<QColorDialog>([&](QColorDialog* d) {
            testing_support::SaveScreenshot(d, QStringLiteral("cCommonDialog_Color") + look);
            d->setCurrentColor(QColor(0, 0x80, 0xFF));
            d->accept();
        });
        ASSERT_TRUE(cd.VBChooseColor(color, true, false, false, nullptr, flags));
        // Red 0, green 0x80 and blue 0xFF make 0xFF8000, with blue in the highest of the three
        // bytes.
        EXPECT_EQ(color, 0xFF8000);

        QFont font(QFontDatabase::families().value(0), 10);
        long dc = -1, fontColor = 0;
        flags = 0;
        WhenModal<QFontDialog>([&](QFontDialog* d) {
            testing_support::SaveScreenshot(d, QStringLiteral("cCommonDialog_Font") + look);
            QFont f = d->currentFont();
            f.setPointSize(14);
            d->setCurrentFont(f);
            d->accept();
        });
        ASSERT_TRUE(cd.VBChooseFont(font, dc, nullptr, fontColor, 0, 0, flags));
        EXPECT_EQ(font.pointSize(), 14);

        int l = 20, ml = 0, r = 20, mr = 0, t = 20, mt = 0, b = 20, mb = 0, paper = 0, orient = 0, quality = 0;
        WhenModal<QPageSetupDialog>([&](QPageSetupDialog* d) {
            testing_support::SaveScreenshot(d, QStringLiteral("cCommonDialog_PageSetup") + look);
            d->accept();
        });
        ASSERT_TRUE(cd.VBPageSetupDlg(nullptr, false, false, false, false, l, ml, r, mr, t, mt, b, mb, paper, orient,
                                      quality, 1, nullptr, flags));
        // The dialog is confirmed without a change, so 20 millimetres must survive the way through
        // the printer's units and back without becoming 19 or 21.
        EXPECT_EQ(l, 20);

        // Printed to a file: the dialog's own file field names the PDF.
        const QString pdf = dir.path() + QStringLiteral("/bericht") + look + QStringLiteral(".pdf");
        std::unique_ptr<QPrinter> printer;
        int range = 0, from = 0, to = 0, copies = 0;
        bool toFile = true, collate = false;
        WhenModal<QPrintDialog>([&](QPrintDialog* d) {
            testing_support::SaveScreenshot(d, QStringLiteral("cCommonDialog_Print") + look);
            QLineEdit* field = d->findChild<QLineEdit*>(QStringLiteral("filename"));
            // EXPECT with an if, and not ASSERT: a fatal failure would leave the lambda before
            // accept(), and the modal dialog would stay open.
            EXPECT_NE(field, nullptr);
            if (field)
                field->setText(pdf);
            d->accept();
        });
        ASSERT_TRUE(cd.VBPrintDlg(printer, range, false, from, to, false, copies, true, false, toFile, collate, false,
                                  nullptr, nullptr, flags));
        ASSERT_NE(printer, nullptr);
        EXPECT_TRUE(toFile);
        EXPECT_EQ(printer->outputFileName(), pdf);
        {
            // The block ends the painter, and with it the print job, before the file is read.
            // Without it the PDF would still be incomplete when pdftotext opens it.
            QPainter p(printer.get());
            p.setFont(QFont(QFontDatabase::families().value(0), 12));
            p.drawText(QPointF(200, 400), QStringLiteral("Fehlerbericht Zeile 1"));
        }
        QProcess text;
        // Needs the pdftotext program on the search path. The "-" sends the text to standard
        // output, and if the program cannot be started, waitForFinished() returns false and the
        // test stops there.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(60000));
        EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Fehlerbericht Zeile 1")));
    }
    ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = false;
}
