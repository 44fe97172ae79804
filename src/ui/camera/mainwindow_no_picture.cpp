// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: the preview while the main camera gives no picture (unplugged,
// not opened, silent). The last frame, with its live outline, would pass for
// a camera that is there: it gives way to a neutral grey under a plain "No
// picture" and the reason, and captures are refused until a frame comes.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "camera/ivideotread.h"
#include "ui_mainwindow.h"
#include "view/gr_camitem.h"
#include "window/message_text.h"

#include <QEvent>
#include <QLabel>

namespace {

const char* const kNoPicture = QT_TRANSLATE_NOOP("MainWindow", "No picture");
const QColor kNeutral(128, 128, 128);

// "No picture" and the reason over the whole preview area, whatever size it
// takes, in the interface language of the moment.
class NoPictureLabel : public QLabel
{
public:
    explicit NoPictureLabel(QWidget* parent) : QLabel(parent)
    {
        setObjectName("noPictureLabel");
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setStyleSheet("background: transparent; color: white; font-size: 16px;");
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }

    void setReason(const char* source)
    {
        reason = source;
        setText("<b style='font-size: 22px'>" + messageText(kNoPicture).toHtmlEscaped() + "</b><br>" +
                messageText(reason).toHtmlEscaped());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        }
        return false;
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange && reason) {
            setReason(reason);
        }
        QLabel::changeEvent(event);
    }

private:
    const char* reason = nullptr;
};

// Tells the main camera's latest frame from any other, without a copy of it.
qint64 latestFrameKey()
{
    return videoThread ? videoThread->holdLatestFrame().image.cacheKey() : 0;
}

} // namespace

void MainWindow::showNoPicture(const char* reason)
{
    noPictureSource = reason;
    noPictureFrameKey = latestFrameKey();
    if (camItem) {
        QImage neutral(16, 12, QImage::Format_RGB888);
        neutral.fill(kNeutral);
        camItem->SetQImage(&neutral);
    }
    if (!noPictureLabel) {
        noPictureLabel = new NoPictureLabel(ui->displayWidget);
    }
    static_cast<NoPictureLabel*>(noPictureLabel)->setReason(reason);
    noPictureLabel->show();
    noPictureLabel->raise();
    if (noticeLabel) {
        noticeLabel->raise();
    }
}

bool MainWindow::previewHasNoPicture() const
{
    return noPictureSource != nullptr;
}

bool MainWindow::cameraGivesNoPicture() const
{
    // A frame the thread has and the window has yet to show is a picture.
    return noPictureSource && (!videoThread || latestFrameKey() == noPictureFrameKey);
}

void MainWindow::clearNoPicture()
{
    if (noPictureLabel) {
        noPictureLabel->hide();
    }
    noPictureSource = nullptr;
}
