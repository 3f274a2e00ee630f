#pragma once
// Wave sounds at the end of a run and for logged events. Where the machine
// has no audio output the calls do nothing and report nothing.
#include <QString>

// True when at least one audio output device exists.
bool CheckSoundcard();
// Plays the wave file; with wait true returns once it has ended.
void PlayWaveSound(const QString& path, bool wait);
// Stops the sound that is playing.
void SoundStoppen();
