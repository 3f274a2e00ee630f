#pragma once
// Dark mode for the length of a scope, as the program's dark-mode switch
// leaves it after a restart: the option on (in the program options and the
// logs' copy) and the dark bar theme 25 applied through ChangeTheme. The
// options and the theme before it come back at the end.
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "ui/Themes.h"

namespace testing_support {

class DarkModeScope {
public:
    explicit DarkModeScope(bool dark) : m_dark(Options().ThemeDarkMode), m_theme(Options().ToolbarTheme)
    {
        apply(dark, dark ? 25 : m_theme);
    }
    ~DarkModeScope() { apply(m_dark, m_theme); }
    DarkModeScope(const DarkModeScope&) = delete;
    DarkModeScope& operator=(const DarkModeScope&) = delete;

private:
    static void apply(bool dark, int theme)
    {
        Options().ThemeDarkMode = dark;
        CurrentLogOptions().ThemeDarkMode = dark;
        Options().ToolbarTheme = theme;
        ChangeTheme(theme, false, false, false);
    }
    bool m_dark;
    int m_theme;
};

} // namespace testing_support
