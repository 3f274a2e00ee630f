#pragma once
// A profile folder and a task folder of the program's own layout, emptied for
// every test, with helpers to lay out folders and profile files, the list
// filled from that tree, and every message and input box answered and
// recorded instead of shown.
#include "TestSupport.h"
#include "PresenterScope.h"
#include "core/ProgramPaths.h"
#include "profiles/ProfileList.h"
#include "profiles/ProfileTree.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/InputBoxW.h"
#include "ui/MsgBoxW.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

class ProfileTreeTest : public ::testing::Test {
protected:
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        base = Paths().ProfileFolder;
        tasks = Paths().TaskFolder;
        for (const QString& folder : {base, tasks}) {
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        QFile::remove(Paths().ProgramLogFile);
        Options().DeleteProfilNoConfirm = false;
        Options().ThemeDarkMode = false;
        presenter.emplace().Answer = [this](const UserBox& r) {
            boxes << r.Prompt;
            boxStyles << r.Style;
            return answers.isEmpty() ? MsgBoxResult::Ok : answers.takeFirst();
        };
        presenter->TextAnswer = [this](const UserTextRequest& r) {
            inputs << r;
            const QString text = typed.isEmpty() ? QString() : typed.takeFirst();
            return text;
        };
    }
    void TearDown() override
    {
        presenter.reset();
    }

    void mkdir(const QString& rel) const { ASSERT_TRUE(QDir().mkpath(base + rel)); }
    void file(const QString& path, const QByteArray& content = "x") const
    {
        QDir().mkpath(path.left(path.lastIndexOf('/')));
        testing_support::WriteAll(path, content);
    }
    // A profile file below the profile folder with the given "Section|Key" values.
    void profile(const QString& rel, const QMap<QString, QString>& values = {}) const
    {
        writeSettings(base + rel, values);
    }
    static void writeSettings(const QString& path, const QMap<QString, QString>& values)
    {
        QDir().mkpath(path.left(path.lastIndexOf('/')));
        SettingsDictionary dic;
        for (auto it = values.begin(); it != values.end(); ++it) {
            const QStringList parts = it.key().split('|');
            ProfileSaveItemDIC(parts[0], parts[1], it.value(), dic);
        }
        if (dic.IsEmpty())
            ProfileSaveItemDIC("General", "CopyMode", "0", dic);
        QString error;
        ASSERT_TRUE(ProfileSaveDIC(dic, path, error)) << error.toStdString();
    }
    static QString value(const QString& path, const QString& section, const QString& key)
    {
        SettingsDictionary dic;
        ProfileLoadDIC(path, dic);
        return ProfileGetItemDIC(section, key, "<none>", dic);
    }
    bool exists(const QString& rel) const { return QFile::exists(base + rel); }

    void fill() { Profilliste_FillFromFolder(list, base, "Profile"); }
    // The row whose display path is given ("" for the root row).
    ProfileListNode* row(const QString& displayPath)
    {
        if (displayPath.isEmpty())
            return list.Root();
        for (int i = 1; i < list.Count(); ++i)
            if (Profilliste_GetFullpathOfNode(list, i) == displayPath)
                return list.Row(i);
        ADD_FAILURE() << "no row " << displayPath.toStdString();
        return nullptr;
    }
    void select(const QString& displayPath) { list.Select(row(displayPath)); }
    // Every row below the root as "display path=path below the profile folder".
    QStringList rows()
    {
        QStringList out;
        for (int i = 1; i < list.Count(); ++i)
            out << Profilliste_GetFullpathOfNode(list, i) + "=" + list.Row(i)->Path().mid(base.size());
        return out;
    }
    static QString programLog()
    {
        return testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ProgramLogFile));
    }

    QString base;
    QString tasks;
    ProfileList list;
    QStringList boxes;
    QList<int> boxStyles;
    QList<int> answers;    // the buttons pressed, in order; OK when none is left
    QStringList typed;     // the input box answers, in order; Cancel when none is left
    QList<UserTextRequest> inputs;
};
