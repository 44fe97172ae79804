// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/page_recognition.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Engines not in use, by language.
class EnginePool
{
public:
    // The lock covers only the search of the idle engines. A new engine is loaded after it is
    // released, so other workers can take and give engines during a slow load.
    std::unique_ptr<TextRecognizer> take(const std::string& languages)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto& free = idle[languages];
            if (!free.empty()) {
                std::unique_ptr<TextRecognizer> engine = std::move(free.back());
                free.pop_back();
                return engine;
            }
        }
        return std::make_unique<TextRecognizer>(languages);
    }
    void give(std::unique_ptr<TextRecognizer> engine)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // std::move is only a cast here; the pointer is emptied inside push_back, after
        // languages() has been read for the key.
        idle[engine->languages()].push_back(std::move(engine));
    }

private:
    std::mutex mutex;
    std::map<std::string, std::vector<std::unique_ptr<TextRecognizer>>> idle;
};

EnginePool& pool()
{
    static EnginePool engines;
    return engines;
}

// OpenCV throws for a file that declares more pixels than it decodes (a page
// replaced after the export checked it); on a worker thread that would end
// the program. Such a page is read as no picture.
cv::Mat readPage(const std::string& file)
{
    try {
        return cv::imread(file, cv::IMREAD_GRAYSCALE);
    } catch (const cv::Exception&) {
        return cv::Mat();
    }
}

} // namespace

int recognitionWorkersFor(int cpus)
{
    // Integer division: 7 CPUs give 1 worker, 8 give 2, and 0 still gives 1.
    return std::max(1, cpus / 4);
}

// Both callbacks can run on several threads at once, the caller's among them, and must tolerate
// that.
PageRecognition recognizeFiles(const std::vector<std::string>& files, const std::string& languages,
                               int workers, const std::function<bool()>& stopRequested,
                               const std::function<void()>& pageDone)
{
    PageRecognition result;
    // Sized before any thread starts: each worker then writes only the slots of its own pages, and
    // no lock is needed.
    result.words.resize(files.size());
    // No more threads than files: 8 workers for 3 files become 3. The inner max keeps the upper
    // bound at 1 for an empty list, as clamp needs.
    const int threads = std::clamp<int>(workers, 1, std::max<int>(1, static_cast<int>(files.size())));
    std::atomic<size_t> next{0};
    std::atomic<bool> stopped{false};
    auto work = [&] {
        std::unique_ptr<TextRecognizer> engine = pool().take(languages);
        // The shared counter gives each index to one worker, and a worker with quick pages simply
        // takes more.
        for (size_t i = next++; i < files.size(); i = next++) {
            if (stopped || (stopRequested && stopRequested())) {
                stopped = true;
                break;
            }
            result.words[i] = engine->recognize(readPage(files[i]), stopRequested);
            // Asked again because a page stopped midway comes back without words and must not be
            // reported as done.
            if (stopRequested && stopRequested()) {
                stopped = true;
                break;
            }
            if (pageDone) {
                pageDone();
            }
        }
        pool().give(std::move(engine));
    };
    std::vector<std::thread> running;
    // Starts at 1 because the calling thread does a worker's share itself.
    for (int t = 1; t < threads; ++t) {
        running.emplace_back(work);
    }
    work();
    for (std::thread& t : running) {
        t.join();
    }
    result.cancelled = stopped;
    return result;
}
