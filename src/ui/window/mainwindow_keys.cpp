// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: the keyboard. Space or Return on the preview and F5 anywhere in
// the window capture; Escape stops a running export, else skips a countdown;
// F1 shows the About box. From the preview one Tab reaches Captrue.

#include "app/mainwindow.h"

#include "app/globals.h"
#include "modes/pdf_export_job.h"
#include "ui_mainwindow.h"
#include "view/gr_view.h"

#include <QAction>

namespace {

QAction* windowKey(QWidget* window, const char* name, const QKeySequence& key)
{
    auto* action = new QAction(window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

} // namespace

void MainWindow::setupKeys()
{
    connect(ui->graphicsView, &Gr_View::captureKeyPressed, this, &MainWindow::on_bt_captrue_clicked);
    connect(windowKey(this, "actionCapture", Qt::Key_F5), &QAction::triggered, this,
            &MainWindow::on_bt_captrue_clicked);
    connect(windowKey(this, "actionAbout", Qt::Key_F1), &QAction::triggered, this, &MainWindow::showAbout);
    // Only while an export or a countdown runs, so that Escape keeps its
    // meaning elsewhere; one key for both, which would otherwise be ambiguous.
    escapeKey = windowKey(this, "actionEscape", Qt::Key_Escape);
    escapeKey->setEnabled(false);
    connect(escapeKey, &QAction::triggered, this, &MainWindow::escapePressed);

    ui->graphicsView->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(ui->graphicsView, ui->bt_captrue);
    setTabOrder(ui->bt_captrue, ui->bt_wiseCaptrue);
    ui->graphicsView->setFocus(Qt::OtherFocusReason);
}

// The export first: it is the longer wait, and the countdown comes round again.
void MainWindow::escapePressed()
{
    if (pdfExport) {
        pdfExport->cancel();
        return;
    }
    skipWiseCountdown();
}

void MainWindow::updateEscapeKey()
{
    if (escapeKey) {
        escapeKey->setEnabled(pdfExport != nullptr || isTimerDoing);
    }
}
