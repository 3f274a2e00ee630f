/*
 * Ties the application's commit-data request to a system-event source: a true LogOffRequested
 * cancels the log-off if interaction is allowed, over a direct connection so the answer comes
 * before the request returns.
 */
#include "ui/SessionManager.h"
#include "platform/SystemEvents.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>

void InstallSessionManagerHookup()
{
    SetSessionManagerHookup([](SystemEventSource& source) {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!app)
            return;
        QObject::connect(
            app, &QGuiApplication::commitDataRequest, &source,
            [s = QPointer<SystemEventSource>(&source)](QSessionManager& manager) {
                if (s && s->LogOffRequested() && manager.allowsInteraction())
                    manager.cancel();
            },
            Qt::DirectConnection);
    });
}
