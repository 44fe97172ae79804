// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_ports.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QStringList>

// Builds the list of serial ports the button panel may use, marking likely ones through isPanel.
// platformSerialPorts takes the ports Qt reports and judges each by name with isUsbSerialName,
// then merges in the paths from CALMERIX_SERIAL_PORTS. Paths are compared in canonical form, so a
// listed path that is already known marks its entry instead of adding a second one.
bool isUsbSerialName(const QString& portName)
{
#ifdef Q_OS_MACOS
    return portName.contains(QLatin1String("tty.")) && portName.contains(QLatin1String("usbserial"));
#else
    return portName.startsWith(QLatin1String("ttyUSB")) || portName.startsWith(QLatin1String("ttyACM"));
#endif
}

QList<PlatformSerialPort> platformSerialPorts()
{
    QList<PlatformSerialPort> ports;
    QStringList locations;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PlatformSerialPort port;
        port.portName = info.portName();
        port.description = info.description();
        port.manufacturer = info.manufacturer();
        port.serialNumber = info.serialNumber();
        port.systemLocation = info.systemLocation();
        port.isPanel = isUsbSerialName(port.portName);
        // Grows in step with ports, because an index found in this list is used on the other.
        locations.append(QFileInfo(port.systemLocation).canonicalFilePath());
        ports.append(port);
    }
    const QStringList extra =
        qEnvironmentVariable("CALMERIX_SERIAL_PORTS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& path : extra) {
        const QFileInfo file(path);
        const QString canonical = file.canonicalFilePath();
        // A missing path has an empty canonical path. It leaves here, before the lookup could
        // match it to a port whose own location did not resolve.
        if (!file.exists()) {
            continue;
        }
        const int known = locations.indexOf(canonical);
        if (known >= 0) {
            ports[known].isPanel = true;
            continue;
        }
        PlatformSerialPort port;
        port.portName = file.absoluteFilePath();
        port.description = QStringLiteral("CALMERIX_SERIAL_PORTS");
        port.systemLocation = file.absoluteFilePath();
        port.isPanel = true;
        locations.append(canonical);
        ports.append(port);
    }
    return ports;
}
