#pragma once
// The two colour palettes of the report-colours page, drawn in code: the
// swatch palette (7 rows of 16 squares of 11 x 11 pixels with 1-pixel black
// lines, 191 x 83 pixels) and the spectrum (275 x 260 pixels: the hues from
// red to magenta, one pink column and a grey scale, each column from white
// at the top through the full colour to nearly black at the bottom).
#include <QImage>

QImage SwatchPalette();
QImage SpectrumPalette();
