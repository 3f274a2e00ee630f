#pragma once
// The chain group of the profile record, read and written by
// profiles/ProfileChain.h.
#include <QString>
#include <QStringList>

struct ProfileChainSettings {
    QString ChainProfile;                  // "\Work\Daily"; empty: no chain
    bool ChainOnlyIfNotCancelled = false;  // only when this profile's start was not cancelled
    bool ChainActive = false;
    bool ChainOnManualRun = false;         // a copy run started by hand
    bool ChainOnScheduler = false;         // a start by a scheduler task
    bool ChainOnCommandLine = false;       // a start from the command line
    bool ChainOnCopyPreview = false;       // building a copy preview
};
