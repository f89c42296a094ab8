#pragma once
// The picture the window tests show: blocks of 40 x 35 pixels, 16 across and
// 10 down, in a pattern of all 16 colours that differs along both axes.

inline int WindowPictureColour(int x, int y) { return (x / 40 + 3 * (y / 35)) % 16; }
