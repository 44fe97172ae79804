// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/text_recognizer.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include <omp.h>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

TextRecognizer::TextRecognizer(const std::string& languages) : langs(languages)
{
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(nullptr, langs.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
        return;
    }
    api->SetPageSegMode(tesseract::PSM_AUTO);
    // The engine's diagnostics would go to standard error on every page.
    api->SetVariable("debug_file", "/dev/null");
    engine = std::move(api);
}

TextRecognizer::~TextRecognizer()
{
    if (engine) {
        engine->End();
    }
}

namespace {

bool askToStop(void* stopRequested, int /*words*/)
{
    return (*static_cast<const std::function<bool()>*>(stopRequested))();
}

// The rows a line's letters reach, from the engine's estimate of the line's
// baseline and of its letters' heights: the same for every line of one type,
// whichever letters it happens to hold.
cv::Range lineRows(const tesseract::ResultIterator& it)
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float height = 0, descenders = 0, ascenders = 0;
    if (!it.Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2)) {
        return cv::Range(0, 0);
    }
    it.RowAttributes(&height, &descenders, &ascenders);
    const int bottom = (y1 + y2) / 2 - static_cast<int>(std::lround(descenders));
    const int top = bottom - static_cast<int>(std::lround(height));
    return top < bottom ? cv::Range(top, bottom) : cv::Range(0, 0);
}

} // namespace

std::vector<RecognizedWord> TextRecognizer::recognize(const cv::Mat& picture,
                                                      const std::function<bool()>& stopRequested)
{
    std::vector<RecognizedWord> words;
    if (!engine || picture.empty() || picture.depth() != CV_8U) {
        return words;
    }
    // The engine spreads each line over a few threads that meet at a barrier
    // step after step; on a busy machine (other pages side by side, other
    // programs) those threads wait for each other more than they work.
    // Dynamic teams shrink to what the load leaves free.
    omp_set_dynamic(1);
    cv::Mat gray;
    switch (picture.channels()) {
    case 1:
        gray = picture;
        break;
    case 3:
        cv::cvtColor(picture, gray, cv::COLOR_BGR2GRAY);
        break;
    case 4:
        cv::cvtColor(picture, gray, cv::COLOR_BGRA2GRAY);
        break;
    default:
        return words;
    }
    if (!gray.isContinuous()) {
        gray = gray.clone();
    }
    engine->SetImage(gray.data, gray.cols, gray.rows, 1, static_cast<int>(gray.step));
    // Camera pictures carry no resolution. The engine's own estimate goes
    // astray on pages of Chinese text alone; a document page at 300 dpi
    // reads both languages.
    engine->SetSourceResolution(300);
    tesseract::ETEXT_DESC monitor;
    if (stopRequested) {
        monitor.cancel = askToStop;
        monitor.cancel_this = const_cast<std::function<bool()>*>(&stopRequested);
    }
    if (engine->Recognize(&monitor) == 0 && !(stopRequested && stopRequested())) {
        std::unique_ptr<tesseract::ResultIterator> it(engine->GetIterator());
        const auto level = tesseract::RIL_WORD;
        int line = -1;
        cv::Range rows(0, 0);
        if (it) {
            do {
                if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                    ++line;
                    rows = lineRows(*it);
                }
                std::unique_ptr<char[]> text(it->GetUTF8Text(level));
                int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                if (!text || !it->BoundingBox(level, &x1, &y1, &x2, &y2)) {
                    continue;
                }
                RecognizedWord word{text.get(), cv::Rect(x1, y1, x2 - x1, y2 - y1), it->Confidence(level),
                                    std::max(line, 0), rows};
                if (!word.text.empty() && word.box.area() > 0) {
                    words.push_back(std::move(word));
                }
            } while (it->Next(level));
        }
    }
    engine->Clear();
    return words;
}

std::string recognitionLanguages(int interfaceLanguage)
{
    return interfaceLanguage == 1 ? "chi_sim+eng" : "eng";
}
