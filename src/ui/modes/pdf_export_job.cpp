// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/pdf_export_job.h"

#include "app/globals.h"
#include "window/message_text.h"

#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

const char* stageText(PdfExportProgress::Stage stage)
{
    switch (stage) {
    case PdfExportProgress::Checking:
        return QT_TRANSLATE_NOOP("MainWindow", "Checking page %1 of %2");
    case PdfExportProgress::Reading:
        return QT_TRANSLATE_NOOP("MainWindow", "Reading the text of page %1 of %2");
    case PdfExportProgress::Writing:
        break;
    }
    return QT_TRANSLATE_NOOP("MainWindow", "Writing page %1 of %2");
}

} // namespace

PdfExportJob::PdfExportJob(QWidget* window, const QString& path, const QStringList& pages,
                           const std::string& textLanguages, std::function<void(const PdfExportResult&)> done)
    : QObject(window), done(std::move(done))
{
    // Started here too, so that the dialog counts the right pages before the thread runs.
    progress.start(pages.size(), textLanguages.empty() ? 2 : 3);
    result = std::async(std::launch::async, [this, path, pages, textLanguages] {
        return writePagesToPdf(path, pages, textLanguages, &progress);
    });

    bar = new QProgressDialog(window);
    bar->setObjectName("exportProgress");
    // The window stays usable: the preview runs, captures go on.
    bar->setWindowModality(Qt::NonModal);
    // Nor does it take the focus from where the user left it (Escape there stops the export).
    bar->setAttribute(Qt::WA_ShowWithoutActivating);
    bar->setAutoClose(false);
    bar->setAutoReset(false);
    bar->setMinimumDuration(0);
    showProgress();
    bar->show();

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &PdfExportJob::poll);
    timer->start(10);
}

PdfExportJob::~PdfExportJob()
{
    if (result.valid())
        cancelAndWait();
    delete bar;
}

PdfExportResult PdfExportJob::cancelAndWait()
{
    timer->stop();
    progress.cancel = true;
    return result.get();
}

void PdfExportJob::poll()
{
    // Its Cancel button, Escape and closing it all end in cancel().
    if (bar && bar->wasCanceled())
        progress.cancel = true;
    if (bar && !progress.cancel)
        showProgress();
    if (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    timer->stop();
    delete bar; // at once: a next export's dialog must be the only one
    done(result.get());
}

void PdfExportJob::showProgress()
{
    const PdfExportProgress::State now = progress.state();
    bar->setMaximum(std::max(1, now.stepsTotal));
    bar->setValue(std::min(now.steps, bar->maximum()));
    // Looked up only when it changes: a translated text is read from its file.
    const int pages = std::max(1, now.pages);
    const QString key = QString("%1 %2 %3").arg(now.stage).arg(now.page).arg(pages);
    if (key == shownLabel && sLanguage == shownLanguage)
        return;
    shownLabel = key;
    shownLanguage = sLanguage;
    bar->setLabelText(messageText(stageText(now.stage)).arg(std::min(now.page + 1, pages)).arg(pages));
    bar->setWindowTitle(messageText(QT_TRANSLATE_NOOP("MainWindow", "Export PDF")));
}
