#pragma once
// Records the profile editors a test opens instead of showing them modally:
// the file, the caption, the page asked for and the screenshot format of
// each opening.
#include "editor/ProfileEditorOpener.h"
#include "editor/frmPE.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace testing_support {

struct EditorOpenings {
    struct Opening {
        QString Path;
        QString Caption;
        int Page = 0;
        bool PageAsked = false;
        int ScreenshotFormat = 0;
    };
    QList<Opening> Openings;

    EditorOpenings()
    {
        EditorHost().ShowModal = [this](frmPE& e) {
            Openings.append({e.m_sProfilpfad, e.windowTitle(), e.m_EigenschaftNr, e.m_EigenschaftNrFromKontextMenu,
                             e.m_bMakeScreenshots});
        };
    }
    ~EditorOpenings()
    {
        EditorHost() = ProfileEditorHost{};
    }
    EditorOpenings(const EditorOpenings&) = delete;
    EditorOpenings& operator=(const EditorOpenings&) = delete;

    QStringList Paths() const
    {
        QStringList p;
        for (const Opening& o : Openings)
            p << o.Path;
        return p;
    }
};

} // namespace testing_support
