/*
 * The tests write a profile settings file, build the list from it, call
 * Profilliste_ShowProfilInfos on the row and compare the texts, cells and icon the row then holds.
 * Icon files are assembled byte by byte in memory, so a case can choose size, colour depth and
 * number of images. Errors reach the tests through recordReport, which the fixture hands to
 * GlobalStateScope and which stores the text in g_report. A profile has to be written before
 * fill(), and a row fetched after it.
 */
#include "GlobalStateScope.h"
#include "ProfileTreeFixture.h"
#include "controls/ProfileListImages.h"
#include "core/ErrorHandler.h"
#include "profiles/ProfileInfo.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"

#include <QPixmap>
#include <QtEndian>

namespace {

struct IconImage {
    int size;
    int bits;
    char pixels = '\x7f'; // every byte of the colour pixels
};

// An icon file of bitmap images (24 or 32 bits per pixel, with their mask).
QByteArray iconFile(const QList<IconImage>& images)
{
    // The six-byte header holds a zero word, the type 1 and the image count. The zero fill
    // supplies the first word and the fields that are not set below.
    QByteArray header(6, '\0');
    qToLittleEndian<quint16>(1, header.data() + 2);
    qToLittleEndian<quint16>(quint16(images.size()), header.data() + 4);
    QByteArray directory;
    QByteArray data;
    // Offsets count from the start of the file, so the directory's length must be known before any
    // image is added: with two images the data starts at 6 + 16 * 2 = 38.
    const int dataStart = 6 + 16 * int(images.size());
    for (const IconImage& im : images) {
        QByteArray dib(40, '\0');
        qToLittleEndian<quint32>(40, dib.data());
        qToLittleEndian<qint32>(im.size, dib.data() + 4);
        // The height in a bitmap header inside an icon covers the colour rows and the mask rows
        // together, so a 16 pixel image states 32.
        qToLittleEndian<qint32>(im.size * 2, dib.data() + 8);
        qToLittleEndian<quint16>(1, dib.data() + 12);
        qToLittleEndian<quint16>(quint16(im.bits), dib.data() + 14);
        // Rows are padded to whole 32-bit units. 16 pixels at 24 bits are 384 bits, (384 + 31) /
        // 32 = 12 units, 48 bytes; the one-bit mask row of 16 pixels takes one unit, 4 bytes.
        const int stride = ((im.size * im.bits + 31) / 32) * 4;
        dib.append(QByteArray(stride * im.size, im.pixels));
        const int maskStride = ((im.size + 31) / 32) * 4;
        // Zero mask bits leave the pixels opaque, so the colour bytes are what a reader of the
        // picture sees.
        dib.append(QByteArray(maskStride * im.size, '\0'));
        QByteArray entry(16, '\0');
        entry[0] = char(im.size);
        entry[1] = char(im.size);
        qToLittleEndian<quint16>(1, entry.data() + 4);
        qToLittleEndian<quint16>(quint16(im.bits), entry.data() + 6);
        qToLittleEndian<quint32>(quint32(dib.size()), entry.data() + 8);
        // The offset is taken before this image is appended to data. A 16 pixel, 24-bit image has
        // 40 + 768 + 64 = 872 bytes, so a second one would start at 38 + 872 = 910.
        qToLittleEndian<quint32>(quint32(dataStart + data.size()), entry.data() + 12);
        directory += entry;
        data += dib;
    }
    return header + directory + data;
}

QIcon marker()
{
    QPixmap p(4, 4);
    p.fill(Qt::red);
    return QIcon(p);
}

// An icon a row held before, which no image list has.
const ProfileRowIconData kBefore{ProfileRowIconData::ProfileImage, "before", {}};

// Holds the latest report only, because each call of recordReport overwrites the one before.
QString g_report;
void recordReport(const QString& report, const AppError&) { g_report = report; }

} // namespace

class ProfileInfoTest : public ProfileTreeTest {
protected:
    void SetUp() override
    {
        ProfileTreeTest::SetUp();
        g_report.clear();
    }
    testing_support::GlobalStateScope state_{recordReport};
    // Refills the list for each set of values and looks the row up afterwards, so the row is read
    // from the file just written.
    ProfileListNode* shown(const QMap<QString, QString>& values)
    {
        profile("Tag.v4p", values);
        fill();
        ProfileListNode* r = row("Tag");
        Profilliste_ShowProfilInfos(list, r);
        return r;
    }
};

TEST_F(ProfileInfoTest, ColumnsAndCellsFromTheProfileFile)
{
    const double lastStart = ToDateValue(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    // Without CopyMode the text is "1:1 Kopie", while the number 7 has no name and gives an empty
    // text. A LastStart of 0 shows "-" just like a missing one. Notes are cut at the first "°^",
    // so "erste°^zweite°^dritte" shows "erste".
    const struct {
        QMap<QString, QString> values;
        QString copyMode;
        QString lastStart;
        QString notes;
    } cases[] = {
        {{{"General|CopyMode", "3"}}, "Synchronisieren", "-", ""},
        {{{"General|CopyMode", "7"}, {"General|LastStart", "0"}}, "", "-", ""},
        {{{"General|Notes", "erste°^zweite°^dritte"}}, "1:1 Kopie", "-", "erste"},
        {{{"General|Notes", "nur eine"}, {"General|CopyMode", "5"}}, "Sicherung", "-", "nur eine"},
        {{{"General|LastStart", DateValueToE10Text(lastStart)}}, "1:1 Kopie",
         FormatDateValue(lastStart, TimeFormats().DateTimeDisplayFormat), ""},
    };
    for (const auto& c : cases) {
        const ProfileListNode* r = shown(c.values);
        EXPECT_EQ(r->ColumnText(2), c.copyMode);
        EXPECT_EQ(r->Cell("copymode").toString(), c.copyMode);
        EXPECT_EQ(r->ColumnText(3), c.lastStart);
        EXPECT_EQ(r->Cell("laststart").toString(), c.lastStart);
        EXPECT_EQ(r->ColumnText(4), c.notes);
        EXPECT_EQ(r->Cell("notes").toString(), c.notes);
    }
    EXPECT_TRUE(g_report.isEmpty());
    // Makes sure the expected date text differs from the placeholder; otherwise the last case
    // could pass without a date being shown.
    EXPECT_NE(FormatDateValue(lastStart, TimeFormats().DateTimeDisplayFormat), "-");
}

TEST_F(ProfileInfoTest, MissingFileShowsTheDefaults)
{
    profile("Tag.v4p");
    fill();
    ProfileListNode* r = row("Tag");
    // The file goes after the list was filled, so the row still exists while its settings can no
    // longer be read.
    QFile::remove(r->Path());
    Profilliste_ShowProfilInfos(list, r);
    EXPECT_EQ(r->ColumnText(2), "1:1 Kopie");
    EXPECT_EQ(r->ColumnText(3), "-");
    EXPECT_EQ(r->ColumnText(4), "");
    EXPECT_TRUE(g_report.isEmpty());
}

TEST_F(ProfileInfoTest, ValueThatIsNoNumberKeepsWhatWasWrittenBefore)
{
    profile("Tag.v4p", {{"General|CopyMode", "4"}, {"General|LastStart", "gestern"}, {"General|Notes", "n"}});
    fill();
    ProfileListNode* r = row("Tag");
    // A value of its own in the cell tells "left alone" apart from "reset to the placeholder". The
    // values are handled in the order copy mode, last start, notes: "gestern" ends the work, so
    // the copy mode is already written and the notes are never reached.
    r->SetCell("laststart", "vorher");
    Profilliste_ShowProfilInfos(list, r);
    EXPECT_EQ(r->Cell("copymode").toString(), "Auffüllen");
    EXPECT_EQ(r->Cell("laststart").toString(), "vorher");
    EXPECT_FALSE(r->Cell("notes").isValid());
    EXPECT_TRUE(g_report.contains("Profilliste_ShowProfilInfos")) << g_report.toStdString();
}

TEST_F(ProfileInfoTest, OwnIconOnlyWhenItIsOneSmallImage)
{
    // Only a single image of 16 pixels at 24 bits is taken. A second image, a larger size, 32 bits
    // or an empty directory each leave the row's icon as it was.
    const struct {
        QList<IconImage> images;
        bool taken;
    } cases[] = {
        {{{16, 24}}, true},
        {{{16, 24}, {16, 24}}, false},
        {{{32, 24}}, false},
        {{{16, 32}}, false},
        {{}, false},
    };
    const ProfileListImages& images = ProfileListImagesOf(list);
    for (const auto& c : cases) {
        profile("Tag.v4p", {{"General|IconFileName", "tag.ico"}});
        file(base + "Tag.ico", iconFile(c.images));
        fill();
        ProfileListNode* r = row("Tag");
        r->Icon = kBefore;
        Profilliste_ShowProfilInfos(list, r);
        EXPECT_EQ(r->Icon != kBefore, c.taken) << c.images.size();
        if (c.taken) {
            EXPECT_EQ(r->Icon.From, ProfileRowIconData::OwnIconFile);
            EXPECT_EQ(images.Picture(r->Icon).pixmap(16, 16).size(), QSize(16, 16));
        }
    }
    // The picture follows the file's content when the row is shown again.
    profile("Tag.v4p", {{"General|IconFileName", "tag.ico"}});
    // All colour bytes are equal, so the expected pixel does not depend on the order of the
    // channels.
    file(base + "Tag.ico", iconFile({{16, 24, '\x10'}}));
    fill();
    ProfileListNode* r = row("Tag");
    Profilliste_ShowProfilInfos(list, r);
    // Asks for the picture anew on each call, through the icon data the row holds at that moment.
    const auto pixel = [&] { return images.Picture(r->Icon).pixmap(16, 16).toImage().pixel(0, 0); };
    EXPECT_EQ(pixel(), qRgb(0x10, 0x10, 0x10));
    file(base + "Tag.ico", iconFile({{16, 24, '\x20'}}));
    EXPECT_EQ(pixel(), qRgb(0x10, 0x10, 0x10)); // until then the row keeps what it read
    Profilliste_ShowProfilInfos(list, r);
    EXPECT_EQ(pixel(), qRgb(0x20, 0x20, 0x20));

    // A list without the windows' pictures takes no icon from the file.
    list.Pictures.reset();
    fill();
    r = row("Tag");
    Profilliste_ShowProfilInfos(list, r);
    EXPECT_TRUE(r->Icon.IsNull());
    // Only the icon depends on the pictures; the text columns are filled as before.
    EXPECT_EQ(r->ColumnText(2), "1:1 Kopie");
}

TEST_F(ProfileInfoTest, OtherIconNamesAreImageListKeys)
{
    const QIcon builtIn = marker();
    ProfileListImages& images = ProfileListImagesOf(list);
    images.ProfileIcons.insert("Tag.ico", builtIn);
    profile("Tag.v4p", {{"General|IconFileName", "Tag.ico"}}); // not the lower-case name of the own file
    // The own icon file exists as well, so the check below shows that a name in this spelling
    // picks the image list entry and not the file. Equal cache keys mean the very icon inserted
    // above.
    file(base + "Tag.ico", iconFile({{16, 24}}));
    fill();
    ProfileListNode* r = row("Tag");
    Profilliste_ShowProfilInfos(list, r);
    EXPECT_EQ(images.Picture(r->Icon).cacheKey(), builtIn.cacheKey());

    profile("Tag.v4p", {{"General|IconFileName", "k99"}}); // no such key: the icon stays
    r->Icon = kBefore;
    Profilliste_ShowProfilInfos(list, r);
    EXPECT_EQ(r->Icon, kBefore);
}

TEST_F(ProfileInfoTest, TooltipNamesTheFirstCheckedFolders)
{
    // Q0 has no check value and is passed over, Q1 is the first checked source, and Q2 is not
    // named although it is checked. Both -1 and 1 count as checked. In the second case a checked
    // source without a destination adds no folder lines, so the tip ends after the last start.
    const struct {
        QMap<QString, QString> values;
        QString tooltipEnd;
    } cases[] = {
        {{{"SourceFolder|Q0", "/q0"}, {"SourceFolder|Q1", "/q1"}, {"SourceFolder|Q1Check", "-1"},
          {"SourceFolder|Q2", "/q2"}, {"SourceFolder|Q2Check", "-1"}, {"DestFolder|Z0", "/z0"},
          {"DestFolder|Z0Check", "1"}},
         "\r\nQuelle: /q1\r\nZiel: /z0"},
        {{{"SourceFolder|Q1", "/q1"}, {"SourceFolder|Q1Check", "-1"}}, "\r\nLetzter Start: -"},
        {{{"SourceFolder|Q0", "/q0"}, {"SourceFolder|Q0Check", "0"}}, "\r\nLetzter Start: -"},
    };
    for (const auto& c : cases) {
        const ProfileListNode* r = shown(c.values);
        const QString tip = Profillist_GetToolTipText(r);
        EXPECT_TRUE(tip.startsWith("Kopiermodus: 1:1 Kopie\r\nLetzter Start: -")) << tip.toStdString();
        EXPECT_TRUE(tip.endsWith(c.tooltipEnd)) << tip.toStdString();
    }
    // A check value that is no number empties the whole tooltip instead of dropping one line, and
    // the error is reported. The list is not refilled, so the tooltip takes the folders from the
    // file.
    profile("Tag.v4p", {{"SourceFolder|Q0", "/q0"}, {"SourceFolder|Q0Check", "ja"}});
    EXPECT_EQ(Profillist_GetToolTipText(row("Tag")), "");
    EXPECT_TRUE(g_report.contains("Profillist_GetToolTipText"));
}
