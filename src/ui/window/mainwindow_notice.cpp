/*
 * Shows a short message near the bottom of displayWidget for five seconds and logs it in English,
 * whatever the interface language. The first notice creates the label and its timer; later ones
 * reuse both, so a new notice replaces the old text and restarts the time. The text is set before
 * placing, because the label's height depends on it.
 */
#include "app/log.h"
#include "app/mainwindow.h"
#include "ui_mainwindow.h"
#include "window/message_text.h"

#include <QLabel>
#include <QTimer>

namespace {

// Long enough to read two short sentences, short enough not to hide the page.
constexpr int noticeShownMs = 5000;

} // namespace

void MainWindow::showNotice(const char* source, const QString& detail)
{
    // A text with a "%1" shows the detail in its place; others only log it.
    const QString english = QString::fromUtf8(source);
    const bool showsDetail = english.contains("%1");
    logText("notice: " + (showsDetail        ? english.arg(detail)
                          : detail.isEmpty() ? english
                                             : english + ": " + detail));
    if (!noticeLabel) {
        noticeLabel = new QLabel(ui->displayWidget);
        noticeLabel->setObjectName("noticeLabel");
        noticeLabel->setWordWrap(true);
        noticeLabel->setAlignment(Qt::AlignCenter);
        // Clicks pass through to whatever lies under the notice.
        noticeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        noticeLabel->setStyleSheet("background-color: rgba(40, 40, 40, 210); color: white; padding: 8px;"
                                   "border-radius: 6px; font-size: 14px;");
        noticeTimer = new QTimer(this);
        noticeTimer->setSingleShot(true);
        connect(noticeTimer, &QTimer::timeout, noticeLabel, &QLabel::hide);
    }
    noticeLabel->setText(showsDetail ? messageText(source).arg(detail) : messageText(source));
    placeNotice();
    noticeLabel->show();
    noticeLabel->raise();
    noticeTimer->start(noticeShownMs);
}

QString MainWindow::currentNotice() const
{
    return noticeLabel && noticeLabel->isVisible() ? noticeLabel->text() : QString();
}

void MainWindow::placeNotice()
{
    if (!noticeLabel) {
        return;
    }
    // A displayWidget 400 wide gives 380, one 800 wide gives 520, and one 80 wide gives 60, which
    // is raised to 100. The width is fixed before adjustSize() so that the height fits the wrapped
    // text.
    const int width = qMin(ui->displayWidget->width() - 20, 520);
    noticeLabel->setFixedWidth(qMax(width, 100));
    noticeLabel->adjustSize();
    noticeLabel->move((ui->displayWidget->width() - noticeLabel->width()) / 2,
                      ui->displayWidget->height() - noticeLabel->height() - 16);
}
