// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// The serial ports the button panel may sit on.

struct PlatformSerialPort
{
    // What QSerialPort::setPortName takes: a name such as "ttyUSB0", or the
    // full path of a port listed in CALMERIX_SERIAL_PORTS.
    QString portName;
    QString description;
    QString manufacturer;
    QString serialNumber;
    QString systemLocation;
    bool isPanel = false; // a USB serial adapter, or listed in CALMERIX_SERIAL_PORTS
};

// QSerialPortInfo::availablePorts() in its order, then the existing paths of
// CALMERIX_SERIAL_PORTS (colon-separated; how tests attach a pseudo-terminal).
QList<PlatformSerialPort> platformSerialPorts();

// The platform's rule for a USB serial adapter's port name: "ttyUSB…" or
// "ttyACM…" on Linux; containing "tty." and "usbserial" on macOS.
bool isUsbSerialName(const QString& portName);
