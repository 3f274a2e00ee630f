// The machine's sound output: the toolkit's sound effects on the machine's
// audio outputs. The program loads it on first use (system/Sound.cpp).
#include "system/Sound.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <memory>

namespace {

class MachineSoundOutput : public SoundOutput {
public:
    bool HasDevice() override
    {
        if (!QCoreApplication::instance())
            return false;
        return !QMediaDevices::audioOutputs().isEmpty();
    }

    void Play(const QString& path, bool wait) override
    {
        Stop();
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(path));
        QSoundEffect* e = effect.get();
        m_effect = std::move(effect);
        if (!wait) {
            e->play();
            return;
        }
        QEventLoop loop;
        // A file that cannot be decoded never starts; do not wait for it.
        QObject::connect(e, &QSoundEffect::statusChanged, &loop, [e, &loop] {
            if (e->status() == QSoundEffect::Error)
                loop.quit();
        });
        QObject::connect(e, &QSoundEffect::playingChanged, &loop, [e, &loop] {
            if (!e->isPlaying())
                loop.quit();
        });
        e->play();
        if (e->status() != QSoundEffect::Error)
            loop.exec();
    }

    void Stop() override
    {
        if (m_effect) {
            m_effect->stop();
            m_effect.reset();
        }
    }

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

} // namespace

extern "C" Q_DECL_EXPORT SoundOutput* dorader_sound_output()
{
    static MachineSoundOutput output;
    return &output;
}
