#pragma once
// The scheduler's queries of the user's presence for the screen-saver and
// idle start modes: whether the screen saver runs, the whole seconds since
// the user's last input, and the display text of an idle time. The idle time
// is measured as the difference of two 32-bit millisecond tick counts (the
// last input and now) in unsigned arithmetic, so the wrap of the tick count
// after about 49.7 days changes nothing.
#include <QString>
#include <QtGlobal>

bool Timer_CheckScreenSaver();
long GetIdleTimeSeconds();

// The whole seconds, to the nearest, between two 32-bit tick counts.
long IdleSecondsBetweenTicks(quint32 lastInputTick, quint32 nowTick);

// "h:mm:ss" up to one day; beyond it "1 day", "<d> days" or
// "<y> year(s) <d> day(s)" and the rest of the day, which is also left in
// seconds.
QString FormatIdleTime(long& seconds);
