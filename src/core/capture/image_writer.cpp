// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/image_writer.h"

#include "capture/free_name.h"
#include "capture/pdf_writer.h"
#include "imaging/color_modes.h"
#include "imaging/treatment_modes.h"
#include "imaging/trimming.h"

#include <QDebug>
#include <QFileInfo>

#include <opencv2/imgcodecs.hpp>

#include <vector>

namespace {

int failWith(FailureReport* failure, CaptureFailure kind, const std::string& detail)
{
    if (failure) {
        *failure = {kind, detail};
    }
    return -1;
}

} // namespace

int SaveImage(std::string path, cv::Mat image, bool merged, const StillOptions& options, std::string* written,
              FailureReport* failure)
{
    if (written) {
        written->clear();
    }
    if (failure) {
        *failure = {};
    }
    if (image.empty() || image.type() != CV_8UC3) {
        return failWith(failure, CaptureFailure::Encoder, "not a colour picture");
    }
    const int mode = options.colorMode;
    if (options.trimBlackEdge && mode != ColorMode::DocumentOptimization && !merged) {
        FN_DeleteBlackEdge(image);
        qDebug() << "FN_DeleteBlackEdge";
    }
    if (mode == ColorMode::DocumentOptimization && !merged) {
        FN_DeleteBackcolor(image);
        qDebug() << "FN_DeleteBackcolor...";
    }
    if (mode == ColorMode::Gray || mode == ColorMode::Binarization) {
        // One level per pixel: stored as one channel, which decodes to the
        // same pixels from a smaller file that is quicker to encode.
        image = mode == ColorMode::Gray ? grayLevelPicture(image) : binarizedPicture(image);
    }

    return writeStillFile(path, image, options, written, failure);
}

int writeStillFile(const std::string& path, const cv::Mat& image, const StillOptions& options,
                   std::string* written, FailureReport* failure)
{
    if (written) {
        written->clear();
    }
    if (failure) {
        *failure = {};
    }
    const std::string ext = path.size() >= 3 ? path.substr(path.size() - 3) : std::string();
    const std::vector<int> params{cv::IMWRITE_JPEG_QUALITY, options.jpegQuality};
    if (ext == "pdf") {
        if (TempImgToPdf(path.c_str(), image, written, options.textLanguages, options.jpegQuality) == 0) {
            return 0;
        }
        // The PDF writer does not say why; the folder tells whether it was the cause.
        const QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
        return folderAcceptsNewFiles(folder)
                   ? failWith(failure, CaptureFailure::Write, path)
                   : failWith(failure, CaptureFailure::Folder, folder.toStdString());
    }

    // Encoded in memory first, so that a failing encoder leaves no partial
    // file and the bytes land under a name that is still free.
    std::vector<unsigned char> bytes;
    try {
        if (!cv::imencode("." + ext, image, bytes, params)) {
            return failWith(failure, CaptureFailure::Encoder, "no encoder for ." + ext);
        }
    } catch (const cv::Exception& e) {
        qDebug() << "SaveImage: encoding failed:" << e.what();
        return failWith(failure, CaptureFailure::Encoder, e.what());
    }
    FailureReport problem;
    const QString done =
        writeNewFile(QString::fromStdString(path), bytes.data(), static_cast<qint64>(bytes.size()), &problem);
    if (done.isEmpty()) {
        return failWith(failure, problem.kind, problem.detail);
    }
    if (written) {
        *written = done.toStdString();
    }
    return 0;
}
