#pragma once
// Pictures the program draws itself for commands the toolkit's standard icons
// have nothing fitting for: a magnifier with a plus or a minus (zoom), a
// printer, a calendar sheet showing a month, a week or a day, and the sheet of
// today. Each is drawn at 16, 24 and 32 pixels, in colours that read on light
// and dark bars alike.
#include <QIcon>

enum class ToolPicture { ZoomIn, ZoomOut, Print, CalendarMonth, CalendarWeek, CalendarDay, Today };

QIcon DrawnToolPicture(ToolPicture kind);
