// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The camera's key panel sends one 7-byte frame per key press:
// FF AA C5 81 <code> <~code> 4C. Nothing is ever sent to the panel.

enum class PanelKey { RotateLeft, RotateRight, ZoomIn, ZoomOut, TrueSize, BestSize, Capture, Focus };

// Every key, in the order of its code table.
const std::vector<PanelKey>& allPanelKeys();

// The frame of a key, as the panel sends it.
std::string panelFrame(PanelKey key);

// Turns the reads of one port into keys. A USB serial adapter splits its
// reads at arbitrary bytes, so the bytes after the last complete frame (at
// most six: one byte short of a frame) wait for the next read. Every
// complete frame is one press, reported once, in the order it arrived.
class PanelKeyMatcher
{
public:
    std::vector<PanelKey> feed(const char* data, std::size_t size);
    void reset() { pending.clear(); }

private:
    std::string pending;
};
