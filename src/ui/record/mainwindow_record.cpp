#include "app/globals.h"
#include "app/mainwindow.h"
#include "capture/file_naming.h"
#include "record/recorder.h"
#include "record/recording_rules.h"
#include "ui_mainwindow.h"
#include "window/message_text.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimerEvent>

void MainWindow::setupRecorder()
{
    recorder = new Recorder(this);
    recorder->getScreenDevID();
    connect(recorder, &Recorder::recordSignal, this, &MainWindow::RecordResultEvent);
    connect(recorder, &Recorder::recordEnded, this, &MainWindow::RecordEndedEvent);
}

void MainWindow::closeRecorder()
{
    recorder->closeRecorder();
}

QString MainWindow::getRecordPath()
{
    const QString text = ui->v_customTextEdit->text();
    const QString stamped = dateTimeStem(QDateTime::currentDateTime()) + "." + fRecformat;
    const QString custom = cleanNameText(text);
    if (recordNameType == RecordNameType::Custom && !custom.isEmpty()) {
        return SaveFolderPath + "/" + custom + "." + fRecformat;
    }
    if (recordNameType == RecordNameType::ByFolder) {
        return nameByFolderPath(SaveFolderPath, text) + "/" + stamped;
    }
    return SaveFolderPath + "/" + stamped;
}

void MainWindow::on_Bt_StartRec_clicked()
{
    if (!isRecord && !recorder->isRunning()) {
        ui->Bt_StopRec->setEnabled(true);
        ui->Bt_StartRec->setEnabled(false);
        isRecord = true;
        recSeconds = 0;
        recTimerId = startTimer(1000, Qt::PreciseTimer);
        recorder->StartREC(getRecordPath());
    }
    ui->centralWidget->setFocus(Qt::OtherFocusReason);
}

// Start comes back once the tool has finished the file (RecordEndedEvent).
void MainWindow::on_Bt_StopRec_clicked()
{
    if (isRecord) {
        ui->Bt_StopRec->setEnabled(false);
        recorder->StopREC();
        stopRecordClock();
    }
    ui->centralWidget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::stopRecordClock()
{
    isRecord = false;
    if (recTimerId != 0) {
        killTimer(recTimerId);
        recTimerId = 0;
    }
}

void MainWindow::RecordResultEvent(bool result)
{
    if (result) {
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Information, QString(),
                                messageText(QT_TRANSLATE_NOOP("MainWindow", "Recording failed!")),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// The tool has ended: asked to by Stop, or by itself (a failure), when the
// page goes back to Idle here. Whatever file it left is listed.
void MainWindow::RecordEndedEvent(const QString& path)
{
    stopRecordClock();
    ui->Bt_StartRec->setEnabled(true);
    ui->Bt_StopRec->setEnabled(false);
    if (QFileInfo::exists(path)) {
        addToImageList(path, QFileInfo(path).fileName());
    }
}

void MainWindow::timerEvent(QTimerEvent* event)
{
    if (recTimerId == 0 || event->timerId() != recTimerId) {
        QMainWindow::timerEvent(event);
        return;
    }
    ++recSeconds;
    ui->v_TimeLable->setText(clockText(recSeconds));
}
