// SPDX-License-Identifier: GPL-3.0-or-later
// The key panel's frames as they arrive from a USB serial adapter: whole,
// repeated, split at any byte, damaged or buried in noise.

#include "buttons/panel_keys.h"
#include "buttons/panel_traffic.h"

#include <QtTest>

#include <random>

// Checks that key frames have the expected bytes, that a matcher finds them again in a broken-up
// byte stream, and that traffic is summed into few log lines. Reads from the data tables pass
// through feedAll into a PanelKeyMatcher, which remembers a partial frame between calls, so the
// order of the reads matters. The log tests take their clock from the table and never wait for
// real time. The metatype declarations let the tables carry these vectors.
Q_DECLARE_METATYPE(std::vector<PanelKey>)
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// One read as the traffic log sees it: bytes, frames, the clock.
struct Read
{
    // The byte count of the read, the number of complete frames found in it, and the clock at its
    // arrival. The clock is a running time, not the gap since the read before.
    std::size_t bytes;
    std::size_t frames;
    std::int64_t ms;
};

} // namespace

// Declared apart from the others because the macro must stand at global scope and needs Read to be
// complete.
Q_DECLARE_METATYPE(std::vector<Read>)

namespace {

// Lower-case hexadecimal text of bytes, two digits each, no separators.
std::string hexText(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Plain char may be signed, and then a byte such as FF would shift to a negative index. As
        // unsigned, AC gives digits[10] and digits[12], the text "ac".
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::string frame(PanelKey key)
{
    return panelFrame(key);
}

// Feeds the reads in turn and joins the keys found. The matcher belongs to the caller and keeps
// its state, so a frame may begin in one read and end in a later one.
std::vector<PanelKey> feedAll(PanelKeyMatcher& matcher, const std::vector<std::string>& reads)
{
    std::vector<PanelKey> keys;
    for (const std::string& read : reads) {
        const std::vector<PanelKey> found = matcher.feed(read.data(), read.size());
        keys.insert(keys.end(), found.begin(), found.end());
    }
    return keys;
}

} // namespace

class TestPanelKeys : public QObject
{
    Q_OBJECT

private slots:
    // Pins the bytes themselves, since the other tests build their input with panelFrame and would
    // not notice a change there. The frames differ only in the fifth and sixth bytes, which add up
    // to FF: E4 + 1B for capture, E6 + 19 for focus.
    void framesAsSent()
    {
        QCOMPARE(hexText(frame(PanelKey::RotateLeft)), std::string("ffaac581ec134c"));
        QCOMPARE(hexText(frame(PanelKey::RotateRight)), std::string("ffaac581ee114c"));
        QCOMPARE(hexText(frame(PanelKey::ZoomIn)), std::string("ffaac581e01f4c"));
        QCOMPARE(hexText(frame(PanelKey::ZoomOut)), std::string("ffaac581e21d4c"));
        QCOMPARE(hexText(frame(PanelKey::TrueSize)), std::string("ffaac581ea154c"));
        QCOMPARE(hexText(frame(PanelKey::BestSize)), std::string("ffaac581e8174c"));
        QCOMPARE(hexText(frame(PanelKey::Capture)), std::string("ffaac581e41b4c"));
        QCOMPARE(hexText(frame(PanelKey::Focus)), std::string("ffaac581e6194c"));
    }

    void reads_data()
    {
        QTest::addColumn<std::vector<std::string>>("reads");
        QTest::addColumn<std::vector<PanelKey>>("keys");
        using K = PanelKey;
        for (const K key : allPanelKeys()) {
            QTest::addRow("key %s alone", hexText(frame(key)).c_str())
                << std::vector<std::string>{frame(key)} << std::vector<K>{key};
        }
        QTest::newRow("zoom in twice in one read")
            << std::vector<std::string>{frame(K::ZoomIn) + frame(K::ZoomIn)}
            << std::vector<K>{K::ZoomIn, K::ZoomIn};
        QTest::newRow("capture then rotate left: in arrival order")
            << std::vector<std::string>{frame(K::Capture) + frame(K::RotateLeft)}
            << std::vector<K>{K::Capture, K::RotateLeft};
        // FF AA 00 starts like a frame and then breaks off, so the matcher has to give it up and
        // still find the next one. The explicit length keeps the zero byte, which would otherwise
        // end the string.
        QTest::newRow("focus, noise, zoom out, focus in one read")
            << std::vector<std::string>{frame(K::Focus) + std::string("\xff\xaa\x00", 3) + frame(K::ZoomOut) +
                                        frame(K::Focus)}
            << std::vector<K>{K::Focus, K::ZoomOut, K::Focus};
        // The first read stops after five of the seven bytes. The second supplies the last two and
        // then two whole frames, so it yields three keys.
        QTest::newRow("a frame completed by a read that holds two more")
            << std::vector<std::string>{frame(K::Capture).substr(0, 5),
                                        frame(K::Capture).substr(5) + frame(K::TrueSize) + frame(K::Capture)}
            << std::vector<K>{K::Capture, K::TrueSize, K::Capture};
        std::string damaged = frame(K::Capture);
        // Capture's sixth byte is 1B. With 1C it no longer adds up to FF with E4, so the frame
        // must be refused.
        damaged[5] = static_cast<char>(0x1C);
        QTest::newRow("damaged check byte") << std::vector<std::string>{damaged} << std::vector<K>{};
        QTest::newRow("noise around a frame") << std::vector<std::string>{std::string("\x00\xff\xaa\x13", 4) +
                                                                          frame(K::ZoomOut) + "\xff\xaa\xc5"}
                                              << std::vector<K>{K::ZoomOut};
        // Each byte's nibbles moved by one: the hex text holds the capture
        // frame at an odd position, the bytes hold no frame.
        QTest::newRow("frame shifted by half a byte")
            << std::vector<std::string>{std::string("\x0f\xfa\xac\x58\x1e\x41\xb4\xc0", 8)}
            << std::vector<K>{};
        QTest::newRow("frame, then a frame cut short: the rest completes it")
            << std::vector<std::string>{frame(K::ZoomIn) + frame(K::Capture).substr(0, 3),
                                        frame(K::Capture).substr(3)}
            << std::vector<K>{K::ZoomIn, K::Capture};
        // The later reads hold no FF, so a second Focus could only come from bytes of the frame
        // already reported.
        QTest::newRow("a frame runs once across later reads")
            << std::vector<std::string>{frame(K::Focus), std::string("\x4c\x00", 2),
                                        frame(K::Focus).substr(1)}
            << std::vector<K>{K::Focus};
        QTest::newRow("the same key in two reads runs twice")
            << std::vector<std::string>{frame(K::RotateRight), frame(K::RotateRight)}
            << std::vector<K>{K::RotateRight, K::RotateRight};
    }
    void reads()
    {
        QFETCH(std::vector<std::string>, reads);
        QFETCH(std::vector<PanelKey>, keys);
        // Each row gets a new matcher, or bytes left over from one row could complete a frame in
        // the next.
        PanelKeyMatcher matcher;
        QCOMPARE(feedAll(matcher, reads), keys);
    }

    // A USB serial adapter splits its reads anywhere.
    void frameSplitAtEveryByte()
    {
        // Two bytes of noise, seven of frame and one more make ten, so the cuts run from 1 to 9
        // and also fall at both edges of the frame.
        const std::string whole = std::string("\x13\x37", 2) + frame(PanelKey::TrueSize) + "\x01";
        for (std::size_t cut = 1; cut < whole.size(); ++cut) {
            PanelKeyMatcher matcher;
            QCOMPARE(feedAll(matcher, {whole.substr(0, cut), whole.substr(cut)}),
                     std::vector<PanelKey>{PanelKey::TrueSize});
        }
        for (std::size_t size = 1; size <= 3; ++size) {
            PanelKeyMatcher matcher;
            std::vector<std::string> reads;
            // substr shortens the last piece: with size 3 the reads hold 3, 3, 3 and 1 bytes.
            for (std::size_t at = 0; at < whole.size(); at += size) {
                reads.push_back(whole.substr(at, size));
            }
            QCOMPARE(feedAll(matcher, reads), std::vector<PanelKey>{PanelKey::TrueSize});
        }
    }

    void randomBytesRunNoKey()
    {
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> length(1, 64);
        // One matcher takes all the reads, so partial frames also run on from one read to the
        // next.
        PanelKeyMatcher matcher;
        // Mostly start bytes, so that partial frames come by often.
        const char likely[] = {'\xff', '\xaa', '\xc5', '\x81', '\x4c'};
        for (int read = 0; read < 20000; ++read) {
            std::string bytes(static_cast<std::size_t>(length(random)), '\0');
            for (char& c : bytes) {
                // Half of the draws become one of the likely bytes, the other half stay as 80 to
                // FF. The sixth bytes listed in framesAsSent, 11 to 1F, therefore never occur, and
                // no whole frame can form by chance.
                const int b = byte(random);
                c = b < 128 ? likely[b % 5] : static_cast<char>(b);
            }
            QCOMPARE(matcher.feed(bytes.data(), bytes.size()), std::vector<PanelKey>{});
        }
    }

    // Counts, at most one line a second; the timer's flush says the rest.
    void trafficLog_data()
    {
        QTest::addColumn<std::vector<Read>>("reads");
        QTest::addColumn<std::vector<std::string>>("lines");
        QTest::addColumn<QString>("flushed");
        QTest::newRow("one key press: at once")
            << std::vector<Read>{{7, 1, 5000}} << std::vector<std::string>{"key panel: 7 bytes, 1 frame"}
            << QString();
        // The line at 0 opens the second, so the reads at 10 and 999 are held back: 64 + 1 = 65
        // bytes.
        QTest::newRow("a burst within a second: one line, then the rest")
            << std::vector<Read>{{7, 1, 0}, {64, 0, 10}, {1, 0, 999}}
            << std::vector<std::string>{"key panel: 7 bytes, 1 frame"}
            << QString("key panel: 65 bytes, 0 frames");
        // Exactly 1000 ms after the last line is late enough. The held 32 bytes go out with the
        // new 14 as 46.
        QTest::newRow("a second later the counts go out with the read")
            << std::vector<Read>{{7, 1, 0}, {32, 0, 500}, {14, 2, 1000}}
            << std::vector<std::string>{"key panel: 7 bytes, 1 frame", "key panel: 46 bytes, 2 frames"}
            << QString();
        // The empty read must not start the second either, or the byte at 1 ms would be held back.
        QTest::newRow("an empty read is no traffic")
            << std::vector<Read>{{0, 0, 0}, {1, 0, 1}}
            << std::vector<std::string>{"key panel: 1 byte, 0 frames"} << QString();
    }
    void trafficLog()
    {
        QFETCH(std::vector<Read>, reads);
        QFETCH(std::vector<std::string>, lines);
        QFETCH(QString, flushed);
        PanelTrafficLog log;
        std::vector<std::string> written;
        for (const Read& read : reads) {
            // An empty string means that the counts are held for a later line.
            const std::string line = log.add(read.bytes, read.frames, read.ms);
            if (!line.empty()) {
                written.push_back(line);
            }
        }
        QCOMPARE(written, lines);
        QCOMPARE(log.waiting(), !flushed.isEmpty());
        if (log.waiting()) {
            // Not before a second has passed since the last line.
            const std::int64_t due = reads.back().ms + log.msUntilDue(reads.back().ms);
            QVERIFY(due > reads.back().ms);
            // In the burst row the last read comes at 999, so due is 1000 at the earliest. One
            // millisecond before due, flush must write nothing and keep the counts.
            QCOMPARE(log.flush(due - 1), std::string());
            QCOMPARE(QString::fromStdString(log.flush(due)), flushed);
        }
        QVERIFY(!log.waiting());
    }
};

// Neither the matcher nor the log needs an event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestPanelKeys)
#include "tst_panel_keys.moc"
