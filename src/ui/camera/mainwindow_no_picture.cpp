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

// Covers its parent, whatever size the parent takes.
class CoveringLabel : public QLabel
{
public:
    explicit CoveringLabel(QWidget* parent) : QLabel(parent)
    {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        }
        return false;
    }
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
        noPictureLabel = new CoveringLabel(ui->displayWidget);
        noPictureLabel->setObjectName("noPictureLabel");
        noPictureLabel->setAlignment(Qt::AlignCenter);
        noPictureLabel->setWordWrap(true);
        noPictureLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        noPictureLabel->setStyleSheet("background: transparent; color: white; font-size: 16px;");
    }
    noPictureLabel->setText("<b style='font-size: 22px'>" + messageText(kNoPicture).toHtmlEscaped() +
                            "</b><br>" + messageText(reason).toHtmlEscaped());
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
