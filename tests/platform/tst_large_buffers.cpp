// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/large_buffers.h"
#include "support/test_main.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Pictures freed on worker threads must not stay with the allocator: over a
// day of captures each thread would keep its largest ones.
class TestLargeBuffers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { returnLargeBuffersToSystem(); }

    void freedOnWorkersGoBack_data()
    {
        QTest::addColumn<size_t>("bytes");
        QTest::newRow("threshold") << size_t(kLargeBufferBytes);
        QTest::newRow("gray 3264x2448") << size_t(3264) * 2448;
        QTest::newRow("RGB 3264x2448") << size_t(3264) * 2448 * 3;
    }

    void freedOnWorkersGoBack()
    {
#ifdef __GLIBC__
        QFETCH(size_t, bytes);
        const size_t heldBefore = mallinfo2().fordblks;
        // One worker after another, as captures and list decodes come and go.
        for (int worker = 0; worker < 4; ++worker) {
            std::thread([bytes] {
                void* picture = std::malloc(bytes);
                QVERIFY(picture);
                std::memset(picture, 0x80, bytes);
                std::free(picture);
            }).join();
        }
        const size_t heldAfter = mallinfo2().fordblks;
        QVERIFY2(heldAfter < heldBefore + bytes / 2,
                 qPrintable(QStringLiteral("%1 bytes free in the arenas after, %2 before")
                                .arg(heldAfter)
                                .arg(heldBefore)));
#else
        QSKIP("another allocator");
#endif
    }
};

CALMERIX_TEST_MAIN(TestLargeBuffers, QCoreApplication)
#include "tst_large_buffers.moc"
