// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: automatic capture. "Start captrue" lets the page-turn worker
// watch the main camera; when it reports a page lying still, "3", "2", "1"
// count down over the preview and the ordinary capture command runs.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "autocapture/wisecaptruethr.h"
#include "ui_mainwindow.h"
#include "window/message_text.h"

#include <QAction>
#include <QTimer>

namespace {

constexpr int kCountdownTickMs = 400;
constexpr int kCountdownStart = 3;

} // namespace

void MainWindow::createWiseCaptrue()
{
    wiseCaptrueThread = new wiseCaptrueThr(this);
    connect(wiseCaptrueThread, &wiseCaptrueThr::wiseCaptrueSignal, this, &MainWindow::wiseCaptrueEvent,
            Qt::QueuedConnection);
    // One timer serves every countdown.
    wiseTimer = new QTimer(this);
    wiseTimer->setInterval(kCountdownTickMs);
    connect(wiseTimer, &QTimer::timeout, this, &MainWindow::wiseCaptrueTick);
}

void MainWindow::stopWiseCaptrue()
{
    if (!wiseCaptrueThread) {
        return;
    }
    isWiseCaptrue = false;
    cancelWiseCountdown();
    wiseCaptrueThread->toStop();
    delete wiseCaptrueThread;
    wiseCaptrueThread = nullptr;
}

void MainWindow::on_bt_wiseCaptrue_clicked()
{
    if (!wiseCaptrueThread) {
        return;
    }
    if (isWiseCaptrue) {
        // Off works without a camera too: the user may have unplugged it.
        isWiseCaptrue = false;
        wiseCaptrueThread->toStop();
        cancelWiseCountdown();
        ui->wiseTimeLabel->hide();
        ui->bt_wiseCaptrue->setText(messageText(QT_TRANSLATE_NOOP("MainWindow", "Start captrue")));
        return;
    }
    if (!isOpenCamera) {
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "Automatic capture needs an open camera."));
        return;
    }
    isWiseCaptrue = true;
    wiseCaptrueThread->toStart();
    ui->bt_wiseCaptrue->setText(messageText(QT_TRANSLATE_NOOP("MainWindow", "Stop captrue")));
}

void MainWindow::wiseCaptrueEvent(bool capture)
{
    // A signal sent just before the user switched off is no request any more.
    if (!isWiseCaptrue) {
        return;
    }
    if (!capture) {
        if (!isTimerDoing) {
            ui->wiseTimeLabel->hide();
        }
        return;
    }
    // A running countdown is neither restarted nor doubled.
    if (isTimerDoing) {
        return;
    }
    wiseCount = kCountdownStart;
    ui->wiseTimeLabel->setText(QString::number(wiseCount));
    centreInDisplay(ui->wiseTimeLabel);
    ui->wiseTimeLabel->show();
    ui->wiseTimeLabel->raise();
    isTimerDoing = true;
    updateEscapeKey();
    wiseTimer->start();
}

void MainWindow::wiseCaptrueTick()
{
    const int old = wiseCount;
    wiseCount = old - 1;
    if (old > 1) {
        ui->wiseTimeLabel->setText(QString::number(wiseCount));
        return;
    }
    cancelWiseCountdown();
    on_bt_captrue_clicked();
    ui->wiseTimeLabel->setText(messageText(QT_TRANSLATE_NOOP("MainWindow", "Wait for the next page...")));
}

void MainWindow::cancelWiseCountdown()
{
    if (wiseTimer) {
        wiseTimer->stop();
    }
    isTimerDoing = false;
    updateEscapeKey();
}

void MainWindow::skipWiseCountdown()
{
    if (!isTimerDoing) {
        return;
    }
    cancelWiseCountdown();
    ui->wiseTimeLabel->setText(messageText(QT_TRANSLATE_NOOP("MainWindow", "Wait for the next page...")));
}
