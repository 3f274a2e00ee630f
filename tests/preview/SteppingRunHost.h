#pragma once
// A recording run host through which a test steps into a run: it is told
// every text a progress element gets, as the run shows it, and every time a
// walk asks for its pause between disk accesses.
#include "core/RunHost.h"

#include <QString>
#include <functional>

class SteppingRunHost : public RecordingRunHost {
public:
    std::function<void(int index, const QString& text)> OnInfo;
    // How often a walk asked for the pause between disk accesses, which
    // it makes before each entry (none here).
    mutable int DelaysAsked = 0;
    int AccessDelayMs() const override
    {
        ++DelaysAsked;
        return 0;
    }
    void SetVorgangInfo(int index, const QString& caption) override
    {
        RecordingRunHost::SetVorgangInfo(index, caption);
        if (OnInfo)
            OnInfo(index, caption);
    }
};
