// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/log.h"
#include "app/mainwindow.h"
#include "ui_mainwindow.h"
#include "window/message_text.h"

#include <QLabel>
#include <QPushButton>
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
        noticeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        noticeLabel->setStyleSheet("background-color: rgba(40, 40, 40, 210); color: white; padding: 8px;"
                                   "border-radius: 6px; font-size: 14px;");
        noticeTimer = new QTimer(this);
        noticeTimer->setSingleShot(true);
        connect(noticeTimer, &QTimer::timeout, noticeLabel, &QLabel::hide);
    }
    if (noticeAction)
        noticeAction->hide(); // an action belongs to the notice it came with
    noticeLabel->setText(showsDetail ? messageText(source).arg(detail) : messageText(source));
    placeNotice();
    noticeLabel->show();
    noticeLabel->raise();
    noticeTimer->start(noticeShownMs);
}

void MainWindow::showNotice(const char* source, const QString& detail, const char* actionText,
                            const std::function<void()>& action)
{
    showNotice(source, detail);
    if (!noticeAction) {
        // Beside the text, not on it: the text lets clicks through to the preview.
        noticeAction = new QPushButton(ui->displayWidget);
        noticeAction->setObjectName("noticeAction");
        noticeAction->setFocusPolicy(Qt::NoFocus); // the focus stays where the user left it
        connect(noticeTimer, &QTimer::timeout, noticeAction, &QPushButton::hide);
    }
    noticeAction->disconnect(this); // the action of an earlier notice
    connect(noticeAction, &QPushButton::clicked, this, [this, action] {
        noticeAction->hide();
        action();
    });
    noticeAction->setText(messageText(actionText));
    placeNotice();
    noticeAction->show();
    noticeAction->raise();
}

QPushButton* MainWindow::currentNoticeAction() const
{
    return noticeAction && noticeAction->isVisible() ? noticeAction : nullptr;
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
    const int width = qMin(ui->displayWidget->width() - 20, 520);
    noticeLabel->setFixedWidth(qMax(width, 100));
    noticeLabel->adjustSize();
    noticeLabel->move((ui->displayWidget->width() - noticeLabel->width()) / 2,
                      ui->displayWidget->height() - noticeLabel->height() - 16);
    if (noticeAction) {
        noticeAction->adjustSize();
        const QRect text = noticeLabel->geometry();
        noticeAction->move(qMin(text.right() + 8, ui->displayWidget->width() - noticeAction->width()),
                           text.center().y() - noticeAction->height() / 2);
    }
}

// Once, over the preview, from whichever thread found it out first.
void MainWindow::tellLogFailure()
{
    const auto tell = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!logFailureTold) {
                    logFailureTold = true;
                    showNotice(QT_TRANSLATE_NOOP("MainWindow", "The log cannot be written: %1"),
                               logFilePath());
                }
            },
            Qt::QueuedConnection);
    };
    setLogFailureHandler(tell);
    if (logFailed()) {
        tell(); // before this window existed
    }
}
