#include "system/Sound.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

std::unique_ptr<QSoundEffect>& player()
{
    static std::unique_ptr<QSoundEffect> effect;
    return effect;
}

} // namespace

bool CheckSoundcard()
{
    if (!QCoreApplication::instance())
        return false;
    return !QMediaDevices::audioOutputs().isEmpty();
}

void PlayWaveSound(const QString& path, bool wait)
{
    if (!CheckSoundcard())
        return;
    SoundStoppen();
    auto effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl::fromLocalFile(path));
    QSoundEffect* e = effect.get();
    player() = std::move(effect);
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

void SoundStoppen()
{
    if (player()) {
        player()->stop();
        player().reset();
    }
}
