#include "ui/Tooltip.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QWidget>

CTooltip::~CTooltip() { Destroy(); }

void CTooltip::CreateForControls(QWidget* control, bool isComboBox)
{
    Destroy();
    if (!control)
        return;
    QWidget* target = control;
    if (isComboBox) {
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
            target = combo->lineEdit();
    }
    control_ = target;
    target->installEventFilter(this);
}

void CTooltip::ChangeToolTipText(const QString& text)
{
    TipText = text;
    if (control_ && showing_ && QToolTip::isVisible())
        QToolTip::showText(QCursor::pos(), ShownText(), control_, QRect(), VisibleTime);
}

void CTooltip::Destroy()
{
    if (control_) {
        control_->removeEventFilter(this);
        if (showing_)
            QToolTip::hideText();
    }
    control_ = nullptr;
    showing_ = false;
}

QString CTooltip::ShownText() const
{
    if (Title.isEmpty())
        return TipText;
    return Title + QLatin1Char('\n') + TipText;
}

bool CTooltip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == control_ && event->type() == QEvent::ToolTip) {
        const QString text = ShownText();
        if (text.isEmpty()) {
            QToolTip::hideText();
            showing_ = false;
        } else {
            auto* help = static_cast<QHelpEvent*>(event);
            QToolTip::showText(help->globalPos(), text, control_, QRect(), VisibleTime);
            showing_ = true;
        }
        return true;
    }
    if (watched == control_ && event->type() == QEvent::Leave)
        showing_ = false;
    return QObject::eventFilter(watched, event);
}

void SetToolTipText(QWidget* control, CTooltip& tip, const QString& text, const QString& title,
                    bool isComboBox)
{
    tip.Icon = 0;
    tip.Style = 0;
    tip.Title = title;
    tip.TipText = text;
    tip.CreateForControls(control, isComboBox);
}
