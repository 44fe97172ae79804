/*
 * Turns one picture into a new file, following the global capture options. Edge or background
 * clean-up comes first, then gray or black-and-white treatment, then encoding in the format that
 * the last three characters of path name. PDF output branches off after the treatments, so its
 * page shows them too.
 */
#include "capture/image_writer.h"

#include "app/globals.h"
#include "capture/free_name.h"
#include "capture/pdf_writer.h"
#include "imaging/color_modes.h"
#include "imaging/trimming.h"

#include <QDebug>

#include <opencv2/imgcodecs.hpp>

#include <vector>

int SaveImage(std::string path, cv::Mat image, bool merged, std::string* written)
{
    if (written) {
        written->clear();
    }
    if (image.empty() || image.type() != CV_8UC3) {
        return -1;
    }
    const std::string ext = path.size() >= 3 ? path.substr(path.size() - 3) : std::string();
    const std::vector<int> params{cv::IMWRITE_JPEG_QUALITY, ImgQuality};

    // At most one clean-up runs: mode 3 takes the background step even when isDelBlackedge is set.
    // Merged pictures skip both but still get the treatments of modes 1 and 2.
    if (isDelBlackedge && colorMode != 3 && !merged) {
        FN_DeleteBlackEdge(image);
        qDebug() << "FN_DeleteBlackEdge";
    }
    if (colorMode == 3 && !merged) {
        FN_DeleteBackcolor(image);
        qDebug() << "FN_DeleteBackcolor...";
    }
    if (colorMode == 1) {
        applyGrayMode(image);
    } else if (colorMode == 2) {
        applyBinarization(image);
    }

    if (ext == "pdf") {
        return TempImgToPdf(path.c_str(), image, written);
    }

    // Encoded in memory first, so that a failing encoder leaves no partial
    // file and the bytes land under a name that is still free.
    std::vector<unsigned char> bytes;
    try {
        if (!cv::imencode("." + ext, image, bytes, params)) {
            return -1;
        }
    } catch (const cv::Exception& e) {
        qDebug() << "SaveImage: encoding failed:" << e.what();
        return -1;
    }
    const QString done =
        writeNewFile(QString::fromStdString(path), bytes.data(), static_cast<qint64>(bytes.size()));
    if (done.isEmpty()) {
        return -1;
    }
    // Differs from path when that name was taken.
    if (written) {
        *written = done.toStdString();
    }
    return 0;
}
