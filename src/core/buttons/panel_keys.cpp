// SPDX-License-Identifier: GPL-3.0-or-later
#include "buttons/panel_keys.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t frameSize = 7;

unsigned char keyCode(PanelKey key)
{
    static const std::array<unsigned char, 8> codes = {0xEC, 0xEE, 0xE0, 0xE2, 0xEA, 0xE8, 0xE4, 0xE6};
    return codes[static_cast<std::size_t>(key)];
}

// The key whose whole frame starts at bytes[at], or null. Noise rarely holds
// the first byte, so a flood is passed over without building frames.
const PanelKey* keyAt(const std::string& bytes, std::size_t at)
{
    if (static_cast<unsigned char>(bytes[at]) != 0xFF) {
        return nullptr;
    }
    for (const PanelKey& key : allPanelKeys()) {
        if (bytes.compare(at, frameSize, panelFrame(key)) == 0) {
            return &key;
        }
    }
    return nullptr;
}

} // namespace

const std::vector<PanelKey>& allPanelKeys()
{
    static const std::vector<PanelKey> keys = {
        PanelKey::RotateLeft, PanelKey::RotateRight, PanelKey::ZoomIn,  PanelKey::ZoomOut,
        PanelKey::TrueSize,   PanelKey::BestSize,    PanelKey::Capture, PanelKey::Focus};
    return keys;
}

std::string panelFrame(PanelKey key)
{
    const unsigned char code = keyCode(key);
    const unsigned char frame[frameSize] = {
        0xFF, 0xAA, 0xC5, 0x81, code, static_cast<unsigned char>(0xFF - code), 0x4C};
    return std::string(reinterpret_cast<const char*>(frame), frameSize);
}

std::vector<PanelKey> PanelKeyMatcher::feed(const char* data, std::size_t size)
{
    pending.append(data, size);
    // Frames are matched on whole bytes: a search in the hex text would also
    // find a frame shifted by half a byte inside noise. No frame can start
    // inside another (its check byte is never FF), so the scan skips a frame
    // it found.
    std::vector<PanelKey> found;
    std::size_t end = 0; // just after the last frame found
    for (std::size_t at = 0; at + frameSize <= pending.size();) {
        const PanelKey* key = keyAt(pending, at);
        if (!key) {
            ++at;
            continue;
        }
        found.push_back(*key);
        at += frameSize;
        end = at;
    }
    // What follows the last frame may be the start of the next one.
    const std::size_t keep = std::min(pending.size() - end, frameSize - 1);
    pending.erase(0, pending.size() - keep);
    return found;
}
