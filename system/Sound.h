#pragma once
// Wave sounds at the end of a run and for logged events. Where the machine
// has no audio output the calls do nothing and report nothing.
//
// The calls reach the machine through one SoundOutput: the toolkit's sound
// effects on the machine's audio outputs. Tests put a recording output in
// its place, one that may also have no device at all.
#include <QString>

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // True when at least one audio output device exists.
    virtual bool HasDevice() = 0;
    // Plays the wave file after stopping the one playing; with wait true
    // returns once it has ended (or could not start).
    virtual void Play(const QString& path, bool wait) = 0;
    virtual void Stop() = 0;
};
// nullptr puts the machine's output back.
// A seam for test doubles only; the program keeps the system's own.
void SetSoundOutput(SoundOutput* output);

// True when at least one audio output device exists.
bool CheckSoundcard();
// Plays the wave file; with wait true returns once it has ended.
void PlayWaveSound(const QString& path, bool wait);
// Stops the sound that is playing.
void SoundStoppen();
