// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_ports.h"
#include "support/test_main.h"

#include <QSerialPort>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal stands in for the panel's USB serial adapter.
class Pty
{
public:
    // openpty() opens both ends and writes the slave's device path into name. When it fails, both
    // descriptors stay -1 and path_ stays empty, which is what the test checks before going on.
    Pty()
    {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) {
            path_ = QString::fromLocal8Bit(name);
        }
    }
    ~Pty()
    {
        // -1 marks an end that was never opened, so a failed openpty() leads to no close() here.
        if (master_ >= 0) {
            ::close(master_);
        }
        if (slave_ >= 0) {
            ::close(slave_);
        }
    }
    // A copy would hold the same descriptor numbers, and both destructors would close them.
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    QString path() const { return path_; }
    bool send(const QByteArray& bytes)
    {
        // Bytes written to the master arrive as input on the slave side. A short write, or -1 for
        // an error, counts as failure.
        return ::write(master_, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};

class TestSerialPorts : public QObject
{
    Q_OBJECT

private slots:
    // Runs after a failed test function too, so the variable never reaches the next one.
    void cleanup() { qunsetenv("CALMERIX_SERIAL_PORTS"); }

    void usbSerialName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("adapter");
        QTest::newRow("usb adapter") << "ttyUSB0" << true;
        QTest::newRow("cdc acm") << "ttyACM3" << true;
        QTest::newRow("built-in uart") << "ttyS0" << false;
        QTest::newRow("bluetooth") << "rfcomm0" << false;
        QTest::newRow("macOS adapter name") << "tty.usbserial-1420" << false;
        QTest::newRow("usb further in the name") << "myttyUSB0" << false;
    }

    void usbSerialName()
    {
        QFETCH(QString, name);
        QFETCH(bool, adapter);
        QCOMPARE(isUsbSerialName(name), adapter);
    }

    // Ports of CALMERIX_SERIAL_PORTS come after the system's, once each, only
    // when they exist, and open as the panel's port would.
    void listedPseudoTerminal()
    {
        Pty pty;
        QVERIFY(!pty.path().isEmpty());
        // Five entries between the colons: two empty, one path that does not exist and the
        // pseudo-terminal twice. One port must come of them.
        qputenv("CALMERIX_SERIAL_PORTS", ("::/nonexistent/tty:" + pty.path() + ":" + pty.path()).toUtf8());
        const QList<PlatformSerialPort> ports = platformSerialPorts();
        QList<PlatformSerialPort> listed;
        for (const PlatformSerialPort& port : ports) {
            // Both kinds of unwanted entry are collected, so a size of 1 rules out the duplicate
            // and the missing path together.
            if (port.systemLocation == pty.path() || port.portName.contains(QLatin1String("nonexistent"))) {
                listed.append(port);
            }
        }
        QCOMPARE(listed.size(), 1);
        QCOMPARE(ports.last().portName, pty.path());
        QVERIFY(ports.last().isPanel);

        QSerialPort serial;
        serial.setPortName(ports.last().portName);
        QVERIFY2(serial.open(QIODevice::ReadWrite), qPrintable(serial.errorString()));
        QVERIFY(serial.setBaudRate(QSerialPort::Baud9600));
        // Seven bytes without a newline: a terminal still in line mode would hold them back, so
        // their arrival also shows that the opened port reads raw bytes.
        const QByteArray frame = QByteArray::fromHex("ffaac581e41b4c");
        QVERIFY(pty.send(frame));
        QByteArray received;
        // The frame may arrive in pieces. The 5 s limit each wait for more data, not the whole
        // loop.
        while (received.size() < frame.size() && serial.waitForReadyRead(5000)) {
            received += serial.readAll();
        }
        QCOMPARE(received, frame);
    }
};

CALMERIX_TEST_MAIN(TestSerialPorts, QCoreApplication)
#include "tst_serial_ports.moc"
