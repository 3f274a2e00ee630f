#include "ui/KeysAndScreen.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSet>
#include <cmath>

namespace {

class KeyTracker : public QObject {
public:
    QSet<int> down;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int vk = VirtualKeyOf(key->key());
            if (vk && !key->isAutoRepeat()) {
                if (event->type() == QEvent::KeyPress)
                    down.insert(vk);
                else
                    down.remove(vk);
            }
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            down.clear(); // releases outside our windows are not seen
        }
        return QObject::eventFilter(watched, event);
    }
};

KeyTracker* tracker()
{
    static KeyTracker* t = nullptr;
    if (!t && QCoreApplication::instance()) {
        t = new KeyTracker;
        t->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(t);
    }
    return t;
}

bool modifierDown(Qt::KeyboardModifier m)
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        && (QGuiApplication::queryKeyboardModifiers() & m);
}

} // namespace

void InstallKeyStateTracker() { tracker(); }

int VirtualKeyOf(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

bool IsKeyDown(int virtualKey)
{
    if (virtualKey == VK_SHIFT && modifierDown(Qt::ShiftModifier))
        return true;
    if (virtualKey == VK_CONTROL && modifierDown(Qt::ControlModifier))
        return true;
    if (virtualKey == VK_MENU && modifierDown(Qt::AltModifier))
        return true;
    KeyTracker* t = tracker();
    return t && t->down.contains(virtualKey);
}

int GetShiftState()
{
    return (IsKeyDown(VK_SHIFT) ? 1 : 0) + (IsKeyDown(VK_CONTROL) ? 2 : 0) + (IsKeyDown(VK_MENU) ? 4 : 0);
}

float TwipsPerPixelFromDpi(double dotsPerInch)
{
    if (dotsPerInch <= 0)
        return 15.0f;
    return float(72.0 / dotsPerInch * 20.0);
}

int ScreenMeasure(int pixels, bool inPixels, float twipsPerPixel)
{
    return inPixels ? pixels : int(std::lround(double(pixels) * double(twipsPerPixel)));
}

namespace {
QScreen* primary()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}
} // namespace

float TwipsPerPixelX()
{
    QScreen* s = primary();
    return TwipsPerPixelFromDpi(s ? s->logicalDotsPerInchX() : 96.0);
}

float TwipsPerPixelY()
{
    QScreen* s = primary();
    return TwipsPerPixelFromDpi(s ? s->logicalDotsPerInchY() : 96.0);
}

int GetScreenWidth(bool pixels)
{
    QScreen* s = primary();
    return s ? ScreenMeasure(s->size().width(), pixels, TwipsPerPixelX()) : 0;
}

int GetScreenHeight(bool pixels, bool leaveTaskbar)
{
    QScreen* s = primary();
    if (!s)
        return 0;
    return ScreenMeasure(s->size().height() - (leaveTaskbar ? 30 : 0), pixels, TwipsPerPixelY());
}
