/*
 * Cuts a tilted document out of a frame and turns it upright. The corners are first moved into a
 * picture grown to hold them, then yield a bounding box, side lengths and an angle. Only the box
 * is rotated, about its centre, and the document is cut from the middle of the result. The corner
 * array is updated in place, so afterwards it refers to the grown picture, not to the frame passed
 * in.
 */
#include "imaging/deskew.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

float GetAngle(int slot, const int* points, AreaRect& areaRect, AreaSize& areaSize)
{
    if (slot < 1 || slot > 7)
        slot = 0;
    const int* p = points + 8 * slot;
    const int x0 = p[0], y0 = p[1], x1 = p[2], y1 = p[3], x3 = p[6], y3 = p[7];

    const int minX = std::min({p[0], p[2], p[4], p[6]});
    const int maxX = std::max({p[0], p[2], p[4], p[6]});
    const int minY = std::min({p[1], p[3], p[5], p[7]});
    const int maxY = std::max({p[1], p[3], p[5], p[7]});
    areaRect = {minX, minY, maxX - minX, maxY - minY};

    float angle = 0.0f;
    // A vertical first side would divide by zero; it means an upright area and leaves the angle at
    // 0.
    if (x1 != x0) {
        // The factor 3.14 (not pi) belongs to the established crop geometry; it
        // shifts the angle by less than 0.05 degrees.
        const float turned = std::atan(static_cast<float>(y0 - y1) / static_cast<float>(x1 - x0)) * 180;
        angle = static_cast<float>(turned / 3.14 + 90);
    }

    const int d01 = static_cast<int>(std::sqrt(double(x1 - x0) * (x1 - x0) + double(y1 - y0) * (y1 - y0)));
    const int d03 = static_cast<int>(std::sqrt(double(x3 - x0) * (x3 - x0) + double(y3 - y0) * (y3 - y0)));
    // Past 45 degrees the side from corner 0 to corner 1 is the width. Corners (100, 110) and (0,
    // 100) give about 84.3, returned as 354.3, which is a turn of 5.7 degrees the other way.
    if (angle > 45) {
        areaSize = {d01, d03};
        return angle + 270;
    }
    areaSize = {d03, d01};
    return angle;
}

cv::Mat rotateImage(cv::Mat image, float angle)
{
    const double pi = 3.141592653589793;
    const double r = -static_cast<double>(angle);
    const double s = std::sin(pi * r / 180);
    const double c = std::cos(pi * r / 180);

    const cv::Point2f centre(static_cast<float>(image.cols / 2), static_cast<float>(image.rows / 2));
    cv::Mat m;
    cv::getRotationMatrix2D(centre, r, 1.0).convertTo(m, CV_32F);

    const int newWidth = static_cast<int>(image.cols * std::fabs(c) + image.rows * std::fabs(s));
    const int newHeight = static_cast<int>(image.cols * std::fabs(s) + image.rows * std::fabs(c));
    // The matrix turns about the old centre; half the growth of each side moves that centre to the
    // middle of the new canvas. The conversion to CV_32F above is what makes at<float> valid.
    m.at<float>(0, 2) += static_cast<float>((newWidth - image.cols) / 2);
    m.at<float>(1, 2) += static_cast<float>((newHeight - image.rows) / 2);

    cv::Mat rotated;
    if (newWidth <= 0 || newHeight <= 0 || image.empty())
        return rotated;
    cv::warpAffine(image, rotated, m, cv::Size(newWidth, newHeight), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar(0, 0, 0));
    return rotated;
}

cv::Mat cropDocumentArea(const cv::Mat& image, int slot, int* points, AreaRect& areaRect, AreaSize& areaSize)
{
    if (image.empty())
        return cv::Mat();
    if (slot < 1 || slot > 7)
        slot = 0;
    int* p = points + 8 * slot;

    // Corners may lie outside the frame: grow the picture so that all four are inside.
    int dx = 0, dy = 0;
    for (int i = 0; i < 4; ++i) {
        dx = std::max(dx, -p[2 * i]);
        dy = std::max(dy, -p[2 * i + 1]);
    }
    for (int i = 0; i < 4; ++i) {
        p[2 * i] += dx;
        p[2 * i + 1] += dy;
    }
    // Measured on the shifted corners: with corners at -10 and 650 on a picture 640 wide, dx is
    // 10, right is 20, and the 670 columns hold the corner now at 660.
    int right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
        right = std::max(right, p[2 * i] - image.cols);
        bottom = std::max(bottom, p[2 * i + 1] - image.rows);
    }

    // Must follow the shift, so that areaRect is in the coordinates of the bordered picture.
    const float angle = GetAngle(slot, points, areaRect, areaSize);

    cv::Mat bordered;
    if (dx || dy || right || bottom)
        cv::copyMakeBorder(image, bordered, dy, bottom, dx, right, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0));
    else
        bordered = image;

    // Four spare pixels to the right and below, given up where the picture ends.
    areaRect.w += 4;
    areaRect.h += 4;
    if (areaRect.x + areaRect.w >= bordered.cols)
        areaRect.w = bordered.cols - areaRect.x;
    if (areaRect.y + areaRect.h >= bordered.rows)
        areaRect.h = bordered.rows - areaRect.y;
    const cv::Rect box = cv::Rect(areaRect.x, areaRect.y, areaRect.w, areaRect.h) &
                         cv::Rect(0, 0, bordered.cols, bordered.rows);
    if (box.empty())
        return cv::Mat();

    const cv::Mat straight = rotateImage(bordered(box), angle);

    // A rounding at the picture's edge can leave the straightened box a pixel
    // short of the document's side; never cut outside it.
    const cv::Rect cut = cv::Rect((straight.cols - areaSize.width) / 2, (straight.rows - areaSize.height) / 2,
                                  areaSize.width / 4 * 4, areaSize.height / 4 * 4) &
                         cv::Rect(0, 0, straight.cols, straight.rows);
    // A shorter side would round down to 0 in gridSize below, which cv::resize does not accept.
    if (cut.width < 4 || cut.height < 4)
        return cv::Mat();
    const cv::Mat piece = straight(cut);

    cv::Mat result;
    // The clipping above can break the multiple of 4: a 200 pixel side clipped to 199 is scaled to
    // 196. Otherwise clone gives the result pixels of its own.
    const cv::Size gridSize(piece.cols / 4 * 4, piece.rows / 4 * 4);
    if (gridSize == piece.size())
        result = piece.clone();
    else
        cv::resize(piece, result, gridSize, 0, 0, cv::INTER_LINEAR);
    return result;
}
