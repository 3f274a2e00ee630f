#include "copyrun/CopyState.h"

CopyEngineState& CopyState()
{
    static CopyEngineState state;
    return state;
}

CopyEngineHooks& CopyHooks()
{
    static CopyEngineHooks hooks;
    return hooks;
}

QString ShadowCopyPathOf(const QString& sourcePath)
{
    const CopyEngineState& s = CopyState();
    if (s.ShadowCopyDevicePath.isEmpty() || s.ShadowCopyVolumeRoot.isEmpty())
        return {};
    QString root = s.ShadowCopyVolumeRoot;
    if (!root.endsWith(u'/'))
        root += u'/';
    if (!sourcePath.startsWith(root))
        return {};
    QString snapshot = s.ShadowCopyDevicePath;
    if (!snapshot.endsWith(u'/'))
        snapshot += u'/';
    return snapshot + sourcePath.mid(root.size());
}
