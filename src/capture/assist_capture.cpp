/*
 * Takes stills from the assist camera, either alone or laid over the main camera's picture. Both
 * routes start from a snapshot, which is checked and turned from RGB into the channel order
 * OpenCV's encoders expect. The assist picture alone is encoded here or handed to the PDF writer.
 * The combined sheet goes through writeWholeStill instead, whose result also updates the main
 * thread object's savePath and codeResult.
 */
#include "capture/assist_capture.h"

#include "app/globals.h"
#include "camera/ivideotread.h"
#include "camera/ivideotwothread.h"
#include "capture/free_name.h"
#include "capture/pdf_writer.h"
#include "imaging/picture_in_picture.h"

#include <QDebug>
#include <QString>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <exception>
#include <vector>

namespace {

// The snapshot in blue-green-red order; empty when it holds no frame.
cv::Mat bgrOf(const FrameSnapshot& snapshot)
{
    // The product is taken in size_t so that it cannot overflow an int. A 640 x 480 frame needs
    // 921600 bytes.
    if (snapshot.empty() || snapshot.width < 1 || snapshot.height < 1 ||
        snapshot.rgb.size() < size_t(snapshot.width) * size_t(snapshot.height) * 3) {
        return {};
    }
    // This view borrows the snapshot's bytes, and the const_cast is there only because the
    // constructor takes a mutable pointer. cvtColor writes into bgr, which has memory of its own,
    // so the result outlives the temporary snapshots passed in below.
    const cv::Mat rgb(snapshot.height, snapshot.width, CV_8UC3,
                      const_cast<unsigned char*>(snapshot.rgb.data()), size_t(snapshot.width) * 3);
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

} // namespace

int SaveCamTwoImage(std::string path, cv::Mat image, std::string* written)
{
    // Cleared first, so each failing return below leaves it empty.
    if (written) {
        written->clear();
    }
    if (image.empty() || image.type() != CV_8UC3) {
        return -1;
    }
    const cv::Mat still = assistStillPicture(image, colorMode);
    const std::string ext = path.size() >= 3 ? path.substr(path.size() - 3) : std::string();
    if (ext == "pdf") {
        return TempImgToPdf(path.c_str(), still, written);
    }
    std::vector<unsigned char> bytes;
    try {
        if (!cv::imencode("." + ext, still, bytes, {cv::IMWRITE_JPEG_QUALITY, ImgQuality})) {
            return -1;
        }
    } catch (const cv::Exception& e) {
        qDebug() << "SaveCamTwoImage: encoding failed:" << e.what();
        return -1;
    }
    // A taken "a.jpg" is written as "a (2).jpg", so callers must use the reported path.
    const QString done = writeNewFile(QString::fromStdString(path), bytes.data(), qint64(bytes.size()));
    if (done.isEmpty()) {
        return -1;
    }
    if (written) {
        *written = done.toStdString();
    }
    return 0;
}

std::string IVideoTwoThread::CaptureImage(const std::string& path)
{
    if (!isRunning) {
        return {};
    }
    const cv::Mat frame = bgrOf(takeSnapshot());
    std::string written;
    if (frame.empty() || SaveCamTwoImage(path, frame, &written) != 0) {
        return {};
    }
    return written;
}

CombinedStill IVideoTread::CombineMainAssistImage(const std::string& path, bool recognise,
                                                  const cv::Rect& placement)
{
    qDebug() << "CombineMainAssistImage start";
    CombinedStill result;
    IVideoTwoThread* assist = videoTwoThread;
    if (!isRunning) {
        return result;
    }
    if (!assist || !assist->isRunning) {
        result.noAssistPicture = true;
        return result;
    }
    StillRequest request;
    request.path = path;
    request.recog = recognise;
    request.recogCodeType = recogCodeType;
    try {
        cv::Mat sheet = bgrOf(takeSnapshot());
        const cv::Mat inset = bgrOf(assist->takeSnapshot());
        // The main frame is tested first: when both are missing, noAssistPicture stays unset.
        if (sheet.empty()) {
            return result;
        }
        if (inset.empty()) {
            result.noAssistPicture = true;
            return result;
        }
        insetPicture(sheet, inset, placement);
        result.still = writeWholeStill(sheet, request);
    } catch (const std::exception& e) {
        // No memory for a huge frame costs this still, never the session.
        qWarning() << "combined capture failed:" << e.what();
        return result;
    }
    // Reached only when writeWholeStill returned; earlier exits keep the previous capture's
    // values.
    savePath = result.still.savePath;
    codeResult = result.still.codeResult;
    qDebug() << "CombineMainAssistImage end";
    return result;
}
