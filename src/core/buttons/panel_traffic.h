// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the panel's port brought, for the debug output: counts, never the
// bytes, in one line at most every intervalMs. A port flooded with noise
// would otherwise write twice its bytes as hexadecimal text.
class PanelTrafficLog
{
public:
    static constexpr std::int64_t intervalMs = 1000;

    // Counts one read at nowMs (a monotonic clock); returns the line when
    // one is due, else empty and the counts wait (waiting()).
    std::string add(std::size_t bytes, std::size_t frames, std::int64_t nowMs);
    // The line of what waits once it is due (msUntilDue() is 0), else empty.
    std::string flush(std::int64_t nowMs);
    bool waiting() const { return bytes > 0; }
    std::int64_t msUntilDue(std::int64_t nowMs) const;

private:
    std::size_t bytes = 0;
    std::size_t frames = 0;
    bool logged = false;
    std::int64_t lastLineMs = 0;
};
