// SPDX-License-Identifier: GPL-3.0-or-later
#include "barcode/code_fixtures.h"

#include <opencv2/imgproc.hpp>
#include <qrencode.h>
#include <zint.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace codefixtures {
namespace {

// Dark modules, row by row.
struct ModuleGrid
{
    int rows = 0;
    int cols = 0;
    std::vector<bool> dark;
    // The row is widened before the multiplication so the index is computed as size_t. There is no
    // range check, so callers keep row and col inside rows and cols.
    bool at(int row, int col) const { return dark[static_cast<size_t>(row) * cols + col]; }
};

ModuleGrid zintGrid(int zintSymbology, const std::string& data)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        throw std::runtime_error("zint: out of memory");
    symbol->symbology = zintSymbology;
    symbol->input_mode = DATA_MODE;
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                   static_cast<int>(data.size()));
    // Codes below ZINT_ERROR are warnings: the symbol is still encoded, so drawing goes on.
    if (rc >= ZINT_ERROR)
        throw std::invalid_argument(std::string("zint: ") + symbol->errtxt);
    ModuleGrid grid;
    // Linear codes: the first row holds the bars.
    grid.rows = 1;
    grid.cols = symbol->width;
    // Modules are packed eight to a byte, lowest bit first: column 10 is bit 2 of byte 1.
    for (int col = 0; col < grid.cols; ++col)
        grid.dark.push_back((symbol->encoded_data[0][col >> 3] >> (col & 7)) & 1);
    return grid;
}

ModuleGrid qrGrid(const std::string& data)
{
    // Version 0 lets libqrencode pick the smallest version that holds the data at level M. Failure
    // comes back as a null pointer, checked below.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.data()),
                          0, QR_ECLEVEL_M),
        QRcode_free);
    if (!code)
        throw std::invalid_argument("qrencode: cannot encode the data");
    ModuleGrid grid;
    grid.rows = grid.cols = code->width;
    // Only the lowest bit of a module byte means dark. The higher bits describe the module's role
    // in the symbol and must be masked off.
    for (int i = 0; i < code->width * code->width; ++i)
        grid.dark.push_back(code->data[i] & 1);
    return grid;
}

ModuleGrid gridOf(Symbology symbology, const std::string& data)
{
    switch (symbology) {
    case Symbology::Code128:
        return zintGrid(BARCODE_CODE128, data);
    case Symbology::Ean13:
        return zintGrid(BARCODE_EANX, data);
    case Symbology::Qr:
        return qrGrid(data);
    }
    throw std::invalid_argument("unknown symbology");
}

int quietOf(Symbology symbology, const CodeStyle& style)
{
    // Zero is a valid request for no margin, so only negative values select the default.
    if (style.quietModules >= 0)
        return style.quietModules;
    return symbology == Symbology::Qr ? 4 : 10;
}

cv::Size sizeOf(Symbology symbology, const ModuleGrid& grid, const CodeStyle& style)
{
    const int quiet = quietOf(symbology, style) * style.module;
    const int height = symbology == Symbology::Qr ? grid.rows * style.module : style.barHeight;
    // The margin goes on all four sides, for linear codes too. With the default style a QR code of
    // 21 modules gives 21 * 3 + 2 * 12 = 87 pixels each way.
    return {grid.cols * style.module + 2 * quiet, height + 2 * quiet};
}

} // namespace

cv::Size codeSize(Symbology symbology, const std::string& data, const CodeStyle& style)
{
    return sizeOf(symbology, gridOf(symbology, data), style);
}

cv::Rect drawCode(cv::Mat& page, Symbology symbology, const std::string& data, cv::Point topLeft,
                  const CodeStyle& style)
{
    // Checked before encoding, because a smaller module would give cells without any width.
    if (style.module < 1)
        throw std::invalid_argument("module size must be at least one pixel");
    const ModuleGrid grid = gridOf(symbology, data);
    const cv::Rect area(topLeft, sizeOf(symbology, grid, style));
    if (style.fillPaper)
        cv::rectangle(page, area, style.paper, cv::FILLED);

    const int quiet = quietOf(symbology, style) * style.module;
    const int moduleHeight = symbology == Symbology::Qr ? style.module : style.barHeight;
    for (int row = 0; row < grid.rows; ++row) {
        for (int col = 0; col < grid.cols; ++col) {
            if (!grid.at(row, col))
                continue;
            // A linear code has only row 0, so its cells are bars of the full barHeight. QR cells
            // are squares of one module.
            const cv::Rect cell(topLeft.x + quiet + col * style.module,
                                topLeft.y + quiet + row * moduleHeight, style.module, moduleHeight);
            cv::rectangle(page, cell, style.ink, cv::FILLED);
        }
    }
    return area;
}

} // namespace codefixtures
