#include "system/NetTransfer.h"

#include "core/ProgramModules.h"
#include "settings/ModuleMissingText.h"

bool RunNetTransfer(const NetTransferRequest& request, NetTransferEvents& events, NetTransferOutcome& outcome,
                    const QString& feature, QString& missingText)
{
    QString reason;
    const auto transfer = reinterpret_cast<NetTransferFunction>(
        ProgramModuleFunction(QStringLiteral("net"), "dorader_net_transfer", &reason));
    if (!transfer) {
        missingText = ModuleMissingText(feature, QStringLiteral("net"), reason);
        return false;
    }
    transfer(request, events, outcome);
    return true;
}
