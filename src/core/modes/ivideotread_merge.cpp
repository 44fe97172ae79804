// SPDX-License-Identifier: GPL-3.0-or-later
// The page merge's file side: page files in, one merged file out, the page
// files removed once the merged file is in place.

#include "camera/ivideotread.h"

#include "capture/image_writer.h"
#include "imaging/page_merge.h"

#include <QFile>

int IVideoTread::combineImageFiles(QString output, std::vector<QString> pages, int direction, int margin,
                                   const StillOptions& options, QString* written)
{
    if (written) {
        written->clear();
    }
    std::vector<std::string> paths;
    for (const QString& page : pages) {
        paths.push_back(page.toStdString());
    }
    cv::Mat sheet;
    const PageMergeResult result = composePageFiles(paths, direction, margin, sheet);
    if (result != PageMergeComposed) {
        return result;
    }
    std::string done;
    SaveImage(output.toStdString(), sheet, true, options, &done);
    sheet.release();
    if (done.empty()) {
        return result; // not written: the pages are all the user has
    }
    // SaveImage publishes a file only once it is complete. Pages past the
    // fourth are in no picture, so they stay.
    for (size_t i = 0; i < pages.size() && i < size_t(kMaxMergedPages); ++i) {
        QFile::remove(pages[i]);
    }
    if (written) {
        *written = QString::fromStdString(done);
    }
    return result;
}
