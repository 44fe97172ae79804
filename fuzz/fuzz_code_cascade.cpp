// SPDX-License-Identifier: GPL-3.0-or-later
// Camera pixels into the code search of barcode-named captures: whatever the
// page shows, the cascade ends, frees what zbar took, and the side-by-side
// cascade answers what the one-after-another cascade answers.

#include "barcode/barqrdecode.h"
#include "fuzz_check.h"

#include <opencv2/imgproc.hpp>

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The cascade reports every scan on the standard output.
    return std::freopen("/dev/null", "w", stdout) ? 0 : 1;
}

// Input: a byte of flags (bit 0: three channels, bit 1: QR code, bits 2-3:
// pixels enlarged 1-4 times, bit 4: three workers), a byte of width (4-131),
// then the pixels row after row; the rows that are whole make the picture.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool colour = data[0] & 1;
    const int type = (data[0] & 2) ? CodeKind::QrCode : CodeKind::Barcode;
    const int scale = 1 + ((data[0] >> 2) & 3);
    const unsigned workers = (data[0] & 16) ? 3 : 1;
    const int width = 4 + data[1] % 128;
    const int channels = colour ? 3 : 1;
    const int height = int((size - 2) / size_t(width * channels));
    if (height < 1)
        return 0;
    const cv::Mat pixels(height, width, colour ? CV_8UC3 : CV_8UC1, const_cast<unsigned char*>(data + 2));
    cv::Mat picture;
    cv::resize(pixels, picture, cv::Size(), scale, scale, cv::INTER_NEAREST);

    if (colour) {
        BarQrDecodePro(picture, type, workers);
        return 0;
    }
    const std::string sideBySide = GetQR(picture, type, workers);
    FUZZ_CHECK(sideBySide == GetQRSequential(picture, type));
    return 0;
}
