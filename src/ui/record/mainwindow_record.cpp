// SPDX-License-Identifier: GPL-3.0-or-later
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

// Drives the recorder from the Start and Stop buttons, names its output file and shows the time
// recorded. Start launches the recorder and a one-second clock; Stop halts the clock at once,
// while Start is enabled again only when the recorder signals its end. A run that ends by itself
// goes through that same handler. setupRecorder has to come first, as the other steps use the
// recorder it creates.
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
    // A custom name that is empty after cleaning falls through to the time stamp. With "demo" left
    // and the format "mp4", the file is demo.mp4 in the save folder.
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
    // Both tests are needed: Stop clears isRecord at once, while the recorder may still be
    // finishing the last file.
    if (!isRecord && !recorder->isRunning()) {
        ui->Bt_StopRec->setEnabled(true);
        ui->Bt_StartRec->setEnabled(false);
        isRecord = true;
        recSeconds = 0;
        recTimerId = startTimer(1000, Qt::PreciseTimer);
        recorder->StartREC(getRecordPath());
    }
}

// Start comes back once the tool has finished the file (RecordEndedEvent).
void MainWindow::on_Bt_StopRec_clicked()
{
    if (isRecord) {
        ui->Bt_StopRec->setEnabled(false);
        recorder->StopREC();
        stopRecordClock();
    }
}

void MainWindow::stopRecordClock()
{
    isRecord = false;
    // Runs twice in a normal stop, from the button and again when the recorder ends; the zero id
    // makes the second call harmless.
    if (recTimerId != 0) {
        killTimer(recTimerId);
        recTimerId = 0;
    }
}

namespace {

const char* kFailureBox = "recordingFailure";

} // namespace

void MainWindow::RecordResultEvent(bool result)
{
    if (result) {
        return;
    }
    // On the heap because open() returns at once; the box deletes itself when closed. Its object
    // name lets RecordEndedEvent find it.
    auto* box = new QMessageBox(QMessageBox::Information, QString(),
                                messageText(QT_TRANSLATE_NOOP("MainWindow", "Recording failed!")),
                                QMessageBox::Ok, this);
    box->setObjectName(kFailureBox);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// The tool has ended: asked to by Stop, or by itself (a failure), when the
// page goes back to Idle here. Whatever file it left is listed; of a run cut
// short the failure notice tells what became of the file.
void MainWindow::RecordEndedEvent(const QString& path)
{
    stopRecordClock();
    ui->Bt_StartRec->setEnabled(true);
    ui->Bt_StopRec->setEnabled(false);
    const RecordedFile left = recorder->recordedFile();
    if (left != RecordedFile::Finished) {
        auto* box = findChild<QMessageBox*>(kFailureBox);
        // A failure box already on screen is reused, so the user sees one box with the added text;
        // otherwise one is opened first.
        if (!box || !box->isVisible()) {
            RecordResultEvent(false);
            box = findChild<QMessageBox*>(kFailureBox);
        }
        box->setInformativeText(
            left == RecordedFile::Repaired
                ? messageText(
                      QT_TRANSLATE_NOOP("MainWindow", "The recording was kept up to its last whole second."))
                : messageText(QT_TRANSLATE_NOOP(
                      "MainWindow", "Nothing of the recording could be kept; its file was removed.")));
    }
    if (QFileInfo::exists(path)) {
        addToImageList(path, QFileInfo(path).fileName());
    }
}

void MainWindow::timerEvent(QTimerEvent* event)
{
    // Other timers of the window arrive here too and go on to the base class; zero means no
    // recording clock runs.
    if (recTimerId == 0 || event->timerId() != recTimerId) {
        QMainWindow::timerEvent(event);
        return;
    }
    ++recSeconds;
    ui->v_TimeLable->setText(clockText(recSeconds));
}
