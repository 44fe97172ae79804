// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A PDF export running on a thread of its own while the window answers. A
// progress dialog beside the window counts the pages of each stage and can
// stop the export; a stopped export writes nothing.

#include "modes/pdf_export.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <future>
#include <string>

class QProgressDialog;
class QTimer;
class QWidget;

class PdfExportJob : public QObject
{
public:
    // Starts writePagesToPdf(path, pages, textLanguages) and shows the
    // dialog over window. done runs on the interface thread with the result
    // once the export has ended (cancelled or not), unless the job is
    // destroyed first.
    PdfExportJob(QWidget* window, const QString& path, const QStringList& pages,
                 const std::string& textLanguages, std::function<void(const PdfExportResult&)> done);
    // Stops the export, if it still runs, and waits for its thread.
    ~PdfExportJob() override;

    // Asks the export to stop, as the dialog's Cancel does: done runs with
    // the cancelled result once it has.
    void cancel() { progress.cancel = true; }

    // Asks the export to stop and waits for it; done does not run. Nothing
    // is written unless the writer had already finished the file.
    PdfExportResult cancelAndWait();

private:
    void poll();
    void showProgress();

    PdfExportProgress progress;
    std::future<PdfExportResult> result;
    std::function<void(const PdfExportResult&)> done;
    QPointer<QProgressDialog> bar;
    QTimer* timer = nullptr;
    QString shownLabel;
    int shownLanguage = -1;
};
