// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/capture_failure.h"
#include "capture/still_options.h"

#include <opencv2/core/mat.hpp>

#include <string>

// Writes a processed still: applies the colour treatment of options
// (trimming, document optimisation, gray, binarisation; the first two not for
// merged pictures, which were treated when their pages were written) and
// encodes it by the path's extension: jpg at options.jpegQuality, bmp, png,
// tif, or a one-page pdf at options.jpegQuality (with a text layer when
// options name languages).
// Gray and binarised pictures are written with one channel. image is BGR, may be a sub-picture, and may be
// changed in place.
//
// The file never replaces an existing one: a taken name receives a free name
// beside it (freeFileName), and a failed encoding leaves no file. Returns 0
// when a file was written, its path in *written; -1 when nothing was written,
// and *failure says why.
int SaveImage(std::string path, cv::Mat image, bool merged, const StillOptions& options,
              std::string* written = nullptr, FailureReport* failure = nullptr);

// SaveImage's writing without the treatments: image (BGR, or one grey
// channel) encoded by the path's extension and written as a new file, under
// a free name when taken, at options' JPEG quality and text layer. Results
// as SaveImage's.
int writeStillFile(const std::string& path, const cv::Mat& image, const StillOptions& options,
                   std::string* written = nullptr, FailureReport* failure = nullptr);
