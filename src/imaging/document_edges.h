#pragma once

// Live detection of the documents lying on the desk, run on every preview
// frame while the crop mode is automatic (1) or multi-graph (3).
//
// rgb is the frame, R, G, B per pixel, rows of width * 3 bytes without gaps.
// Finds the bright regions on the darker desk as rotated rectangles, stores
// up to eight of them, largest first, as four corners (x, y) in full-frame
// pixels in box-point order (areaPoints[slot][corner][0 = x, 1 = y]) and
// draws the outlines that a capture would cut into rgb in green (all in mode
// 3, the largest in mode 1).
//
// Returns the new area count: 1 in mode 1, min(found, 8) in mode 3; or 0 when
// no area qualifies, in which case nothing is drawn and areaPoints is left as
// it was.
int findAndOutlineDocuments(unsigned char* rgb, int width, int height, int mode, int areaPoints[8][4][2]);

// The ordering that puts the largest area first.
bool Comp_int(int a, int b);
