// SPDX-License-Identifier: GPL-3.0-or-later
// The camera list's reading of a camera's USB ids from the sysfs files above
// its node: idVendor and idProduct hold whatever the device reports.

#include "fuzz_support.h"
#include "platform/real_cameras.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzInitialize<QCoreApplication>(argc, argv);
    return 0;
}

// Input: one byte for the level (0-3) of the device folder above the node
// that holds the id files, then "<idVendor bytes>\n--\n<idProduct bytes>".
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 1)
        return 0;
    const int level = data[0] % 4;
    const QByteArray rest = fuzzBytes(data + 1, size - 1);
    const int cut = rest.indexOf("\n--\n");
    const QByteArray vid = cut < 0 ? rest : rest.left(cut);
    const QByteArray pid = cut < 0 ? QByteArray() : rest.mid(cut + 4);

    QTemporaryDir sys(fuzzHome() + "/sysfs-XXXXXX");
    const QString node = sys.path() + "/usb1/1-1/1-1:1.0/video4linux/video0";
    QDir().mkpath(node);
    const QStringList levels = {node, sys.path() + "/usb1/1-1/1-1:1.0", sys.path() + "/usb1/1-1",
                                sys.path() + "/usb1"};
    writeFile(levels[level] + "/idVendor", vid);
    if (cut >= 0)
        writeFile(levels[level] + "/idProduct", pid);

    const QString ids = usbIdsAbove(node);
    static const QRegularExpression eightHex("^[0-9A-Fa-f]{8}$");
    FUZZ_CHECK(ids.isEmpty() || eightHex.match(ids).hasMatch());
    return 0;
}
