// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/pdf_text_layer.h"

#include "capture/pdf_writer.h"
#include "platform/text_font.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

constexpr HPDF_REAL minScale = 50; // percent

// The layer's font, loaded once per document.
HPDF_Font layerFont(HPDF_Doc doc)
{
    static unsigned loadedFor = 0;
    static HPDF_Font font = nullptr;
    if (pdf_documentSerial() == loadedFor && font != nullptr) {
        return font;
    }
    loadedFor = pdf_documentSerial();
    font = nullptr;
    const QString path = textLayerFontPath();
    if (path.isEmpty()) {
        qDebug() << "pdf_addTextLayer: no font for the text layer is installed";
        return nullptr;
    }
    HPDF_UseUTFEncodings(doc);
    // Not embedded: invisible text draws no glyph; the font's widths and its
    // Unicode map are written all the same, and they are what readers use.
    const char* name = HPDF_LoadTTFontFromFile2(doc, QFile::encodeName(path).constData(), 0, HPDF_FALSE);
    if (name != nullptr) {
        font = HPDF_GetFont(doc, name, "UTF-8");
    }
    return font;
}

std::vector<char32_t> codePoints(const std::string& utf8)
{
    std::vector<char32_t> points;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) {
            points.push_back(byte < 0x80   ? byte
                             : byte < 0xE0 ? byte & 0x1F
                             : byte < 0xF0 ? byte & 0x0F
                                           : byte & 0x07);
        } else if (!points.empty()) {
            points.back() = (points.back() << 6) | (byte & 0x3F);
        }
    }
    return points;
}

// Scripts written without spaces between words.
bool withoutSpaces(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

bool endsWithoutSpace(const std::string& utf8)
{
    const std::vector<char32_t> points = codePoints(utf8);
    return !points.empty() && withoutSpaces(points.back());
}

bool startsWithoutSpace(const std::string& utf8)
{
    const std::vector<char32_t> points = codePoints(utf8);
    return !points.empty() && withoutSpaces(points.front());
}

struct LayerText
{
    HPDF_Page page;
    HPDF_Font font;
    HPDF_REAL pageHeight;
    double descent; // of the font, in sizes
    double extent;  // ascent + descent, in sizes
};

// Writes text from x on the baseline, stretched to width. A line's words share
// one size; a word alone may get a smaller one (mayShrink) rather than being
// squeezed below half its width: readers merge glyphs drawn almost on top of
// each other (taking them for simulated bold).
void fitText(const LayerText& layer, const std::string& text, HPDF_REAL size, HPDF_REAL x, HPDF_REAL width,
             HPDF_REAL baseline, bool mayShrink)
{
    HPDF_Page_SetFontAndSize(layer.page, layer.font, size);
    HPDF_Page_SetHorizontalScalling(layer.page, 100);
    HPDF_Page_SetCharSpace(layer.page, 0);
    HPDF_REAL natural = HPDF_Page_TextWidth(layer.page, text.c_str());
    const auto characters = static_cast<HPDF_REAL>(codePoints(text).size());
    if (natural <= 0 || characters == 0) {
        return;
    }
    HPDF_REAL scale = width / natural * 100;
    if (scale < minScale) {
        if (mayShrink) {
            size *= scale / minScale;
            natural *= scale / minScale;
            HPDF_Page_SetFontAndSize(layer.page, layer.font, size);
        }
        scale = minScale;
    }
    // libharu allows up to 300 %; character spacing covers what is left
    // (a word of one narrow glyph in a long box, a squeezed word in a line).
    scale = std::min<HPDF_REAL>(scale, HPDF_MAX_HORIZONTALSCALING);
    HPDF_Page_SetHorizontalScalling(layer.page, scale);
    const HPDF_REAL spacing = (width * 100 / scale - natural) / characters;
    HPDF_Page_SetCharSpace(layer.page,
                           std::clamp<HPDF_REAL>(spacing, HPDF_MIN_CHARSPACE, HPDF_MAX_CHARSPACE));
    HPDF_Page_TextOut(layer.page, x, baseline, text.c_str());
}

// One recognised line: one size and baseline covering the line's rows (or
// its words' boxes, where the engine's estimate is missing or misses them:
// vertical text), so that readers keep its words together in their order and
// lines of one type at one size; each word over its box, a space glyph over
// the gap to the next word, none between Chinese characters.
void writeLine(const LayerText& layer, const RecognizedWord* first, const RecognizedWord* last)
{
    cv::Range boxes(first->box.y, first->box.br().y);
    for (const RecognizedWord* w = first; w != last; ++w) {
        boxes = cv::Range(std::min(boxes.start, w->box.y), std::max(boxes.end, w->box.br().y));
    }
    const cv::Range& estimate = first->lineRows;
    const int covered = std::min(estimate.end, boxes.end) - std::max(estimate.start, boxes.start);
    const cv::Range rows = !estimate.empty() && covered * 2 >= boxes.size() ? estimate : boxes;
    const HPDF_REAL size = std::min<HPDF_REAL>(static_cast<HPDF_REAL>(rows.size() / layer.extent), 300);
    const HPDF_REAL baseline =
        layer.pageHeight - static_cast<HPDF_REAL>(rows.end) + static_cast<HPDF_REAL>(layer.descent * size);
    const bool alone = last - first == 1;
    for (const RecognizedWord* w = first; w != last; ++w) {
        const RecognizedWord* next = w + 1 == last ? nullptr : w + 1;
        int end = w->box.br().x;
        const bool joined = next && endsWithoutSpace(w->text) && startsWithoutSpace(next->text);
        if (next && next->box.x > w->box.x && (next->box.x < end || joined)) {
            // A box reaching over the next word's is cut at it, and nothing
            // is left between characters written without spaces, or readers
            // would put one there.
            end = next->box.x;
        }
        fitText(layer, w->text, size, static_cast<HPDF_REAL>(w->box.x),
                static_cast<HPDF_REAL>(end - w->box.x), baseline, alone);
        if (next && !joined) {
            fitText(layer, " ", size, static_cast<HPDF_REAL>(end),
                    static_cast<HPDF_REAL>(std::max(next->box.x - end, 1)), baseline, false);
        }
    }
}

bool usable(const RecognizedWord& word)
{
    return !word.text.empty() && word.box.width > 0 && word.box.height > 0;
}

} // namespace

int pdf_addTextLayer(const std::vector<RecognizedWord>& words)
{
    if (!pdf_usable()) {
        return -1;
    }
    HPDF_Page page = HPDF_GetCurrentPage(pdf);
    HPDF_Font font = page ? layerFont(pdf) : nullptr;
    if (font == nullptr) {
        return -1;
    }
    // The font's ascent and descent (thousandths of the size), so that a
    // line's text box covers its words' boxes on the picture.
    const double ascent = HPDF_Font_GetAscent(font) / 1000.0;
    const double descent = -HPDF_Font_GetDescent(font) / 1000.0;
    const LayerText layer{page, font, HPDF_Page_GetHeight(page), descent, std::max(ascent + descent, 0.5)};
    std::vector<RecognizedWord> kept;
    std::copy_if(words.begin(), words.end(), std::back_inserter(kept), usable);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetTextRenderingMode(page, HPDF_INVISIBLE);
    for (auto first = kept.begin(); first != kept.end();) {
        auto last = first + 1;
        while (first->line >= 0 && last != kept.end() && last->line == first->line) {
            ++last;
        }
        writeLine(layer, &*first, &*first + (last - first));
        first = last;
    }
    HPDF_Page_EndText(page);
    return pdf_usable() ? 0 : -1;
}
