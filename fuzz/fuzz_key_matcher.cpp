// The key panel's serial bytes, split into reads as a USB serial adapter
// splits them: a key is reported only when its whole frame came in (this read
// or the tail of the last), every frame inside one read is reported, once,
// in the keys' order.

#include "buttons/panel_keys.h"
#include "fuzz_check.h"

#include <algorithm>

// Input: one byte choosing the read size (1-32), then the port's bytes.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t step = 1 + data[0] % 32;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<PanelKey>& order = panelKeyOrder();
    PanelKeyMatcher matcher;
    for (size_t at = 0; at < bytes.size(); at += step) {
        const std::string read = bytes.substr(at, step);
        // A frame is seven bytes: six of them may wait from the last read.
        const size_t from = at >= 6 ? at - 6 : 0;
        const std::string seen = bytes.substr(from, at - from) + read;
        const std::vector<PanelKey> keys = matcher.feed(read.data(), read.size());

        size_t last = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            const size_t rank = size_t(std::find(order.begin(), order.end(), keys[i]) - order.begin());
            FUZZ_CHECK(rank < order.size());
            FUZZ_CHECK(i == 0 || rank > last);
            last = rank;
            FUZZ_CHECK(seen.find(panelFrame(keys[i])) != std::string::npos);
        }
        for (const PanelKey key : order) {
            if (read.find(panelFrame(key)) != std::string::npos)
                FUZZ_CHECK(std::find(keys.begin(), keys.end(), key) != keys.end());
        }
    }
    return 0;
}
