// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The crop and colour modes of a capture. The values are the indexes of their
// option lists and what the settings file stores, so they never change.

namespace CropMode {
enum : int { None = 0, Automatic = 1, Manual = 2, MultiGraph = 3 };

// The modes that cut the detected documents out of a frame; the live outline
// shows them.
constexpr bool cutsDocuments(int mode)
{
    return mode == Automatic || mode == MultiGraph;
}
} // namespace CropMode

namespace ColorMode {
enum : int { Original = 0, Gray = 1, Binarization = 2, DocumentOptimization = 3 };
} // namespace ColorMode
