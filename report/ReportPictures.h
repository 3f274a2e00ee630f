#pragma once
// The report's pictures by action code (the image list imlMain: image n is
// the picture of ReportAktion code n, 1 to 27): a folder or a file drawn
// with the mark of what happens to it (an arrow for a copy, a cross for a
// deletion, a plus for a creation, a funnel for a filtered entry, an
// exclamation mark for an error), the profile, information and error rows
// a badge of their own. Each picture is drawn once, at 16 and 32 pixels;
// code 0 and any code outside 1 to 27 give no picture.
#include <QIcon>

QIcon ReportActionPicture(int code);
// The main window's image list: images 1 to 27 are the report's pictures,
// 28 and 29 a file and a folder that a filter rule includes (a green
// funnel); no picture outside 1 to 29.
QIcon MainListPicture(int image);

// The picture a node shows: its own image, or for image 0 the grid's default
// picture, the folder picture (1) for a folder and the file picture (5) for
// anything else.
int ReportPictureOf(int image, int fo);
