#pragma once

#include <string>

// Reads a resolution text "<width>x<height>" ("4208x3120"). False unless the
// text splits at "x" into exactly two parts that are positive decimal numbers.
bool parseResolutionText(const std::string& text, int& width, int& height);

// Enlarges the picture file at path (UTF-8) to width x height with bilinear
// interpolation and writes it back in the format of its extension with the
// encoder's default settings. The new file replaces the old one only once it
// is complete, so a failed write keeps the first version.
// 0 when the file was rewritten, -1 when it could not be read (or the size is
// not positive), -2 when writing failed; the file is unchanged on failure.
int ImageResizeEx(const char* path, int width, int height);

// The enlargement of an uncropped still to the selected interpolated size:
// resolutionText is the selected resolution, rotateAngle the preview's
// rotation (90 and 270 swap width and height). Returns ImageResizeEx's result,
// or 1 when the text names no size and nothing was done.
int enlargeToResolution(const std::string& path, const std::string& resolutionText, int rotateAngle);
