// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// The median time of work over runs, in milliseconds; setup runs before
// each run, untimed (a fresh copy of the picture a treatment changes).
inline double medianMs(int runs, const std::function<void()>& setup, const std::function<void()>& work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        setup();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

inline double medianMs(int runs, const std::function<void()>& work)
{
    return medianMs(
        runs, [] {}, work);
}
