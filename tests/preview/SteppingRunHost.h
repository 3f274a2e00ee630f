#pragma once
// A recording run host through which a test steps into a run: it is told
// every text a progress element gets, as the run shows it.
#include "core/RunHost.h"

#include <QString>
#include <functional>

class SteppingRunHost : public RecordingRunHost {
public:
    std::function<void(int index, const QString& text)> OnInfo;
    void SetVorgangInfo(int index, const QString& caption) override
    {
        RecordingRunHost::SetVorgangInfo(index, caption);
        if (OnInfo)
            OnInfo(index, caption);
    }
};
