// SPDX-License-Identifier: GPL-3.0-or-later
#include "buttons/panel_traffic.h"

// Counts from successive reads add up until the interval since the last line has passed, then
// leave as one line and start again from zero.
std::string PanelTrafficLog::add(std::size_t readBytes, std::size_t readFrames, std::int64_t nowMs)
{
    bytes += readBytes;
    frames += readFrames;
    return flush(nowMs);
}

std::int64_t PanelTrafficLog::msUntilDue(std::int64_t nowMs) const
{
    // With a line written at 5000, a call at 5300 gives 700; before the first line the wait is 0.
    return logged && nowMs - lastLineMs < intervalMs ? intervalMs - (nowMs - lastLineMs) : 0;
}

std::string PanelTrafficLog::flush(std::int64_t nowMs)
{
    if (bytes == 0 || msUntilDue(nowMs) > 0) {
        return std::string();
    }
    const std::string line = "key panel: " + std::to_string(bytes) + (bytes == 1 ? " byte, " : " bytes, ") +
                             std::to_string(frames) + (frames == 1 ? " frame" : " frames");
    bytes = 0;
    frames = 0;
    logged = true;
    lastLineMs = nowMs;
    return line;
}
