#include "editor/PageLayouts.h"

using namespace Page;

// The copy mode and its templates, the copy and deletion rules, the file
// and structure conflicts, the master folder, the reference file and the
// copy options.
namespace {

PageLayout copyModePage()
{
    return {
        heading(1004, QStringLiteral("Kopiermodus"), QStringLiteral("Label1(1)")),
        control(QStringLiteral("cboCopyMode")),
        display(QStringLiteral("txtVorlageBeschreibung(1)")),
        heading(2838, QStringLiteral("Kopiervorlage"), QStringLiteral("Label1(13)")),
        row(),
        control(QStringLiteral("cboStandard(0)")),
        button(QStringLiteral("cmdVorlageUebernehmen"), 2952, QStringLiteral("Übernehmen")),
        end(),
        display(QStringLiteral("txtVorlageBeschreibung(0)")),
        heading(5809, QStringLiteral("Kopierrichtung"), QStringLiteral("Label1(5)")),
        row(),
        picture(QStringLiteral("imgCopyDir(0)"), QStringLiteral("folder")),
        picture(QStringLiteral("imgCopyDir(2)"), QStringLiteral("sync")),
        picture(QStringLiteral("imgCopyDir(3)"), QStringLiteral("arrow")),
        picture(QStringLiteral("imgCopyDir(1)"), QStringLiteral("folder")),
        stretch(),
        end(),
        stretch(),
    };
}

} // namespace

PageLayout CopyPageLayouts(int page)
{
    switch (page) {
    case 0:
        return copyModePage();
    default:
        return {};
    }
}
