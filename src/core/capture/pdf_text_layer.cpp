#include "capture/pdf_text_layer.h"

#include "capture/pdf_writer.h"
#include "platform/text_font.h"

#include <QDebug>
#include <QFile>

#include <algorithm>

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

int codePoints(const std::string& utf8)
{
    return static_cast<int>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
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
    const HPDF_REAL pageHeight = HPDF_Page_GetHeight(page);
    // The font's ascent and descent (thousandths of the size), so that a
    // word's text box covers the word's box on the picture.
    const double ascent = HPDF_Font_GetAscent(font) / 1000.0;
    const double descent = -HPDF_Font_GetDescent(font) / 1000.0;
    const double extent = std::max(ascent + descent, 0.5);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetTextRenderingMode(page, HPDF_INVISIBLE);
    for (const RecognizedWord& word : words) {
        if (word.text.empty() || word.box.width <= 0 || word.box.height <= 0) {
            continue;
        }
        HPDF_REAL size = std::min<HPDF_REAL>(static_cast<HPDF_REAL>(word.box.height / extent), 300);
        HPDF_Page_SetFontAndSize(page, font, size);
        HPDF_Page_SetHorizontalScalling(page, 100);
        HPDF_Page_SetCharSpace(page, 0);
        HPDF_REAL natural = HPDF_Page_TextWidth(page, word.text.c_str());
        const int characters = codePoints(word.text);
        if (natural <= 0 || characters == 0) {
            continue;
        }
        // Stretched to the box, but never squeezed below half its width:
        // readers merge glyphs drawn almost on top of each other (taking them
        // for simulated bold), so a narrower word gets a smaller size.
        HPDF_REAL scale = word.box.width / natural * 100;
        if (scale < minScale) {
            size *= scale / minScale;
            natural *= scale / minScale;
            HPDF_Page_SetFontAndSize(page, font, size);
            scale = minScale;
        }
        // libharu allows up to 300 %; character spacing covers what is left
        // (a word of one narrow glyph in a long box).
        scale = std::min<HPDF_REAL>(scale, HPDF_MAX_HORIZONTALSCALING);
        HPDF_Page_SetHorizontalScalling(page, scale);
        const HPDF_REAL spacing = (word.box.width * 100 / scale - natural) / characters;
        HPDF_Page_SetCharSpace(page, std::clamp<HPDF_REAL>(spacing, 0, HPDF_MAX_CHARSPACE));
        const HPDF_REAL baseline = pageHeight - static_cast<HPDF_REAL>(word.box.y + word.box.height) +
                                   static_cast<HPDF_REAL>(descent * size);
        HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(word.box.x), baseline, word.text.c_str());
    }
    HPDF_Page_EndText(page);
    return pdf_usable() ? 0 : -1;
}
