/*
 * Turns picture files into window and list icons. SetIcon2 finds the top owner, has
 * ProgramIconPixmap draw the group at the style's two sizes and merges the result with the
 * window's previous icon. GetIcons takes its order from IconGroupFiles and its images from
 * iconAt32. The list is a hash, so the folder order survives only in the numbers of its keys.
 */
#include "ui/AppIcon.h"
#include "core/ProgramPaths.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QStyle>
#include <QWidget>
#include <algorithm>

// Q_INIT_RESOURCE has to be used outside any namespace, hence this global function. The call keeps
// the pictures reachable when they are linked in from a static library.
static void initWindowIconResources() { Q_INIT_RESOURCE(windowicons); }

namespace {

// The sizes the program's icons are drawn at; other sizes are scaled from
// the nearest larger one.
constexpr int kDrawnSizes[] = {16, 32, 48, 64};

// The icon made of the group's pictures at the two sizes; a size whose
// picture does not load keeps what the window had at that size.
QIcon windowIconSizes(const QWidget* window, const QPixmap& small, const QPixmap& large, int smallSize, int largeSize)
{
    const QIcon before = window->windowIcon();
    QIcon icon;
    // If the window had no icon at that size either, the null pixmap is ignored by addPixmap.
    icon.addPixmap(small.isNull() ? before.pixmap(smallSize) : small);
    icon.addPixmap(large.isNull() ? before.pixmap(largeSize) : large);
    return icon;
}

// The image of an icon file at 32 by 32 pixels: the image of that size, else
// the smallest larger one scaled down, else the largest scaled up.
QImage iconAt32(const QString& path)
{
    constexpr int kSize = 32;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&file, "ico");
    QImage best;
    // The reader may report 0 images for a file it cannot count; the lower bound of 1 still lets
    // the first image be tried.
    for (int i = 0; i < std::max(reader.imageCount(), 1); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.isNull())
            return QImage(); // a damaged image makes the whole file unusable
        const int side = std::max(image.width(), image.height());
        const int bestSide = std::max(best.width(), best.height());
        // Sizes 16, 48, 32, 256 in this order: 16 is taken first, 48 replaces it by reaching 32,
        // 32 replaces 48 as the smaller sufficient one, and 256 loses. Of two equal sizes the
        // earlier image stays.
        const bool better = best.isNull() || (side >= kSize && (bestSide < kSize || side < bestSide))
                            || (bestSide < kSize && side > bestSide);
        if (better)
            best = image;
    }
    if (best.isNull() || best.size() == QSize(kSize, kSize))
        return best;
    // The aspect ratio is kept, so a 64 by 32 image becomes 32 by 16, not a square.
    return best.scaled(kSize, kSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool isNumberedGroup(const QString& name, quint64* number)
{
    // Testing for the digits 0 to 9 first keeps out signs and spaces, which the conversion alone
    // might accept.
    if (name.isEmpty() || !std::all_of(name.begin(), name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    bool ok = false;
    *number = name.toULongLong(&ok);
    // A number too large for 64 bits fails here, and its file is then sorted among the named ones.
    return ok;
}

} // namespace

QWidget* WindowOwner(QWidget* window)
{
    // Going to window() first lets callers pass a child widget as well as a window.
    QWidget* parent = window ? window->window()->parentWidget() : nullptr;
    return parent ? parent->window() : nullptr;
}

QWidget* TopOwner(QWidget* window)
{
    QWidget* top = window;
    // When the step limit is reached, the window found so far counts as the top owner. A null
    // window gives null.
    for (int step = 0; top && step < kMaxOwnerSteps; ++step) {
        QWidget* owner = WindowOwner(top);
        if (!owner)
            break;
        top = owner;
    }
    return top;
}

QPixmap ProgramIconPixmap(const QString& group, int size)
{
    initWindowIconResources();
    if (size <= 0)
        return QPixmap();
    const auto file = [&](int drawn) { return QStringLiteral(":/windowicons/%1_%2.png").arg(group).arg(drawn); };
    // The largest drawn size is preset for requests above it. Size 20 is scaled down from 32, size
    // 100 is scaled up from 64.
    int source = kDrawnSizes[std::size(kDrawnSizes) - 1];
    for (int drawn : kDrawnSizes)
        if (drawn >= size) {
            source = drawn;
            break;
        }
    QPixmap pixmap(file(source));
    if (pixmap.isNull() || pixmap.width() == size)
        return pixmap;
    return pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void SetIcon2(QWidget* window, const QString& group, bool owner)
{
    if (!window)
        return;
    QWidget* top = TopOwner(window);
    const QStyle* style = window->style();
    const int smallSize = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, window);
    const int largeSize = style->pixelMetric(QStyle::PM_LargeIconSize, nullptr, window);
    const QPixmap small = ProgramIconPixmap(group, smallSize);
    const QPixmap large = ProgramIconPixmap(group, largeSize);
    // With neither picture found, both the window and its owner keep their icons.
    if (small.isNull() && large.isNull())
        return;
    // The window and its top owner share the one icon.
    const QIcon icon = windowIconSizes(window, small, large, smallSize, largeSize);
    window->setWindowIcon(icon);
    // Owners between the window and the top one are not changed.
    if (owner && top != window)
        top->setWindowIcon(icon);
}

void DestroyIcons2(QWidget* window)
{
    if (!window)
        return;
    QWidget* top = TopOwner(window);
    window->setWindowIcon(QIcon());
    if (top != window)
        top->setWindowIcon(QIcon());
}

QString ProgramIconFolder() { return Paths().AppFolder + QStringLiteral("/icons"); }

QStringList IconGroupFiles(const QString& folder)
{
    struct Group {
        bool Numbered;
        quint64 Number;
        QString File;
    };
    QList<Group> groups;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.ico")}, QDir::Files | QDir::Hidden);
    for (const QString& file : files) {
        // The name filter ignores case, so ".ICO" files come through too; cutting four characters
        // suits either spelling.
        const QString name = file.chopped(4);
        quint64 number = 0;
        const bool numbered = isNumberedGroup(name, &number);
        groups.append({numbered, number, file});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // "2.ico" comes before "10.ico", and both before "a.ico". "7.ico" and "007.ico" have equal
    // numbers and fall through to the name comparison. The last plain comparison separates names
    // that differ only in case, so the order does not depend on how the folder was read.
    std::sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) {
        if (a.Numbered != b.Numbered)
            return a.Numbered;
        if (a.Numbered && a.Number != b.Number)
            return a.Number < b.Number;
        const int order = collator.compare(a.File, b.File);
        return order != 0 ? order < 0 : a.File < b.File;
    });
    QStringList out;
    for (const Group& g : groups)
        out << g.File;
    return out;
}

void GetIcons(const QString& folder, QHash<QString, QIcon>& list)
{
    list.clear();
    int k = 0;
    for (const QString& file : IconGroupFiles(folder)) {
        const QImage image = iconAt32(folder + u'/' + file);
        // Stopping leaves the keys without gaps: if the second of three files is damaged, the list
        // holds just "k1".
        if (image.isNull())
            break;
        list.insert(QStringLiteral("k%1").arg(++k), QIcon(QPixmap::fromImage(image)));
    }
}
