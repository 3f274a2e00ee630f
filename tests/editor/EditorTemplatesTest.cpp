// The copy templates as the copy-mode page applies them agree with the
// profile store's own view of each template: the same copy mode and the
// same settings, nothing more and nothing less.
#include "editor/EditorTemplates.h"

#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "profiles/CopyTemplates.h"
#include "profiles/ProfileFile.h"
#include "settings/Ini.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const EditorField* fieldOf(const QString& control)
{
    for (const EditorField& f : EditorFieldTable())
        if (f.Controls.contains(control))
            return &f;
    return nullptr;
}

TEST(EditorTemplates, EachTemplateAgreesWithTheStoresDefinition)
{
    QDir().mkpath(Paths().ProfileFolder);
    const QString path = Paths().ProfileFolder + QStringLiteral("Template.v4p");
    for (int nr = 1; nr <= kCopyTemplateCount; ++nr) {
        SCOPED_TRACE(nr);
        const CopyTemplate definition = CopyTemplateDefinition(nr);
        const QList<CopyTemplateStep> steps = CopyTemplateSteps(nr);
        ASSERT_FALSE(steps.isEmpty());
        EXPECT_EQ(steps.first().Control, QStringLiteral("cboCopyMode"));
        EXPECT_EQ(steps.first().Value.toInt(), definition.CopyMode);

        // The keys the steps reach are the keys the definition names.
        QStringList reached, named;
        for (qsizetype i = 1; i < steps.size(); ++i) {
            const EditorField* f = fieldOf(steps.at(i).Control);
            ASSERT_NE(f, nullptr) << steps.at(i).Control.toStdString();
            reached << f->Section + u'|' + f->Key;
        }
        for (const CopyTemplateSetting& s : definition.Settings)
            named << s.Section + u'|' + s.Key;
        EXPECT_EQ(reached, named);

        // Applied to an empty profile and saved, the values are the definition's.
        ProfileRecord empty;
        ControlValues controls;
        FillControlsFromProfile(empty, controls);
        ASSERT_TRUE(Kopiervorlage_Einstellen(nr, controls));
        LoadedProfileValues noLoad;
        ProfileRecord collected;
        ASSERT_TRUE(noLoad.Collect(controls, collected, false));
        CurrentProfile() = collected;
        SettingsDictionary dic;
        QFile::remove(path);
        ASSERT_TRUE(ProfilSpeichern(path, dic));
        EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("General"), QStringLiteral("CopyMode"), {}, dic),
                  QString::number(definition.CopyMode));
        for (const CopyTemplateSetting& s : definition.Settings) {
            const QString stored = ProfileGetItemDIC(s.Section, s.Key, {}, dic);
            if (s.AddBits)
                EXPECT_EQ(stored.toLongLong() & s.Value.toLongLong(), s.Value.toLongLong()) << s.Key.toStdString();
            else
                EXPECT_EQ(stored, s.Value) << s.Key.toStdString();
        }
    }
    ControlValues untouched;
    EXPECT_FALSE(Kopiervorlage_Einstellen(0, untouched));
    EXPECT_TRUE(untouched.Order().isEmpty());
    EXPECT_TRUE(CopyTemplateSteps(15).isEmpty());
}

} // namespace
