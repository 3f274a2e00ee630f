#pragma once
// The program's global state for the length of a scope: what the scope finds
// when it begins comes back when it ends, whatever the test changed between.
// CoreStateScope keeps the run mode (Mode()) and the error presenter, for the
// tests of the libraries below the program options; GlobalStateScope keeps
// the program options (Options()) and the current profile
// (CurrentProfile()) as well. Given a presenter, either installs it for its
// length. A fixture holds one as its first member, so that it is put back
// after everything else the fixture holds is gone.
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "profiles/CurrentProfile.h"
#include "settings/ProgramOptions.h"

namespace testing_support {

class CoreStateScope {
public:
    CoreStateScope() : m_mode(Mode()), m_errors(SetErrorPresenter(nullptr)) { SetErrorPresenter(m_errors); }
    explicit CoreStateScope(ErrorPresenter errors) : m_mode(Mode()), m_errors(SetErrorPresenter(errors)) {}
    ~CoreStateScope()
    {
        Mode() = m_mode;
        SetErrorPresenter(m_errors);
    }
    CoreStateScope(const CoreStateScope&) = delete;
    CoreStateScope& operator=(const CoreStateScope&) = delete;

private:
    RunMode m_mode;
    ErrorPresenter m_errors;
};

class GlobalStateScope : public CoreStateScope {
public:
    GlobalStateScope() : m_options(Options()), m_profile(CurrentProfile()) {}
    explicit GlobalStateScope(ErrorPresenter errors)
        : CoreStateScope(errors), m_options(Options()), m_profile(CurrentProfile())
    {
    }
    ~GlobalStateScope()
    {
        CurrentProfile() = m_profile;
        Options() = m_options;
    }

private:
    ProgramOptions m_options;
    ProfileRecord m_profile;
};

} // namespace testing_support
