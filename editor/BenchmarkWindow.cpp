#include "editor/BenchmarkWindow.h"

#include "editor/ProfileEditorOpener.h"
#include "settings/Translate.h"
#include "system/AppTitle.h"

namespace {

BenchmarkWindowOpener& opener()
{
    static BenchmarkWindowOpener o;
    return o;
}

} // namespace

BenchmarkFolders BenchmarkFoldersOf(const EditorRows& sources, const EditorRows& targets)
{
    BenchmarkFolders f;
    if (!sources.isEmpty())
        f.Source = sources.first().Text;
    if (!targets.isEmpty())
        f.Target = targets.first().Text;
    return f;
}

void SetBenchmarkWindowOpener(BenchmarkWindowOpener o) { opener() = std::move(o); }
bool BenchmarkWindowOpenerInstalled() { return bool(opener()); }

bool ShowBenchmarkWindow(QWidget* owner, const BenchmarkFolders& folders)
{
    if (opener()) {
        opener()(owner, folders);
        return true;
    }
    if (EditorHost().StatusbarSetTextLeft)
        EditorHost().StatusbarSetTextLeft(
            WindowNotAvailableText(TL(5502, QStringLiteral("Kopiergeschwindigkeit testen"))));
    return false;
}
