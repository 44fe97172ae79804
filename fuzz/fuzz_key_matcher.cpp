// SPDX-License-Identifier: GPL-3.0-or-later
// The key panel's serial bytes, split into reads as a USB serial adapter
// splits them: every complete frame is reported once, in the order it
// arrived, in the read that completed it, however the reads cut the bytes.

#include "buttons/panel_keys.h"
#include "fuzz_check.h"

// Input: one byte choosing the read size (1-32), then the port's bytes.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t step = 1 + data[0] % 32;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    // Every frame of the whole stream, by position: frames cannot overlap.
    std::vector<PanelKey> expected;
    std::vector<size_t> ends;
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (const PanelKey key : allPanelKeys()) {
            if (bytes.compare(at, 7, panelFrame(key)) == 0) {
                expected.push_back(key);
                ends.push_back(at + 7);
            }
        }
    }

    PanelKeyMatcher matcher;
    size_t reported = 0;
    for (size_t at = 0; at < bytes.size(); at += step) {
        const std::string read = bytes.substr(at, step);
        const std::vector<PanelKey> keys = matcher.feed(read.data(), read.size());
        for (const PanelKey key : keys) {
            FUZZ_CHECK(reported < expected.size());
            FUZZ_CHECK(key == expected[reported]);
            // Reported in the read that brought the frame's last byte.
            FUZZ_CHECK(ends[reported] > at && ends[reported] <= at + read.size());
            ++reported;
        }
    }
    FUZZ_CHECK(reported == expected.size());
    return 0;
}
