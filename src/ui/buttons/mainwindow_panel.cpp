// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: the camera's key panel. The panel's port is opened with the
// camera; each key runs what its window button runs.

#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "camera/ivideotread.h"
#include "platform/serial_ports.h"
#include "ui_mainwindow.h"

#include <QDebug>
#include <QSerialPort>
#include <QTimer>

#include <chrono>

namespace {

std::int64_t monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void MainWindow::openPanelPort()
{
    for (const PlatformSerialPort& port : platformSerialPorts()) {
        qDebug() << "Name:" << port.portName;
        qDebug() << "Description:" << port.description;
        qDebug() << "Manufacturer: " << port.manufacturer;
        qDebug() << "Serial Number: " << port.serialNumber;
        qDebug() << "System Location: " << port.systemLocation;
        if (!port.isPanel) {
            continue;
        }
        qDebug() << "---------- key panel port ----------";
        closePanelPort();
        serial = new QSerialPort();
        serial->setPortName(port.portName);
        panelKeys.reset();
        if (serial->open(QIODevice::ReadWrite)) {
            serial->setBaudRate(QSerialPort::Baud9600, QSerialPort::AllDirections);
            serial->setParity(QSerialPort::NoParity);
            serial->setDataBits(QSerialPort::Data8);
            serial->setStopBits(QSerialPort::OneStop);
            serial->setFlowControl(QSerialPort::NoFlowControl);
            connect(serial, &QSerialPort::readyRead, this, &MainWindow::receiveInfo);
            connect(serial, &QSerialPort::errorOccurred, this, &MainWindow::panelPortError);
            logText("key panel port open: " + port.systemLocation);
        } else {
            logText(QString("key panel port %1 cannot be opened: %2")
                        .arg(port.systemLocation, serial->errorString()));
        }
        return;
    }
}

void MainWindow::closePanelPort()
{
    if (!serial) {
        return;
    }
    serial->disconnect(this);
    if (serial->isOpen()) {
        serial->clear(QSerialPort::AllDirections);
        serial->close();
    }
    serial->deleteLater();
    serial = nullptr;
}

void MainWindow::panelPortError(int error)
{
    // An adapter pulled out reports a resource error; reads would fail from
    // now on, so the port goes until the next camera rebuild opens it again.
    if (error != QSerialPort::ResourceError || sender() != serial) {
        return;
    }
    logText("key panel port lost: " + serial->errorString());
    closePanelPort();
}

void MainWindow::receiveInfo()
{
    if (!serial || sender() != serial) {
        return;
    }
    const QByteArray bytes = serial->readAll();
    const std::vector<PanelKey> keys =
        panelKeys.feed(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    logPanelTraffic(panelTraffic.add(static_cast<std::size_t>(bytes.size()), keys.size(), monotonicMs()));
    for (const PanelKey key : keys) {
        runPanelKey(key);
    }
}

// Counts that are not due yet go out when they are, by a timer: the last
// read of a burst is counted too.
void MainWindow::logPanelTraffic(const std::string& line)
{
    if (!line.empty()) {
        qDebug().noquote() << line.c_str();
    }
    if (panelTraffic.waiting() && !panelTrafficFlushQueued) {
        panelTrafficFlushQueued = true;
        QTimer::singleShot(int(panelTraffic.msUntilDue(monotonicMs())), this, [this] {
            panelTrafficFlushQueued = false;
            logPanelTraffic(panelTraffic.flush(monotonicMs()));
        });
    }
}

void MainWindow::runPanelKey(PanelKey key)
{
    // The view slots ignore rotation, zoom and 1:1 while the assist camera is
    // on; fitting and capturing stay available.
    switch (key) {
    case PanelKey::RotateLeft:
        on_Bt_LeftRotate_clicked();
        break;
    case PanelKey::RotateRight:
        on_Bt_RightRotate_clicked();
        break;
    case PanelKey::ZoomIn:
        on_Bt_ZoomIn_clicked();
        break;
    case PanelKey::ZoomOut:
        on_Bt_ZoomOut_clicked();
        break;
    case PanelKey::TrueSize:
        on_Bt_TrueSize_clicked();
        break;
    case PanelKey::BestSize:
        on_Bt_BestSize_clicked();
        break;
    case PanelKey::Capture:
        on_bt_captrue_clicked();
        break;
    case PanelKey::Focus: {
        // Unlike the Focus button, the key also works before a camera is open.
        if (videoThread) {
            videoThread->closeCamera();
        }
        const QString text = ui->resolutionComBox->currentText();
        qDebug() << text;
        ChangeResolution(text);
        break;
    }
    }
}
