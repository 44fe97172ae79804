// SPDX-License-Identifier: GPL-3.0-or-later
#include "../platform/camera_reader.h"
#include "device_index.h"
#include "platform/camera_list.h"
#include "support/test_main.h"

#include "ocr/text_recognizer.h"

#include <opencv2/imgproc.hpp>
#include <zbar.h>

// The demo camera as the application sees it: the virtual cameras of
// bin/demo/cameras.ini, opened through FFmpeg and decoded, showing a page on
// a dark desk whose codes can be read.

using namespace zbar;

namespace {

double luma(const DecodedFrame& f, int x, int y)
{
    const auto* p = reinterpret_cast<const uchar*>(f.rgb.constData()) + (y * f.width + x) * 3;
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

// Every code zbar finds, as "TYPE:data".
QStringList codesIn(const DecodedFrame& f)
{
    QByteArray gray(f.width * f.height, 0);
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            gray[y * f.width + x] = char(qBound(0, int(luma(f, x, y) + 0.5), 255));
        }
    }
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(f.width), unsigned(f.height));
    zbar_image_set_data(image, gray.constData(), gray.size(), nullptr);
    zbar_scan_image(scanner, image);
    QStringList codes;
    for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s)) {
        codes << QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s))) + ":" +
                     QString::fromUtf8(zbar_symbol_get_data(s));
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    codes.sort();
    return codes;
}

} // namespace

class TestDemoScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString ini = builtBinDir() + QStringLiteral("/demo/cameras.ini");
        QVERIFY2(QFile::exists(ini), qPrintable(ini));
        qputenv("CALMERIX_VIRTUAL_CAMERAS", ini.toUtf8());
    }

    // The main demo camera comes first, the assist camera after it, with the
    // identifiers of the built-in demo models.
    void listed()
    {
        const int main = indexOfDevice("DE000001");
        const int assist = indexOfDevice("DE000002");
        QVERIFY(main >= 0);
        QCOMPARE(assist, main + 1);
        QCOMPARE(platformCameras()[main].description, QStringLiteral("Calmerix demo camera"));
    }

    void mainCamera_data()
    {
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<QByteArray>("rate");
        QTest::addColumn<QStringList>("codes");
        const QStringList both = {"CODE-128:CALMERIX-0001", "QR-Code:Calmerix demo page 1"};
        QTest::newRow("full size") << QByteArray("3264x2448") << QByteArray("15") << both;
        QTest::newRow("1080p") << QByteArray("1920x1080") << QByteArray("30") << both;
        QTest::newRow("640x480") << QByteArray("640x480") << QByteArray("30") << QStringList();
    }

    // The first page lies on the desk: dark corners, a bright middle, and
    // its barcode and QR code readable once the picture is large enough.
    void mainCamera()
    {
        QFETCH(QByteArray, size);
        QFETCH(QByteArray, rate);
        QFETCH(QStringList, codes);
        const CameraRead read = readCamera(cameraInputFor(indexOfDevice("DE000001"), size, rate), 2);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.frames.size(), 2);
        const DecodedFrame& f = read.frames[1];
        QCOMPARE(QByteArray::number(f.width) + "x" + QByteArray::number(f.height), size);
        for (const QPoint& corner : {QPoint(5, 5), QPoint(f.width - 6, 5), QPoint(5, f.height - 6),
                                     QPoint(f.width - 6, f.height - 6)}) {
            QVERIFY2(luma(f, corner.x(), corner.y()) < 80, "desk corners are dark");
        }
        QVERIFY2(luma(f, f.width / 2, f.height / 5) > 180, "the page is bright");
        if (!codes.isEmpty()) {
            QCOMPARE(codesIn(f), codes);
        }
    }

    // The page's line of Chinese is there to be read, so that a new user can
    // try searchable PDFs in both languages.
    void chineseLineReads()
    {
        const CameraRead read = readCamera(cameraInputFor(indexOfDevice("DE000001"), "3264x2448", "15"), 1);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        const DecodedFrame& f = read.frames[0];
        const cv::Mat rgb(f.height, f.width, CV_8UC3, const_cast<char*>(f.rgb.constData()));
        // The band of the first page that holds the line (reading the whole
        // page in Chinese takes many seconds).
        cv::Mat gray;
        cv::cvtColor(rgb(cv::Rect(850, 1400, 1700, 450)), gray, cv::COLOR_RGB2GRAY);
        TextRecognizer engine(recognitionLanguages(1));
        QString text;
        for (const RecognizedWord& w : engine.recognize(gray)) {
            text += QString::fromStdString(w.text);
        }
        const QString line = QString::fromUtf8("扫描页面上的中文文字可以搜索");
        int found = 0;
        for (const QChar c : line) {
            found += text.contains(c) ? 1 : 0;
        }
        QVERIFY2(found >= line.size() * 8 / 10, qPrintable(text));
    }

    void assistCamera()
    {
        const CameraRead read = readCamera(cameraInputFor(indexOfDevice("DE000002"), "640x480", "30"), 2);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.frames.size(), 2);
        QCOMPARE(read.frames[0].width, 640);
        QCOMPARE(read.frames[0].height, 480);
        // A blue-green card, corner to corner: nothing like the dark desk and
        // the white page of the main camera.
        const DecodedFrame& f = read.frames[1];
        for (const QPoint& at :
             {QPoint(5, 5), QPoint(634, 5), QPoint(5, 474), QPoint(634, 474), QPoint(100, 240)}) {
            const auto* p =
                reinterpret_cast<const uchar*>(f.rgb.constData()) + (at.y() * f.width + at.x()) * 3;
            QVERIFY2(p[0] < 60 && p[1] > 100 && p[2] > 130,
                     qPrintable(QString("%1,%2,%3").arg(p[0]).arg(p[1]).arg(p[2])));
        }
    }
};

CALMERIX_TEST_MAIN(TestDemoScene, QCoreApplication)
#include "tst_demo_scene.moc"
