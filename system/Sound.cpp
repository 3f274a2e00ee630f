#include "system/Sound.h"

#include "core/ProgramModules.h"
#include "settings/ModuleMissingText.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

#include <atomic>

namespace {

// Stands in for the sound module when it cannot be loaded: the program
// log says so once, and the calls do nothing, as on a machine without audio.
class MissingSoundOutput : public SoundOutput {
public:
    explicit MissingSoundOutput(const QString& reason) : m_reason(reason) {}
    bool HasDevice() override
    {
        if (!m_told.exchange(true))
            LogProtokoll(ModuleMissingText(TL(8881, QStringLiteral("Die Tonausgabe")), QStringLiteral("sound"), m_reason),
                         true);
        return false;
    }
    void Play(const QString&, bool) override {}
    void Stop() override {}

private:
    QString m_reason;
    std::atomic<bool> m_told{false};
};

SoundOutput& machineOutput()
{
    static SoundOutput* const output = [] () -> SoundOutput* {
        QString error;
        using Make = SoundOutput* (*)();
        if (auto make = reinterpret_cast<Make>(ProgramModuleFunction(QStringLiteral("sound"), "dorader_sound_output", &error)))
            return make();
        return new MissingSoundOutput(error);
    }();
    return *output;
}

SoundOutput*& currentOutput()
{
    static SoundOutput* output = nullptr;
    return output;
}

SoundOutput& output() { return currentOutput() ? *currentOutput() : machineOutput(); }

} // namespace

void SetSoundOutput(SoundOutput* o) { currentOutput() = o; }

bool CheckSoundcard() { return output().HasDevice(); }

void PlayWaveSound(const QString& path, bool wait)
{
    if (!CheckSoundcard())
        return;
    output().Play(path, wait);
}

void SoundStoppen() { output().Stop(); }
