// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/text_recognizer.h"

#include <functional>
#include <string>
#include <vector>

// The pages of a document recognised side by side: up to `workers` threads,
// each with an engine of its own. Each engine runs a few threads of its own
// (four for its recognition network), so recognitionWorkersFor() leaves
// them cores. Engines are kept after the call and reused
// by the next one, so a language's data is loaded once per worker and not
// once per page or per document.

struct PageRecognition
{
    bool cancelled = false;                         // stopRequested said so before every page was read
    std::vector<std::vector<RecognizedWord>> words; // per file, in file order; empty for a page that failed
};

// stopRequested is asked between pages; pageDone is called (from a worker)
// after each page.
// Workers for a number of usable CPUs: one per four, at least one.
int recognitionWorkersFor(int cpus);

PageRecognition recognizeFiles(const std::vector<std::string>& files, const std::string& languages,
                               int workers, const std::function<bool()>& stopRequested,
                               const std::function<void()>& pageDone);
