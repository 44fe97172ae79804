// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing a list of picture files into one PDF document through the PDF
// writer, one page per file, in list order.

#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <string>

// Whether the PDF writer can place the file as a page: it picks JPEG or PNG
// by the extension (".jpg", ".jpeg", ".png", in any case), the picture
// must decode completely within the pixel cap (libharu reads only headers, so
// a truncated JPEG would become a grey or half page), and libharu must be
// able to load the file and fit it on a page. Anything else would break the
// document, so the export leaves such files out. Decodes the whole file: call
// it off the interface thread.
bool pdfCanPlacePage(const QString& path);

struct PdfExportResult
{
    bool started = false;   // pdf_start accepted the document
    int pages = 0;          // pages handed to pdf_addPage
    bool written = false;   // the writer wrote a file
    QString path;           // where: pdfPath, or a free name beside it when that was taken
    QStringList skipped;    // the pages left out (missing or not placeable), in list order
    bool cancelled = false; // stopped on request: nothing was written
};

// An export's progress, shared with the thread that runs it, and the user's
// request to stop. The export goes through its stages one after another:
// every page is checked, then (searchable exports only) read, then the
// placeable ones are written. steps counts the work of every stage, pages
// left out counting as done, so that it only grows.
class PdfExportProgress
{
public:
    enum Stage { Checking, Reading, Writing };
    struct State
    {
        Stage stage = Checking;
        int page = 0;  // pages of this stage finished
        int pages = 0; // pages of this stage
        int steps = 0;
        int stepsTotal = 0;
    };

    State state() const;
    // The export of pages pages, through stages stages, begins with its
    // first stage: checking all of them.
    void start(int pages, int stages);
    // The next stage, for stagePages of the export's pages.
    void begin(Stage stage, int stagePages);
    // Called from any thread once per page of the stage.
    void pageDone();

    std::atomic<bool> cancel{false};

private:
    mutable std::mutex lock;
    State current;
    int exportPages = 0;
    int stagesBegun = 0;
};

// pdf_start(pdfPath), pdf_addPage for every file of pages that exists and can
// be placed, pdf_end. When no file can be placed no document is begun (a PDF
// without pages is invalid); nothing is written when the start fails. The
// writer never replaces an existing file. Holds pdfDocumentMutex while it
// writes; safe to run on any thread.
//
// With textLanguages (as the recognition engine names them) every page gets
// its recognised text as an invisible layer: the pages are read side by side
// before the document is begun. A page whose recognition fails or finds
// nothing is placed without a layer, and logged. A cancel request in any
// stage ends the export with nothing written.
PdfExportResult writePagesToPdf(const QString& pdfPath, const QStringList& pages,
                                const std::string& textLanguages = std::string(),
                                PdfExportProgress* progress = nullptr);
