#include "engine/frmKV.h"
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "copyrun/CopyState.h"
#include "settings/Translate.h"
#include "ui/AppIcon.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QCloseEvent>

frmKV::frmKV(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmKV"));
    Form_Initialize();
    Form_Load();
}

frmKV::~frmKV()
{
    Form_QueryUnload();
}

void frmKV::Form_Initialize()
{
    try {
        SetFormCaptionW(this, TL(4082, QStringLiteral("Dorader - Kopiervorgang")), false);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_Initialize"), QStringLiteral("frmKV"), 0,
                         AppErrorFromException(e, QStringLiteral("Form_Initialize")));
    }
}

void frmKV::Form_Load()
{
    SetIcon2(this, QStringLiteral("AAA"), true);
}

void frmKV::Form_QueryUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        References.reset();
        ReferenceList.reset();
        if (Mode().Start == StartMode::Scheduler && CopyState().ShutdownQueried && ShutdownBlockReasonDestroy)
            ShutdownBlockReasonDestroy();
        ShutdownBlockReasonDestroy = nullptr;
        DestroyIcons2(this);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_QueryUnload"), QStringLiteral("frmKV"), 0,
                         AppErrorFromException(e, QStringLiteral("Form_QueryUnload")));
    }
}

void frmKV::closeEvent(QCloseEvent* event)
{
    Form_QueryUnload();
    event->accept(); // the copy-run window never refuses to close
}
