// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_frames.h"

#include <opencv2/imgproc.hpp>

namespace {

// Paints the frames from filled rectangles with fixed colours and a random seed taken from the
// page number, so the same arguments give the same pixels. Pages are laid over an empty desk, and
// a turn is the next page with the current one laid over it, displaced. Drawing and pageMark share
// one sheet rectangle, which keeps the mark where the tests look for it.
const cv::Scalar kDesk(40, 45, 55);
const cv::Scalar kPaper(236, 238, 240);
const cv::Scalar kInk(30, 30, 30);

cv::Rect sheetRect(cv::Size size)
{
    return cv::Rect(size.width / 5, size.height / 8, size.width * 3 / 5, size.height * 3 / 4);
}

void layPage(cv::Mat& frame, int page, cv::Point shift)
{
    const cv::Rect sheet = sheetRect(frame.size()) + shift;
    cv::rectangle(frame, sheet, kPaper, cv::FILLED);
    const int lineStep = std::max(6, frame.rows / 30);
    const int inkHeight = std::max(2, lineStep / 3);
    // Lines of words; each of three pages writes between the lines of the
    // others and breaks them into words at other places.
    cv::RNG words(1000 + page);
    for (int y = sheet.y + lineStep + (page % 3) * inkHeight; y + inkHeight < sheet.br().y - sheet.width / 4;
         y += lineStep) {
        int x = sheet.x + sheet.width / 12;
        while (x < sheet.br().x - sheet.width / 12) {
            const int word = words.uniform(sheet.width / 20, sheet.width / 7);
            const int end = std::min(x + word, sheet.br().x - sheet.width / 12);
            cv::rectangle(frame, cv::Rect(x, y, end - x, inkHeight), kInk, cv::FILLED);
            x = end + sheet.width / 40;
        }
    }
    cv::rectangle(frame, pageMark(frame.size(), page) + shift, kInk, cv::FILLED);
}

} // namespace

cv::Mat drawEmptyDesk(cv::Size size)
{
    cv::Mat desk(size, CV_8UC3, kDesk);
    for (int y = 7; y + 4 < size.height; y += 23) {
        for (int x = 5 + (y % 2) * 9; x + 4 < size.width; x += 29) {
            cv::rectangle(desk, cv::Rect(x, y, 4, 3), cv::Scalar(120, 110, 100), cv::FILLED);
        }
    }
    return desk;
}

cv::Mat drawPage(cv::Size size, int page, cv::Point shift)
{
    cv::Mat frame = drawEmptyDesk(size);
    layPage(frame, page, shift);
    return frame;
}

cv::Rect pageMark(cv::Size size, int page)
{
    const cv::Rect sheet = sheetRect(size);
    const int side = sheet.width / 8;
    // At 1280x960 the marks are 96 wide and start at 304, 496 and 688; page 3 still fits, page 4
    // would fall off the sheet.
    return cv::Rect(sheet.x + side / 2 + page * side * 2, sheet.br().y - side * 3 / 2, side, side);
}

cv::Mat drawTurn(cv::Size size, int page, int next, double fraction)
{
    cv::Mat frame = drawPage(size, next);
    layPage(frame, page, cv::Point(-int(fraction * size.width), -int(fraction * size.height / 10)));
    return frame;
}

cv::Mat outOfFocus(const cv::Mat& frame, double sigma)
{
    cv::Mat out;
    cv::GaussianBlur(frame, out, cv::Size(), sigma);
    return out;
}

cv::Mat exposed(const cv::Mat& frame, double gain, double offset)
{
    cv::Mat out;
    frame.convertTo(out, CV_8U, gain, offset);
    return out;
}
