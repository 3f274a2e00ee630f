#pragma once
// Fields on a page that scrolls: the mouse wheel over a spin box or a list
// box changes its value only while the field holds the focus; otherwise the
// wheel scrolls the page as it would anywhere else on it. A click or the Tab
// key gives such a field the focus, the wheel never does.
class QWidget;

void WheelOnlyWithFocus(QWidget* page);
