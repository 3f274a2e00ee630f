#pragma once
// Pictures the program draws itself for commands the toolkit's standard icons
// have nothing fitting for: a magnifier with a plus or a minus (zoom), a
// printer, a calendar sheet showing a month, a week or a day, and the sheet of
// today. Each is drawn at 16, 24 and 32 pixels; the outlines take the dark
// text colour in dark mode.
#include <QIcon>

class QImage;

enum class ToolPicture { ZoomIn, ZoomOut, Print, CalendarMonth, CalendarWeek, CalendarDay, Today };

QIcon DrawnToolPicture(ToolPicture kind);

// True for a picture drawn as a dark or mid-grey glyph of no real colour:
// most of its opaque pixels are darker than mid-grey and they carry almost no
// saturation. Such a picture
// vanishes on a dark bar.
bool IsDarkGlyph(const QImage& picture);

// The picture as a bar shows it: in dark mode a dark glyph comes back in the
// dark text colour, its alpha kept; coloured pictures, and every picture in
// light mode, are returned as they are. Each picture store passes what it
// holds through here.
QIcon DarkModePicture(const QIcon& icon);
