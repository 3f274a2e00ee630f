#include "ui/FormPosition.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"

#include "TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("WindowPos");

struct Window : QWidget {
    explicit Window(const QRect& r)
    {
        setObjectName(QStringLiteral("frmProbe"));
        setGeometry(r);
    }
};

} // namespace

TEST(FormPosition, APlacementComesBackAsSavedAndOnlyWhenSaved)
{
    ProfileDeleteSection(kSection, Paths().SettingsFile);
    const QRect designed(5, 6, 300, 200);
    {
        Window fresh(designed);
        Load_Form_Position(&fresh, kSection);
        EXPECT_EQ(fresh.geometry(), designed); // nothing saved yet
    }
    {
        Window saved(QRect(120, 80, 410, 260));
        Save_Form_Position(&saved, kSection);
    }
    const struct {
        bool sizeOnly;
        bool positionOnly;
        QRect expected;
    } cases[] = {
        {false, false, QRect(120, 80, 410, 260)},
        {true, false, QRect(5, 6, 410, 260)},
        {false, true, QRect(120, 80, 300, 200)},
    };
    for (const auto& c : cases) {
        Window w(designed);
        Load_Form_Position(&w, kSection, -1, -1, 640, 480, c.sizeOnly, c.positionOnly);
        EXPECT_EQ(w.geometry(), c.expected) << c.sizeOnly << c.positionOnly;
    }

    // A marker other than the one the saver writes restores nothing.
    ProfileLoadAndSaveItemDIC(kSection, QStringLiteral("frmProbe_Init"), QStringLiteral("1"), QString());
    Window w(designed);
    Load_Form_Position(&w, kSection);
    EXPECT_EQ(w.geometry(), designed);
}

TEST(HelpTopic, AMissingHelpFileIsReportedOnce)
{
    const QString saved = Paths().HelpFile;
    Paths().HelpFile = testing_support::DataFolder() + QStringLiteral("/nicht-da.chm");
    QStringList shown;
    SetMsgBoxAnswer([&](const MsgBoxRequest& r) {
        shown << r.Prompt;
        return MsgBoxResult::Ok;
    });
    ShowHelpTopic(QStringLiteral("fortschrittsanzeige.htm"));
    ShowHelpTopic(QStringLiteral("fortschrittsanzeige.htm"));
    SetMsgBoxAnswer({});
    Paths().HelpFile = saved;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("nicht-da.help")));
}
