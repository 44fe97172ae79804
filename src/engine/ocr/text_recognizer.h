// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

// A word found on a page: its text (UTF-8), its box in picture pixels, the
// engine's confidence (0–100), the number of its text line on the page
// (words of one line are consecutive; -1: a line of its own) and the rows
// that line's letters reach, from the tops of capitals to the bottoms of
// descenders (empty when unknown).
struct RecognizedWord
{
    std::string text;
    cv::Rect box;
    float confidence = 0;
    int line = -1;
    cv::Range lineRows = cv::Range(0, 0);
};

// One text recognition engine, loaded once for its languages and reused page
// after page. Not thread-safe: give each worker its own.
class TextRecognizer
{
public:
    // languages as the engine names them, e.g. "eng" or "chi_sim+eng".
    explicit TextRecognizer(const std::string& languages);
    ~TextRecognizer();
    TextRecognizer(const TextRecognizer&) = delete;
    TextRecognizer& operator=(const TextRecognizer&) = delete;

    // False when the engine or a language's data could not be loaded.
    bool ready() const { return engine != nullptr; }
    const std::string& languages() const { return langs; }

    // The words of an 8-bit gray, BGR or BGRA picture, in reading order
    // with their line numbers;
    // empty for an empty picture, an unusable one or an engine not ready.
    // stopRequested, when given, is asked while the engine reads: true ends
    // the page at once with no words.
    std::vector<RecognizedWord> recognize(const cv::Mat& picture,
                                          const std::function<bool()>& stopRequested = nullptr);

private:
    std::string langs;
    std::unique_ptr<tesseract::TessBaseAPI> engine;
};

// The recognition languages for an interface language: English reads
// English, Chinese reads Simplified Chinese and English.
std::string recognitionLanguages(int interfaceLanguage);
