#pragma once
// What the options dialog's tests share: the dialog opened on a page over a
// stand-in main window, its messages collected instead of shown, and a
// control found by the schema id of its row.
#include "options/frmMainOptions.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

inline std::unique_ptr<frmMainOptions> OpenOptionsDialog(OptionsHost& host, QStringList& shown, int page)
{
    auto dlg = std::make_unique<frmMainOptions>(&host);
    const auto collect = [&shown](const QString& text) { shown << text; };
    dlg->ShowMessage = collect;
    dlg->ShowNote = collect;
    dlg->Form_Load();
    dlg->m_OptionsNr = page;
    dlg->show();
    return dlg;
}

template <class W> W* OptionControl(frmMainOptions& dlg, const char* id)
{
    W* w = qobject_cast<W*>(dlg.ControlOf(QString::fromLatin1(id)));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

} // namespace testing_support
