// SPDX-License-Identifier: GPL-3.0-or-later
// "Crop page...": a listed picture cut again to corners the user moves,
// written beside it under a free name; the picture itself stays as it is.

#include "app/mainwindow.h"
#include "capture/free_name.h"
#include "imaging/page_finder.h"
#include "imaging/page_warp.h"
#include "modes/crop_page_dialog.h"
#include "modes/thumbnail_list.h"
#include "modes/thumbnail_tile.h"
#include "ui_mainwindow.h"

#include <QFile>
#include <QFileInfo>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

cv::Mat readPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return cv::Mat();
    }
    const QByteArray bytes = file.readAll();
    const cv::Mat raw(1, int(bytes.size()), CV_8UC1, const_cast<char*>(bytes.constData()));
    return bytes.isEmpty() ? cv::Mat() : cv::imdecode(raw, cv::IMREAD_COLOR);
}

QImage shownPicture(const cv::Mat& bgr)
{
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return QImage(rgb.data, rgb.cols, rgb.rows, int(rgb.step), QImage::Format_RGB888).copy();
}

// The page found on the picture, or the whole picture when none is.
CornerCanvas::Corners startingCorners(const cv::Mat& picture)
{
    const std::vector<PageQuad> pages = findPageQuads(picture, 1);
    const float right = picture.cols - 0.5f, bottom = picture.rows - 0.5f;
    const PageQuad quad = pages.empty() ? PageQuad{cv::Point2f(-0.5f, -0.5f), cv::Point2f(right, -0.5f),
                                                   cv::Point2f(right, bottom), cv::Point2f(-0.5f, bottom)}
                                        : pages.front();
    CornerCanvas::Corners corners;
    for (int i = 0; i < 4; ++i) {
        corners[i] = QPointF(quad[i].x, quad[i].y);
    }
    return corners;
}

// The page inside quad written beside path and listed, or a notice saying
// why it was not.
void writeCroppedPage(MainWindow& window, const QString& path, const cv::Mat& picture, const PageQuad& quad)
{
    const cv::Mat page = warpPage(picture, quad);
    std::vector<unsigned char> bytes;
    const std::string extension = "." + QFileInfo(path).suffix().toLower().toStdString();
    if (page.empty() || !cv::imencode(extension, page, bytes)) {
        window.showNotice(QT_TRANSLATE_NOOP("MainWindow", "Not cropped, the corners hold no page: %1"),
                          fileNameOfPath(path));
        return;
    }
    // The picture's own name is taken: the page gets a free one beside it.
    FailureReport failure;
    const QString written = writeNewFile(path, bytes.data(), qint64(bytes.size()), &failure);
    if (written.isEmpty()) {
        window.showNotice(QT_TRANSLATE_NOOP("MainWindow", "The cropped page could not be written: %1"),
                          QString::fromStdString(failure.detail));
        return;
    }
    window.addToImageList(written, fileNameOfPath(written));
}

} // namespace

void MainWindow::cropPageOfCurrentEntry()
{
    const QListWidgetItem* item = ui->listWidget1->currentItem();
    if (!item) {
        return;
    }
    const QString path = entryPath(item);
    const cv::Mat picture = readPicture(path);
    if (picture.empty()) {
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "Not cropped, the picture cannot be read: %1"),
                   fileNameOfPath(path));
        return;
    }
    auto* dialog = new CropPageDialog(shownPicture(picture), startingCorners(picture), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, path, picture] {
        PageQuad quad;
        const CornerCanvas::Corners& corners = dialog->canvas()->corners();
        for (int i = 0; i < 4; ++i) {
            quad[i] = cv::Point2f(float(corners[i].x()), float(corners[i].y()));
        }
        writeCroppedPage(*this, path, picture, quad);
    });
    dialog->open();
}
