// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: the queue that the capture command hands its presses to, and
// the busy cursor while presses are pending.

#include "app/mainwindow.h"

#include "capture/capture_queue.h"

CaptureQueue* MainWindow::captureQueue()
{
    if (!captures) {
        captures = new CaptureQueue(this);
        connect(captures, &CaptureQueue::pendingChanged, this, [this](int count) {
            if (count > 0) {
                setCursor(Qt::BusyCursor);
            } else {
                unsetCursor();
            }
        });
    }
    return captures;
}

void MainWindow::waitForCaptures()
{
    if (captures) {
        captures->waitUntilIdle();
    }
}
