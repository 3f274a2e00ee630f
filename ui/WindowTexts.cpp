/*
 * Reads dropped file names, sets captions, fills the clipboard and measures texts. Dropped names
 * are decoded from the raw bytes of the URI list where there are any, and from the parsed URLs
 * otherwise. The width functions rest on QFontMetrics and give pixels.
 */
#include "ui/WindowTexts.h"

#include "platform/NativeName.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <vector>

bool GetDroppedFileNames(const QMimeData* data, QStringList& files)
{
    if (!data || !data->hasUrls())
        return false;
    QStringList names;
    // The list's own bytes: a name that is not UTF-8 comes percent-encoded
    // byte by byte, which QUrl would turn into replacement characters.
    const QByteArray list = data->data(QStringLiteral("text/uri-list"));
    if (!list.isEmpty()) {
        for (QByteArray line : list.split('\n')) {
            // The lines of a URI list end with CR LF; the split removes the LF and the trimming
            // the CR.
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QByteArray lower = line.left(7).toLower();
            if (lower != "file://")
                continue;
            QByteArray rest = line.mid(7);
            // "file://host/path": only the local host's names are files here.
            const qsizetype slash = rest.indexOf('/');
            if (slash < 0)
                continue;
            const QByteArray host = rest.left(slash);
            if (!host.isEmpty() && host != "localhost")
                continue;
            // Decoding comes after the split into lines, so a line break encoded as %0A stays part
            // of the name.
            names.append(NativeNameText(QByteArray::fromPercentEncoding(rest.mid(slash))));
        }
    } else {
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                names.append(url.toLocalFile());
    }
    if (names.isEmpty())
        return false;
    // Assigned only now, so a drop without usable names leaves the caller's list as it was.
    files = names;
    return true;
}

void SetFormCaptionW(QWidget* form, const QString& caption, bool store)
{
    if (!form)
        return;
    form->setWindowTitle(caption);
    if (store)
        form->setProperty("m_sCaption", caption);
}

bool ClipboardSetText(const QString& text, bool emptyFirst)
{
    // The clipboard belongs to QGuiApplication, so a process with only a core application, or
    // none, gets false.
    if (text.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    if (emptyFirst)
        clipboard->clear();
    clipboard->setText(text);
    // Reading the text back is how a refused or altered text is noticed.
    return clipboard->text() == text;
}

int GetTextWidthW(const QString& text, const QFont& font)
{
    return text.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(text);
}

int WidestTextWidth(const QStringList& texts, const QFont& font)
{
    const QFontMetrics fm(font);
    // An upper bound per text: the characters' advances one by one (kerning
    // in the Latin, Greek and Cyrillic letters narrows a text or leaves it).
    // Beyond them (marks, joined scripts, surrogate pairs) a text is always
    // shaped.
    QHash<char16_t, int> advances;
    std::vector<std::pair<qint64, qsizetype>> bounds;
    bounds.reserve(size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString& text = texts[i];
        // Kept in 64 bits, which leaves room for the marker value that sorts a text to the front
        // and forces its measuring.
        qint64 bound = 0;
        for (const QChar c : text) {
            if (c.unicode() >= 0x0300 && (c.unicode() < 0x0370 || c.unicode() >= 0x0530)) {
                bound = std::numeric_limits<qint64>::max();
                break;
            }
            auto it = advances.find(c.unicode());
            if (it == advances.end())
                it = advances.insert(c.unicode(), fm.horizontalAdvance(c));
            bound += it.value();
        }
        bounds.emplace_back(bound, i);
    }
    // The largest bounds come first, so the search can end early.
    std::sort(bounds.begin(), bounds.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    int widest = 0;
    for (const auto& [bound, i] : bounds) {
        // No later text can be wider. With bounds 90, 70 and 60, if the first text measures 72,
        // the second and third are not measured.
        if (bound <= widest)
            break;
        widest = std::max(widest, fm.horizontalAdvance(texts[i]));
    }
    return widest;
}

int GetTextWidthW(const QString& text, const QWidget* window)
{
    if (text.isEmpty())
        return 0;
    if (!window)
        return GetTextWidthW(text, QFont());
    // Passing the window makes the metrics fit its device resolution.
    return QFontMetrics(window->font(), window).horizontalAdvance(text);
}
